#include "tools/fxview/output_view.h"

#include <GL/glew.h>

#include "fxrender_glsl.h"
#include "fxview_glsl.h"
#include "tools/fxrender/gl_program.h"

namespace fxview {
namespace {

void SetColour(GLuint program, const char* name, const fxrender::Background& background,
               uint32_t x) {
  uint8_t rgb[3];
  background.ColourAt(x, 0, rgb);
  glUniform3f(glGetUniformLocation(program, name), rgb[0] / 255.0f, rgb[1] / 255.0f,
              rgb[2] / 255.0f);
}

}  // namespace

bool OutputView::Create(std::string* error) {
  program_ =
      fxrender::BuildProgram(fxrender_glsl::copy_vert_glsl, fxview_glsl::view_frag_glsl, error);
  if (program_ == 0) return false;
  glGenVertexArrays(1, &vertexArray_);
  return true;
}

void OutputView::Draw(uint32_t outputTexture, const hostkit::InputTexture& input,
                      const ViewRect& rect, const ViewSettings& settings) const {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(rect.x, rect.y, rect.width, rect.height);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glUseProgram(program_);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, input.handle);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, outputTexture);
  glUniform1i(glGetUniformLocation(program_, "outputTexture"), 0);
  glUniform1i(glGetUniformLocation(program_, "inputTexture"), 1);
  const bool hasInput = input.handle != 0 && input.allocatedWidth > 0 && input.allocatedHeight > 0;
  glUniform2f(
      glGetUniformLocation(program_, "inputMaxUV"),
      hasInput ? static_cast<float>(input.width) / static_cast<float>(input.allocatedWidth) : 1.0f,
      hasInput ? static_cast<float>(input.height) / static_cast<float>(input.allocatedHeight)
               : 1.0f);
  glUniform1f(glGetUniformLocation(program_, "splitX"),
              settings.split && hasInput ? settings.splitAt : 0.0f);
  glUniform1i(glGetUniformLocation(program_, "checkerboard"),
              settings.background.checkerboard ? 1 : 0);
  SetColour(program_, "lightColour", settings.background, 0);
  SetColour(program_, "darkColour", settings.background, fxrender::Background::kCheckerSquare);
  glUniform1f(glGetUniformLocation(program_, "checkerSquare"),
              static_cast<float>(fxrender::Background::kCheckerSquare));
  glBindVertexArray(vertexArray_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glUseProgram(0);
}

void OutputView::Release() {
  if (program_ != 0) glDeleteProgram(program_);
  if (vertexArray_ != 0) glDeleteVertexArrays(1, &vertexArray_);
  program_ = 0;
  vertexArray_ = 0;
}

}  // namespace fxview
