/*
 * Shades one triangle over a rectangle of the window, handing a single shader program the output
 * texture, the input texture and two background colours. Create builds the program and has to
 * succeed before Draw; Draw sets the GL state it depends on anew on each call, so it can follow a
 * plug-in that left other state behind.
 */
#include "tools/fxview/output_view.h"

#include <GL/glew.h>

#include "fxrender_glsl.h"
#include "fxview_glsl.h"
#include "tools/fxrender/gl_program.h"

namespace fxview {
namespace {

// Takes the colour at pixel (x, 0) of the background and scales its bytes to 0..1, so 255 becomes
// 1.0. The program must be in use.
void SetColour(const fxrender::HostProgram& program, const char* name,
               const fxrender::Background& background, uint32_t x) {
  uint8_t rgb[3];
  background.ColourAt(x, 0, rgb);
  glUniform3f(program.Location(name), rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f);
}

}  // namespace

bool OutputView::Create(std::string* error) {
  return program_.Create(fxrender_glsl::copy_vert_glsl, fxview_glsl::view_frag_glsl, error);
}

void OutputView::Draw(uint32_t outputTexture, const hostkit::InputTexture& input,
                      const ViewRect& rect, const ViewSettings& settings) const {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(rect.x, rect.y, rect.width, rect.height);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  program_.Use();
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, input.handle);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, outputTexture);
  glUniform1i(program_.Location("outputTexture"), 0);
  glUniform1i(program_.Location("inputTexture"), 1);
  // Guards the divisions below. An input 1920 wide in a texture 2048 wide gives a largest u of
  // 0.9375, which leaves out the unused part.
  const bool hasInput = input.handle != 0 && input.allocatedWidth > 0 && input.allocatedHeight > 0;
  glUniform2f(
      program_.Location("inputMaxUV"),
      hasInput ? static_cast<float>(input.width) / static_cast<float>(input.allocatedWidth) : 1.0f,
      hasInput ? static_cast<float>(input.height) / static_cast<float>(input.allocatedHeight)
               : 1.0f);
  // Without an input the split falls back to 0, whatever the settings say.
  glUniform1f(program_.Location("splitX"), settings.split && hasInput ? settings.splitAt : 0.0f);
  glUniform1i(program_.Location("checkerboard"), settings.background.checkerboard ? 1 : 0);
  SetColour(program_, "lightColour", settings.background, 0);
  SetColour(program_, "darkColour", settings.background, fxrender::Background::kCheckerSquare);
  glUniform1f(program_.Location("checkerSquare"),
              static_cast<float>(fxrender::Background::kCheckerSquare));
  program_.DrawTriangle();
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, 0);
}

void OutputView::Release() { program_.Release(); }

}  // namespace fxview
