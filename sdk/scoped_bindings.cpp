/*
 * Saves GL state, changes it for a pass and puts it back in the destructors. Separate guards cover
 * a framebuffer binding, the wide set of state a host may have left, and the stencil test. They
 * nest: the host guard switches the stencil test off, and a stencil guard inside it switches the
 * test on and off again. Restoring acts on whichever context is current, so a guard must end in
 * the context it began in, and inner guards must end before outer ones.
 */
#include "sdk/scoped_bindings.h"

namespace sdk {
namespace {

// Each would clip, blend, discard or mask what a full-screen pass writes.
constexpr GLenum kSwitchedOff[ScopedHostState::kSwitches] = {
    GL_BLEND,      GL_SCISSOR_TEST,   GL_DEPTH_TEST,         GL_STENCIL_TEST,
    GL_CULL_FACE,  GL_COLOR_LOGIC_OP, GL_RASTERIZER_DISCARD, GL_SAMPLE_ALPHA_TO_COVERAGE,
    GL_SAMPLE_MASK};

}  // namespace

// GL keeps separate draw and read bindings that may differ, and binding GL_FRAMEBUFFER replaces
// both, so both are saved.
ScopedFramebufferBinding::ScopedFramebufferBinding(GLuint framebuffer) {
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &lastDrawFbo_);
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &lastReadFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

ScopedFramebufferBinding::~ScopedFramebufferBinding() {
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(lastDrawFbo_));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(lastReadFbo_));
}

// Each value is read before it is overwritten. The viewport is saved by the viewport_ member
// before this body runs, and that member restores it after the destructor's body.
ScopedHostState::ScopedHostState(GLuint sampler) {
  glGetIntegerv(GL_CURRENT_PROGRAM, &lastProgram_);
  glGetIntegerv(GL_ACTIVE_TEXTURE, &lastActiveUnit_);
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &lastVertexArray_);
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &lastArrayBuffer_);
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &lastDrawFbo_);
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &lastReadFbo_);
  for (int unit = 0; unit < kUnits; ++unit) {
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &lastTextures_[unit]);
    glGetIntegerv(GL_SAMPLER_BINDING, &lastSamplers_[unit]);
    // A sampler object on a unit overrides the filtering and wrapping stored in the texture, so
    // the host's textures need no parameter changes.
    glBindSampler(static_cast<GLuint>(unit), sampler);
  }
  glActiveTexture(static_cast<GLenum>(lastActiveUnit_));
  // Blending and colour masks per draw buffer, before the switches go off.
  GLint maxDrawBuffers = 1;
  glGetIntegerv(GL_MAX_DRAW_BUFFERS, &maxDrawBuffers);
  // Keeps the count within lastDrawBuffers_: a reported 16 becomes 8, 4 stays 4, and anything
  // below 1 becomes 1.
  drawBuffers_ =
      maxDrawBuffers < 1 ? 1 : (maxDrawBuffers > kDrawBuffers ? kDrawBuffers : maxDrawBuffers);
  for (GLuint i = 0; i < static_cast<GLuint>(drawBuffers_); ++i) {
    DrawBufferState& state = lastDrawBuffers_[i];
    state.blend = glIsEnabledi(GL_BLEND, i);
    glGetIntegeri_v(GL_BLEND_EQUATION_RGB, i, &state.blendEquation[0]);
    glGetIntegeri_v(GL_BLEND_EQUATION_ALPHA, i, &state.blendEquation[1]);
    glGetIntegeri_v(GL_BLEND_SRC_RGB, i, &state.blendFunc[0]);
    glGetIntegeri_v(GL_BLEND_DST_RGB, i, &state.blendFunc[1]);
    glGetIntegeri_v(GL_BLEND_SRC_ALPHA, i, &state.blendFunc[2]);
    glGetIntegeri_v(GL_BLEND_DST_ALPHA, i, &state.blendFunc[3]);
    glGetBooleani_v(GL_COLOR_WRITEMASK, i, state.colorMask);
  }
  // glDisable(GL_BLEND) clears blending on all draw buffers at once and glIsEnabled(GL_BLEND)
  // reports only buffer 0, hence the per-buffer reads above. The shared index ties lastEnabled_ to
  // kSwitchedOff, so kSwitches must match the number of entries in that table.
  for (int i = 0; i < kSwitches; ++i) {
    lastEnabled_[i] = glIsEnabled(kSwitchedOff[i]);
    glDisable(kSwitchedOff[i]);
  }
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glGetIntegerv(GL_SCISSOR_BOX, lastScissorBox_);
  // A host drawing wireframe would turn our full-screen passes into lines.
  glGetIntegerv(GL_POLYGON_MODE, lastPolygonMode_);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  // With a host's pixel buffer bound, creating a render target would read
  // its contents, and a read-back would write into it.
  glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &lastPixelPackBuffer_);
  glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &lastPixelUnpackBuffer_);
  glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
  glGetIntegerv(GL_PACK_ALIGNMENT, &lastPackAlignment_);
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &lastUnpackAlignment_);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

ScopedHostState::~ScopedHostState() {
  // Must run before the per-buffer loop, because glEnable(GL_BLEND) turns blending on for all draw
  // buffers. If the host blended into buffer 0 only, this turns it on everywhere and the loop then
  // turns it off again for buffers 1 and up.
  for (int i = 0; i < kSwitches; ++i) {
    if (lastEnabled_[i]) glEnable(kSwitchedOff[i]);
  }
  for (GLuint i = 0; i < static_cast<GLuint>(drawBuffers_); ++i) {
    const DrawBufferState& state = lastDrawBuffers_[i];
    if (state.blend) {
      glEnablei(GL_BLEND, i);
    } else {
      glDisablei(GL_BLEND, i);
    }
    glBlendEquationSeparatei(i, static_cast<GLenum>(state.blendEquation[0]),
                             static_cast<GLenum>(state.blendEquation[1]));
    glBlendFuncSeparatei(
        i, static_cast<GLenum>(state.blendFunc[0]), static_cast<GLenum>(state.blendFunc[1]),
        static_cast<GLenum>(state.blendFunc[2]), static_cast<GLenum>(state.blendFunc[3]));
    glColorMaski(i, state.colorMask[0], state.colorMask[1], state.colorMask[2], state.colorMask[3]);
  }
  glScissor(lastScissorBox_[0], lastScissorBox_[1], lastScissorBox_[2], lastScissorBox_[3]);
  glPolygonMode(GL_FRONT_AND_BACK, static_cast<GLenum>(lastPolygonMode_[0]));
  glPixelStorei(GL_PACK_ALIGNMENT, lastPackAlignment_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, lastUnpackAlignment_);
  glBindBuffer(GL_PIXEL_PACK_BUFFER, static_cast<GLuint>(lastPixelPackBuffer_));
  glBindBuffer(GL_PIXEL_UNPACK_BUFFER, static_cast<GLuint>(lastPixelUnpackBuffer_));
  for (int unit = 0; unit < kUnits; ++unit) {
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(lastTextures_[unit]));
    glBindSampler(static_cast<GLuint>(unit), static_cast<GLuint>(lastSamplers_[unit]));
  }
  // The loop left unit 15 active, so the host's unit is chosen after it.
  glActiveTexture(static_cast<GLenum>(lastActiveUnit_));
  // The element array buffer binding is part of the vertex array and returns with it. The array
  // buffer binding is not, so it is set separately.
  glBindVertexArray(static_cast<GLuint>(lastVertexArray_));
  glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(lastArrayBuffer_));
  // A program the host deleted while it was current is gone once another was
  // used: making it current again would be an error.
  const GLuint program = static_cast<GLuint>(lastProgram_);
  glUseProgram(program != 0 && glIsProgram(program) == GL_TRUE ? program : 0);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(lastDrawFbo_));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(lastReadFbo_));
}

ScopedStencilTest::FaceState ScopedStencilTest::Query(GLenum face) {
  const bool front = face == GL_FRONT;
  FaceState state;
  glGetIntegerv(front ? GL_STENCIL_FUNC : GL_STENCIL_BACK_FUNC, &state.func);
  glGetIntegerv(front ? GL_STENCIL_REF : GL_STENCIL_BACK_REF, &state.ref);
  glGetIntegerv(front ? GL_STENCIL_VALUE_MASK : GL_STENCIL_BACK_VALUE_MASK, &state.valueMask);
  glGetIntegerv(front ? GL_STENCIL_WRITEMASK : GL_STENCIL_BACK_WRITEMASK, &state.writeMask);
  glGetIntegerv(front ? GL_STENCIL_FAIL : GL_STENCIL_BACK_FAIL, &state.failOp);
  glGetIntegerv(front ? GL_STENCIL_PASS_DEPTH_FAIL : GL_STENCIL_BACK_PASS_DEPTH_FAIL,
                &state.depthFailOp);
  glGetIntegerv(front ? GL_STENCIL_PASS_DEPTH_PASS : GL_STENCIL_BACK_PASS_DEPTH_PASS,
                &state.passOp);
  return state;
}

// The masks are held signed because glGetIntegerv fills GLints. The cast turns the default ~0 of
// test_ into 0xFFFFFFFF, all bits.
void ScopedStencilTest::Apply(GLenum face, const FaceState& state) {
  glStencilFuncSeparate(face, static_cast<GLenum>(state.func), state.ref,
                        static_cast<GLuint>(state.valueMask));
  glStencilMaskSeparate(face, static_cast<GLuint>(state.writeMask));
  glStencilOpSeparate(face, static_cast<GLenum>(state.failOp),
                      static_cast<GLenum>(state.depthFailOp), static_cast<GLenum>(state.passOp));
}

// Initialisers run in the order the members are declared, so binding_ binds the stencil
// framebuffer before Query() reads the reference values. Declaring binding_ after lastFront_ would
// read them under the previous framebuffer.
ScopedStencilTest::ScopedStencilTest(GLuint stencilFramebuffer, GLenum func, GLint ref,
                                     GLenum passOp)
    : binding_(stencilFramebuffer),
      lastEnabled_(glIsEnabled(GL_STENCIL_TEST)),
      lastFront_(Query(GL_FRONT)),
      lastBack_(Query(GL_BACK)) {
  // The masks and the two failure operations keep the FaceState defaults, all bits and GL_KEEP.
  // With GL_EQUAL, reference 1 and GL_INCR, a stored 1 becomes 2 and a stored 0 stays 0.
  test_.func = static_cast<GLint>(func);
  test_.ref = ref;
  test_.passOp = static_cast<GLint>(passOp);
  Apply(GL_FRONT_AND_BACK, test_);
  glEnable(GL_STENCIL_TEST);
}

// Changes only test_ and not the saved faces, so the destructor still restores the state from
// before the constructor, however often this is called.
void ScopedStencilTest::Set(GLenum func, GLenum passOp) {
  test_.func = static_cast<GLint>(func);
  test_.passOp = static_cast<GLint>(passOp);
  Apply(GL_FRONT_AND_BACK, test_);
}

// This body runs before binding_ is destroyed, so the saved references are set while the stencil
// framebuffer is still bound. The faces are restored one by one because the previous state may
// differ between them.
ScopedStencilTest::~ScopedStencilTest() {
  Apply(GL_FRONT, lastFront_);
  Apply(GL_BACK, lastBack_);
  if (!lastEnabled_) glDisable(GL_STENCIL_TEST);
}

}  // namespace sdk
