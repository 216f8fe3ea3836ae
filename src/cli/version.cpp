// The version from the build; see version.h.
#include "cli/version.h"

namespace cli {

std::string_view ProgramVersion() {
  return QUENDRAL_VERSION;
}

std::string VersionLine(std::string_view program) {
  return std::string(program) + " " + std::string(ProgramVersion()) + "\n";
}

}  // namespace cli
