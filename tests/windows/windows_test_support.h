// Small helpers for the Windows tests: environment variables set for one
// scope, a temporary folder, and files read and written through wide paths.
#pragma once

#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>

namespace windows_test {

namespace fs = std::filesystem;

// Sets (or, with nullopt, removes) a variable in the C runtime's environment
// and the process's, and puts the old value back at the end of the scope.
class ScopedVariable {
 public:
  ScopedVariable(const wchar_t* name, const std::optional<std::wstring>& value);
  ~ScopedVariable();
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  static void Set(const wchar_t* name, const std::optional<std::wstring>& value);

  const wchar_t* name_;
  std::optional<std::wstring> previous_;
};

// A fresh folder under the temporary folder, removed with everything in it.
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// The path as UTF-8 text, through the standard library's own conversion.
std::string Utf8(const fs::path& path);

// A file's bytes, read through its wide path; nullopt when it cannot be read.
std::optional<std::string> ReadFile(const fs::path& path);

}  // namespace windows_test
