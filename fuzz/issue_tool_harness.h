// Runs the quendral-issue library on one fuzz input (the layout of fuzz_input.h): `check`
// and `show` on the three issue files, `unpack` and `build` of what unpack wrote, and
// `build` of a source tree whose script.txt is the input's rest and whose files a.bin,
// b.txt and c.txt hold the three fields. What must hold:
//
//   every message and listing is UTF-8 without control characters other than line ends;
//   a tree that unpack wrote builds without errors, and unpacking and building that build
//   again gives the same files; so does a tree built from sources.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace quendral_fuzz {

std::optional<std::string> CheckIssueTool(std::span<const std::uint8_t> input);

}  // namespace quendral_fuzz
