/*
 * Draws the puffs in two passes that meet in a pair of textures. Draw first fits the targets to
 * the frame, then DrawCells fills cells_ and shapes_ with one texel per cell and generation, and
 * DrawQuads blends one instanced quad per such texel into layer_. The order is fixed, since the
 * quads take their input from what the cell pass has just written. Draw needs a successful
 * Initialise first and draws nothing until then or after Release.
 */
#include "effects/ruzudazerevo/smoke_layer.h"

#include <utility>

#include "effects/ruzudazerevo/emitter_table.h"
#include "sdk/fragment_program.h"
#include "sdk/pass_drawing.h"

namespace ruzudazerevo {
namespace {

// The puff draws' vertex array and premultiplied "over" blending (source plus
// destination times one minus source alpha). Blending is off again afterwards,
// as the frame's guard of the host state (which gives the host its blend
// function and equation back) keeps it between passes.
class ScopedPuffBlending {
 public:
  // A vertex array must be bound for the draw even though it feeds no attributes. The source
  // factor is one because the colour already carries its alpha: a puff of alpha 0.25 over a layer
  // alpha of 0.5 leaves 0.25 + 0.5 * 0.75 = 0.625.
  explicit ScopedPuffBlending(GLuint vertexArray) {
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &lastVertexArray_);
    glBindVertexArray(vertexArray);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  }
  ~ScopedPuffBlending() {
    glDisable(GL_BLEND);
    glBindVertexArray(static_cast<GLuint>(lastVertexArray_));
  }
  ScopedPuffBlending(const ScopedPuffBlending&) = delete;
  ScopedPuffBlending& operator=(const ScopedPuffBlending&) = delete;

 private:
  GLint lastVertexArray_ = 0;
};

// Makes target width x height anew unless it already is; false when it
// cannot be made.
bool EnsureTarget(sdk::RenderTarget& target, int width, int height) {
  if (target.Exists() && target.Width() == width && target.Height() == height) return true;
  target.Release();
  return target.Create(width, height, GL_RGBA32F);
}

}  // namespace

// The table's cell program is not compiled here; its text is kept for CellProgramFor, so a failure
// there cannot make set-up fail. A second call keeps the vertex array it already has.
bool SmokeLayer::Initialise(PuffPassTexts texts) {
  if (!quads_.Compile(texts.vertex, texts.fragment) ||
      !cellsInPlace_.Compile(sdk::kEffectVertexShader, texts.cellsInPlace)) {
    return false;
  }
  cellsFromTableText_ = std::move(texts.cellsFromTable);
  if (vertexArray_ == 0) glGenVertexArrays(1, &vertexArray_);
  return vertexArray_ != 0;
}

void SmokeLayer::Release() {
  quads_.Release();
  cellsInPlace_.Release();
  cellsFromTable_.Release();
  // Forgetting the failure lets the table's program be tried again after the next Initialise.
  cellsFromTableFailed_ = false;
  if (vertexArray_ != 0) glDeleteVertexArrays(1, &vertexArray_);
  // A zero name also makes Draw return false until Initialise has run again.
  vertexArray_ = 0;
  // The framebuffer that draws into shapes_ goes first.
  cells_.Release();
  shapes_.Release();
  layer_.Release();
}

// A grid wider or higher than one emitter tile has cells the table cannot hold, so it is worked
// out in place. A failed compile is remembered, which keeps later frames from compiling the same
// text again.
sdk::ShaderProgram& SmokeLayer::CellProgramFor(bool withTable, int columns, int rows) {
  if (!withTable || columns > kEmitterTileWidth || rows > kEmitterTileHeight ||
      cellsFromTableFailed_) {
    return cellsInPlace_;
  }
  if (!cellsFromTable_.IsReady()) {
    cellsFromTableFailed_ = !cellsFromTable_.Compile(sdk::kEffectVertexShader, cellsFromTableText_);
    if (cellsFromTableFailed_) return cellsInPlace_;
  }
  return cellsFromTable_;
}

bool SmokeLayer::EnsureCellTargets(int width, int height) {
  // Only the size of cells_ is compared, because both targets are made together at one size.
  if (cells_.Exists() && cells_.Width() == width && cells_.Height() == height && shapes_.Exists()) {
    return true;
  }
  // The framebuffer of cells_ holds the texture of shapes_, so it has to go before EnsureTarget
  // may replace that texture.
  cells_.Release();
  if (EnsureTarget(shapes_, width, height) && EnsureTarget(cells_, width, height) &&
      sdk::AttachExtraOutputs(cells_, {shapes_.TextureId()})) {
    return true;
  }
  // Both go after a failure, so that the next call cannot take the early return with a cells_ that
  // lacks its second output.
  cells_.Release();
  shapes_.Release();
  return false;
}

bool SmokeLayer::Draw(const sdk::FullscreenQuad& quad, fields::Size size, const PuffInputs& inputs,
                      const std::function<void(sdk::ShaderProgram&)>& setUniforms) {
  if (!quads_.IsReady() || vertexArray_ == 0 || size.IsEmpty()) return false;
  // The grid follows from the layer's size alone, so a new size changes the cell targets along
  // with the layer.
  const PuffGrid grid = PuffGridFor(size);
  if (!EnsureTarget(layer_, size.width, size.height) ||
      !EnsureCellTargets(kGenerations * grid.columns, grid.rows)) {
    return false;
  }
  // glUniform2i writes to the program in use, so this must run inside a pass that has made the
  // program current.
  const auto setGridUniforms = [&](sdk::ShaderProgram& program) {
    setUniforms(program);
    glUniform2i(program.Location("puffGrid"), grid.columns, grid.rows);
  };
  DrawCells(quad, grid, inputs, setGridUniforms);
  DrawQuads(grid, setGridUniforms);
  return true;
}

// All generations go into the same two textures side by side. With a grid of 10 columns,
// generation 2 starts at texel column 20 and ends before column 30.
void SmokeLayer::DrawCells(const sdk::FullscreenQuad& quad, const PuffGrid& grid,
                           const PuffInputs& inputs,
                           const std::function<void(sdk::ShaderProgram&)>& setUniforms) {
  using namespace cell_units;
  sdk::ShaderProgram& program = CellProgramFor(inputs.table != 0, grid.columns, grid.rows);
  const sdk::PassTarget cells(cells_);
  // Each generation's grid is its own strip of the cell targets.
  for (int generation = 0; generation < kGenerations; ++generation) {
    const std::array<sdk::PassInput, 5> bound = {
        fx::Input(kInput, inputs.input), fx::Input(kMaskField, inputs.maskField),
        fx::Input(kMotionField, inputs.motionField), fx::Input(kTable, inputs.table),
        fx::Input(kBirthVelocity, inputs.birthVelocity[generation])};
    sdk::DrawPass(quad, program,
                  cells.Within(generation * grid.columns, 0, grid.columns, grid.rows), bound,
                  [&](sdk::ShaderProgram& drawn) {
                    // The shared uniforms go in for each generation's draw, followed by the one
                    // value that differs between the strips besides the birth velocity texture.
                    setUniforms(drawn);
                    drawn.Set("puffGeneration", generation);
                  });
  }
}

void SmokeLayer::DrawQuads(const PuffGrid& grid,
                           const std::function<void(sdk::ShaderProgram&)>& setUniforms) {
  // The quads blend over what the layer holds, so without this clear the last frame's puffs would
  // show through.
  sdk::ClearTarget(layer_);
  using namespace quad_units;
  const std::array<sdk::PassInput, 2> bound = {fx::Input(kCells, cells_.TextureId()),
                                               fx::Input(kShapes, shapes_.TextureId())};
  sdk::DrawTargetPass(quads_, layer_, bound, setUniforms, [&](sdk::ShaderProgram&) {
    // Lives only as long as this callback, so the blending covers the quads and nothing drawn
    // after them.
    ScopedPuffBlending blending(vertexArray_);
    // Each instance is a strip of four vertices, and there are as many instances as texels in the
    // cell targets. Blending keeps instance order, so a later instance covers an earlier one.
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, kGenerations * grid.columns * grid.rows);
  });
}

}  // namespace ruzudazerevo
