// Reading the plug-in's pass-time reports out of what it printed.
#include <gtest/gtest.h>

#include "tools/fxrender/pass_times.h"

namespace {

using fxrender::PassTimes;

// The cut line must vanish whole, without passing on its "stab 2.5" or disturbing the reports
// around it. The last line has no newline and still counts.
TEST(FxrenderPassTimes, ReadsEveryReportLineAndSkipsOthers) {
  const std::vector<PassTimes> reports = fxrender::ParsePassTimeReports(
      "fxrender: something else\n"
      "passes ms: stab 1.5 fields 20.25 main 3\n"
      "passes ms: stab 2.5 fields\n"  // cut short: not a report
      "passes ms: stab 0.5 fields 10.75 main 5");
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0], (PassTimes{{"stab", 1.5}, {"fields", 20.25}, {"main", 3.0}}));
  EXPECT_EQ(reports[1], (PassTimes{{"stab", 0.5}, {"fields", 10.75}, {"main", 5.0}}));
  EXPECT_TRUE(fxrender::ParsePassTimeReports("passes ms:\n").empty());
}

// Means are taken name by name: stab (1 + 3) / 2 = 2, main (4 + 8) / 2 = 6. A missing group, or a
// different name among equally many groups, gives an empty result instead of a partial mean.
TEST(FxrenderPassTimes, MeanIsPerGroupAndNeedsTheSameGroups) {
  const PassTimes a{{"stab", 1.0}, {"main", 4.0}};
  const PassTimes b{{"stab", 3.0}, {"main", 8.0}};
  EXPECT_EQ(fxrender::MeanPassTimes({a, b}), (PassTimes{{"stab", 2.0}, {"main", 6.0}}));
  EXPECT_TRUE(fxrender::MeanPassTimes({}).empty());
  EXPECT_TRUE(fxrender::MeanPassTimes({a, PassTimes{{"stab", 1.0}}}).empty());
  EXPECT_TRUE(fxrender::MeanPassTimes({a, PassTimes{{"fields", 1.0}, {"main", 2.0}}}).empty());
}

}  // namespace
