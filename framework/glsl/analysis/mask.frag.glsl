#version 410 core
// Mask pass: reduces the input picture to the raw mask field.
// Output (r mask coverage, g 0, b 0, a luma), drawn at field size.
// Uniforms:
//   inputTexture  sampler2D  unit 0; the (stabilised) input picture, premultiplied
//   maxUV         vec2       picture width / texture width, picture height / texture height
//   fieldTexel    vec2       (1 / field width, 1 / field height)
//   maskMode      float      0 alpha, 1 luma key, 2 whole picture (rounded to the nearest mode)
//   lumaKey       float      straight-colour luma at the middle of the key ramp (0.12 by default)

in vec2 uv;
layout(location = 0) out vec4 fragColor;

uniform sampler2D inputTexture;
uniform vec2 maxUV;
uniform vec2 fieldTexel;
uniform float maskMode;
uniform float lumaKey;

const vec3 kLumaWeights = vec3(0.299, 0.587, 0.114);

void main() {
  // Four taps at the centres of the field texel's quadrants.
  vec2 o = 0.25 * fieldTexel;
  vec2 taps[4] = vec2[4](vec2(-o.x, -o.y), vec2(o.x, -o.y), vec2(-o.x, o.y), vec2(o.x, o.y));
  int mode = int(maskMode + 0.5);

  float maskSum = 0.0;
  float lumaSum = 0.0;
  for (int i = 0; i < 4; ++i) {
    vec4 c = texture(inputTexture, clamp(uv + taps[i], 0.0, 1.0) * maxUV);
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
}
