
// Gradient of field channel ch (0 = r .. 3 = a) per uv unit; for the mask channels it points
// towards the inside of the person.
vec2 fieldGrad(vec2 p, int ch) {
  vec2 e = 1.5 * fieldTexel;
  vec4 a = field(p + vec2(e.x, 0.0));
  vec4 b = field(p - vec2(e.x, 0.0));
  vec4 c = field(p + vec2(0.0, e.y));
  vec4 d = field(p - vec2(0.0, e.y));
  return vec2(a[ch] - b[ch], c[ch] - d[ch]) / (2.0 * e);
}

// Four-stop gradient map; t is clamped to the first and last stops.
vec3 grad4(float t, vec3 a, vec3 b, vec3 c, vec3 d) {
  t = clamp(t, 0.0, 1.0) * 3.0;
  if (t < 1.0) return mix(a, b, t);
  if (t < 2.0) return mix(b, c, t - 1.0);
  return mix(c, d, t - 2.0);
}

// A colour written as 0xRRGGBB.
vec3 hex(int h) {
  return vec3(float((h >> 16) & 255), float((h >> 8) & 255), float(h & 255)) / 255.0;
}

// Straight colour and coverage to premultiplied output. A NaN anywhere gives transparent
// black, as safePM does, because clamp leaves a NaN undefined.
vec4 outPM(vec3 c, float a) {
  if (any(isnan(vec4(c, a)))) return vec4(0.0);
  float k = clamp(a, 0.0, 1.0);
  return vec4(clamp(c, 0.0, 1.0) * k, k);
}

// The final guard on an effect's output: a valid premultiplied colour, no channel above alpha,
// transparent black for anything not finite.
vec4 safePM(vec4 c) {
  if (any(isnan(c)) || any(isinf(c))) return vec4(0.0);
  c = clamp(c, 0.0, 1.0);
  return vec4(min(c.rgb, vec3(c.a)), c.a);
}

// Premultiplied "over".
vec4 over(vec4 top, vec4 under) { return top + under * (1.0 - top.a); }

//---------------------------------------------------------------- end common
