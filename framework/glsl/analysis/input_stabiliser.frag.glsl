#version 410 core
// Temporal smoothing of the input picture's alpha at input resolution. Alpha changes of
// 0.45 or more are followed at once, changes of 0.1 or less only by `amin` per frame, and by
// at least one 8-bit level; a pixel whose alpha eases out keeps its last straight colour.
// Uniforms:
//   inputTexture  sampler2D  unit 0; the host's input texture, sampled over its whole area
//                            (no maxUV), premultiplied
//   prevTex       sampler2D  unit 1; the previous stabilised picture (newer target of the pair)
//   amin          float      fraction of a small alpha change followed per frame, 0..1
//                            (1 - (0.9 * Edge_Smooth)^(60 * dt))
//   warm          float      1 once the pair holds a real previous picture, 0 during warm-up
//                            (then the current alpha is passed through)

in vec2 uv;
layout(location = 0) out vec4 fragColor;

uniform sampler2D inputTexture;
uniform sampler2D prevTex;
uniform float amin;
uniform float warm;

void main() {
  // A float input's texel that is not finite keeps the previous picture's channel (the pair is
  // 8-bit, so always finite: one test is enough); the rest stays within the half range so that
  // the divisions below stay finite.
  vec4 p = texture(prevTex, uv);
  vec4 c = clamp(fxFiniteOr(texture(inputTexture, uv), p), vec4(-65504.0), vec4(65504.0));
  float k = clamp(amin + smoothstep(0.1, 0.45, abs(c.a - p.a)), 0.0, 1.0);
  float alpha = warm > 0.5 ? mix(p.a, c.a, k) : c.a;
  // The pair is 8-bit: an easing step under half a level would round back to p.a, and an alpha
  // easing out would stay at a level or two for good wherever the subject has been. Moving at
  // least one level towards c.a keeps every other result and lets the easing arrive.
  const float kLevel = 1.0 / 255.0;
  alpha = c.a < p.a ? min(alpha, max(c.a, p.a - kLevel)) : max(alpha, min(c.a, p.a + kLevel));

  vec3 straight = vec3(0.0);
  if (c.a > 0.02) {
    straight = c.rgb / c.a;
  } else if (p.a > 1e-3) {
    straight = p.rgb / p.a;
  }
  fragColor = vec4(straight * alpha, alpha);
}
