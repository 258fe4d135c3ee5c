/*
 * Changes to the machine's state, an environment variable or a folder on disk, are made in a
 * constructor and undone in the matching destructor, so a test that leaves early through an ASSERT
 * still restores them.
 */
#include "tests/windows/windows_test_support.h"

#include <stdlib.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <sstream>

namespace windows_test {

// Keeps the pointer, not a copy of the name, so the name must outlive the object, as a string
// literal does.
ScopedVariable::ScopedVariable(const wchar_t* name, const std::optional<std::wstring>& value)
    : name_(name) {
  // Copied before Set runs, because changing the variable can invalidate the pointer.
  if (const wchar_t* previous = _wgetenv(name)) previous_ = previous;
  Set(name, value);
}

ScopedVariable::~ScopedVariable() { Set(name_, previous_); }

// An empty value removes the variable, as Windows has no empty ones.
void ScopedVariable::Set(const wchar_t* name, const std::optional<std::wstring>& value) {
  _wputenv_s(name, value ? value->c_str() : L"");
}

TemporaryFolder::TemporaryFolder() {
  static std::atomic<int> counter{0};
  std::wostringstream name;
  // The process id keeps parallel runs apart, the counter the folders within one run.
  name << L"fx_windows_tests_" << GetCurrentProcessId() << L"_" << counter++;
  path_ = fs::temp_directory_path() / name.str();
  fs::remove_all(path_);
  fs::create_directories(path_);
}

TemporaryFolder::~TemporaryFolder() {
  // With an error_code a failed removal does not throw; an exception leaving a destructor would
  // end the program.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::string Utf8(const fs::path& path) { return path.u8string(); }

std::optional<std::string> ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace windows_test
