/*
 * Holds a final path and a temporary one, where a non-empty temporary path means there is a file
 * to clean up. Prepare sets both, the caller writes to the temporary path, and Commit renames it.
 */
#include "tools/fxrender/pending_file.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace fxrender {

bool PendingFile::Prepare(const std::string& finalPath, std::string* error) {
  const std::filesystem::path parent = std::filesystem::path(finalPath).parent_path();
  std::error_code failure;
  if (!parent.empty()) std::filesystem::create_directories(parent, failure);
  if (failure) {
    *error = "cannot create the folder " + parent.string() + ": " + failure.message();
    return false;
  }
  finalPath_ = finalPath;
  temporaryPath_ = finalPath + ".partial";
  return true;
}

PendingFile::PendingFile(PendingFile&& other) noexcept { *this = std::move(other); }

PendingFile& PendingFile::operator=(PendingFile&& other) noexcept {
  // Swapping hands this object's old temporary file to the other one, whose destructor removes it;
  // a freshly constructed target passes on empty paths, which remove nothing.
  std::swap(finalPath_, other.finalPath_);
  std::swap(temporaryPath_, other.temporaryPath_);
  return *this;
}

PendingFile::~PendingFile() {
  if (temporaryPath_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove(temporaryPath_, ignored);
}

bool PendingFile::Commit(std::string* error) {
  std::error_code failure;
  std::filesystem::rename(temporaryPath_, finalPath_, failure);
  if (failure) {
    *error = "cannot rename " + temporaryPath_ + " to " + finalPath_ + ": " + failure.message();
    return false;
  }
  // Disarms the destructor. After a failed rename the path stays set, so the temporary file is
  // still removed.
  temporaryPath_.clear();
  return true;
}

}  // namespace fxrender
