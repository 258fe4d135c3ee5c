#version 410 core
// Motion reveal: marks where enough neighbouring texels changed between two consecutive
// stabilised input pictures, with a blurred, decaying trail that fades away.
// Output (r trail, g raw reveal, b 0, a 1), drawn at the input stabiliser pair's size.
// Uniforms:
//   curTex   sampler2D  unit 0; this frame's stabilised input, premultiplied
//   prevTex  sampler2D  unit 1; the previous frame's stabilised input
//   histTex  sampler2D  unit 2; the previous reveal field (newer target of the reveal pair)
//   texel    vec2       (1 / pair width, 1 / pair height)
//   thr      float      change counted per texel: 0.14 - 0.11 * Motion_Sens
//   decay    float      trail kept per frame: clamp(Motion_Decay, 0, 0.999)^(60 * dt)
//   warm     float      1 once both pairs hold real previous frames, 0 during warm-up
//                       (then nothing is revealed)

in vec2 uv;
layout(location = 0) out vec4 fragColor;

uniform sampler2D curTex;
uniform sampler2D prevTex;
uniform sampler2D histTex;
uniform vec2 texel;
uniform float thr, decay, warm;

const vec3 kLumaWeights = vec3(0.299, 0.587, 0.114);

void main() {
  float changed = 0.0;
  for (int j = -1; j <= 1; ++j) {
    for (int i = -1; i <= 1; ++i) {
      vec2 q = uv + vec2(float(i), float(j)) * texel;
      vec4 c = texture(curTex, q);
      vec4 p = texture(prevTex, q);
      float change = max(abs(dot(c.rgb, kLumaWeights) - dot(p.rgb, kLumaWeights)),
                         0.8 * abs(c.a - p.a));
      changed += step(thr, change);
    }
  }
  // Isolated changed texels are noise; five or more changed neighbours count fully.
  float raw = smoothstep(2.5, 5.0, changed) * warm;

  vec2 e = 2.0 * texel;
  float blurred = 0.5 * texture(histTex, uv).r +
                  0.125 * (texture(histTex, uv + vec2(e.x, 0.0)).r +
                           texture(histTex, uv - vec2(e.x, 0.0)).r +
                           texture(histTex, uv + vec2(0.0, e.y)).r +
                           texture(histTex, uv - vec2(0.0, e.y)).r);
  // The pair is 8-bit: a decay step under half a level would round back to the same level and
  // leave a faint trail for good. A fading trail drops at least one level a frame.
  const float kLevel = 1.0 / 255.0;
  float trail = max(raw, min(blurred * decay, blurred - kLevel));
  fragColor = vec4(trail, raw, 0.0, 1.0);
}
