/*
 * Uploads in-memory pictures into GL textures and rewrites them in place later. The public
 * creators differ only in storage format and channel type; they meet in one template that settles
 * the sizes and hands the pixels to CreateTexture. Updates take the same row-flipping path into
 * the existing storage. GL calls need the owning context current, and the texture lives until
 * Release() is called, since destruction leaves it alone.
 */
#include "tools/hostkit/host_texture.h"

#include <GL/glew.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "sdk/gl_helpers.h"
#include "tools/hostkit/scoped_gl_state.h"

namespace hostkit {
namespace {

template <typename Channel>
uint32_t CreateTexture(GLenum internalFormat, GLenum type, const std::vector<Channel>& rgba,
                       uint32_t width, uint32_t height, uint32_t allocatedWidth,
                       uint32_t allocatedHeight) {
  // Puts back the caller's texture binding, active unit and unpack alignment on return.
  ScopedTexture2DBinding binding;
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Zeroes the whole allocation first, because texels outside the picture would otherwise be
  // undefined. A 3x2 picture in a 4x4 allocation takes 64 zero channels; its bottom row then lands
  // in texture row 0 and its top row in row 1, while rows 2 and 3 and column 3 stay zero.
  const std::vector<Channel> margin(size_t{allocatedWidth} * allocatedHeight * 4, Channel{0});
  const GLuint id = sdk::CreateSampledTexture(static_cast<GLsizei>(allocatedWidth),
                                              static_cast<GLsizei>(allocatedHeight), internalFormat,
                                              GL_RGBA, type, margin.data());
  // The sub-image upload writes to whatever is bound, so it must not depend on what the helper
  // left bound.
  glBindTexture(GL_TEXTURE_2D, id);
  // Image rows run top first; texture rows bottom first.
  const std::vector<Channel> rows = sdk::ReversedRows(rgba, size_t{width} * 4);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height),
                  GL_RGBA, type, rows.data());
  return id;
}

}  // namespace

HostTexture::HostTexture(HostTexture&& other) noexcept { *this = std::move(other); }

// Swapping hands this object's former texture to the source, whose owner must still release it.
HostTexture& HostTexture::operator=(HostTexture&& other) noexcept {
  std::swap(id_, other.id_);
  std::swap(width_, other.width_);
  std::swap(height_, other.height_);
  std::swap(allocatedWidth_, other.allocatedWidth_);
  std::swap(allocatedHeight_, other.allocatedHeight_);
  return *this;
}

template <typename Picture>
HostTexture HostTexture::Create(const Picture& picture, uint32_t internalFormat, uint32_t pixelType,
                                uint32_t allocatedWidth, uint32_t allocatedHeight) {
  HostTexture texture;
  texture.width_ = picture.width;
  texture.height_ = picture.height;
  // Each axis is raised separately: a 640x360 picture with a requested 1024x0 gets 1024x360.
  texture.allocatedWidth_ = std::max(allocatedWidth, picture.width);
  texture.allocatedHeight_ = std::max(allocatedHeight, picture.height);
  texture.id_ = CreateTexture(internalFormat, pixelType, picture.rgba, picture.width,
                              picture.height, texture.allocatedWidth_, texture.allocatedHeight_);
  return texture;
}

HostTexture HostTexture::CreateRGBA8(const Image& picture, uint32_t allocatedWidth,
                                     uint32_t allocatedHeight) {
  return Create(picture, GL_RGBA8, GL_UNSIGNED_BYTE, allocatedWidth, allocatedHeight);
}

HostTexture HostTexture::CreateRGBAFloat(const FloatImage& picture, uint32_t allocatedWidth,
                                         uint32_t allocatedHeight) {
  return Create(picture, GL_RGBA32F, GL_FLOAT, allocatedWidth, allocatedHeight);
}

HostTexture HostTexture::CreateRGBAHalf(const FloatImage& picture, uint32_t allocatedWidth,
                                        uint32_t allocatedHeight) {
  // The pixels go up as 32-bit floats; GL converts them to half precision.
  return Create(picture, GL_RGBA16F, GL_FLOAT, allocatedWidth, allocatedHeight);
}

template <typename Picture>
void HostTexture::UpdateWith(const Picture& picture, uint32_t pixelType) {
  // A released texture or a picture of another size leaves the contents unchanged, without any
  // report.
  if (id_ == 0 || picture.width != width_ || picture.height != height_) return;
  ScopedTexture2DBinding binding;
  glBindTexture(GL_TEXTURE_2D, id_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const auto rows = sdk::ReversedRows(picture.rgba, size_t{width_} * 4);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(width_),
                  static_cast<GLsizei>(height_), GL_RGBA, pixelType, rows.data());
}

void HostTexture::Update(const Image& picture) { UpdateWith(picture, GL_UNSIGNED_BYTE); }

void HostTexture::Update(const FloatImage& picture) { UpdateWith(picture, GL_FLOAT); }

InputTexture HostTexture::AsInput() const {
  return InputTexture{id_, width_, height_, allocatedWidth_, allocatedHeight_};
}

// Repeated calls are harmless. The sizes remain, but the zero id makes later updates do nothing.
void HostTexture::Release() {
  if (id_ == 0) return;
  glDeleteTextures(1, &id_);
  id_ = 0;
}

}  // namespace hostkit
