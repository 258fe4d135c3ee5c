#version 410 core
// Motion field: raw brightness change of this frame and a diffusing, decaying trail of it.
// Output (r history, g raw motion, b luma of this frame, a 1), drawn at field size.
// Uniforms:
//   inputTexture  sampler2D  unit 0; the (stabilised) input picture, premultiplied
//   prevTex       sampler2D  unit 1; the previous motion field (newer target of the pair)
//   maxUV         vec2       picture width / texture width, picture height / texture height
//   fieldTexel    vec2       (1 / field width, 1 / field height)
//   sens          float      Motion_Sens, 0..1; higher registers smaller luma changes
//   decay         float      trail kept per frame: clamp(Motion_Decay, 0, 0.999)^(60 * dt)
//   warm          float      1 once the pair holds a real previous frame, 0 during warm-up
//                            (then no motion is detected)

in vec2 uv;
layout(location = 0) out vec4 fragColor;

uniform sampler2D inputTexture;
uniform sampler2D prevTex;
uniform vec2 maxUV;
uniform vec2 fieldTexel;
uniform float sens;
uniform float decay;
uniform float warm;

const vec3 kLumaWeights = vec3(0.299, 0.587, 0.114);

float lumaAt(vec2 tap) {
  return dot(texture(inputTexture, clamp(tap, 0.0, 1.0) * maxUV).rgb, kLumaWeights);
}

void main() {
  vec2 o = 0.25 * fieldTexel;
  float luma = 0.25 * (lumaAt(uv + vec2(-o.x, -o.y)) + lumaAt(uv + vec2(o.x, -o.y)) +
                       lumaAt(uv + vec2(-o.x, o.y)) + lumaAt(uv + vec2(o.x, o.y)));

  vec4 p = texture(prevTex, uv);
  float thr = mix(0.14, 0.012, sens);
  float raw = smoothstep(thr, 2.5 * thr + 0.02, abs(luma - p.b)) * warm;

  vec2 e = fieldTexel;
  float neighbours = 0.25 * (texture(prevTex, uv + vec2(e.x, 0.0)).r +
                             texture(prevTex, uv - vec2(e.x, 0.0)).r +
                             texture(prevTex, uv + vec2(0.0, e.y)).r +
                             texture(prevTex, uv - vec2(0.0, e.y)).r);
  // The trail spreads halfway to its neighbours and fades; fresh motion shows at full strength.
  float history = max(raw, mix(p.r, neighbours, 0.5) * decay);
  fragColor = vec4(history, raw, luma, 1.0);
}
