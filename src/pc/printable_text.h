// Text from outside (file names, archive entries, library messages) as a message may
// show it: printable ASCII and well-formed printable UTF-8 kept, every other byte
// (controls, C1 controls, broken sequences, which a terminal might obey) as '?'.
#pragma once

#include <string>
#include <string_view>

namespace pc {

std::string PrintableText(std::string_view s);

}  // namespace pc
