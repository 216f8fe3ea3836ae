// The terminal session of the process: the keyboard in raw mode (Ctrl-C still a signal), and
// the signal handlers that give the terminal back on every end, even a crash. Signals that
// need the key wait's attention (Ctrl-C, a resize, a continue after a stop) wake it through
// a pipe.
//
// Ctrl-C notes a Ctrl-Break for the PC and arms a one-second alarm: a program that has not
// ended by then, or a second Ctrl-C, ends the process at once with status 255. Ctrl-Z
// suspends the process with the terminal given back; a continued session takes it again.
//
// An end from outside the program (a signal such as SIGTERM or SIGHUP, the forced end after
// Ctrl-C) removes the temporary files the run created. A watch thread notices a terminal
// that is gone while the program computes without waiting, and ends the process as a
// hangup would.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <thread>

namespace terminal {

struct SessionEvents {
  bool Break = false;      // Ctrl-C was pressed
  bool Resized = false;    // the terminal changed size
  bool Continued = false;  // the process was stopped and continued: the screen is unknown
};

class TtySession {
  struct Key {};  // only Open makes sessions

 public:
  explicit TtySession(Key) {}
  // Takes the terminal on in_fd/out_fd. leave_bytes are written to it on every end. Only one
  // session may be open at a time; nullptr with the reason when it cannot be taken.
  static std::unique_ptr<TtySession> Open(int in_fd, int out_fd, const std::string& leave_bytes,
                                          std::string& why_not);
  ~TtySession();
  TtySession(const TtySession&) = delete;
  TtySession& operator=(const TtySession&) = delete;

  // From now on the terminal shows our picture: the leave bytes are due at the end.
  void NoteDrawn();
  // Writes the leave bytes (once something was drawn), gives back the terminal's modes and the
  // signals' handlers. Idempotent.
  void Restore();
  // Readable when a signal has left events.
  int WakeFd() const;
  // Takes the events noted since the last call (never blocks).
  SessionEvents TakeEvents();
  // The key wait watches the terminal itself between these calls.
  void SetWaiting(bool waiting);

 private:
  void StartWatch(int in_fd);
  void StopWatch();

  bool restored_ = false;
  std::thread watch_;
  std::array<int, 2> watch_stop_ = {-1, -1};
};

}  // namespace terminal
