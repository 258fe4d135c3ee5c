/*
 * Creates an offscreen colour target, clears it and reads it back into memory. Create pairs a
 * texture with a framebuffer and returns an empty object if the pair is unusable; Clear and the
 * two reads then do nothing or give an empty picture. Each operation holds a
 * ScopedFramebufferState while it changes bindings, so the caller's come back on return. GL
 * objects are freed only by Release, which needs their context current.
 */
#include "tools/hostkit/host_framebuffer.h"

#include <GL/glew.h>

#include <algorithm>
#include <utility>

#include "sdk/gl_helpers.h"
#include "tools/hostkit/scoped_gl_state.h"

namespace hostkit {
namespace {

// glReadPixels returns the bottom row first; images keep the top row first.
template <typename Picture, typename Channel>
Picture ReadPixels(uint32_t fbo, uint32_t width, uint32_t height, GLenum type) {
  // Also covers a released target, whose width and height are still set: the result is 0 by 0.
  if (fbo == 0) return Picture();
  Picture picture(width, height);
  ScopedFramebufferState binding;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
  // Rows must be packed tightly to fit the buffer. With an alignment of 8, a 3-pixel RGBA8 row of
  // 12 bytes would take a 16-byte stride, and two rows would end at byte 28 of a 24-byte buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  std::vector<Channel> rows(picture.rgba.size());
  glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA, type,
               rows.data());
  picture.rgba = sdk::ReversedRows(rows, size_t{width} * 4);
  return picture;
}

}  // namespace

// The members start at zero, so the swap leaves the source empty.
HostFramebuffer::HostFramebuffer(HostFramebuffer&& other) noexcept { *this = std::move(other); }

// The source receives this object's former handles, and releasing it frees them.
HostFramebuffer& HostFramebuffer::operator=(HostFramebuffer&& other) noexcept {
  std::swap(fbo_, other.fbo_);
  std::swap(texture_, other.texture_);
  std::swap(width_, other.width_);
  std::swap(height_, other.height_);
  return *this;
}

HostFramebuffer HostFramebuffer::Create(uint32_t width, uint32_t height, Format format,
                                        std::string* error) {
  HostFramebuffer target;
  if (width == 0 || height == 0) {
    if (error != nullptr) *error = "a framebuffer needs a non-zero size";
    return target;
  }
  target.width_ = width;
  target.height_ = height;
  const bool isFloat = format == Format::kRGBA32F;
  target.texture_ = sdk::CreateSampledTexture(
      static_cast<GLsizei>(width), static_cast<GLsizei>(height), isFloat ? GL_RGBA32F : GL_RGBA8,
      GL_RGBA, isFloat ? GL_FLOAT : GL_UNSIGNED_BYTE, nullptr);
  // Taken before the bind below, which replaces both the draw and the read binding.
  ScopedFramebufferState framebufferBinding;
  glGenFramebuffers(1, &target.fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, target.fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.texture_, 0);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    // The status is printed in decimal: 0x8CD6, an incomplete attachment, appears as 36054.
    if (error != nullptr) *error = "framebuffer incomplete (status " + std::to_string(status) + ")";
    target.Release();
  }
  return target;
}

void HostFramebuffer::Clear(float r, float g, float b, float a) const {
  if (fbo_ == 0) return;
  ScopedFramebufferState binding;
  GLfloat lastClearColor[4];
  // The clear colour is not part of ScopedFramebufferState, so it is saved and put back by hand.
  glGetFloatv(GL_COLOR_CLEAR_VALUE, lastClearColor);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
  glClearColor(r, g, b, a);
  glClear(GL_COLOR_BUFFER_BIT);
  glClearColor(lastClearColor[0], lastClearColor[1], lastClearColor[2], lastClearColor[3]);
}

Image HostFramebuffer::Read() const {
  return ReadPixels<Image, uint8_t>(fbo_, width_, height_, GL_UNSIGNED_BYTE);
}

FloatImage HostFramebuffer::ReadFloat() const {
  return ReadPixels<FloatImage, float>(fbo_, width_, height_, GL_FLOAT);
}

// Zeroed handles make a second call harmless.
void HostFramebuffer::Release() {
  if (fbo_ != 0) glDeleteFramebuffers(1, &fbo_);
  if (texture_ != 0) glDeleteTextures(1, &texture_);
  fbo_ = 0;
  texture_ = 0;
}

}  // namespace hostkit
