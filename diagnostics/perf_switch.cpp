/*
 * Decides whether logging is on by looking for an environment variable and a marker file, and
 * remembers the answer between scans. Update limits how often Scan runs; On and Folder just return
 * its last result.
 */
#include "diagnostics/perf_switch.h"

#include <cstdlib>
#include <utility>

#include "platform/documents_folders.h"

namespace diagnostics {
namespace {

constexpr double kScanInterval = 3.0;
constexpr double kClockJumpBack = 10.0;
constexpr const char* kMarkerName = "perf_on";

}  // namespace

PerfSwitch::PerfSwitch(CandidateFolders candidateFolders)
    : candidateFolders_(std::move(candidateFolders)) {}

void PerfSwitch::Update(double now) {
  // The second test catches a clock that restarted. With the next scan due at 100, a now of 95
  // waits, but 80 scans at once because 100 is beyond 90.
  if (now < nextScanTime_ && nextScanTime_ <= now + kClockJumpBack) return;
  nextScanTime_ = now + kScanInterval;
  Scan();
}

void PerfSwitch::Scan() {
  on_ = std::getenv("FX_PERF") != nullptr;
  folder_.clear();
  const std::vector<std::string>& candidates = Candidates();
  for (const std::string& folder : candidates) {
    if (platform::PathExists(folder + kMarkerName)) {
      on_ = true;
      folder_ = folder;
      return;
    }
  }
  if (on_ && !candidates.empty()) folder_ = candidates.front();
}

const std::vector<std::string>& PerfSwitch::Candidates() {
  if (candidates_.empty()) candidates_ = candidateFolders_();
  return candidates_;
}

PerfSwitch& ProcessPerfSwitch() {
  static PerfSwitch processSwitch([] { return platform::DocumentsSubfolderCandidates("RidIV"); });
  return processSwitch;
}

}  // namespace diagnostics
