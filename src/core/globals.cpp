/*
 * Prepares the shared state for several runs in one process: the first run uses the declared start
 * values, and ReadyGlobalsForRun resets before each later one.
 */
#include "core/globals.h"

namespace quendral {
namespace {

// True until the first run or reset of this process.
bool AsTheProcessStarted = true;

}  // namespace

void ReleaseGlobals() {
  for (pc::DosFile* file : {&RecordTableFile, &LabelFile, &ScriptFile}) {
    if (file->IsOpen()) pc::DosClose(*file);
  }
  RecordSeam = RecordObserver{};
}

void ResetGlobals() {
  AsTheProcessStarted = false;
  ReleaseGlobals();
  // These values repeat the initializers in globals.h, so a change there is needed here too.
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
}

void ReadyGlobalsForRun() {
  if (AsTheProcessStarted) {
    AsTheProcessStarted = false;
    return;
  }
  ResetGlobals();
}

}  // namespace quendral
