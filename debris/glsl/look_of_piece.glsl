// The look of piece i from the current state, for the piece pass and the
// direct loop. Needs the piece reach, the floor shadow constants and hash.
// Samplers: atlasTex and s1Tex beside the state stages of the piece reach.

uniform sampler2D atlasTex;
uniform sampler2D s1Tex;
// s0Tex, s2Tex, s3Tex, aspect, lastDt, mStretch, mExpand, mFlutA come with the piece reach.
uniform float ptime;
uniform float mLife;
uniform float mTwinkle;
uniform float mAdditive;
uniform float mQuant;
uniform float mFlutW;

const vec3 Lk = vec3(-0.4472, 0.6202, 0.6202);  // key light, deliberately not normalised
const vec3 kWhite = vec3(1.0);
const vec3 kViewer = vec3(0.0, 0.0, 1.0);

vec3 unpm(vec4 c, vec3 dflt) { return c.a > 1e-3 ? c.rgb / c.a : dflt; }
// Piece i's atlas tile is in column i mod ATLAS_COLUMNS, row i div ATLAS_COLUMNS.
const vec2 kTileSize = vec2(1.0 / float(ATLAS_COLUMNS), 1.0 / float(ATLAS_ROWS));
vec2 atlasTileOf(int i) {
  return vec2(float(i % ATLAS_COLUMNS), float(i / ATLAS_COLUMNS)) * kTileSize;
}
// The atlas tile with its corner at `tile`, at its local point q (0..1 each way).
vec4 atlasAt(vec2 tile, vec2 q) { return texture(atlasTex, tile + q * kTileSize); }

PieceLook lookOf(int i) {
  PieceReach r = pieceReach(i);
  ivec2 t = ivec2(i, 0);
  vec4 st1 = texelFetch(s1Tex, t, 0);
  PieceLook k;
  k.life = st1.x;
  k.visible = k.life > 0.0 ? 1.0 : 0.0;
  k.y = r.pos.y;
  k.sz0 = r.sz0;
  k.cp = r.cp;
  k.ext = r.ext;
  float life = k.life;
  float ph = texelFetch(s2Tex, t, 0).y;
  k.ph = ph;
  float z = r.z;
  float spd = r.spd;
  float age = (1.0 - life) * mLife;
  k.endB = 1.0 - smoothstep(0.0, 0.5, life);
  k.sz = r.sz0 * (1.0 + mExpand * (1.0 - life)) * (1.0 + 0.35 * k.endB);
  k.flutter = vec2(mFlutA / max(mFlutW, 1e-3) * sin(mFlutW * age + ph), 0.0) * r.persp;
  // Motion blur over one frame: the shape is stretched by 1 + blurLen along
  // its travel. Drops and sparks stretch along their velocity themselves.
  float blurLen = spd * lastDt * 0.5 / max(k.sz, 1e-4);
  k.travel = vec2(0.0);
  k.squeeze = 0.0;
  if (spd > 1e-4 && SHAPE != SHAPE_DROP && SHAPE != SHAPE_SPARK) {
    k.travel = r.vP / spd;
    k.squeeze = 1.0 - 1.0 / (1.0 + blurLen);
  }
  float q = max(k.sz, 0.004);
  vec2 quantCentre = (floor(r.cp / q) + 0.5) * q;
  k.tile = atlasTileOf(i);

  float ang = st1.z + (mFlutW > 0.0 ? 0.7 * sin(mFlutW * age + ph * 1.3) : 0.0);
  float tilt = texelFetch(s3Tex, t, 0).z + (mFlutW > 0.0 ? 0.9 * sin(mFlutW * 0.7 * age + ph) : 0.0);
  float ct = cos(tilt);
  // Seen edge-on a piece is foreshortened; leaves never thinner than 0.38.
  k.fore = max(abs(ct), SHAPE == SHAPE_LEAF ? 0.38 : 0.2);
  float ca = cos(ang);
  float sa = sin(ang);
  k.invFore = 1.0 / k.fore;
  // l = turn(squeeze(P - shapeCentre)) / sz, with the squeeze
  // d - travel * dot(d, travel) * squeeze; a quantised piece is not squeezed.
  vec2 turnX = vec2(ca, sa) / k.sz;
  vec2 turnY = vec2(-sa, ca) / k.sz;
  k.shapeCentre = r.cp + k.flutter;
  if (mQuant > 0.5) {
    k.shapeCentre = quantCentre;
    k.toLocalX = turnX;
    k.toLocalY = turnY;
  } else {
    k.toLocalX = turnX - k.travel * (dot(turnX, k.travel) * k.squeeze);
    k.toLocalY = turnY - k.travel * (dot(turnY, k.travel) * k.squeeze);
  }
  vec3 n = normalize(vec3(ca * sin(tilt), sa * sin(tilt), ct));
  k.dif = abs(dot(n, Lk));
  k.backside = ct < 0.0 ? 0.62 : 1.0;
  k.shine = pow(max(dot(reflect(-Lk, n), kViewer), 0.0), 40.0) * 0.8;
  k.nearFloor = exp(-max(k.y - 0.03, 0.0) * 10.0);

  k.sides = 3.0 + floor(fract(ph * 0.37) * 3.0);
  float rot = age * (0.6 + 0.4 * fract(ph));
  k.lobe1 = vec2(cos(ph + rot), sin(ph + rot)) * 0.45;
  k.lobe2 = vec2(cos(1.7 * ph - rot), sin(1.7 * ph - rot)) * 0.4;
  k.along = spd > 1e-4 ? r.vP / spd : vec2(0.0, SHAPE == SHAPE_SPARK ? 1.0 : -1.0);
  k.stretch = SHAPE == SHAPE_SPARK ? 1.0 + mStretch * spd * 14.0 + blurLen
                         : 1.0 + mStretch * spd * 8.0 + blurLen;
  k.tint = vec3(0.0);
  k.twinkle = 1.0;
  k.emissive = 0.0;
  if (SHAPE == SHAPE_DROP) {
    k.tint = unpm(atlasAt(k.tile, vec2(0.5)), vec3(0.6));
  } else if (SHAPE == SHAPE_CLOUD) {
    k.emissive = mAdditive;
  } else if (SHAPE == SHAPE_LIGHT) {
    float tw = 0.55 + 0.45 * sin(ptime * (14.0 + 10.0 * fract(ph)) + 5.0 * ph);
    k.twinkle = mix(1.0, tw, mTwinkle);
    k.tint = mix(unpm(atlasAt(k.tile, vec2(0.5)), kWhite), kWhite, 0.35) * 1.6;
    k.emissive = 1.0;
  } else if (SHAPE == SHAPE_SPARK) {
    k.twinkle = mix(1.0, 0.7 + 0.3 * sin(30.0 * ptime + 7.0 * ph), mTwinkle);
    // White-hot, cooling to orange and red.
    float cool = smoothstep(0.0, 1.0, age / max(mLife, 1e-3));
    vec3 hot = mix(unpm(atlasAt(k.tile, vec2(0.5)), vec3(1.0, 0.7, 0.3)), vec3(1.0, 0.95, 0.8), 0.4);
    k.tint = mix(hot * 1.8, vec3(1.0, 0.35, 0.08), 0.6 * cool);
    k.emissive = 1.0;
  } else if (SHAPE == SHAPE_GRAIN) {
    k.tint = unpm(atlasAt(k.tile, vec2(0.5)), vec3(0.7)) * (0.8 + 0.4 * h21(vec2(float(i), 3.0)));
  } else if (SHAPE >= SHAPE_PIXEL) {
    // A pixel blinks: hidden in 18 % of the fifteenths of a second.
    if (h21(vec2(float(i), floor(ptime * 15.0))) < 0.18) k.visible = 0.0;
  }
  k.variety = 0.72 + 0.56 * fract(ph * 3.17);
  float spread = 1.0 + mExpand * (1.0 - life);
  k.lobeWeight = 0.32 / (spread * spread);  // the gas keeps its mass while it spreads
  float dof = clamp(abs(z) * 0.35, 0.0, 0.6);
  k.dofKeep = 1.0 - 0.35 * dof;
  k.dim = z > 0.0 ? 1.0 - clamp(0.18 * z, 0.0, 0.45) : 1.0;
  k.fadeIn = smoothstep(0.0, 0.3, life) / (1.0 + 0.3 * blurLen);
  k.front = z < -0.05 ? 1.0 : 0.0;  // flying towards the viewer, it passes in front of the body
  return k;
}
