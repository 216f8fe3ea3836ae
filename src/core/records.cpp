/*
 * Reaches records through a table of script offsets that LoadRecordTable fills and then closes the
 * file of. ReadRecordHeader seeks to a record and reads its header, which leaves ScriptFile at the
 * data; ReadRecordData reads on from there, so nothing may move the file between the two.
 */
#include "core/records.h"

#include <array>

#include "issue/format.h"
#include "pc/program.h"

namespace quendral {

void LoadRecordTable() {
  int k = 1;
  while (!pc::DosEof(RecordTableFile)) {
    std::array<Byte, 4> entry{};
    pc::CheckIo(pc::DosRead(RecordTableFile, entry), "LoadRecordTable");
    // Tested before the store, so a table of exactly RecordTableSize entries loads and one more
    // ends in the range error instead of a write past the array.
    if (k > RecordTableSize) pc::RunError(pc::RangeCheckError, "LoadRecordTable");
    RecordTable.Offsets[static_cast<std::size_t>(k - 1)] = issue::ReadInt32(entry.data());
    RecordTable.Count = k;
    ++k;
  }
  pc::CheckIo(pc::DosClose(RecordTableFile), "LoadRecordTable");
}

void ReadRecordHeader(std::int32_t record, RecordHeader& header) {
  if (record < 1 || record > RecordTable.Count) {
    pc::RunError(pc::RangeCheckError, "ReadRecordHeader");
  }
  const std::int32_t offset = RecordTable.Offsets[static_cast<std::size_t>(record - 1)];
  pc::CheckIo(pc::DosSeek(ScriptFile, offset), "ReadRecordHeader");
  std::array<Byte, HeaderSize> bytes{};
  pc::CheckIo(pc::DosRead(ScriptFile, bytes), "ReadRecordHeader");
  header.Opcode = bytes[0];
  // The length starts right behind the one opcode byte.
  header.DataLength = issue::ReadInt32(bytes.data() + 1);
}

void ReadRecordData(std::span<Byte> dest) {
  pc::CheckIo(pc::DosRead(ScriptFile, dest), "ReadRecordData");
}

void ReadRecordDataIntoBuffer(std::int32_t data_length) {
  if (data_length > RecordBufferSize) pc::RunError(pc::RangeCheckError, "ReadRecordData");
  if (data_length <= 0) return;
  ReadRecordData(std::span(RecordBuffer.Bytes).first(static_cast<std::size_t>(data_length)));
}

}  // namespace quendral
