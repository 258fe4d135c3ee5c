/*
 * Picks the pass-time lines out of captured text and averages them. ParsePassTimeReports cuts the
 * text into lines and keeps those ParseReport accepts; MeanPassTimes then combines the reports
 * group by group.
 */
#include "tools/fxrender/pass_times.h"

#include <sstream>

namespace fxrender {
namespace {

constexpr std::string_view kReportStart = "passes ms:";

bool ParseReport(std::string_view line, PassTimes* times) {
  if (line.substr(0, kReportStart.size()) != kReportStart) return false;
  std::istringstream words{std::string(line.substr(kReportStart.size()))};
  std::string group;
  double milliseconds = 0.0;
  times->clear();
  while (words >> group) {
    // A group without a number after it rejects the whole line; the caller then drops the partly
    // filled times.
    if (!(words >> milliseconds)) return false;
    times->emplace_back(group, milliseconds);
  }
  return !times->empty();
}

}  // namespace

std::vector<PassTimes> ParsePassTimeReports(std::string_view text) {
  std::vector<PassTimes> reports;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    PassTimes times;
    if (ParseReport(text.substr(0, end), &times)) reports.push_back(std::move(times));
    // The last line may lack a newline and has been parsed by now.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return reports;
}

PassTimes MeanPassTimes(const std::vector<PassTimes>& reports) {
  if (reports.empty()) return {};
  PassTimes mean = reports.front();
  for (auto& [group, milliseconds] : mean) milliseconds = 0.0;
  for (const PassTimes& report : reports) {
    if (report.size() != mean.size()) return {};
    for (size_t i = 0; i < report.size(); ++i) {
      // Groups are matched by position, so the same names in another order also count as
      // disagreement.
      if (report[i].first != mean[i].first) return {};
      mean[i].second += report[i].second / static_cast<double>(reports.size());
    }
  }
  return mean;
}

}  // namespace fxrender
