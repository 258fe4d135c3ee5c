#include "sdk/scoped_bindings.h"

namespace sdk {
namespace {

constexpr GLenum kSwitchedOff[5] = {GL_BLEND, GL_SCISSOR_TEST, GL_DEPTH_TEST, GL_STENCIL_TEST,
                                    GL_CULL_FACE};

}  // namespace

ScopedFramebufferBinding::ScopedFramebufferBinding(GLuint framebuffer) {
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &lastDrawFbo_);
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &lastReadFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

ScopedFramebufferBinding::~ScopedFramebufferBinding() {
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(lastDrawFbo_));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(lastReadFbo_));
}

ScopedHostState::ScopedHostState() {
  glGetIntegerv(GL_CURRENT_PROGRAM, &lastProgram_);
  glGetIntegerv(GL_ACTIVE_TEXTURE, &lastActiveUnit_);
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &lastVertexArray_);
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &lastArrayBuffer_);
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &lastDrawFbo_);
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &lastReadFbo_);
  for (int unit = 0; unit < kUnits; ++unit) {
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &lastTextures_[unit]);
  }
  glActiveTexture(static_cast<GLenum>(lastActiveUnit_));
  for (int i = 0; i < 5; ++i) {
    lastEnabled_[i] = glIsEnabled(kSwitchedOff[i]);
    glDisable(kSwitchedOff[i]);
  }
  glGetBooleanv(GL_COLOR_WRITEMASK, lastColorMask_);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

ScopedHostState::~ScopedHostState() {
  for (int i = 0; i < 5; ++i) {
    if (lastEnabled_[i]) glEnable(kSwitchedOff[i]);
  }
  glColorMask(lastColorMask_[0], lastColorMask_[1], lastColorMask_[2], lastColorMask_[3]);
  for (int unit = 0; unit < kUnits; ++unit) {
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(lastTextures_[unit]));
  }
  glActiveTexture(static_cast<GLenum>(lastActiveUnit_));
  glBindVertexArray(static_cast<GLuint>(lastVertexArray_));
  glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(lastArrayBuffer_));
  glUseProgram(static_cast<GLuint>(lastProgram_));
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(lastDrawFbo_));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(lastReadFbo_));
}

}  // namespace sdk
