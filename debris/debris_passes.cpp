#include "debris/debris_passes.h"

#include "debris/debris_units.h"
#include "fields/frame_sizes.h"
#include "sdk/pass_drawing.h"

namespace debris {

namespace {

// The row's fields both the reach pass and the render read for a piece's reach.
void SetReachUniforms(sdk::ShaderProgram& p, const Material& material, const RenderInputs& in) {
  p.Set("aspect", in.aspect);
  p.Set("lastDt", in.dt);
  p.Set("mStretch", material.mStretch);
  p.Set("mExpand", material.mExpand);
  p.Set("mFlutA", material.mFlutA);
}

// Where the screen tiles are, for the bin pass and the render.
void SetTileUniforms(sdk::ShaderProgram& p, const RenderInputs& in) {
  p.Set("outputSize", static_cast<float>(in.outputWidth), static_cast<float>(in.outputHeight));
  p.Set("binPixels", static_cast<float>(kBinPixels));
}

// The picture pass draws blocks of this many tiles a side, those that hold
// any tile listing no piece: a few large quads rasterise much faster than
// many small ones, and the composite then draws over the listed tiles.
constexpr int kPictureBlockTiles = 4;

// A pass over screen tiles draws one instance of the quad per block of
// `blockTiles` x `blockTiles` tiles into the bound framebuffer over the
// current viewport; its vertex stage keeps the blocks that hold a tile
// listing pieces (`listed`) or one listing none.
template <typename Inputs, typename SetUniforms>
void DrawTilesPass(const sdk::FullscreenQuad& quad, sdk::ShaderProgram& program,
                   const Inputs& inputs, const sdk::RenderTarget& bins, bool listed, int blockTiles,
                   const RenderInputs& in, SetUniforms&& setUniforms) {
  const sdk::QuadDraws blocks{fields::TilesAcross(bins.Width(), blockTiles) *
                              fields::TilesAcross(bins.Height(), blockTiles)};
  sdk::DrawPassWith(
      quad, program, sdk::PassTarget::Bound(), inputs,
      [&](sdk::ShaderProgram& p) {
        setUniforms(p);
        SetTileUniforms(p, in);
        p.Set("listedTiles", listed ? 1 : 0);
        p.Set("tileBins", blockTiles);
      },
      blocks);
}

// Blending for the piece layers: draw buffer 0 premultiplied "over", draw
// buffer 1 adding its colour and keeping the larger alpha; undone at the end.
class ScopedLayerBlending {
 public:
  ScopedLayerBlending() {
    glEnable(GL_BLEND);
    glBlendEquationi(0, GL_FUNC_ADD);
    glBlendFunci(0, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBlendEquationSeparatei(1, GL_FUNC_ADD, GL_MAX);
    glBlendFunci(1, GL_ONE, GL_ONE);
  }
  ~ScopedLayerBlending() {
    glDisable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_ONE, GL_ZERO);
  }
  ScopedLayerBlending(const ScopedLayerBlending&) = delete;
  ScopedLayerBlending& operator=(const ScopedLayerBlending&) = delete;
};

// Which layers a material's pieces draw into: the over layers unless they
// glow whole (lights and sparks), the glow layers when they glow at all
// (those and the clouds, by mAdditive), as the piece programs take it. The
// glow in front always holds the floor shadow.
struct LayerUse {
  bool over;
  bool glow;
};

LayerUse LayersOf(const Material& material) {
  float glowShare = 0.0f;
  if (material.mShape == kShapeLight || material.mShape == kShapeSpark) glowShare = 1.0f;
  if (material.mShape == kShapeCloud) glowShare = material.mAdditive;
  return {glowShare<1.0f, glowShare> 0.0f};
}

GLenum Attachment(PieceLayer layer, bool used) {
  return used ? static_cast<GLenum>(GL_COLOR_ATTACHMENT0 + layer) : GLenum{GL_NONE};
}

// The pieces into the layers, in three passes of one instance per piece:
// those in front of the picture and those behind with the material's piece
// program, then the floor shadows with their own. Each pass sends its two
// outputs to its own layers, and none to a layer the material leaves empty.
void DrawPieceLayers(const sdk::FullscreenQuad& quad, sdk::ShaderProgram& pieces,
                     sdk::ShaderProgram& shadows, const PieceLayers& layers, const StateSet& state,
                     const sdk::RenderTarget& reach, const Material& material,
                     const RenderInputs& in) {
  const LayerUse use = LayersOf(material);
  struct Pass {
    sdk::ShaderProgram& program;
    int layerPass;
    GLenum over;
    GLenum glow;
  };
  const Pass passes[] = {
      {pieces, 0, Attachment(kFrontLayer, use.over), Attachment(kGlowFrontLayer, use.glow)},
      {pieces, 1, Attachment(kBackLayer, use.over), Attachment(kGlowBackLayer, use.glow)},
      {shadows, 2, GL_NONE, Attachment(kGlowFrontLayer, true)},
  };
  using namespace units::pieces;
  const auto inputs =
      sdk::JoinInputs(std::array<sdk::PassInput, 2>{sdk::Input(kPicture, in.picture),
                                                    sdk::Input(kAtlas, state.atlas.TextureId())},
                      units::StageInputs(kStages, state),
                      std::array<sdk::PassInput, 1>{sdk::Input(kReach, reach.TextureId())});
  ScopedLayerBlending blending;
  for (const Pass& pass : passes) {
    const sdk::PassTarget target(layers.FramebufferId(), layers.Width(), layers.Height(),
                                 {pass.over, pass.glow});
    sdk::DrawPassWith(
        quad, pass.program, target, inputs,
        [&](sdk::ShaderProgram& p) {
          SetLookUniforms(p, material, in);
          SetTileUniforms(p, in);
          p.Set("layerPass", pass.layerPass);
        },
        sdk::QuadDraws{kPieceCount});
  }
}

}  // namespace

void SetLookUniforms(sdk::ShaderProgram& program, const Material& material,
                     const RenderInputs& in) {
  SetReachUniforms(program, material, in);
  program.Set("ptime", in.time);
  program.Set("mLife", material.mLife);
  program.Set("mTwinkle", material.mTwinkle);
  program.Set("mAdditive", material.mAdditive);
  program.Set("mQuant", material.mQuant);
  program.Set("mFlutW", material.mFlutW);
}

int BinCount(int pixels) { return fields::TilesAcross(pixels, kBinPixels); }

void Simulate(const sdk::FullscreenQuad& quad, sdk::ShaderProgram& program, DebrisState& state,
              const Material& material, const SimulationInputs& in) {
  using namespace units::simulation;
  const auto inputs = sdk::JoinInputs(
      std::array<sdk::PassInput, 4>{
          sdk::Input(kPicture, in.picture), sdk::Input(kPhysicsField, in.physicsField),
          sdk::Input(kMaskField, in.maskField), sdk::Input(kMotionField, in.motionField)},
      units::StageInputs(kStages, state.Current()));
  for (int stage = 0; stage < kStageCount; ++stage) {
    sdk::DrawPass(quad, program, state.Next().stages[stage], inputs, [&](sdk::ShaderProgram& p) {
      p.Set("dt", in.dt);
      p.Set("amount", in.amount);
      p.Set("inertia", in.inertia);
      p.Set("seed", in.seed);
      p.Set("stage", static_cast<float>(stage));
      p.Set("aspect", in.aspect);
      p.Set("useMotion", in.useMotion ? 1.0f : 0.0f);
      p.Set("mCollide", material.mCollide * in.collide);
      p.Set("mFloor", in.ground);
      p.Set("mG", material.mG);
      p.Set("mTau", material.mTau);
      p.Set("mInherit", material.mInherit);
      p.Set("mPop", material.mPop);
      p.Set("mSpin", material.mSpin);
      p.Set("mLife", material.mLife);
      p.Set("mSizeMin", material.mSizeMin);
      p.Set("mSizeMax", material.mSizeMax);
      p.Set("mSpawn", material.mSpawn);
      p.Set("mDrip", material.mDrip);
      p.Set("mTurb", material.mTurb);
      p.Set("mSizeBy", material.mSizeBy);
      p.Set("mRest", material.mRest);
      p.Set("mFric", material.mFric);
    });
  }
}

void DrawAtlas(const sdk::FullscreenQuad& quad, sdk::ShaderProgram& program, DebrisState& state,
               GLuint picture, float aspect) {
  using namespace units::atlas;
  const StateSet& written = state.Next();
  sdk::DrawPass(
      quad, program, written.atlas,
      {sdk::Input(kPicture, picture), sdk::Input(kPreviousAtlas, state.Current().atlas.TextureId()),
       sdk::Input(kPositions, written.stages[0].TextureId()),
       sdk::Input(kSizes, written.stages[2].TextureId())},
      [&](sdk::ShaderProgram& p) { p.Set("aspect", aspect); });
}

void BinPieces(const sdk::FullscreenQuad& quad, DebrisPrograms& programs, const StateSet& state,
               const sdk::RenderTarget& reach, const sdk::RenderTarget& bins,
               const Material& material, const RenderInputs& in) {
  sdk::DrawPass(quad, programs.reach, reach, units::StageInputs(units::reach::kStages, state),
                [&](sdk::ShaderProgram& p) {
                  SetReachUniforms(p, material, in);
                  p.Set("mLife", material.mLife);
                  p.Set("mQuant", material.mQuant);
                  p.Set("mFlutW", material.mFlutW);
                  p.Set("mShape", material.mShape);
                });
  sdk::DrawPass(quad, programs.bin, bins, {sdk::Input(units::bin::kReach, reach.TextureId())},
                [&](sdk::ShaderProgram& p) {
                  p.Set("aspect", in.aspect);
                  SetTileUniforms(p, in);
                });
}

void RenderPieces(const sdk::FullscreenQuad& quad, DebrisPrograms& programs, const StateSet& state,
                  const sdk::RenderTarget& reach, const sdk::RenderTarget& bins,
                  const PieceLayers& layers, const Material& material, const RenderInputs& in) {
  const LayerUse use = LayersOf(material);
  {
    // Whole layers are cleared: a clear costs far less than drawing zeros
    // over the listed tiles, and the composite reads only those.
    const GLenum used[kLayerCount] = {
        Attachment(kFrontLayer, use.over), Attachment(kBackLayer, use.over),
        Attachment(kGlowFrontLayer, true), Attachment(kGlowBackLayer, use.glow)};
    sdk::ScopedPassTarget target(sdk::PassTarget(layers.FramebufferId(), layers.Width(),
                                                 layers.Height(),
                                                 {used[0], used[1], used[2], used[3]}));
    constexpr GLfloat kEmpty[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (GLint buffer = 0; buffer < kLayerCount; ++buffer) {
      if (used[buffer] != GL_NONE) glClearBufferfv(GL_COLOR, buffer, kEmpty);
    }
  }
  DrawPieceLayers(quad, programs.Pieces(material.mShape), programs.shadows, layers, state, reach,
                  material, in);
  DrawTilesPass(quad, programs.picture,
                std::array<sdk::PassInput, 2>{sdk::Input(units::picture::kPicture, in.picture),
                                              sdk::Input(units::picture::kBins, bins.TextureId())},
                bins, false, kPictureBlockTiles, in, [](sdk::ShaderProgram&) {});
  using namespace units::composite;
  const std::array<sdk::PassInput, 6> inputs = {
      sdk::Input(kPicture, in.picture),
      sdk::Input(kLayers[kFrontLayer], layers.TextureId(kFrontLayer)),
      sdk::Input(kLayers[kBackLayer], layers.TextureId(kBackLayer)),
      sdk::Input(kLayers[kGlowFrontLayer], layers.TextureId(kGlowFrontLayer)),
      sdk::Input(kLayers[kGlowBackLayer], layers.TextureId(kGlowBackLayer)),
      sdk::Input(kBins, bins.TextureId())};
  DrawTilesPass(quad, programs.composite, inputs, bins, true, 1, in, [&](sdk::ShaderProgram& p) {
    p.Set("drawsOver", use.over ? 1 : 0);
    p.Set("glows", use.glow ? 1 : 0);
  });
}

}  // namespace debris
