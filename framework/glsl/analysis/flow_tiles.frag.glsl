#version 410 core
// Flow window tiles: which tiles of the physics field have an optical-flow window that can
// see the tracked signal. A texel's window reaches 4 texels out (two 1.5-texel steps and the
// gradient's texel) and its bilinear fetches touch one more, so where the tracked channels
// (fieldTex g and a, physVTex b and a) are exactly 0 over a tile and 5 texels around it, every
// window sum of the tile is exactly 0 and the physics can take them as 0 without fetching.
// Read with texelFetch, edge texels repeated as the clamped samplers repeat them.
// Output r 1 for a tile whose windows must be evaluated, 0 for a quiet tile; drawn at one texel
// per tile.
// Uniforms:
//   fieldTex       sampler2D  unit 0; the smoothed mask field (g soft mask, a luma)
//   physVTex       sampler2D  unit 1; the previous physics velocity target (b, a: its signal)
//   flowTileSize   int        tile edge in field texels

layout(location = 0) out vec4 fragColor;

uniform sampler2D fieldTex;
uniform sampler2D physVTex;
uniform int flowTileSize;

const int kWindowReach = 5;

void main() {
  ivec2 last = textureSize(fieldTex, 0) - 1;
  ivec2 origin = ivec2(gl_FragCoord.xy) * flowTileSize - kWindowReach;
  int span = flowTileSize + 2 * kWindowReach;
  bool seesSignal = false;
  for (int y = 0; y < span; ++y) {
    for (int x = 0; x < span; ++x) {
      ivec2 p = clamp(origin + ivec2(x, y), ivec2(0), last);
      vec4 field = texelFetch(fieldTex, p, 0);
      vec4 previous = texelFetch(physVTex, p, 0);
      seesSignal = seesSignal ||
                   any(notEqual(vec4(field.g, field.a, previous.b, previous.a), vec4(0.0)));
    }
  }
  fragColor = vec4(seesSignal ? 1.0 : 0.0, 0.0, 0.0, 1.0);
}
