// The version every program prints for --version; the build's project version is its one home.
#pragma once

#include <string>
#include <string_view>

namespace cli {

// "1.10.0"
std::string_view ProgramVersion();

// "quendral-issue 1.10.0" and a line end.
std::string VersionLine(std::string_view program);

}  // namespace cli
