#include "debris/debris_passes.h"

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

// Draws `program` (with its inputs bound), one instance of the quad per
// block of `blockTiles` x `blockTiles` tiles, on the blocks that hold a tile
// listing pieces (`listed`) or one listing none.
void DrawTiles(const sdk::FullscreenQuad& quad, sdk::ShaderProgram& program,
               const sdk::RenderTarget& bins, bool listed, int blockTiles, const RenderInputs& in) {
  SetTileUniforms(program, in);
  program.Set("listedTiles", listed ? 1 : 0);
  program.Set("tileBins", blockTiles);
  quad.DrawInstances(fields::TilesAcross(bins.Width(), blockTiles) *
                     fields::TilesAcross(bins.Height(), blockTiles));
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
  if (material.mShape == 5 || material.mShape == 6) glowShare = 1.0f;
  if (material.mShape == 4) glowShare = material.mAdditive;
  return {glowShare<1.0f, glowShare> 0.0f};
}

GLenum Attachment(PieceLayer layer, bool used) {
  return used ? static_cast<GLenum>(GL_COLOR_ATTACHMENT0 + layer) : GLenum{GL_NONE};
}

// The pieces into the layers of the bound layer framebuffer, in three passes
// of one instance per piece: those in front of the picture and those behind
// with the material's piece program, then the floor shadows with their own.
// Each pass sends its two outputs to its own layers, and none to a layer the
// material leaves empty.
void DrawPieceLayers(const sdk::FullscreenQuad& quad, sdk::ShaderProgram& pieces,
                     sdk::ShaderProgram& shadows, const StateSet& state,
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
  ScopedLayerBlending blending;
  for (const Pass& pass : passes) {
    sdk::ShaderProgram& program = pass.program;
    sdk::ScopedShaderBinding shader(program.GetGLID());
    sdk::ScopedPassInputs inputs(program, {{"fxTex", 0, in.picture},
                                           {"atlasTex", 1, state.atlas.TextureId()},
                                           {"s0Tex", 2, state.stages[0].TextureId()},
                                           {"s1Tex", 3, state.stages[1].TextureId()},
                                           {"s2Tex", 4, state.stages[2].TextureId()},
                                           {"s3Tex", 5, state.stages[3].TextureId()},
                                           {"reachTex", 6, reach.TextureId()}});
    SetLookUniforms(program, material, in);
    SetTileUniforms(program, in);
    const GLenum buffers[2] = {pass.over, pass.glow};
    glDrawBuffers(2, buffers);
    program.Set("layerPass", pass.layerPass);
    quad.DrawInstances(kPieceCount);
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
  const StateSet& current = state.Current();
  for (int stage = 0; stage < kStageCount; ++stage) {
    sdk::DrawPass(quad, program, state.Next().stages[stage],
                  {{"fxTex", 0, in.picture},
                   {"s0Tex", 1, current.stages[0].TextureId()},
                   {"s1Tex", 2, current.stages[1].TextureId()},
                   {"s2Tex", 3, current.stages[2].TextureId()},
                   {"physTex", 4, in.physicsField},
                   {"fieldTex", 5, in.maskField},
                   {"motionTex", 6, in.motionField},
                   {"s3Tex", 7, current.stages[3].TextureId()}},
                  [&](sdk::ShaderProgram& p) {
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
  const StateSet& written = state.Next();
  sdk::DrawPass(quad, program, written.atlas,
                {{"fxTex", 0, picture},
                 {"prevAtlas", 1, state.Current().atlas.TextureId()},
                 {"s0Tex", 2, written.stages[0].TextureId()},
                 {"s2Tex", 3, written.stages[2].TextureId()}},
                [&](sdk::ShaderProgram& p) { p.Set("aspect", aspect); });
}

void BinPieces(const sdk::FullscreenQuad& quad, DebrisPrograms& programs, const StateSet& state,
               const sdk::RenderTarget& reach, const sdk::RenderTarget& bins,
               const Material& material, const RenderInputs& in) {
  sdk::DrawPass(quad, programs.reach, reach,
                {{"s0Tex", 0, state.stages[0].TextureId()},
                 {"s1Tex", 1, state.stages[1].TextureId()},
                 {"s2Tex", 2, state.stages[2].TextureId()},
                 {"s3Tex", 3, state.stages[3].TextureId()}},
                [&](sdk::ShaderProgram& p) {
                  SetReachUniforms(p, material, in);
                  p.Set("mLife", material.mLife);
                  p.Set("mQuant", material.mQuant);
                  p.Set("mFlutW", material.mFlutW);
                  p.Set("mShape", material.mShape);
                });
  sdk::DrawPass(quad, programs.bin, bins, {{"reachTex", 0, reach.TextureId()}},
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
    sdk::ScopedFramebufferBinding framebuffer(layers.FramebufferId());
    sdk::ScopedViewport viewport;
    glViewport(0, 0, layers.Width(), layers.Height());
    // Whole layers are cleared: a clear costs far less than drawing zeros
    // over the listed tiles, and the composite reads only those.
    const GLenum used[kLayerCount] = {
        Attachment(kFrontLayer, use.over), Attachment(kBackLayer, use.over),
        Attachment(kGlowFrontLayer, true), Attachment(kGlowBackLayer, use.glow)};
    glDrawBuffers(kLayerCount, used);
    constexpr GLfloat kEmpty[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (GLint buffer = 0; buffer < kLayerCount; ++buffer) {
      if (used[buffer] != GL_NONE) glClearBufferfv(GL_COLOR, buffer, kEmpty);
    }
    DrawPieceLayers(quad, programs.Pieces(material.mShape), programs.shadows, state, reach,
                    material, in);
  }
  {
    sdk::ScopedShaderBinding shader(programs.picture.GetGLID());
    sdk::ScopedPassInputs inputs(programs.picture,
                                 {{"fxTex", 0, in.picture}, {"binTex", 1, bins.TextureId()}});
    DrawTiles(quad, programs.picture, bins, false, kPictureBlockTiles, in);
  }
  sdk::ShaderProgram& composite = programs.composite;
  sdk::ScopedShaderBinding shader(composite.GetGLID());
  sdk::ScopedPassInputs inputs(composite, {{"fxTex", 0, in.picture},
                                           {"frontTex", 1, layers.TextureId(kFrontLayer)},
                                           {"backTex", 2, layers.TextureId(kBackLayer)},
                                           {"glowFrontTex", 3, layers.TextureId(kGlowFrontLayer)},
                                           {"glowBackTex", 4, layers.TextureId(kGlowBackLayer)},
                                           {"binTex", 5, bins.TextureId()}});
  composite.Set("drawsOver", use.over ? 1 : 0);
  composite.Set("glows", use.glow ? 1 : 0);
  DrawTiles(quad, composite, bins, true, 1, in);
}

}  // namespace debris
