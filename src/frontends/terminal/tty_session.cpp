// Everything a signal handler touches lives in one static block, set up before the handlers
// are installed and only read by them; handlers use only async-signal-safe calls (write,
// tcsetattr, alarm, kill, raise, _exit).
#include "frontends/terminal/tty_session.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "pc/keyboard.h"
#include "pc/program.h"

namespace terminal {
namespace {

constexpr std::size_t LeaveBytesCapacity = 512;
constexpr unsigned BreakGrace_s = 1;

constexpr std::array FatalSignals = {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS,
                                     SIGFPE,  SIGILL, SIGABRT, SIGPIPE};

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
  struct sigaction OldInt {
  }, OldAlarm{}, OldWinch{}, OldTstp{}, OldCont{};
  std::array<struct sigaction, FatalSignals.size()> OldFatal{};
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
  raise(signal_number);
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

termios RawModes(const termios& saved) {
  termios raw = saved;
  raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | IXOFF | ISTRIP | INPCK);
  // ISIG stays: Ctrl-C must reach us while the program computes without reading keys.
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
  raw.c_cc[VINTR] = 3;
  raw.c_cc[VQUIT] = _POSIX_VDISABLE;  // Ctrl-\ and Ctrl-Z are keys of the program
  raw.c_cc[VSUSP] = _POSIX_VDISABLE;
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

  for (std::size_t i = 0; i < FatalSignals.size(); ++i) {
    Install(FatalSignals[i], OnFatal, SA_RESETHAND, &session.OldFatal[i]);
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
  return std::make_unique<TtySession>(Key{});
}

TtySession::~TtySession() {
  Restore();
}

void TtySession::Restore() {
  if (restored_) return;
  restored_ = true;
  sigset_t all;
  sigset_t old;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &old);  // no handler may run halfway through
  alarm(0);
  RestoreTerminal();
  for (std::size_t i = 0; i < FatalSignals.size(); ++i) {
    sigaction(FatalSignals[i], &session.OldFatal[i], nullptr);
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
