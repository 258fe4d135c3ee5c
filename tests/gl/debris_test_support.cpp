/*
 * Computes one debris step in plain C++ and runs the same step, and the drawing of pieces, on the
 * GPU, so that tests can compare the results. ReferenceStep moves a live piece or looks for a
 * birth site for a dead one, while ReferenceBirth works back from a piece that was already born.
 * On the GPU side a test fills state_.Current() through WriteSet, and Simulate uploads the
 * pictures, runs the program and reads state_.Next(); Render draws state_.Current(). Writing,
 * reading and comparing all treat a Piece as 16 consecutive floats starting at x, four per stage
 * texture, so its member order matters. Textures from NewTarget live until TearDown.
 */
#include "tests/gl/debris_test_support.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "debris/debris_units.h"
#include "sdk/pass_drawing.h"
#include "sdk/scoped_bindings.h"
#include "sdk_glsl.h"
#include "tests/gl/glsl_reference.h"
#include "tests/gl/shared_gl_context.h"

namespace debris_test {

using fxtest::Smoothstep;

namespace {

constexpr int kPieces = debris::kPieceCount;

// Rounds down, not towards zero, so a negative input wraps as in GLSL: -0.25 gives 0.75.
// ReferenceBirth depends on this.
float Fract(float x) { return x - std::floor(x); }
float Mix(float a, float b, float t) { return a + (b - a) * t; }

struct V2 {
  float x = 0, y = 0;
};
V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
V2 operator*(V2 a, float s) { return {a.x * s, a.y * s}; }
V2 operator*(V2 a, V2 b) { return {a.x * b.x, a.y * b.y}; }
float Dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
float Length(V2 a) { return std::sqrt(Dot(a, a)); }
// Divides by the length, so callers must rule out a near-zero vector first.
V2 Normalise(V2 a) { return a * (1.0f / Length(a)); }

// Central differences of the large-blur channel, as the program takes them.
V2 BlurGradient(const FloatPicture& field, V2 at) {
  // The differences are not divided by the distance of 0.008, so the length limits of the callers
  // apply to raw differences, not to slopes.
  constexpr float kStep = 0.004f;
  return {field.Sample(at.x + kStep, at.y)[2] - field.Sample(at.x - kStep, at.y)[2],
          field.Sample(at.x, at.y + kStep)[2] - field.Sample(at.x, at.y - kStep)[2]};
}

V2 BodyVelocity(const FloatPicture& physics, V2 at) {
  const Vec4 v = physics.Sample(at.x, at.y);
  return V2{v[0], v[1]} * 1.6f;
}

// Works in a space where x is multiplied by the aspect, so that lengths and angles are true on
// screen; results are divided by the aspect again before they go back into the piece.
void CollideWithBody(Piece& p, const debris::Material& m, float collide, float aspect,
                     const SimPictures& pictures) {
  const Vec4 field = pictures.field.Sample(p.x, p.y);
  if (field[0] <= 0.5f) return;
  V2 gradient = BlurGradient(pictures.field, {p.x, p.y});
  // In the stretched space the same change of blur is spread over aspect times the distance, hence
  // the division.
  gradient.x /= aspect;
  if (Length(gradient) <= 1e-6f) return;
  // The blur grows towards the inside of the body, so the outward normal runs against the
  // gradient.
  const V2 n = Normalise(gradient) * -1.0f;
  const V2 vP{p.vx * aspect, p.vy};
  V2 bP = BodyVelocity(pictures.physics, {p.x, p.y});
  bP.x *= aspect;
  V2 vr = vP - bP;
  // Negative means the piece approaches the body's inside relative to the body, which also covers
  // a resting piece that a moving body runs into.
  const float vn = Dot(vr, n);
  if (vn < 0.0f) {
    const V2 vt = vr - n * vn;
    const float r = m.mRest * collide;
    const float f = m.mFric * collide;
    // The normal part is reversed and scaled by r, the part along the surface only loses speed: vn
    // = -0.4 with r = 0.5 leaves 0.2 outwards.
    vr = n * (-r * vn) + vt * (1.0f - f);
    p.spin += (vt.x * n.y - vt.y * n.x) * 40.0f * f;
    p.tiltSpeed += std::fabs(vn) * 6.0f * f;
    p.vx = (bP.x + vr.x) / aspect;
    p.vy = bP.y + vr.y;
  }
  // Applies to outgoing pieces too. A small blur of 0.8 gives 0.3 * 0.03 + 0.004 = 0.013, times
  // collide; at 0.5 or less the 0.004 remains, so a piece inside is still moved out.
  const float push = (std::max((field[1] - 0.5f) * 0.03f, 0.0f) + 0.004f) * collide;
  p.x += n.x / aspect * push;
  p.y += n.y * push;
}

// The order matters: motion first, then body, floor and walls correct the new position, and only
// then depth, rotation and life advance. The collision tests therefore see the depth and life from
// before the step.
void Advance(int i, Piece& p, const debris::Material& m, const SimUniforms& u,
             const SimPictures& pictures) {
  const float fi = static_cast<float>(i);
  const float collide = m.mCollide * u.collide;
  const float mid = (m.mSizeMin + m.mSizeMax) * 0.5f;
  // Larger pieces have a longer time constant and keep their speed longer. The limits hold it
  // between 0.35 and 2.8 times mTau.
  const float tau = m.mTau * std::clamp(p.size / std::max(mid, 1e-4f), 0.35f, 2.8f);
  const float k = std::exp(-u.dt / tau);
  // The velocity at which drag balances gravity: gravity 4.9 with tau 0.5 gives -2.45. Negative
  // gravity makes it point up.
  const V2 w{0.0f, -p.gravity * tau};
  const V2 old{p.vx, p.vy};
  V2 vel = w + (old - w) * k;
  // H21 is not symmetric, so swapping the arguments gives the two axes different draws. Each is
  // centred on zero, and the square root of dt below scales the kick like a random walk.
  const V2 kick{H21(fi, u.seed) - 0.5f, H21(u.seed, fi + 5.0f) - 0.5f};
  vel = vel + kick * V2{1.0f / u.aspect, 1.0f} * (m.mTurb * std::sqrt(u.dt) * 4.0f);
  p.vx = vel.x;
  p.vy = vel.y;
  // The exact integral of the decaying velocity, not velocity times dt. It leaves out the kick,
  // which moves the piece only from the next step on.
  const V2 moved = w * u.dt + (old - w) * (tau * (1.0f - k));
  p.x += moved.x;
  p.y += moved.y;

  // Seconds on the material's nominal lifetime, without lifeScale: life 0.99 with mLife 2 is 0.02
  // s, too young to collide.
  const float age = (1.0f - p.life) * m.mLife;
  if (collide > 0.0f && age > 0.08f && std::fabs(p.z) < 0.28f) {
    CollideWithBody(p, m, collide, u.aspect, pictures);
  }
  if (u.ground > 0.5f && collide > 0.0f && p.gravity > 0.05f) {
    // The centre rests half a size above the floor line: size 0.02 stops at 0.04.
    const float floorY = 0.03f + p.size * 0.5f;
    if (p.y < floorY) {
      p.y = floorY;
      if (p.vy < 0.0f) {
        p.vy = -p.vy * m.mRest;
        // Ends the series of ever smaller bounces: hitting at -0.1 with mRest 0.5 would rebound at
        // 0.05, which becomes 0.
        if (p.vy < 0.06f) p.vy = 0.0f;
        p.vx *= 1.0f - m.mFric * 0.7f;
        p.spin *= 0.4f;
        p.tiltSpeed *= 0.3f;
      }
      // Sliding friction acts whenever the piece was below the floor, bounce or not, and so scales
      // with dt, unlike the factors per bounce above.
      p.vx *= std::exp(-u.dt * 6.0f * m.mFric);
      // Moves the tilt a quarter of the way to the nearest multiple of pi, so pieces come to lie
      // flat over several steps: 0.5 becomes 0.375.
      p.tilt = Mix(p.tilt, std::floor(p.tilt / 3.14159f + 0.5f) * 3.14159f, 0.25f);
    }
  }
  if (collide > 0.0f) {
    // The velocity test leaves a piece alone that is outside but already on its way back; without
    // it the bounce would turn it outwards again.
    if (p.x < 0.0f && p.vx < 0.0f) {
      p.x = 0.0f;
      p.vx = -p.vx * m.mRest;
    }
    if (p.x > 1.0f && p.vx > 0.0f) {
      p.x = 1.0f;
      p.vx = -p.vx * m.mRest;
    }
  }
  p.zVel *= k;
  p.z = std::clamp(p.z + p.zVel * u.dt, -1.1f, 3.0f);
  p.angle += p.spin * u.dt;
  p.spin *= std::exp(-u.dt / 1.5f);
  p.tilt += p.tiltSpeed * u.dt;
  p.tiltSpeed *= std::exp(-u.dt / 2.0f);
  // Life runs from 1 to 0 over mLife * lifeScale seconds. It may drop below zero here;
  // ReferenceStep clamps it.
  p.life -= u.dt / (m.mLife * p.lifeScale);
  if (p.x < -0.2f || p.x > 1.2f || p.y < -0.2f || p.y > 1.35f) p.life = 0.0f;
}

// The four random numbers of a birth.
struct BirthDraws {
  // Each draw feeds several values of the piece, which is what lets ReferenceBirth recover all
  // four from a finished piece.
  float q1, q2, q3, q4;
};

// What the pictures say about a birth site.
struct Site {
  V2 c;
  V2 bodyVel;
  float speed = 0.0f;
  float edge = 0.0f;
  float motion = 0.0f;
  float alpha = 0.0f;
  V2 nout;
  bool drips = false;
};

Site LookAt(V2 c, const debris::Material& m, const SimUniforms& u, const SimPictures& pictures) {
  Site site;
  site.c = c;
  site.bodyVel = BodyVelocity(pictures.physics, c);
  site.speed = Length({site.bodyVel.x * u.aspect, site.bodyVel.y});
  // 1 where the large blur is 0.5, falling to 0 at blur 0 or 1. The limit of 0.35 in Qualifies
  // accepts blurs from 0.175 to 0.825.
  site.edge = 1.0f - std::fabs(pictures.field.Sample(c.x, c.y)[2] - 0.5f) * 2.0f;
  // With the motion field off, 1 always passes the motion limit in Qualifies.
  site.motion = u.useMotion ? pictures.motion.Sample(c.x, c.y)[0] : 1.0f;
  site.alpha = pictures.picture.Sample(c.x, c.y)[3];
  const V2 gradient = BlurGradient(pictures.field, c);
  // The direction is taken in uv, without the aspect division of CollideWithBody. Where the blur
  // is flat it stays zero, so the site gives no outward push and cannot drip.
  site.nout = Length(gradient) > 1e-5f ? Normalise(gradient) * -1.0f : V2{};
  site.drips = m.mDrip > 0.0f && site.nout.y < -0.55f && site.speed < 0.15f;
  return site;
}

// Sets all 16 values, so nothing of the dead piece survives a birth and ReferenceBirth can start
// from a default Piece.
void Bear(Piece& p, const Site& site, const BirthDraws& draws, const debris::Material& m,
          const SimUniforms& u) {
  const V2 c = site.c;
  const V2 bodyVel = site.bodyVel;
  const V2 nout = site.nout;
  const bool drips = site.drips;
  const float q1 = draws.q1, q2 = draws.q2, q3 = draws.q3, q4 = draws.q4;
  const float s = Smoothstep(0.15f, 1.2f, site.speed);
  p.x = c.x;
  p.y = c.y;
  p.z = 0.0f;
  p.life = 1.0f;
  p.angle = 0.0f;
  p.tilt = 0.0f;
  const V2 inherited = bodyVel * (m.mInherit * u.inertia);
  V2 vel{0.0f, -0.05f};
  if (drips) {
    p.zVel = 0.0f;
  } else {
    // Inertia scales the inherited and the outward part but not the random one, which remains when
    // inertia is 0.
    vel =
        inherited +
        nout * (m.mPop * (0.6f + 0.8f * q3) * (0.5f + s)) * V2{1.0f / u.aspect, 1.0f} * u.inertia +
        V2{q1 - 0.5f, q2 - 0.5f} * V2{0.14f / u.aspect, 0.14f} * (0.5f + s);
    p.zVel = (q4 - 0.5f) * 2.0f * (m.mPop * 1.8f + 0.15f) * (0.4f + s) * u.inertia;
  }
  // A small non-negative mG is replaced by a light gravity of 0.02 to 0.14; otherwise mG varies by
  // 20 percent and keeps its sign, so -0.9 gives -0.72 to -1.08.
  p.gravity = (m.mG >= 0.0f && m.mG < 0.5f) ? 0.02f + 0.12f * q1 : m.mG * (0.8f + 0.4f * q1);
  p.spin = (q2 - 0.5f) * 2.0f * m.mSpin * (0.5f + s);
  p.tiltSpeed = (q3 - 0.5f) * 2.0f * (m.mSpin * 1.2f + 0.4f) * (0.4f + s);
  const float mid = (m.mSizeMin + m.mSizeMax) * 0.5f;
  const float target = m.mSizeBy >= 0.0f ? m.mSizeMax : m.mSizeMin;
  // The sign of mSizeBy picks the end of the size range that faster bodies lead to, its magnitude
  // how far they go.
  p.size = Mix(mid, target, s * std::fabs(m.mSizeBy)) * (0.65f + 0.7f * q3);
  p.size *= std::exp((q4 - 0.5f) * 1.9f);
  p.size = std::clamp(p.size, m.mSizeMin * 0.4f, m.mSizeMax * 2.0f);
  // Taken after the clamp, so it follows the final size. Light pieces are flung up to 1 /
  // sqrt(0.4), about 1.58 times, as fast; the inherited part is varied separately and ignores
  // mass.
  const float mass = std::clamp(p.size / std::max(mid, 1e-4f), 0.4f, 2.5f);
  if (!drips)
    vel =
        (vel - inherited) * (1.0f / std::sqrt(mass)) + inherited * (0.7f + 0.6f * Fract(q2 * 5.3f));
  p.vx = vel.x;
  p.vy = vel.y;
  p.lifeScale = 0.6f + 0.8f * Fract(q1 * 7.31f + q4);
  p.phase = q1 * 97.0f;
  p.spawned = 1.0f;
}

// A site on a slow body passes only if it drips.
bool Qualifies(const Site& site) {
  if (site.edge < 0.35f || site.motion < 0.3f || site.alpha < 0.6f) return false;
  return site.speed >= 0.15f || site.drips;
}

// The first of 24 candidate sites that passes wins. If none does, the piece stays dead and keeps
// its old values.
void TryBirth(int i, Piece& p, const debris::Material& m, const SimUniforms& u,
              const SimPictures& pictures) {
  const float fi = static_cast<float>(i);
  for (int k = 0; k < 24; ++k) {
    const float kf = static_cast<float>(k);
    const V2 c{H21(fi * 1.37f + kf, u.seed * 1.1f), H21(kf * 2.11f + fi, u.seed * 1.7f + 3.0f)};
    const Site site = LookAt(c, m, u, pictures);
    if (!Qualifies(site)) continue;
    // The draw does not depend on k, so a piece that fails it is refused at every dripping site of
    // this step, yet may still be born at a moving one.
    if (site.drips && H21(fi + 3.0f, u.seed * 2.3f) > 0.25f) continue;
    const BirthDraws draws{H21(fi, u.seed + 7.0f), H21(fi + 9.0f, u.seed), H21(u.seed, fi * 3.0f),
                           H21(u.seed * 0.7f, fi + 11.0f)};
    Bear(p, site, draws, m, u);
    return;
  }
}

}  // namespace

// Evaluates the function at texel centres, row by row from v near 0, the order in which
// glTexSubImage2D takes the rows.
FloatPicture FloatPicture::Make(int width, int height,
                                const std::function<Vec4(float, float)>& at) {
  FloatPicture picture{width, height, {}};
  picture.rgba.reserve(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Vec4 v = at((static_cast<float>(x) + 0.5f) / static_cast<float>(width),
                        (static_cast<float>(y) + 0.5f) / static_cast<float>(height));
      picture.rgba.insert(picture.rgba.end(), v.begin(), v.end());
    }
  }
  return picture;
}

// Repeats the border texels outside the picture, like GL_CLAMP_TO_EDGE.
Vec4 FloatPicture::Texel(int x, int y) const {
  x = std::clamp(x, 0, width - 1);
  y = std::clamp(y, 0, height - 1);
  const auto at = rgba.begin() + (static_cast<std::ptrdiff_t>(y) * width + x) * 4;
  return {at[0], at[1], at[2], at[3]};
}

Vec4 FloatPicture::Sample(float u, float v) const {
  // Taking off 0.5 puts texel centres on whole numbers: u = 0.5 at width 64 gives 31.5, an equal
  // mix of texels 31 and 32.
  const float fx = u * static_cast<float>(width) - 0.5f;
  const float fy = v * static_cast<float>(height) - 0.5f;
  const int x0 = static_cast<int>(std::floor(fx));
  const int y0 = static_cast<int>(std::floor(fy));
  const float ax = fx - static_cast<float>(x0);
  const float ay = fy - static_cast<float>(y0);
  Vec4 result{};
  for (int c = 0; c < 4; ++c) {
    const float bottom = Mix(Texel(x0, y0)[c], Texel(x0 + 1, y0)[c], ax);
    const float top = Mix(Texel(x0, y0 + 1)[c], Texel(x0 + 1, y0 + 1)[c], ax);
    result[c] = Mix(bottom, top, ay);
  }
  return result;
}

float H21(float x, float y) {
  x = Fract(x * 123.34f);
  y = Fract(y * 456.21f);
  const float d = x * (x + 45.32f) + y * (y + 45.32f);
  return Fract((x + d) * (y + d));
}

Piece ReferenceStep(int i, const Piece& piece, const debris::Material& material,
                    const SimUniforms& uniforms, const SimPictures& pictures) {
  Piece p = piece;
  // Marks births of this step only, so it is cleared for live and dead pieces alike.
  p.spawned = 0.0f;
  if (p.lifeScale <= 0.1f) p.lifeScale = 1.0f;
  const float chance = std::min(uniforms.amount * 0.6f * material.mSpawn, 0.95f);
  // A piece that dies in Advance is not reborn in the same step. With amount 0 the chance is 0 and
  // no draw lies below it.
  if (p.life > 0.0f) {
    Advance(i, p, material, uniforms, pictures);
  } else if (H21(static_cast<float>(i), uniforms.seed) < chance) {
    TryBirth(i, p, material, uniforms, pictures);
  }
  p.life = std::max(p.life, 0.0f);
  return p;
}

// Takes the site from the piece's position and solves Bear's formulas for the draws, then bears
// the piece again. Only values not used for solving are a real check. Needs a material with
// non-zero mSpin.
std::optional<Piece> ReferenceBirth(const Piece& born, const debris::Material& m,
                                    const SimUniforms& u, const SimPictures& pictures) {
  const Site site = LookAt({born.x, born.y}, m, u, pictures);
  if (!Qualifies(site)) return std::nullopt;
  const float s = Smoothstep(0.15f, 1.2f, site.speed);
  BirthDraws draws{};
  draws.q1 = born.phase / 97.0f;
  draws.q2 = born.spin / (2.0f * m.mSpin * (0.5f + s)) + 0.5f;
  draws.q3 = born.tiltSpeed / (2.0f * (m.mSpin * 1.2f + 0.4f) * (0.4f + s)) + 0.5f;
  // The outer Fract undoes the wrap in lifeScale: with q1 = 0.1 and q4 = 0.5 the stored part is
  // 0.231, and 0.231 - 0.731 = -0.5 wraps back to 0.5.
  draws.q4 = Fract((born.lifeScale - 0.6f) / 0.8f - Fract(draws.q1 * 7.31f));
  Piece expected;
  Bear(expected, site, draws, m, u);
  return expected;
}

void ExpectPiecesNear(const Piece& actual, const Piece& expected, float tolerance, int index) {
  const float* a = &actual.x;
  const float* e = &expected.x;
  static const char* const kNames[] = {"x",     "y",    "vx",   "vy",       "life",    "gravity",
                                       "angle", "spin", "size", "phase",    "spawned", "lifeScale",
                                       "z",     "zVel", "tilt", "tiltSpeed"};
  for (int v = 0; v < 16; ++v) {
    // Absolute up to a magnitude of 1 and relative above it: 2e-4 allows 2.4e-3 on a phase of 12.
    // A tolerance of 0 demands equal values.
    const float allowed = tolerance * std::max(1.0f, std::fabs(e[v]));
    EXPECT_NEAR(a[v], e[v], allowed) << "piece " << index << " " << kNames[v];
  }
}

void DebrisGLTest::SetUp() {
  ASSERT_TRUE(fxtest::UseSharedGLContext());
  ASSERT_TRUE(quad_.Initialise());
  ASSERT_TRUE(programs_.Ensure());
  ASSERT_TRUE(state_.Create());
}

void DebrisGLTest::TearDown() {
  for (auto& target : targets_) target->Release();
  targets_.clear();
  state_.Release();
  programs_.Release();
  for (sdk::ShaderProgram& program : directLoops_) program.Release();
  quad_.Release();
  // Comes last so that it also catches GL errors raised by the releases.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

sdk::RenderTarget& DebrisGLTest::NewTarget(int width, int height, GLenum format) {
  // Held by pointer so that returned references stay valid when the vector grows.
  targets_.push_back(std::make_unique<sdk::RenderTarget>());
  EXPECT_TRUE(targets_.back()->Create(width, height, format));
  return *targets_.back();
}

GLuint DebrisGLTest::Upload(const FloatPicture& picture) {
  sdk::RenderTarget& target = NewTarget(picture.width, picture.height, GL_RGBA32F);
  sdk::Scoped2DTextureBinding binding(target.TextureId());
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, picture.width, picture.height, GL_RGBA, GL_FLOAT,
                  picture.rgba.data());
  return target.TextureId();
}

void DebrisGLTest::WriteSet(debris::StateSet& set, const PieceSet& pieces) {
  ASSERT_EQ(pieces.size(), static_cast<size_t>(kPieces));
  for (int stage = 0; stage < debris::kStageCount; ++stage) {
    std::vector<float> texels;
    for (const Piece& piece : pieces) {
      // Stage 0 takes values 0 to 3, stage 1 takes 4 to 7, and so on; ReadSet reverses this.
      const float* values = &piece.x + stage * 4;
      texels.insert(texels.end(), values, values + 4);
    }
    sdk::Scoped2DTextureBinding binding(set.stages[stage].TextureId());
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kPieces, 1, GL_RGBA, GL_FLOAT, texels.data());
  }
}

std::vector<Vec4> DebrisGLTest::ReadTexels(GLuint texture, int width, int height) {
  std::vector<Vec4> texels(static_cast<size_t>(width) * height);
  sdk::Scoped2DTextureBinding binding(texture);
  // Writes the whole texture level, so width and height must be the texture's real size or the
  // buffer overruns.
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, texels.data());
  return texels;
}

hostkit::FloatImage DebrisGLTest::ReadPicture(GLuint texture, int width, int height) {
  hostkit::FloatImage picture(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
  sdk::Scoped2DTextureBinding binding(texture);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, picture.rgba.data());
  return picture;
}

PieceSet DebrisGLTest::ReadSet(const debris::StateSet& set) {
  PieceSet pieces(kPieces);
  for (int stage = 0; stage < debris::kStageCount; ++stage) {
    const std::vector<Vec4> texels = ReadTexels(set.stages[stage].TextureId(), kPieces, 1);
    for (int i = 0; i < kPieces; ++i) {
      std::copy(texels[i].begin(), texels[i].end(), &pieces[i].x + stage * 4);
    }
  }
  return pieces;
}

PieceSet DebrisGLTest::Simulate(const debris::Material& material, const SimUniforms& u,
                                const SimPictures& pictures) {
  debris::SimulationInputs in;
  in.picture = Upload(pictures.picture);
  in.physicsField = Upload(pictures.physics);
  in.maskField = Upload(pictures.field);
  in.motionField = Upload(pictures.motion);
  in.useMotion = u.useMotion;
  in.dt = u.dt;
  in.amount = u.amount;
  in.inertia = u.inertia;
  in.collide = u.collide;
  in.ground = u.ground;
  in.aspect = u.aspect;
  in.seed = u.seed;
  sdk::ScopedViewport viewport;
  debris::Simulate(quad_, programs_.simulation, state_, material, in);
  // The sets are not swapped in this method, and each call adds four textures that stay until
  // TearDown.
  return ReadSet(state_.Next());
}

namespace {

// Every piece at every pixel, in the order 0..95, into the layers of the
// pixel itself: the render without bins, reach or blending.
constexpr char kDirectLoop[] = R"(
in vec2 uv;
layout(location = 0) out vec4 fragColor;

void main() {
  pixelUV = uv;
  P = vec2(uv.x * aspect, uv.y);
  if (kLitByPicture) shareLight();
  Layers L = kNoLayers;
  for (int i = 0; i < DEBRIS_PIECES; ++i) {
    PieceLook k = lookOf(i);
    addShadow(k, L);
    addPiece(k, L);
  }
  fragColor = composeLayers(texture(fxTex, uv), L);
}
)";

}  // namespace

sdk::ShaderProgram& DebrisGLTest::DirectLoop(int shape) {
  // Programs are compiled on first use and kept per index, so shapes that share an index share the
  // first one's program.
  sdk::ShaderProgram& program = directLoops_[static_cast<size_t>(debris::ShapeProgramIndex(shape))];
  if (!program.IsReady()) {
    EXPECT_TRUE(program.Compile(sdkglsl::fullscreen_vert_glsl,
                                debris::PieceFragmentText(shape, kDirectLoop)));
  }
  return program;
}

// The direct way draws every piece at every pixel in one pass; the other goes through reach, bins
// and layers. Both give float pictures of the same state for comparison.
DebrisGLTest::RenderResult DebrisGLTest::Render(const debris::Material& material, GLuint picture,
                                                int width, int height, float time, bool direct) {
  const debris::RenderInputs in{picture, static_cast<float>(width) / static_cast<float>(height),
                                time,    1.0f / 60.0f,
                                width,   height};
  sdk::RenderTarget& output = NewTarget(width, height, GL_RGBA32F);
  sdk::ScopedViewport viewport;
  if (direct) {
    const debris::StateSet& state = state_.Current();
    using namespace debris::units::pieces;
    const auto inputs =
        sdk::JoinInputs(std::array<sdk::PassInput, 2>{sdk::Input(kPicture, picture),
                                                      sdk::Input(kAtlas, state.atlas.TextureId())},
                        debris::units::StageInputs(kStages, state));
    sdk::DrawPass(quad_, DirectLoop(material.mShape), output, inputs,
                  [&](sdk::ShaderProgram& p) { debris::SetLookUniforms(p, material, in); });
    return {ReadPicture(output.TextureId(), width, height)};
  }
  sdk::RenderTarget& reach = NewTarget(debris::kPieceCount, debris::kReachRows, GL_RGBA32F);
  sdk::RenderTarget& bins =
      NewTarget(debris::BinCount(width), debris::BinCount(height), GL_RGBA32F);
  // Fills reach and bins, which RenderPieces below takes as input, so it has to run first.
  debris::BinPieces(quad_, programs_, state_.Current(), reach, bins, material, in);
  debris::PieceLayers layers;
  EXPECT_TRUE(layers.Create(width, height));
  {
    sdk::ScopedFramebufferBinding binding(output.FramebufferId());
    // Binding a framebuffer does not change the viewport, so it must be set to the output's size
    // by hand.
    glViewport(0, 0, width, height);
    debris::RenderPieces(quad_, programs_, state_.Current(), reach, bins, layers, material, in);
  }
  layers.Release();
  return {ReadPicture(output.TextureId(), width, height)};
}

}  // namespace debris_test
