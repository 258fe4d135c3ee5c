/*
 * Runs debris for one frame: Prepare makes programs and targets ready, then Run moves the clock,
 * simulates into the next set, flips, and bins and draws the set just written. Run relies on a
 * Prepare that returned true and on the picture size it stored. Frames without debris go to
 * Unused, which frees the targets once the idle countdown runs out but keeps the programs and the
 * clock.
 */
#include "debris/debris_system.h"

#include "debris/material_table.h"

namespace debris {

namespace {

constexpr float kMinAmount = 0.001f;
constexpr float kDefaultAspect = 1.7778f;

}  // namespace

bool DebrisSystem::Wanted(float material, float amount) {
  // Which row it is does not matter here, just whether there is one, so 0 does as the default; a
  // NaN amount gives false.
  return amount > kMinAmount && ChooseMaterialRow(material, 0).has_value();
}

bool DebrisSystem::Prepare(int pictureWidth, int pictureHeight, int outputWidth, int outputHeight) {
  idle_.Used();
  if (!programs_.Ensure(*texts_)) return false;
  if (!state_.Exists() && !state_.Create()) return false;
  if (!reach_.Exists() && !reach_.Create(kPieceCount, kReachRows, GL_RGBA32F)) return false;
  const int binsWide = BinCount(outputWidth);
  const int binsHigh = BinCount(outputHeight);
  if (bins_.Width() != binsWide || bins_.Height() != binsHigh || !bins_.Exists()) {
    bins_.Release();
    if (!bins_.Create(binsWide, binsHigh, GL_RGBA32F)) return false;
  }
  if (layers_.Width() != outputWidth || layers_.Height() != outputHeight || !layers_.Exists()) {
    layers_.Release();
    if (!layers_.Create(outputWidth, outputHeight)) return false;
  }
  pictureWidth_ = pictureWidth;
  pictureHeight_ = pictureHeight;
  return true;
}

float DebrisSystem::Aspect() const {
  if (pictureWidth_ <= 0 || pictureHeight_ <= 0) return kDefaultAspect;
  return static_cast<float>(pictureWidth_) / static_cast<float>(pictureHeight_);
}

void DebrisSystem::Run(const sdk::FullscreenQuad& quad, DebrisFrame frame) {
  const std::optional<int> row = ChooseMaterialRow(frame.material, frame.defaultRow);
  if (!row) return;
  const Material& material = MaterialTable()[static_cast<size_t>(*row)];

  SimulationInputs& sim = frame.simulation;
  sim.aspect = Aspect();
  // Advancing before the seed is read makes the first frame's seed 1 * 0.61803 + 1 = 1.61803.
  clock_.Advance(sim.dt);
  sim.seed = clock_.Seed();
  Simulate(quad, programs_.simulation, state_, material, sim);
  DrawAtlas(quad, programs_.atlas, state_, sim.picture, sim.aspect);
  // DrawAtlas reads the next set's new stages and the current set's old atlas, so the flip has to
  // wait for it.
  state_.Flip();

  const GLint* viewport = frame.outputViewport;
  const RenderInputs render{sim.picture, sim.aspect,  clock_.Seconds(),
                            sim.dt,      viewport[2], viewport[3]};
  BinPieces(quad, programs_, state_.Current(), reach_, bins_, material, render);
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  RenderPieces(quad, programs_, state_.Current(), reach_, bins_, layers_, material, render);
}

void DebrisSystem::Unused(float frameSeconds) {
  if (!idle_.Unused(frameSeconds)) return;
  ReleaseTargets();
}

bool DebrisSystem::HoldsTargets() const {
  return state_.AnyExists() || reach_.Exists() || bins_.Exists() || layers_.Exists();
}

void DebrisSystem::ReleaseTargets() {
  state_.Release();
  reach_.Release();
  bins_.Release();
  layers_.Release();
  // With no size stored, Aspect falls back to its default until Prepare succeeds again.
  pictureWidth_ = 0;
  pictureHeight_ = 0;
}

void DebrisSystem::Release() {
  programs_.Release();
  ReleaseTargets();
}

}  // namespace debris
