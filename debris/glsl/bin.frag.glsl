// Which debris pieces can touch each screen tile of the render. One texel per
// tile of binPixels x binPixels output pixels; piece i is bit (i mod 24) of
// channel (i div 24), kept as an exact whole number in a 32-bit float. A
// piece is listed when its reach circle meets the tile or, near the floor,
// when its shadow can fall on it; the render then visits only the listed
// pieces, still in the order 0..95.
// Samplers: s0Tex 0, s1Tex 1, s2Tex 2, s3Tex 3 (the current state).

layout(location = 0) out vec4 fragColor;

uniform sampler2D s1Tex;
// s0Tex, s2Tex, s3Tex, aspect, lastDt, mStretch, mExpand, mFlutA come with the piece reach.
uniform vec2 outputSize;  // the render's viewport size in pixels
uniform float binPixels;

// The shadow's Gaussian is below 1/2000 of its peak this many widths out.
const float kShadowWidths = 4.0;
// Covers rounding between this pass and the render's per-pixel test.
const float kMargin = 1e-4;

void main() {
  vec2 bin = floor(gl_FragCoord.xy);
  // The uv rectangle of the tile's pixels, edges included.
  vec2 lo = bin * binPixels / outputSize;
  vec2 hi = min((bin + 1.0) * binPixels, outputSize) / outputSize;
  vec2 loP = vec2(lo.x * aspect, lo.y);
  vec2 hiP = vec2(hi.x * aspect, hi.y);
  bool inShadowBand = lo.y < kShadowBand;

  vec4 words = vec4(0.0);
  for (int i = 0; i < 96; ++i) {
    float life = texelFetch(s1Tex, ivec2(i, 0), 0).x;
    if (life <= 0.0) continue;
    PieceReach r = pieceReach(i);
    vec2 nearest = clamp(r.cp, loP, hiP);
    bool reaches = length(nearest - r.cp) <= r.ext + kMargin;
    bool shadows = inShadowBand && life >= 0.001 && (r.pos.y - 0.03) < kShadowPieceHeight &&
                   abs(nearest.x - r.cp.x) <= kShadowWidths * max(r.sz0, 1e-3) + kMargin;
    if (reaches || shadows) words[i / 24] += exp2(float(i % 24));
  }
  fragColor = words;
}
