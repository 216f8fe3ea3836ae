#include "menus/menu.h"

#include <span>

#include "core/files.h"
#include "core/globals.h"
#include "core/keys.h"
#include "core/labels.h"
#include "core/screens.h"
#include "core/wait_for_key.h"
#include "issue/record_rules.h"
#include "pc/console.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/program.h"

namespace quendral {
namespace {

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

// Tells the front-end the menu's choices: each key character's first line, as the key
// press would find it. A file that cannot be read tells what was read; the menu itself
// then meets the error as it always does.
void TellMenuChoices(std::string_view menu_file) {
  pc::SetWaitPlace(pc::WaitPlace::Menu);
  pc::TextFile menu;
  pc::String255 line;
  if (pc::TextReset(menu, menu_file) != 0) return;
  if (pc::TextReadLine(menu, line) == 0) {
    while (!pc::TextEof(menu) && pc::TextReadLine(menu, line) == 0) {
      const issue::ChoiceLine choice = issue::ReadChoiceLine(line.Bytes());
      if (!choice.HasKey) continue;
      // A key press gives a letter in upper case: a line keyed by a small letter is never
      // chosen, nor one whose key an earlier line took.
      if (choice.Key >= 'a' && choice.Key <= 'z') continue;
      const auto& told = pc::PC.Frames.Waiting;
      bool seen = false;
      for (int i = 0; i < told.ChoiceCount; ++i) seen = seen || told.Choices[i].Key == choice.Key;
      if (seen) continue;
      pc::AddMenuChoice(choice.Key, choice.Label.Bytes());
    }
  }
  pc::TextClose(menu);
}

}  // namespace

void RunMenuRecord() {
  const std::int32_t length = CurrentHeader.DataLength;
  const issue::MenuSplit menu =
      issue::SplitMenu(std::span<const Byte>(RecordBuffer.Bytes)
                           .first(length > 0 ? static_cast<std::size_t>(length) : 0),
                       length);
  if (!menu.HasPicture) {
    WriteTemporaryFile(MenuFileName, menu.Text, false);
    ShowMenu(MenuFileName);
  } else {
    WriteTemporaryFile(MenuFileName, menu.Picture, false);
    WriteTemporaryFile(MenuTextFileName, menu.Text, true);
    ShowMenu(MenuTextFileName);
  }
}

void ShowMenu(std::string_view menu_file) {
  if (!FileExists(menu_file)) {
    EndForMissingFile(menu_file, {"Menu file ", menu_file, " not found."});
  }
  if (pc::WaitPlaceWanted()) TellMenuChoices(menu_file);
  pc::TextFile menu;
  pc::String255 line;
  bool found = false;
  while (!found) {
    pc::CheckIo(pc::TextReset(menu, menu_file), "ShowMenu");
    pc::CheckIo(pc::TextReadLine(menu, line), "ShowMenu");
    if (issue::WantsPicture(line.Bytes())) LoadScreenFile(MenuFileName);
    const Byte key = ReadKeyCharacter();
    do {
      pc::CheckIo(pc::TextReadLine(menu, line), "ShowMenu");
      const issue::ChoiceLine choice = issue::ReadChoiceLine(line.Bytes());
      LabelText = choice.Label;
      found = choice.HasKey && choice.Key == key;
    } while (!found && !pc::TextEof(menu));
    pc::CheckIo(pc::TextClose(menu), "ShowMenu");
  }
  pc::SetWaitPlace(pc::WaitPlace::Screen);
  JumpToName(LabelText);
}

}  // namespace quendral
