// WGL version: a hidden window gives the device context a pixel format; a
// legacy context made on it provides wglCreateContextAttribsARB, which makes
// the 4.1 core context, and is then deleted.
#include <GL/glew.h>
#include <GL/wglew.h>
#include <windows.h>

#include "tools/hostkit/gl_context_checks.h"
#include "tools/hostkit/headless_gl_context.h"

namespace hostkit {
namespace {

constexpr wchar_t kWindowClass[] = L"HostkitHiddenGLWindow";

std::string WindowsErrorText(const char* what) {
  // Read before any string is built, since an allocation may make system calls that overwrite the
  // thread's last error.
  const DWORD code = GetLastError();
  return std::string(what) + " failed (Windows error " + std::to_string(code) + ")";
}

// CS_OWNDC: the window keeps one device context for its whole life, so it
// can be asked for again by MakeCurrent and needs no release.
bool RegisterWindowClass() {
  // The initialiser of a function-local static runs once per process, so a second Create reuses
  // the result; registering the same class name again would fail.
  static const bool registered = [] {
    WNDCLASSW windowClass = {};
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kWindowClass;
    return RegisterClassW(&windowClass) != 0;
  }();
  return registered;
}

// Windows lets a window's pixel format be set only once. The legacy and the core context are both
// made on this device context, so they share the format chosen here.
bool SetPlainPixelFormat(HDC deviceContext, std::string* error) {
  PIXELFORMATDESCRIPTOR format = {};
  format.nSize = sizeof format;
  format.nVersion = 1;
  format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  format.iPixelType = PFD_TYPE_RGBA;
  format.cColorBits = 32;
  format.iLayerType = PFD_MAIN_PLANE;
  // Picks the closest format the driver has, which need not match every field; 0 means failure.
  const int index = ChoosePixelFormat(deviceContext, &format);
  if (index == 0 || !SetPixelFormat(deviceContext, index, &format)) {
    *error = WindowsErrorText("choosing an OpenGL pixel format");
    return false;
  }
  return true;
}

// wglCreateContextAttribsARB is an extension function: only a current
// context can look it up.
PFNWGLCREATECONTEXTATTRIBSARBPROC FindCreateContextAttribs(HDC deviceContext) {
  HGLRC legacy = wglCreateContext(deviceContext);
  if (legacy == nullptr) return nullptr;
  PFNWGLCREATECONTEXTATTRIBSARBPROC createContextAttribs = nullptr;
  // The lookup yields null when the context cannot be made current or the driver lacks the
  // function; the cleanup below runs in either case.
  if (wglMakeCurrent(deviceContext, legacy)) {
    createContextAttribs = reinterpret_cast<PFNWGLCREATECONTEXTATTRIBSARBPROC>(
        reinterpret_cast<void*>(wglGetProcAddress("wglCreateContextAttribsARB")));
  }
  // Leaves the thread with no current context; one that was current before the call is not put
  // back.
  wglMakeCurrent(nullptr, nullptr);
  wglDeleteContext(legacy);
  return createContextAttribs;
}

}  // namespace

// Builds up in stages: window, pixel format, function lookup, core context, then checks. Once the
// window has its owner, returning null runs the destructor, which deletes whatever exists by then.
std::unique_ptr<HeadlessGLContext> HeadlessGLContext::Create(std::string* error) {
  std::string ignored;
  if (error == nullptr) error = &ignored;
  if (!RegisterWindowClass()) {
    *error = WindowsErrorText("registering the hidden window's class");
    return nullptr;
  }
  HWND window = CreateWindowExW(0, kWindowClass, L"hostkit", WS_OVERLAPPEDWINDOW, 0, 0, 16, 16,
                                nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (window == nullptr) {
    *error = WindowsErrorText("creating a hidden window");
    return nullptr;
  }
  // Owns the window from here on, so every failure below closes it.
  std::unique_ptr<HeadlessGLContext> result(new HeadlessGLContext(window, nullptr));
  HDC deviceContext = GetDC(window);
  if (deviceContext == nullptr) {
    *error = WindowsErrorText("GetDC of the hidden window");
    return nullptr;
  }
  if (!SetPlainPixelFormat(deviceContext, error)) return nullptr;
  const PFNWGLCREATECONTEXTATTRIBSARBPROC createContextAttribs =
      FindCreateContextAttribs(deviceContext);
  if (createContextAttribs == nullptr) {
    *error = "the OpenGL driver offers no wglCreateContextAttribsARB";
    return nullptr;
  }
  // Name and value pairs, ended by a 0. The 4 and 1 are a minimum: a driver may return a later
  // compatible version.
  const int attributes[] = {WGL_CONTEXT_MAJOR_VERSION_ARB,
                            4,
                            WGL_CONTEXT_MINOR_VERSION_ARB,
                            1,
                            WGL_CONTEXT_PROFILE_MASK_ARB,
                            WGL_CONTEXT_CORE_PROFILE_BIT_ARB,
                            0};
  HGLRC context = createContextAttribs(deviceContext, nullptr, attributes);
  if (context == nullptr) {
    *error = WindowsErrorText("wglCreateContextAttribsARB(OpenGL 4.1 core)");
    return nullptr;
  }
  // Stored before it is made current, so that a failure in the next step still deletes it.
  result->context_ = context;
  if (!wglMakeCurrent(deviceContext, context)) {
    *error = WindowsErrorText("wglMakeCurrent");
    return nullptr;
  }
  // Both calls need the context to be current, so they come last; the entry points are not loaded
  // when the version check fails.
  if (!IsAtLeastGL41(error) || !LoadGLEntryPoints(error)) return nullptr;
  return result;
}

// Must run on the thread that called Create, because DestroyWindow fails on any other. The context
// goes before the window whose device context it was made on.
HeadlessGLContext::~HeadlessGLContext() {
  HGLRC context = static_cast<HGLRC>(context_);
  if (context != nullptr) {
    // Unbinds only this context; if another one is current, it stays so.
    if (wglGetCurrentContext() == context) wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(context);
  }
  DestroyWindow(static_cast<HWND>(display_));
}

// A context can be current on only one thread at a time, so another thread using it has to let go
// first.
void HeadlessGLContext::MakeCurrent() {
  HWND window = static_cast<HWND>(display_);
  wglMakeCurrent(GetDC(window), static_cast<HGLRC>(context_));
}

}  // namespace hostkit
