
// The 9-tap golden-angle disc that low-passes the spring displacement: tap k at angle 2.39996 k
// and radius 0.04 sqrt(k / 8) around uv (the centre, weighted 2, for k = 0), its x squeezed by
// aspYX (height over width) so the disc stays circular on screen. The program defines
// goldenDiscTap: the displacement at p.
vec2 goldenDiscTap(vec2 p);

vec2 goldenDiscMean(vec2 uv, float aspYX) {
  vec2 sum = vec2(0.0);
  float weightSum = 0.0;
  for (int k = 0; k < 9; ++k) {
    float angle = 2.39996 * float(k);
    float radius = k == 0 ? 0.0 : 0.04 * sqrt(float(k) / 8.0);
    vec2 offset = vec2(cos(angle) * radius * aspYX, sin(angle) * radius);
    float w = k == 0 ? 2.0 : 1.0;
    sum += w * goldenDiscTap(uv + offset);
    weightSum += w;
  }
  return sum / weightSum;
}
