#include "effects/ruzudazerevo/smoke_layer.h"

#include <utility>

#include "effects/ruzudazerevo/emitter_table.h"
#include "sdk/pass_drawing.h"
#include "sdk/scoped_bindings.h"

namespace ruzudazerevo {
namespace {

// The puff draws' vertex array and premultiplied "over" blending (source plus
// destination times one minus source alpha). Blending is off again afterwards,
// as the frame's guard of the host state (which gives the host its blend
// function and equation back) keeps it between passes.
class ScopedPuffBlending {
 public:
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

}  // namespace

bool SmokeLayer::Initialise(std::string_view vertexText, std::string_view fragmentText,
                            std::string tableVertexText) {
  if (!program_.Compile(vertexText, fragmentText)) return false;
  fragmentText_ = fragmentText;
  tableVertexText_ = std::move(tableVertexText);
  if (vertexArray_ == 0) glGenVertexArrays(1, &vertexArray_);
  return vertexArray_ != 0;
}

void SmokeLayer::Release() {
  program_.Release();
  tableProgram_.Release();
  tableProgramFailed_ = false;
  if (vertexArray_ != 0) glDeleteVertexArrays(1, &vertexArray_);
  vertexArray_ = 0;
  layer_.Release();
}

sdk::ShaderProgram& SmokeLayer::ProgramFor(bool withTable, int columns, int rows) {
  if (!withTable || columns > kEmitterTileWidth || rows > kEmitterTileHeight ||
      tableProgramFailed_) {
    return program_;
  }
  if (!tableProgram_.IsReady()) {
    tableProgramFailed_ = !tableProgram_.Compile(tableVertexText_, fragmentText_);
    if (tableProgramFailed_) return program_;
  }
  return tableProgram_;
}

bool SmokeLayer::Draw(fields::Size size, const PuffInputs& inputs,
                      const std::function<void(sdk::ShaderProgram&)>& setUniforms) {
  if (!program_.IsReady() || vertexArray_ == 0 || size.IsEmpty()) return false;
  if (layer_.Width() != size.width || layer_.Height() != size.height || !layer_.Exists()) {
    layer_.Release();
    if (!layer_.Create(size.width, size.height, GL_RGBA32F)) return false;
  }
  sdk::ClearTarget(layer_);

  const PuffGrid grid = PuffGridFor(size);
  sdk::ShaderProgram& program = ProgramFor(inputs.table != 0, grid.columns, grid.rows);
  using namespace puff_units;
  const std::array<sdk::PassInput, 5> bound = {
      fx::Input(kInput, inputs.input), fx::Input(kMaskField, inputs.maskField),
      fx::Input(kMotionField, inputs.motionField), fx::Input(kTable, inputs.table),
      fx::Input(kBirthVelocity, inputs.birthVelocity[0])};
  sdk::DrawTargetPass(
      program, layer_, bound,
      [&](sdk::ShaderProgram& p) {
        setUniforms(p);
        glUniform2i(p.Location("puffGrid"), grid.columns, grid.rows);
      },
      [&](sdk::ShaderProgram& p) {
        ScopedPuffBlending blending(vertexArray_);
        for (int generation = 0; generation < kGenerations; ++generation) {
          {
            sdk::ScopedActiveTextureUnit unit(kBirthVelocity.unit);
            glBindTexture(GL_TEXTURE_2D, inputs.birthVelocity[generation]);
          }
          p.Set("puffGeneration", generation);
          glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, grid.columns * grid.rows);
        }
      });
  return true;
}

}  // namespace ruzudazerevo
