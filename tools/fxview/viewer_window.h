// The desktop window: GLFW's window with an OpenGL 4.1 (or newer) core
// context, current on the calling thread with the GL entry points loaded, and
// Dear ImGui set up on it. Files dropped on the window are queued for the
// viewer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/hostkit/image.h"

struct GLFWwindow;

namespace fxview {

class ViewerWindow {
 public:
  // Null with a one-line reason when there is no display or no 4.1 context.
  static std::unique_ptr<ViewerWindow> Open(uint32_t width, uint32_t height, const char* title,
                                            std::string* error);
  ViewerWindow(const ViewerWindow&) = delete;
  ViewerWindow& operator=(const ViewerWindow&) = delete;
  // Shuts ImGui down and closes the window; needs nothing else current.
  ~ViewerWindow();

  bool ShouldClose() const;
  void RequestClose();
  // Handles pending events and starts an ImGui frame.
  void BeginFrame();
  // Draws ImGui's lists over what was drawn; the picture is not shown yet.
  void RenderInterface();
  void Present();
  void SetTitle(const std::string& title);
  uint32_t FramebufferWidth() const;
  uint32_t FramebufferHeight() const;
  // What the window shows now (the back buffer once RenderInterface ran).
  hostkit::Image ReadPixels() const;
  std::vector<std::string> TakeDroppedPaths();
  // Keys pressed since the last call, however short the press: a press and
  // release between two slow frames still counts.
  struct KeyPress {
    int key = 0;
    bool ctrl = false;
  };
  std::vector<KeyPress> TakeKeyPresses();
  GLFWwindow* Handle() const { return window_; }

 private:
  explicit ViewerWindow(GLFWwindow* window) : window_(window) {}
  static void OnDrop(GLFWwindow* window, int count, const char** paths);
  static void OnKey(GLFWwindow* window, int key, int scancode, int action, int mods);

  GLFWwindow* window_;
  bool interfaceReady_ = false;
  std::vector<std::string> dropped_;
  std::vector<KeyPress> keyPresses_;
};

}  // namespace fxview
