/*
 * Opens the window, drives the ImGui frame on it and collects keys and dropped files. Events
 * arrive in static GLFW callbacks while BeginFrame polls; these find the ViewerWindow through the
 * window's user pointer and append to its queues, which the Take methods empty. A frame runs from
 * BeginFrame through the caller's drawing to RenderInterface and then Present, with ReadPixels
 * between the last two if a picture is wanted. All of it belongs on the thread that opened the
 * window.
 */
#include "tools/fxview/viewer_window.h"

#include <GL/glew.h>
// GLFW after GLEW: it includes no GL header of its own then.
#include <GLFW/glfw3.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include "sdk/gl_helpers.h"
#include "tools/hostkit/gl_context_checks.h"

namespace fxview {
namespace {

// GLFW's calls return only null or false on failure; the reason comes through the error callback,
// which keeps the latest one here for Open to quote.
std::string glfwFailure;

void RememberGlfwError(int, const char* description) {
  glfwFailure = description != nullptr ? description : "unknown GLFW error";
}

}  // namespace

std::unique_ptr<ViewerWindow> ViewerWindow::Open(uint32_t width, uint32_t height, const char* title,
                                                 std::string* error) {
  // Set before glfwInit, which GLFW allows, so that a failure of glfwInit itself leaves its
  // reason.
  glfwSetErrorCallback(RememberGlfwError);
  if (!glfwInit()) {
    *error = "no window system: " + glfwFailure + " (is DISPLAY set?)";
    return nullptr;
  }
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 1);
  glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
  // macOS gives a core context of this version only when it is forward compatible.
  glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
  GLFWwindow* window =
      glfwCreateWindow(static_cast<int>(width), static_cast<int>(height), title, nullptr, nullptr);
  if (window == nullptr) {
    *error = "no OpenGL 4.1 core window: " + glfwFailure;
    // No ViewerWindow exists yet whose destructor would do this.
    glfwTerminate();
    return nullptr;
  }
  // From here on the destructor cleans up after every early return. The constructor is private, so
  // std::make_unique cannot be used.
  std::unique_ptr<ViewerWindow> viewer(new ViewerWindow(window));
  glfwMakeContextCurrent(window);
  // The plug-in's own frame rate is what the viewer shows: no wait for the
  // display's refresh.
  glfwSwapInterval(0);
  if (!hostkit::LoadGLEntryPoints(error) || !hostkit::IsAtLeastGL41(error)) return nullptr;
  // The object lives on the heap and cannot be copied, so this address stays valid when the
  // unique_ptr is moved to the caller.
  glfwSetWindowUserPointer(window, viewer.get());
  glfwSetDropCallback(window, OnDrop);
  // Before ImGui's backend, which calls it after its own.
  glfwSetKeyCallback(window, OnKey);
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;  // the layout is fixed; nothing to remember
  ImGui::StyleColorsDark();
  ImGui_ImplGlfw_InitForOpenGL(window, true);
  ImGui_ImplOpenGL3_Init("#version 410 core");
  // Set only once both backends are up; until then the destructor must leave ImGui alone.
  viewer->interfaceReady_ = true;
  return viewer;
}

// ImGui goes first because its OpenGL backend deletes GL objects, which needs the context that
// dies with the window. glfwTerminate ends GLFW for the whole process, so only one ViewerWindow
// can exist at a time.
ViewerWindow::~ViewerWindow() {
  if (interfaceReady_) {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();
    ImGui::DestroyContext();
  }
  glfwDestroyWindow(window_);
  glfwTerminate();
}

bool ViewerWindow::ShouldClose() const { return glfwWindowShouldClose(window_) != 0; }

void ViewerWindow::RequestClose() { glfwSetWindowShouldClose(window_, GLFW_TRUE); }

// Polling comes first so that this frame already sees the new input; ImGui::NewFrame comes last
// because it uses the size, time and input the backends supply.
void ViewerWindow::BeginFrame() {
  glfwPollEvents();
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplGlfw_NewFrame();
  ImGui::NewFrame();
}

void ViewerWindow::RenderInterface() {
  ImGui::Render();
  // The caller may have left another framebuffer and viewport bound.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, static_cast<GLsizei>(FramebufferWidth()),
             static_cast<GLsizei>(FramebufferHeight()));
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

// The back buffer's content is undefined after the swap, so ReadPixels has to run before this.
void ViewerWindow::Present() { glfwSwapBuffers(window_); }

void ViewerWindow::SetTitle(const std::string& title) {
  glfwSetWindowTitle(window_, title.c_str());
}

// Counted in pixels, which on scaled displays differ from the units of the size given to Open; 0
// while the window is minimised on some systems.
uint32_t ViewerWindow::FramebufferWidth() const {
  int width = 0;
  int height = 0;
  glfwGetFramebufferSize(window_, &width, &height);
  return static_cast<uint32_t>(std::max(width, 0));
}

uint32_t ViewerWindow::FramebufferHeight() const {
  int width = 0;
  int height = 0;
  glfwGetFramebufferSize(window_, &width, &height);
  return static_cast<uint32_t>(std::max(height, 0));
}

hostkit::Image ViewerWindow::ReadPixels() const {
  hostkit::Image picture(FramebufferWidth(), FramebufferHeight());
  GLint lastPackAlignment = 4;
  glGetIntegerv(GL_PACK_ALIGNMENT, &lastPackAlignment);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  // Rows must be packed without gaps. With an alignment of 8, a row of 641 pixels, 2564 bytes,
  // would be padded to 2568 and overrun the picture.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, static_cast<GLsizei>(picture.width), static_cast<GLsizei>(picture.height),
               GL_RGBA, GL_UNSIGNED_BYTE, picture.rgba.data());
  glPixelStorei(GL_PACK_ALIGNMENT, lastPackAlignment);
  // OpenGL delivers the bottom row first; the picture starts with the top one.
  picture.rgba = sdk::ReversedRows(picture.rgba, size_t{picture.width} * 4);
  // The window is opaque whatever its alpha channel holds.
  for (size_t alpha = 3; alpha < picture.rgba.size(); alpha += 4) picture.rgba[alpha] = 255;
  return picture;
}

// The swap leaves the queue empty, so each path is handed out once.
std::vector<std::string> ViewerWindow::TakeDroppedPaths() {
  std::vector<std::string> paths;
  paths.swap(dropped_);
  return paths;
}

std::vector<ViewerWindow::KeyPress> ViewerWindow::TakeKeyPresses() {
  std::vector<KeyPress> presses;
  presses.swap(keyPresses_);
  return presses;
}

// Repeats and releases are dropped: a key held down counts once. Control is tested as a bit, so it
// is also seen together with Shift.
void ViewerWindow::OnKey(GLFWwindow* window, int key, int, int action, int mods) {
  if (action != GLFW_PRESS) return;
  auto* viewer = static_cast<ViewerWindow*>(glfwGetWindowUserPointer(window));
  viewer->keyPresses_.push_back({key, (mods & GLFW_MOD_CONTROL) != 0});
}

void ViewerWindow::OnDrop(GLFWwindow* window, int count, const char** paths) {
  auto* viewer = static_cast<ViewerWindow*>(glfwGetWindowUserPointer(window));
  // GLFW's path strings are valid only during the callback, so they are copied into the queue.
  for (int i = 0; i < count; ++i) viewer->dropped_.emplace_back(paths[i]);
}

}  // namespace fxview
