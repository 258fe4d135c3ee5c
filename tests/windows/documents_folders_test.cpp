// Where the performance log looks on Windows and how it reaches its files:
// the shell's documents folder, then %OneDrive%, %USERPROFILE% and %PUBLIC%
// each with "\Documents", all as UTF-8 whatever characters the user's names
// hold, and status queries and appends through wide paths.
#include "platform/documents_folders.h"

#include <gtest/gtest.h>
#include <shlobj.h>
#include <windows.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "diagnostics/perf_switch.h"
#include "tests/windows/windows_test_support.h"

namespace {

namespace fs = windows_test::fs;
using windows_test::ScopedVariable;
using windows_test::Utf8;
using Strings = std::vector<std::string>;

// A user name with characters outside every Western ANSI code page.
const wchar_t kWideName[] = L"\u65E5\u8A18 \u00DCn\u00EFcode";
// Must spell the same name as kWideName. The literal is split before "code" because a hex escape
// takes in every hex digit that follows and would swallow the c.
const char kUtf8Name[] =
    "\xE6\x97\xA5\xE8\xA8\x98 \xC3\x9C"
    "n\xC3\xAF"
    "code";

// What the shell answers when asked directly, through its import library.
std::string ShellDocuments() {
  wchar_t path[MAX_PATH] = {};
  // SHGFP_TYPE_CURRENT asks for the folder as it is set now, even if the user has moved it, not
  // for the default one. An empty result stands for failure.
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, path))) {
    return std::string();
  }
  return Utf8(path);
}

TEST(WindowsDocumentsFolders, ShellFolderThenTheThreeVariablesInOrder) {
  const std::string shell = ShellDocuments();
  // The shell's folder heads the expected list of every row, so without it no row could be judged.
  ASSERT_FALSE(shell.empty()) << "the shell knows no documents folder here";
  struct Case {
    // nullopt means that the variable is removed for this row.
    std::optional<std::wstring> oneDrive, userProfile, publicFolder;
    Strings afterShell;
  };
  // A missing variable gives no candidate. A backslash at the end of a value is not doubled:
  // "D:\\" gives "D:\\Documents\\RidIV\\". Two variables with the same value give the same folder
  // twice, so duplicates are kept. With no variable left, the shell's folder stands alone.
  const Case cases[] = {
      {L"C:\\Users\\ann\\OneDrive",
       L"C:\\Users\\ann",
       L"C:\\Users\\Public",
       {"C:\\Users\\ann\\OneDrive\\Documents\\RidIV\\", "C:\\Users\\ann\\Documents\\RidIV\\",
        "C:\\Users\\Public\\Documents\\RidIV\\"}},
      {std::nullopt, L"C:\\Users\\ann\\", std::nullopt, {"C:\\Users\\ann\\Documents\\RidIV\\"}},
      {L"D:\\",
       std::nullopt,
       L"C:\\Users\\Public",
       {"D:\\Documents\\RidIV\\", "C:\\Users\\Public\\Documents\\RidIV\\"}},
      {L"C:\\Users\\ann",
       L"C:\\Users\\ann",
       std::nullopt,
       {"C:\\Users\\ann\\Documents\\RidIV\\", "C:\\Users\\ann\\Documents\\RidIV\\"}},
      {std::nullopt,
       L"C:\\Users\\" + std::wstring(kWideName),
       std::nullopt,
       {std::string("C:\\Users\\") + kUtf8Name + "\\Documents\\RidIV\\"}},
      {std::nullopt, std::nullopt, std::nullopt, {}},
  };
  for (const Case& c : cases) {
    // The three guards need names to live until the end of the loop body; an unnamed one would
    // restore its variable at once. All three are set in each row, even to nullopt, so that the
    // machine's own values do not show through.
    const ScopedVariable oneDrive(L"OneDrive", c.oneDrive);
    const ScopedVariable userProfile(L"USERPROFILE", c.userProfile);
    const ScopedVariable publicFolder(L"PUBLIC", c.publicFolder);
    Strings expected = {shell + "\\RidIV\\"};
    expected.insert(expected.end(), c.afterShell.begin(), c.afterShell.end());
    EXPECT_EQ(platform::DocumentsSubfolderCandidates("RidIV"), expected);
  }
}

TEST(WindowsDocumentsFolders, MarkerInAWidelyNamedFolderSwitchesTheLogOnThere) {
  const windows_test::TemporaryFolder temporary;
  const fs::path user = temporary.Path() / kWideName;
  const fs::path logFolder = user / L"Documents" / L"RidIV";
  fs::create_directories(logFolder);
  // An empty file is enough as a marker. The temporary stream creates and closes it before the
  // switch looks for it.
  std::ofstream(logFolder / L"perf_on").close();
  const ScopedVariable oneDrive(L"OneDrive", user.wstring());
  // Removed so that a value set on the machine running the test cannot sway the result.
  const ScopedVariable perf(L"FX_PERF", std::nullopt);

  diagnostics::PerfSwitch perfSwitch(
      [] { return platform::DocumentsSubfolderCandidates("RidIV"); });
  perfSwitch.Update(0.0);
  ASSERT_TRUE(perfSwitch.On());
  // The folder ends with a backslash, so a file name can be appended to it directly, as the next
  // line does.
  EXPECT_EQ(perfSwitch.Folder(), Utf8(logFolder) + "\\");
  EXPECT_TRUE(platform::AppendToFile(perfSwitch.Folder() + "perf.log", "line\n"));
  EXPECT_EQ(windows_test::ReadFile(logFolder / L"perf.log"), std::string("line\n"));
}

TEST(WindowsFiles, StatusAndAppendThroughUtf8PathsWithWideCharacters) {
  const windows_test::TemporaryFolder temporary;
  const fs::path folder = temporary.Path() / kWideName;
  const std::string folderText = Utf8(folder);
  const std::string logText = folderText + "\\perf.log";
  EXPECT_FALSE(platform::PathExists(folderText));
  // Appending creates the file but no folders: without the parent folder it must fail, and the
  // check after it makes sure that no folder was left behind.
  EXPECT_FALSE(platform::AppendToFile(logText, "lost\n"));
  EXPECT_FALSE(platform::PathExists(folderText));

  fs::create_directories(folder);
  EXPECT_TRUE(platform::PathExists(folderText));
  EXPECT_FALSE(platform::PathExists(logText));
  EXPECT_TRUE(platform::AppendToFile(logText, "one\r\n"));
  // The length is given because the constructor would otherwise stop at the zero and keep only
  // "two". These 5 bytes and the 5 of "one\r\n" make the 10 compared below.
  EXPECT_TRUE(platform::AppendToFile(logText, std::string("two\0\n", 5)));
  EXPECT_TRUE(platform::PathExists(logText));
  // Bytes as given: no "\r" added before "\n", nothing stops at the zero.
  EXPECT_EQ(windows_test::ReadFile(folder / L"perf.log"), std::string("one\r\ntwo\0\n", 10));
}

TEST(WindowsFiles, AppendWhileAViewerHasTheFileOpen) {
  const windows_test::TemporaryFolder temporary;
  const fs::path log = temporary.Path() / L"perf.log";
  ASSERT_TRUE(platform::AppendToFile(Utf8(log), "first\n"));
  // Without FILE_SHARE_WRITE here the append could not open the file. In turn, AppendToFile has to
  // let others read, or its own open would fail against this handle.
  HANDLE viewer = CreateFileW(log.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(viewer, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(platform::AppendToFile(Utf8(log), "second\n"));
  // The handle does not share deletion, so it has to be closed before the temporary folder is
  // removed.
  CloseHandle(viewer);
  EXPECT_EQ(windows_test::ReadFile(log), std::string("first\nsecond\n"));
}

// Text that is not UTF-8 is the narrow text of the C runtime, in the ANSI
// code page: a path in it must still be found.
TEST(WindowsFiles, PathInTheAnsiCodePageIsFound) {
  // With UTF-8 as the ANSI code page both spellings below would be the same bytes, and the test
  // would show nothing.
  if (GetACP() == CP_UTF8) GTEST_SKIP() << "the ANSI code page is UTF-8 on this system";
  const wchar_t name[] = L"D\u00FCsseldorf";
  char ansiName[64] = {};
  BOOL lossy = FALSE;
  // WC_NO_BEST_FIT_CHARS stops Windows from quietly putting a plain u in place of the letter, so a
  // code page without it sets lossy. The length -1 converts the terminating zero as well.
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, name, -1, ansiName, sizeof ansiName, nullptr,
                      &lossy);
  if (lossy) GTEST_SKIP() << "the ANSI code page has no u with diaeresis";
  const windows_test::TemporaryFolder temporary;
  fs::create_directories(temporary.Path() / name);
  std::ofstream(temporary.Path() / name / L"perf_on").close();
  const std::string base = Utf8(temporary.Path()) + "\\";
  // In code page 1252, for example, the letter is the single byte 0xFC, which is not valid UTF-8,
  // so the path can only be found by way of the ANSI code page.
  EXPECT_TRUE(platform::PathExists(base + ansiName + "\\perf_on"));
  EXPECT_TRUE(platform::PathExists(base + "D\xC3\xBCsseldorf\\perf_on"));
  // A file that was not created must still be reported as missing, so the ANSI route cannot simply
  // answer yes.
  EXPECT_FALSE(platform::PathExists(base + ansiName + "\\perf_off"));
}

}  // namespace
