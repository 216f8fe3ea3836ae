// The line the reader adds on standard error when a run ends by a missing file or a
// runtime error, and --in-memory: a copy of the issue in memory, nothing written to it.
#include "app/quendral/end_report.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>

#include "issue/writer.h"
#include "support/fixture.h"

namespace {

using testing_support::RunReader;
using testing_support::TempDir;
namespace fs = std::filesystem;

// Plays whole and damaged issues and checks the exit status, the line on standard error and what
// is left in the folder. The issue built here is the starting point: a menu whose items "A
// ARTICLE" and "^ QUIT" have labels of the same names, and an article that names MAINMENU as its
// way back. Tests write it out, then remove, shorten or lock one of its files, or add another,
// before RunReader plays it. EndReport is also called directly, with an end and a context filled
// in by hand, for cases that are hard to bring about in a run.
issue::IssueWriter MenuIssue() {
  issue::IssueWriter w;
  w.Record(issue::OpSetListFrame, issue::FilledScreen(' ', 0x17));
  w.Label("MAINMENU");
  w.Record(0);
  w.Record(issue::OpMenu,
           issue::MenuData("", {"A ARTICLE", "^ QUIT"}, issue::FilledScreen(' ', 0x1F, "MENU")));
  w.Label("ARTICLE");
  w.Record(0);
  w.Record(issue::OpList, issue::ListData("a line to print\r\n", "MAINMENU"));
  w.Label("QUIT");
  w.Record(0);
  w.Record(issue::OpQuit);
  return w;
}

// Sorted because a directory iterator promises no order, and the callers compare whole lists.
std::vector<std::string> FolderNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Make is given an empty folder that already exists and puts the issue, or what is left of it,
// there. ExitCode alone does not tell a good end from a bad one: a missing file also ends with 0,
// and only the line on standard error shows the difference.
struct BrokenIssue {
  const char* Name;
  std::function<void(const fs::path&)> Make;
  std::string Keys;
  int ExitCode;
  std::vector<std::string> LineHas;  // all in the one stderr line; none: no line at all
};

TEST(EndReport, EachBrokenIssueGetsOneLineSayingWhatWhereAndWhatToDo) {
  const auto whole = [](const fs::path& dir) { MenuIssue().WriteTo(dir); };
  // Both lambdas capture by copy, since the inner one is kept in the table and called after this
  // one has returned. The name is kept as a bare pointer, so pass a string literal.
  const auto without = [whole](const char* name) {
    return [whole, name](const fs::path& dir) {
      whole(dir);
      fs::remove(dir / name);
    };
  };
  // After a runtime error the exit status is the error's own number, as in 100, 201, 5 and 160.
  // Break and a used-up script end with 255 and 124 but add no line.
  const BrokenIssue cases[] = {
      {"an orderly end", whole, "^", 0, {}},
      {"Ctrl-Break", whole, "Break", 255, {}},
      {"keys used up", whole, "", 124, {}},
      {"a folder without an issue",
       [](const fs::path&) {},
       "",
       0,
       {"no issue here; name the issue's folder or archive"}},
      {"a folder of other files",
       [](const fs::path& dir) { issue::WriteFile(dir / "README", issue::ToBytes("x")); },
       "",
       0,
       {"no issue here"}},
      {"no record table",
       without("QUENDRAL.ND1"),
       "",
       0,
       {"QUENDRAL.ND1 not found", "quendral-issue check"}},
      {"no label index",
       without("QUENDRAL.NDX"),
       "",
       0,
       {"QUENDRAL.NDX not found", "quendral-issue check"}},
      {"no script",
       without("QUENDRAL.DAT"),
       "",
       0,
       {"QUENDRAL.DAT not found", "quendral-issue check"}},
      {"a script cut short",
       [whole](const fs::path& dir) {
         whole(dir);
         // The record table and the label index stay whole, so the damage shows only when the
         // script is read.
         fs::resize_file(dir / "QUENDRAL.DAT", 10);
       },
       "",
       100,
       {"runtime error 100 at", "ends too soon", "quendral-issue check"}},
      {"a record too long for the buffer",
       [](const fs::path& dir) {
         issue::IssueWriter w;
         w.Record(issue::OpSetListFrame, issue::FilledScreen(' ', 0x17));
         // The record claims 30000 bytes and brings one. The run must end with 201, not with the
         // 100 of the script cut short above.
         w.RecordWithLength(issue::OpList, 30000, issue::ToBytes("x"));
         w.WriteTo(dir);
       },
       "",
       201,
       {"runtime error 201 at", "damaged", "quendral-issue check"}},
      {"a read-only issue file",
       [whole](const fs::path& dir) {
         whole(dir);
         // The file can still be read, but not written, and the advice is therefore to play a
         // copy.
         fs::permissions(dir / "QUENDRAL.DAT", fs::perms::owner_read);
       },
       "",
       5,
       {"runtime error 5 at", "--in-memory"}},
      {"a printer that cannot be written",
       whole,
       "A Ctrl-P",
       160,
       {"runtime error 160", "no/such/PRINTER.OUT", "--printer"}},
  };
  for (const auto& c : cases) {
    TempDir dir;
    fs::create_directory(dir / "issue");
    c.Make(dir / "issue");
    // Each case gets a printer file in a folder that does not exist. Only the case that presses
    // Ctrl-P may fail by it; for the others it must do no harm.
    const auto run = RunReader({(dir / "issue").string(), "--headless", "--keys", c.Keys,
                                "--printer", (dir / "no/such/PRINTER.OUT").string()});
    EXPECT_EQ(run.ExitCode, c.ExitCode) << c.Name;
    if (c.LineHas.empty()) {
      EXPECT_EQ(run.Stderr, "") << c.Name;
      continue;
    }
    // One newline in all means that the report is a single line and nothing else was written.
    EXPECT_EQ(std::count(run.Stderr.begin(), run.Stderr.end(), '\n'), 1) << c.Name << run.Stderr;
    EXPECT_TRUE(run.Stderr.starts_with("quendral: " + (dir / "issue").string() + ": "))
        << c.Name << ": " << run.Stderr;
    for (const std::string& part : c.LineHas) {
      EXPECT_NE(run.Stderr.find(part), std::string::npos) << c.Name << ": " << run.Stderr;
    }
  }
}

TEST(EndReport, NamesWhatTheRunCannotShowItself) {
  quendral_app::EndContext context;
  // Holds a blank, an escape character and a bell, so that the report has to quote the path and
  // replace control characters.
  context.Issue = "/media/cd rom/\x1b]0;title\x07issue";
  pc::ProgramEnd end;
  end.Cause = pc::EndCause::RuntimeError;
  end.Error = 5;
  end.Place.Assign(std::string_view("SetListFrame"));
  context.FolderWritable = false;
  const std::string read_only = quendral_app::EndReport(end, context);
  EXPECT_NE(read_only.find("the folder cannot be written; play it with --in-memory"),
            std::string::npos)
      << read_only;
  EXPECT_EQ(read_only.find('\x1b'), std::string::npos);
  // The same end and context are used again; only the cause and the file's name change, while the
  // error number, the place and FolderWritable keep their values.
  end.Cause = pc::EndCause::MissingFile;
  end.File.Assign(std::string_view("QUENDRAL.$$$"));
  const std::string gone = quendral_app::EndReport(end, context);
  EXPECT_NE(gone.find("QUENDRAL.$$$ was gone right after the reader wrote it"), std::string::npos)
      << gone;
  // The blank calls for quotes in a command meant to be typed, and ESC and BEL each become "?".
  EXPECT_NE(gone.find("see quendral-issue check '/media/cd rom/?]0;title?issue'"),
            std::string::npos)
      << gone;
}

TEST(InMemory, PlaysACopyAndWritesNothingToTheFolder) {
  TempDir dir;
  MenuIssue().WriteTo(dir.Path());
  // A run from the folder writes a file of this name, so its old content and time would give away
  // a write.
  issue::WriteFile(dir / "QUENDRAL.FMT", issue::ToBytes("left by an earlier run"));
  fs::permissions(dir / "QUENDRAL.DAT", fs::perms::owner_read);  // as on a CD
  const auto names_before = FolderNames(dir.Path());
  const auto fmt_time = fs::last_write_time(dir / "QUENDRAL.FMT");
  // Keys used up at the menu: a run from the folder would leave its temporary files.
  const auto run = RunReader({"--in-memory", dir.Path().string(), "--headless", "--keys", "A"});
  EXPECT_EQ(run.ExitCode, 124) << run.Stderr;
  EXPECT_EQ(run.Stderr, "");
  EXPECT_EQ(FolderNames(dir.Path()), names_before);
  EXPECT_EQ(dir.Read("QUENDRAL.FMT"), "left by an earlier run");
  EXPECT_EQ(fs::last_write_time(dir / "QUENDRAL.FMT"), fmt_time);
  // The same issue from the folder itself: the read-only script refuses to open.
  const auto direct = RunReader({dir.Path().string(), "--headless", "--keys", "A"});
  EXPECT_EQ(direct.ExitCode, 5);
  EXPECT_NE(direct.Stderr.find("--in-memory"), std::string::npos) << direct.Stderr;
}

TEST(InMemory, LeavesOutLinksAndRefusesMoreThanTheLimit) {
  TempDir dir;
  MenuIssue().WriteTo(dir / "issue");
  issue::WriteFile(dir / "outside", issue::ToBytes("private"));
  // If the link were followed, writing the temporary file could change "outside", which is checked
  // after the run.
  fs::create_symlink(dir / "outside", dir / "issue" / "QUENDRAL.$$1");
  const auto run =
      RunReader({"--in-memory", (dir / "issue").string(), "--headless", "--keys", "A Esc Esc"});
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  EXPECT_EQ(dir.Read("outside"), "private");
  // 2^20 + 1 bytes, so this file alone is one byte over the limit of 1 MiB set below.
  issue::WriteFile(dir / "issue" / "QUENDRAL.FMT", issue::Bytes((1u << 20) + 1, 'x'));
  const auto big = RunReader({"--in-memory", "--max-unpacked-mib", "1", (dir / "issue").string(),
                              "--headless", "--keys", "A"});
  EXPECT_EQ(big.ExitCode, 64);
  EXPECT_NE(big.Stderr.find("--max-unpacked-mib"), std::string::npos) << big.Stderr;
}

// The run stops at its first wait, when both files are already there. The in-memory tests rely on
// this: an unchanged folder proves something only because a direct run leaves files behind.
TEST(TemporaryFiles, AHeadlessRunWhoseScriptIsUsedUpLeavesThemToBeLookedAt) {
  TempDir dir;
  MenuIssue().WriteTo(dir.Path());
  const auto run = RunReader({dir.Path().string(), "--headless", "--keys", ""});
  EXPECT_EQ(run.ExitCode, 124);
  EXPECT_TRUE(dir.Has("QUENDRAL.FMT"));
  EXPECT_TRUE(dir.Has("QUENDRAL.$$$"));
}

// A folder on a read-only file system, through a read-only bind mount (root only).
TEST(InMemory, PlaysFromAReadOnlyMount) {
  TempDir source;
  TempDir mounted;
  MenuIssue().WriteTo(source.Path());
  if (mount(source.Path().c_str(), mounted.Path().c_str(), nullptr, MS_BIND, nullptr) != 0) {
    GTEST_SKIP() << "cannot bind-mount here";
  }
  // Declared after both TempDirs and so destroyed before them, which takes the mount away first,
  // also when the test is skipped halfway. MNT_DETACH works even if the mount is still busy.
  struct Unmount {
    const fs::path& Path;
    ~Unmount() { umount2(Path.c_str(), MNT_DETACH); }
  } unmount{mounted.Path()};
  // Linux ignores MS_RDONLY when a bind mount is made, so it takes this second call. With MS_BIND
  // it changes this mount only, and the source stays writable.
  if (mount(nullptr, mounted.Path().c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) !=
      0) {
    GTEST_SKIP() << "cannot make the mount read-only";
  }
  const std::string folder = mounted.Path().string();
  const auto direct = RunReader({folder, "--headless", "--keys", "A Esc Esc"});
  EXPECT_EQ(direct.ExitCode, 5);
  EXPECT_NE(direct.Stderr.find("the folder cannot be written; play it with --in-memory"),
            std::string::npos)
      << direct.Stderr;
  const auto copy = RunReader({"--in-memory", folder, "--headless", "--keys", "A Esc Esc"});
  EXPECT_EQ(copy.ExitCode, 0) << copy.Stderr;
  EXPECT_EQ(copy.Stderr, "");
  // Seen through the writable source: the three files of the issue and no temporary ones.
  EXPECT_EQ(FolderNames(source.Path()),
            (std::vector<std::string>{"QUENDRAL.DAT", "QUENDRAL.ND1", "QUENDRAL.NDX"}));
}

}  // namespace
