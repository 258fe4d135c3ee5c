// EGL version: Mesa's surfaceless platform gives a context without any window
// system; a plain default display is the fallback for other EGL drivers.
#include "tools/hostkit/headless_gl_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <cstring>

#include "tools/hostkit/gl_context_checks.h"

namespace hostkit {
namespace {

// Matches whole words in a space-separated list, since one extension's name may begin another's:
// EGL_KHR_no_config is not found in EGL_KHR_no_config_context, because an underscore follows it.
// The name must not be empty, as the search moves on by its length. A null list counts as empty.
bool HasExtension(const char* extensions, const char* name) {
  if (extensions == nullptr) return false;
  const size_t length = std::strlen(name);
  for (const char* at = std::strstr(extensions, name); at != nullptr;
       at = std::strstr(at + length, name)) {
    // The first test guards the second: at the start of the list there is no character before it
    // to read.
    const bool startsWord = at == extensions || at[-1] == ' ';
    const bool endsWord = at[length] == ' ' || at[length] == '\0';
    if (startsWord && endsWord) return true;
  }
  return false;
}

EGLDisplay OpenSurfacelessDisplay() {
  // Asked without a display, EGL lists the client extensions; drivers that cannot do so return
  // null, which HasExtension takes as no match.
  const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (!HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) return EGL_NO_DISPLAY;
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYPROC>(eglGetProcAddress("eglGetPlatformDisplay"));
  if (getPlatformDisplay != nullptr) {
    EGLDisplay display =
        getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display != EGL_NO_DISPLAY) return display;
  }
  // The EGL 1.5 function may be absent or give no display on an older EGL; the extension's variant
  // is then tried with the same arguments.
  auto getPlatformDisplayExt = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
      eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (getPlatformDisplayExt == nullptr) return EGL_NO_DISPLAY;
  return getPlatformDisplayExt(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

// A display counts only once eglInitialize accepts it, so a surfaceless one that opens but fails
// to initialise still leads to the default display. The error is written only when both fail.
EGLDisplay OpenDisplay(std::string* error) {
  EGLDisplay display = OpenSurfacelessDisplay();
  EGLint major = 0;
  EGLint minor = 0;
  if (display != EGL_NO_DISPLAY && eglInitialize(display, &major, &minor)) return display;
  display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  if (display != EGL_NO_DISPLAY && eglInitialize(display, &major, &minor)) return display;
  *error = "no EGL display could be initialised (neither surfaceless nor default)";
  return EGL_NO_DISPLAY;
}

std::string EglErrorText(const char* what) {
  char text[128];
  std::snprintf(text, sizeof text, "%s failed (EGL error 0x%04X)", what,
                static_cast<unsigned>(eglGetError()));
  return text;
}

}  // namespace

// On success the context is current on the calling thread with its entry points loaded. A null
// error is accepted, and the reason is then dropped.
std::unique_ptr<HeadlessGLContext> HeadlessGLContext::Create(std::string* error) {
  std::string ignored;
  if (error == nullptr) error = &ignored;
  EGLDisplay display = OpenDisplay(error);
  if (display == EGL_NO_DISPLAY) return nullptr;
  // EGL starts with OpenGL ES as the thread's API; without this, eglCreateContext would make an ES
  // context.
  if (!eglBindAPI(EGL_OPENGL_API)) {
    *error = EglErrorText("eglBindAPI(EGL_OPENGL_API)");
    return nullptr;
  }
  const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint configCount = 0;
  // eglChooseConfig can succeed and still find nothing, so the count is checked as well.
  if (!eglChooseConfig(display, configAttributes, &config, 1, &configCount) || configCount < 1) {
    // Drivers without configs for this display can still make a context
    // without one.
    if (!HasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_no_config_context")) {
      *error = "no EGL config supports desktop OpenGL";
      return nullptr;
    }
    config = EGL_NO_CONFIG_KHR;
  }
  const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                      4,
                                      EGL_CONTEXT_MINOR_VERSION,
                                      1,
                                      EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                      EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                      EGL_NONE};
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
  if (context == EGL_NO_CONTEXT) {
    *error = EglErrorText("eglCreateContext(OpenGL 4.1 core)");
    return nullptr;
  }
  // From here the destructor frees the context on each failure. The EGL error below is still read
  // before that, because the message is built before the return.
  std::unique_ptr<HeadlessGLContext> result(new HeadlessGLContext(display, context));
  // With no surface there is no default framebuffer to draw to; rendering has to go into
  // framebuffer objects.
  if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
    *error = EglErrorText("eglMakeCurrent without a surface");
    return nullptr;
  }
  if (!IsAtLeastGL41(error) || !LoadGLEntryPoints(error)) return nullptr;
  return result;
}

HeadlessGLContext::~HeadlessGLContext() {
  // A context that is still current is only marked for deletion, so it is released first. Another
  // context current on this thread is left as it is.
  if (eglGetCurrentContext() == context_) {
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  }
  eglDestroyContext(display_, context_);
  // The display is left initialised: EGL displays are process-wide, and
  // terminating it would invalidate any other context made on it.
}

// Needed before GL calls when another context has been made current on this thread since; a
// context can be current on one thread at a time.
void HeadlessGLContext::MakeCurrent() {
  eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_);
}

}  // namespace hostkit
