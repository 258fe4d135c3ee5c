#include "tools/hostkit/host_framebuffer.h"

#include <GL/glew.h>

#include <algorithm>
#include <utility>

#include "tools/hostkit/scoped_gl_state.h"

namespace hostkit {
namespace {

// glReadPixels returns the bottom row first; images keep the top row first.
template <typename Picture, typename Channel>
Picture ReadPixels(uint32_t fbo, uint32_t width, uint32_t height, GLenum type) {
  if (fbo == 0) return Picture();
  Picture picture(width, height);
  ScopedFramebufferBinding binding;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  std::vector<Channel> rows(picture.rgba.size());
  glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA, type,
               rows.data());
  const size_t rowLength = size_t{width} * 4;
  for (uint32_t row = 0; row < height; ++row) {
    std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>(row * rowLength), rowLength,
                picture.rgba.begin() + static_cast<std::ptrdiff_t>((height - 1 - row) * rowLength));
  }
  return picture;
}

}  // namespace

HostFramebuffer::HostFramebuffer(HostFramebuffer&& other) noexcept { *this = std::move(other); }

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
  {
    ScopedTexture2DBinding textureBinding;
    glGenTextures(1, &target.texture_);
    glBindTexture(GL_TEXTURE_2D, target.texture_);
    const bool isFloat = format == Format::kRGBA32F;
    glTexImage2D(GL_TEXTURE_2D, 0, isFloat ? GL_RGBA32F : GL_RGBA8, static_cast<GLsizei>(width),
                 static_cast<GLsizei>(height), 0, GL_RGBA, isFloat ? GL_FLOAT : GL_UNSIGNED_BYTE,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  ScopedFramebufferBinding framebufferBinding;
  glGenFramebuffers(1, &target.fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, target.fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.texture_, 0);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    if (error != nullptr) *error = "framebuffer incomplete (status " + std::to_string(status) + ")";
    target.Release();
  }
  return target;
}

void HostFramebuffer::Clear(float r, float g, float b, float a) const {
  if (fbo_ == 0) return;
  ScopedFramebufferBinding binding;
  GLfloat lastClearColor[4];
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

void HostFramebuffer::Release() {
  if (fbo_ != 0) glDeleteFramebuffers(1, &fbo_);
  if (texture_ != 0) glDeleteTextures(1, &texture_);
  fbo_ = 0;
  texture_ = 0;
}

}  // namespace hostkit
