/*
 * Looks files up by directory search before erasing them, and ends the program with a message when
 * a needed file is missing.
 */
#include "core/files.h"

#include <array>

#include "core/globals.h"
#include "pc/console.h"
#include "pc/dos_files.h"
#include "pc/program.h"

namespace quendral {
namespace {

constexpr pc::Byte AnyAttribute = 0xFF;  // the search finds every kind of entry

}  // namespace

bool FileExists(std::string_view name) {
  return pc::DosFindFirst(name, AnyAttribute) == 0;
}

void EraseIfExists(std::string_view name) {
  if (FileExists(name)) pc::CheckIo(pc::DosErase(name), "EraseIfExists");
}

void EraseTemporaryFiles() {
  std::array<int, TemporaryFileNames.size()> answers{};
  // Fills answers index for index with the names, 0 for a found one. ListFileName equals
  // MenuFileName, so listing it too would erase one file twice.
  pc::DosFindEach(TemporaryFileNames, AnyAttribute, answers);
  for (std::size_t i = 0; i < answers.size(); ++i) {
    if (answers[i] == 0) pc::CheckIo(pc::DosErase(TemporaryFileNames[i]), "EraseIfExists");
  }
}

void EndForMissingFile(std::string_view file, std::initializer_list<std::string_view> message) {
  for (std::string_view piece : message) pc::WriteString(piece);
  pc::WriteLineEnd();
  pc::HaltForMissingFile(file);
}

}  // namespace quendral
