/*
 * Checks the DOS-style file calls: text files read line by line, files read and written in units
 * of a chosen size, name searches, erasing, and the error codes of refused calls. Test files are
 * mostly put straight into the fixture's directory on the host and then reached through the pc
 * calls. Written files are compared on the host after DosClose, since bytes may wait in a buffer
 * until then. The last tests swap that directory for a volume in memory, which goes in through
 * ResetMachine. A DosFile may be opened again without a close first, and several tests do so.
 */
#include "pc/dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "issue/writer.h"
#include "pc/dos_errors.h"
#include "pc/memory_volume.h"
#include "pc_fixture.h"

namespace {

using DosFilesTest = PcTest;
namespace fs = std::filesystem;

// Writes on the host and not through the pc calls, so a test fixes the exact spelling and bytes of
// a file itself. An existing file of that name is replaced.
void Put(const testing_support::TempDir& dir, const std::string& name, std::string_view bytes) {
  issue::WriteFile(dir / name, issue::ToBytes(bytes));
}

// Makes exactly count reads and does not stop at the end of the text, where a read still returns 0
// and gives an empty line. The checks are EXPECT because ASSERT cannot be used in a function that
// returns a value.
std::vector<std::string> ReadAllLines(const std::string& name, int count) {
  pc::TextFile text;
  EXPECT_EQ(pc::TextReset(text, name), 0);
  std::vector<std::string> lines;
  pc::String255 line;
  for (int i = 0; i < count; ++i) {
    EXPECT_EQ(pc::TextReadLine(text, line), 0);
    lines.emplace_back(line.View());
  }
  pc::TextClose(text);
  return lines;
}

TEST_F(DosFilesTest, TextLinesFollowTheLineRules) {
  struct Case {
    std::string Bytes;
    std::vector<std::string> Lines;  // the first reads, more than the text holds
  };
  // In the sixth row the line of 300 is cut to 255 characters and the next read gives Y: the 45
  // that do not fit are skipped, not kept for another line. The literal with byte 26 is split
  // because B would otherwise count as one more hex digit of \x1A.
  const Case cases[] = {
      {"A\rB\r\nC", {"A", "B", "C", ""}},
      {"A\nB\rC", {"A\nB", "C", ""}},  // a lone line feed is part of the line
      {"A\r\rB", {"A", "", "B"}},
      {"A\r\n\nB", {"A", "\nB"}},  // one line feed belongs to the line end
      {"A\x1A"
       "B\rC",
       {"A", "", ""}},  // byte 26 ends the text
      {std::string(300, 'x') + "\rY", {std::string(255, 'x'), "Y"}},
      {"", {"", ""}},
  };
  for (const auto& c : cases) {
    Put(dir, "T.TXT", c.Bytes);
    EXPECT_EQ(ReadAllLines("T.TXT", static_cast<int>(c.Lines.size())), c.Lines) << c.Bytes;
  }
}

TEST_F(DosFilesTest, TextEofLooksAtTheNextByte) {
  Put(dir, "T.TXT", "A\r\n\x1A");
  pc::TextFile text;
  ASSERT_EQ(pc::TextReset(text, "T.TXT"), 0);
  EXPECT_FALSE(pc::TextEof(text));
  pc::String255 line;
  pc::TextReadLine(text, line);
  EXPECT_TRUE(pc::TextEof(text));              // the next byte is 26
  ASSERT_EQ(pc::TextReset(text, "T.TXT"), 0);  // reopening starts again
  EXPECT_FALSE(pc::TextEof(text));
}

TEST_F(DosFilesTest, NamesIgnoreCaseAndAnExactMatchWins) {
  Put(dir, "quendral.dat", "lower");
  pc::DosFile file;
  ASSERT_EQ(pc::DosReset(file, "QUENDRAL.DAT", 1), 0);
  std::array<pc::Byte, 5> bytes{};
  EXPECT_EQ(pc::DosRead(file, bytes), 0);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "lower");
  Put(dir, "QUENDRAL.DAT", "UPPER");
  // Both spellings now exist side by side, so this open has to prefer the exact one; before the
  // second Put the name could only match by ignoring case.
  ASSERT_EQ(pc::DosReset(file, "QUENDRAL.DAT", 1), 0);
  EXPECT_EQ(pc::DosRead(file, bytes), 0);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "UPPER");
  EXPECT_EQ(pc::DosFindFirst("Quendral.Dat", 0xFF), 0);
}

TEST_F(DosFilesTest, ReadsPastTheEndAndBadPositionsFailWith100) {
  Put(dir, "F.BIN", "0123456789");
  pc::DosFile file;
  ASSERT_EQ(pc::DosReset(file, "F.BIN", 4), 0);
  std::array<pc::Byte, 4> unit{};
  EXPECT_EQ(pc::DosRead(file, unit), 0);
  EXPECT_EQ(pc::DosRead(file, unit), 0);
  // Ten bytes hold two units of 4 and a rest of 2. The rest keeps DosEof false, but it is too
  // short for a third unit, so that read fails.
  EXPECT_FALSE(pc::DosEof(file));
  EXPECT_EQ(pc::DosRead(file, unit), pc::DosReadPastEnd);
  EXPECT_EQ(pc::DosSeek(file, 100), 0);  // moving beyond the end is no error
  EXPECT_EQ(pc::DosRead(file, unit), pc::DosReadPastEnd);
  // A negative position is accepted just as one beyond the end is; it shows up afterwards, as
  // DosEof true and a failing read.
  EXPECT_EQ(pc::DosSeek(file, -1), 0);
  EXPECT_TRUE(pc::DosEof(file));
  EXPECT_EQ(pc::DosRead(file, unit), pc::DosReadPastEnd);
  EXPECT_EQ(pc::DosClose(file), 0);
  EXPECT_EQ(pc::DosClose(file), pc::DosFileNotOpen);
}

TEST_F(DosFilesTest, AccessRules) {
  Put(dir, "RO.BIN", "x");
  fs::permissions(dir / "RO.BIN", fs::perms::owner_read | fs::perms::group_read);
  fs::create_directory(dir / "SUB");
  pc::DosFile file;
  // DosReset opens for writing as well as reading, so a file with read permission alone is refused
  // here before any write is tried.
  EXPECT_EQ(pc::DosReset(file, "RO.BIN", 1), pc::DosAccessDenied);
  EXPECT_EQ(pc::DosRewrite(file, "RO.BIN", 1), pc::DosAccessDenied);
  EXPECT_EQ(pc::DosErase("RO.BIN"), pc::DosAccessDenied);
  EXPECT_EQ(pc::DosReset(file, "SUB", 1), pc::DosAccessDenied);
  EXPECT_EQ(pc::DosErase("SUB"), pc::DosAccessDenied);
  EXPECT_EQ(pc::DosReset(file, "MISSING", 1), pc::DosFileNotFound);
  EXPECT_EQ(pc::DosReset(file, "NOSUCH\\FILE", 1), pc::DosPathNotFound);
  EXPECT_EQ(pc::DosFindFirst("SUB", 0xFF), 0);  // a directory exists
  EXPECT_NE(pc::DosFindFirst("MISSING", 0xFF), 0);
  // RO.BIN would match this pattern, so the failure shows that the question mark is not a
  // wildcard.
  EXPECT_NE(pc::DosFindFirst("R?.BIN", 0xFF), 0);  // no patterns
}

// One search for several names answers for each what a search for it alone does: exact
// spellings, other cases (two of them needing the same look at the directory), a directory
// with and without the directory bit, and names no search finds.
TEST_F(DosFilesTest, FindEachAnswersAsFindFirstDoesForEachName) {
  Put(dir, "EXACT.BIN", "x");
  Put(dir, "lower.bin", "x");
  Put(dir, "Mixed.Bin", "x");
  fs::create_directory(dir / "SUB");
  const std::vector<std::string_view> names = {
      "EXACT.BIN", "LOWER.BIN", "MISSING", "mixed.bin", "SUB", "", "SUB/EXACT.BIN", ".."};
  for (const pc::Byte mask : {pc::Byte{0xFF}, pc::Byte{0}}) {
    std::vector<int> answers(names.size(), -1);
    pc::DosFindEach(names, mask, answers);
    for (std::size_t i = 0; i < names.size(); ++i) {
      EXPECT_EQ(answers[i], pc::DosFindFirst(names[i], mask)) << names[i] << " mask " << +mask;
    }
  }
}

TEST_F(DosFilesTest, CreatingNeverFollowsASymbolicLink) {
  const testing_support::TempDir elsewhere;
  Put(elsewhere, "TARGET", "keep");
  fs::create_symlink(elsewhere / "TARGET", dir / "QUENDRAL.$$$");
  // Creating through this link would make NEW in the other directory. Its lower-case name is
  // reached by ignoring case, so the refusal covers that way of finding a link as well as the
  // exact spelling above.
  fs::create_symlink(elsewhere / "NEW", dir / "quendral.fmt");  // dangling
  pc::DosFile file;
  EXPECT_EQ(pc::DosRewrite(file, "QUENDRAL.$$$", 1), pc::DosAccessDenied);
  EXPECT_EQ(pc::DosRewrite(file, "QUENDRAL.FMT", 1), pc::DosAccessDenied);
  EXPECT_EQ(elsewhere.Read("TARGET"), "keep");
  EXPECT_FALSE(elsewhere.Has("NEW"));
  EXPECT_EQ(pc::DosErase("QUENDRAL.$$$"), 0);  // removes the link only
  EXPECT_EQ(elsewhere.Read("TARGET"), "keep");
  EXPECT_FALSE(fs::is_symlink(dir / "QUENDRAL.$$$"));
}

TEST_F(DosFilesTest, NoFileIsOpenedThroughASymbolicLink) {
  const testing_support::TempDir elsewhere;
  Put(elsewhere, "TARGET", "private");
  fs::create_symlink(elsewhere / "TARGET", dir / "QUENDRAL.DAT");
  pc::DosFile file;
  pc::TextFile text;
  EXPECT_EQ(pc::DosFindFirst("QUENDRAL.DAT", 0), 0);  // it is there, but not to be opened
  EXPECT_EQ(pc::DosReset(file, "QUENDRAL.DAT", 1), pc::DosAccessDenied);
  EXPECT_EQ(pc::DosResetReadOnly(file, "quendral.dat"), pc::DosAccessDenied);
  EXPECT_EQ(pc::TextReset(text, "QUENDRAL.DAT"), pc::DosAccessDenied);
}

TEST_F(DosFilesTest, ANameThatBecomesALinkAfterTheSearchIsNotOpened) {
  const testing_support::TempDir elsewhere;
  Put(elsewhere, "TARGET", "private");
  Put(dir, "QUENDRAL.$$$", "menu");
  pc::Volume& volume = *pc::PC.Dos.CurrentDirectory;
  // Search and open are called separately on the volume, below the Dos calls, so that the name can
  // change between them. The entry still says File after the swap, so Open cannot rely on its Kind
  // and must itself refuse the link.
  const pc::VolumeEntry found = volume.Find("QUENDRAL.$$$");
  ASSERT_EQ(found.Kind, pc::EntryKind::File);
  fs::remove(dir / "QUENDRAL.$$$");
  fs::create_symlink(elsewhere / "TARGET", dir / "QUENDRAL.$$$");
  for (const bool writing : {false, true}) {
    int handle = -1;
    std::int64_t size = 0;
    EXPECT_EQ(volume.Open(found, pc::OpenRequest{.ForWriting = writing, .Truncate = writing},
                          handle, size),
              pc::DosAccessDenied)
        << (writing ? "rewrite" : "read");
  }
  EXPECT_EQ(elsewhere.Read("TARGET"), "private");
}

TEST_F(DosFilesTest, TemporaryFilesWithOtherHardLinksAreNeitherWrittenNorRead) {
  const testing_support::TempDir elsewhere;
  Put(elsewhere, "PRIVATE", "private");
  // The hard link rule holds for the names listed here. The list has capitals and the file on disk
  // does not, so the match ignores case.
  pc::PC.Dos.TemporaryFiles = {"QUENDRAL.$$$"};
  fs::create_hard_link(elsewhere / "PRIVATE", dir / "quendral.$$$");
  pc::DosFile file;
  EXPECT_EQ(pc::DosRewrite(file, "QUENDRAL.$$$", 1), pc::DosAccessDenied);
  EXPECT_EQ(pc::DosReset(file, "QUENDRAL.$$$", 1), pc::DosAccessDenied);
  EXPECT_EQ(pc::DosResetReadOnly(file, "QUENDRAL.$$$"), pc::DosAccessDenied);
  EXPECT_EQ(elsewhere.Read("PRIVATE"), "private");
  // Once it is the reader's own file again, it opens.
  fs::remove(dir / "quendral.$$$");
  ASSERT_EQ(pc::DosRewrite(file, "QUENDRAL.$$$", 1), 0);
  EXPECT_EQ(pc::DosClose(file), 0);
  EXPECT_EQ(pc::DosResetReadOnly(file, "QUENDRAL.$$$"), 0);
  // An issue file with other names plays as before.
  fs::create_hard_link(elsewhere / "PRIVATE", dir / "QUENDRAL.DAT");
  // This is also a second name for PRIVATE, but it is not in TemporaryFiles, so it opens.
  EXPECT_EQ(pc::DosReset(file, "QUENDRAL.DAT", 1), 0);
}

TEST_F(DosFilesTest, WritesAreBufferedAndReadBack) {
  pc::DosFile file;
  ASSERT_EQ(pc::DosRewrite(file, "NEW.BIN", 1), 0);
  std::vector<pc::Byte> data(40000);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<pc::Byte>(i * 7);
  for (const pc::Byte& b : data) ASSERT_EQ(pc::DosWrite(file, std::span(&b, 1)), 0);
  ASSERT_EQ(pc::DosClose(file), 0);
  EXPECT_EQ(dir.Read("NEW.BIN"), std::string(data.begin(), data.end()));
}

TEST_F(DosFilesTest, RewritingALongerFileShowsOnlyTheNewBytes) {
  Put(dir, "QUENDRAL.$$1", "a longer text than the next one");
  pc::DosFile file;
  ASSERT_EQ(pc::DosRewrite(file, "QUENDRAL.$$1", 1), 0);
  // The file counts as empty from the rewrite on, though 31 bytes were there before.
  EXPECT_TRUE(pc::DosEof(file));
  const std::string_view text = "short";
  ASSERT_EQ(pc::DosWrite(file, std::span(reinterpret_cast<const pc::Byte*>(text.data()), 5)), 0);
  // Read back through the same handle: the old tail is not part of the file.
  ASSERT_EQ(pc::DosSeek(file, 0), 0);
  std::array<pc::Byte, 8> back{};
  EXPECT_EQ(pc::DosRead(file, std::span(back).first(5)), 0);
  EXPECT_EQ(std::string(back.begin(), back.begin() + 5), "short");
  EXPECT_EQ(pc::DosRead(file, std::span(back).first(1)), pc::DosReadPastEnd);
  ASSERT_EQ(pc::DosClose(file), 0);
  EXPECT_EQ(dir.Read("QUENDRAL.$$1"), "short");
  // Rewriting with nothing written empties it; a longer rewrite needs no cut.
  ASSERT_EQ(pc::DosRewrite(file, "QUENDRAL.$$1", 1), 0);
  ASSERT_EQ(pc::DosClose(file), 0);
  EXPECT_EQ(dir.Read("QUENDRAL.$$1"), "");
}

TEST_F(DosFilesTest, ALongRunOfSmallReadsIsReadAheadAndStaysRight) {
  // More than two read-ahead blocks, in units that do not divide the block size.
  std::string bytes(2 * pc::ReadAheadBytes + 1000, '\0');
  // Multiplying by 131 alone would repeat every 256 bytes, so a block taken from the wrong place
  // could look right; i / 997 shifts the pattern by one every 997 bytes to prevent that.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131 + i / 997);
  Put(dir, "BIG.NDX", bytes);
  pc::DosFile file;
  ASSERT_EQ(pc::DosReset(file, "BIG.NDX", 29), 0);
  std::array<pc::Byte, 29> unit{};
  for (std::size_t at = 0; at + unit.size() <= bytes.size(); at += unit.size()) {
    ASSERT_EQ(pc::DosRead(file, unit), 0) << at;
    ASSERT_EQ(std::string(unit.begin(), unit.end()), bytes.substr(at, unit.size())) << at;
  }
  EXPECT_EQ(pc::DosRead(file, unit), pc::DosReadPastEnd);
  // Back to the start, as a label search does, then a write through the same file.
  ASSERT_EQ(pc::DosSeek(file, 0), 0);
  ASSERT_EQ(pc::DosRead(file, unit), 0);
  EXPECT_EQ(std::string(unit.begin(), unit.end()), bytes.substr(0, 29));
  const std::array<pc::Byte, 2> mark{'M', 'K'};
  // The position is byte 29, after one unit, however far the reading ahead has gone, so the mark
  // must land there. The seek to unit 1 goes to the same byte, and the read must give the new
  // bytes, not those held from before.
  ASSERT_EQ(pc::DosWrite(file, mark), 0);
  ASSERT_EQ(pc::DosSeek(file, 1), 0);
  ASSERT_EQ(pc::DosRead(file, unit), 0);
  EXPECT_EQ(std::string(unit.begin(), unit.begin() + 2), "MK");
  ASSERT_EQ(pc::DosClose(file), 0);
}

TEST_F(DosFilesTest, RecordsReadInPlaceAreTheBytesOfTheFile) {
  // Across the small buffer and the read-ahead blocks, and a record that straddles them.
  std::string bytes(pc::ReadAheadBytes + 3 * pc::FileBufferSize + 10, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131 + i / 997);
  Put(dir, "BIG.NDX", bytes);
  pc::DosFile file;
  ASSERT_EQ(pc::DosReset(file, "BIG.NDX", 29), 0);
  std::array<pc::Byte, 29> scratch{};
  const pc::Byte* record = nullptr;
  std::size_t at = 0;
  for (; at + scratch.size() <= bytes.size(); at += scratch.size()) {
    ASSERT_EQ(pc::DosReadInPlace(file, scratch, record), 0) << at;
    // Compares through record and not scratch, since the bytes may stay in a buffer of the file
    // and need not be copied.
    ASSERT_EQ(std::string(record, record + scratch.size()), bytes.substr(at, scratch.size())) << at;
  }
  EXPECT_EQ(pc::DosReadInPlace(file, scratch, record), pc::DosReadPastEnd);
  // A failed read still leaves record usable: it points at scratch and not at the record before.
  EXPECT_EQ(record, scratch.data());
  ASSERT_EQ(pc::DosClose(file), 0);
  // A closed file reads nothing, not even an empty read, in place or not.
  EXPECT_EQ(pc::DosReadInPlace(file, scratch, record), pc::DosFileNotOpen);
  EXPECT_EQ(pc::DosRead(file, std::span<pc::Byte>()), pc::DosFileNotOpen);
}

// A volume whose writes fail as a full disk does.
class FullVolume final : public pc::MemoryVolume {
 public:
  // Opening and creating work as in MemoryVolume; just the write fails, so the error can come from
  // no earlier step.
  int Write(int, const pc::Byte*, std::size_t, std::int64_t) override {
    return pc::DosDiskWriteError;
  }
};

TEST_F(DosFilesTest, AWriteThatFailsIsReportedWhenTheBufferGoesOut) {
  pc::MachineConfig config;
  config.IssueVolume = std::make_shared<FullVolume>();
  ASSERT_EQ(pc::ResetMachine(std::move(config)), 0);
  pc::DosFile file;
  ASSERT_EQ(pc::DosRewrite(file, "NEW.BIN", 1), 0);
  const std::array<pc::Byte, 3> bytes{1, 2, 3};
  // Three bytes stay in the buffer, so the write succeeds; DosClose sends them out and has to pass
  // on the error, or it would be lost.
  EXPECT_EQ(pc::DosWrite(file, bytes), 0);
  EXPECT_EQ(pc::DosClose(file), pc::DosDiskWriteError);
}

TEST_F(DosFilesTest, MemoryVolumeBehavesAsADirectory) {
  auto volume = std::make_shared<pc::MemoryVolume>();
  volume->AddFile("QUENDRAL.DAT", {1, 2, 3});
  volume->AddDirectory("SUB");
  pc::MachineConfig config;
  // The test keeps its own pointer to the volume, to look at the stored files with FileBytes after
  // the machine has taken the config.
  config.IssueVolume = volume;
  ASSERT_EQ(pc::ResetMachine(std::move(config)), 0);
  pc::DosFile file;
  ASSERT_EQ(pc::DosReset(file, "quendral.dat", 1), 0);
  std::array<pc::Byte, 3> bytes{};
  EXPECT_EQ(pc::DosRead(file, bytes), 0);
  EXPECT_EQ(bytes, (std::array<pc::Byte, 3>{1, 2, 3}));
  EXPECT_EQ(pc::DosRead(file, std::span(bytes).first(1)), pc::DosReadPastEnd);
  EXPECT_EQ(pc::DosReset(file, "SUB", 1), pc::DosAccessDenied);
  EXPECT_EQ(pc::DosFindFirst("SUB", 0xFF), 0);
  EXPECT_EQ(pc::DosErase("SUB"), pc::DosAccessDenied);
  ASSERT_EQ(pc::DosRewrite(file, "QUENDRAL.$$$", 1), 0);
  EXPECT_EQ(pc::DosWrite(file, bytes), 0);
  EXPECT_EQ(pc::DosClose(file), 0);
  // FileBytes gives null for a name that is not there, so this must stop the test before the next
  // line dereferences it.
  ASSERT_NE(volume->FileBytes("QUENDRAL.$$$"), nullptr);
  EXPECT_EQ(volume->FileBytes("QUENDRAL.$$$")->size(), 3u);
  EXPECT_EQ(pc::DosErase("Quendral.$$$"), 0);
  EXPECT_EQ(volume->FileBytes("QUENDRAL.$$$"), nullptr);
  EXPECT_EQ(pc::DosFindFirst("QUENDRAL.$$$", 0xFF), pc::DosFileNotFound);
}

}  // namespace
