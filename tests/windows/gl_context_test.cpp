// The host kit's WGL context and the plug-in's view of it: the current WGL
// context is the id that keeps programs of different contexts apart, and a
// compile error reaches the debugger output.
#include <GL/glew.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

#include "platform/platform.h"
#include "sdk/program_cache.h"
#include "tools/hostkit/headless_gl_context.h"

namespace {

// The sharing test passes these same texts each time, so only the context can make its leases
// differ.
constexpr const char* kVertexText =
    "#version 410 core\n"
    "void main() { gl_Position = vec4(0.0, 0.0, 0.0, 1.0); }\n";
constexpr const char* kFragmentText =
    "#version 410 core\n"
    "out vec4 colour;\n"
    "void main() { colour = vec4(1.0); }\n";

// A failure is recorded here with its reason, but the test goes on with a null pointer, since
// ASSERT cannot be used in a function that returns a value. Callers therefore assert the pointer
// before they use it.
std::unique_ptr<hostkit::HeadlessGLContext> MakeContext() {
  std::string error;
  std::unique_ptr<hostkit::HeadlessGLContext> context = hostkit::HeadlessGLContext::Create(&error);
  EXPECT_NE(context, nullptr) << error;
  return context;
}

// Catches what reaches a debugger: OutputDebugStringA raises
// DBG_PRINTEXCEPTION_C with the text's length and address, and a vectored
// handler sees it before the function's own handler lets it go on.
class DebuggerOutputCapture {
 public:
  DebuggerOutputCapture() {
    // The text is shared by all instances, so a new capture empties it, and two captures should
    // not be alive at once.
    Captured().clear();
    // The 1 puts this handler ahead of the vectored handlers already registered.
    handler_ = AddVectoredExceptionHandler(1, &Handler);
  }
  ~DebuggerOutputCapture() { RemoveVectoredExceptionHandler(handler_); }
  // A copy would remove the same handler a second time.
  DebuggerOutputCapture(const DebuggerOutputCapture&) = delete;
  DebuggerOutputCapture& operator=(const DebuggerOutputCapture&) = delete;

  const std::string& Text() const { return Captured(); }

 private:
  // Windows calls the handler as a plain function without an object, so the text has to be
  // reachable without one.
  static std::string& Captured() {
    static std::string text;
    return text;
  }
  // Called for exceptions of every kind raised in the process, on whichever thread, so the code
  // and the parameter count are checked before the parameters are read. For the text "ab\n" the
  // length is 4, and 3 characters are appended. A length of 0 is left out, as taking 1 from it
  // would wrap round.
  static LONG CALLBACK Handler(EXCEPTION_POINTERS* exception) {
    const EXCEPTION_RECORD* record = exception->ExceptionRecord;
    if (record->ExceptionCode == DBG_PRINTEXCEPTION_C && record->NumberParameters >= 2 &&
        record->ExceptionInformation[0] > 0) {
      // The length counts the terminating zero.
      Captured().append(reinterpret_cast<const char*>(record->ExceptionInformation[1]),
                        record->ExceptionInformation[0] - 1);
    }
    // The handler only listens: exceptions of other kinds must also reach their own handlers
    // unchanged.
    return EXCEPTION_CONTINUE_SEARCH;
  }

  void* handler_;
};

TEST(WindowsGLContext, CoreContextOfAtLeast41IsTheCurrentContextId) {
  std::unique_ptr<hostkit::HeadlessGLContext> context = MakeContext();
  ASSERT_NE(context, nullptr);
  GLint major = 0;
  GLint minor = 0;
  GLint profile = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
  // Makes one number of the version: 4.1 gives 41 and 4.6 gives 46, while 3.3 gives 33 and fails.
  EXPECT_GE(major * 10 + minor, 41);
  EXPECT_NE(profile & GL_CONTEXT_CORE_PROFILE_BIT, 0);

  EXPECT_NE(platform::CurrentGLContext(), nullptr);
  EXPECT_EQ(platform::CurrentGLContext(), context->NativeHandle());
  // With no context current the id must be null, not the last context used; making the context
  // current again must bring the same handle back.
  wglMakeCurrent(nullptr, nullptr);
  EXPECT_EQ(platform::CurrentGLContext(), nullptr);
  context->MakeCurrent();
  EXPECT_EQ(platform::CurrentGLContext(), context->NativeHandle());
}

TEST(WindowsGLContext, ProgramsAreSharedWithinOneContextOnly) {
  std::unique_ptr<hostkit::HeadlessGLContext> first = MakeContext();
  std::unique_ptr<hostkit::HeadlessGLContext> second = MakeContext();
  ASSERT_TRUE(first && second);
  ASSERT_NE(first->NativeHandle(), second->NativeHandle());

  first->MakeCurrent();
  sdk::ProgramLease firstLease = sdk::AcquireProgram(kVertexText, "", kFragmentText);
  ASSERT_NE(firstLease.program, 0u);
  // Counts are compared with this value, not with fixed numbers, as other tests in the process may
  // have compiled programs before.
  const size_t compiled = sdk::ProgramCompileCount();
  sdk::ProgramLease sharedLease = sdk::AcquireProgram(kVertexText, "", kFragmentText);
  EXPECT_EQ(sharedLease.program, firstLease.program);
  EXPECT_EQ(sdk::ProgramCompileCount(), compiled);

  second->MakeCurrent();
  sdk::ProgramLease secondLease = sdk::AcquireProgram(kVertexText, "", kFragmentText);
  // The program is not compared with the first one: each context numbers its own objects, so both
  // may have the same number. The compile count shows that a new one was made.
  EXPECT_NE(secondLease.program, 0u);
  EXPECT_EQ(sdk::ProgramCompileCount(), compiled + 1);
  // Released while its own context is current, because a program can only be deleted there. The
  // two leases of the first context wait until that one is current again.
  sdk::ReleaseProgram(secondLease);

  first->MakeCurrent();
  sdk::ReleaseProgram(sharedLease);
  sdk::ReleaseProgram(firstLease);
  // Deleting a program number that the current context does not know would leave GL_INVALID_VALUE
  // here.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(WindowsDebuggerOutput, CompileErrorIsOneLineForTheDebugger) {
  std::unique_ptr<hostkit::HeadlessGLContext> context = MakeContext();
  ASSERT_NE(context, nullptr);
  // Starts after the context is made, so debugger output from its creation cannot stand in front
  // of the prefix expected below.
  const DebuggerOutputCapture capture;
  sdk::ProgramLease lease = sdk::AcquireProgram(kVertexText, "",
                                                "#version 410 core\n"
                                                "out vec4 colour;\n"
                                                "void main() { colour = undeclared; }\n");
  EXPECT_EQ(lease.program, 0u);
  const std::string prefix = "Fragment Shader error: ";
  const std::string& text = capture.Text();
  // Asks for at least one character between the prefix and the line end, and guarantees that
  // back() has a character to read.
  ASSERT_GT(text.size(), prefix.size() + 1) << text;
  EXPECT_EQ(text.compare(0, prefix.size(), prefix), 0) << text;
  EXPECT_NE(text.find("undeclared"), std::string::npos) << text;
  EXPECT_EQ(text.back(), '\n');
}

}  // namespace
