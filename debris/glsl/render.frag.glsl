// The debris render: every live piece drawn as a lit, tumbling 3D flake,
// drop, cloud, light, spark, grain or pixel (by material) with perspective,
// motion blur, depth haze, glow and a floor shadow, composited with the
// effect's picture into the final, premultiplied output. Pieces flying
// towards the viewer pass in front of the picture; the others show only
// where the picture is not opaque.
// Samplers: fxTex 0 (the effect's picture), atlasTex 1, s0Tex..s3Tex 2..5
// (the current state), binTex 6 (the pieces listed for each screen tile).
// SHAPE, defined when the program is assembled, is the material's shape: each
// shape gets a program of its own, as the GPU pays for every branch of a
// chain that some of its pixels take.

in vec2 uv;
layout(location = 0) out vec4 fragColor;

uniform sampler2D fxTex;
uniform sampler2D atlasTex;
uniform sampler2D s1Tex;
// s0Tex, s2Tex, s3Tex, aspect, lastDt, mStretch, mExpand, mFlutA come with the piece reach.
uniform sampler2D binTex;
uniform vec2 outputSize;  // viewport size in pixels
uniform float binPixels;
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
// The same value at the origin on every platform.
float satan(float y, float x) { return abs(x) + abs(y) < 1e-20 ? 0.0 : atan(y, x); }
// Piece i's atlas tile at its local point q (0..1 each way).
vec4 atlasAt(int i, vec2 q) {
  return texture(atlasTex, (vec2(float(i % 12), float(i / 12)) + q) / vec2(12.0, 8.0));
}

// The picture's light falls on every shape but the glowing ones: light,
// spark, and the cloud, whose only material glows by half (mAdditive 0.5).
const bool kLitByPicture = SHAPE != 4 && SHAPE != 5 && SHAPE != 6;

// What every piece of this pixel shares, worked out once before the pieces.
vec2 P;
vec4 picture;
vec3 envLight;     // light bounced from the effect around the pixel
vec3 floorLight;   // the picture's light near the floor below the pixel, times 0.25

void shareLight() {
  vec4 s = texture(fxTex, uv + vec2(0.05 / aspect, 0.0)) +
           texture(fxTex, uv - vec2(0.05 / aspect, 0.0)) + texture(fxTex, uv + vec2(0.0, 0.05)) +
           texture(fxTex, uv - vec2(0.0, 0.05));
  envLight = unpm(s * 0.25, vec3(0.0)) * min(s.a * 0.25 + 0.15, 1.0);
  floorLight = unpm(texture(fxTex, vec2(uv.x, 0.04)), envLight) * 0.25;
}

struct Layers {
  vec4 front;  // premultiplied, in front of the picture
  vec4 back;   // premultiplied, behind it
  vec3 glowF;
  vec3 glowB;
  float floorShadow;
};

void addPiece(int i, inout Layers L) {
  PieceReach r = pieceReach(i);
  ivec2 t = ivec2(i, 0);
  float y = r.pos.y;
  vec2 dp0 = P - r.cp;
  if ((y - 0.03) < kShadowPieceHeight && uv.y < kShadowBand) {
    float life = texelFetch(s1Tex, t, 0).x;
    vec2 sp = vec2(P.x - r.cp.x, (P.y - 0.03) * 5.0);
    L.floorShadow = max(L.floorShadow, exp(-dot(sp, sp) / max(2.0 * r.sz0 * r.sz0, 1e-6)) *
                                           exp(-max(y - 0.03, 0.0) * 12.0) * step(0.001, life) *
                                           0.5);
  }
  if (length(dp0) > r.ext) return;
  vec4 st1 = texelFetch(s1Tex, t, 0);
  float life = st1.x;
  if (life <= 0.0) return;

  float ph = texelFetch(s2Tex, t, 0).y;
  float z = r.z;
  float persp = r.persp;
  vec2 vP = r.vP;
  float spd = r.spd;
  float age = (1.0 - life) * mLife;
  float endB = 1.0 - smoothstep(0.0, 0.5, life);
  float sz = r.sz0 * (1.0 + mExpand * (1.0 - life)) * (1.0 + 0.35 * endB);

  vec2 flutter = vec2(mFlutA / max(mFlutW, 1e-3) * sin(mFlutW * age + ph), 0.0) * persp;
  vec2 dp = dp0 - flutter;
  // Motion blur over one frame: the shape is stretched by 1 + blurLen along
  // its travel. Drops and sparks stretch along their velocity themselves.
  float blurLen = spd * lastDt * 0.5 / max(sz, 1e-4);
  if (spd > 1e-4 && SHAPE != 3 && SHAPE != 6) {
    vec2 e = vP / spd;
    dp -= e * dot(dp, e) * (1.0 - 1.0 / (1.0 + blurLen));
  }
  if (mQuant > 0.5) {
    float q = max(sz, 0.004);
    dp = P - (floor(r.cp / q) + 0.5) * q;
  }

  float ang = st1.z + (mFlutW > 0.0 ? 0.7 * sin(mFlutW * age + ph * 1.3) : 0.0);
  float tilt = texelFetch(s3Tex, t, 0).z + (mFlutW > 0.0 ? 0.9 * sin(mFlutW * 0.7 * age + ph) : 0.0);
  float ct = cos(tilt);
  // Seen edge-on a piece is foreshortened; leaves never thinner than 0.38.
  float fore = max(abs(ct), SHAPE == 2 ? 0.38 : 0.2);
  float ca = cos(ang);
  float sa = sin(ang);
  vec2 l = vec2(ca * dp.x + sa * dp.y, -sa * dp.x + ca * dp.y) / sz;
  vec2 lf = vec2(l.x / fore, l.y);
  vec3 n = normalize(vec3(ca * sin(tilt), sa * sin(tilt), ct));
  float dif = abs(dot(n, Lk));
  float backside = ct < 0.0 ? 0.62 : 1.0;
  vec2 tuv = clamp(lf * 0.5 + 0.5, 0.02, 0.98);

  float m = 0.0;
  float emissive = 0.0;
  float thick = 0.0;  // side face, in shade
  vec4 c = vec4(0.0);
  if (SHAPE == 0) {  // irregular fragment
    float th = satan(lf.y, lf.x);
    float rr = 0.72 + 0.14 * sin(3.0 * th + ph) + 0.08 * sin(5.0 * th + 1.7 * ph);
    float rad = length(lf);
    m = 1.0 - smoothstep(rr - 0.06, rr, rad);
    thick = smoothstep(rr - 0.12 - (1.0 - fore) * 0.25, rr - 0.04, rad) * 0.35;
    c = atlasAt(i, tuv);
  } else if (SHAPE == 1) {  // polished shard, 3 to 5 sides
    float nn = 3.0 + floor(fract(ph * 0.37) * 3.0);
    float th = satan(lf.y, lf.x) + ph;
    float rp = cos(3.14159 / nn) / cos(mod(th, 6.28318 / nn) - 3.14159 / nn);
    float rad = length(lf);
    m = 1.0 - smoothstep(0.82 * rp - 0.03, 0.82 * rp, rad);
    thick = smoothstep(0.82 * rp - 0.1 - (1.0 - fore) * 0.35, 0.82 * rp - 0.02, rad);
    c = atlasAt(i, tuv);
    c.rgb += 0.3 * thick * c.a;  // the cut edge catches light
  } else if (SHAPE == 2) {  // leaf
    float w = 0.42 * pow(max(1.0 - lf.y * lf.y, 0.0), 0.7);
    m = (1.0 - smoothstep(w - 0.05, w, abs(lf.x))) * (abs(lf.y) <= 1.0 ? 1.0 : 0.0);
    thick = smoothstep(w - 0.1, w - 0.02, abs(lf.x)) * 0.25;
    c = atlasAt(i, tuv);
    c.rgb *= 0.85 + 0.3 * smoothstep(-0.4, 0.4, lf.x);
    c.rgb += vec3(0.12, 0.14, 0.05) * exp(-90.0 * lf.x * lf.x) * c.a;  // midrib
  } else if (SHAPE == 3) {  // drop
    vec2 e = spd > 1e-4 ? vP / spd : vec2(0.0, -1.0);
    vec2 q = vec2(dot(dp, e), e.x * dp.y - e.y * dp.x) / sz;
    q.x /= 1.0 + mStretch * spd * 8.0 + blurLen;
    m = 1.0 - smoothstep(0.85, 1.0, length(q));
    vec3 body = unpm(atlasAt(i, vec2(0.5)), vec3(0.6));
    vec3 nd = vec3(0.9 * q, sqrt(max(1.0 - 0.81 * dot(q, q), 0.0)));
    float fr = pow(1.0 - nd.z, 3.0);
    vec3 col = mix(body * 1.05 + 0.08, envLight + body * 0.6 + 0.25, fr) +
               kWhite * pow(max(dot(reflect(-Lk, nd), kViewer), 0.0), 50.0) * 1.6;
    c = vec4(col, 0.85 + 0.15 * fr);
  } else if (SHAPE == 4) {  // small cloud: three soft lobes rolling around each other
    float rot = age * (0.6 + 0.4 * fract(ph));
    vec2 o1 = vec2(cos(ph + rot), sin(ph + rot)) * 0.45;
    vec2 o2 = vec2(cos(1.7 * ph - rot), sin(1.7 * ph - rot)) * 0.4;
    vec2 d1 = l - o1;
    vec2 d2 = l - o2;
    m = (exp(-2.2 * dot(l, l)) + 0.7 * exp(-3.0 * dot(d1, d1)) + 0.6 * exp(-3.5 * dot(d2, d2))) *
        0.32;
    c = vec4(unpm(atlasAt(i, clamp(l * 0.15 + 0.5, 0.02, 0.98)), vec3(0.5)), 1.0);
    emissive = mAdditive;
  } else if (SHAPE == 5) {  // light: a glowing point with a four-ray star
    float tw = 0.55 + 0.45 * sin(ptime * (14.0 + 10.0 * fract(ph)) + 5.0 * ph);
    m = (exp(-14.0 * dot(l, l)) + (exp(-22.0 * abs(l.x)) * exp(-1.5 * l.y * l.y) +
                                   exp(-22.0 * abs(l.y)) * exp(-1.5 * l.x * l.x)) *
                                      0.5) *
        mix(1.0, tw, mTwinkle);
    c = vec4(mix(unpm(atlasAt(i, vec2(0.5)), kWhite), kWhite, 0.35) * 1.6, 1.0);
    emissive = 1.0;
  } else if (SHAPE == 6) {  // spark: a streak trailing behind its head
    vec2 e = spd > 1e-4 ? vP / spd : vec2(0.0, 1.0);
    vec2 q = vec2(dot(dp, e), e.x * dp.y - e.y * dp.x) / sz;
    float len = 1.0 + mStretch * spd * 14.0 + blurLen;
    float along = clamp(q.x / len, -1.0, 0.3);
    m = exp(-6.0 * q.y * q.y) * smoothstep(-1.0, -0.2, along) *
        (1.0 - smoothstep(0.0, 0.3, q.x / len)) *
        mix(1.0, 0.7 + 0.3 * sin(30.0 * ptime + 7.0 * ph), mTwinkle);
    // White-hot, cooling to orange and red.
    float cool = smoothstep(0.0, 1.0, age / max(mLife, 1e-3));
    vec3 hot = mix(unpm(atlasAt(i, vec2(0.5)), vec3(1.0, 0.7, 0.3)), vec3(1.0, 0.95, 0.8), 0.4);
    c = vec4(mix(hot * 1.8, vec3(1.0, 0.35, 0.08), 0.6 * cool), 1.0);
    emissive = 1.0;
  } else if (SHAPE == 7) {  // grain
    m = 1.0 - smoothstep(0.7, 1.0, length(l));
    c = vec4(unpm(atlasAt(i, vec2(0.5)), vec3(0.7)) * (0.8 + 0.4 * h21(vec2(float(i), 3.0))), 1.0);
  } else {  // pixel: blinks, hidden in 18 % of the fifteenths of a second
    if (h21(vec2(float(i), floor(ptime * 15.0))) < 0.18) return;
    vec2 lq = dp / sz;
    float edge = max(abs(lq.x), abs(lq.y));
    m = edge <= 0.7 ? 1.0 : 0.0;
    thick = edge >= 0.55 ? 0.4 : 0.0;
    c = atlasAt(i, clamp(lq * 0.5 + 0.5, 0.02, 0.98));
  }

  if (kLitByPicture && SHAPE != 3) {
    vec3 env = envLight;
    vec3 alb = unpm(c, vec3(0.5));
    float nearFloor = exp(-max(y - 0.03, 0.0) * 10.0);
    vec3 floorBounce = floorLight * nearFloor;
    vec3 col = alb * (0.34 + 0.8 * dif) * backside + env * alb * 0.45 + floorBounce * alb;
    col = mix(col, col * 0.55, thick);
    bool shiny = SHAPE == 1 || SHAPE == 3 || SHAPE == 8;
    if (shiny) col += kWhite * pow(max(dot(reflect(-Lk, n), kViewer), 0.0), 40.0) * 0.8;
    c = vec4(min(col, vec3(1.0)) * c.a, c.a);
  }
  c.rgb *= 0.72 + 0.56 * fract(ph * 3.17);  // variety
  if (SHAPE == 4) {
    float spread = 1.0 + mExpand * (1.0 - life);  // the gas keeps its mass while it spreads
    m /= spread * spread;
  }
  if (SHAPE == 5) m += 0.18 / (1.0 + 10.0 * dot(l, l));  // halo

  // End of life: the edges melt into a soft blob while it fades.
  float blob = exp(-1.6 * dot(lf, lf)) * 0.85;
  m = mix(m, min(m, blob) + 0.35 * blob, endB) * (1.0 - 0.85 * endB);

  float dof = clamp(abs(z) * 0.35, 0.0, 0.6);
  m *= 1.0 - 0.35 * dof;
  if (z > 0.0) c.rgb *= 1.0 - clamp(0.18 * z, 0.0, 0.45);  // far pieces are dimmer
  m *= smoothstep(0.0, 0.3, life) / (1.0 + 0.3 * blurLen);
  if (m <= 0.001) return;

  bool isFront = z < -0.05;  // flying towards the viewer, it passes in front of the body
  if (emissive > 0.0) {
    if (isFront) {
      L.glowF += c.rgb * m * emissive;
    } else {
      L.glowB += c.rgb * m * emissive;
    }
    c *= 1.0 - emissive;
  }
  c *= m;
  if (isFront) {
    L.front = c + L.front * (1.0 - c.a);
  } else {
    L.back = c + L.back * (1.0 - c.a);
  }
}

void main() {
  P = vec2(uv.x * aspect, uv.y);
  picture = texture(fxTex, uv);
  if (kLitByPicture) shareLight();
  Layers L = Layers(vec4(0.0), vec4(0.0), vec3(0.0), vec3(0.0), 0.0);

  // The pieces listed for this pixel's tile, in the order 0..95.
  ivec2 tile = ivec2(floor(uv * outputSize / binPixels));
  vec4 words = texelFetch(binTex, tile, 0);
  for (int word = 0; word < 4; ++word) {
    uint bits = uint(words[word]);
    while (bits != 0u) {
      int bit = findLSB(bits);
      bits &= bits - 1u;
      addPiece(word * 24 + bit, L);
    }
  }

  vec4 gB = vec4(L.glowB, clamp(max(max(L.glowB.r, L.glowB.g), L.glowB.b), 0.0, 1.0));
  vec4 gF = vec4(L.glowF, clamp(max(max(L.glowF.r, L.glowF.g), L.glowF.b), 0.0, 1.0));
  vec4 behind = L.back + gB * (1.0 - L.back.a);
  behind += vec4(0.0, 0.0, 0.0, L.floorShadow) * (1.0 - behind.a);
  // Pieces behind the body show only where the picture is not opaque.
  vec4 res = picture + behind * (1.0 - picture.a);
  vec4 infront = L.front + gF * (1.0 - L.front.a);
  vec4 o = infront + res * (1.0 - infront.a);
  float alpha = clamp(o.a, 0.0, 1.0);
  fragColor = vec4(clamp(o.rgb, vec3(0.0), vec3(alpha)), alpha);
}
