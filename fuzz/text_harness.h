// Reads one fuzz input as a text file through the DOS text-file services and compares
// every line and every end-of-text test with a plain model of the line rules:
//
//   a line ends at 13, and a 10 right after it belongs to the line end;
//   a byte 26 or the end of the file ends the text (the 26 stays unread);
//   a line keeps its first 255 bytes; a read at the end yields an empty line.
//
// Input layout: pad count (2 bytes LE), pad byte, read pattern, then the text. The file
// is the pad byte repeated pad-count times followed by the text, so that line ends can
// fall on the edges of the reader's buffer. Bit i of the read pattern asks for an
// end-of-text test before read i (mod 8).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace quendral_fuzz {

// The first disagreement with the model, described; none when they agree throughout.
std::optional<std::string> CheckTextReader(std::span<const std::uint8_t> input);

}  // namespace quendral_fuzz
