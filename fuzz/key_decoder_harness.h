// Feeds one fuzz input to the terminal key decoder as a terminal might send it: in chunks
// of the sizes the input's first four bytes give (1 to 16, in turn), then a pause. What
// must hold:
//
//   the keys are the same as when the bytes come all at once (a sequence cut between two
//   reads is still one key);
//   after the pause nothing waits;
//   every key is a Ctrl-Break with no codes, one code other than 0 (a lone 0 would make
//   the program read the next key as a scan code), or 0 and a scan code.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace quendral_fuzz {

std::optional<std::string> CheckKeyDecoder(std::span<const std::uint8_t> input);

}  // namespace quendral_fuzz
