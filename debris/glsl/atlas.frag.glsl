// The debris atlas: 12 x 8 tiles of 32 x 32 texels, piece i in column i mod 12
// and row i div 12 (row 0 at the bottom). A piece born this frame gets a
// snapshot of the effect's picture around its birth point, a square of side
// twice its size; every other tile keeps what it held.
// Samplers: fxTex 0, prevAtlas 1 (last frame's atlas), s0Tex 2 and s2Tex 3
// (the state just written).

in vec2 uv;
layout(location = 0) out vec4 fragColor;

uniform sampler2D fxTex;
uniform sampler2D prevAtlas;
uniform sampler2D s0Tex;
uniform sampler2D s2Tex;
uniform float aspect;

const vec2 kTiles = vec2(12.0, 8.0);

void main() {
  vec2 tile = floor(uv * kTiles);
  ivec2 piece = ivec2(int(tile.y) * 12 + int(tile.x), 0);
  vec4 st2 = texelFetch(s2Tex, piece, 0);
  if (st2.b < 0.5) {
    fragColor = texture(prevAtlas, uv);
    return;
  }
  vec2 loc = fract(uv * kTiles) * 2.0 - 1.0;
  vec2 centre = texelFetch(s0Tex, piece, 0).xy;
  fragColor = texture(fxTex, centre + loc * st2.x * vec2(1.0 / aspect, 1.0));
}
