// The plug-in's pass-time reports: with FX_PASS_TIMES in its environment it
// writes, every 30 timed frames, one line "passes ms: stab 1.2 fields 3.4 ..."
// to standard error with each group's mean over those frames.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fxrender {

// Timed frames per report.
inline constexpr uint32_t kPassTimeReportFrames = 30;

// Group names with their milliseconds, in the order the line gives them.
using PassTimes = std::vector<std::pair<std::string, double>>;

// Every well-formed report line of text, in order; other lines are skipped.
std::vector<PassTimes> ParsePassTimeReports(std::string_view text);

// The mean of each group over the reports, which must name the same groups;
// empty when there are none or they disagree.
PassTimes MeanPassTimes(const std::vector<PassTimes>& reports);

}  // namespace fxrender
