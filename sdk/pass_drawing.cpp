/*
 * Applies and undoes the GL state around a pass. A PassTarget only records where to draw;
 * ScopedPassTarget applies it, ScopedPassInputs then fills texture units, and DrawQuad issues the
 * draws. Destructors run in reverse, so inputs are unbound while the target is still bound.
 */
#include "sdk/pass_drawing.h"

#include <algorithm>

namespace sdk {

void ScopedPassInputs::Bind(const PassInput& input) {
  // Inputs past the sixteenth are ignored, and their samplers are not set.
  if (count_ == kMaxInputs) return;
  glActiveTexture(GL_TEXTURE0 + input.unit);
  glBindTexture(GL_TEXTURE_2D, input.texture);
  program_.Set(input.sampler, static_cast<int>(input.unit));
  units_[count_++] = input.unit;
}

ScopedPassInputs::~ScopedPassInputs() {
  for (int i = count_ - 1; i >= 0; --i) {
    glActiveTexture(GL_TEXTURE0 + units_[i]);
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  glActiveTexture(GL_TEXTURE0);
}

PassTarget::PassTarget(GLuint framebuffer, int width, int height,
                       std::initializer_list<GLenum> drawBuffers)
    : framebuffer_(framebuffer), viewport_{0, 0, width, height} {
  // Extra entries are dropped: five given, the first four kept.
  drawBufferCount_ = static_cast<GLsizei>(std::min(drawBuffers.size(), kMaxDrawBuffers));
  std::copy_n(drawBuffers.begin(), drawBufferCount_, drawBuffers_.begin());
}

PassTarget PassTarget::Bound() {
  // The draw buffer count stays 0, so ScopedPassTarget leaves the framebuffer's own selection
  // alone.
  PassTarget target;
  GLint framebuffer = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
  target.framebuffer_ = static_cast<GLuint>(framebuffer);
  glGetIntegerv(GL_VIEWPORT, target.viewport_);
  return target;
}

ScopedPassTarget::ScopedPassTarget(const PassTarget& target) : framebuffer_(target.framebuffer_) {
  const GLint* v = target.viewport_;
  // Both members are constructed before this runs, so viewport_ can save the old viewport first.
  glViewport(v[0], v[1], v[2], v[3]);
  // Draw buffers are state of the bound framebuffer, so the binding must come first.
  if (target.drawBufferCount_ > 0)
    glDrawBuffers(target.drawBufferCount_, target.drawBuffers_.data());
}

namespace {

// The scissor test on while the rectangles are drawn, off again afterwards,
// as the frame's guard of the host's state keeps it.
class ScopedScissorTest {
 public:
  ScopedScissorTest() { glEnable(GL_SCISSOR_TEST); }
  ~ScopedScissorTest() { glDisable(GL_SCISSOR_TEST); }
  ScopedScissorTest(const ScopedScissorTest&) = delete;
  ScopedScissorTest& operator=(const ScopedScissorTest&) = delete;
};

}  // namespace

void DrawQuad(const sdk::FullscreenQuad& quad, const QuadDraws& draws) {
  // Null means one unclipped draw; an empty list draws nothing.
  if (draws.rects == nullptr) {
    quad.DrawInstances(draws.instances);
    return;
  }
  ScopedScissorTest scissorTest;
  for (const PixelRect& rect : *draws.rects) {
    glScissor(rect.x, rect.y, rect.width, rect.height);
    quad.DrawInstances(draws.instances);
  }
}

}  // namespace sdk
