#version 410 core
// Separable blur of the mask field, one axis per pass.
// The horizontal pass blurs r into g (small kernel) and b (large kernel); the vertical pass
// blurs those g and b along the other axis. r and a pass through both passes unchanged.
// Uniforms:
//   src        sampler2D  unit 0; the field to blur (mask target, then blur scratch target)
//   dir        vec2       one texel step along the blur axis in uv units:
//                         (1 / field width, 0) horizontal, (0, 1 / field height) vertical
//   passIndex  float      0 for the horizontal pass, 1 for the vertical pass
// QUIET_BLUR builds the variant for texels whose kernels read only zeros (see blur_tiles): both
// blurs are then exactly 0 / weight, and r and a pass through by the same fetch.

in vec2 uv;
layout(location = 0) out vec4 fragColor;

uniform sampler2D src;
uniform vec2 dir;
uniform float passIndex;

void main() {
  vec4 c = texture(src, uv);
#ifdef QUIET_BLUR
  fragColor = vec4(c.r, 0.0, 0.0, c.a);
#else
  bool horizontal = passIndex < 0.5;

  // Small kernel: 9 taps, sigma 2 texels.
  float small = 0.0;
  float smallWeight = 0.0;
  for (int i = -4; i <= 4; ++i) {
    float w = exp(-float(i * i) / 8.0);
    vec4 s = texture(src, uv + dir * float(i));
    small += (horizontal ? s.r : s.g) * w;
    smallWeight += w;
  }

  // Large kernel: 15 taps with a 3-texel stride, sigma about 12 texels.
  float large = 0.0;
  float largeWeight = 0.0;
  for (int i = -7; i <= 7; ++i) {
    float w = exp(-float(i * i) / 32.0);
    vec4 s = texture(src, uv + dir * float(3 * i));
    large += (horizontal ? s.r : s.b) * w;
    largeWeight += w;
  }

  fragColor = vec4(c.r, small / smallWeight, large / largeWeight, c.a);
#endif
}
