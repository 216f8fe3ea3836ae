/*
 * Turns a label name in RecordBuffer into a place in the script: JumpToLabel scans the index and
 * on a match moves ScriptFile and CurrentRecord together. JumpToName fills the buffer first.
 */
#include "core/labels.h"

#include <algorithm>
#include <array>

#include "issue/format.h"
#include "issue/record_rules.h"
#include "pc/program.h"

namespace quendral {

pc::String255 ExtractLabel(std::int32_t limit) {
  return issue::ExtractLabel(RecordBuffer.Bytes, limit);
}

void JumpToLabel() {
  const pc::String255 name = issue::JumpName(RecordBuffer.Bytes, CurrentHeader.DataLength);
  const std::string_view wanted = name.View();
  bool found = false;
  CurrentRecord = 1;
  pc::CheckIo(pc::DosSeek(LabelFile, 0), "JumpToLabel");
  // The scan stops at the first match, so a later entry of the same name is never reached.
  while (!pc::DosEof(LabelFile) && !found) {
    std::array<Byte, LabelEntrySize> scratch;  // filled by a read the buffer does not hold
    // Decode through bytes, not scratch, which may be left unfilled.
    const Byte* bytes = nullptr;
    pc::CheckIo(pc::DosReadInPlace(LabelFile, scratch, bytes), "JumpToLabel");
    const issue::LabelEntry entry =
        issue::DecodeLabelEntry(std::span<const Byte, LabelEntrySize>(bytes, LabelEntrySize));
    if (entry.Name == wanted) {
      pc::CheckIo(pc::DosSeek(ScriptFile, entry.Offset), "JumpToLabel");
      CurrentRecord = entry.Record;
      found = true;
    }
  }
}

void JumpToName(const LabelString& name) {
  // Overwrites the record data held there: the name AB takes positions 1 and 2, the end byte 3,
  // and DataLength becomes 3.
  for (int i = 1; i <= name.Length; ++i) RecordBuffer[i] = name.At(i);
  RecordBuffer[name.Length + 1] = issue::JumpNameEnd;
  CurrentHeader.DataLength = name.Length + 1;
  JumpToLabel();
}

}  // namespace quendral
