#include "fields/tile_stencil.h"

#include <atomic>

#include "fields/analysis_units.h"
#include "sdk/pass_drawing.h"
#include "sdk/scoped_bindings.h"

namespace fields {
namespace {

constexpr GLint kMarked = 1;

// A stencil-only buffer first: a quarter of the bytes to clear and test. A
// driver that cannot draw to one gets the packed depth-stencil format every
// GL 4.1 driver can.
struct StencilFormat {
  GLenum internalFormat;
  GLenum attachment;
};
constexpr StencilFormat kStencilFormats[] = {{GL_STENCIL_INDEX8, GL_STENCIL_ATTACHMENT},
                                             {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL_ATTACHMENT}};

std::atomic<bool> everyFormatRefused{false};

// Passing 0 as the stencil detaches. The result is the completeness of the whole framebuffer,
// which is how a format the driver refuses shows up.
bool AttachStencil(const sdk::RenderTarget& target, GLenum attachment, GLuint stencil) {
  sdk::ScopedFramebufferBinding binding(target.FramebufferId());
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, stencil);
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

}  // namespace

void TileStencil::SetEveryFormatRefused(bool refused) { everyFormatRefused = refused; }

bool TileStencil::Create(std::initializer_list<const sdk::RenderTarget*> targets) {
  Release();
  if (targets.size() == 0 || everyFormatRefused) return false;
  const sdk::RenderTarget& first = **targets.begin();
  for (const StencilFormat& format : kStencilFormats) {
    GLint lastRenderbuffer = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &lastRenderbuffer);
    glGenRenderbuffers(1, stencil_.Address());
    glBindRenderbuffer(GL_RENDERBUFFER, stencil_);
    glRenderbufferStorage(GL_RENDERBUFFER, format.internalFormat, first.Width(), first.Height());
    GLint width = 0;
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &width);
    glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(lastRenderbuffer));
    if (width == 0) {
      // Storage refused: the one error it raised is ours, read off here as a
      // refused render target's is.
      glGetError();
      Release();
      continue;
    }
    bool attached = true;
    for (const sdk::RenderTarget* target : targets) {
      attached = attached && AttachStencil(*target, format.attachment, stencil_);
    }
    if (attached) return true;
    for (const sdk::RenderTarget* target : targets) AttachStencil(*target, format.attachment, 0);
    Release();
  }
  return false;
}

void TileStencil::Release() {
  if (stencil_ != 0) glDeleteRenderbuffers(1, stencil_.Address());
  stencil_ = 0;
}

TileStencil::Scope::Scope(const sdk::RenderTarget& target) {
  GLint attached = GL_NONE;
  {
    sdk::ScopedFramebufferBinding binding(target.FramebufferId());
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &attached);
  }
  if (attached != GL_NONE) test_.emplace(target.FramebufferId(), GL_ALWAYS, kMarked, GL_REPLACE);
}

void TileStencil::Mark(Scope& scope, const sdk::FullscreenQuad& quad,
                       sdk::ShaderProgram& tileStencil, GLuint tiles, int tileSize,
                       const sdk::RenderTarget& target) const {
  if (!Exists() || !scope.test_) return;
  scope.marked_ = true;
  // The scope writes all stencil bits, the clear included. Its framebuffer
  // holds this same stencil buffer, so the clear goes through it.
  scope.test_->Set(GL_ALWAYS, GL_REPLACE);
  const GLint cleared = 0;
  glClearBufferiv(GL_STENCIL, 0, &cleared);
  DrawPass(quad, tileStencil, target, {Input(units::kStencilTiles, tiles)},
           [&](sdk::ShaderProgram& p) { p.Set("tileSize", tileSize); });
}

void TileStencil::DrawSplit(Scope& scope, sdk::ShaderProgram& full, sdk::ShaderProgram& quiet,
                            const std::function<void(sdk::ShaderProgram&)>& draw) {
  DrawMarked(scope, full, draw);
  if (!scope.marked_) return;
  scope.test_->Set(GL_NOTEQUAL, GL_KEEP);
  draw(quiet);
}

// Unmarked, the target holds no stencil buffer, and the test passes
// everywhere.
void TileStencil::DrawMarked(Scope& scope, sdk::ShaderProgram& full,
                             const std::function<void(sdk::ShaderProgram&)>& draw) {
  if (scope.marked_) scope.test_->Set(GL_EQUAL, GL_KEEP);
  draw(full);
}

}  // namespace fields
