// The reader in a web page: each frame goes to the page (video memory, cursor, adapter state
// and every cell's look for its canvas, cell_looks.h), and a wait for keys suspends the
// program until the page hands over the next key step. The page itself (canvas, key events,
// issue files) is JavaScript, in page/.
#pragma once

#include "issue/issue_view.h"
#include "pc/frames.h"
#include "pc/keyboard.h"

namespace web {

// A step the page sends is keyboard script text (one step: keys joined by commas, such as
// "Scan:59" or "Ctrl-P" or "A,D"); longer text than this is not a step the page makes.
inline constexpr int StepTextBytes = 256;

class WebFrontEnd final : public pc::FrameSink, public pc::LiveKeyboard {
 public:
  // issue: where a menu choice's target title is read (issue/record_titles.h); it
  // outlives the front-end.
  explicit WebFrontEnd(const issue::IssueView& issue) : issue_(issue) {}

  void OnFrame(const pc::Frame& frame) override;
  // Suspends (the page uses no CPU) until the page has a step; a step that is not a
  // keyboard script is dropped and the wait goes on. Every step the program gets is told
  // to the page as script text (Module.quendralStepTaken), for its links to the screen.
  pc::KeyStep WaitForStep() override;

 private:
  const issue::IssueView& issue_;
};

}  // namespace web
