// What the performance-log tests share: a folder of their own that is removed
// afterwards, an environment variable set or unset for one scope, and a
// clock the test moves by hand.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>

namespace perflog_test {

namespace fs = std::filesystem;

// Any line the log writes, whatever its figures; figures too large for their
// field widen it. Groups: 1 name, 2 width, 3 height, 4 scale, 5 fps,
// 6 GPU mean, 7 GPU max, 8 CPU mean, 9 CPU max.
constexpr const char* kLinePattern =
    R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d  (.{16})  ([ \d]{4}\d)x(\d[ \d]{4}) )"
    R"(scale ([ \d]{2}\d)%  ( {0,2}\d+\.\d) fps  gpu ( {0,2}-?\d+\.\d\d) ms )"
    R"(\(max ( {0,2}\d+\.\d\d)\)  cpu ( ?\d+\.\d\d) ms \(max ( ?\d+\.\d\d)\)\n)";

class TemporaryFolder {
 public:
  TemporaryFolder()
      : path_(fs::temp_directory_path() /
              ("fx_perf_log_" + std::to_string(std::random_device{}()))) {
    fs::create_directories(path_);
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const fs::path& Path() const { return path_; }
  // A subfolder's path as the log code writes folders: with a final '/'.
  std::string Folder(const std::string& name) const { return (path_ / name).string() + "/"; }

 private:
  fs::path path_;
};

// Sets (or, with no value, unsets) a variable and puts the old state back.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    Apply(value);
  }
  ~ScopedVariable() { Apply(old_); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  void Apply(const std::optional<std::string>& value) {
    if (value) {
      setenv(name_.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
  }

  std::string name_;
  std::optional<std::string> old_;
};

struct ManualClock {
  double now = 0.0;
  // A reading function that follows later changes of now.
  std::function<double()> Reader() const {
    return [this] { return now; };
  }
};

inline void CreateFile(const fs::path& path) { std::ofstream(path) << ""; }

inline std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream contents;
  contents << file.rdbuf();
  return contents.str();
}

}  // namespace perflog_test
