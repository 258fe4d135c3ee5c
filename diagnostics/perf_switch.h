// Whether the performance log is on, and in which folder: on when FX_PERF is
// set or a "perf_on" marker exists in one of the candidate folders. One
// switch serves every instance of the process; it looks at the environment
// and the disk at most once every three seconds.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace diagnostics {

class PerfSwitch {
 public:
  using CandidateFolders = std::function<std::vector<std::string>()>;

  // candidateFolders lists the folders searched for the marker, each ending
  // in a separator; it is asked again while it answers with an empty list.
  explicit PerfSwitch(CandidateFolders candidateFolders);

  // Scans when the last scan is three seconds old or the clock went back by
  // more than ten seconds; otherwise keeps the last result.
  void Update(double now);

  bool On() const { return on_; }
  // Folder of "perf.log", ending in a separator: the first folder holding a
  // marker, or the first candidate when only FX_PERF is set; empty when there
  // is none (the log then goes to the current directory).
  const std::string& Folder() const { return folder_; }

 private:
  void Scan();
  const std::vector<std::string>& Candidates();

  CandidateFolders candidateFolders_;
  std::vector<std::string> candidates_;
  bool on_ = false;
  std::string folder_;
  double nextScanTime_ = 0.0;
};

// The process's switch, over the documents folders' "RidIV" subfolders.
PerfSwitch& ProcessPerfSwitch();

}  // namespace diagnostics
