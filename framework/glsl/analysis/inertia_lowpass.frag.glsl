#version 410 core
// Inertia low-pass: a 9-tap golden-angle disc average of the spring displacement, made once
// per frame so large outputs need not take the taps per pixel.
// Output (low-passed displacement xy in uv, 0, 1), drawn at field size.
// Uniforms:
//   physTex  sampler2D  unit 0; the physics position target just written (ba displacement)
//   aspYX    float      host viewport height / max(1, host viewport width); keeps the disc
//                       circular on screen

in vec2 uv;
layout(location = 0) out vec4 fragColor;

uniform sampler2D physTex;
uniform float aspYX;

void main() {
  vec2 sum = vec2(0.0);
  float weightSum = 0.0;
  for (int k = 0; k < 9; ++k) {
    float angle = 2.39996 * float(k);
    float radius = k == 0 ? 0.0 : 0.04 * sqrt(float(k) / 8.0);
    vec2 offset = vec2(cos(angle) * radius * aspYX, sin(angle) * radius);
    float w = k == 0 ? 2.0 : 1.0;
    sum += fxFinite(texture(physTex, clamp(uv + offset, 0.0, 1.0))).ba * w;
    weightSum += w;
  }
  fragColor = vec4(sum / weightSum, 0.0, 1.0);
}
