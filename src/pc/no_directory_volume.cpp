// A web page has no host directory to play from: the page always hands the issue over as a
// memory volume (MachineConfig::IssueVolume), so the web build leaves the host directory's
// volume out, and with it the directory system calls it would carry into the page.
#include "pc/dos_errors.h"
#include "pc/volume.h"

namespace pc {

std::shared_ptr<Volume> OpenDirectoryVolume(const std::string& /*path*/, int* error) {
  if (error != nullptr) *error = DosPathNotFound;
  return nullptr;
}

}  // namespace pc
