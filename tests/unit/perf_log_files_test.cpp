// Where the performance log may live and how its file is written: the
// documents folders from the environment, the marker's status query and the
// append.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/documents_folders.h"
#include "tests/unit/perf_log_test_support.h"

namespace {

using perflog_test::ScopedVariable;
using Strings = std::vector<std::string>;

// Sets up environment variables and a temporary folder, then checks the folder list and the file
// functions against exact results. The folder cases replace both variables for one pass of the
// loop each, so no case sees another's values. The append test works on real files and depends on
// its order: first without the folder, then with it.
TEST(PerfLogFiles, DocumentsFolderFromTheEnvironment) {
  struct Case {
    std::optional<std::string> xdgDocuments, home;
    Strings expected;
  };
  // An empty variable counts as unset, a final slash is not doubled, and with neither variable
  // usable the list is empty.
  const Case cases[] = {
      {std::nullopt, std::string("/home/ann"), {"/home/ann/Documents/RidIV/"}},
      {std::string("/data/Docs"), std::string("/home/ann"), {"/data/Docs/RidIV/"}},
      {std::string("/data/Docs/"), std::nullopt, {"/data/Docs/RidIV/"}},
      {std::string(""), std::string("/home/ann/"), {"/home/ann/Documents/RidIV/"}},
      {std::nullopt, std::string("/"), {"/Documents/RidIV/"}},
      {std::nullopt, std::nullopt, {}},
      {std::string(""), std::string(""), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xdgDocuments.value_or("(unset)") + " / " + c.home.value_or("(unset)"));
    const ScopedVariable xdg("XDG_DOCUMENTS_DIR", c.xdgDocuments);
    const ScopedVariable home("HOME", c.home);
    EXPECT_EQ(platform::DocumentsSubfolderCandidates("RidIV"), c.expected);
  }
}

TEST(PerfLogFiles, AppendCreatesTheFileButNotItsFolder) {
  const perflog_test::TemporaryFolder folder;
  const std::string path = folder.Folder("logs") + "perf.log";
  EXPECT_FALSE(platform::AppendToFile(path, "lost\n"));
  EXPECT_FALSE(platform::PathExists(folder.Folder("logs")));

  perflog_test::fs::create_directories(folder.Path() / "logs");
  EXPECT_TRUE(platform::PathExists(folder.Folder("logs")));
  EXPECT_FALSE(platform::PathExists(path));
  EXPECT_TRUE(platform::AppendToFile(path, "one\r\n"));
  // The explicit length of 5 keeps the zero byte, where a plain literal would end at "two". The
  // file then holds 5 + 5 = 10 bytes.
  EXPECT_TRUE(platform::AppendToFile(path, std::string("two\0\n", 5)));
  EXPECT_TRUE(platform::PathExists(path));
  EXPECT_EQ(perflog_test::ReadFile(path), std::string("one\r\ntwo\0\n", 10));
}

}  // namespace
