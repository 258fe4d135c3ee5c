#version 410 core
// Blur tiles: which tiles of the mask field the blur kernels must be evaluated on. Where the
// raw mask's r is exactly 0 over everything both blur passes reach from a texel, both blurred
// channels are exactly 0 there and the quiet blur variant writes the same texel. Drawn twice:
// once over the raw mask (r any texel of the tile not exactly 0), then over those marks with
// tiles of one mark, widening each marked tile by `reach` marks.
// Read with texelFetch, edge texels repeated as the clamped samplers repeat them.
// Output r 1 for a tile the kernels must draw, 0 for a quiet tile; one texel per tile.
// Uniforms:
//   src        sampler2D  unit 0; the raw mask field, then the first draw's marks
//   tileSize   int        source texels per tile along each axis
//   reach      int        source texels looked at beyond the tile on each side

layout(location = 0) out vec4 fragColor;

uniform sampler2D src;
uniform int tileSize;
uniform int reach;

void main() {
  ivec2 last = textureSize(src, 0) - 1;
  ivec2 origin = ivec2(gl_FragCoord.xy) * tileSize - reach;
  int span = tileSize + 2 * reach;
  bool marked = false;
  for (int y = 0; y < span; ++y) {
    for (int x = 0; x < span; ++x) {
      float r = texelFetch(src, clamp(origin + ivec2(x, y), ivec2(0), last), 0).r;
      // Written so that a NaN marks the tile.
      marked = marked || !(r == 0.0);
    }
  }
  fragColor = vec4(marked ? 1.0 : 0.0, 0.0, 0.0, 1.0);
}
