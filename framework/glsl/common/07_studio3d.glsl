
// A glossy tube along the person's outline: it runs where the wide blur equals cb and is hw
// wide in blur units. Premultiplied.
vec4 rimTube3(vec2 uv, float width, vec3 c0, vec3 c1, vec3 hi, float gloss, float inset,
              float lumpy) {
  if (width <= 0.001) return vec4(0.0);
  float hw = 0.05 + 0.14 * width;
  float cb = 0.5 + 0.2 * inset;

  vec2 pp = uv * vec2(ASPECT(), 1.0);
  // The lumps drift up at 0.1 a second and come round seamlessly when the clock wraps.
  float nz = (fbm2Loop(7.0 * pp, 0.1 * time, 0.1 * timePeriod) - 0.5) * lumpy * 1.2;
  float w = 1.0 - abs(field(uv).b - cb) / hw + nz;
  if (w <= 0.0) return vec4(0.0);

  // Cross-section slope from how the distance to the centre line changes.
  vec2 e = 1.5 * fieldTexel;
  float wx = abs(field(uv + vec2(e.x, 0.0)).b - cb) - abs(field(uv - vec2(e.x, 0.0)).b - cb);
  float wy = abs(field(uv + vec2(0.0, e.y)).b - cb) - abs(field(uv - vec2(0.0, e.y)).b - cb);
  float prof = sqrt(clamp(w, 0.0, 1.0));
  vec3 N = normalize(vec3(vec2(wx, wy) / hw * 5.0 / max(prof, 0.2) + 0.6 * vec2(nz), 1.0));

  vec3 Ld = normalize(vec3(-0.4, 0.6, 0.7));
  float df = max(dot(N, Ld), 0.0);
  float sp = pow(max(dot(reflect(-Ld, N), vec3(0.0, 0.0, 1.0)), 0.0), 20.0 + 60.0 * gloss);
  float fr = (1.0 - N.z) * (1.0 - N.z);

  vec3 col = mix(c0, c1, df) * (0.45 + 0.7 * df) + hi * sp * (0.4 + gloss) + c1 * fr * 0.35;
  float al = smoothstep(0.0, 0.15, w);
  return vec4(col * al, al);
}

// Studio 3D: lights the premultiplied effect output fx as an inflated body, adds a tube along
// the outline and a drop shadow so the figure floats just off the background.
vec4 make3DPM(vec4 fx, vec2 uv, float relief, float edge, float shadow) {
  vec4 F;
  vec2 gB, gL, gM;
  _reliefSlopes(uv, F, gB, gL, gM);
  vec3 N = normalize(vec3(-(7.5 * gB + 2.2 * gL) * relief, 1.0));

  vec3 c = straightRGB(fx);
  float cm = max(c.r, max(c.g, c.b));
  vec3 hueC = cm > 1e-3 ? c / cm : vec3(1.0);

  // The key light swings with the body's motion, so reflections slide as on a turning object.
  vec2 bv = 1.6 * bodyVel(uv);
  vec3 V = vec3(0.0, 0.0, 1.0);
  vec3 Lk = normalize(vec3(-0.45 - 0.5 * bv.x, 0.62 - 0.5 * bv.y, 0.62));
  vec3 Lr = normalize(vec3(0.75, 0.25, -0.35));
  vec3 Lf = normalize(vec3(0.5, -0.3, 0.8));

  float dk = max(dot(N, Lk), 0.0);
  float df = max(dot(N, Lf), 0.0);
  float wrapR = clamp((dot(N, Lr) + 0.55) / 1.55, 0.0, 1.0);
  float fres = pow(1.0 - max(N.z, 0.0), 2.5);
  float nh = max(dot(N, normalize(Lk + V)), 0.0);
  float coat = pow(nh, 110.0);
  float broad = pow(nh, 14.0);
  float ao = mix(0.55, 1.0, smoothstep(0.45, 0.92, F.b));

  vec3 lit = c * (vec3(1.0, 0.96, 0.9) * dk + vec3(0.75, 0.85, 1.0) * df * 0.28 + 0.4) * ao +
             vec3(1.0, 0.97, 0.92) * (0.95 * coat + 0.18 * broad) +
             mix(vec3(0.65, 0.8, 1.0), hueC, 0.65) * fres * wrapR * 0.9;
  // Tone map so no channel clips, then an 18 % saturation boost.
  lit = 1.0 - exp(-1.7 * lit);
  lit = mix(vec3(luma(lit)), lit, 1.18);
  vec4 body = vec4(mix(c, lit, clamp(1.1 * relief, 0.0, 1.0)) * fx.a, fx.a);

  // The tube takes the effect's own colour, or where the effect is transparent the input's
  // colour just inside the outline.
  vec2 g = fieldGrad(uv, 2);
  vec2 inward = length(g) > 1e-3 ? normalize(g) * 0.015 : vec2(0.0);
  vec4 s4 = srcPM(uv + inward);
  vec3 tint = fx.a > 0.25 ? c : (s4.a > 1e-3 ? s4.rgb / s4.a : vec3(0.6));
  vec4 rim = rimTube3(uv, edge, 0.3 * tint, 1.15 * tint + 0.05, vec3(1.0), 0.9, 0.35, 0.55);
  vec4 res = over(rim, body);

  // Offsets in uv units: the shadow falls to the right of and below the figure.
  float sh = 0.55 * smoothstep(0.05, 0.55, field(uv + vec2(-0.02, 0.032)).b) +
             0.35 * smoothstep(0.3, 0.6, field(uv + vec2(-0.004, 0.006)).b);
  return over(res, vec4(0.0, 0.0, 0.0, clamp(sh * shadow, 0.0, 0.9) * (1.0 - res.a)));
}

// A premultiplied overlay over a straight colour with coverage, in place; keeps soft overlay
// edges right over transparent parts of the picture.
void hudOver(inout vec3 col, inout float alpha, vec4 hud) {
  float na = hud.a + alpha * (1.0 - hud.a);
  if (na > 1e-4) col = (hud.rgb + col * alpha * (1.0 - hud.a)) / na;
  alpha = na;
}
