// File helpers: does a name exist (any kind of entry), and delete it if it does.
#pragma once

#include <initializer_list>
#include <string_view>

namespace quendral {

bool FileExists(std::string_view name);
void EraseIfExists(std::string_view name);
// EraseIfExists of each temporary file in turn (TemporaryFileNames), whether each exists
// found with one look at the directory: the names differ, so erasing one changes no other's
// answer.
void EraseTemporaryFiles();
// Writes the pieces and a line end at the cursor, then ends the program with exit code 0
// without the clean-up of a normal end: how a missing file the program checks for ends it.
[[noreturn]] void EndForMissingFile(std::string_view file,
                                    std::initializer_list<std::string_view> message);

}  // namespace quendral
