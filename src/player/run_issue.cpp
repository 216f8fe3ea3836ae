/*
 * Plays an issue from its script. Start-up shows the banner and opens the three issue files; then
 * a loop reads a record header, fetches the data for opcodes that want it in the buffer, and
 * performs the action. Actions steer the loop through shared globals such as CurrentRecord,
 * QuitRequested and MainMenuRequested. Some actions read their data themselves, so the order of
 * header, data and action matters.
 */
#include "player/run_issue.h"

#include <span>

#include "core/files.h"
#include "core/globals.h"
#include "core/labels.h"
#include "core/records.h"
#include "core/screens.h"
#include "core/setup.h"
#include "core/strings.h"
#include "core/wait_for_key.h"
#include "issue/format.h"
#include "lists/list_viewer.h"
#include "lists/text_output.h"
#include "menus/menu.h"
#include "pc/console.h"
#include "pc/machine.h"
#include "pc/program.h"

namespace quendral {
namespace {

constexpr int ArgumentLimit = 10;

void ReadCommandLine() {
  for (int i = 1; i <= pc::ParamCount(); ++i) {
    pc::ShortString<ArgumentLimit> cut;
    // The cut to 10 characters cannot make a longer argument match, since the switch has only two.
    cut.Assign(pc::ParamStr(i));
    pc::String255 argument;
    argument.Assign(cut);
    argument = UpperCase(argument);
    if (argument == "-S" || argument == "/S") pc::PC.Console.CheckSnow = true;
  }
}

void WriteBanner() {
  pc::TextColor(15);
  pc::TextBackground(0);
  pc::WriteLineEnd();
  pc::TextColor(15);
  pc::TextBackground(1);
  pc::WriteBytes(RepeatChar(223, 80).Bytes());
  pc::ClrEol();
  pc::WriteString(" The Quendral Magazine Software v1.10");
  pc::WriteLineEnd();
  pc::ClrEol();
  pc::WriteString(" (C) Quendral Publishing. All rights reserved.");
  pc::WriteLineEnd();
  pc::WriteBytes(RepeatChar(220, 80).Bytes());
  pc::TextColor(15);
  pc::TextBackground(0);
  pc::ClrEol();
}

// Ends the program with the missing file's message unless it exists; then opens it.
void OpenIssueFile(pc::DosFile& file, std::string_view name, std::int32_t unit_size) {
  if (!FileExists(name)) {
    EndForMissingFile(name, {name, " Not Found."});
  }
  pc::CheckIo(pc::DosReset(file, name, unit_size), "RunIssue");
}

void CheckIssueAndLoadTable() {
  OpenIssueFile(RecordTableFile, RecordTableName, issue::TableEntryBytes);
  OpenIssueFile(LabelFile, LabelIndexName, issue::LabelEntryBytes);
  // Unit size 1 makes the script readable by the byte; the two indexes are opened in whole
  // entries.
  OpenIssueFile(ScriptFile, ScriptName, 1);
  pc::WriteLineEnd();
  pc::WriteString("Initializing ... Please Wait ...");
  LoadRecordTable();
  CurrentRecord = 1;
}

void ReadScreenRecordInto(ScreenImage& image, std::int32_t count) {
  // first() needs a count from 0 to the image's size; callers pass a full screen or a clamped
  // length.
  ReadRecordData(std::span(image).first(static_cast<std::size_t>(count)));
}

void SetListFrame() {
  // WorkScreen is only scratch space here; what it held before is lost.
  ReadScreenRecordInto(WorkScreen, pc::ScreenBytes);
  pc::DosFile frame;
  pc::CheckIo(pc::DosRewrite(frame, ListFrameFileName, 1), "SetListFrame");
  pc::CheckIo(pc::DosWrite(frame, WorkScreen), "SetListFrame");
  pc::CheckIo(pc::DosClose(frame), "SetListFrame");
}

void ShowScreenRecord() {
  ReadRecordHeader(CurrentRecord, CurrentHeader);
  const std::int32_t length = CurrentHeader.DataLength;
  // The length comes from the issue and may be out of range: -5 reads nothing, 5000 reads 4000.
  // After a shorter read the cells past count keep what WorkScreen held.
  const std::int32_t count = length < 0 ? 0 : (length > pc::ScreenBytes ? pc::ScreenBytes : length);
  ReadScreenRecordInto(WorkScreen, count);
  PutScreen(WorkScreen);
  WaitForKey();
}

void Shutdown() {
  pc::CheckIo(pc::DosClose(ScriptFile), "Shutdown");
  pc::CheckIo(pc::DosClose(LabelFile), "Shutdown");
  pc::TextColor(15);
  pc::TextBackground(0);
  pc::ClrScr();
  EraseTemporaryFiles();  // QUENDRAL.$$$, then QUENDRAL.$$1, then QUENDRAL.FMT
  ShowCursor();
}

}  // namespace

// Needs CurrentHeader to be read, and the data too for opcodes that ReadsIntoBuffer names.
void PerformAction() {
  switch (CurrentHeader.Opcode) {
    case issue::OpHideCursor:
      HideCursor();
      break;
    case issue::OpShowCursor:
      ShowCursor();
      break;
    case issue::OpShowScreen:
      ShowScreenRecord();
      break;
    case issue::OpClearScreen:
      pc::TextBackground(0);
      pc::TextColor(15);
      pc::ClrScr();
      break;
    case issue::OpMenu:
      RunMenuRecord();
      break;
    case issue::OpGoto:
      JumpToLabel();
      break;
    case issue::OpQuit:
    case issue::OpQuitAlt:
      QuitRequested = true;
      break;
    case issue::OpShowText:
      ShowText();
      break;
    case issue::OpList:
      ViewList(CurrentRecord);
      break;
    case issue::OpPause:
      pc::WriteString("Strike any key when ready . . .");
      pc::WriteLineEnd();
      WaitUntilKeyWaiting();
      break;
    case issue::OpWaitKey:
      WaitForKey();
      break;
    case issue::OpSetHelpScreen:
      ReadScreenRecordInto(HelpScreen, pc::ScreenBytes);
      break;
    case issue::OpSetListFrame:
      SetListFrame();
      break;
    default:
      break;  // no action
  }
}

void RunIssue() {
  QuitRequested = false;
  InitScreen();
  ReadCommandLine();
  WriteBanner();
  CheckIssueAndLoadTable();
  while (!QuitRequested) {
    // The observer may throw to end the run here, before the header is read; Shutdown is then
    // skipped.
    if (RecordSeam.BeforeRecord != nullptr)
      RecordSeam.BeforeRecord(RecordSeam.Context, CurrentRecord);
    // Cleared for each record, so a request is honoured once, right after the action that made it.
    MainMenuRequested = false;
    ReadRecordHeader(CurrentRecord, CurrentHeader);
    if (issue::ReadsIntoBuffer(CurrentHeader.Opcode)) {
      ReadRecordDataIntoBuffer(CurrentHeader.DataLength);
    }
    PerformAction();
    // Unsigned arithmetic makes 2147483647 + 1 wrap to -2147483648 instead of being undefined.
    // This step follows jump actions as well, while the main menu jump below comes after it.
    CurrentRecord = static_cast<std::int32_t>(static_cast<std::uint32_t>(CurrentRecord) + 1u);
    if (MainMenuRequested) {
      LabelText.Assign(issue::MainMenuLabel);
      JumpToName(LabelText);
    }
  }
  Shutdown();
}

}  // namespace quendral
