
// The straight colour of a premultiplied one; black where there is next to no coverage.
vec3 straightRGB(vec4 pm) { return pm.a > 1e-4 ? pm.rgb / pm.a : vec3(0.0); }

// A picture laid out like the input (premultiplied). It may fill only maxUV of its texture;
// the lookup stays half a texel inside the picture so filtering never blends in the
// texture's unused margin.
vec4 _pictureAt(sampler2D picture, vec2 p) {
  vec2 halfTexel = 0.5 / vec2(max(textureSize(picture, 0), ivec2(1)));
  vec2 t = clamp(p, 0.0, 1.0) * maxUV;
  return texture(picture, clamp(t, halfTexel, max(maxUV - halfTexel, halfTexel)));
}
// The input picture: the stabilised copy when the stabiliser ran.
vec4 srcPM(vec2 p) { return _pictureAt(inputTexture, p); }
// The host's own input texture, untouched by the stabiliser and at its own precision.
uniform sampler2D hostInputTexture;
vec4 hostPM(vec2 p) { return _pictureAt(hostInputTexture, p); }
vec3 srcRGB(vec2 p) { return straightRGB(srcPM(p)); }

// The person mask at full resolution, in the same three modes as the mask field.
float maskAt(vec2 p) {
  vec4 c = srcPM(p);
  if (Scope < 0.5) return 1.0;  // "Full Frame": the whole picture is the subject
  int mode = int(Mask_Source + 0.5);
  if (mode == 1) {
    // Luma key; fully transparent pixels are never keyed in.
    return smoothstep(Luma_Key - 0.04, Luma_Key + 0.04, luma(straightRGB(c))) * step(1e-4, c.a);
  }
  if (mode == 2) return 1.0;
  return c.a;
}

vec4 field(vec2 p) { return texture(maskField, clamp(p, 0.0, 1.0)); }
