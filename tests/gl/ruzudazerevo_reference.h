// The smoke's emitter-table formulas evaluated on the CPU in 32-bit floats, in
// the same operation order as the shader, so a table texel read back from the
// GPU can be compared with them. The field the shader samples, the eased moving
// subject (the motion field's alpha), is supplied by the caller as a function
// of uv.
#pragma once

#include <cmath>
#include <functional>

#include "tests/gl/glsl_reference.h"

namespace ruzudazerevo_ref {

struct V2 {
  float x = 0.0f;
  float y = 0.0f;
};
inline V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
inline V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
inline V2 operator*(V2 a, V2 b) { return {a.x * b.x, a.y * b.y}; }
inline V2 operator+(V2 a, float s) { return {a.x + s, a.y + s}; }
inline V2 operator-(V2 a, float s) { return {a.x - s, a.y - s}; }
inline V2 operator*(V2 a, float s) { return {a.x * s, a.y * s}; }
inline V2 operator*(float s, V2 a) { return {s * a.x, s * a.y}; }
inline V2 operator/(V2 a, float s) { return {a.x / s, a.y / s}; }
inline V2 Floor(V2 a) { return {std::floor(a.x), std::floor(a.y)}; }

inline float Fract(float v) { return v - std::floor(v); }

using fxtest::Smoothstep;

inline V2 Hash22(V2 p) {
  float qx = Fract(p.x * 0.1031f), qy = Fract(p.y * 0.1030f), qz = Fract(p.x * 0.0973f);
  const float d = qx * (qy + 33.33f) + qy * (qz + 33.33f) + qz * (qx + 33.33f);
  qx += d;
  qy += d;
  qz += d;
  return {Fract((qx + qy) * qz), Fract((qx + qz) * qy)};
}

struct Hash3 {
  float x = 0.0f, y = 0.0f, z = 0.0f;
};
inline Hash3 Hash32(V2 p) {
  float qx = Fract(p.x * 0.1031f), qy = Fract(p.y * 0.1030f), qz = Fract(p.x * 0.0973f);
  const float d = qx * (qy + 33.33f) + qy * (qx + 33.33f) + qz * (qz + 33.33f);
  qx += d;
  qy += d;
  qz += d;
  return {Fract((qx + qy) * qz), Fract((qx + qz) * qy), Fract((qy + qz) * qx)};
}

// Everything the pre pass reads: uniforms and fields. The body's velocity is
// not among them: it carries the puffs in the puff pass, not in the table.
struct Inputs {
  float time = 0.0f;
  float life = 2.5f;
  float rise = 0.5f;
  float spread = 0.6f;
  float amount = 0.7f;
  float aspect = 16.0f / 9.0f;             // resolution.x / resolution.y
  std::function<float(V2)> movingSubject;  // motionAt(uv).a
};

constexpr float kCell = 0.03f;
constexpr float kSeed = 1.0f;
constexpr int kTileW = 640;
constexpr int kTileH = 192;

inline V2 StartVel(const Inputs& in) { return {0.06f, 0.12f * in.rise}; }
inline V2 Accel(const Inputs& in) { return {0.0f, 0.04f * in.rise}; }

struct GenAge {
  float gen;
  float age;
};
// In double precision from the clock split into whole seconds and a
// fraction, as the framework sends it; the counter reduced modulo 2048.
inline GenAge Generation(int gi, const Inputs& in) {
  const float seconds = std::floor(in.time);
  const float fraction = in.time - seconds;
  const double span = static_cast<double>(in.life);
  const double tt = static_cast<double>(seconds) + static_cast<double>(fraction) +
                    static_cast<double>(gi) / 3.0 * span;
  const double gen = std::floor(tt / span);
  return {static_cast<float>(std::fmod(gen, 2048.0)), static_cast<float>(tt - gen * span)};
}

inline V2 Drift(float age, const Inputs& in) {
  return StartVel(in) * age + 0.5f * Accel(in) * (age * age);
}

inline V2 Origin(int gi, const Inputs& in) {
  const V2 off = Drift(Generation(gi, in).age, in);
  return Floor(V2{-off.x, -off.y} / kCell) - 2.0f;
}

inline bool Unused(V2 cid, int gi, const Inputs& in) {
  const V2 q = cid * kCell + Drift(Generation(gi, in).age, in);
  return q.x < -3.0f * kCell || q.y < -3.0f * kCell || q.x > in.aspect + 3.0f * kCell ||
         q.y > 1.0f + 3.0f * kCell;
}

// A puff record as the table stores it; z < 0 means no puff.
struct Record {
  float x, y, z, w;
};
constexpr Record kNoPuff{0.0f, 0.0f, -1.0f, 0.0f};

// Why a cell holds no puff, or kLive; lets a test see which rule decided.
enum class Verdict { kLive, kCulled, kDensity, kGate, kOtherLayer };

struct CellResult {
  Verdict verdict;
  Record record;
  Hash3 hash;     // the cell's hash32 (size, colour, density)
  V2 birthUV;     // where the fields were read
  V2 jitterHash;  // the hash22 behind the puff's own drift
  float age;      // of the cell's generation
};

inline CellResult Cell(V2 cid, int gi, const Inputs& in) {
  const GenAge ga = Generation(gi, in);
  const Hash3 h = Hash32(cid + ga.gen * 17.13f + static_cast<float>(gi) * 3.7f + kSeed);
  const V2 org = (cid + 0.2f + 0.6f * V2{h.x, h.y}) * kCell;
  const V2 ou{org.x / in.aspect, org.y};
  const V2 jh = Hash22(cid * 1.7f + ga.gen + kSeed);
  if (h.z > in.amount || in.amount <= 0.0f) return {Verdict::kDensity, kNoPuff, h, ou, jh, ga.age};
  // The gate lets nothing through where the moving subject is at most 0.08.
  if (Smoothstep(0.08f, 0.8f, in.movingSubject(ou)) <= 0.0f) {
    return {Verdict::kGate, kNoPuff, h, ou, jh, ga.age};
  }
  const V2 jv = (jh - 0.5f) * (0.35f * in.spread);
  const V2 pos = org + Drift(ga.age, in) + jv * ga.age;
  return {Verdict::kLive, {pos.x, pos.y, h.x, h.y}, h, ou, jh, ga.age};
}

// What the pre pass writes into texel (x, y) of the 1920 x 384 table.
inline CellResult TableTexel(int x, int y, const Inputs& in) {
  const int t = (y / kTileH) * 3 + x / kTileW;
  const int layer = t / 3;
  const int gi = t - layer * 3;
  if (layer != 0) return {Verdict::kOtherLayer, kNoPuff, {}, {}, {}, 0.0f};
  const V2 tc{static_cast<float>(x % kTileW), static_cast<float>(y % kTileH)};
  const V2 cid = tc + Origin(gi, in);
  if (Unused(cid, gi, in)) return {Verdict::kCulled, kNoPuff, {}, {}, {}, 0.0f};
  return Cell(cid, gi, in);
}

}  // namespace ruzudazerevo_ref
