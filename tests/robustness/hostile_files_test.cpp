// Hostile issue directories: temporary file names that are links, read-only files and
// directories, directories named like files, record tables of no entries. Each run ends
// with the error the reader gives for it and writes nothing outside the issue directory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>

#include "issue/writer.h"
#include "sandbox.h"

namespace {

using issue::IssueWriter;
using robustness::ExpectEnd;
using robustness::Sandbox;
namespace fs = std::filesystem;

constexpr auto ReadOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;

// A marker that shows its word and waits, named by label.
void Target(IssueWriter& w, std::string_view label, std::string_view word) {
  w.Label(label);
  w.Record(0);
  w.Record(issue::OpShowText, word);
  w.Record(issue::OpWaitKey);
  w.Record(issue::OpQuit);
}

// A menu with a picture: it writes QUENDRAL.$$$ (the picture), then QUENDRAL.$$1.
IssueWriter MenuWithPicture() {
  IssueWriter w;
  w.Record(issue::OpMenu, issue::MenuData("NUL", {"A ALPHA"}, issue::FilledScreen('P', 0x1F)));
  w.Record(issue::OpQuit);
  Target(w, "ALPHA", "ALPHA");
  return w;
}

// A list frame record: it writes QUENDRAL.FMT.
IssueWriter ListFrame() {
  IssueWriter w;
  w.Record(issue::OpSetListFrame, issue::FilledScreen(0xB1, 0x13));
  w.Record(issue::OpQuit);
  return w;
}

// Writes no temporary file; at shutdown the reader erases the three names if they exist.
IssueWriter QuitAtOnce() {
  IssueWriter w;
  w.Record(issue::OpQuit);
  return w;
}

std::string Upper(std::string s) {
  for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return s;
}

// Removes the entry that a DOS name finds, whatever case it is spelt in.
void RemoveByDosName(const fs::path& dir, const std::string& name) {
  for (const auto& e : fs::directory_iterator(dir)) {
    if (Upper(e.path().filename().string()) == Upper(name)) fs::remove(e.path());
  }
}

TEST(HostileFiles, TemporaryFileNamedByALinkIsNeverCreatedThroughIt) {
  struct Case {
    const char* Link;
    IssueWriter (*Issue)();
    bool Dangling;  // the link points at a file that does not exist (yet)
  };
  const Case cases[] = {
      {"QUENDRAL.$$$", MenuWithPicture, false}, {"QUENDRAL.$$$", MenuWithPicture, true},
      {"QUENDRAL.$$1", MenuWithPicture, false}, {"quendral.$$1", MenuWithPicture, true},
      {"QUENDRAL.FMT", ListFrame, false},       {"Quendral.Fmt", ListFrame, true},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.Link) + (c.Dangling ? " (dangling)" : "");
    Sandbox box;
    const fs::path target = box.SiblingPath(c.Dangling ? "created" : "victim");
    fs::create_symlink(target, box.IssuePath(c.Link));
    const IssueWriter w = c.Issue();
    const auto run = box.Run(&w, testing_support::Keys("A X"));
    ExpectEnd(run, 5, what);
    EXPECT_TRUE(fs::is_symlink(box.IssuePath(c.Link))) << what;
    box.ExpectNothingOutside(what);
  }
}

// A list with no list-frame record before it: the frame is read from QUENDRAL.FMT as it is.
IssueWriter ListWithoutFrame() {
  IssueWriter w;
  w.Label("BACK");
  w.Record(issue::OpList, issue::ListData("line", "BACK"));
  w.Record(issue::OpQuit);
  return w;
}

TEST(HostileFiles, TemporaryFileWithOtherHardLinksIsNeitherWrittenNorRead) {
  struct Case {
    const char* Link;
    IssueWriter (*Issue)();
  };
  const Case cases[] = {
      {"QUENDRAL.$$$", MenuWithPicture},
      {"quendral.$$1", MenuWithPicture},
      {"QUENDRAL.FMT", ListFrame},
      {"Quendral.Fmt", ListWithoutFrame},  // a frame file left over is read, not rewritten
  };
  for (const Case& c : cases) {
    Sandbox box;
    fs::create_hard_link(box.SiblingPath("victim"), box.IssuePath(c.Link));
    const IssueWriter w = c.Issue();
    const auto run = box.Run(&w, testing_support::Keys("A X"));
    ExpectEnd(run, 5, c.Link);
    EXPECT_EQ(fs::hard_link_count(box.SiblingPath("victim")), 2u) << c.Link;
    for (const pc::Frame& frame : run.Frames) {
      const std::string video(frame.Video.begin(), frame.Video.end());
      EXPECT_EQ(video.find(robustness::VictimBytes.substr(0, 4)), std::string::npos) << c.Link;
    }
    box.ExpectNothingOutside(c.Link);
  }
}

TEST(HostileFiles, ShutdownErasesLinksNotWhatTheyPointAt) {
  Sandbox box;
  fs::create_symlink(box.SiblingPath("victim"), box.IssuePath("QUENDRAL.$$$"));
  fs::create_symlink(box.SiblingPath("victim"), box.IssuePath("quendral.$$1"));
  fs::create_symlink(box.SiblingPath("gone"), box.IssuePath("QUENDRAL.FMT"));
  const IssueWriter w = QuitAtOnce();
  const auto run = box.Run(&w);
  ExpectEnd(run, 0, "quit");
  for (const char* name : {"QUENDRAL.$$$", "quendral.$$1", "QUENDRAL.FMT"}) {
    EXPECT_FALSE(fs::exists(fs::symlink_status(box.IssuePath(name)))) << name;
  }
  box.ExpectNothingOutside("shutdown");
}

TEST(HostileFiles, ReadOnlyAndWrongKindsOfEntries) {
  struct Case {
    const char* Name;
    IssueWriter (*Issue)();
    const char* Entry;  // made read-only, or a directory
    bool Directory;
    int ExitCode;
  };
  const Case cases[] = {
      {"read-only record table", QuitAtOnce, "QUENDRAL.ND1", false, 5},
      {"read-only label index", QuitAtOnce, "QUENDRAL.NDX", false, 5},
      {"read-only menu file in the way", MenuWithPicture, "QUENDRAL.$$$", false, 5},
      {"read-only frame file left over: shutdown cannot erase it", QuitAtOnce, "QUENDRAL.FMT",
       false, 5},
      {"script is a directory", QuitAtOnce, "QUENDRAL.DAT", true, 5},
      {"record table is a directory", QuitAtOnce, "quendral.nd1", true, 5},
      {"menu text file is a directory", MenuWithPicture, "QUENDRAL.$$1", true, 5},
      {"frame file is a directory", ListFrame, "QUENDRAL.FMT", true, 5},
      {"a directory by a temporary name: shutdown cannot erase it", QuitAtOnce, "QUENDRAL.$$$",
       true, 5},
  };
  for (const Case& c : cases) {
    Sandbox box;
    c.Issue().WriteTo(box.Issue().Path());
    const fs::path entry = box.IssuePath(c.Entry);
    if (c.Directory) {
      RemoveByDosName(box.Issue().Path(), c.Entry);
      fs::create_directory(entry);
    } else {
      if (!fs::exists(entry)) issue::WriteFile(entry, issue::ToBytes("old"));
      fs::permissions(entry, ReadOnly);
    }
    const auto run = box.Run(nullptr, testing_support::Keys("A X"));
    ExpectEnd(run, c.ExitCode, c.Name);
    EXPECT_TRUE(fs::exists(entry)) << c.Name;
    box.ExpectNothingOutside(c.Name);
  }
}

TEST(HostileFiles, ReadOnlyIssueDirectory) {
  // An issue that writes nothing plays in a directory without write permission.
  {
    Sandbox box;
    QuitAtOnce().WriteTo(box.Issue().Path());
    fs::permissions(box.Issue().Path(), fs::perms::owner_read | fs::perms::owner_exec);
    ExpectEnd(box.Run(nullptr), 0, "quit in a read-only directory");
    box.ExpectNothingOutside("quit in a read-only directory");
  }
  // The file system lets root create files in it all the same, so the refusal of a
  // temporary file can only be seen by another user.
  if (geteuid() == 0) GTEST_SKIP() << "running as root: a directory without write bits is writable";
  Sandbox box;
  MenuWithPicture().WriteTo(box.Issue().Path());
  fs::permissions(box.Issue().Path(), fs::perms::owner_read | fs::perms::owner_exec);
  ExpectEnd(box.Run(nullptr, testing_support::Keys("A X")), 5, "menu in a read-only directory");
  box.ExpectNothingOutside("menu in a read-only directory");
}

TEST(HostileFiles, RecordTableOfNoEntriesAndOffsetsAtTheLimits) {
  struct Case {
    const char* Name;
    std::int32_t Offset;  // of record 1; 0 keeps it
    bool EmptyTable;
    int ExitCode;
  };
  const Case cases[] = {
      {"zero-length record table", 0, true, 201},
      {"offset -2^31", INT32_MIN, false, 100},
      {"offset 2^31-1", INT32_MAX, false, 100},
      {"offset at the very end of the script", 5, false, 100},
  };
  for (const Case& c : cases) {
    Sandbox box;
    IssueWriter w;
    w.Record(issue::OpQuit);
    if (c.Offset != 0) w.SetTableEntry(1, c.Offset);
    w.WriteTo(box.Issue().Path());
    if (c.EmptyTable) fs::resize_file(box.IssuePath("QUENDRAL.ND1"), 0);
    ExpectEnd(box.Run(nullptr), c.ExitCode, c.Name);
    box.ExpectNothingOutside(c.Name);
  }
}

}  // namespace
