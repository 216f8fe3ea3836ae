// Issues played straight from archives: each format plays as the same issue from a
// directory, and each hostile archive is refused with its message.
#include "archive/issue_archive.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <locale.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "issue/writer.h"
#include "support/fixture.h"
#include "tools/issue/commands.h"
#include "tools/issue/issue_dir.h"

namespace {

using testing_support::RunResult;
using testing_support::TempDir;
namespace fs = std::filesystem;

struct Entry {
  std::string Name;
  std::string Bytes;
  enum Kind { File, Directory, Symlink } Type = File;
};

// Writes an archive with the archive library; format and filter by name.
void WriteArchive(const fs::path& path, const std::string& format, const std::string& filter,
                  const std::vector<Entry>& entries, const char* passphrase = nullptr) {
  struct archive* a = archive_write_new();
  ASSERT_EQ(archive_write_set_format_by_name(a, format.c_str()), ARCHIVE_OK) << format;
  if (!filter.empty()) {
    ASSERT_EQ(archive_write_add_filter_by_name(a, filter.c_str()), ARCHIVE_OK);
  }
  if (passphrase != nullptr) {
    ASSERT_EQ(archive_write_set_options(a, "zip:encryption=zipcrypt"), ARCHIVE_OK);
    ASSERT_EQ(archive_write_set_passphrase(a, passphrase), ARCHIVE_OK);
  }
  ASSERT_EQ(archive_write_open_filename(a, path.c_str()), ARCHIVE_OK);
  for (const auto& e : entries) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, e.Name.c_str());
    archive_entry_set_perm(entry, 0644);
    if (e.Type == Entry::Directory) {
      archive_entry_set_filetype(entry, AE_IFDIR);
      archive_entry_set_perm(entry, 0755);
    } else if (e.Type == Entry::Symlink) {
      archive_entry_set_filetype(entry, AE_IFLNK);
      archive_entry_set_symlink(entry, e.Bytes.c_str());
    } else {
      archive_entry_set_filetype(entry, AE_IFREG);
      archive_entry_set_size(entry, static_cast<la_int64_t>(e.Bytes.size()));
    }
    ASSERT_EQ(archive_write_header(a, entry), ARCHIVE_OK) << e.Name;
    if (e.Type == Entry::File && !e.Bytes.empty()) {
      archive_write_data(a, e.Bytes.data(), e.Bytes.size());
    }
    archive_entry_free(entry);
  }
  archive_write_close(a);
  archive_write_free(a);
}

issue::IssueWriter SmallIssue() {
  issue::IssueWriter w;
  w.Record(issue::OpSetListFrame, issue::FilledScreen(0xB1, 0x13));
  w.Label("MAINMENU");
  w.Record(0);
  w.Record(issue::OpMenu,
           issue::MenuData("", {"A ARTICLE", "^ QUIT"}, issue::FilledScreen('M', 0x1E)));
  w.Label("ARTICLE");
  w.Record(0);
  w.Record(issue::OpList, issue::ListData("An article\r\nfrom an archive\r\n", "MAINMENU"));
  w.Label("QUIT");
  w.Record(0);
  w.Record(issue::OpQuit);
  return w;
}

std::vector<Entry> IssueEntries(const std::string& folder, const std::string& case_of_names = "") {
  const issue::IssueFiles files = SmallIssue().Build();
  auto name = [&](std::string n) {
    if (case_of_names == "lower") {
      for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return folder + n;
  };
  return {{name("QUENDRAL.DAT"), std::string(files.Script.begin(), files.Script.end())},
          {name("QUENDRAL.ND1"), std::string(files.RecordTable.begin(), files.RecordTable.end())},
          {name("QUENDRAL.NDX"), std::string(files.LabelIndex.begin(), files.LabelIndex.end())}};
}

const char* Keys = "A PgDn Esc Esc";

RunResult PlayFromDirectory() {
  TempDir dir;
  SmallIssue().WriteTo(dir.Path());
  return testing_support::RunInProcess(dir, testing_support::Keys(Keys));
}

void ExpectSameFrames(const RunResult& a, const RunResult& b, const std::string& what) {
  ASSERT_EQ(a.Frames.size(), b.Frames.size()) << what;
  for (std::size_t i = 0; i < a.Frames.size(); ++i) {
    EXPECT_EQ(a.Frames[i].Video, b.Frames[i].Video) << what << " frame " << i + 1;
    EXPECT_EQ(a.Frames[i].CursorColumn, b.Frames[i].CursorColumn) << what;
  }
  EXPECT_EQ(a.ExitCode, b.ExitCode) << what;
}

RunResult PlayArchive(const fs::path& path, const issue_archive::ArchiveOptions& options = {}) {
  auto opened = issue_archive::OpenIssueArchive(path.string(), options);
  if (auto* error = std::get_if<issue_archive::ArchiveError>(&opened)) {
    ADD_FAILURE() << error->Message;
    return {};
  }
  return testing_support::RunOnVolume(std::get<issue_archive::ArchiveIssue>(opened).Volume,
                                      testing_support::Keys(Keys));
}

TEST(IssueArchive, EveryFormatPlaysAsTheDirectoryDoes) {
  const RunResult expected = PlayFromDirectory();
  ASSERT_EQ(expected.ExitCode, 0);
  struct Case {
    const char* Format;
    const char* Filter;
    const char* Suffix;
    const char* Folder;
  };
  const Case cases[] = {
      {"zip", "", ".zip", ""},
      {"zip", "", ".zip", "ISSUE5/"},
      {"ustar", "", ".tar", "a/"},
      {"pax", "gzip", ".tar.gz", ""},
      {"pax", "bzip2", ".tar.bz2", "x/"},
      {"pax", "xz", ".tar.xz", ""},
      {"7zip", "", ".7z", "MAG/"},
      {"iso9660", "", ".iso", "ISSUE/"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    // No extension: the format is found from the content.
    const fs::path path = dir / "issue";
    std::vector<Entry> entries;
    if (std::string(c.Folder).size() > 0) entries.push_back({c.Folder, "", Entry::Directory});
    for (auto& e : IssueEntries(c.Folder)) entries.push_back(e);
    WriteArchive(path, c.Format, c.Filter, entries);
    ExpectSameFrames(PlayArchive(path), expected, std::string(c.Suffix) + " " + c.Folder);
  }
}

TEST(IssueArchive, LhaFromItsOwnTool) {
  if (std::system("command -v lha >/dev/null 2>&1") != 0) GTEST_SKIP() << "no lha tool";
  TempDir dir;
  SmallIssue().WriteTo(dir / "SRC");
  const std::string command = "cd '" + (dir / "SRC").string() +
                              "' && lha -aq ../issue.lzh QUENDRAL.DAT QUENDRAL.ND1 QUENDRAL.NDX";
  ASSERT_EQ(std::system(command.c_str()), 0);
  ExpectSameFrames(PlayArchive(dir / "issue.lzh"), PlayFromDirectory(), "lha");
}

TEST(IssueArchive, NamesIgnoreCaseAndTemporaryFilesStayInMemory) {
  TempDir dir;
  WriteArchive(dir / "a.zip", "zip", "", IssueEntries("", "lower"));
  const auto before = fs::last_write_time(dir / "a.zip");
  ExpectSameFrames(PlayArchive(dir / "a.zip"), PlayFromDirectory(), "lower-case names");
  EXPECT_EQ(fs::last_write_time(dir / "a.zip"), before);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}

TEST(IssueArchive, SeveralIssuesNeedAFolder) {
  TempDir dir;
  std::vector<Entry> entries = IssueEntries("ONE/");
  for (auto& e : IssueEntries("TWO/")) entries.push_back(e);
  WriteArchive(dir / "two.zip", "zip", "", entries);
  auto opened = issue_archive::OpenIssueArchive((dir / "two.zip").string(), {});
  ASSERT_TRUE(std::holds_alternative<issue_archive::ArchiveError>(opened));
  const std::string message = std::get<issue_archive::ArchiveError>(opened).Message;
  EXPECT_NE(message.find("several issues"), std::string::npos);
  EXPECT_NE(message.find("\n  ONE"), std::string::npos);
  EXPECT_NE(message.find("\n  TWO"), std::string::npos);
  issue_archive::ArchiveOptions options;
  options.Folder = "two";
  ExpectSameFrames(PlayArchive(dir / "two.zip", options), PlayFromDirectory(), "--folder");
}

TEST(IssueArchive, HostileArchivesAreRefused) {
  struct Case {
    const char* Name;
    std::function<void(const fs::path&)> Make;
    const char* Message;
  };
  const Case cases[] = {
      {"no archive", [](const fs::path& p) { issue::WriteFile(p, issue::ToBytes("plain text\n")); },
       "not an issue directory or a readable archive"},
      {"an empty file", [](const fs::path& p) { issue::WriteFile(p, {}); },
       "not an issue directory or a readable archive"},
      {"truncated",
       [](const fs::path& p) {
         std::vector<Entry> entries = IssueEntries("");
         entries[0].Bytes += std::string(20000, 'x');
         WriteArchive(p, "pax", "gzip", entries);
         fs::resize_file(p, fs::file_size(p) / 2);
       },
       "truncated"},
      {"encrypted",
       [](const fs::path& p) { WriteArchive(p, "zip", "", IssueEntries(""), "secret"); },
       "encrypted entry"},
      {"dot-dot names",
       [](const fs::path& p) {
         auto entries = IssueEntries("");
         entries[0].Name = "../QUENDRAL.DAT";
         WriteArchive(p, "pax", "", entries);
       },
       "skipped: ../QUENDRAL.DAT (unsafe name)"},
      {"absolute names",
       [](const fs::path& p) {
         auto entries = IssueEntries("");
         entries[1].Name = "/tmp/QUENDRAL.ND1";
         WriteArchive(p, "pax", "", entries);
       },
       "skipped: /tmp/QUENDRAL.ND1"},
      {"drive letters",
       [](const fs::path& p) {
         auto entries = IssueEntries("");
         entries[2].Name = "C:QUENDRAL.NDX";
         WriteArchive(p, "zip", "", entries);
       },
       "skipped: C:QUENDRAL.NDX"},
      {"links",
       [](const fs::path& p) {
         auto entries = IssueEntries("");
         entries[0] = {"QUENDRAL.DAT", "/etc/passwd", Entry::Symlink};
         WriteArchive(p, "pax", "", entries);
       },
       "skipped: QUENDRAL.DAT (a link)"},
      {"no issue",
       [](const fs::path& p) {
         WriteArchive(p, "zip", "", {{"README", "hello"}});
       },
       "no issue found"},
      {"an issue two folders down",
       [](const fs::path& p) { WriteArchive(p, "zip", "", IssueEntries("A/B/")); },
       "no issue found"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const fs::path path = dir / "hostile";
    c.Make(path);
    const auto size = fs::file_size(path);
    auto opened = issue_archive::OpenIssueArchive(path.string(), {});
    ASSERT_TRUE(std::holds_alternative<issue_archive::ArchiveError>(opened)) << c.Name;
    EXPECT_NE(std::get<issue_archive::ArchiveError>(opened).Message.find(c.Message),
              std::string::npos)
        << c.Name << ": " << std::get<issue_archive::ArchiveError>(opened).Message;
    EXPECT_EQ(fs::file_size(path), size) << c.Name;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1)
        << c.Name << ": nothing written beside it";
  }
}

TEST(IssueArchive, ABombIsRefusedWhileItIsRead) {
  TempDir dir;
  std::vector<Entry> entries = IssueEntries("");
  entries.insert(entries.begin(), {"FILL", std::string(3u << 20, '\0')});
  WriteArchive(dir / "bomb", "pax", "xz", entries);
  issue_archive::ArchiveOptions options;
  options.UnpackedLimitBytes = 1u << 20;
  auto opened = issue_archive::OpenIssueArchive((dir / "bomb").string(), options);
  ASSERT_TRUE(std::holds_alternative<issue_archive::ArchiveError>(opened));
  EXPECT_NE(
      std::get<issue_archive::ArchiveError>(opened).Message.find("unpacks to more than 1 MiB"),
      std::string::npos);
  options.UnpackedLimitBytes = 4u << 20;
  EXPECT_TRUE(std::holds_alternative<issue_archive::ArchiveIssue>(
      issue_archive::OpenIssueArchive((dir / "bomb").string(), options)));
}

TEST(IssueArchive, TheIssueToolReadsArchivesAsDirectories) {
  TempDir dir;
  WriteArchive(dir / "issue.7z", "7zip", "", IssueEntries("ISSUE/", "lower"));
  const auto loaded = issue_tool::LoadIssue(dir / "issue.7z");
  ASSERT_EQ(loaded.Error, "");
  const issue::IssueFiles expected = SmallIssue().Build();
  EXPECT_EQ(loaded.Files.Script, expected.Script);
  EXPECT_EQ(loaded.Files.RecordTable, expected.RecordTable);
  EXPECT_EQ(loaded.Files.LabelIndex, expected.LabelIndex);
  issue::WriteFile(dir / "bad.zip", issue::ToBytes("no archive"));
  EXPECT_NE(issue_tool::LoadIssue(dir / "bad.zip").Error.find("readable archive"),
            std::string::npos);
}

TEST(IssueArchive, EveryToolSubcommandTakesTheFolderAsTheReaderDoes) {
  TempDir dir;
  std::vector<Entry> entries = IssueEntries("ONE/");
  for (auto& e : IssueEntries("TWO/")) entries.push_back(e);
  const std::string archive = (dir / "two.zip").string();
  WriteArchive(archive, "zip", "", entries);
  fs::create_directories(dir / "player");
  issue::WriteFile(dir / "player" / "player-files.txt", issue::ToBytes("index.html\n"));
  issue::WriteFile(dir / "player" / "index.html", issue::ToBytes("<html></html>"));
  const std::vector<std::vector<std::string>> commands = {
      {"show", archive},
      {"check", archive},
      {"unpack", archive, (dir / "src").string()},
      {"export", archive, (dir / "export").string(), "--record", "3"},
      {"web", archive, (dir / "site").string(), "--player", (dir / "player").string()},
  };
  for (const auto& command : commands) {
    std::ostringstream stdout_text;
    std::ostringstream stderr_text;
    EXPECT_EQ(issue_tool::RunTool(command, stdout_text, stderr_text), 1) << command[0];
    EXPECT_NE(stderr_text.str().find("choose one with --folder NAME"), std::string::npos)
        << command[0] << ": " << stderr_text.str();
    std::vector<std::string> with_folder = command;
    with_folder.insert(with_folder.end(), {"--folder", "TWO"});
    EXPECT_EQ(issue_tool::RunTool(with_folder, stdout_text, stderr_text), 0)
        << command[0] << ": " << stderr_text.str();
  }
  const issue::IssueFiles expected = SmallIssue().Build();
  EXPECT_EQ(dir.Read("site/QUENDRAL.DAT"),
            std::string(expected.Script.begin(), expected.Script.end()));
  // A folder names a folder of an archive only.
  std::ostringstream ignored;
  std::ostringstream error;
  EXPECT_EQ(issue_tool::RunTool({"show", dir.Path().string(), "--folder", "TWO"}, ignored, error),
            1);
  EXPECT_NE(error.str().find("--folder"), std::string::npos) << error.str();
}

TEST(IssueArchive, TheReaderRefusesBadArchivesWithStatus64) {
  TempDir dir;
  issue::WriteFile(dir / "x.zip", issue::ToBytes("not a zip"));
  const auto run =
      testing_support::RunReader({(dir / "x.zip").string(), "--headless", "--keys", "A"});
  EXPECT_EQ(run.ExitCode, 64);
  EXPECT_NE(run.Stderr.find("not an issue directory or a readable archive"), std::string::npos);
  EXPECT_TRUE(run.FrameLines.empty());
  WriteArchive(dir / "ok.tgz", "pax", "gzip", IssueEntries(""));
  const auto played =
      testing_support::RunReader({"--issue", (dir / "ok.tgz").string(), "--headless", "--keys",
                                  "Esc", "--printer", (dir / "prn").string()});
  EXPECT_EQ(played.ExitCode, 0) << played.Stderr;
  EXPECT_EQ(testing_support::RunReader(
                {(dir / "ok.tgz").string(), "--max-unpacked-mib", "0", "--headless", "--keys", "A"})
                .ExitCode,
            64);
}

// Archives that stay under the limit only if names, entries and skipped data count.
struct LimitCase {
  const char* Name;
  std::vector<Entry> Extra;  // beside a good issue at the top
};

std::vector<LimitCase> LimitCases() {
  std::vector<Entry> long_names;
  for (int k = 0; k < 64; ++k) {
    long_names.push_back(
        {std::string("D").append(std::to_string(k)).append(32000, 'x'), "", Entry::Directory});
  }
  std::vector<Entry> many;
  for (int k = 0; k < 5000; ++k)
    many.push_back({std::string("d").append(std::to_string(k)), "", Entry::Directory});
  return {{"long folder names", long_names},
          {"many entries", many},
          {"an entry two folders down", {{"A/B/BIG", std::string(2u << 20, '\0')}}},
          {"a link with data",
           {{"LINK", "/etc/passwd", Entry::Symlink}, {"A/B/C/D", std::string(2u << 20, 'y')}}}};
}

TEST(IssueArchive, NamesEntriesAndSkippedDataCountAgainstTheLimit) {
  for (const LimitCase& c : LimitCases()) {
    TempDir dir;
    std::vector<Entry> entries = IssueEntries("");
    entries.insert(entries.end(), c.Extra.begin(), c.Extra.end());
    WriteArchive(dir / "a.tar.xz", "pax", "xz", entries);
    issue_archive::ArchiveOptions options;
    options.UnpackedLimitBytes = 1u << 20;
    const auto opened = issue_archive::OpenIssueArchive((dir / "a.tar.xz").string(), options);
    ASSERT_TRUE(std::holds_alternative<issue_archive::ArchiveError>(opened)) << c.Name;
    EXPECT_NE(
        std::get<issue_archive::ArchiveError>(opened).Message.find("unpacks to more than 1 MiB"),
        std::string::npos)
        << c.Name;
    options.UnpackedLimitBytes = 8u << 20;
    EXPECT_TRUE(std::holds_alternative<issue_archive::ArchiveIssue>(
        issue_archive::OpenIssueArchive((dir / "a.tar.xz").string(), options)))
        << c.Name;
  }
}

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM").
long StatusKib(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(field + ":")) return std::stol(line.substr(field.size() + 1));
  }
  return -1;
}

struct Opening {
  bool Refused = false;
  long GrowthMib = -1;  // how far the resident memory grew
};

// Opens the archive in a child process, which measures its own peak memory.
Opening OpenInChild(const fs::path& archive, std::uint64_t limit_bytes) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(pipe_fds[0]);
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak is counted from here on
    const long before = StatusKib("VmRSS");
    issue_archive::ArchiveOptions options;
    options.UnpackedLimitBytes = limit_bytes;
    Opening opening;
    opening.Refused = std::holds_alternative<issue_archive::ArchiveError>(
        issue_archive::OpenIssueArchive(archive.string(), options));
    opening.GrowthMib = (StatusKib("VmHWM") - before) / 1024;
    const ssize_t n = write(pipe_fds[1], &opening, sizeof opening);
    _exit(n == sizeof opening ? 0 : 1);
  }
  close(pipe_fds[1]);
  Opening opening;
  if (read(pipe_fds[0], &opening, sizeof opening) != sizeof opening) opening = {};
  close(pipe_fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return opening;
}

TEST(IssueArchive, RefusingLongNamesAndADeepEntryTakesMemoryNearTheLimit) {
  if (StatusKib("VmHWM") < 0) GTEST_SKIP() << "no /proc/self/status";
  TempDir dir;
  std::vector<Entry> long_names = IssueEntries("");
  for (int k = 0; k < 2048; ++k) {
    long_names.push_back(
        {std::string("D").append(std::to_string(k)).append(32000, 'x'), "", Entry::Directory});
  }
  WriteArchive(dir / "names.tgz", "pax", "gzip", long_names);
  std::vector<Entry> deep = IssueEntries("");
  deep.push_back({"A/B/BIG", std::string(32u << 20, '\0')});
  WriteArchive(dir / "deep.tgz", "pax", "gzip", deep);
  // 64 MiB of names, 32 MiB of data; the limit 8 MiB.
  for (const char* name : {"names.tgz", "deep.tgz"}) {
    const Opening opening = OpenInChild(dir / name, 8u << 20);
    EXPECT_TRUE(opening.Refused) << name;
    EXPECT_GE(opening.GrowthMib, 0) << name;
    EXPECT_LT(opening.GrowthMib, 40) << name;
  }
}

TEST(IssueArchive, ARefusalNamesAFewSkippedEntries) {
  TempDir dir;
  std::vector<Entry> entries;
  for (int k = 0; k < 50; ++k) entries.push_back({"../x" + std::to_string(k), "bytes"});
  WriteArchive(dir / "a.tar", "pax", "", entries);
  const auto opened = issue_archive::OpenIssueArchive((dir / "a.tar").string(), {});
  ASSERT_TRUE(std::holds_alternative<issue_archive::ArchiveError>(opened));
  const std::string message = std::get<issue_archive::ArchiveError>(opened).Message;
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 6) << message;
  EXPECT_NE(message.find("skipped: ../x4 (unsafe name)\n  and 45 more skipped"), std::string::npos)
      << message;
}

TEST(IssueArchive, RepeatedNamesAndCaseVariantsAreNotedAndCheckWarns) {
  TempDir dir;
  std::vector<Entry> entries = IssueEntries("");
  const issue::IssueFiles files = SmallIssue().Build();
  entries.insert(entries.begin(), {"QUENDRAL.DAT", "an older script"});
  entries.push_back({"quendral.ndx", "another index"});
  WriteArchive(dir / "a.tar", "pax", "", entries);
  const auto opened = issue_archive::OpenIssueArchive((dir / "a.tar").string(), {});
  ASSERT_TRUE(std::holds_alternative<issue_archive::ArchiveIssue>(opened));
  EXPECT_EQ(std::get<issue_archive::ArchiveIssue>(opened).Notes,
            (std::vector<std::string>{
                "QUENDRAL.DAT: the archive holds 2 entries of this name; the last one is played",
                "QUENDRAL.NDX, quendral.ndx: names that differ only in case; the one spelled as "
                "the program asks plays, otherwise QUENDRAL.NDX"}));
  const auto loaded = issue_tool::LoadIssue(dir / "a.tar");
  EXPECT_EQ(loaded.Files.Script, files.Script);
  EXPECT_EQ(loaded.Files.LabelIndex, files.LabelIndex);
  std::ostringstream out;
  std::ostringstream err;
  issue_tool::RunTool({"check", (dir / "a.tar").string()}, out, err);
  EXPECT_NE(out.str().find("a.tar: warning: QUENDRAL.DAT: the archive holds 2 entries"),
            std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find("2 warnings"), std::string::npos) << out.str();
}

}  // namespace

namespace {

// The reader linked whole hands archive runs (and terminals in a converted character set)
// to its twin beside it; a reader copied without its twin names what it could not start,
// and still plays folders.
TEST(IssueArchive, AReaderWithoutItsTwinNamesItAndStillPlaysFolders) {
  if (!QUENDRAL_READER_WHOLE) GTEST_SKIP() << "this build's reader reads archives itself";
  TempDir dir;
  fs::create_directories(dir / "bin");
  const fs::path lonely = dir / "bin" / "quendral";
  fs::copy_file(QUENDRAL_BINARY, lonely);
  WriteArchive(dir / "ok.tgz", "pax", "gzip", IssueEntries(""));
  const auto archive = testing_support::RunProgram(
      lonely.string(), {(dir / "ok.tgz").string(), "--headless", "--keys", "Esc"});
  EXPECT_EQ(archive.ExitCode, 64);
  const std::string twin =
      (fs::canonical(dir.Path()) / "libexec" / "quendral" / "quendral").string();
  EXPECT_NE(archive.Stderr.find("--issue: " + (dir / "ok.tgz").string() + ": cannot start " + twin +
                                " to read archives: No such file or directory"),
            std::string::npos)
      << archive.Stderr;

  SmallIssue().WriteTo(dir / "folder");
  const auto folder = testing_support::RunProgram(
      lonely.string(), {(dir / "folder").string(), "--headless", "--keys", "Esc", "--printer",
                        (dir / "prn").string()});
  EXPECT_EQ(folder.ExitCode, 0) << folder.Stderr;

  // Plain text to a terminal in ASCII (the C locale) or UTF-8 needs no conversion: played here.
  for (const char* locale : {"C", "C.UTF-8"}) {
    setenv("LC_ALL", locale, 1);
    const auto plain = testing_support::RunProgram(
        lonely.string(), {(dir / "folder").string(), "--plain", "--headless", "--keys", "Esc",
                          "--printer", (dir / "prn").string()});
    unsetenv("LC_ALL");
    EXPECT_EQ(plain.ExitCode, 0) << locale << ": " << plain.Stderr;
  }

  // A terminal in Latin-1 is converted through iconv's modules: the twin's too.
  if (locale_t latin1 = newlocale(LC_CTYPE_MASK, "en_US.ISO-8859-1", nullptr)) {
    freelocale(latin1);
    unsetenv("LC_ALL");
    setenv("LC_CTYPE", "en_US.ISO-8859-1", 1);
    const auto plain = testing_support::RunProgram(
        lonely.string(), {(dir / "folder").string(), "--plain", "--keys", "Esc"});
    unsetenv("LC_CTYPE");
    EXPECT_EQ(plain.ExitCode, 74);
    EXPECT_NE(plain.Stderr.find("cannot start " + twin +
                                " to write in the terminal's character set ISO-8859-1"),
              std::string::npos)
        << plain.Stderr;
  }

  // With the twin, the same archive plays.
  fs::create_directories(dir / "libexec" / "quendral");
  fs::copy_file(QUENDRAL_TWIN_BINARY, twin);
  const auto played = testing_support::RunProgram(
      lonely.string(), {(dir / "ok.tgz").string(), "--headless", "--keys", "Esc", "--printer",
                        (dir / "prn").string()});
  EXPECT_EQ(played.ExitCode, 0) << played.Stderr;

  // The run goes to the twin before anything is read: keys from a pipe reach the twin whole.
  int keys[2];
  ASSERT_EQ(pipe(keys), 0);
  const std::string issue = (dir / "ok.tgz").string();
  const std::string printer = (dir / "prn").string();
  const pid_t pid = fork();
  if (pid == 0) {
    close(keys[1]);
    if (dup2(keys[0], STDIN_FILENO) < 0) _exit(127);
    execl(lonely.c_str(), lonely.c_str(), issue.c_str(), "--headless", "--keys-file", "/dev/stdin",
          "--printer", printer.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(keys[0]);
  EXPECT_EQ(write(keys[1], "Esc", 3), 3);
  close(keys[1]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;  // 124: no keys left
}

}  // namespace
