// GL bindings that undo themselves when the scope ends, so every path out of a
// pass (early returns included) leaves the bindings as the pass found them.
#pragma once

#include <GL/glew.h>

namespace sdk {

// Binds a framebuffer for drawing and reading; restores the previous draw and
// read bindings.
class ScopedFramebufferBinding {
 public:
  explicit ScopedFramebufferBinding(GLuint framebuffer);
  ~ScopedFramebufferBinding();
  ScopedFramebufferBinding(const ScopedFramebufferBinding&) = delete;
  ScopedFramebufferBinding& operator=(const ScopedFramebufferBinding&) = delete;

 private:
  GLint lastDrawFbo_ = 0;
  GLint lastReadFbo_ = 0;
};

// Makes a texture unit active; unit 0 is active again afterwards.
class ScopedActiveTextureUnit {
 public:
  explicit ScopedActiveTextureUnit(GLuint unit) { glActiveTexture(GL_TEXTURE0 + unit); }
  ~ScopedActiveTextureUnit() { glActiveTexture(GL_TEXTURE0); }
  ScopedActiveTextureUnit(const ScopedActiveTextureUnit&) = delete;
  ScopedActiveTextureUnit& operator=(const ScopedActiveTextureUnit&) = delete;
};

// Binds a texture on the active unit; that unit's binding is empty afterwards.
class ScopedTextureBinding {
 public:
  ScopedTextureBinding(GLenum target, GLuint texture) : target_(target) {
    glBindTexture(target, texture);
  }
  ~ScopedTextureBinding() { glBindTexture(target_, 0); }
  ScopedTextureBinding(const ScopedTextureBinding&) = delete;
  ScopedTextureBinding& operator=(const ScopedTextureBinding&) = delete;

 private:
  GLenum target_;
};

class Scoped2DTextureBinding : public ScopedTextureBinding {
 public:
  explicit Scoped2DTextureBinding(GLuint texture) : ScopedTextureBinding(GL_TEXTURE_2D, texture) {}
};

// Binds a 2D texture on the active unit and gives the unit back the 2D
// texture it had, for a short look at or set-up of one texture between other
// code's bindings.
class ScopedRestored2DTextureBinding {
 public:
  explicit ScopedRestored2DTextureBinding(GLuint texture) {
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous_);
    glBindTexture(GL_TEXTURE_2D, texture);
  }
  ~ScopedRestored2DTextureBinding() {
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous_));
  }
  ScopedRestored2DTextureBinding(const ScopedRestored2DTextureBinding&) = delete;
  ScopedRestored2DTextureBinding& operator=(const ScopedRestored2DTextureBinding&) = delete;

 private:
  GLint previous_ = 0;
};

// Makes a program current; no program is current afterwards.
class ScopedShaderBinding {
 public:
  explicit ScopedShaderBinding(GLuint program) { glUseProgram(program); }
  ~ScopedShaderBinding() { glUseProgram(0); }
  ScopedShaderBinding(const ScopedShaderBinding&) = delete;
  ScopedShaderBinding& operator=(const ScopedShaderBinding&) = delete;
};

// Saves the viewport and sets it back when the scope ends.
class ScopedViewport {
 public:
  ScopedViewport() { glGetIntegerv(GL_VIEWPORT, lastViewport_); }
  ~ScopedViewport() {
    glViewport(lastViewport_[0], lastViewport_[1], lastViewport_[2], lastViewport_[3]);
  }
  ScopedViewport(const ScopedViewport&) = delete;
  ScopedViewport& operator=(const ScopedViewport&) = delete;
  const GLint* Saved() const { return lastViewport_; }

 private:
  GLint lastViewport_[4] = {};
};

// Switches the stencil test on for both faces: fragments pass where
// `func`(ref, stored value) holds, and passing fragments apply `passOp` to the
// stored value (failing ones keep it), all bits written. The previous switch,
// tests, operations and write masks come back when the scope ends.
class ScopedStencilTest {
 public:
  // `stencilFramebuffer` has a stencil attachment and stays bound for the
  // scope: GL reports the reference value clamped to the stencil bits of the
  // bound framebuffer, so a host's reference survives only if it is read and
  // set again there.
  ScopedStencilTest(GLuint stencilFramebuffer, GLenum func, GLint ref, GLenum passOp);
  ~ScopedStencilTest();
  // Tests with `func` and applies `passOp` from here on, same reference and
  // masks; cheaper than a second scope, which would save and restore the
  // whole state again.
  void Set(GLenum func, GLenum passOp);
  ScopedStencilTest(const ScopedStencilTest&) = delete;
  ScopedStencilTest& operator=(const ScopedStencilTest&) = delete;

 private:
  struct FaceState {
    GLint func = GL_ALWAYS;
    GLint ref = 0;
    GLint valueMask = ~0;
    GLint writeMask = ~0;
    GLint failOp = GL_KEEP;
    GLint depthFailOp = GL_KEEP;
    GLint passOp = GL_KEEP;
  };
  static FaceState Query(GLenum face);
  static void Apply(GLenum face, const FaceState& state);

  ScopedFramebufferBinding binding_;
  GLboolean lastEnabled_ = GL_FALSE;
  FaceState lastFront_;
  FaceState lastBack_;
  FaceState test_;
};

// Everything a host may have set that a frame of ours touches or that would
// change our picture: program, active unit, the 2D textures and sampler
// objects on every unit, vertex array and array buffer, framebuffers, pixel
// buffers and alignments, viewport, scissor box, polygon mode, the
// fixed-function switches our passes need off (blending, scissor, depth,
// stencil, culling, logic op, rasterizer discard, multisample coverage), and
// the blending and colour mask of every draw buffer (a host may set them per
// buffer; our layer passes blend per buffer). One guard around a whole host
// call sets those, binds `sampler` on every unit so host textures are sampled
// through our own state, and gives the host its state back; so a pass that
// blends or scissors only sets that up and switches it off again.
class ScopedHostState {
 public:
  static constexpr int kUnits = 16;
  static constexpr int kSwitches = 9;
  // OpenGL 4.1 promises at least this many draw buffers; we use fewer.
  static constexpr int kDrawBuffers = 8;
  explicit ScopedHostState(GLuint sampler);
  ~ScopedHostState();
  ScopedHostState(const ScopedHostState&) = delete;
  ScopedHostState& operator=(const ScopedHostState&) = delete;

 private:
  struct DrawBufferState {
    GLboolean blend = GL_FALSE;
    GLint blendEquation[2] = {GL_FUNC_ADD, GL_FUNC_ADD};      // colour, alpha
    GLint blendFunc[4] = {GL_ONE, GL_ZERO, GL_ONE, GL_ZERO};  // colour src, dst; alpha
    GLboolean colorMask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
  };

  GLint lastProgram_ = 0;
  GLint lastActiveUnit_ = GL_TEXTURE0;
  GLint lastTextures_[kUnits] = {};
  GLint lastSamplers_[kUnits] = {};
  GLint lastVertexArray_ = 0;
  GLint lastArrayBuffer_ = 0;
  GLint lastPixelPackBuffer_ = 0;
  GLint lastPixelUnpackBuffer_ = 0;
  GLint lastDrawFbo_ = 0;
  GLint lastReadFbo_ = 0;
  GLint lastPolygonMode_[2] = {GL_FILL, GL_FILL};
  GLint lastPackAlignment_ = 4;
  GLint lastUnpackAlignment_ = 4;
  GLint lastScissorBox_[4] = {};
  GLboolean lastEnabled_[kSwitches] = {};
  int drawBuffers_ = 1;
  DrawBufferState lastDrawBuffers_[kDrawBuffers];
  ScopedViewport viewport_;
};

}  // namespace sdk
