#version 410 core
// Mask pass: reduces the input picture to the raw mask field.
// Output (r mask coverage, g 0, b 0, a luma), drawn at field size.
// WITH_MOTION builds the variant that also writes the motion field, from the same four taps of
// the input: the raw brightness change of this frame and a diffusing, decaying trail of it,
// (r history, g raw motion, b luma of this frame, a the moving subject, eased). It draws into
// the motion pair, whose framebuffers hold the mask as their second target: the motion field
// goes to location 0 and the mask to location 1.
// Uniforms:
//   inputTexture  sampler2D  unit 0; the (stabilised) input picture, premultiplied
//   maxUV         vec2       picture width / texture width, picture height / texture height
//   fieldTexel    vec2       (1 / field width, 1 / field height)
//   maskMode      float      0 alpha, 1 luma key, 2 whole picture (rounded to the nearest mode)
//   lumaKey       float      straight-colour luma at the middle of the key ramp (0.12 by default)
// Non-finite input channels count as 0; a non-finite texel of the motion field's past as 0.
// WITH_MOTION only:
//   prevTex       sampler2D  unit 1; the previous motion field (newer target of the pair)
//   sens          float      Motion_Sens, 0..1; higher registers smaller luma changes
//   decay         float      trail kept per frame: clamp(Motion_Decay, 0, 0.999)^(60 * dt)
//   subjectKeep   float      how much of the eased moving subject stays per frame: its easing
//                            factor at 60 fps raised to 60 * dt
//   warm          float      1 once the pair holds a real previous frame, 0 during warm-up
//                            (then no motion is detected)

in vec2 uv;
#ifdef WITH_MOTION
layout(location = 1) out vec4 fragColor;
#else
layout(location = 0) out vec4 fragColor;
#endif

uniform sampler2D inputTexture;
uniform vec2 maxUV;
uniform vec2 fieldTexel;
uniform float maskMode;
uniform float lumaKey;

const vec3 kLumaWeights = vec3(0.299, 0.587, 0.114);

#ifdef WITH_MOTION
layout(location = 0) out vec4 motionOut;

uniform sampler2D prevTex;
uniform float sens;
uniform float decay;
uniform float subjectKeep;
uniform float warm;

// Where the subject is and moves: its mask from 0.5 (fully from 0.8) times its motion history
// from 0.25 (fully from 0.45). Eased towards that each frame, in both directions, so what is
// gated by it fades when the subject moves on or stops and grows when it comes, never jumping
// with the mask's edge; within 0.01 of its aim it lands on it, so it reaches 0 and 1.
float movingSubjectEased(float mask, float history, float previous) {
  float aim = smoothstep(0.5, 0.8, mask) * smoothstep(0.25, 0.45, history);
  float eased = mix(aim, previous, subjectKeep * warm);
  return abs(eased - aim) < 0.01 ? aim : eased;
}

// The motion field's texel, from the mean premultiplied luma of this frame's taps and the
// mask of this texel. Where a tap of the input was not finite the frame tells nothing there:
// no motion is measured and the previous luma stays for the next comparison.
vec4 motionWith(float luma, float mask, bool measured) {
  vec4 p = fxFinite(texture(prevTex, uv));
  float thr = mix(0.14, 0.012, sens);
  float raw = measured ? smoothstep(thr, 2.5 * thr + 0.02, abs(luma - p.b)) * warm : 0.0;
  luma = measured ? luma : p.b;
  vec2 e = fieldTexel;
  // A neighbour that is not finite makes the whole sum count as 0; guarded once, on the sum,
  // so that the arithmetic of finite trails is the one it always was.
  float neighbours = fxFinite(vec4(0.25 * (texture(prevTex, uv + vec2(e.x, 0.0)).r +
                                           texture(prevTex, uv - vec2(e.x, 0.0)).r +
                                           texture(prevTex, uv + vec2(0.0, e.y)).r +
                                           texture(prevTex, uv - vec2(0.0, e.y)).r))).x;
  // The trail spreads halfway to its neighbours and fades; fresh motion shows at full strength.
  float history = max(raw, mix(p.r, neighbours, 0.5) * decay);
  return vec4(history, raw, luma, movingSubjectEased(mask, history, p.a));
}
#endif

void main() {
  // Four taps at the centres of the field texel's quadrants.
  vec2 o = 0.25 * fieldTexel;
  vec2 taps[4] = vec2[4](vec2(-o.x, -o.y), vec2(o.x, -o.y), vec2(-o.x, o.y), vec2(o.x, o.y));
  int mode = int(maskMode + 0.5);

  float maskSum = 0.0;
  float lumaSum = 0.0;
  bool allFinite = true;
#ifdef WITH_MOTION
  float premultipliedLuma[4];
#endif
  for (int i = 0; i < 4; ++i) {
    // A float input may hold anything: what is not finite counts as 0, and the rest stays
    // within the half-float range of the field targets.
    vec4 c = texture(inputTexture, clamp(uv + taps[i], 0.0, 1.0) * maxUV);
    allFinite = allFinite && !any(fxNonFinite(c));
    c = fxHalfStorable(c);
#ifdef WITH_MOTION
    premultipliedLuma[i] = dot(c.rgb, kLumaWeights);
#endif
    vec3 straight = c.a > 1e-4 ? c.rgb / c.a : vec3(0.0);
    float y = dot(straight, kLumaWeights);
    float mask = c.a;
    if (mode == 1) {
      // Transparent pixels are never keyed in, however bright their colour channels.
      mask = smoothstep(lumaKey - 0.04, lumaKey + 0.04, y) * step(1e-4, c.a);
    } else if (mode == 2) {
      mask = 1.0;
    }
    maskSum += mask;
    lumaSum += y * c.a;
  }
  fragColor = vec4(maskSum * 0.25, 0.0, 0.0, lumaSum * 0.25);
#ifdef WITH_MOTION
  motionOut = motionWith(0.25 * (premultipliedLuma[0] + premultipliedLuma[1] +
                                 premultipliedLuma[2] + premultipliedLuma[3]),
                         maskSum * 0.25, allFinite);
#endif
}
