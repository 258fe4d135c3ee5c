// What the debris GPU tests share: hand-made pieces written straight into the
// state textures, small float pictures standing in for the effect's picture
// and the analysis fields (with the same bilinear sampling in C++), and a C++
// evaluation of one simulation step with the formulas the program uses.
#pragma once

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "debris/debris_passes.h"
#include "debris/debris_programs.h"
#include "debris/debris_state.h"
#include "debris/material_table.h"
#include "sdk/fullscreen_quad.h"
#include "sdk/render_target.h"
#include "tools/hostkit/image.h"

namespace debris_test {

using Vec4 = std::array<float, 4>;

// One piece as the four stage texels hold it.
struct Piece {
  float x = 0, y = 0, vx = 0, vy = 0;                     // stage 0
  float life = 0, gravity = 0, angle = 0, spin = 0;       // stage 1
  float size = 0, phase = 0, spawned = 0, lifeScale = 0;  // stage 2
  float z = 0, zVel = 0, tilt = 0, tiltSpeed = 0;         // stage 3
};
using PieceSet = std::vector<Piece>;  // kPieceCount pieces

// A float picture sampled like a linear, clamp-to-edge GL texture; row 0 at
// the bottom.
struct FloatPicture {
  int width = 0;
  int height = 0;
  std::vector<float> rgba;

  // Each texel's value from the uv of its centre.
  static FloatPicture Make(int width, int height, const std::function<Vec4(float, float)>& at);
  static FloatPicture Flat(int width, int height, Vec4 value) {
    return Make(width, height, [value](float, float) { return value; });
  }
  Vec4 Texel(int x, int y) const;
  Vec4 Sample(float u, float v) const;
};

// The debris hash, in single precision like the GPU.
float H21(float x, float y);

// The simulation's uniforms apart from the material row.
struct SimUniforms {
  float dt = 1.0f / 60.0f;
  float amount = 0.0f;
  float inertia = 1.0f;
  float seed = 1.61803f;
  float aspect = 16.0f / 9.0f;
  bool useMotion = true;
  float collide = 1.0f;
  float ground = 1.0f;
};

// The pictures the simulation samples.
struct SimPictures {
  FloatPicture picture;  // the effect's picture: alpha decides where pieces may be born
  FloatPicture physics;  // rg body velocity
  FloatPicture field;    // r mask, g small blur, b large blur
  FloatPicture motion;   // r motion history
};

// One simulation step of piece i, evaluated in C++.
Piece ReferenceStep(int i, const Piece& piece, const debris::Material& material,
                    const SimUniforms& uniforms, const SimPictures& pictures);

// A piece the simulation has just born, evaluated again in C++ from its
// site, with its four random draws read back from what they set (the phase,
// the spin, the tilt speed and the lifetime scale): the birth formulas
// without the hash, which amplifies the last bit of its arguments. Needs a
// material that spins. Empty when the site does not qualify for a birth.
std::optional<Piece> ReferenceBirth(const Piece& born, const debris::Material& material,
                                    const SimUniforms& uniforms, const SimPictures& pictures);

// Compares every value of two pieces within an absolute tolerance (relative
// beyond 1); records failures naming the piece and the value.
void ExpectPiecesNear(const Piece& actual, const Piece& expected, float tolerance, int index);

// One headless context, the full-screen quad, the debris programs and state;
// every GL object a test makes is released when it ends, and no GL error may
// be left behind.
class DebrisGLTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // An RGBA32F texture with linear filtering, clamped at its edges.
  GLuint Upload(const FloatPicture& picture);
  void WriteSet(debris::StateSet& set, const PieceSet& pieces);
  PieceSet ReadSet(const debris::StateSet& set);
  std::vector<Vec4> ReadTexels(GLuint texture, int width, int height);

  // The four simulation passes from the current set into the next, with these
  // pictures; the pieces come back from the next set (the sets do not swap).
  PieceSet Simulate(const debris::Material& material, const SimUniforms& uniforms,
                    const SimPictures& pictures);

  // A float texture as a picture, bottom row first.
  hostkit::FloatImage ReadPicture(GLuint texture, int width, int height);

  struct RenderResult {
    hostkit::FloatImage picture;
    Vec4 At(int x, int y) const {
      const float* p = picture.Pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
      return {p[0], p[1], p[2], p[3]};
    }
  };
  // The current set drawn over `picture` into a width x height float target:
  // through the reach, the bins and the piece layers as the plug-in draws, or
  // by the direct loop over all 96 pieces at every pixel.
  RenderResult Render(const debris::Material& material, GLuint picture, int width, int height,
                      float time, bool direct = false);
  // The direct loop's program for a shape, compiled on first use.
  sdk::ShaderProgram& DirectLoop(int shape);

  // A target released when the test ends.
  sdk::RenderTarget& NewTarget(int width, int height, GLenum format);

  sdk::FullscreenQuad quad_;
  debris::DebrisPrograms programs_;
  debris::DebrisState state_;

 private:
  std::vector<std::unique_ptr<sdk::RenderTarget>> targets_;
  std::array<sdk::ShaderProgram, debris::kShapeCount> directLoops_;
};

}  // namespace debris_test
