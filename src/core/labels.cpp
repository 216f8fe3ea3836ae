#include "core/labels.h"

#include <algorithm>
#include <array>

#include "core/strings.h"
#include "issue/format.h"
#include "pc/program.h"

namespace quendral {

pc::String255 ExtractLabel(std::int32_t limit) {
  pc::String255 name;
  for (std::int32_t i = 1; i < limit && i <= RecordBufferSize && RecordBuffer[i] != 13; ++i) {
    name.Append(RecordBuffer[i]);
  }
  return name;
}

void JumpToLabel() {
  const pc::String255 name = TrimRight(ExtractLabel(CurrentHeader.DataLength));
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
  RecordBuffer[name.Length + 1] = 13;
  CurrentHeader.DataLength = name.Length + 1;
  JumpToLabel();
}

}  // namespace quendral
