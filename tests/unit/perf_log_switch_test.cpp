// The performance log's switch: FX_PERF, the "perf_on" marker in the
// candidate folders, the folder it chooses and how often it looks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diagnostics/perf_switch.h"
#include "tests/unit/perf_log_test_support.h"

namespace {

using perflog_test::CreateFile;
using perflog_test::ScopedVariable;
using perflog_test::TemporaryFolder;

// Three candidate folders; the first two exist, the third does not.
class PerfSwitchTest : public ::testing::Test {
 protected:
  // The third folder is left out on purpose, so every scan also meets a candidate that does not
  // exist.
  PerfSwitchTest() {
    perflog_test::fs::create_directories(folders.Path() / "first");
    perflog_test::fs::create_directories(folders.Path() / "second");
  }

  // The order matters: the first folder with a marker wins, and the first entry is the default for
  // FX_PERF.
  std::vector<std::string> Candidates() const {
    return {folders.Folder("first"), folders.Folder("second"), folders.Folder("third")};
  }
  // The switch keeps a function that points back to this fixture, so it must not outlive the test.
  diagnostics::PerfSwitch MakeSwitch() const {
    return diagnostics::PerfSwitch([this] { return Candidates(); });
  }

  TemporaryFolder folders;
  // Unsets FX_PERF for each test, so a value in the developer's own environment cannot turn the
  // switch on. The old value returns afterwards.
  ScopedVariable perf{"FX_PERF", std::nullopt};
};

TEST_F(PerfSwitchTest, VariableAndMarkersChooseTheFolder) {
  struct Case {
    const char* label;
    bool variable;
    std::vector<std::string> markers;  // candidate folders holding "perf_on"
    bool on;
    std::string folder;
  };
  const Case cases[] = {
      {"nothing", false, {}, false, ""},
      {"marker in the second folder", false, {"second"}, true, "second"},
      {"the first marker found wins", false, {"first", "second"}, true, "first"},
      {"FX_PERF alone: the first candidate", true, {}, true, "first"},
      {"a marker beats FX_PERF's default", true, {"second"}, true, "second"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A new folder for each case keeps the markers of earlier cases from being found.
    const TemporaryFolder caseFolders;
    perflog_test::fs::create_directories(caseFolders.Path() / "first");
    perflog_test::fs::create_directories(caseFolders.Path() / "second");
    for (const std::string& marker : c.markers) {
      CreateFile(caseFolders.Path() / marker / "perf_on");
    }
    const ScopedVariable variable("FX_PERF",
                                  c.variable ? std::optional<std::string>("1") : std::nullopt);
    diagnostics::PerfSwitch perfSwitch([&caseFolders] {
      return std::vector<std::string>{caseFolders.Folder("first"), caseFolders.Folder("second"),
                                      caseFolders.Folder("third")};
    });
    perfSwitch.Update(0.0);
    EXPECT_EQ(perfSwitch.On(), c.on);
    EXPECT_EQ(perfSwitch.Folder(), c.folder.empty() ? "" : caseFolders.Folder(c.folder));
  }
}

// Only existence counts: a directory named "perf_on" works as a marker, and FX_PERF turns the log
// on even when set to an empty text.
TEST_F(PerfSwitchTest, MarkerMayBeAFolderAndTheVariableMayBeEmpty) {
  perflog_test::fs::create_directories(folders.Path() / "second" / "perf_on");
  diagnostics::PerfSwitch byFolder = MakeSwitch();
  byFolder.Update(0.0);
  EXPECT_TRUE(byFolder.On());
  EXPECT_EQ(byFolder.Folder(), folders.Folder("second"));

  // The marker has to go first, because it would beat the variable and choose the second folder
  // again.
  perflog_test::fs::remove(folders.Path() / "second" / "perf_on");
  const ScopedVariable empty("FX_PERF", std::string());
  diagnostics::PerfSwitch byVariable = MakeSwitch();
  byVariable.Update(0.0);
  EXPECT_TRUE(byVariable.On());
  EXPECT_EQ(byVariable.Folder(), folders.Folder("first"));
}

TEST_F(PerfSwitchTest, NoCandidateFolderLeavesTheCurrentDirectory) {
  const ScopedVariable variable("FX_PERF", std::string("1"));
  diagnostics::PerfSwitch perfSwitch([] { return std::vector<std::string>{}; });
  perfSwitch.Update(0.0);
  EXPECT_TRUE(perfSwitch.On());
  EXPECT_EQ(perfSwitch.Folder(), "");
}

// The scans fall at 100, 103 and 106. Updates in between, at 102.9 and 105, keep the last answer,
// whether the marker has just appeared or just gone.
TEST_F(PerfSwitchTest, LooksAtMostEveryThreeSeconds) {
  diagnostics::PerfSwitch perfSwitch = MakeSwitch();
  perfSwitch.Update(100.0);
  EXPECT_FALSE(perfSwitch.On());

  CreateFile(folders.Path() / "second" / "perf_on");
  perfSwitch.Update(102.9);
  EXPECT_FALSE(perfSwitch.On()) << "looked again before three seconds";
  perfSwitch.Update(103.0);
  EXPECT_TRUE(perfSwitch.On());

  perflog_test::fs::remove(folders.Path() / "second" / "perf_on");
  perfSwitch.Update(105.0);
  EXPECT_TRUE(perfSwitch.On());
  perfSwitch.Update(106.0);
  EXPECT_FALSE(perfSwitch.On());
  EXPECT_EQ(perfSwitch.Folder(), "");
}

// The scan at 100 puts the next one at 103. At 95 that is 8 seconds ahead, so the switch waits; at
// 92 it is 11 seconds ahead, which is taken as a clock that jumped, and it scans at once.
TEST_F(PerfSwitchTest, ClockThatJumpsBackLooksAgain) {
  diagnostics::PerfSwitch perfSwitch = MakeSwitch();
  perfSwitch.Update(100.0);
  CreateFile(folders.Path() / "first" / "perf_on");
  perfSwitch.Update(95.0);  // within ten seconds of the next scan: waits
  EXPECT_FALSE(perfSwitch.On());
  perfSwitch.Update(92.0);  // the next scan lies more than ten seconds ahead
  EXPECT_TRUE(perfSwitch.On());
}

// Empty answers at 0 and 3 are not kept, which makes two requests. The third, at 6, brings
// folders, and the scans at 9 and 12 use that stored list.
TEST_F(PerfSwitchTest, CandidatesAskedAgainOnlyWhileNoneAreKnown) {
  int requests = 0;
  std::vector<std::string> answer;
  diagnostics::PerfSwitch perfSwitch([&] {
    ++requests;
    return answer;
  });
  perfSwitch.Update(0.0);
  perfSwitch.Update(3.0);
  EXPECT_EQ(requests, 2);

  answer = Candidates();
  CreateFile(folders.Path() / "first" / "perf_on");
  perfSwitch.Update(6.0);
  EXPECT_TRUE(perfSwitch.On());
  // With the source now empty, the folder expected at the end can only come from the stored list.
  answer.clear();
  perfSwitch.Update(9.0);
  perfSwitch.Update(12.0);
  EXPECT_EQ(requests, 3);
  EXPECT_EQ(perfSwitch.Folder(), folders.Folder("first"));
}

}  // namespace
