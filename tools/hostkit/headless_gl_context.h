// An OpenGL 4.1 (or newer) core-profile context with no visible window,
// current on the calling thread, with the GL entry points loaded: EGL needs no
// window or display server at all, WGL a hidden window. The platform's context
// code stays behind this interface.
#pragma once

#include <memory>
#include <string>

namespace hostkit {

class HeadlessGLContext {
 public:
  // Makes the context current. Returns null with a one-line reason on failure.
  static std::unique_ptr<HeadlessGLContext> Create(std::string* error);

  HeadlessGLContext(const HeadlessGLContext&) = delete;
  HeadlessGLContext& operator=(const HeadlessGLContext&) = delete;
  ~HeadlessGLContext();

  void MakeCurrent();
  // The platform's context handle: an EGLContext, or an HGLRC on Windows.
  void* NativeHandle() const { return context_; }

 private:
  HeadlessGLContext(void* display, void* context) : display_(display), context_(context) {}

  void* display_;  // EGLDisplay, or the hidden window (HWND) on Windows
  void* context_;
};

}  // namespace hostkit
