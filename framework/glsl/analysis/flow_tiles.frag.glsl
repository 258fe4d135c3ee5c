#version 410 core
// Flow window tiles: which tiles of the physics field hold a texel whose optical-flow
// measurement can count. The measurement's confidence is exactly 0 wherever the window's
// structure tensor trace is below 20, and then the measurement drops out of the velocity
// (mixed in with weight 0), whatever the window's sums. That trace is at most the weight sum
// of the window times the largest squared gradient, and a gradient is a difference of two
// signal samples over two texels; so where the signal |0.75 g| + |0.25 a| stays below the bound
// worked out here over the whole window (its samples reach 4 texels out and their bilinear
// fetches one more), the physics can skip the window. Away from the subject the mask field is
// 0 or a vanishing trail of the smoothing.
// The box a tile's windows reach is searched in two draws. FLOW_TILE_ROWS builds the first:
// one texel per tile column and field row, r 1 where the row's texels across the box hold a
// signal above the bound. The second, one texel per tile, marks a tile where a row of its box
// is marked. Read with texelFetch, edge texels repeated as the clamped samplers repeat them.
// Output r 1 for a marked row or a tile whose windows must be evaluated, 0 otherwise.
// Uniforms:
//   fieldTex       sampler2D  unit 0; the smoothed mask field (g soft mask, a luma), or the
//                             first draw's rows
//   flowTileSize   int        tile edge in field texels

layout(location = 0) out vec4 fragColor;

uniform sampler2D fieldTex;
uniform int flowTileSize;

const int kWindowReach = 5;
// Above the sum of the window's Gaussian weights (10.85).
const float kWindowWeightBound = 11.0;
const float kCountingTrace = 20.0;

void main() {
  ivec2 size = textureSize(fieldTex, 0);
  ivec2 here = ivec2(gl_FragCoord.xy);
  int span = flowTileSize + 2 * kWindowReach;
  bool marked = false;
#ifdef FLOW_TILE_ROWS
  // |gradient| <= 2 s / (2 texels) per axis: trace <= weights x s^2 x (width^2 + height^2).
  // Half of the signal that reaches the trace, so rounding cannot matter.
  vec2 texelsPerUv = vec2(size);
  float quietSignal =
      0.5 * sqrt(kCountingTrace / (kWindowWeightBound * dot(texelsPerUv, texelsPerUv)));
  int first = here.x * flowTileSize - kWindowReach;
  for (int x = 0; x < span; ++x) {
    vec4 field = texelFetch(fieldTex, ivec2(clamp(first + x, 0, size.x - 1), here.y), 0);
    // Written so that a NaN marks the row.
    marked = marked || !(0.75 * abs(field.g) + 0.25 * abs(field.a) < quietSignal);
  }
#else
  int first = here.y * flowTileSize - kWindowReach;
  for (int y = 0; y < span; ++y) {
    vec4 row = texelFetch(fieldTex, ivec2(here.x, clamp(first + y, 0, size.y - 1)), 0);
    marked = marked || row.r > 0.5;
  }
#endif
  fragColor = vec4(marked ? 1.0 : 0.0, 0.0, 0.0, 1.0);
}
