// The terminal front-end: wires the tty session, the screen writer and the key decoder to
// the PC. Frames are drawn as they come; a wait for keys blocks in poll() on the terminal
// and the session's wake pipe, so a waiting reader uses no CPU.
#include "frontends/terminal/terminal_frontend.h"

#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <optional>
#include <utility>

#include "frontends/terminal/glyph_encoding.h"
#include "frontends/terminal/key_decoder.h"
#include "frontends/terminal/plain_text.h"
#include "frontends/terminal/screen_writer.h"
#include "frontends/terminal/terminal_caps.h"
#include "frontends/terminal/terminal_queries.h"
#include "frontends/terminal/tty_session.h"
#include "pc/created_files.h"
#include "pc/printable_text.h"
#include "pc/program.h"

namespace terminal {
namespace {

constexpr int InFd = STDIN_FILENO;
constexpr int OutFd = STDOUT_FILENO;
// How long after an ESC the rest of an escape sequence may come; beyond it, ESC is Esc.
constexpr int EscapeDelay_ms = 50;
constexpr std::size_t ReadChunkBytes = 4096;

struct TerminalSize {
  int Rows = pc::ScreenRows;
  int Columns = pc::ScreenColumns;
  bool operator==(const TerminalSize&) const = default;
};

TerminalSize QuerySize() {
  winsize ws{};
  if (ioctl(OutFd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    return TerminalSize{ws.ws_row, ws.ws_col};
  }
  return TerminalSize{};  // unknown: assume the PC's own size
}

bool WriteAll(const std::string& bytes) {
  const char* data = bytes.data();
  std::size_t length = bytes.size();
  while (length > 0) {
    const ssize_t n = write(OutFd, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {  // a terminal left non-blocking by someone else
      pollfd out{OutFd, POLLOUT, 0};
      poll(&out, 1, -1);
      continue;
    }
    if (n <= 0) return false;
    data += n;
    length -= static_cast<std::size_t>(n);
  }
  return true;
}

// The locale's character set, as nl_langinfo names it; the process's locale is left as
// it was.
std::string LocaleCharset() {
  const char* current = setlocale(LC_CTYPE, nullptr);
  const std::string saved = current != nullptr ? current : "C";
  std::string charset;
  if (setlocale(LC_CTYPE, "") != nullptr) charset = nl_langinfo(CODESET);
  setlocale(LC_CTYPE, saved.c_str());
  return charset;
}

// What the terminal speaks: the locale's character set, and whether it is UTF-8.
struct Speech {
  std::string Charset;
  bool Utf8 = false;
};

Speech LocaleSpeech(const TerminalOptions& options) {
  Speech speech{LocaleCharset(), options.ForceUtf8};
  speech.Utf8 = speech.Utf8 || LocaleSpeaksUtf8(speech.Charset.c_str(), std::getenv("LC_ALL"),
                                                std::getenv("LC_CTYPE"), std::getenv("LANG"));
  return speech;
}

// Puts the start-up queries and waits, a bounded time, for their answers.
StartupAnswers AskTerminal() {
  constexpr std::size_t AnswerBytesLimit = 4096;
  std::string received;
  if (!WriteAll(std::string(StartupQueries))) return {};
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(StartupAnswerWait_ms);
  std::array<char, 256> chunk{};
  for (;;) {
    StartupAnswers answers = ReadStartupAnswers(received);
    const auto left_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                             deadline - std::chrono::steady_clock::now())
                             .count();
    if (answers.Complete || left_ms <= 0 || received.size() > AnswerBytesLimit) return answers;
    pollfd in{InFd, POLLIN, 0};
    const int ready = poll(&in, 1, static_cast<int>(left_ms));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (in.revents & POLLIN) == 0) return answers;
    const ssize_t n = read(InFd, chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return answers;
    received.append(chunk.data(), static_cast<std::size_t>(n));
  }
}

// Reads the terminal until a whole key step is typed (no sequence left half read), blocking
// in poll() on the terminal and on wake_fd. woken() is told each time wake_fd is ready and
// answers whether a Break came; counts() answers whether keys typed now count. Ends with
// the step (a Break as its last key), or with nothing when the terminal is gone.
template <typename Woken, typename Counts>
std::optional<pc::KeyStep> ReadKeyStep(KeyDecoder& decoder, int wake_fd, Woken woken,
                                       Counts counts) {
  pc::KeyStep step;
  std::array<pc::Byte, ReadChunkBytes> chunk{};
  bool break_pending = false;
  for (;;) {
    if (break_pending) {
      step.push_back(pc::ScriptKey{true, {}});
      return step;
    }
    std::array<pollfd, 2> fds{{{InFd, POLLIN, 0}, {wake_fd, POLLIN, 0}}};
    const int ready = poll(fds.data(), fds.size(), decoder.Pending() ? EscapeDelay_ms : -1);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (ready == 0) decoder.PauseElapsed();
    if (fds[1].revents != 0 && woken()) break_pending = true;
    if ((fds[0].revents & POLLIN) != 0) {
      const ssize_t n = read(InFd, chunk.data(), chunk.size());
      if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) return std::nullopt;
      if (n > 0) decoder.Feed(std::span(chunk.data(), static_cast<std::size_t>(n)));
    } else if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
      return std::nullopt;
    }
    pc::KeyStep typed = decoder.TakeKeys();
    if (!counts()) continue;
    for (pc::ScriptKey& key : typed) step.push_back(std::move(key));
    if (!step.empty() && !decoder.Pending()) return step;
  }
}

class RealTerminal final : public TerminalFrontEnd {
 public:
  RealTerminal(ScreenWriter writer, std::unique_ptr<TtySession> session, bool synchronized)
      : writer_(std::move(writer)), session_(std::move(session)), synchronized_(synchronized) {}
  ~RealTerminal() override { Close(); }

  void OnFrame(const pc::Frame& frame) override {
    if (closed_) return;
    last_frame_ = frame;
    have_frame_ = true;
    Render(session_->TakeEvents());
  }

  pc::KeyStep WaitForStep() override;
  // Keys that came with the terminal's answers at start.
  void TypedAhead(std::string_view bytes) { decoder_.Feed(bytes); }
  // Keys come in this one-byte character set, not in UTF-8. A set with nothing beyond
  // ASCII (the C locale's) keeps UTF-8: a byte from 80h up cannot be one of its own.
  void TypeInCharset(const std::string& charset) {
    const auto table = TypedBytesFrom(charset.c_str());
    if (std::any_of(table.begin(), table.end(), [](const auto& b) { return b.has_value(); })) {
      decoder_.TypeInCharset(table);
    }
  }

  void Close() override {
    if (closed_) return;
    closed_ = true;
    session_->Restore();  // writes the leave bytes
  }

 private:
  // Draws the last frame, or the notice if the terminal is too small. Applies events.
  void Render(const SessionEvents& events);
  [[noreturn]] void HangUp();
  pc::KeyStep WaitForKeys();

  ScreenWriter writer_;
  std::unique_ptr<TtySession> session_;
  KeyDecoder decoder_;
  pc::Frame last_frame_;
  bool have_frame_ = false;
  bool started_ = false;
  bool notice_shown_ = false;
  bool closed_ = false;
  bool break_pending_ = false;
  bool synchronized_ = false;  // each frame goes out as one synchronized update
  TerminalSize size_;
  std::string out_;
};

void RealTerminal::Render(const SessionEvents& events) {
  if (events.Break) break_pending_ = true;
  out_.clear();
  if (synchronized_) out_ += BeginSynchronizedUpdate;
  const std::size_t nothing_drawn = out_.size();
  if (!started_) {
    // Scroll what the terminal shows into its scrollback rather than erase it.
    size_ = QuerySize();
    writer_.SetTerminalSize(size_.Rows, size_.Columns);
    out_ += '\r';
    out_.append(static_cast<std::size_t>(size_.Rows), '\n');
    started_ = true;
    session_->NoteDrawn();
  } else if (events.Resized || events.Continued) {
    const TerminalSize now = QuerySize();
    if (events.Continued || !(now == size_)) {
      size_ = now;
      writer_.SetTerminalSize(size_.Rows, size_.Columns);
      writer_.Forget();
      notice_shown_ = false;
    }
  }
  if (size_.Rows < pc::ScreenRows || size_.Columns < pc::ScreenColumns) {
    if (!notice_shown_) writer_.DrawTooSmall(out_);
    notice_shown_ = true;
  } else if (have_frame_) {
    if (notice_shown_) writer_.Forget();
    notice_shown_ = false;
    writer_.Draw(last_frame_, out_);
  }
  if (out_.size() == nothing_drawn) return;
  if (synchronized_) out_ += EndSynchronizedUpdate;
  WriteAll(out_);  // one write per frame
}

void RealTerminal::HangUp() {
  Close();
  pc::RemoveCreatedFiles();  // an end from outside the program
  pc::Halt(pc::ExitBreak);   // the terminal is gone: end as after Ctrl-Break
}

pc::KeyStep RealTerminal::WaitForStep() {
  session_->SetWaiting(true);
  pc::KeyStep step = WaitForKeys();
  session_->SetWaiting(false);
  return step;
}

pc::KeyStep RealTerminal::WaitForKeys() {
  if (std::exchange(break_pending_, false)) return pc::KeyStep{pc::ScriptKey{true, {}}};
  std::optional<pc::KeyStep> step = ReadKeyStep(
      decoder_, session_->WakeFd(),
      [this] {
        Render(session_->TakeEvents());
        return std::exchange(break_pending_, false);
      },
      [this] { return !notice_shown_; });  // typed at the notice, not at the magazine
  if (!step) HangUp();
  return std::move(*step);
}

class PlainOutput final : public PlainFrontEnd {
 public:
  PlainOutput(PlainText text, std::unique_ptr<TtySession> session)
      : text_(std::move(text)), session_(std::move(session)) {}
  ~PlainOutput() override { Close(); }

  void OnFrame(const pc::Frame& frame) override {
    if (closed_) return;
    out_.clear();
    text_.Write(frame, out_);
    Put();
  }
  pc::KeyStep WaitForStep() override;
  bool HasKeyboard() const override { return session_ != nullptr; }
  bool Failed() const override { return failed_; }
  void Close() override {
    if (closed_) return;
    out_.clear();
    text_.Finish(out_);
    Put();
    closed_ = true;
    if (session_) session_->Restore();
  }
  void TypeInCharset(const std::string& charset) {
    const auto table = TypedBytesFrom(charset.c_str());
    if (std::any_of(table.begin(), table.end(), [](const auto& b) { return b.has_value(); })) {
      decoder_.TypeInCharset(table);
    }
  }

 private:
  void Put() {
    if (!failed_ && !out_.empty()) failed_ = !WriteAll(out_);
  }
  [[noreturn]] void HangUp() {
    Close();
    pc::RemoveCreatedFiles();
    pc::Halt(pc::ExitBreak);
  }

  PlainText text_;
  std::unique_ptr<TtySession> session_;
  KeyDecoder decoder_;
  std::string out_;
  bool closed_ = false;
  bool failed_ = false;
};

pc::KeyStep PlainOutput::WaitForStep() {
  if (!session_) return {};
  session_->SetWaiting(true);
  std::optional<pc::KeyStep> step;
  if (session_->TakeEvents().Break) {
    step = pc::KeyStep{pc::ScriptKey{true, {}}};
  } else {
    step = ReadKeyStep(
        decoder_, session_->WakeFd(), [this] { return session_->TakeEvents().Break; },
        [] { return true; });
  }
  if (!step) HangUp();
  session_->SetWaiting(false);
  return std::move(*step);
}

}  // namespace

std::string ConvertedCharset(const TerminalOptions& options) {
  Speech speech = LocaleSpeech(options);
  if (speech.Utf8 || CharsetIsAscii(speech.Charset.c_str())) return {};
  return std::move(speech.Charset);
}

std::unique_ptr<PlainFrontEnd> PlainFrontEnd::Open(const TerminalOptions& options,
                                                   std::string& why_not) {
  const auto [charset, utf8] = LocaleSpeech(options);
  PlainText text(utf8 ? Utf8Glyphs() : GlyphsFor(charset.c_str()));
  std::unique_ptr<TtySession> session;
  if (isatty(InFd) != 0) {
    session = TtySession::Open(InFd, isatty(OutFd) != 0 ? OutFd : InFd, "", why_not);
    if (!session) return nullptr;
  }
  auto opened = std::make_unique<PlainOutput>(std::move(text), std::move(session));
  if (!utf8) opened->TypeInCharset(charset);
  return opened;
}

std::unique_ptr<TerminalFrontEnd> TerminalFrontEnd::Open(const TerminalOptions& options,
                                                         std::string& why_not, std::string& note) {
  if (isatty(InFd) == 0 || isatty(OutFd) == 0) {
    why_not = "standard input and output must be a terminal";
    return nullptr;
  }
  CapStrings strings;
  const TerminfoLookup lookup = LoadTerminfo(OutFd, strings, why_not);
  if (lookup != TerminfoLookup::Found) {
    const char* term = std::getenv("TERM");
    if (lookup == TerminfoLookup::Unusable || term == nullptr || !NamesXtermLikeTerminal(term)) {
      return nullptr;
    }
    strings = XtermCapStrings();
    note = "quendral: the terminal type '" + pc::PrintableText(term) +
           "' is not in terminfo; played with xterm's controls (the ncurses-term package has "
           "its own)";
  }
  const ColourDepth depth =
      ChooseColourDepth(strings, std::getenv("COLORTERM"), std::getenv("NO_COLOR"));
  TerminalCaps caps = MakeCaps(strings, depth);
  const auto [charset, utf8] = LocaleSpeech(options);
  if (!utf8) caps.Glyphs = GlyphsFor(charset.c_str());
  ScreenWriter writer(std::move(caps));
  auto session = TtySession::Open(InFd, OutFd, writer.LeaveBytes(), why_not);
  if (!session) return nullptr;
  const StartupAnswers answers = AskTerminal();
  auto opened = std::make_unique<RealTerminal>(std::move(writer), std::move(session),
                                               answers.SynchronizedOutput);
  if (!utf8) opened->TypeInCharset(charset);
  opened->TypedAhead(answers.Other);
  return opened;
}

}  // namespace terminal
