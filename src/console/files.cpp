/*
 * Erases a name only after a directory search for any attribute has answered 0 for it.
 */
#include "console/files.h"

#include "pc/dos_files.h"
#include "pc/program.h"

namespace quendral {

bool FileExists(std::string_view name) {
  return pc::DosFindFirst(name, 0xFF) == 0;
}

void EraseIfExists(std::string_view name) {
  if (FileExists(name)) pc::CheckIo(pc::DosErase(name), "EraseIfExists");
}

}  // namespace quendral
