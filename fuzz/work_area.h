// A scratch directory of this process under the system's temporary directory, made on
// first use and removed when the process ends normally.
#pragma once

#include <filesystem>
#include <string_view>

namespace quendral_fuzz {

// The work area's subdirectory of that name, made if missing.
std::filesystem::path WorkArea(std::string_view subdirectory);
// Removes every entry of a directory, keeping the directory.
void EmptyDirectory(const std::filesystem::path& directory);

}  // namespace quendral_fuzz
