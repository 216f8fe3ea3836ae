// Opens one fuzz input as an issue archive, as the reader does with an archive given in
// place of the issue directory, and plays what it finds. What must hold: a refusal's
// message is clean (clean_text.h); an issue found plays from memory to one of the reader's
// exit codes; the archive file is never written and nothing appears beside it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace quendral_fuzz {

// A broken rule, described; none when all held.
std::optional<std::string> CheckIssueArchive(std::span<const std::uint8_t> input);

}  // namespace quendral_fuzz
