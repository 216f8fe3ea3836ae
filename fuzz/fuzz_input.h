// The fuzz input of the play target: one byte string that carries the three issue files,
// a few run settings and a key script, so that a mutation of any part is a new run.
//
//   flags (2 bytes, little-endian)        FuzzFlag bits below
//   length of QUENDRAL.DAT (4 bytes LE), its bytes
//   length of QUENDRAL.ND1 (4 bytes LE), its bytes
//   length of QUENDRAL.NDX (4 bytes LE), its bytes
//   the rest: the keyboard script, as text
//
// A length larger than what is left takes what is left; a missing field is empty. So
// every byte string is an input, and a well-formed one survives most mutations.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quendral_fuzz {

using Bytes = std::vector<std::uint8_t>;

enum FuzzFlag : std::uint16_t {
  FlagMonochrome = 1u << 0,
  FlagSnowArgument = 1u << 1,  // the program argument "-S"
  FlagNoScript = 1u << 2,      // the file is left out of the issue directory
  FlagNoTable = 1u << 3,
  FlagNoLabels = 1u << 4,
  FlagMenuFileLink = 1u << 5,  // the temporary file's name is a link to a file outside
  FlagMenuTextLink = 1u << 6,
  FlagFrameFileLink = 1u << 7,
  FlagScriptReadOnly = 1u << 8,  // no write permission bits
  FlagTableReadOnly = 1u << 9,
  FlagLabelsReadOnly = 1u << 10,
  FlagMemoryVolume = 1u << 11,  // the issue plays from memory, as one from an archive does
};

struct FuzzIssue {
  std::uint16_t Flags = 0;
  Bytes Script;       // QUENDRAL.DAT
  Bytes RecordTable;  // QUENDRAL.ND1
  Bytes LabelIndex;   // QUENDRAL.NDX
  std::string Keys;
};

FuzzIssue SplitFuzzInput(std::span<const std::uint8_t> input);
Bytes JoinFuzzInput(const FuzzIssue& issue);

}  // namespace quendral_fuzz
