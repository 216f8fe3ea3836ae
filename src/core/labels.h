// Label jumps: a label name in RecordBuffer (up to a byte 13, DataLength bytes at most)
// is looked up in the label index, read from its start at every jump, and sets
// CurrentRecord; a name that is not found leaves it at 1.
#pragma once

#include <cstdint>

#include "core/globals.h"

namespace quendral {

pc::String255 ExtractLabel(std::int32_t limit);
void JumpToLabel();
// Places a name for a jump: its characters from position 1, a byte 13 behind them,
// DataLength := length + 1. Then jumps.
void JumpToName(const LabelString& name);

}  // namespace quendral
