// What each debris piece can reach on screen, once per frame for the bin
// pass. Three rows of one texel per piece:
//   row 0  screen centre (P space), reach ext, half-width of its floor shadow
//   row 1  the segment (tail, head) of the capsule it can touch visibly
//   row 2  the capsule's radius
// A dead piece reaches nothing: ext, shadow half-width and radius are -1.
// Samplers: s0Tex, s1Tex, s2Tex, s3Tex (the current state).

layout(location = 0) out vec4 fragColor;

uniform sampler2D s1Tex;
// s0Tex, s2Tex, s3Tex, aspect, lastDt, mStretch, mExpand, mFlutA come with the piece reach.
uniform float mLife;
uniform float mQuant;
uniform float mFlutW;
uniform int mShape;

// The shadow's Gaussian is below 1/2000 of its peak this many widths out.
const float kShadowWidths = 4.0;
const float kNothing = -1.0;

// The render adds nothing of a piece where its coverage is at most this.
const float kNoCoverage = 0.001;

// How far out, in units of the piece's size, a Gaussian tail of this peak
// and rate stays above half of kNoCoverage (the shape and the end-of-life
// blob get half each).
float tailRadius(float peak, float rate) {
  float ratio = peak / (0.5 * kNoCoverage);
  return ratio > 1.0 ? sqrt(log(ratio) / rate) : 0.0;
}

// The cloud's coverage at a distance of `radius` sizes from its centre is at
// most this: the two rolling lobes' centres lie 0.45 and 0.4 from the
// piece's, so such a point is at least radius - 0.45 and radius - 0.4 from
// them, and the end-of-life blob (peak `blobPeak`) adds its own tail. It
// falls as the radius grows.
float cloudCoverageBound(float radius, float scale, float blobPeak) {
  float d1 = max(radius - 0.45, 0.0);
  float d2 = max(radius - 0.4, 0.0);
  float lobes = exp(-2.2 * radius * radius) + 0.7 * exp(-3.0 * d1 * d1) + 0.6 * exp(-3.5 * d2 * d2);
  return scale * 0.32 * lobes + blobPeak * exp(-1.6 * radius * radius);
}

// The radius beyond which the cloud adds nothing, found by bisection below
// 4 sizes, where the bound is far under kNoCoverage; the outer end of the
// last interval is kept, so the result never falls short.
float cloudRadius(float scale, float blobPeak) {
  float inside = 0.0;
  float outside = 4.0;
  for (int step = 0; step < 16; ++step) {
    float mid = 0.5 * (inside + outside);
    if (cloudCoverageBound(mid, scale, blobPeak) > kNoCoverage) {
      inside = mid;
    } else {
      outside = mid;
    }
  }
  return outside;
}

// Where piece i can add anything at all: the points within
// `radius` of the segment from `tail` to `head` (P space).
struct Capsule {
  vec2 tail;
  vec2 head;
  float radius;
};

// Mirrors the render's coverage of each shape with an upper bound that
// depends only on the distance from the piece's centre (its local radius
// |l|), stretched along the travel where the render stretches the shape.
Capsule pieceCapsule(int i, PieceReach r, float life) {
  float ph = texelFetch(s2Tex, ivec2(i, 0), 0).y;
  float age = (1.0 - life) * mLife;
  float endB = 1.0 - smoothstep(0.0, 0.5, life);
  float spread = 1.0 + mExpand * (1.0 - life);
  float sz = r.sz0 * spread * (1.0 + 0.35 * endB);
  float blurLen = r.spd * lastDt * 0.5 / max(sz, 1e-4);
  // Every coverage is scaled by these; the end-of-life blob adds at most
  // 0.35 x 0.85 exp(-1.6 |l|^2) of it, in proportion to endB.
  float fade = smoothstep(0.0, 0.3, life) * (1.0 - 0.85 * endB);
  float blob = tailRadius(0.3 * endB * fade, 1.6);

  vec2 centre = r.cp + vec2(mFlutA / max(mFlutW, 1e-3) * sin(mFlutW * age + ph), 0.0) * r.persp;
  vec2 e = r.spd > 1e-4 ? r.vP / r.spd : vec2(0.0, mShape == SHAPE_SPARK ? 1.0 : -1.0);
  float along0 = 0.0;  // the shape's extent along e, behind and ahead, in sizes
  float along1 = 0.0;
  float across = 0.0;  // its radius
  if (mShape == SHAPE_DROP) {   // drop: an ellipse stretched along its travel
    float stretch = mStretch * r.spd * 8.0 + blurLen;
    along0 = -stretch;
    along1 = stretch;
    across = 1.0;
  } else if (mShape == SHAPE_SPARK) {  // spark: a streak from 1 length behind to 0.3 ahead
    float len = 1.0 + mStretch * r.spd * 14.0 + blurLen;
    along0 = -len;
    along1 = 0.3 * len;
    across = tailRadius(fade, 6.0);
  } else {
    if (mShape == SHAPE_FRAGMENT) {
      across = 0.94;  // the fragment's outline is at most 0.72 + 0.14 + 0.08
    } else if (mShape == SHAPE_SHARD) {
      across = 0.82;
    } else if (mShape == SHAPE_LEAF) {
      across = 1.09;  // leaf: |lf.x| < 0.42, |lf.y| <= 1
    } else if (mShape == SHAPE_CLOUD) {
      across = cloudRadius(fade / (spread * spread), 0.3 * endB * fade);
    } else if (mShape == SHAPE_LIGHT) {
      across = 1e6;  // the light's halo reaches as far as the reach does
    } else if (mShape == SHAPE_GRAIN) {
      across = 1.0;
    } else {
      across = 0.7 * 1.4143;  // pixel: a square of half-side 0.7
    }
    // The shape is stretched by 1 + blurLen along its travel.
    across = max(across, blob);
    along0 = -across * blurLen;
    along1 = across * blurLen;
  }
  if (mQuant > 0.5) {  // drawn around its grid cell's centre, not stretched
    float q = max(sz, 0.004);
    centre = (floor(r.cp / q) + 0.5) * q;
    along0 = along1 = 0.0;
  }
  across = max(across, blob);
  return Capsule(centre + e * along0 * sz, centre + e * along1 * sz, across * sz);
}

void main() {
  ivec2 texel = ivec2(gl_FragCoord.xy);
  int i = texel.x;
  float life = texelFetch(s1Tex, ivec2(i, 0), 0).x;
  PieceReach r = pieceReach(i);
  Capsule c = pieceCapsule(i, r, life);
  bool alive = life > 0.0;
  bool casts = life >= 0.001 && (r.pos.y - 0.03) < kShadowPieceHeight;
  float shadowHalfWidth = casts ? kShadowWidths * max(r.sz0, 1e-3) : kNothing;
  if (texel.y == 0) {
    fragColor = vec4(r.cp, alive ? r.ext : kNothing, shadowHalfWidth);
  } else if (texel.y == 1) {
    fragColor = vec4(c.tail, c.head);
  } else {
    fragColor = vec4(alive ? c.radius : kNothing, 0.0, 0.0, 0.0);
  }
}
