#include "core/globals.h"

namespace quendral {

void ResetGlobals() {
  for (pc::DosFile* file : {&RecordTableFile, &LabelFile, &ScriptFile}) {
    if (file->IsOpen()) pc::DosClose(*file);
  }
  QuitRequested = false;
  MainMenuRequested = false;
  CurrentRecord = 1;
  CurrentHeader = RecordHeader{};
  RecordBuffer.Bytes.fill(0);
  RecordTable = RecordTableType{};
  LabelText.Clear();
  HelpScreen.fill(0);
  WorkScreen.fill(0);
  VideoSegment = 0xB800;
  RecordSeam = RecordObserver{};
}

}  // namespace quendral
