// What one piece adds at one pixel: its shape, lit by the key light and the
// picture around the pixel, into the layers the render composites with the
// picture. Pieces are added in the order 0..95; each layer is premultiplied
// "over" (later pieces on top), glow adds up and the floor shadow keeps the
// darkest. The caller sets pixelUV and P, and calls shareLight() before the
// pieces of a shape lit by the picture.
// Samplers: fxTex (the effect's picture), atlasTex beside the piece's look.
// Needs the layers and the piece's look.

uniform sampler2D fxTex;
// aspect comes with the piece reach.

vec2 pixelUV;
vec2 P;

// The picture's light falls on every shape but the glowing ones: light,
// spark, and the cloud, whose only material glows by half (mAdditive 0.5).
const bool kLitByPicture = SHAPE != SHAPE_CLOUD && SHAPE != SHAPE_LIGHT && SHAPE != SHAPE_SPARK;

vec3 envLight;    // light bounced from the effect around the pixel
vec3 floorLight;  // the picture's light near the floor below the pixel, times 0.25

void shareLight() {
  vec4 s = texture(fxTex, pixelUV + vec2(0.05 / aspect, 0.0)) +
           texture(fxTex, pixelUV - vec2(0.05 / aspect, 0.0)) + texture(fxTex, pixelUV + vec2(0.0, 0.05)) +
           texture(fxTex, pixelUV - vec2(0.0, 0.05));
  envLight = unpm(s * 0.25, vec3(0.0)) * min(s.a * 0.25 + 0.15, 1.0);
  floorLight = unpm(texture(fxTex, vec2(pixelUV.x, 0.04)), envLight) * 0.25;
}

// The same value at the origin on every platform.
float satan(float y, float x) { return abs(x) + abs(y) < 1e-20 ? 0.0 : atan(y, x); }

void addShadow(PieceLook k, inout Layers L) {
  if ((k.y - 0.03) < kShadowPieceHeight && pixelUV.y < kShadowBand) {
    vec2 sp = vec2(P.x - k.cp.x, (P.y - 0.03) * 5.0);
    L.floorShadow = max(L.floorShadow, exp(-dot(sp, sp) / max(2.0 * k.sz0 * k.sz0, 1e-6)) *
                                           exp(-max(k.y - 0.03, 0.0) * 12.0) *
                                           step(0.001, k.life) * 0.5);
  }
}

void addPiece(PieceLook k, inout Layers L) {
  vec2 dp0 = P - k.cp;
  if (length(dp0) > k.ext || k.visible <= 0.0) return;
  vec2 dp = dp0 - k.flutter;
  dp -= k.travel * dot(dp, k.travel) * k.squeeze;
  if (mQuant > 0.5) dp = P - k.shapeCentre;  // the grid cell's centre
  float sz = k.sz;
  float ph = k.ph;

  // The same as dp turned by -angle, over sz, with the map worked out once per piece.
  vec2 offset = P - k.shapeCentre;
  vec2 l = vec2(dot(k.toLocalX, offset), dot(k.toLocalY, offset));
  vec2 lf = vec2(l.x * k.invFore, l.y);
  vec2 tuv = clamp(lf * 0.5 + 0.5, 0.02, 0.98);

  float m = 0.0;
  float thick = 0.0;  // side face, in shade
  vec4 c = vec4(0.0);
  if (SHAPE == SHAPE_FRAGMENT) {  // irregular fragment
    float th = satan(lf.y, lf.x);
    float rr = 0.72 + 0.14 * sin(3.0 * th + ph) + 0.08 * sin(5.0 * th + 1.7 * ph);
    float rad = length(lf);
    m = 1.0 - smoothstep(rr - 0.06, rr, rad);
    thick = smoothstep(rr - 0.12 - (1.0 - k.fore) * 0.25, rr - 0.04, rad) * 0.35;
    c = atlasAt(k.tile, tuv);
  } else if (SHAPE == SHAPE_SHARD) {  // polished shard, 3 to 5 sides
    float nn = k.sides;
    float th = satan(lf.y, lf.x) + ph;
    float rp = cos(3.14159 / nn) / cos(mod(th, 6.28318 / nn) - 3.14159 / nn);
    float rad = length(lf);
    m = 1.0 - smoothstep(0.82 * rp - 0.03, 0.82 * rp, rad);
    thick = smoothstep(0.82 * rp - 0.1 - (1.0 - k.fore) * 0.35, 0.82 * rp - 0.02, rad);
    c = atlasAt(k.tile, tuv);
    c.rgb += 0.3 * thick * c.a;  // the cut edge catches light
  } else if (SHAPE == SHAPE_LEAF) {  // leaf
    float w = 0.42 * pow(max(1.0 - lf.y * lf.y, 0.0), 0.7);
    m = (1.0 - smoothstep(w - 0.05, w, abs(lf.x))) * (abs(lf.y) <= 1.0 ? 1.0 : 0.0);
    thick = smoothstep(w - 0.1, w - 0.02, abs(lf.x)) * 0.25;
    c = atlasAt(k.tile, tuv);
    c.rgb *= 0.85 + 0.3 * smoothstep(-0.4, 0.4, lf.x);
    c.rgb += vec3(0.12, 0.14, 0.05) * exp(-90.0 * lf.x * lf.x) * c.a;  // midrib
  } else if (SHAPE == SHAPE_DROP) {  // drop
    vec2 e = k.along;
    vec2 q = vec2(dot(dp, e), e.x * dp.y - e.y * dp.x) / sz;
    q.x /= k.stretch;
    m = 1.0 - smoothstep(0.85, 1.0, length(q));
    vec3 body = k.tint;
    vec3 nd = vec3(0.9 * q, sqrt(max(1.0 - 0.81 * dot(q, q), 0.0)));
    float fr = pow(1.0 - nd.z, 3.0);
    vec3 col = mix(body * 1.05 + 0.08, envLight + body * 0.6 + 0.25, fr) +
               kWhite * pow(max(dot(reflect(-Lk, nd), kViewer), 0.0), 50.0) * 1.6;
    c = vec4(col, 0.85 + 0.15 * fr);
  } else if (SHAPE == SHAPE_CLOUD) {  // small cloud: three soft lobes rolling around each other
    vec2 d1 = l - k.lobe1;
    vec2 d2 = l - k.lobe2;
    m = (exp(-2.2 * dot(l, l)) + 0.7 * exp(-3.0 * dot(d1, d1)) + 0.6 * exp(-3.5 * dot(d2, d2))) *
        k.lobeWeight;
    c = vec4(unpm(atlasAt(k.tile, clamp(l * 0.15 + 0.5, 0.02, 0.98)), vec3(0.5)), 1.0);
  } else if (SHAPE == SHAPE_LIGHT) {  // light: a glowing point with a four-ray star
    m = (exp(-14.0 * dot(l, l)) + (exp(-22.0 * abs(l.x)) * exp(-1.5 * l.y * l.y) +
                                   exp(-22.0 * abs(l.y)) * exp(-1.5 * l.x * l.x)) *
                                      0.5) *
        k.twinkle;
    c = vec4(k.tint, 1.0);
  } else if (SHAPE == SHAPE_SPARK) {  // spark: a streak trailing behind its head
    vec2 e = k.along;
    vec2 q = vec2(dot(dp, e), e.x * dp.y - e.y * dp.x) / sz;
    float len = k.stretch;
    float along = clamp(q.x / len, -1.0, 0.3);
    m = exp(-6.0 * q.y * q.y) * smoothstep(-1.0, -0.2, along) *
        (1.0 - smoothstep(0.0, 0.3, q.x / len)) * k.twinkle;
    c = vec4(k.tint, 1.0);
  } else if (SHAPE == SHAPE_GRAIN) {  // grain
    m = 1.0 - smoothstep(0.7, 1.0, length(l));
    c = vec4(k.tint, 1.0);
  } else {  // pixel
    vec2 lq = dp / sz;
    float edge = max(abs(lq.x), abs(lq.y));
    m = edge <= 0.7 ? 1.0 : 0.0;
    thick = edge >= 0.55 ? 0.4 : 0.0;
    c = atlasAt(k.tile, clamp(lq * 0.5 + 0.5, 0.02, 0.98));
  }

  if (kLitByPicture && SHAPE != SHAPE_DROP) {
    vec3 alb = unpm(c, vec3(0.5));
    vec3 floorBounce = floorLight * k.nearFloor;
    vec3 col = alb * (0.34 + 0.8 * k.dif) * k.backside + envLight * alb * 0.45 + floorBounce * alb;
    col = mix(col, col * 0.55, thick);
    bool shiny = SHAPE == SHAPE_SHARD || SHAPE == SHAPE_DROP || SHAPE == SHAPE_PIXEL;
    if (shiny) col += kWhite * k.shine;
    c = vec4(min(col, vec3(1.0)) * c.a, c.a);
  }
  c.rgb *= k.variety;
  if (SHAPE == SHAPE_LIGHT) m += 0.18 / (1.0 + 10.0 * dot(l, l));  // halo

  // End of life: the edges melt into a soft blob while it fades.
  float endB = k.endB;
  float blob = exp(-1.6 * dot(lf, lf)) * 0.85;
  m = mix(m, min(m, blob) + 0.35 * blob, endB) * (1.0 - 0.85 * endB);

  m *= k.dofKeep;
  c.rgb *= k.dim;
  m *= k.fadeIn;
  if (m <= 0.001) return;

  bool isFront = k.front > 0.5;
  if (k.emissive > 0.0) {
    if (isFront) {
      L.glowF += c.rgb * m * k.emissive;
    } else {
      L.glowB += c.rgb * m * k.emissive;
    }
    c *= 1.0 - k.emissive;
  }
  c *= m;
  if (isFront) {
    L.front = c + L.front * (1.0 - c.a);
  } else {
    L.back = c + L.back * (1.0 - c.a);
  }
}
