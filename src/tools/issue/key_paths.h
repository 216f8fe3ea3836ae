// Key paths: for each record the reader shows and waits at (a screen, a menu, an article's
// first page, a text at the key wait after it), a keyboard script that takes the reader there from
// the start. They are found by playing the issue with the reader itself, breadth first from the
// start, every wait offering the keys that lead on from it (a menu's choices, Esc and Home at an
// article, Space and Home elsewhere), so each script is one of the shortest and is one
// the reader has played to that screen. A menu's choice or Home that the flow of play
// (issue/play_flow.h) sends to a screen already reached is not played, and the search ends
// once every screen has its keys. Bounded in steps, runs and records, so that an issue that
// loops or branches without end cannot make it slow (the demo takes 11 plays).
//
//   const KeyPaths paths = FindKeyPaths(files);
//   if (const std::string* keys = paths.Find(6)) ...   // "Space Space R"
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "issue/writer.h"
#include "tools/issue/issue_text.h"

namespace issue_tool {

struct KeyPathLimits {
  int MaxSteps = 48;                 // steps in one script
  int MaxRuns = 1000;                // plays of the issue
  std::int64_t RunRecords = 20000;   // records one play may run
  std::int64_t AllRecords = 100000;  // records all plays together may run
};

struct KeyPaths {
  // record -> the script that ends with the reader waiting at its screen
  std::map<int, std::string> Scripts;
  int Runs = 0;               // plays made
  std::int64_t Records = 0;   // records they ran
  bool LimitReached = false;  // the search stopped at a limit before it had seen every wait

  const std::string* Find(int record) const;
};

KeyPaths FindKeyPaths(const issue::IssueFiles& files, const KeyPathLimits& limits = {});

// Gives each record and contents entry of words the script to the screen it shows.
void AttachKeyPaths(IssueWords& words, const KeyPaths& paths);

}  // namespace issue_tool
