// The built reader in a real terminal (tmux): what the pane shows against the frames the
// same run records with --snapshots, and the terminal given back on every kind of end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "frontends/terminal/terminal_model.h"
#include "frontends/terminal/tmux_driver.h"
#include "issue/writer.h"
#include "pc/cp437.h"
#include "support/fixture.h"

namespace {

using issue::IssueWriter;
using nlohmann::json;
using terminal_test::ShellQuote;
using terminal_test::TerminalModel;
using terminal_test::TmuxDriver;

constexpr std::array<int, 16> AnsiOf = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<char32_t> Glyphs(const std::string& utf8) {
  std::vector<char32_t> glyphs;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t ch = length == 1 ? b : length == 2 ? (b & 0x1F) : length == 3 ? (b & 0x0F) : (b & 7);
    for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k) {
      ch = (ch << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    glyphs.push_back(ch);
    i += length;
  }
  return glyphs;
}

// The state letter of a process (R running, S sleeping, T stopped, Z zombie), or 0 when
// there is none.
char ProcessState(int pid) {
  const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t close = stat.rfind(')');
  return close == std::string::npos || close + 2 >= stat.size() ? '\0' : stat[close + 2];
}

bool ProcessGone(int pid) {
  const char state = ProcessState(pid);
  return state == '\0' || state == 'Z' || state == 'X';
}

// The terminal modes of a tty, as stty -g prints them.
std::string TtyModes(const std::string& tty) {
  return TmuxDriver::Run("stty -g < " + ShellQuote(tty)) + "\n";
}

// How many typed bytes wait in a tty's input queue, unread.
int TtyInputWaiting(const std::string& tty) {
  const int fd = open(tty.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return -1;
  int waiting = -1;
  if (ioctl(fd, FIONREAD, &waiting) != 0) waiting = -1;
  close(fd);
  return waiting;
}

class TerminalRun : public testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxDriver::Available()) GTEST_SKIP() << "tmux is not installed";
  }

  struct Setup {
    int Columns = 80;
    int Rows = 26;
    std::string Shell;        // run by the pane's shell before the reader
    bool Stay = true;         // the shell waits in the pane after the reader has ended
    std::string Environment;  // assignments for the reader
    std::string Options;      // the reader's own options
    bool WaitForGo = false;   // the reader starts once the file "go" exists
  };

  void Start(const IssueWriter& writer, int columns = 80, int rows = 26) {
    Setup setup;
    setup.Columns = columns;
    setup.Rows = rows;
    Start(writer, setup);
  }

  void Start(const IssueWriter& writer, const Setup& setup) {
    std::filesystem::create_directory(dir_ / "issue");
    writer.WriteTo(dir_ / "issue");
    const std::string work = ShellQuote(dir_.Path().string());
    const std::string command =
        "cd " + work + " && exec 2>stderr.txt && stty -g > before; ulimit -c 0; " + setup.Shell +
        (setup.WaitForGo ? " while [ ! -e go ]; do sleep 0.01; done;" : "") +
        " env -u COLORTERM -u NO_COLOR LC_ALL= LC_CTYPE= LANG=C.UTF-8 " + setup.Environment + " " +
        ShellQuote(QUENDRAL_BINARY) + " " + setup.Options +
        " --snapshots frames.jsonl issue; echo $? > status; stty -g > after; echo > finished" +
        (setup.Stay ? "; exec sleep 600" : "");
    tmux_ = std::make_unique<TmuxDriver>(setup.Columns, setup.Rows, command,
                                         (dir_ / "tmux.conf").string());
  }

  // Starts a reader that waits for "go" with everything it writes to the pane going to
  // the file "output" as well.
  void StartRecordingOutput(const IssueWriter& writer, Setup setup) {
    setup.WaitForGo = true;
    Start(writer, setup);
    tmux_->PipeOutput((dir_ / "output").string());
    std::ofstream(dir_ / "go") << "\n";
  }

  // The reader's process id, while it runs in the pane.
  int ReaderPid() {
    const std::string pid =
        TmuxDriver::Run("pgrep -P " + ShellQuote(tmux_->Query("#{pane_pid}")) + " -n");
    return pid.empty() ? -1 : std::stoi(pid);
  }

  bool HasTemporaryFile(const std::string& name) const {
    return std::filesystem::exists(std::filesystem::symlink_status(dir_ / "issue" / name));
  }

  std::vector<json> Frames() const {
    std::vector<json> frames;
    std::istringstream lines(ReadFile(dir_ / "frames.jsonl"));
    std::string line;
    while (std::getline(lines, line)) {
      if (!lines.eof()) frames.push_back(json::parse(line));  // only whole lines
    }
    return frames;
  }

  // Empty when the pane shows the frame's glyphs and colours at its top left.
  std::string Mismatch(const json& frame) {
    const std::string capture = tmux_->Capture();
    TerminalModel model(30, 100);
    model.Feed(capture, true);
    const std::string video = frame["video"];
    const bool blink_on =
        frame["mode_control"].is_null() || (frame["mode_control"].get<int>() & 0x20) != 0;
    for (int row = 0; row < pc::ScreenRows; ++row) {
      const auto glyphs = Glyphs(frame["text"][static_cast<std::size_t>(row)]);
      for (int column = 0; column < pc::ScreenColumns; ++column) {
        const auto& cell = model.At(row, column);
        const std::size_t at = static_cast<std::size_t>((row * 80 + column) * 4 + 2);
        const int attribute = std::stoi(video.substr(at, 2), nullptr, 16);
        const int background = blink_on ? (attribute >> 4) & 7 : attribute >> 4;
        // What can be seen: no foreground on a blank, no background behind a full block.
        const char32_t glyph = glyphs[static_cast<std::size_t>(column)];
        if (cell.Glyph != glyph ||
            (glyph != U' ' &&
             cell.Foreground != AnsiOf[static_cast<std::size_t>(attribute & 15)]) ||
            (glyph != U'\u2588' &&
             cell.Background != AnsiOf[static_cast<std::size_t>(background)])) {
          return "cell " + std::to_string(column + 1) + "," + std::to_string(row + 1) +
                 " differs; pane row: " + model.RowText(row);
        }
      }
    }
    return {};
  }

  // Waits until frame n (from 1) is recorded and shown.
  void ExpectShows(std::size_t n) {
    std::string why = "frame not recorded";
    const bool ok = TmuxDriver::WaitUntil([&] {
      const auto frames = Frames();
      if (frames.size() < n) return false;
      why = Mismatch(frames[n - 1]);
      return why.empty();
    });
    EXPECT_TRUE(ok) << "frame " << n << ": " << why;
  }

  // The shell stays in the pane after the reader ends, so the pane shows what it left.
  bool Finished() const { return std::filesystem::exists(dir_ / "finished"); }

  int WaitForExit() {
    TmuxDriver::WaitUntil([&] { return Finished(); });
    const std::string status = ReadFile(dir_ / "status");
    return status.empty() ? -1 : std::stoi(status);
  }

  // Modes as before, cursor visible on the line below the picture.
  void ExpectTerminalRestored() {
    EXPECT_EQ(ReadFile(dir_ / "before"), ReadFile(dir_ / "after"));
    EXPECT_FALSE(ReadFile(dir_ / "after").empty());
    EXPECT_EQ(tmux_->Query("#{cursor_flag}"), "1");
    EXPECT_EQ(tmux_->Query("#{cursor_y}"), "25");
    EXPECT_EQ(tmux_->Query("#{cursor_x}"), "0");
  }

  std::string PaneText() {
    TerminalModel model(30, 100);
    model.Feed(tmux_->Capture(), true);
    std::string text;
    for (int row = 0; row < 26; ++row) text += model.RowText(row) + "\n";
    return text;
  }

  testing_support::TempDir dir_;
  std::unique_ptr<TmuxDriver> tmux_;
};

// Every byte in every colour, so glyphs and the colour order are both seen.
issue::Bytes GlyphPicture() {
  issue::Bytes s(4000);
  for (std::size_t i = 0; i < 2000; ++i) {
    s[i * 2] = static_cast<issue::Byte>(i % 256);
    s[i * 2 + 1] = static_cast<issue::Byte>((i / 256) * 16 + i % 16);
  }
  return s;
}

// An issue that loops through goto records without waiting, once a key is pressed.
IssueWriter LoopingIssue() {
  IssueWriter w;
  w.Record(issue::OpSetListFrame, issue::FilledScreen(' ', 0x17));
  w.Record(issue::OpShowText, "press a key to loop");
  w.Record(issue::OpPause);
  w.Label("LOOP");
  w.Record(0);
  w.Record(issue::OpGoto, issue::GotoData("LOOP"));
  return w;
}

IssueWriter ReadingIssue() {
  IssueWriter w;
  w.Record(issue::OpSetHelpScreen, issue::FilledScreen(0xB1, 0x4E, "HELP"));
  w.Record(issue::OpSetListFrame, issue::FilledScreen(' ', 0x17));
  w.Label("TITLE");
  w.Record(issue::OpShowScreen, GlyphPicture());
  w.Label("MAINMENU");
  w.Record(issue::OpMenu, issue::MenuData("", {"A ARTICLE", "^ QUIT"},
                                          issue::FilledScreen(' ', 0x1F, "MENU: A or Esc")));
  w.Label("ARTICLE");
  w.Record(0);
  std::string text;
  for (int i = 1; i <= 60; ++i)
    text +=
        "\x03"
        "2Line " +
        std::to_string(i) + " of the article\r\n";
  w.Record(issue::OpList, issue::ListData(text, "MAINMENU"));
  w.Label("QUIT");
  w.Record(0);
  w.Record(issue::OpQuit);
  return w;
}

TEST_F(TerminalRun, ShowsEveryFrameAsRecordedAndEndsRestored) {
  Start(ReadingIssue());
  ExpectShows(1);  // the glyph picture
  const std::vector<std::vector<std::string>> steps = {{"Enter"}, {"F1"},   {"Escape"}, {"a"},
                                                       {"PgDn"},  {"PgUp"}, {"Home"},   {"Escape"}};
  std::size_t frame = 1;
  for (const auto& keys : steps) {
    tmux_->SendKeys(keys);
    if (Finished()) break;
    ExpectShows(++frame);
    if (HasFailure()) return;
  }
  EXPECT_EQ(WaitForExit(), Frames().back()["exit_code"].get<int>());
  ExpectShows(Frames().size());  // the last screen stays
  ExpectTerminalRestored();
}

TEST_F(TerminalRun, EscapeSequencesInATextRecordShowAsGlyphs) {
  IssueWriter w;
  w.Record(issue::OpShowText, "\x1b[2J\x1b]2;pwned\x07\x1b[31mstill here\r\n");
  w.Record(issue::OpPause);
  w.Record(issue::OpQuit);
  Start(w);
  ExpectShows(1);
  EXPECT_NE(PaneText().find("\xe2\x86\x90[2J\xe2\x86\x90]2;pwned\xe2\x86\x90[31mstill"),
            std::string::npos)
      << PaneText();
  EXPECT_NE(tmux_->Query("#{pane_title}"), "pwned");
  tmux_->SendKeys({"x"});
  EXPECT_EQ(WaitForExit(), 0);
  ExpectTerminalRestored();
}

TEST_F(TerminalRun, RuntimeErrorStaysVisibleAndTheTerminalIsRestored) {
  IssueWriter w;
  w.Record(issue::OpShowText, "before the error\r\n");
  w.RecordWithLength(issue::OpList, 30000, issue::ToBytes("too long"));
  Start(w);
  const int status = WaitForExit();
  EXPECT_GT(status, 0);
  EXPECT_EQ(status, Frames().back()["exit_code"].get<int>());
  EXPECT_NE(PaneText().find("Runtime error " + std::to_string(status)), std::string::npos)
      << PaneText();
  ExpectTerminalRestored();
}

TEST_F(TerminalRun, CtrlCWhileWaitingIsCtrlBreak) {
  Start(ReadingIssue());
  ExpectShows(1);
  tmux_->SendKeys({"C-c"});
  EXPECT_EQ(WaitForExit(), 255);
  EXPECT_NE(PaneText().find("^C"), std::string::npos) << PaneText();
  ExpectTerminalRestored();
  EXPECT_TRUE(HasTemporaryFile("QUENDRAL.FMT")) << "a Ctrl-Break acted on leaves the files";
}

TEST_F(TerminalRun, CtrlCEndsAnIssueThatLoopsWithoutLookingAtKeys) {
  Start(LoopingIssue());
  ExpectShows(1);
  tmux_->SendKeys({"x"});
  // No frame tells when the loop has begun; the Ctrl-C ends it either way.
  tmux_->SendKeys({"C-c"});
  EXPECT_EQ(WaitForExit(), 255);
  EXPECT_NE(PaneText().find("press a key to loop"), std::string::npos) << PaneText();
  ExpectTerminalRestored();
  EXPECT_FALSE(HasTemporaryFile("QUENDRAL.FMT")) << "the forced end removes the files";
}

TEST_F(TerminalRun, AnIssueThatLoopsEndsWhenItsTerminalIsGone) {
  // SIGHUP ignored: the pane's end reaches the reader only as a terminal that is gone.
  Setup setup;
  setup.Shell = "trap '' HUP;";
  setup.Stay = false;
  Start(LoopingIssue(), setup);
  ExpectShows(1);
  const int pid = ReaderPid();
  ASSERT_GT(pid, 0);
  tmux_->SendKeys({"x"});
  ASSERT_TRUE(TmuxDriver::WaitUntil([&] { return ProcessState(pid) == 'R'; }));  // looping
  tmux_.reset();  // the terminal's other end closes
  const bool ended = TmuxDriver::WaitUntil([&] { return ProcessGone(pid); });
  if (!ended) kill(pid, SIGKILL);
  EXPECT_TRUE(ended) << "the reader still runs without a terminal";
  EXPECT_FALSE(HasTemporaryFile("QUENDRAL.FMT"));
}

TEST_F(TerminalRun, CtrlZSuspendsAndTheContinuedReaderRedraws) {
  Start(ReadingIssue());
  ExpectShows(1);
  const int pid = ReaderPid();
  const std::string tty = tmux_->Query("#{pane_tty}");
  tmux_->SendKeys({"C-z"});
  ASSERT_TRUE(TmuxDriver::WaitUntil([&] { return ProcessState(pid) == 'T'; }));
  EXPECT_EQ(TtyModes(tty), ReadFile(dir_ / "before")) << "the terminal is given back";
  EXPECT_EQ(tmux_->Query("#{cursor_flag}"), "1");
  {
    std::ofstream pane(tty);
    pane << "\x1b[H\x1b[2J" << std::flush;  // what a shell might draw meanwhile
  }
  ASSERT_TRUE(TmuxDriver::WaitUntil(
      [&] { return PaneText().find_first_not_of(" \n") == std::string::npos; }));
  kill(pid, SIGCONT);
  ExpectShows(1);
  EXPECT_NE(TtyModes(tty), ReadFile(dir_ / "before")) << "the keyboard is raw again";
  tmux_->SendKeys({"Enter"});
  ExpectShows(2);
  tmux_->SendKeys({"C-c"});
  EXPECT_EQ(WaitForExit(), 255);
  ExpectTerminalRestored();
}

struct SignalCase {
  const char* Name;
  int Number;
  bool FromOutside;  // removes the temporary files; a fault leaves them to be looked at
};

void PrintTo(const SignalCase& c, std::ostream* out) {
  *out << "SIG" << c.Name;
}

class TerminalSignal : public TerminalRun, public testing::WithParamInterface<SignalCase> {};

TEST_P(TerminalSignal, RestoresTheTerminal) {
  const SignalCase& c = GetParam();
  Start(ReadingIssue());
  ExpectShows(1);
  ASSERT_TRUE(HasTemporaryFile("QUENDRAL.FMT"));
  ASSERT_EQ(kill(ReaderPid(), c.Number), 0);
  EXPECT_EQ(WaitForExit(), 128 + c.Number);  // ended by the signal, as without a handler
  ExpectShows(1);                            // the last screen stays
  ExpectTerminalRestored();
  EXPECT_EQ(HasTemporaryFile("QUENDRAL.FMT"), !c.FromOutside);
}

INSTANTIATE_TEST_SUITE_P(
    EveryEndingSignal, TerminalSignal,
    testing::Values(SignalCase{"TERM", SIGTERM, true}, SignalCase{"HUP", SIGHUP, true},
                    SignalCase{"PIPE", SIGPIPE, true}, SignalCase{"USR1", SIGUSR1, true},
                    SignalCase{"USR2", SIGUSR2, true}, SignalCase{"VTALRM", SIGVTALRM, true},
                    SignalCase{"PROF", SIGPROF, true}, SignalCase{"XCPU", SIGXCPU, true},
                    SignalCase{"STKFLT", SIGSTKFLT, true}, SignalCase{"PWR", SIGPWR, true},
                    SignalCase{"IO", SIGIO, true}, SignalCase{"RTMIN", SIGRTMIN, true},
                    SignalCase{"RTMAX", SIGRTMAX, true}, SignalCase{"QUIT", SIGQUIT, false},
                    SignalCase{"TRAP", SIGTRAP, false}, SignalCase{"SYS", SIGSYS, false},
                    SignalCase{"XFSZ", SIGXFSZ, false}, SignalCase{"SEGV", SIGSEGV, false},
                    SignalCase{"ABRT", SIGABRT, false}),
    [](const testing::TestParamInfo<SignalCase>& param) { return std::string(param.param.Name); });

TEST_F(TerminalRun, ASnapshotFilePastTheFileSizeLimitEndsWithAMessageNotASignal) {
  Setup setup;
  setup.Shell = "ulimit -f 8;";  // 4 KiB: less than one frame
  Start(ReadingIssue(), setup);
  EXPECT_EQ(WaitForExit(), 74);
  ExpectTerminalRestored();
  EXPECT_NE(ReadFile(dir_ / "stderr.txt").find("frames.jsonl"), std::string::npos)
      << ReadFile(dir_ / "stderr.txt");
}

TEST_F(TerminalRun, ALinkPutInPlaceOfATemporaryFileIsNotRemoved) {
  Start(ReadingIssue());
  ExpectShows(1);
  issue::WriteFile(dir_ / "victim", issue::ToBytes("keep"));
  std::filesystem::remove(dir_ / "issue" / "QUENDRAL.FMT");
  std::filesystem::create_symlink(dir_ / "victim", dir_ / "issue" / "QUENDRAL.FMT");
  ASSERT_EQ(kill(ReaderPid(), SIGTERM), 0);
  EXPECT_EQ(WaitForExit(), 128 + SIGTERM);
  EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "issue" / "QUENDRAL.FMT"));
  EXPECT_EQ(dir_.Read("victim"), "keep");
}

// TERM values that terminfo lacks: xterm-like ones play with xterm's controls and a note.
struct TermCase {
  const char* Name;
  const char* Term;
  bool Plays;
};

void PrintTo(const TermCase& c, std::ostream* out) {
  *out << c.Name;
}

class TerminalType : public TerminalRun, public testing::WithParamInterface<TermCase> {};

TEST_P(TerminalType, MissingFromTerminfo) {
  const TermCase& c = GetParam();
  if (TmuxDriver::Run("infocmp " + std::string(c.Term) + " >/dev/null 2>&1; echo $?") == "0") {
    GTEST_SKIP() << c.Term << " is in terminfo here";
  }
  Setup setup;
  setup.Environment = std::string("TERM=") + c.Term;
  Start(ReadingIssue(), setup);
  if (!c.Plays) {
    EXPECT_EQ(WaitForExit(), 64);
    EXPECT_NE(dir_.Read("stderr.txt").find("not known to terminfo"), std::string::npos)
        << dir_.Read("stderr.txt");
    return;
  }
  ExpectShows(1);
  tmux_->SendKeys({"Enter"});
  ExpectShows(2);
  tmux_->SendKeys({"C-c"});
  EXPECT_EQ(WaitForExit(), 255);
  ExpectTerminalRestored();
  EXPECT_EQ(dir_.Read("stderr.txt"),
            std::string("quendral: the terminal type '") + c.Term +
                "' is not in terminfo; played with xterm's controls (the ncurses-term "
                "package has its own)\n");
}

INSTANTIATE_TEST_SUITE_P(Terms, TerminalType,
                         testing::Values(TermCase{"XtermVariant", "xterm-quendral-test", true},
                                         TermCase{"Kitty", "kitty-quendral-test", true},
                                         TermCase{"St", "st-quendral-test", true},
                                         TermCase{"Unknown", "quendral-test-terminal", false}),
                         [](const testing::TestParamInfo<TermCase>& param) {
                           return std::string(param.param.Name);
                         });

// The bytes the reader wrote to the terminal, with every glyph of the picture on screen.
struct LocaleCase {
  const char* Name;
  const char* Environment;
  const char* Options;
  std::string Expected;  // a glyph's bytes that must be there (é, or ╔ in UTF-8)
  int NoBytesBelow;      // no byte from 80h below this (and no C1 control); 0: UTF-8
};

void PrintTo(const LocaleCase& c, std::ostream* out) {
  *out << c.Name;
}

class TerminalLocale : public TerminalRun, public testing::WithParamInterface<LocaleCase> {};

TEST_P(TerminalLocale, NoGlyphGoesOutAsAControlByte) {
  const LocaleCase& c = GetParam();
  if (std::string(c.Environment).find("ISO-8859-1") != std::string::npos &&
      TmuxDriver::Run("locale -a | grep -ci '^en_US.iso88591$'") != "1") {
    GTEST_SKIP() << "the en_US.ISO-8859-1 locale is not generated (scripts/install-deps)";
  }
  Setup setup;
  setup.Environment = c.Environment;
  setup.Options = c.Options;
  StartRecordingOutput(ReadingIssue(), setup);
  EXPECT_TRUE(TmuxDriver::WaitUntil([&] { return Frames().size() >= 1; }));
  std::string output;
  TmuxDriver::WaitUntil([&] {
    output = ReadFile(dir_ / "output");
    return output.find(c.Expected) != std::string::npos;
  });
  tmux_->SendKeys({"C-c"});
  EXPECT_EQ(WaitForExit(), 255);
  output = ReadFile(dir_ / "output");
  EXPECT_NE(output.find(c.Expected), std::string::npos) << c.Name;
  if (c.NoBytesBelow == 0) return;  // UTF-8: continuation bytes are 80h-BFh
  for (std::size_t i = 0; i < output.size(); ++i) {
    const auto b = static_cast<unsigned char>(output[i]);
    // Never a C1 control; in ASCII, nothing beyond it.
    ASSERT_FALSE(b >= 0x80 && (b <= 0x9F || b < c.NoBytesBelow))
        << c.Name << ": byte " << static_cast<int>(b) << " at offset " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Locales, TerminalLocale,
    testing::Values(
        LocaleCase{"Latin1", "LC_ALL= LC_CTYPE= LANG=en_US.ISO-8859-1", "", "\xE9", 0x80},
        LocaleCase{"Ascii", "LC_ALL=C LANG=en_US.UTF-8", "", "+", 0x100},
        LocaleCase{"Latin1ForcedUtf8", "LC_ALL= LC_CTYPE= LANG=en_US.ISO-8859-1", "--utf8",
                   "\xE2\x95\x94", 0},
        LocaleCase{"Utf8FromLang", "LC_ALL= LC_CTYPE= LANG=xx_XX.UTF-8", "", "\xE2\x95\x94", 0}),
    [](const testing::TestParamInfo<LocaleCase>& param) { return std::string(param.param.Name); });

TEST_F(TerminalRun, SmallTerminalShowsANoticeUntilItIsLargeEnough) {
  Start(ReadingIssue(), 60, 20);
  EXPECT_TRUE(TmuxDriver::WaitUntil([&] { return PaneText().find("80x25") != std::string::npos; }))
      << PaneText();
  // Keys typed at the notice are read and dropped: none reaches the magazine.
  const std::string tty = tmux_->Query("#{pane_tty}");
  tmux_->SendKeys({"Enter", "a"});
  EXPECT_TRUE(TmuxDriver::WaitUntil([&] { return TtyInputWaiting(tty) == 0; }));
  tmux_->Resize(80, 26);
  ExpectShows(1);
  tmux_->SendKeys({"Enter"});
  ExpectShows(2);
  EXPECT_EQ(Frames().size(), 2u);
  EXPECT_NE(PaneText().find("MENU: A or Esc"), std::string::npos) << PaneText();
  tmux_->SendKeys({"C-c"});
  EXPECT_EQ(WaitForExit(), 255);
}

TEST(TerminalOpen, NotATerminalIsRefusedWithAReason) {
  testing_support::TempDir dir;
  const std::string command = ShellQuote(QUENDRAL_BINARY) + " " + ShellQuote(dir.Path().string()) +
                              " </dev/null >" + ShellQuote((dir / "out").string()) + " 2>" +
                              ShellQuote((dir / "err").string());
  const int status = std::system(command.c_str());
  EXPECT_EQ(WEXITSTATUS(status), 64);
  EXPECT_NE(dir.Read("err").find("terminal"), std::string::npos) << dir.Read("err");
  EXPECT_EQ(dir.Read("out"), "");
}

}  // namespace
