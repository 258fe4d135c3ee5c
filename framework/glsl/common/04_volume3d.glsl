
// Slopes of the inflated height field at uv, as central differences over two field texels
// (not divided by the distance): gB of the blur blend 0.65 b + 0.35 g, gL of the luma (only
// inside the person, mask at least 0.2) and gM of the raw mask.
void _reliefSlopes(vec2 uv, out vec4 F, out vec2 gB, out vec2 gL, out vec2 gM) {
  vec2 e = 2.0 * fieldTexel;
  F = field(uv);
  vec4 fx1 = field(uv + vec2(e.x, 0.0));
  vec4 fx0 = field(uv - vec2(e.x, 0.0));
  vec4 fy1 = field(uv + vec2(0.0, e.y));
  vec4 fy0 = field(uv - vec2(0.0, e.y));
  gB = vec2(0.65 * fx1.b + 0.35 * fx1.g - 0.65 * fx0.b - 0.35 * fx0.g,
            0.65 * fy1.b + 0.35 * fy1.g - 0.65 * fy0.b - 0.35 * fy0.g);
  gL = vec2(fx1.a - fx0.a, fy1.a - fy0.a) * step(0.2, F.r);
  gM = vec2(fx1.r - fx0.r, fy1.r - fy0.r);
}

// Volume shading of a straight colour. Normalised so that a flat normal keeps the colour:
// diffuse 1, no specular, no rim.
vec3 vol3D(vec3 col, vec2 uv, float amt) {
  if (amt <= 0.001) return col;
  vec4 F;
  vec2 gB, gL, gM;
  _reliefSlopes(uv, F, gB, gL, gM);
  vec3 N = normalize(vec3(-(7.0 * gB + 1.2 * gM + 1.8 * gL), 1.0));

  vec3 Ld = normalize(vec3(-0.45, 0.55, 0.7));
  vec3 H = normalize(Ld + vec3(0.0, 0.0, 1.0));
  float flatD = 0.3 + Ld.z;
  float flatS = pow(H.z, 40.0);

  float dif = (0.3 + clamp(dot(N, Ld), 0.0, 1.0)) / flatD;
  float rim = pow(1.0 - clamp(N.z, 0.0, 1.0), 1.6);
  float spc = max(pow(clamp(dot(N, H), 0.0, 1.0), 40.0) - flatS, 0.0);
  // Creases near the outline are darkened; deep inside (wide blur above 0.98) nothing is.
  float ao = mix(1.0, 0.55 + 0.45 * smoothstep(0.0, 0.6, F.b), step(0.02, 1.0 - F.b));

  vec3 lit = col * dif * ao + (0.6 * col + 0.4) * rim * 0.7 + spc * 0.55;
  // The shading fades out away from the person.
  return mix(col, lit, amt * smoothstep(0.02, 0.25, F.r + 0.5 * F.g));
}

vec4 vol3DPM(vec4 pm, vec2 uv, float amt) {
  return vec4(vol3D(straightRGB(pm), uv, amt) * pm.a, pm.a);
}
