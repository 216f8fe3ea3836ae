// Work in child processes: each job runs in a process of its own (forked, at most `jobs`
// at once), so that the reader's process-wide state is never shared, a job that crashes or
// runs away ends alone, and the parent holds nothing of a job but its outcome. A child has
// a CPU-time limit (the kernel ends it past that) and a wall-clock limit (the parent ends
// it past that), and its standard streams are /dev/null.
//
//   RunInChildren(200, 6, limits, [&](std::size_t i) { return Prepare(i); },
//                 [&](std::size_t i, const ChildOutcome& o) { Collect(i, o); });
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace issue_tool {

struct ChildLimits {
  int CpuSeconds = 120;
  int WallSeconds = 300;
};

struct ChildOutcome {
  bool Exited = false;  // ended by itself: Status holds its exit status
  int Status = 0;
  int Signal = 0;         // ended by this signal
  bool OverTime = false;  // ended by the parent past the wall-clock limit
  bool Started = true;    // false: the child could not be made (Status holds errno)
};

// What the outcome says, when it is not a plain exit: "crashed (signal 11)", ...
std::string OutcomeText(const ChildOutcome& outcome, const ChildLimits& limits);

// Runs work(i) for i from 0 to count - 1, each in a child whose exit status is what work
// returns; done(i, outcome) runs in the parent as each child ends, in the order they end.
// Pre: jobs >= 1.
void RunInChildren(std::size_t count, int jobs, const ChildLimits& limits,
                   const std::function<int(std::size_t)>& work,
                   const std::function<void(std::size_t, const ChildOutcome&)>& done);

}  // namespace issue_tool
