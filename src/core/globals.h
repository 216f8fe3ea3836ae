// The program's global state, all of it, in one place: the flags, the current record,
// the record table, the buffers, the two screens and the open issue files. They live for
// the whole run; ResetGlobals puts them back to their start values (tests run the
// program many times in one process).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "issue/format.h"
#include "issue/record_rules.h"
#include "pc/dos_files.h"
#include "pc/short_string.h"
#include "pc/types.h"

namespace quendral {

using pc::Byte;
using pc::ScreenImage;

inline constexpr int RecordBufferSize = issue::RecordBufferBytes;
inline constexpr int RecordTableSize = issue::RecordTableEntries;
inline constexpr int LabelTextSize = issue::JumpLabelBytes;
inline constexpr int LabelEntrySize = issue::LabelEntryBytes;
inline constexpr int HeaderSize = issue::HeaderBytes;

struct RecordHeader {
  Byte Opcode = 0;
  std::int32_t DataLength = 0;
};

// Bytes numbered from 1, as the record's data is.
struct RecordBufferType {
  std::array<Byte, RecordBufferSize> Bytes{};
  // Pre: 1 <= position <= RecordBufferSize.
  Byte& operator[](int position) { return Bytes[static_cast<std::size_t>(position - 1)]; }
  Byte operator[](int position) const { return Bytes[static_cast<std::size_t>(position - 1)]; }
};

struct RecordTableType {
  std::array<std::int32_t, RecordTableSize> Offsets{};
  int Count = 0;  // entries loaded from the record table file
};

using LabelString = issue::JumpLabel;

inline bool QuitRequested = false;
inline bool MainMenuRequested = false;
inline std::int32_t CurrentRecord = 1;
inline RecordHeader CurrentHeader;
inline RecordBufferType RecordBuffer;
inline RecordTableType RecordTable;
inline LabelString LabelText;
inline ScreenImage HelpScreen{};
inline ScreenImage WorkScreen{};
inline std::uint16_t VideoSegment = 0xB800;

// The main loop's one seam: told the number of each record before the loop reads and runs
// it. The one way to run the reader sets it (its record budget, an observer that follows
// play); it may end the program (pc::Halt). No observer is the default.
struct RecordObserver {
  void (*BeforeRecord)(void* context, std::int32_t record) = nullptr;
  void* Context = nullptr;
};
inline RecordObserver RecordSeam;
// The exit code of a run stopped by its record budget.
inline constexpr int ExitRecordBudgetUsed = 125;

inline pc::DosFile RecordTableFile;  // the record table, until it is loaded
inline pc::DosFile LabelFile;        // the label index
inline pc::DosFile ScriptFile;       // the script

inline constexpr std::string_view RecordTableName = issue::RecordTableFileName;
inline constexpr std::string_view LabelIndexName = issue::LabelIndexFileName;
inline constexpr std::string_view ScriptName = issue::ScriptFileName;
inline constexpr std::string_view MenuFileName = "QUENDRAL.$$$";
inline constexpr std::string_view MenuTextFileName = "QUENDRAL.$$1";
inline constexpr std::string_view ListFrameFileName = "QUENDRAL.FMT";
inline constexpr std::string_view ListFileName = MenuFileName;
inline constexpr std::array<std::string_view, 3> TemporaryFileNames = {
    MenuFileName, MenuTextFileName, ListFrameFileName};

// Puts every global back to its start value (the value it is declared with), after
// ReleaseGlobals.
void ResetGlobals();
// Closes the issue files a run left open and drops the main loop's observer: what must not
// outlive a run. The other globals keep what the run left in them.
void ReleaseGlobals();
// Before a run: ResetGlobals, except in a process that has neither run the program nor
// reset its globals yet, where every global still holds its start value (the buffers are
// the zeros a fresh process is given), and the run starts as it is.
void ReadyGlobalsForRun();

}  // namespace quendral
