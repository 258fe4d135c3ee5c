#include "sdk/host_beat.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(HostBeat, KeepsTheLastFiniteTempoAndPhase) {
  sdk::HostBeat beat;
  EXPECT_EQ(beat.Load().bpm, 120.0f);
  EXPECT_EQ(beat.Load().barPhase, 0.0f);
  // A host whose first tempo is infinite.
  beat.Store(kInfinity, 0.25f);
  EXPECT_EQ(beat.Load().bpm, 120.0f);
  EXPECT_EQ(beat.Load().barPhase, 0.25f);
  beat.Store(96.0f, kNaN);
  EXPECT_EQ(beat.Load().bpm, 96.0f);
  EXPECT_EQ(beat.Load().barPhase, 0.25f);
  beat.Store(-kInfinity, -kInfinity);
  EXPECT_EQ(beat.Load().bpm, 96.0f);
  EXPECT_EQ(beat.Load().barPhase, 0.25f);
  beat.Store(140.5f, 0.75f);
  EXPECT_EQ(beat.Load().bpm, 140.5f);
  EXPECT_EQ(beat.Load().barPhase, 0.75f);
}

// Two host threads send pairs whose phase is the tempo's thousandth while a
// frame thread reads: every pair read is one that was sent, never one half
// of each.
TEST(HostBeat, PairsStayWholeBetweenThreads) {
  sdk::HostBeat beat;
  beat.Store(1000.0f, 1.0f);
  std::atomic<bool> done{false};
  std::vector<std::thread> hosts;
  for (int thread = 0; thread < 2; ++thread) {
    hosts.emplace_back([&beat, thread] {
      for (int i = 1; i <= 200000; ++i) {
        const float bpm = static_cast<float>(1000 * (2 * i + thread));
        beat.Store(bpm, bpm / 1000.0f);
        if (i % 7 == 0) beat.Store(kNaN, kInfinity);  // changes nothing
      }
    });
  }
  long torn = 0;
  long reads = 0;
  std::thread frames([&] {
    while (!done.load()) {
      const sdk::HostBeat::Beat read = beat.Load();
      torn += read.barPhase != read.bpm / 1000.0f;
      ++reads;
    }
  });
  for (std::thread& host : hosts) host.join();
  done = true;
  frames.join();
  EXPECT_EQ(torn, 0) << "of " << reads << " reads";
  EXPECT_GT(reads, 0);
}

}  // namespace
