// One option's line in the programs' --help, without the option library, so that a
// program may lay out its help alone and look the same as the others:
//
//   HelpLine("--keys SCRIPT", "Keyboard script")  ->  "  --keys SCRIPT         Keyboard script\n"
//
// The name stands two spaces in, the description at HelpColumnWidth (on the next line when
// the name reaches it); a line end in the description starts its next line at that column.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace cli {

inline constexpr std::size_t HelpColumnWidth = 24;

std::string HelpLine(std::string_view name, std::string_view description,
                     std::size_t width = HelpColumnWidth);

}  // namespace cli
