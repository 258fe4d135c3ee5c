// fxview: a desktop FFGL host. It plays an effect plug-in live over the
// built-in scene or a file, with every parameter on a control; its scripted
// mode plays a given time, saves screenshots and exits.
#include <cstdio>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <csignal>
#endif

#include "tools/fxview/viewer.h"

int main(int argc, char** argv) {
#if !defined(_WIN32)
  // A recording's ffmpeg that dies must show up as a failed write.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  std::string error;
  std::optional<fxview::ViewerOptions> options =
      fxview::ParseViewerOptions(std::vector<std::string>(argv + 1, argv + argc), &error);
  if (!options) {
    std::fprintf(stderr, "fxview: %s\n", error.c_str());
    return 2;
  }
  if (options->help) {
    std::fputs(fxview::ViewerUsageText(), stdout);
    return 0;
  }
  return fxview::Viewer(std::move(*options)).Run();
}
