// The record table and records: the table is loaded once at start, and every
// record is found through it, so reaching one costs a position move and two reads.
#pragma once

#include <cstdint>
#include <span>

#include "core/globals.h"

namespace quendral {

void LoadRecordTable();
void ReadRecordHeader(std::int32_t record, RecordHeader& header);
// Reads exactly the bytes of dest from the script file's position.
void ReadRecordData(std::span<Byte> dest);
// Reads a record's data into RecordBuffer: none for a negative length, error 201
// (before anything is read) for one above the buffer.
void ReadRecordDataIntoBuffer(std::int32_t data_length);

}  // namespace quendral
