// What a message may hold when it reaches a terminal: UTF-8 without control characters
// other than line ends and tabs (no C0 control, no DEL, no C1 control, nothing that is not
// UTF-8, which a terminal in another encoding might take for a C1 control).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quendral_fuzz {

// The offset of the first byte that breaks the rule, or npos.
std::size_t FirstUncleanByte(std::string_view text);

// A description of the first such byte of text, which is what (for a fault message).
std::optional<std::string> Unclean(std::string_view what, std::string_view text);

}  // namespace quendral_fuzz
