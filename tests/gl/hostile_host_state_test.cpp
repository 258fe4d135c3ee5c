// A host that leaves its GL state however it likes: its input texture
// mipmap-incomplete, nearest-filtered or repeating, sampler objects on the
// units we use, wireframe, pixel buffers, odd alignments and blending. The real plug-in
// must draw the same picture as for a tidy host and give every setting back.
//
// CTest runs this suite under FX_DEMO_CLOCK, so every picture is repeatable.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/gl/picture_check.h"
#include "tests/gl/ruzudazerevo_host_support.h"
#include "tests/gl/shared_gl_context.h"

namespace {

using smoke_host::kFrameInterval;

constexpr int kFrames = 3;
constexpr double kStartTime = 10.0;

smoke_host::Figure StandingFigure() { return smoke_host::Figure{}; }

// What a careless host may have done; `samplers` collects the sampler
// objects it made so the test can delete them.
struct HostHabit {
  const char* name;
  // Runs before each frame, after TidyUp. A sampler made here must go into samplers, or TidyUp
  // can't delete it.
  std::function<void(GLuint inputTexture, std::vector<GLuint>& samplers)> apply;
};

// Works through the active unit and leaves 0 on its 2D target, so no binding that must survive may
// be there.
void SetTextureParameter(GLuint texture, GLenum name, GLint value) {
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, name, value);
  glBindTexture(GL_TEXTURE_2D, 0);
}

// While a sampler object is bound to a unit, its filters and wrap modes replace the texture's own
// for reads through that unit. The name is both returned and added to samplers for deletion.
GLuint HostSampler(GLint filter, GLint wrap, std::vector<GLuint>& samplers) {
  GLuint sampler = 0;
  glGenSamplers(1, &sampler);
  glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, filter);
  glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, wrap);
  glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, wrap);
  samplers.push_back(sampler);
  return sampler;
}

// Built once, on the first call. The name of a habit appears in the failure trace and in the label
// given to PicturesMatch.
const std::vector<HostHabit>& HostHabits() {
  static const std::vector<HostHabit> habits = {
      {"mipmap-incomplete input (GL's default minification, no mip levels)",
       [](GLuint texture, std::vector<GLuint>&) {
         // A mipmap filter needs a full chain of levels. Without one the texture is incomplete,
         // and a shader reading it gets black instead of the picture.
         SetTextureParameter(texture, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_LINEAR);
       }},
      {"nearest-filtered input",
       [](GLuint texture, std::vector<GLuint>&) {
         // A read between texel centres would snap to one texel instead of mixing its neighbours,
         // so a resampled picture would differ.
         SetTextureParameter(texture, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
         SetTextureParameter(texture, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
       }},
      {"repeating input",
       [](GLuint texture, std::vector<GLuint>&) {
         // Reads past an edge would fetch texels from the opposite side in S and mirrored ones in
         // T, where clamping gives the edge texel.
         SetTextureParameter(texture, GL_TEXTURE_WRAP_S, GL_REPEAT);
         SetTextureParameter(texture, GL_TEXTURE_WRAP_T, GL_MIRRORED_REPEAT);
       }},
      {"input with its base level above 0",
       [](GLuint texture, std::vector<GLuint>&) {
         SetTextureParameter(texture, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
         // With the maximum level at 0, a single image counts as a complete chain, so this mipmap
         // filter is valid, unlike the one in the first habit.
         SetTextureParameter(texture, GL_TEXTURE_MAX_LEVEL, 0);
         SetTextureParameter(texture, GL_TEXTURE_MIN_LOD, 3);
       }},
      {"host sampler objects on every unit",
       [](GLuint, std::vector<GLuint>& samplers) {
         // One sampler serves all 16 units, so textures of the plug-in itself would be read
         // through it too unless it is replaced or unbound for the frame.
         const GLuint sampler = HostSampler(GL_NEAREST_MIPMAP_NEAREST, GL_REPEAT, samplers);
         for (GLuint unit = 0; unit < 16; ++unit) glBindSampler(unit, sampler);
       }},
      {"wireframe, pixel buffers, odd alignments and switches on",
       [](GLuint, std::vector<GLuint>&) {
         // In line mode a full-screen quad would draw just the edges of its triangles.
         glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
         glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
         // With alignment 8, rows start at multiples of 8 bytes: a row of three RGBA8 pixels, 12
         // bytes long, takes up 16.
         glPixelStorei(GL_PACK_ALIGNMENT, 8);
         glEnable(GL_COLOR_LOGIC_OP);
         glLogicOp(GL_XOR);
         glEnable(GL_SCISSOR_TEST);
         // Writes would be limited to a 4 x 4 corner, and the discard enabled next drops
         // primitives before rasterisation and makes clears do nothing.
         glScissor(0, 0, 4, 4);
         glEnable(GL_RASTERIZER_DISCARD);
         glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
       }},
      {"blending on with a function and equation of its own",
       [](GLuint, std::vector<GLuint>&) {
         glEnable(GL_BLEND);
         // GL_MAX ignores the factors and keeps the larger colour. Alpha becomes destination * 1 -
         // source * constant alpha, so with GL's initial constant of 0 the drawn alpha would not
         // arrive at all.
         glBlendEquationSeparate(GL_MAX, GL_FUNC_REVERSE_SUBTRACT);
         glBlendFuncSeparate(GL_ZERO, GL_SRC_COLOR, GL_CONSTANT_ALPHA, GL_ONE);
       }},
  };
  return habits;
}

// Undoes whatever a habit may have set, so the next case starts tidy.
void TidyUp(GLuint texture, std::vector<GLuint>& samplers) {
  // Linear and clamped is the tidy state here, not GL's defaults, which are a mipmap filter and
  // repeat.
  SetTextureParameter(texture, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  SetTextureParameter(texture, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  SetTextureParameter(texture, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  SetTextureParameter(texture, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // 1000 and -1000 are GL's initial values for these two parameters and in practice mean no limit.
  SetTextureParameter(texture, GL_TEXTURE_MAX_LEVEL, 1000);
  SetTextureParameter(texture, GL_TEXTURE_MIN_LOD, -1000);
  // Samplers are unbound, then deleted, then forgotten, so a second call doesn't delete the same
  // names again. With an empty list the delete does nothing.
  for (GLuint unit = 0; unit < 16; ++unit) glBindSampler(unit, 0);
  glDeleteSamplers(static_cast<GLsizei>(samplers.size()), samplers.data());
  samplers.clear();
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  // Once these switches are off, the logic op mode and the scissor box have no effect, so their
  // values may stay.
  glDisable(GL_COLOR_LOGIC_OP);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_RASTERIZER_DISCARD);
  glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
  glDisable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  glBlendFunc(GL_ONE, GL_ZERO);
}

// A fresh instance over the standing figure; the last of its frames.
hostkit::FloatImage RenderFresh(smoke_host::SmokeHost& host,
                                const std::function<void()>& beforeEachFrame) {
  // A new instance per call keeps one case from continuing the frames of another.
  const int instance = host.AddInstance({});
  hostkit::FloatImage picture;
  // A negative index means there is no instance; the caller sees that as a picture without pixels.
  if (instance < 0) return picture;
  // The frames are drawn at 10, 10 + kFrameInterval and 10 + 2 * kFrameInterval, the same times
  // for the tidy run and for each habit, so the pictures can be compared.
  for (int frame = 0; frame < kFrames; ++frame) {
    beforeEachFrame();
    picture = host.Render(instance, kStartTime + frame * kFrameInterval);
  }
  return picture;
}

// The reference is drawn first with nothing set, then each habit is drawn by the same host with
// the same input and times. That leaves the habit as the difference between the two pictures.
TEST(HostileHostState, HostTextureStateAndHostSettingsDoNotChangeThePicture) {
  ASSERT_TRUE(fxtest::UseSharedGLContext());
  smoke_host::SmokeHost host;
  ASSERT_TRUE(host.Ready());
  host.SetInput(
      smoke_host::FigurePicture(smoke_host::kWidth, smoke_host::kHeight, StandingFigure()));
  // The habits change the parameters of this texture, so its name is taken after SetInput.
  const GLuint input = host.InputTextureId();
  std::vector<GLuint> samplers;

  const hostkit::FloatImage tidy = RenderFresh(host, [] {});
  ASSERT_FALSE(tidy.rgba.empty());
  float coverage = 0.0f;
  // Alpha sits at indices 3, 7, 11 and so on. Without this check a plug-in that drew nothing would
  // pass, since blank pictures match each other.
  for (size_t i = 3; i < tidy.rgba.size(); i += 4) coverage = std::max(coverage, tidy.rgba[i]);
  ASSERT_GT(coverage, 0.5f) << "the tidy picture shows the figure";

  for (const HostHabit& habit : HostHabits()) {
    SCOPED_TRACE(habit.name);
    // The host sets its habit before every frame, as it would between its own draws.
    const hostkit::FloatImage picture = RenderFresh(host, [&] {
      // Tidying first deletes the sampler made for the previous frame; otherwise three frames
      // would collect three of them.
      TidyUp(input, samplers);
      habit.apply(input, samplers);
    });
    // The habit of the last frame is still on at this point and would carry over into the next
    // case.
    TidyUp(input, samplers);
    // Identical sampling state and identical work: the same numbers.
    EXPECT_TRUE(
        fxtest::PicturesMatch(picture, tidy, 1e-6f, std::string("host_habit_") + habit.name));
    // glGetError clears the error it reports, so an error caused by one habit isn't counted
    // against the next.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
  host.Release();
}

// Every setting a host may have left on comes back as it was.
TEST(HostileHostState, HostSettingsComeBackAfterAFrame) {
  // Sets values away from GL's defaults, draws one frame and reads them back. Units 0 and 13 carry
  // samplers and unit 1 has none, which covers both a sampler that must return and one that must
  // not stay behind.
  ASSERT_TRUE(fxtest::UseSharedGLContext());
  smoke_host::SmokeHost host;
  ASSERT_TRUE(host.Ready());
  host.SetInput(
      smoke_host::FigurePicture(smoke_host::kWidth, smoke_host::kHeight, StandingFigure()));
  const int instance = host.AddInstance({{"Render_Scale", 3.0f}});  // the blit runs too
  ASSERT_GE(instance, 0);

  GLuint samplers[2] = {};
  glGenSamplers(2, samplers);
  GLuint pixelBuffers[2] = {};
  glGenBuffers(2, pixelBuffers);
  // While these buffers are bound, GL takes the pointers of pixel uploads and read-backs as
  // offsets into them. They hold 16 bytes, so a larger transfer through them would fail with
  // GL_INVALID_OPERATION.
  glBindBuffer(GL_PIXEL_UNPACK_BUFFER, pixelBuffers[0]);
  glBufferData(GL_PIXEL_UNPACK_BUFFER, 16, nullptr, GL_STREAM_DRAW);
  glBindBuffer(GL_PIXEL_PACK_BUFFER, pixelBuffers[1]);
  glBufferData(GL_PIXEL_PACK_BUFFER, 16, nullptr, GL_STREAM_READ);
  glBindSampler(0, samplers[0]);
  glBindSampler(13, samplers[1]);
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 8);
  glEnable(GL_RASTERIZER_DISCARD);
  glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
  glEnable(GL_BLEND);
  // Colour and alpha get different equations and factors, so a restore that wrote one pair to both
  // would be noticed.
  glBlendEquationSeparate(GL_FUNC_SUBTRACT, GL_MIN);
  glBlendFuncSeparate(GL_DST_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_SRC_ALPHA_SATURATE, GL_ZERO);
  // A unit other than 0 is left active to see whether it comes back. The glBindSampler calls above
  // name their unit and don't depend on it.
  glActiveTexture(GL_TEXTURE13);

  // Draw binds the host framebuffer and sets the host viewport. The first
  // test shows the picture is unchanged under these settings.
  ASSERT_TRUE(host.SetTime(instance, kStartTime));
  ASSERT_EQ(host.Draw(instance), ffgl::kSuccess);

  GLint value = 0;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &value);
  EXPECT_EQ(value, GL_TEXTURE13);
  // GL_SAMPLER_BINDING answers for the active unit. Unit 13 should still be active here, and the
  // later checks select their unit first.
  glGetIntegerv(GL_SAMPLER_BINDING, &value);
  EXPECT_EQ(static_cast<GLuint>(value), samplers[1]);
  glActiveTexture(GL_TEXTURE0);
  glGetIntegerv(GL_SAMPLER_BINDING, &value);
  EXPECT_EQ(static_cast<GLuint>(value), samplers[0]);
  // No sampler was bound here, so anything but 0 would be one left over from the frame.
  glActiveTexture(GL_TEXTURE1);
  glGetIntegerv(GL_SAMPLER_BINDING, &value);
  EXPECT_EQ(value, 0);
  // There is room for two values, because the query may write a front and a back mode.
  GLint polygonMode[2] = {};
  glGetIntegerv(GL_POLYGON_MODE, polygonMode);
  EXPECT_EQ(polygonMode[0], GL_LINE);
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &value);
  EXPECT_EQ(value, 1);
  glGetIntegerv(GL_PACK_ALIGNMENT, &value);
  EXPECT_EQ(value, 8);
  glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &value);
  EXPECT_EQ(static_cast<GLuint>(value), pixelBuffers[0]);
  glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &value);
  EXPECT_EQ(static_cast<GLuint>(value), pixelBuffers[1]);
  EXPECT_TRUE(glIsEnabled(GL_SAMPLE_ALPHA_TO_COVERAGE));
  EXPECT_TRUE(glIsEnabled(GL_RASTERIZER_DISCARD));
  // The puffs blend into their layer; the host's blending comes back whole.
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  // Six separate queries make up the blend state. The expected enums are stored as GLint, the type
  // in which the query returns them.
  const std::pair<GLenum, GLint> blendState[] = {{GL_BLEND_EQUATION_RGB, GL_FUNC_SUBTRACT},
                                                 {GL_BLEND_EQUATION_ALPHA, GL_MIN},
                                                 {GL_BLEND_SRC_RGB, GL_DST_COLOR},
                                                 {GL_BLEND_DST_RGB, GL_ONE_MINUS_SRC_COLOR},
                                                 {GL_BLEND_SRC_ALPHA, GL_SRC_ALPHA_SATURATE},
                                                 {GL_BLEND_DST_ALPHA, GL_ZERO}};
  for (const auto& [name, expected] : blendState) {
    glGetIntegerv(name, &value);
    EXPECT_EQ(value, expected) << "blend setting 0x" << std::hex << name;
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  // The context is shared with other tests, so the settings are undone by hand. The discard
  // matters most: left on, it would swallow later draws and clears.
  glActiveTexture(GL_TEXTURE0);
  glDisable(GL_RASTERIZER_DISCARD);
  glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
  glDisable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  glBlendFunc(GL_ONE, GL_ZERO);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glBindSampler(0, 0);
  glBindSampler(13, 0);
  glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
  glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  glDeleteBuffers(2, pixelBuffers);
  glDeleteSamplers(2, samplers);
  host.Release();
}

// A careful host's list of what it saves around a plug-in (ImGui's OpenGL
// backend's, and the rest of the context state a frame could touch), each item
// set to something other than GL's default. A query reads an item back.
struct HostItem {
  const char* name;
  // Called before and after a frame, so it must leave the state as it found it, or the reading
  // itself would show up as a change. Doubles hold 32-bit integers and floats exactly, so the two
  // results can be compared with ==.
  std::function<std::vector<double>()> query;
};

std::vector<double> Integers(GLenum name, int count) {
  // GL isn't told the size of the array, so count must cover all the values it writes for the
  // name, such as 4 for GL_VIEWPORT.
  std::vector<GLint> values(static_cast<size_t>(count));
  glGetIntegerv(name, values.data());
  // The two iterators select the vector's range constructor, which converts each value to double.
  return {values.begin(), values.end()};
}

// Reads state that GL keeps per index, such as the blending of one draw buffer or one word of the
// sample mask.
std::vector<double> IndexedIntegers(GLenum name, GLuint index, int count) {
  std::vector<GLint> values(static_cast<size_t>(count));
  glGetIntegeri_v(name, index, values.data());
  return {values.begin(), values.end()};
}

// For state that GL keeps as floating point: an integer query would round a polygon offset factor
// of 1.5.
std::vector<double> Floats(GLenum name, int count) {
  std::vector<GLfloat> values(static_cast<size_t>(count));
  glGetFloatv(name, values.data());
  return {values.begin(), values.end()};
}

std::vector<double> Booleans(GLenum name, int count) {
  std::vector<GLboolean> values(static_cast<size_t>(count));
  glGetBooleanv(name, values.data());
  return {values.begin(), values.end()};
}

// Single integers, one per name, in order.
std::vector<double> EachInteger(std::initializer_list<GLenum> names) {
  std::vector<double> values;
  // Each name must stand for a single value, since room for one is all that Integers makes here.
  for (GLenum name : names) values.push_back(Integers(name, 1)[0]);
  return values;
}

// A binding on one texture unit, read without leaving that unit active.
std::vector<double> UnitBinding(GLuint unit, GLenum name) {
  // The active unit is itself on the list. If it weren't put back, the readings before a frame
  // would end with unit 15 active, and the frame would no longer start from the host's state.
  GLint active = 0;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
  glActiveTexture(GL_TEXTURE0 + unit);
  std::vector<double> value = Integers(name, 1);
  glActiveTexture(static_cast<GLenum>(active));
  return value;
}

// Makes no GL calls itself; each one happens when a query runs. An item added here also needs an
// unusual value in SetEveryItem and a reset in ResetEveryItem. Left at its default, it could match
// after the frame just because the frame ended on that default.
std::vector<HostItem> CarefulHostList() {
  std::vector<HostItem> items = {
      {"active texture", [] { return Integers(GL_ACTIVE_TEXTURE, 1); }},
      {"program", [] { return Integers(GL_CURRENT_PROGRAM, 1); }},
      {"array buffer", [] { return Integers(GL_ARRAY_BUFFER_BINDING, 1); }},
      {"vertex array", [] { return Integers(GL_VERTEX_ARRAY_BINDING, 1); }},
      {"element array buffer", [] { return Integers(GL_ELEMENT_ARRAY_BUFFER_BINDING, 1); }},
      {"uniform buffer", [] { return Integers(GL_UNIFORM_BUFFER_BINDING, 1); }},
      {"pixel pack buffer", [] { return Integers(GL_PIXEL_PACK_BUFFER_BINDING, 1); }},
      {"pixel unpack buffer", [] { return Integers(GL_PIXEL_UNPACK_BUFFER_BINDING, 1); }},
      {"renderbuffer", [] { return Integers(GL_RENDERBUFFER_BINDING, 1); }},
      {"polygon mode", [] { return Integers(GL_POLYGON_MODE, 2); }},
      {"viewport", [] { return Integers(GL_VIEWPORT, 4); }},
      {"scissor box", [] { return Integers(GL_SCISSOR_BOX, 4); }},
      {"blend colour", [] { return Floats(GL_BLEND_COLOR, 4); }},
      {"clear colour", [] { return Floats(GL_COLOR_CLEAR_VALUE, 4); }},
      {"clear depth", [] { return Floats(GL_DEPTH_CLEAR_VALUE, 1); }},
      {"clear stencil", [] { return Integers(GL_STENCIL_CLEAR_VALUE, 1); }},
      {"depth mask", [] { return Booleans(GL_DEPTH_WRITEMASK, 1); }},
      {"depth function", [] { return Integers(GL_DEPTH_FUNC, 1); }},
      {"depth range", [] { return Floats(GL_DEPTH_RANGE, 2); }},
      {"stencil front",
       [] {
         // GL keeps function, reference, masks and operations for each face, so front and back are
         // read as two items of seven values.
         return EachInteger({GL_STENCIL_FUNC, GL_STENCIL_REF, GL_STENCIL_VALUE_MASK,
                             GL_STENCIL_WRITEMASK, GL_STENCIL_FAIL, GL_STENCIL_PASS_DEPTH_FAIL,
                             GL_STENCIL_PASS_DEPTH_PASS});
       }},
      {"stencil back",
       [] {
         return EachInteger({GL_STENCIL_BACK_FUNC, GL_STENCIL_BACK_REF, GL_STENCIL_BACK_VALUE_MASK,
                             GL_STENCIL_BACK_WRITEMASK, GL_STENCIL_BACK_FAIL,
                             GL_STENCIL_BACK_PASS_DEPTH_FAIL, GL_STENCIL_BACK_PASS_DEPTH_PASS});
       }},
      {"cull face mode and front face",
       [] {
         return EachInteger({GL_CULL_FACE_MODE, GL_FRONT_FACE});
       }},
      {"provoking vertex", [] { return Integers(GL_PROVOKING_VERTEX, 1); }},
      {"logic op mode", [] { return Integers(GL_LOGIC_OP_MODE, 1); }},
      {"point size", [] { return Floats(GL_POINT_SIZE, 1); }},
      {"polygon offset factor", [] { return Floats(GL_POLYGON_OFFSET_FACTOR, 1); }},
      {"polygon offset units", [] { return Floats(GL_POLYGON_OFFSET_UNITS, 1); }},
      {"primitive restart index", [] { return Integers(GL_PRIMITIVE_RESTART_INDEX, 1); }},
      {"sample mask", [] { return IndexedIntegers(GL_SAMPLE_MASK_VALUE, 0, 1); }},
      {"pack and unpack alignment",
       [] {
         return EachInteger({GL_PACK_ALIGNMENT, GL_UNPACK_ALIGNMENT});
       }},
  };
  // These are the units on which SetEveryItem binds a texture and a sampler.
  for (GLuint unit : {0u, 7u, 15u}) {
    // The unit is captured by value, because the query runs long after this loop variable is gone.
    items.push_back({"texture and sampler on a unit", [unit] {
                       std::vector<double> values = UnitBinding(unit, GL_TEXTURE_BINDING_2D);
                       values.push_back(UnitBinding(unit, GL_SAMPLER_BINDING)[0]);
                       return values;
                     }});
  }
  // Blending and colour masks of each draw buffer: the first three differ.
  for (GLuint buffer = 0; buffer < 3; ++buffer) {
    items.push_back(
        {"blending and colour mask of a draw buffer", [buffer] {
           // The vector holds 11 numbers for a buffer: the enable flag, six blend enums and four
           // colour mask flags.
           std::vector<double> values = {static_cast<double>(glIsEnabledi(GL_BLEND, buffer))};
           for (GLenum name : {GL_BLEND_EQUATION_RGB, GL_BLEND_EQUATION_ALPHA, GL_BLEND_SRC_RGB,
                               GL_BLEND_DST_RGB, GL_BLEND_SRC_ALPHA, GL_BLEND_DST_ALPHA})
             values.push_back(IndexedIntegers(name, buffer, 1)[0]);
           GLboolean mask[4] = {};
           glGetBooleani_v(GL_COLOR_WRITEMASK, buffer, mask);
           values.insert(values.end(), mask, mask + 4);
           return values;
         }});
  }
  // GL_BLEND is absent because it is read per draw buffer above.
  constexpr GLenum kSwitches[] = {GL_CULL_FACE,
                                  GL_DEPTH_TEST,
                                  GL_STENCIL_TEST,
                                  GL_SCISSOR_TEST,
                                  GL_PRIMITIVE_RESTART,
                                  GL_COLOR_LOGIC_OP,
                                  GL_RASTERIZER_DISCARD,
                                  GL_SAMPLE_ALPHA_TO_COVERAGE,
                                  GL_SAMPLE_ALPHA_TO_ONE,
                                  GL_SAMPLE_COVERAGE,
                                  GL_SAMPLE_MASK,
                                  GL_FRAMEBUFFER_SRGB,
                                  GL_DITHER,
                                  GL_MULTISAMPLE,
                                  GL_DEPTH_CLAMP,
                                  GL_POLYGON_OFFSET_FILL,
                                  GL_PROGRAM_POINT_SIZE,
                                  GL_LINE_SMOOTH,
                                  GL_TEXTURE_CUBE_MAP_SEAMLESS};
  for (GLenum name : kSwitches) {
    // All switches share one item name, so the switch's own enum goes first in the vector. If
    // GL_CULL_FACE (0x0B44) were lost, the failure would read "was 2884 1, is 2884 0".
    items.push_back({"a switch", [name] {
                       return std::vector<double>{static_cast<double>(name),
                                                  static_cast<double>(glIsEnabled(name))};
                     }});
  }
  return items;
}

// A host's own linked program: a point at the origin in opaque white.
GLuint LinkHostProgram() {
  const char* vertex = "#version 410 core\nvoid main() { gl_Position = vec4(0.0); }\n";
  const char* fragment =
      "#version 410 core\nout vec4 colour;\nvoid main() { colour = vec4(1.0); }\n";
  const GLuint program = glCreateProgram();
  for (const auto& [stage, text] :
       {std::pair{GL_VERTEX_SHADER, vertex}, std::pair{GL_FRAGMENT_SHADER, fragment}}) {
    const GLuint shader = glCreateShader(stage);
    // text is a named pointer, so its address can serve as an array of one string. The null
    // lengths tell GL that it ends at its zero.
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    glAttachShader(program, shader);
    // This merely marks the shader for deletion: it lives on while attached and goes away with the
    // program.
    glDeleteShader(shader);
  }
  glLinkProgram(program);
  // The link status is enough, because a shader that didn't compile can't be linked. On failure
  // the program is deleted and the caller gets 0.
  GLint linked = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (linked == GL_TRUE) return program;
  glDeleteProgram(program);
  return 0;
}

// The host's own objects the list binds.
struct HostObjects {
  GLuint program = 0;
  // Textures and samplers are used in pairs, in the order of units 0, 7 and 15.
  GLuint textures[3] = {};
  GLuint samplers[3] = {};
  GLuint buffers[5] = {};  // array, element, uniform, pack, unpack
  GLuint vertexArray = 0;
  GLuint renderbuffer = 0;

  // Needs a current context. The program is 0 if it didn't link, so the caller checks it before
  // use.
  void Make() {
    program = LinkHostProgram();
    // These are only reserved names; each becomes a 2D texture when SetEveryItem first binds it.
    glGenTextures(3, textures);
    glGenSamplers(3, samplers);
    glGenBuffers(5, buffers);
    glGenVertexArrays(1, &vertexArray);
    glGenRenderbuffers(1, &renderbuffer);
  }
  // Belongs after ResetEveryItem, since a program that is still current would live on after its
  // deletion. GL ignores a program name of 0.
  void Delete() {
    glDeleteProgram(program);
    glDeleteTextures(3, textures);
    glDeleteSamplers(3, samplers);
    glDeleteBuffers(5, buffers);
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteRenderbuffers(1, &renderbuffer);
  }
};

// Every item of the list set away from GL's default, as a host might leave it
// between its own draws.
void SetEveryItem(const HostObjects& host) {
  const GLuint units[3] = {0, 7, 15};
  for (int i = 0; i < 3; ++i) {
    // glBindTexture acts on the active unit, while glBindSampler is given the unit directly.
    glActiveTexture(GL_TEXTURE0 + units[i]);
    glBindTexture(GL_TEXTURE_2D, host.textures[i]);
    glBindSampler(units[i], host.samplers[i]);
  }
  // Neither unit 0 nor one of the units just set, so an active unit that isn't put back shows up.
  glActiveTexture(GL_TEXTURE11);
  glUseProgram(host.program);
  // The vertex array has to come before the element array buffer, because it stores that binding.
  // In the opposite order the buffer would belong to whichever vertex array was bound earlier.
  glBindVertexArray(host.vertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, host.buffers[0]);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, host.buffers[1]);
  glBindBuffer(GL_UNIFORM_BUFFER, host.buffers[2]);
  glBindBuffer(GL_PIXEL_PACK_BUFFER, host.buffers[3]);
  glBindBuffer(GL_PIXEL_UNPACK_BUFFER, host.buffers[4]);
  glBindRenderbuffer(GL_RENDERBUFFER, host.renderbuffer);
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  // Four different numbers make swapped or repeated members visible.
  glScissor(3, 5, 7, 11);
  glBlendColor(0.1f, 0.2f, 0.3f, 0.4f);
  glClearColor(0.9f, 0.8f, 0.7f, 0.6f);
  glClearDepth(0.25);
  glClearStencil(3);
  // With depth writes off, a depth clear changes nothing either.
  glDepthMask(GL_FALSE);
  glDepthFunc(GL_GEQUAL);
  glDepthRange(0.125, 0.75);
  // Function, reference, masks and operations all differ between front and back, so a restore that
  // wrote one face's values to both would fail one of the two stencil items.
  glStencilFuncSeparate(GL_FRONT, GL_NOTEQUAL, 1, 0x0F);
  glStencilFuncSeparate(GL_BACK, GL_GREATER, 2, 0xF0);
  glStencilOpSeparate(GL_FRONT, GL_INCR, GL_DECR, GL_INVERT);
  glStencilOpSeparate(GL_BACK, GL_ZERO, GL_REPLACE, GL_INCR_WRAP);
  glStencilMaskSeparate(GL_FRONT, 0x3C);
  glStencilMaskSeparate(GL_BACK, 0xC3);
  glCullFace(GL_FRONT);
  glFrontFace(GL_CW);
  glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
  glLogicOp(GL_XOR);
  glPointSize(3.0f);
  glPolygonOffset(1.5f, 2.5f);
  glPrimitiveRestartIndex(77);
  glSampleMaski(0, 0x5);
  glPixelStorei(GL_PACK_ALIGNMENT, 2);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
  // Calls without an index set all draw buffers, so those for a single buffer must follow. In the
  // end buffer 0 blends with these values, buffer 1 blends with its own, and buffer 2 has the
  // values of buffer 0 with blending off.
  glBlendEquationSeparate(GL_FUNC_SUBTRACT, GL_MAX);
  glBlendFuncSeparate(GL_DST_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_SRC_ALPHA_SATURATE, GL_ZERO);
  glBlendEquationSeparatei(1, GL_MIN, GL_FUNC_REVERSE_SUBTRACT);
  glBlendFuncSeparatei(1, GL_CONSTANT_COLOR, GL_SRC_ALPHA, GL_ONE, GL_DST_ALPHA);
  glEnable(GL_BLEND);
  glDisablei(GL_BLEND, 2);
  glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_TRUE);
  // Buffer 1 gets the mask 0101, while buffers 0 and 2 keep 1011 from the call above.
  glColorMaski(1, GL_FALSE, GL_TRUE, GL_FALSE, GL_TRUE);
  // These switches are off by default in GL, so on is the value a frame could lose.
  for (GLenum name : {GL_CULL_FACE, GL_DEPTH_TEST, GL_STENCIL_TEST, GL_SCISSOR_TEST,
                      GL_PRIMITIVE_RESTART, GL_COLOR_LOGIC_OP, GL_RASTERIZER_DISCARD,
                      GL_SAMPLE_ALPHA_TO_COVERAGE, GL_SAMPLE_ALPHA_TO_ONE, GL_SAMPLE_COVERAGE,
                      GL_SAMPLE_MASK, GL_FRAMEBUFFER_SRGB, GL_DEPTH_CLAMP, GL_POLYGON_OFFSET_FILL,
                      GL_PROGRAM_POINT_SIZE, GL_LINE_SMOOTH, GL_TEXTURE_CUBE_MAP_SEAMLESS})
    glEnable(name);
  // These two are on by default in GL, so for them off is the unusual value.
  glDisable(GL_DITHER);
  glDisable(GL_MULTISAMPLE);
}

// Back to GL's defaults, so the next tests start tidy.
void ResetEveryItem() {
  for (GLuint unit : {0u, 7u, 15u}) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindSampler(unit, 0);
  }
  glActiveTexture(GL_TEXTURE0);
  glUseProgram(0);
  // This also takes the element array binding out of use, as it belongs to the vertex array; that
  // target is therefore not in the list below.
  glBindVertexArray(0);
  for (GLenum target :
       {GL_ARRAY_BUFFER, GL_UNIFORM_BUFFER, GL_PIXEL_PACK_BUFFER, GL_PIXEL_UNPACK_BUFFER})
    glBindBuffer(target, 0);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glBlendColor(0, 0, 0, 0);
  glClearColor(0, 0, 0, 0);
  glClearDepth(1.0);
  glClearStencil(0);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  glDepthRange(0.0, 1.0);
  // The stencil calls without a face set front and back together, which undoes the separate
  // values. ~0u sets all mask bits.
  glStencilFunc(GL_ALWAYS, 0, ~0u);
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
  glStencilMask(~0u);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  glProvokingVertex(GL_LAST_VERTEX_CONVENTION);
  glLogicOp(GL_COPY);
  glPointSize(1.0f);
  glPolygonOffset(0.0f, 0.0f);
  glPrimitiveRestartIndex(0);
  glSampleMaski(0, ~0u);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // Without an index these calls reach all draw buffers, so the special values of buffers 1 and 2
  // go as well.
  glBlendEquation(GL_FUNC_ADD);
  glBlendFunc(GL_ONE, GL_ZERO);
  glDisable(GL_BLEND);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  for (GLenum name : {GL_CULL_FACE, GL_DEPTH_TEST, GL_STENCIL_TEST, GL_SCISSOR_TEST,
                      GL_PRIMITIVE_RESTART, GL_COLOR_LOGIC_OP, GL_RASTERIZER_DISCARD,
                      GL_SAMPLE_ALPHA_TO_COVERAGE, GL_SAMPLE_ALPHA_TO_ONE, GL_SAMPLE_COVERAGE,
                      GL_SAMPLE_MASK, GL_FRAMEBUFFER_SRGB, GL_DEPTH_CLAMP, GL_POLYGON_OFFSET_FILL,
                      GL_PROGRAM_POINT_SIZE, GL_LINE_SMOOTH, GL_TEXTURE_CUBE_MAP_SEAMLESS})
    glDisable(name);
  glEnable(GL_DITHER);
  glEnable(GL_MULTISAMPLE);
}

std::string Describe(const std::vector<double>& values) {
  // A stream prints six significant digits by default, so two floats that differ by less may look
  // alike in a failure message.
  std::ostringstream text;
  for (double value : values) text << value << ' ';
  return text.str();
}

// Each item of a careful host's list, set before every frame, is as the host
// left it after the frame: with the pre pass's rectangles, the scaled
// blit and the debris layers' blending all drawn, on the first frame and the
// frames after it (which draw the pre table's live region only).
TEST(HostileHostState, EveryItemOfACarefulHostsListComesBack) {
  ASSERT_TRUE(fxtest::UseSharedGLContext());
  smoke_host::SmokeHost host;
  ASSERT_TRUE(host.Ready());
  host.SetInput(
      smoke_host::FigurePicture(smoke_host::kWidth, smoke_host::kHeight, StandingFigure()));
  const int scaled = host.AddInstance({{"Render_Scale", 3.0f}});
  const int debris = host.AddInstance({{"Debris", 1.0f}, {"Material", 7.0f}});  // "Gas Fire"
  ASSERT_GE(scaled, 0);
  ASSERT_GE(debris, 0);
  HostObjects objects;
  // Made once for all frames; SetEveryItem binds the same objects again before each one.
  objects.Make();
  ASSERT_NE(objects.program, 0u);
  const std::vector<HostItem> items = CarefulHostList();

  for (int frame = 0; frame < 3; ++frame) {
    for (int instance : {scaled, debris}) {
      SCOPED_TRACE("instance " + std::to_string(instance) + ", frame " + std::to_string(frame));
      ASSERT_TRUE(host.SetTime(instance, kStartTime + frame * kFrameInterval));
      SetEveryItem(objects);
      // Draw binds the host framebuffer and sets this viewport itself.
      glViewport(0, 0, static_cast<GLsizei>(smoke_host::kWidth),
                 static_cast<GLsizei>(smoke_host::kHeight));
      // An error at this point comes from the settings and not from the plug-in. Reading it also
      // clears it, so it isn't reported again after Draw.
      ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "the host's own settings";
      // The reference is read back from GL instead of being taken from the constants in
      // SetEveryItem, so a value that GL rounds or clamps still compares equal once it is
      // restored.
      std::vector<std::vector<double>> before;
      for (const HostItem& item : items) {
        before.push_back(item.query());
        // A query that fails leaves zeros in its vector, before and after the frame alike, and
        // would pass the comparison. This check catches that.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "reading " << item.name;
      }
      // An EXPECT lets the test go on after a failure, so the items are still compared and
      // ResetEveryItem still runs.
      EXPECT_EQ(host.Draw(instance), ffgl::kSuccess);
      EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
      for (size_t i = 0; i < items.size(); ++i) {
        const std::vector<double> after = items[i].query();
        EXPECT_EQ(after, before[i])
            << items[i].name << ": was " << Describe(before[i]) << ", is " << Describe(after);
      }
      // Done inside the loop, so the objects are also unbound after the last frame, before they
      // are deleted.
      ResetEveryItem();
    }
  }
  objects.Delete();
  host.Release();
  // Covers errors raised while the objects and the host were being released.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A host that deleted its program while it was current: GL deletes it once
// another program is used, so the frame must not make it current again.
TEST(HostileHostState, AProgramDeletedWhileCurrentIsNotMadeCurrentAgain) {
  ASSERT_TRUE(fxtest::UseSharedGLContext());
  smoke_host::SmokeHost host;
  ASSERT_TRUE(host.Ready());
  host.SetInput(
      smoke_host::FigurePicture(smoke_host::kWidth, smoke_host::kHeight, StandingFigure()));
  const int instance = host.AddInstance({});
  ASSERT_GE(instance, 0);
  const GLuint program = LinkHostProgram();
  ASSERT_NE(program, 0u);
  // The order matters: deleting a program that is current only marks it, and its name stays valid
  // until it stops being current.
  glUseProgram(program);
  glDeleteProgram(program);
  ASSERT_TRUE(host.SetTime(instance, kStartTime));
  EXPECT_EQ(host.Draw(instance), ffgl::kSuccess);
  // By now the name is gone if the frame used another program, and glUseProgram with it would
  // leave GL_INVALID_VALUE here.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  // Starts at -1, so a query that wrote nothing wouldn't pass for program 0.
  GLint current = -1;
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  EXPECT_EQ(current, 0);
  // GL has given up the name, so the program really was deleted and not merely replaced.
  EXPECT_EQ(glIsProgram(program), GL_FALSE);
  host.Release();
}

}  // namespace
