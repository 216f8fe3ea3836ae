// Prints one fuzz input as a snapshot file with quendral-frames' printer. What must hold:
// the status is 0 (all frames) or 65 (a line that is no frame, and then one line on the
// error stream naming it); both outputs are clean text (clean_text.h), whatever bytes the
// frames' strings hold.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace quendral_fuzz {

std::optional<std::string> CheckFramesPrinter(std::span<const std::uint8_t> input);

}  // namespace quendral_fuzz
