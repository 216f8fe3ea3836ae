// The exit status every program of the project gives for a wrong command line: an unknown
// option, a missing or bad value, an input that cannot be opened; nothing has run.
#pragma once

namespace cli {

inline constexpr int ExitUsage = 64;

}  // namespace cli
