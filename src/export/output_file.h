// Writing an output file whole or not at all: the bytes go to a temporary name in the same
// directory, which is renamed over the target only when everything was written, so a failed
// export never leaves a half-written picture or page behind.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace screen_export {

// Returns an error message naming the file, empty on success.
std::string WriteFileAtomically(const std::filesystem::path& path,
                                std::span<const std::uint8_t> bytes);
std::string WriteFileAtomically(const std::filesystem::path& path, std::string_view text);

}  // namespace screen_export
