/*
 * Runs a probe effect inside a small host and copies what it computes back to the CPU, so that
 * tests can compare numbers. A test builds a picture, the host uploads it as the input texture and
 * processes one frame, and two hooks of the effect fire within that frame. The first copies the
 * analysis fields, the second the texture units and the uniform that the main draw is about to
 * use. Tests then read those copies, which hold the latest frame until the next one replaces them.
 */
#include "tests/gl/fields_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "sdk/gl_helpers.h"
#include "tests/gl/shared_gl_context.h"
#include "tools/hostkit/scoped_gl_state.h"

namespace fxtest {
namespace {

// Draws the input unchanged; mentions neither the body velocity nor the
// spring, so the framework applies its generic inertia.
constexpr const char* kProbeCode =
    "void main()\n"
    "{\n"
    "  fragColor = texture(inputTexture, i_uv);\n"
    "}\n";

uint8_t ToByte(float value) {
  return static_cast<uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

// Takes the nearest texel, without filtering. At a width of 480, u = 0.5 gives column 240, and u =
// 1 would give 480, which the clamp brings back to 479. The picture must not be empty.
float TexturePicture::AtUV(float u, float v, int channel) const {
  const int x = std::clamp(static_cast<int>(u * static_cast<float>(width)), 0, width - 1);
  const int y = std::clamp(static_cast<int>(v * static_cast<float>(height)), 0, height - 1);
  return At(x, y, channel);
}

// Channels are interleaved, so the scan starts at the channel's own offset and steps by 4. The
// first texel seeds the result, so the picture needs at least one.
float TexturePicture::Min(int channel) const {
  float result = At(0, 0, channel);
  for (size_t i = static_cast<size_t>(channel); i < rgba.size(); i += 4) {
    result = std::min(result, rgba[i]);
  }
  return result;
}

float TexturePicture::Max(int channel) const {
  float result = At(0, 0, channel);
  for (size_t i = static_cast<size_t>(channel); i < rgba.size(); i += 4) {
    result = std::max(result, rgba[i]);
  }
  return result;
}

TexturePicture ReadTexture(GLuint texture) {
  TexturePicture picture;
  // A field that has no texture yields an empty picture instead of a GL error.
  if (texture == 0) return picture;
  hostkit::ScopedTexture2DBinding binding;
  glBindTexture(GL_TEXTURE_2D, texture);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &picture.width);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &picture.height);
  picture.rgba.resize(size_t(picture.width) * picture.height * 4);
  // The pack alignment is global GL state and this runs in the middle of the effect's frame, so
  // the previous value is put back afterwards.
  GLint lastPackAlignment = 4;
  glGetIntegerv(GL_PACK_ALIGNMENT, &lastPackAlignment);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, picture.rgba.data());
  glPixelStorei(GL_PACK_ALIGNMENT, lastPackAlignment);
  return picture;
}

// The callback sees y counted upwards from the bottom, as GL does. In a picture 64 high, y = 0
// lands in image row 63; the upload reverses the rows again, so y is also the texture row.
hostkit::Image MakePicture(int width, int height, const std::function<Rgba(int, int)>& colourAt) {
  hostkit::Image image(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgba colour = colourAt(x, y);
      // Image rows run top first.
      uint8_t* pixel = image.Pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(height - 1 - y));
      for (int c = 0; c < 4; ++c) pixel[c] = ToByte(colour[c]);
    }
  }
  return image;
}

hostkit::Image UniformPicture(int width, int height, Rgba colour) {
  return MakePicture(width, height, [&](int, int) { return colour; });
}

ProbeEffect::ProbeEffect(MotionParams motionParams) {
  if (motionParams == MotionParams::kOwn) {
    AddParam(ffglqs::ParamRange::Create("Motion_Sens", 0.6f, 0.0f, 1.0f));
    AddParam(ffglqs::ParamRange::Create("Motion_Decay", 0.94f, 0.0f, 0.99f));
    EnableMotionField();
  }
  fx::EffectDeclaration probe;
  probe.code = kProbeCode;
  if (motionParams == MotionParams::kOwn) probe.motion = fx::Motion::kOwn;
  BuildEffect(probe);
}

// False means that the name is unknown or the parameter refused the value, so tests can assert on
// it.
bool ProbeEffect::SetParam(std::string_view name, float value) {
  ffglqs::Param* param = FindParam(name);
  return param != nullptr && param->SetValueFromHost(value);
}

void ProbeEffect::OnFieldsReady() {
  const fields::AnalysisFields& fields = Fields();
  fields_.mask = ReadTexture(fields.MaskField());
  // Without the motion field the copy is emptied, so no older picture can pass for a current one.
  fields_.motion = Options().motionField ? ReadTexture(fields.MotionField()) : TexturePicture{};
  fields_.physics = ReadTexture(fields.PhysicsField());
  fields_.inertia = ReadTexture(fields.InertiaField());
  fields_.inputTexture = CurrentFrame().currentInput;
  fields_.hostInputTexture = CurrentFrame().hostInputTexture;
  fields_.input = ReadTexture(CurrentFrame().currentInput);
  fields_.frameInterval = fields.FrameInterval();
}

// Queries the live GL state instead of the effect's own records, so it shows what the main draw
// will really sample. The lookup switches the active unit and puts it back, leaving the draw's
// set-up unchanged.
void ProbeEffect::OnBeforeMainDraw() {
  const auto boundOn = [](GLenum unit) {
    GLint lastActive = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &lastActive);
    glActiveTexture(unit);
    GLint texture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glActiveTexture(static_cast<GLenum>(lastActive));
    return static_cast<GLuint>(texture);
  };
  main_.revealTexture = boundOn(GL_TEXTURE6);
  main_.reveal = ReadTexture(main_.revealTexture);
  main_.inertiaTexture = boundOn(GL_TEXTURE15);
  GLint program = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  const GLint location = glGetUniformLocation(static_cast<GLuint>(program), "fxInertiaPre");
  // Stays at -1 when the program has no active uniform of this name, which tells that case apart
  // from a real 0 or 1.
  main_.inertiaPre = -1.0f;
  if (location >= 0) glGetUniformfv(static_cast<GLuint>(program), location, &main_.inertiaPre);
}

ProbeHost::ProbeHost(std::unique_ptr<FXBase> effect, int viewportWidth, int viewportHeight)
    : effect_(std::move(effect)) {
  // Without a context nothing is set up, so a test has to check Ready() before it draws a frame.
  if (!UseSharedGLContext()) return;
  MakeFramebuffer(viewportWidth, viewportHeight);
  const ffgl::Viewport viewport{0, 0, static_cast<uint32_t>(viewportWidth),
                                static_cast<uint32_t>(viewportHeight)};
  ready_ = effect_->InitGL(viewport) == FF_SUCCESS;
  EXPECT_TRUE(ready_) << "GL set-up of the probe effect failed";
}

// The effect frees its GL objects first, while the framebuffer and input texture still exist. The
// final check reports an error left over by the clean-up.
ProbeHost::~ProbeHost() {
  if (effect_) effect_->DeInitGL();
  framebuffer_.Release();
  if (input_ != 0) glDeleteTextures(1, &input_);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

void ProbeHost::MakeFramebuffer(int width, int height) {
  framebuffer_.Release();
  std::string error;
  framebuffer_ =
      hostkit::HostFramebuffer::Create(static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                                       hostkit::HostFramebuffer::Format::kRGBA32F, &error);
  EXPECT_NE(framebuffer_.Fbo(), 0u) << error;
}

// Swaps the framebuffer before telling the effect, which stays initialised throughout; SetUpAgain
// instead tears it down and initialises it at the current size.
void ProbeHost::Resize(int viewportWidth, int viewportHeight) {
  MakeFramebuffer(viewportWidth, viewportHeight);
  effect_->Resize(
      {0, 0, static_cast<uint32_t>(viewportWidth), static_cast<uint32_t>(viewportHeight)});
}

bool ProbeHost::SetUpAgain() {
  effect_->DeInitGL();
  const ffgl::Viewport viewport{0, 0, framebuffer_.Width(), framebuffer_.Height()};
  return effect_->InitGL(viewport) == FF_SUCCESS;
}

// The texture may be larger than the picture, as with hosts that pad their textures. A 480 wide
// picture in a 512 wide allocation ends at u = 0.9375, and the border colour beyond it reveals
// stray sampling. Allocated sizes below the picture's are raised to it.
void ProbeHost::UploadInput(const hostkit::Image& picture, int allocatedWidth, int allocatedHeight,
                            Rgba borderColour) {
  const int width = static_cast<int>(picture.width);
  const int height = static_cast<int>(picture.height);
  allocatedWidth = std::max(allocatedWidth, width);
  allocatedHeight = std::max(allocatedHeight, height);
  hostkit::ScopedTexture2DBinding binding;
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // The border first, then the picture at the origin, bottom row first.
  const hostkit::Image border = UniformPicture(allocatedWidth, allocatedHeight, borderColour);
  // An unchanged allocation keeps its texture name from frame to frame; a different size gets a
  // new texture.
  if (input_ == 0 || allocatedWidth != allocatedWidth_ || allocatedHeight != allocatedHeight_) {
    if (input_ != 0) glDeleteTextures(1, &input_);
    input_ = sdk::CreateSampledTexture(allocatedWidth, allocatedHeight, GL_RGBA8, GL_RGBA,
                                       GL_UNSIGNED_BYTE, border.rgba.data());
    glBindTexture(GL_TEXTURE_2D, input_);
  } else {
    glBindTexture(GL_TEXTURE_2D, input_);
    // Refilling the whole texture clears what an earlier, larger picture left outside the new one.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, allocatedWidth, allocatedHeight, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, border.rgba.data());
  }
  // The border is a single colour, so just the picture needs its rows reversed.
  const std::vector<uint8_t> rows = sdk::ReversedRows(picture.rgba, size_t(width) * 4);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  inputWidth_ = width;
  inputHeight_ = height;
  allocatedWidth_ = allocatedWidth;
  allocatedHeight_ = allocatedHeight;
}

uint32_t ProbeHost::Frame(const hostkit::Image& picture, double hostTime, int allocatedWidth,
                          int allocatedHeight, Rgba borderColour) {
  UploadInput(picture, allocatedWidth, allocatedHeight, borderColour);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.Fbo());
  glViewport(0, 0, static_cast<GLsizei>(framebuffer_.Width()),
             static_cast<GLsizei>(framebuffer_.Height()));
  // The time has to be set before processing, since the fields measure their frame interval from
  // it.
  effect_->SetTime(hostTime);
  ffgl::TextureStruct texture{
      static_cast<uint32_t>(inputWidth_), static_cast<uint32_t>(inputHeight_),
      static_cast<uint32_t>(allocatedWidth_), static_cast<uint32_t>(allocatedHeight_), input_};
  ffgl::TextureStruct* textures[] = {&texture};
  const ffgl::ProcessOpenGLStruct frame{1, textures, framebuffer_.Fbo()};
  const uint32_t result = effect_->ProcessOpenGL(frame);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Also catches errors raised by the upload above, not just by the effect.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "a GL error after a frame";
  return result;
}

}  // namespace fxtest
