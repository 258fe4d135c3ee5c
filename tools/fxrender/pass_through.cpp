/*
 * Copies an input texture into a framebuffer with one shader program. Create must succeed before
 * Draw, since it builds the program and looks up the uniform locations Draw sets; Release frees
 * the program.
 */
#include "tools/fxrender/pass_through.h"

#include <GL/glew.h>

#include "fxrender_glsl.h"

namespace fxrender {

bool PassThrough::Create(std::string* error) {
  if (!program_.Create(fxrender_glsl::copy_vert_glsl, fxrender_glsl::copy_frag_glsl, error)) {
    return false;
  }
  inputLocation_ = program_.Location("inputTexture");
  maxUvLocation_ = program_.Location("maxUV");
  return true;
}

void PassThrough::Draw(const hostkit::InputTexture& input, uint32_t fbo, uint32_t width,
                       uint32_t height) const {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
  program_.Use();
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, input.handle);
  glUniform1i(inputLocation_, 0);
  // The image may fill only part of its texture: 1920x1080 inside 2048x2048 gives 0.9375 and about
  // 0.527.
  glUniform2f(maxUvLocation_,
              static_cast<float>(input.width) / static_cast<float>(input.allocatedWidth),
              static_cast<float>(input.height) / static_cast<float>(input.allocatedHeight));
  program_.DrawTriangle();
  glBindTexture(GL_TEXTURE_2D, 0);
}

void PassThrough::Release() { program_.Release(); }

}  // namespace fxrender
