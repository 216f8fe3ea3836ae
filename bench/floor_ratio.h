// Benchmarks against a floor measured in the same run: each iteration times the subject and
// then the floor (the least this machine needs for the same work), and the counters give the
// median of each and their ratio, so that a figure holds on any machine and under noise.
#pragma once

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <vector>

namespace bench {

enum class Clock { ThreadCpu, Wall };

inline double Seconds(Clock clock) {
  timespec t{};
  clock_gettime(clock == Clock::Wall ? CLOCK_MONOTONIC : CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

inline void Nothing() {}

// Runs subject then floor once per iteration (after prepare, outside both times); sets the
// counters subject_us, floor_us and ratio (subject over floor, medians).
template <class Subject, class Floor, class Prepare = void (*)()>
void AgainstFloor(benchmark::State& state, Clock clock, Subject&& subject, Floor&& floor,
                  Prepare&& prepare = Nothing) {
  std::vector<double> subject_s;
  std::vector<double> floor_s;
  for (auto _ : state) {
    prepare();
    const double t0 = Seconds(clock);
    subject();
    const double t1 = Seconds(clock);
    floor();
    const double t2 = Seconds(clock);
    subject_s.push_back(t1 - t0);
    floor_s.push_back(t2 - t1);
  }
  const double s = Median(subject_s);
  const double f = Median(floor_s);
  state.counters["subject_us"] = s * 1e6;
  state.counters["floor_us"] = f * 1e6;
  state.counters["ratio"] = f > 0 ? s / f : 0;
}

}  // namespace bench
