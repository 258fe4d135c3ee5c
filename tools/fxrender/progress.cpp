/*
 * Draws a one-line bar on standard error and wipes it again. Update redraws over the same line and
 * sets drawn_, which tells Finish whether there is anything to wipe. The clock starts at
 * construction and still runs after Finish.
 */
#include "tools/fxrender/progress.h"

#include <cstdio>
#include <string>

#if defined(_WIN32)
#include <io.h>
#define FXRENDER_ISATTY _isatty
#define FXRENDER_FILENO _fileno
#else
#include <unistd.h>
#define FXRENDER_ISATTY isatty
#define FXRENDER_FILENO fileno
#endif

namespace fxrender {
namespace {

constexpr int kBarWidth = 30;
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

}  // namespace

Progress::Progress(uint32_t total)
    : total_(total), enabled_(FXRENDER_ISATTY(FXRENDER_FILENO(stderr)) != 0) {}

double Progress::ElapsedSeconds() const {
  return std::chrono::duration<double>(Clock::now() - start_).count();
}

void Progress::Update(uint32_t done) {
  if (!enabled_ || total_ == 0) return;
  const Clock::time_point now = Clock::now();
  // The last frame ignores the interval, so the bar ends full.
  if (done < total_ && now - lastDraw_ < kRedrawInterval) return;
  lastDraw_ = now;
  const double elapsed = ElapsedSeconds();
  const double fps = elapsed > 0.0 ? done / elapsed : 0.0;
  const double left = fps > 0.0 ? (total_ - done) / fps : 0.0;
  // With 50 of 200 frames done, 7.5 is cut to 7 cells. done must not exceed total_, or the count
  // of dashes turns negative.
  const int filled = static_cast<int>(static_cast<double>(kBarWidth) * done / total_);
  const std::string bar = std::string(static_cast<size_t>(filled), '#') +
                          std::string(static_cast<size_t>(kBarWidth - filled), '-');
  std::fprintf(stderr, "\r[%s] %u/%u  %.1f fps  %.1f s left ", bar.c_str(), done, total_, fps,
               left);
  std::fflush(stderr);
  drawn_ = true;
}

void Progress::Finish() {
  if (!drawn_) return;
  std::fprintf(stderr, "\r%*s\r", kBarWidth + 48, "");
  std::fflush(stderr);
  drawn_ = false;
}

}  // namespace fxrender
