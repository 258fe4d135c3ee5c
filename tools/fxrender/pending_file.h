// An output file written under a temporary name next to its final one and
// renamed only when the whole run succeeded, so a failed run never leaves a
// half-written file under the requested name (nor replaces an older one).
#pragma once

#include <string>

namespace fxrender {

class PendingFile {
 public:
  // Creates missing parent folders; false with a reason when it cannot.
  bool Prepare(const std::string& finalPath, std::string* error);
  PendingFile() = default;
  PendingFile(PendingFile&& other) noexcept;
  PendingFile& operator=(PendingFile&& other) noexcept;
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;
  // Removes the temporary file unless it was committed.
  ~PendingFile();

  const std::string& TemporaryPath() const { return temporaryPath_; }
  const std::string& FinalPath() const { return finalPath_; }
  bool Commit(std::string* error);

 private:
  std::string finalPath_;
  std::string temporaryPath_;
};

}  // namespace fxrender
