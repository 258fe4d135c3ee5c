#include "fields/blur_tiles.h"

#include <utility>

#include "fields/analysis_units.h"
#include "fields/frame_sizes.h"
#include "sdk/pass_drawing.h"
#include "sdk/scoped_bindings.h"

namespace fields {
namespace {

constexpr GLint kActive = 1;

bool AttachStencil(const sdk::RenderTarget& target, GLuint stencil) {
  sdk::ScopedFramebufferBinding binding(target.FramebufferId());
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil);
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

}  // namespace

BlurTiles::BlurTiles(BlurTiles&& other) noexcept
    : stencil_(std::exchange(other.stencil_, 0)),
      occupied_(std::move(other.occupied_)),
      widened_(std::move(other.widened_)) {}

BlurTiles& BlurTiles::operator=(BlurTiles&& other) noexcept {
  if (this == &other) return *this;
  Release();
  stencil_ = std::exchange(other.stencil_, 0);
  occupied_ = std::move(other.occupied_);
  widened_ = std::move(other.widened_);
  return *this;
}

bool BlurTiles::Create(const sdk::RenderTarget& first, const sdk::RenderTarget& second) {
  Release();
  const int width = first.Width(), height = first.Height();
  const int tilesWide = TilesAcross(width, kTileSize), tilesHigh = TilesAcross(height, kTileSize);
  if (!occupied_.Create(tilesWide, tilesHigh, GL_RGBA8) ||
      !widened_.Create(tilesWide, tilesHigh, GL_RGBA8)) {
    Release();
    return false;
  }
  GLint lastRenderbuffer = 0;
  glGetIntegerv(GL_RENDERBUFFER_BINDING, &lastRenderbuffer);
  glGenRenderbuffers(1, &stencil_);
  glBindRenderbuffer(GL_RENDERBUFFER, stencil_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(lastRenderbuffer));
  if (!AttachStencil(first, stencil_) || !AttachStencil(second, stencil_)) {
    AttachStencil(first, 0);
    AttachStencil(second, 0);
    Release();
    return false;
  }
  return true;
}

void BlurTiles::Release() {
  // Deleting the renderbuffer leaves it attached to the blur targets' framebuffers until they
  // go; the chain releases them together.
  if (stencil_ != 0) glDeleteRenderbuffers(1, &stencil_);
  stencil_ = 0;
  occupied_.Release();
  widened_.Release();
}

void BlurTiles::Mark(const FrameContext& frame, FieldPrograms& programs,
                     const sdk::RenderTarget& rawMask, const sdk::RenderTarget& firstTarget) {
  DrawPass(*frame.quad, programs.blurTiles, occupied_,
           {Input(units::kBlurTilesSource, rawMask.TextureId())}, [](sdk::ShaderProgram& p) {
             p.Set("tileSize", kTileSize);
             p.Set("reach", 0);
           });
  DrawPass(*frame.quad, programs.blurTiles, widened_,
           {Input(units::kBlurTilesSource, occupied_.TextureId())}, [](sdk::ShaderProgram& p) {
             p.Set("tileSize", 1);
             p.Set("reach", kReachTiles);
           });
  // The scope writes all stencil bits, the clear included.
  sdk::ScopedStencilTest marking(firstTarget.FramebufferId(), GL_ALWAYS, kActive, GL_REPLACE);
  const GLint cleared = 0;
  glClearBufferiv(GL_STENCIL, 0, &cleared);
  DrawPass(*frame.quad, programs.tileStencil, firstTarget,
           {Input(units::kStencilTiles, widened_.TextureId())},
           [](sdk::ShaderProgram& p) { p.Set("tileSize", kTileSize); });
}

void BlurTiles::DrawSplit(const sdk::RenderTarget& target, sdk::ShaderProgram& full,
                          sdk::ShaderProgram& quiet,
                          const std::function<void(sdk::ShaderProgram&)>& draw) {
  {
    sdk::ScopedStencilTest activeOnly(target.FramebufferId(), GL_EQUAL, kActive, GL_KEEP);
    draw(full);
  }
  sdk::ScopedStencilTest quietOnly(target.FramebufferId(), GL_NOTEQUAL, kActive, GL_KEEP);
  draw(quiet);
}

}  // namespace fields
