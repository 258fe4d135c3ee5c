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
// Read with texelFetch, edge texels repeated as the clamped samplers repeat them.
// Output r 1 for a tile whose windows must be evaluated, 0 for a quiet tile; drawn at one texel
// per tile.
// Uniforms:
//   fieldTex       sampler2D  unit 0; the smoothed mask field (g soft mask, a luma)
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
  // |gradient| <= 2 s / (2 texels) per axis: trace <= weights x s^2 x (width^2 + height^2).
  // Half of the signal that reaches the trace, so rounding cannot matter.
  vec2 texelsPerUv = vec2(size);
  float quietSignal =
      0.5 * sqrt(kCountingTrace / (kWindowWeightBound * dot(texelsPerUv, texelsPerUv)));

  ivec2 last = size - 1;
  ivec2 origin = ivec2(gl_FragCoord.xy) * flowTileSize - kWindowReach;
  int span = flowTileSize + 2 * kWindowReach;
  bool counts = false;
  for (int y = 0; y < span; ++y) {
    for (int x = 0; x < span; ++x) {
      vec4 field = texelFetch(fieldTex, clamp(origin + ivec2(x, y), ivec2(0), last), 0);
      // Written so that a NaN marks the tile.
      counts = counts || !(0.75 * abs(field.g) + 0.25 * abs(field.a) < quietSignal);
    }
  }
  fragColor = vec4(counts ? 1.0 : 0.0, 0.0, 0.0, 1.0);
}
