// Everything a signal handler touches lives in one static block, set up before the handlers
// are installed and only read by them; handlers use only async-signal-safe calls (write,
// tcsetattr, alarm, kill, raise, _exit).
#include "frontends/terminal/tty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "pc/created_files.h"
#include "pc/file_size_signal.h"
#include "pc/keyboard.h"
#include "pc/program.h"

namespace terminal {
namespace {

constexpr std::size_t LeaveBytesCapacity = 512;
// How long a Ctrl-C waits for the program to act on it before it ends the program at once:
// long enough that a busy machine does not turn a Ctrl-Break into a forced end.
constexpr unsigned BreakGrace_s = 3;

// Signals whose default ends the process. Those that come from outside the program (a
// hangup, a request to end, a limit reached) also remove the temporary files this run
// created; those that tell of a fault (a crash, an abort, a trap) leave every file as it
// is, to be looked at. Real-time signals, whose numbers are known only at run time, come
// from outside too. A signal ignored when the session starts stays ignored (nohup, a size
// limit turned into failed writes).
constexpr std::array OutsideEndSignals = {SIGTERM, SIGHUP,  SIGPIPE, SIGUSR1, SIGUSR2,  SIGVTALRM,
                                          SIGPROF, SIGXCPU, SIGIO,   SIGPWR,  SIGSTKFLT};
constexpr std::array FaultSignals = {SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL,
                                     SIGABRT, SIGTRAP, SIGSYS, SIGXFSZ};
constexpr int SignalLimit = NSIG;

struct SessionState {
  volatile std::sig_atomic_t Active = 0;  // the terminal is ours: restore it on any end
  volatile std::sig_atomic_t Drawn = 0;   // it shows our picture: leave it below that
  int InFd = -1;
  int OutFd = -1;
  termios Saved{};
  termios Raw{};
  std::array<char, LeaveBytesCapacity> Leave{};
  std::size_t LeaveLength = 0;
  std::array<int, 2> Wake = {-1, -1};
  volatile std::sig_atomic_t BreakCount = 0;
  volatile std::sig_atomic_t Resized = 0;
  volatile std::sig_atomic_t Continued = 0;
  std::atomic<bool> Waiting = false;  // the key wait watches the terminal itself (two threads)
  struct sigaction OldInt {
  }, OldAlarm{}, OldWinch{}, OldTstp{}, OldCont{};
  std::array<struct sigaction, SignalLimit> OldFatal{};
  std::array<bool, SignalLimit> FatalInstalled{};
  std::array<bool, SignalLimit> FromOutside{};
};

SessionState session;

void WriteAll(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    const ssize_t n = write(fd, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // nothing more can be done for a terminal that is gone
    data += n;
    length -= static_cast<std::size_t>(n);
  }
}

void Wake() {
  const int saved_errno = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = write(session.Wake[1], &byte, 1);  // full pipe: awake
  errno = saved_errno;
}

// Gives the terminal back. Safe in a signal handler.
void RestoreTerminal() {
  if (session.Active == 0) return;
  session.Active = 0;
  if (session.Drawn != 0) WriteAll(session.OutFd, session.Leave.data(), session.LeaveLength);
  tcsetattr(session.InFd, TCSADRAIN, &session.Saved);
}

[[noreturn]] void EndAtOnce() {
  RestoreTerminal();
  pc::RemoveCreatedFiles();
  _exit(pc::ExitBreak);
}

void OnInterrupt(int) {
  if (session.BreakCount != 0) EndAtOnce();  // a second Ctrl-C
  session.BreakCount = 1;
  pc::NoteBreakFromSignal();
  alarm(BreakGrace_s);
  Wake();
}

void OnAlarm(int) {
  EndAtOnce();
}  // the program did not act on Ctrl-C

void OnFatal(int signal_number) {
  // SA_RESETHAND has put back the default action: after the terminal is restored, the
  // signal ends the process as it would have (status, core dump).
  RestoreTerminal();
  if (signal_number > 0 && signal_number < SignalLimit &&
      session.FromOutside[static_cast<std::size_t>(signal_number)]) {
    pc::RemoveCreatedFiles();
  }
  raise(signal_number);
}

// The terminal is gone while the program computes without waiting for keys (no SIGHUP
// came, or it is ignored): end as a hangup ends the process. The key wait notices a gone
// terminal by itself and ends the program its own way.
void WatchTerminal(int in_fd, int stop_fd) {
  for (;;) {
    std::array<pollfd, 2> fds{{{in_fd, 0, 0}, {stop_fd, POLLIN, 0}}};
    const int ready = poll(fds.data(), fds.size(), -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0 || fds[1].revents != 0) return;
    if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) == 0) continue;
    if (session.Waiting.load()) return;
    RestoreTerminal();
    pc::RemoveCreatedFiles();
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(SIGHUP, &action, nullptr);
    kill(getpid(), SIGHUP);
    sigset_t hangup;
    sigemptyset(&hangup);
    sigaddset(&hangup, SIGHUP);
    pthread_sigmask(SIG_UNBLOCK, &hangup, nullptr);
    _exit(128 + SIGHUP);  // not reached while SIGHUP can end the process
  }
}

void OnWindowChange(int) {
  session.Resized = 1;
  Wake();
}

void OnStop(int) {
  const bool was_active = session.Active != 0;
  RestoreTerminal();
  kill(getpid(), SIGSTOP);
  // Continued: take the terminal again; the key wait redraws.
  if (was_active) {
    tcsetattr(session.InFd, TCSADRAIN, &session.Raw);
    session.Active = 1;
  }
  session.Continued = 1;
  Wake();
}

void OnContinue(int) {
  session.Continued = 1;
  Wake();
}

void Install(int signal_number, void (*handler)(int), int flags, struct sigaction* old) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(signal_number, &action, old);
}

// SIGXFSZ: a write of this run past the file size limit (the snapshot file, the printer)
// returns, so the write fails with EFBIG and is reported; one sent from outside ends the
// process as a fault does.
void OnFileSize(int signal_number, siginfo_t* info, void* /*context*/) {
  if (info != nullptr && pc::IsFileSizeLimitSignal(*info)) return;
  pc::TakeDefaultAction(signal_number);
  OnFatal(signal_number);
}

// Puts OnFatal on a signal whose default ends the process, unless it is ignored.
void InstallFatal(int signal_number) {
  const auto at = static_cast<std::size_t>(signal_number);
  struct sigaction now {};
  if (sigaction(signal_number, nullptr, &now) != 0 || now.sa_handler == SIG_IGN) return;
  if (signal_number == SIGXFSZ) {
    struct sigaction action {};
    action.sa_sigaction = OnFileSize;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, &session.OldFatal[at]);
  } else {
    Install(signal_number, OnFatal, SA_RESETHAND, &session.OldFatal[at]);
  }
  session.FatalInstalled[at] = true;
}

termios RawModes(const termios& saved) {
  termios raw = saved;
  raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | IXOFF | ISTRIP | INPCK);
  // ISIG stays: Ctrl-C must reach us while the program computes without reading keys, and
  // Ctrl-Z suspends the reader as it does any program of the terminal.
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
  raw.c_cc[VINTR] = 3;
  raw.c_cc[VQUIT] = _POSIX_VDISABLE;  // Ctrl-\ is a key of the program
  raw.c_cc[VSUSP] = 26;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

}  // namespace

std::unique_ptr<TtySession> TtySession::Open(int in_fd, int out_fd, const std::string& leave_bytes,
                                             std::string& why_not) {
  if (session.Active != 0) {
    why_not = "the terminal is already in use";
    return nullptr;
  }
  if (leave_bytes.size() > LeaveBytesCapacity) {
    why_not = "the terminal's control strings are too long";
    return nullptr;
  }
  termios saved{};
  if (tcgetattr(in_fd, &saved) != 0) {
    why_not = std::string("cannot read the terminal's modes: ") + std::strerror(errno);
    return nullptr;
  }
  if (session.Wake[0] < 0) {
    if (pipe(session.Wake.data()) != 0) {
      why_not = std::string("cannot make a pipe: ") + std::strerror(errno);
      return nullptr;
    }
    for (int fd : session.Wake) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
  }
  session.InFd = in_fd;
  session.OutFd = out_fd;
  session.Saved = saved;
  session.Raw = RawModes(saved);
  std::memcpy(session.Leave.data(), leave_bytes.data(), leave_bytes.size());
  session.LeaveLength = leave_bytes.size();
  session.BreakCount = 0;
  session.Drawn = 0;
  session.Resized = 0;
  session.Continued = 0;

  session.FromOutside = {};
  for (int signal_number : OutsideEndSignals) {
    session.FromOutside[static_cast<std::size_t>(signal_number)] = true;
  }
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
    session.FromOutside[static_cast<std::size_t>(signal_number)] = true;
  }
  for (int signal_number : FaultSignals) InstallFatal(signal_number);
  for (int signal_number = 1; signal_number < SignalLimit; ++signal_number) {
    if (session.FromOutside[static_cast<std::size_t>(signal_number)]) InstallFatal(signal_number);
  }
  Install(SIGINT, OnInterrupt, 0, &session.OldInt);
  Install(SIGALRM, OnAlarm, 0, &session.OldAlarm);
  Install(SIGWINCH, OnWindowChange, SA_RESTART, &session.OldWinch);
  Install(SIGTSTP, OnStop, SA_RESTART, &session.OldTstp);
  Install(SIGCONT, OnContinue, SA_RESTART, &session.OldCont);
  session.Active = 1;
  if (tcsetattr(in_fd, TCSADRAIN, &session.Raw) != 0) {
    why_not = std::string("cannot set the terminal's modes: ") + std::strerror(errno);
    TtySession(Key{}).Restore();
    return nullptr;
  }
  auto opened = std::make_unique<TtySession>(Key{});
  opened->StartWatch(in_fd);
  return opened;
}

void TtySession::StartWatch(int in_fd) {
  if (pipe(watch_stop_.data()) != 0) return;  // no watch: the key wait still notices
  for (int fd : watch_stop_) fcntl(fd, F_SETFD, FD_CLOEXEC);
  sigset_t all;
  sigset_t old;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &old);  // signals are the main thread's
  watch_ = std::thread(WatchTerminal, in_fd, watch_stop_[0]);
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

void TtySession::StopWatch() {
  if (watch_.joinable()) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = write(watch_stop_[1], &byte, 1);
    watch_.join();
  }
  for (int& fd : watch_stop_) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

void TtySession::SetWaiting(bool waiting) {
  session.Waiting.store(waiting);
}

TtySession::~TtySession() {
  Restore();
}

void TtySession::Restore() {
  if (restored_) return;
  restored_ = true;
  StopWatch();
  sigset_t all;
  sigset_t old;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &old);  // no handler may run halfway through
  alarm(0);
  RestoreTerminal();
  for (int signal_number = 1; signal_number < SignalLimit; ++signal_number) {
    const auto at = static_cast<std::size_t>(signal_number);
    if (session.FatalInstalled[at]) sigaction(signal_number, &session.OldFatal[at], nullptr);
    session.FatalInstalled[at] = false;
  }
  sigaction(SIGINT, &session.OldInt, nullptr);
  sigaction(SIGALRM, &session.OldAlarm, nullptr);
  sigaction(SIGWINCH, &session.OldWinch, nullptr);
  sigaction(SIGTSTP, &session.OldTstp, nullptr);
  sigaction(SIGCONT, &session.OldCont, nullptr);
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

void TtySession::NoteDrawn() {
  session.Drawn = 1;
}

int TtySession::WakeFd() const {
  return session.Wake[0];
}

SessionEvents TtySession::TakeEvents() {
  std::array<char, 64> drain{};
  while (read(session.Wake[0], drain.data(), drain.size()) > 0) {
  }
  SessionEvents events;
  if (session.BreakCount != 0 && session.BreakCount != 2) {
    events.Break = true;
    session.BreakCount = 2;  // reported; a further Ctrl-C still ends at once
  }
  events.Resized = session.Resized != 0;
  session.Resized = 0;
  events.Continued = session.Continued != 0;
  session.Continued = 0;
  return events;
}

}  // namespace terminal
