#version 410 core
// Temporal smoothing of the mask field, per channel: large changes are followed at once,
// small ones only by `amin` per frame.
// Uniforms:
//   curTex   sampler2D  unit 0; this frame's blurred mask field
//   prevTex  sampler2D  unit 1; the previous smoothed field (newer target of the pair)
//   amin     float      fraction of a small change followed per frame, 0..1
//                       (1 - (0.9 * Edge_Smooth)^(60 * dt), or 1 to pass the field through)
//   warm     float      1 once the pair holds a real previous field, 0 during warm-up
//                       (then the current field is passed through unchanged)

in vec2 uv;
layout(location = 0) out vec4 fragColor;

uniform sampler2D curTex;
uniform sampler2D prevTex;
uniform float amin;
uniform float warm;

void main() {
  vec4 c = texture(curTex, uv);
  vec4 p = texture(prevTex, uv);
  vec4 k = clamp(amin + smoothstep(0.06, 0.35, abs(c - p)), 0.0, 1.0);
  fragColor = warm > 0.5 ? mix(p, c, k) : c;
}
