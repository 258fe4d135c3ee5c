// One frame of the 96 debris pieces. Piece i is texel (i, 0) of the four
// stage textures. Every pass computes the whole new state of every piece and
// writes only the stage named by `stage`, so the four passes agree:
//   stage 0: position xy (uv), velocity xy (uv/s)
//   stage 1: life (1 at birth down to 0), gravity (uv/s², + pulls down), angle, spin
//   stage 2: size (picture heights), phase seed, spawned this frame, lifetime scale
//   stage 3: depth z (negative towards the viewer), depth velocity, tilt, tilt speed
// Samplers: fxTex 0 (the effect's picture of this frame), s0Tex..s2Tex 1..3
// and s3Tex 7 (current state), physTex 4 (rg body velocity), fieldTex 5 (mask
// field: r mask, g small blur, b large blur), motionTex 6 (r motion history).

in vec2 uv;
layout(location = 0) out vec4 fragColor;

uniform sampler2D fxTex;
uniform sampler2D s0Tex;
uniform sampler2D s1Tex;
uniform sampler2D s2Tex;
uniform sampler2D physTex;
uniform sampler2D fieldTex;
uniform sampler2D motionTex;
uniform sampler2D s3Tex;

uniform float dt;
uniform float amount;
uniform float inertia;
uniform float seed;
uniform float stage;
uniform float aspect;
uniform float useMotion;
uniform float mCollide;
uniform float mFloor;
uniform float mG;
uniform float mTau;
uniform float mInherit;
uniform float mPop;
uniform float mSpin;
uniform float mLife;
uniform float mSizeMin;
uniform float mSizeMax;
uniform float mSpawn;
uniform float mDrip;
uniform float mTurb;
uniform float mSizeBy;
uniform float mRest;
uniform float mFric;

const float kGradientStep = 0.004;  // uv

struct Piece {
  vec2 pos;
  vec2 vel;
  float life;
  float gravity;
  float angle;
  float spin;
  float size;
  float phase;
  float spawned;
  float lifeScale;
  float z;
  float zVel;
  float tilt;
  float tiltSpeed;
};

Piece readPiece(int i) {
  ivec2 t = ivec2(i, 0);
  vec4 st0 = texelFetch(s0Tex, t, 0);
  vec4 st1 = texelFetch(s1Tex, t, 0);
  vec4 st2 = texelFetch(s2Tex, t, 0);
  vec4 st3 = texelFetch(s3Tex, t, 0);
  // A piece whose state holds a value that is not finite reads as dead, all of it: a piece
  // alive at a made-up place would be worse than one born afresh.
  if (any(fxNonFinite(st0)) || any(fxNonFinite(st1)) || any(fxNonFinite(st2)) ||
      any(fxNonFinite(st3))) {
    st0 = st1 = st2 = st3 = vec4(0.0);
  }
  return Piece(st0.xy, st0.zw, st1.x, st1.y, st1.z, st1.w, st2.x, st2.y, 0.0,
               st2.w > 0.1 ? st2.w : 1.0, st3.x, st3.y, st3.z, st3.w);
}

// Central differences of the large-blur channel.
vec2 blurGradient(vec2 at) {
  vec2 dx = vec2(kGradientStep, 0.0);
  vec2 dy = vec2(0.0, kGradientStep);
  return vec2(texture(fieldTex, at + dx).b - texture(fieldTex, at - dx).b,
              texture(fieldTex, at + dy).b - texture(fieldTex, at - dy).b);
}

// Bounce off the body and push out of it, in aspect space.
void collideWithBody(inout Piece p) {
  vec4 field = texture(fieldTex, p.pos);
  if (field.r <= 0.5) return;
  vec2 gradient = blurGradient(p.pos);
  gradient.x /= aspect;
  if (length(gradient) <= 1e-6) return;
  vec2 n = -normalize(gradient);
  vec2 vP = vec2(p.vel.x * aspect, p.vel.y);
  vec2 bP = texture(physTex, p.pos).rg * 1.6;
  bP.x *= aspect;
  vec2 vr = vP - bP;
  float vn = dot(vr, n);
  if (vn < 0.0) {
    vec2 vt = vr - vn * n;
    float r = mRest * mCollide;
    float f = mFric * mCollide;
    vr = -r * vn * n + vt * (1.0 - f);
    p.spin += (vt.x * n.y - vt.y * n.x) * 40.0 * f;  // grazing hits make it tumble
    p.tiltSpeed += abs(vn) * 6.0 * f;
    p.vel = bP + vr;
    p.vel.x /= aspect;
  }
  p.pos += vec2(n.x / aspect, n.y) * (max((field.g - 0.5) * 0.03, 0.0) + 0.004) * mCollide;
}

void landOnFloor(inout Piece p, float dt) {
  float floorY = 0.03 + p.size * 0.5;
  if (p.pos.y >= floorY) return;
  p.pos.y = floorY;
  if (p.vel.y < 0.0) {
    p.vel.y = -p.vel.y * mRest;
    if (p.vel.y < 0.06) p.vel.y = 0.0;  // settled
    p.vel.x *= 1.0 - mFric * 0.7;
    p.spin *= 0.4;
    p.tiltSpeed *= 0.3;
  }
  p.vel.x *= exp(-dt * 6.0 * mFric);
  p.tilt = mix(p.tilt, floor(p.tilt / 3.14159 + 0.5) * 3.14159, 0.25);  // lies down flat
}

void advance(inout Piece p, float i) {
  // Drag and gravity solved exactly over the step; a bigger piece is heavier
  // for its area and falls faster.
  float mid = (mSizeMin + mSizeMax) * 0.5;
  float tau = mTau * clamp(p.size / max(mid, 1e-4), 0.35, 2.8);
  float k = exp(-dt / tau);
  vec2 w = vec2(0.0, -p.gravity * tau);
  vec2 old = p.vel;
  p.vel = w + (old - w) * k;
  vec2 kick = vec2(h21(vec2(i, seed)), h21(vec2(seed, i + 5.0))) - 0.5;
  p.vel += kick * mTurb * vec2(1.0 / aspect, 1.0) * sqrt(dt) * 4.0;
  p.pos += w * dt + (old - w) * tau * (1.0 - k);

  float age = (1.0 - p.life) * mLife;
  if (mCollide > 0.0 && age > 0.08 && abs(p.z) < 0.28) collideWithBody(p);
  if (mFloor > 0.5 && mCollide > 0.0 && p.gravity > 0.05) landOnFloor(p, dt);
  if (mCollide > 0.0) {
    if (p.pos.x < 0.0 && p.vel.x < 0.0) {
      p.pos.x = 0.0;
      p.vel.x = -p.vel.x * mRest;
    }
    if (p.pos.x > 1.0 && p.vel.x > 0.0) {
      p.pos.x = 1.0;
      p.vel.x = -p.vel.x * mRest;
    }
  }

  p.zVel *= k;
  p.z = clamp(p.z + p.zVel * dt, -1.1, 3.0);
  p.angle += p.spin * dt;
  p.spin *= exp(-dt / 1.5);
  p.tilt += p.tiltSpeed * dt;
  p.tiltSpeed *= exp(-dt / 2.0);
  p.life -= dt / (mLife * p.lifeScale);
  if (p.pos.x < -0.2 || p.pos.x > 1.2 || p.pos.y < -0.2 || p.pos.y > 1.35) p.life = 0.0;
}

// A new piece at site c; drips fall straight down, the others are flung
// with the body and out through the silhouette.
void bear(inout Piece p, float i, vec2 c, vec2 bodyVel, vec2 nout, float speed, bool drips) {
  float q1 = h21(vec2(i, seed + 7.0));
  float q2 = h21(vec2(i + 9.0, seed));
  float q3 = h21(vec2(seed, i * 3.0));
  float q4 = h21(vec2(seed * 0.7, i + 11.0));
  float s = smoothstep(0.15, 1.2, speed);  // gentle to violent move

  p.pos = c;
  p.z = 0.0;
  p.life = 1.0;
  p.angle = 0.0;
  p.tilt = 0.0;
  vec2 inherited = bodyVel * mInherit * inertia;
  if (drips) {
    p.vel = vec2(0.0, -0.05);
    p.zVel = 0.0;
  } else {
    p.vel = inherited +
            nout * (mPop * (0.6 + 0.8 * q3) * (0.5 + s)) * vec2(1.0 / aspect, 1.0) * inertia +
            (vec2(q1, q2) - 0.5) * vec2(0.14 / aspect, 0.14) * (0.5 + s);
    // Some fly towards the viewer, some away.
    p.zVel = (q4 - 0.5) * 2.0 * (mPop * 1.8 + 0.15) * (0.4 + s) * inertia;
  }
  p.gravity = (mG >= 0.0 && mG < 0.5) ? 0.02 + 0.12 * q1 : mG * (0.8 + 0.4 * q1);
  p.spin = (q2 - 0.5) * 2.0 * mSpin * (0.5 + s);
  p.tiltSpeed = (q3 - 0.5) * 2.0 * (mSpin * 1.2 + 0.4) * (0.4 + s);

  // A wide log-normal spread: many small bits, a few big chunks.
  float mid = (mSizeMin + mSizeMax) * 0.5;
  float target = mSizeBy >= 0.0 ? mSizeMax : mSizeMin;
  p.size = mix(mid, target, s * abs(mSizeBy)) * (0.65 + 0.7 * q3);
  p.size *= exp((q4 - 0.5) * 1.9);
  p.size = clamp(p.size, mSizeMin * 0.4, mSizeMax * 2.0);
  // Light pieces are flung harder, heavy ones lag.
  float mass = clamp(p.size / max(mid, 1e-4), 0.4, 2.5);
  if (!drips) p.vel = (p.vel - inherited) / sqrt(mass) + inherited * (0.7 + 0.6 * fract(q2 * 5.3));

  p.lifeScale = 0.6 + 0.8 * fract(q1 * 7.31 + q4);
  p.phase = q1 * 97.0;
  p.spawned = 1.0;
}

// Up to 24 candidate sites; the first near the moving silhouette, inside the
// effect's own picture, gives the piece its birth.
void tryBirth(inout Piece p, float i) {
  for (int k = 0; k < 24; ++k) {
    float kf = float(k);
    vec2 c = vec2(h21(vec2(i * 1.37 + kf, seed * 1.1)), h21(vec2(kf * 2.11 + i, seed * 1.7 + 3.0)));
    vec2 bodyVel = texture(physTex, c).rg * 1.6;
    float speed = length(vec2(bodyVel.x * aspect, bodyVel.y));
    float edge = 1.0 - abs(texture(fieldTex, c).b - 0.5) * 2.0;
    float motion = useMotion > 0.5 ? texture(motionTex, c).r : 1.0;
    if (edge < 0.35 || motion < 0.3 || texture(fxTex, c).a < 0.6) continue;
    vec2 gradient = blurGradient(c);
    vec2 nout = length(gradient) > 1e-5 ? -normalize(gradient) : vec2(0.0);
    bool drips = mDrip > 0.0 && nout.y < -0.55 && speed < 0.15;
    if (speed < 0.15 && !drips) continue;
    if (drips && h21(vec2(i + 3.0, seed * 2.3)) > 0.25) continue;
    bear(p, i, c, bodyVel, nout, speed, drips);
    return;
  }
}

void main() {
  int index = int(gl_FragCoord.x);
  float i = float(index);
  Piece p = readPiece(index);
  if (p.life > 0.0) {
    advance(p, i);
  } else if (h21(vec2(i, seed)) < min(amount * 0.6 * mSpawn, 0.95)) {
    tryBirth(p, i);
  }

  if (stage < 0.5) {
    fragColor = vec4(p.pos, p.vel);
  } else if (stage < 1.5) {
    fragColor = vec4(max(p.life, 0.0), p.gravity, p.angle, p.spin);
  } else if (stage < 2.5) {
    fragColor = vec4(p.size, p.phase, p.spawned, p.lifeScale);
  } else {
    fragColor = vec4(p.z, p.zVel, p.tilt, p.tiltSpeed);
  }
}
