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
  bool found = false;
  CurrentRecord = 1;
  pc::CheckIo(pc::DosSeek(LabelFile, 0), "JumpToLabel");
  while (!pc::DosEof(LabelFile) && !found) {
    std::array<Byte, LabelEntrySize> bytes;  // filled by the read, or the program ends
    pc::CheckIo(pc::DosRead(LabelFile, bytes), "JumpToLabel");
    const issue::LabelEntry entry = issue::DecodeLabelEntry(bytes);
    if (entry.Name == name.View()) {
      pc::CheckIo(pc::DosSeek(ScriptFile, entry.Offset), "JumpToLabel");
      CurrentRecord = entry.Record;
      found = true;
    }
  }
}

void JumpToName(const LabelString& name) {
  for (int i = 1; i <= name.Length; ++i) RecordBuffer[i] = name.At(i);
  RecordBuffer[name.Length + 1] = issue::JumpNameEnd;
  CurrentHeader.DataLength = name.Length + 1;
  JumpToLabel();
}

}  // namespace quendral
