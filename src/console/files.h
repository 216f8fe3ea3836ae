// File helpers: does a name exist (any kind of entry), and delete it if it does.
#pragma once

#include <string_view>

namespace quendral {

bool FileExists(std::string_view name);
void EraseIfExists(std::string_view name);

}  // namespace quendral
