// Windows side of the platform layer.
#include <share.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/documents_folders.h"
#include "platform/platform.h"

namespace platform {
namespace {

// CSIDL_PERSONAL and SHGFP_TYPE_CURRENT, spelled out so the shell headers and
// import library are not needed: the function is looked up at run time.
constexpr int kPersonalDocumentsFolder = 5;
constexpr DWORD kCurrentFolderPath = 0;
using GetFolderPathFn = HRESULT(WINAPI*)(HWND, int, HANDLE, DWORD, LPWSTR);

std::string Utf8FromWide(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return std::string();
  std::string utf8(static_cast<size_t>(size), '\0');
  if (WideCharToMultiByte(CP_UTF8, 0, text, -1, &utf8[0], size, nullptr, nullptr) != size) {
    return std::string();
  }
  utf8.resize(static_cast<size_t>(size - 1));  // without the terminating zero
  return utf8;
}

// A folder given with a final separator, such as the drive root "D:\", gets
// no second one when a separator and subfolder follow.
std::string WithoutTrailingSeparators(std::string path) {
  while (!path.empty() && (path.back() == '\\' || path.back() == '/')) path.pop_back();
  return path;
}

// UTF-16 from UTF-8; text that is not valid UTF-8 is taken in the system's
// ANSI code page, the narrow text of the C runtime. Empty when neither
// converts.
std::wstring WideFromMultiByte(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int length = static_cast<int>(text.size());
  const UINT codePages[] = {CP_UTF8, CP_ACP};
  for (const UINT codePage : codePages) {
    const DWORD flags = codePage == CP_UTF8 ? MB_ERR_INVALID_CHARS : 0;
    const int size = MultiByteToWideChar(codePage, flags, text.data(), length, nullptr, 0);
    if (size <= 0) continue;
    std::wstring wide(static_cast<size_t>(size), L'\0');
    if (MultiByteToWideChar(codePage, flags, text.data(), length, &wide[0], size) == size) {
      return wide;
    }
  }
  return std::wstring();
}

// The shell's personal documents folder in UTF-8, empty when shell32.dll or
// its function is missing or the call fails. Looked up and asked once per
// process.
const std::string& ShellDocumentsFolder() {
  static const std::string folder = [] {
    std::string result;
    HMODULE shell32 = LoadLibraryW(L"shell32.dll");
    if (shell32 == nullptr) return result;
    // Through void* so compilers accept turning FARPROC into the real type.
    const auto getFolderPath = reinterpret_cast<GetFolderPathFn>(
        reinterpret_cast<void*>(GetProcAddress(shell32, "SHGetFolderPathW")));
    wchar_t path[MAX_PATH] = {};
    if (getFolderPath != nullptr && SUCCEEDED(getFolderPath(nullptr, kPersonalDocumentsFolder,
                                                            nullptr, kCurrentFolderPath, path))) {
      result = Utf8FromWide(path);
    }
    FreeLibrary(shell32);
    return result;
  }();
  return folder;
}

}  // namespace

void* CurrentGLContext() { return reinterpret_cast<void*>(wglGetCurrentContext()); }

void WriteDebuggerOutput(std::string_view message) {
  const std::string text(message);
  OutputDebugStringA(text.c_str());
}

std::vector<std::string> DocumentsSubfolderCandidates(std::string_view subfolder) {
  const std::string tail = "\\" + std::string(subfolder) + "\\";
  std::vector<std::string> folders;
  const std::string& shellDocuments = ShellDocumentsFolder();
  if (!shellDocuments.empty()) folders.push_back(WithoutTrailingSeparators(shellDocuments) + tail);
  // Read wide: the narrow environment turns characters outside the ANSI code
  // page into question marks, and the folder would never be found.
  const wchar_t* const variables[] = {L"OneDrive", L"USERPROFILE", L"PUBLIC"};
  for (const wchar_t* variable : variables) {
    const wchar_t* value = _wgetenv(variable);
    const std::string folder = value != nullptr ? Utf8FromWide(value) : std::string();
    if (!folder.empty())
      folders.push_back(WithoutTrailingSeparators(folder) + "\\Documents" + tail);
  }
  return folders;
}

bool PathExists(const std::string& path) {
  const std::wstring widePath = WideFromMultiByte(path);
  struct _stat64 status;
  return !widePath.empty() && _wstat64(widePath.c_str(), &status) == 0;
}

bool AppendToFile(const std::string& path, std::string_view text) {
  const std::wstring widePath = WideFromMultiByte(path);
  if (widePath.empty()) return false;
  // Shared, so a user can watch the file while instances append to it.
  std::FILE* file = _wfsopen(widePath.c_str(), L"ab", _SH_DENYNO);
  if (file == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && written;
}

bool LocalTime(std::time_t moment, std::tm* result) { return localtime_s(result, &moment) == 0; }

}  // namespace platform
