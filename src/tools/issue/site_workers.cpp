// Jobs in child processes; see site_workers.h.
#include "tools/issue/site_workers.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <vector>

namespace issue_tool {
namespace {

// A child that has been forked and not yet reaped. Killed records that the parent sent SIGKILL,
// which the wait status alone cannot tell from a SIGKILL by the kernel.
struct Running {
  pid_t Pid = 0;
  std::size_t Job = 0;
  double StartedSeconds = 0;
  bool Killed = false;
};

// The monotonic clock is unaffected by changes to the system time, so such a change neither ends a
// child early nor lets it run on.
double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Must not return: the child would otherwise carry on in its copy of the loop in RunInChildren and
// fork jobs itself.
[[noreturn]] void RunChild(std::size_t job, const ChildLimits& limits,
                           const std::function<int(std::size_t)>& work) {
  const rlim_t cpu = static_cast<rlim_t>(limits.CpuSeconds);
  const rlimit cpu_limit{cpu, cpu + 1};  // SIGXCPU at the soft limit, SIGKILL one second on
  setrlimit(RLIMIT_CPU, &cpu_limit);
  if (const int null = open("/dev/null", O_RDWR | O_CLOEXEC); null >= 0) {
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    close(null);
  }
  int status = 1;
  try {
    status = work(job);
  } catch (...) {
    status = 70;
  }
  // Never the parent's exit handlers or buffered output: the child's work is in its files.
  _exit(status);
}

ChildOutcome OutcomeOf(int wait_status, bool killed) {
  ChildOutcome outcome;
  if (WIFEXITED(wait_status)) {
    outcome.Exited = true;
    outcome.Status = WEXITSTATUS(wait_status);
  } else if (WIFSIGNALED(wait_status)) {
    outcome.Signal = WTERMSIG(wait_status);
    // Only a death by signal can be over time. A child that exits just before the parent's SIGKILL
    // arrives keeps its own exit status.
    outcome.OverTime = killed;
  }
  return outcome;
}

}  // namespace

std::string OutcomeText(const ChildOutcome& outcome, const ChildLimits& limits) {
  if (!outcome.Started)
    return fmt::format("could not start a worker: {}", std::strerror(outcome.Status));
  if (outcome.OverTime) return fmt::format("took longer than {} s; stopped", limits.WallSeconds);
  // OverTime has to be tested first, because the parent's kill is a SIGKILL too. One that remains
  // is put down to the hard CPU limit.
  if (outcome.Signal == SIGXCPU || (outcome.Signal == SIGKILL && !outcome.Exited)) {
    return fmt::format("used more than {} s of CPU time; stopped", limits.CpuSeconds);
  }
  if (outcome.Signal != 0) {
    return fmt::format("the worker crashed (signal {}: {})", outcome.Signal,
                       strsignal(outcome.Signal));
  }
  return fmt::format("the worker failed (status {})", outcome.Status);
}

void RunInChildren(std::size_t count, int jobs, const ChildLimits& limits,
                   const std::function<int(std::size_t)>& work,
                   const std::function<void(std::size_t, const ChildOutcome&)>& done) {
  // fork copies unwritten buffers, so text still pending here could be written a second time by a
  // child.
  std::cout.flush();
  std::cerr.flush();
  // Children are waited for: an ignored SIGCHLD (inherited from whoever started us) would
  // have the kernel reap them unseen.
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  struct sigaction old_action {};
  sigaction(SIGCHLD, &default_action, &old_action);
  std::vector<Running> running;
  std::size_t next = 0;
  while (next < count || !running.empty()) {
    while (next < count && running.size() < static_cast<std::size_t>(jobs)) {
      const std::size_t job = next++;
      const pid_t pid = fork();
      if (pid == 0) RunChild(job, limits, work);
      if (pid < 0) {
        ChildOutcome failed;
        failed.Started = false;
        failed.Status = errno;
        // A failed fork is reported at once, with errno as the status, and the job is not tried
        // again.
        done(job, failed);
        continue;
      }
      running.push_back({pid, job, Now(), false});
    }
    bool reaped = false;
    for (std::size_t k = 0; k < running.size();) {
      int wait_status = 0;
      // WNOHANG keeps one running child from blocking the checks on the others. Waiting by pid
      // leaves other children of this process alone.
      const pid_t ended = waitpid(running[k].Pid, &wait_status, WNOHANG);
      // A child reaped by someone else has ended too, how is not known (its files will say).
      const bool reaped_elsewhere = ended < 0 && errno == ECHILD;
      if (ended == running[k].Pid || reaped_elsewhere) {
        // A wait status of 0 decodes as a normal exit with status 0.
        if (reaped_elsewhere) wait_status = 0;
        const Running child = running[k];
        // Erasing moves the next child to index k, so the loop goes on without advancing. The copy
        // keeps the job and Killed for the call to done.
        running.erase(running.begin() + static_cast<std::ptrdiff_t>(k));
        done(child.Job, OutcomeOf(wait_status, child.Killed));
        reaped = true;
        continue;
      }
      if (!running[k].Killed && Now() - running[k].StartedSeconds > limits.WallSeconds) {
        kill(running[k].Pid, SIGKILL);
        // The signal is sent once; the child stays in the list until a later pass reaps it.
        running[k].Killed = true;
      }
      ++k;
    }
    // Sleeps 5 ms only when no child ended in this pass; otherwise the free slot is filled
    // straight away.
    if (!reaped && !running.empty()) {
      const timespec pause{0, 5'000'000};
      nanosleep(&pause, nullptr);
    }
  }
  sigaction(SIGCHLD, &old_action, nullptr);
}

}  // namespace issue_tool
