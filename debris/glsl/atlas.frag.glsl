// The debris atlas: ATLAS_COLUMNS x ATLAS_ROWS tiles, piece i in column
// i mod ATLAS_COLUMNS and row i div ATLAS_COLUMNS (row 0 at the bottom). A piece born this frame gets a
// snapshot of the effect's picture around its birth point, a square of side
// twice its size; every other tile keeps what it held.
// Samplers: fxTex, prevAtlas (last frame's atlas), s0Tex and s2Tex (the state
// just written).

in vec2 uv;
layout(location = 0) out vec4 fragColor;

uniform sampler2D fxTex;
uniform sampler2D prevAtlas;
uniform sampler2D s0Tex;
uniform sampler2D s2Tex;
uniform float aspect;

const vec2 kTiles = vec2(ATLAS_COLUMNS, ATLAS_ROWS);

void main() {
  vec2 tile = floor(uv * kTiles);
  ivec2 piece = ivec2(int(tile.y) * ATLAS_COLUMNS + int(tile.x), 0);
  vec4 st2 = texelFetch(s2Tex, piece, 0);
  if (st2.b < 0.5) {
    fragColor = texture(prevAtlas, uv);
    return;
  }
  vec2 loc = fract(uv * kTiles) * 2.0 - 1.0;
  vec2 centre = texelFetch(s0Tex, piece, 0).xy;
  fragColor = texture(fxTex, centre + loc * st2.x * vec2(1.0 / aspect, 1.0));
}
