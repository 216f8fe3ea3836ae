#include "menus/menu.h"

#include <span>

#include "core/files.h"
#include "core/globals.h"
#include "core/keys.h"
#include "core/labels.h"
#include "core/screens.h"
#include "core/wait_for_key.h"
#include "pc/console.h"
#include "pc/keyboard.h"
#include "pc/program.h"

namespace quendral {
namespace {

constexpr int PictureBytes = pc::ScreenBytes;

void WriteTemporaryFile(std::string_view name, std::span<const Byte> bytes, bool byte_by_byte) {
  pc::DosFile file;
  pc::CheckIo(pc::DosRewrite(file, name, 1), "RunMenuRecord");
  if (byte_by_byte) {
    for (const Byte& b : bytes) pc::CheckIo(pc::DosWrite(file, std::span(&b, 1)), "RunMenuRecord");
  } else {
    pc::CheckIo(pc::DosWrite(file, bytes), "RunMenuRecord");
  }
  pc::CheckIo(pc::DosClose(file), "RunMenuRecord");
}

// The key character of one key press (the flags and the help overlay on the way).
Byte ReadKeyCharacter() {
  WaitUntilKeyWaiting();
  Byte key = GetKey();
  if (key >= 'a' && key <= 'z') key = static_cast<Byte>(key - 32);
  if (key == KeyEsc) key = '^';
  if (key == KeyEnter) key = '<';
  if (pc::KeyPressed()) {
    key = GetKey();
    switch (key) {
      case ScanF10:
        QuitRequested = true;
        key = '^';
        break;
      case ScanF1:
        ShowHelp();
        break;
      case ScanPgUp:
        key = '-';
        break;
      case ScanPgDn:
        key = '+';
        break;
      case ScanHome:
        MainMenuRequested = true;
        key = '^';
        break;
      default:
        break;
    }
  }
  return key;
}

}  // namespace

void RunMenuRecord() {
  const std::int32_t length = CurrentHeader.DataLength;
  const auto data = std::span<const Byte>(RecordBuffer.Bytes);
  if (length <= PictureBytes) {
    WriteTemporaryFile(MenuFileName, data.first(length > 0 ? static_cast<std::size_t>(length) : 0),
                       false);
    ShowMenu(MenuFileName);
  } else {
    WriteTemporaryFile(MenuFileName, data.first(PictureBytes), false);
    WriteTemporaryFile(MenuTextFileName,
                       data.subspan(PictureBytes, static_cast<std::size_t>(length - PictureBytes)),
                       true);
    ShowMenu(MenuTextFileName);
  }
}

void ShowMenu(std::string_view menu_file) {
  if (!FileExists(menu_file)) {
    EndForMissingFile(menu_file, {"Menu file ", menu_file, " not found."});
  }
  pc::TextFile menu;
  pc::String255 line;
  bool found = false;
  while (!found) {
    pc::CheckIo(pc::TextReset(menu, menu_file), "ShowMenu");
    pc::CheckIo(pc::TextReadLine(menu, line), "ShowMenu");
    if (!(line == "NUL")) LoadScreenFile(MenuFileName);
    const Byte key = ReadKeyCharacter();
    do {
      pc::CheckIo(pc::TextReadLine(menu, line), "ShowMenu");
      LabelText.Clear();
      for (int i = 3; i <= line.Length; ++i) LabelText.Append(line.At(i));
      found = line.Length >= 1 && line.At(1) == key;
    } while (!found && !pc::TextEof(menu));
    pc::CheckIo(pc::TextClose(menu), "ShowMenu");
  }
  JumpToName(LabelText);
}

}  // namespace quendral
