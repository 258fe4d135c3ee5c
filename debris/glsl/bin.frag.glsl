// Which debris pieces can touch each screen tile of the render. One texel per
// tile of binPixels x binPixels output pixels; piece i is bit (i mod 24) of
// channel (i div 24), kept as an exact whole number in a 32-bit float. A
// piece is listed when its reach circle meets the tile where the piece can
// still add something visible there, or, near the floor, when its shadow can
// fall on it; the render then composites only tiles that list some piece.
// What each piece reaches comes from the reach pass.
//   reachTex   sampler2D  the reach of every piece (three rows)
//   outputSize vec2       the render's viewport size in pixels
//   binPixels  float      tile side in pixels
//   aspect     float      picture width / height

layout(location = 0) out vec4 fragColor;

uniform sampler2D reachTex;
uniform vec2 outputSize;
uniform float binPixels;
uniform float aspect;

// Covers rounding between this pass and the render's per-pixel test.
const float kMargin = 1e-4;

float distanceToSegment(vec2 p, vec2 a, vec2 b) {
  vec2 ab = b - a;
  float t = clamp(dot(p - a, ab) / max(dot(ab, ab), 1e-12), 0.0, 1.0);
  return length(p - (a + t * ab));
}

void main() {
  vec2 bin = floor(gl_FragCoord.xy);
  // The uv rectangle of the tile's pixels, edges included.
  vec2 lo = bin * binPixels / outputSize;
  vec2 hi = min((bin + 1.0) * binPixels, outputSize) / outputSize;
  vec2 loP = vec2(lo.x * aspect, lo.y);
  vec2 hiP = vec2(hi.x * aspect, hi.y);
  vec2 tileCentre = 0.5 * (loP + hiP);
  float tileRadius = 0.5 * length(hiP - loP);
  bool inShadowBand = lo.y < kShadowBand;

  vec4 words = vec4(0.0);
  for (int i = 0; i < DEBRIS_PIECES; ++i) {
    vec4 reach = texelFetch(reachTex, ivec2(i, 0), 0);  // centre, ext, shadow half-width
    vec4 segment = texelFetch(reachTex, ivec2(i, 1), 0);
    float radius = texelFetch(reachTex, ivec2(i, 2), 0).x;
    vec2 nearest = clamp(reach.xy, loP, hiP);
    bool reaches = length(nearest - reach.xy) <= reach.z + kMargin &&
                   distanceToSegment(tileCentre, segment.xy, segment.zw) <=
                       tileRadius + radius + kMargin;
    bool shadows = inShadowBand && abs(nearest.x - reach.x) <= reach.w + kMargin;
    if (reaches || shadows) words[i / 24] += exp2(float(i % 24));
  }
  fragColor = words;
}
