#include "core/files.h"

#include "pc/console.h"
#include "pc/dos_files.h"
#include "pc/program.h"

namespace quendral {

bool FileExists(std::string_view name) {
  return pc::DosFindFirst(name, 0xFF) == 0;
}

void EraseIfExists(std::string_view name) {
  if (FileExists(name)) pc::CheckIo(pc::DosErase(name), "EraseIfExists");
}

void EndForMissingFile(std::string_view file, std::initializer_list<std::string_view> message) {
  for (std::string_view piece : message) pc::WriteString(piece);
  pc::WriteLineEnd();
  pc::HaltForMissingFile(file);
}

}  // namespace quendral
