// The web front-end's two seams with the page; see web_frontend.h. The page's side of the
// calls below is Module.quendralShowFrame and Module.quendralNextStep in page/player.js.
#include "frontends/web/web_frontend.h"

#include <emscripten.h>

#include <array>
#include <string>
#include <string_view>

#include "frontends/web/cell_looks.h"
#include "issue/record_titles.h"
#include "pc/cp437.h"
#include "pc/decimal.h"
#include "pc/key_script.h"

namespace web {
namespace {

// reason: 0 wait, 1 exit, 2 keys exhausted; mode_control and exit_code: -1 for none.
EM_JS(void, ShowFrameInPage,
      (const pc::Byte* video, const pc::Byte* looks, int column, int row, int cursor_shape,
       int mode, int mode_control, int reason, int exit_code, const char* text, int place,
       const char* choices),
      {
        Module.quendralShowFrame({
          video : HEAPU8.slice(video, video + 4000),
          looks : HEAPU8.slice(looks, looks + 8000),
          cursor : [ column, row ],
          cursorShape : cursor_shape,
          mode : mode,
          modeControl : mode_control < 0 ? null : mode_control,
          reason : [ "wait", "exit", "keys-exhausted" ][reason],
          exitCode : exit_code < 0 ? null : exit_code,
          text : UTF8ToString(text),
          place : [ "screen", "menu", "list" ][place], choices : UTF8ToString(choices)
        });
      });

// The step the program has been given, as script text.
EM_JS(void, TellStepTaken, (const char* step), { Module.quendralStepTaken(UTF8ToString(step)); });

// Resolves when the page has a step; writes it as UTF-8 and returns its length in bytes.
EM_ASYNC_JS(int, NextStepFromPage, (char* buffer, int capacity), {
  const step = await Module.quendralNextStep();
  return stringToUTF8(step, buffer, capacity);
});

int ReasonCode(pc::FrameReason reason) {
  switch (reason) {
    case pc::FrameReason::Wait:
      return 0;
    case pc::FrameReason::Exit:
      return 1;
    case pc::FrameReason::KeysExhausted:
      return 2;
  }
  return 0;
}

// A menu's choices for the page: each its key's code, a tab, its label's glyphs, a tab and
// the title of the record the choice leads to (empty when none), one per line (a glyph is
// never a tab or a line end).
std::string ChoicesText(const pc::WaitContext& waiting, const issue::IssueView& issue) {
  std::string text;
  if (waiting.Place != pc::WaitPlace::Menu) return text;
  for (int i = 0; i < waiting.ChoiceCount; ++i) {
    const pc::MenuChoice& choice = waiting.Choices[static_cast<std::size_t>(i)];
    if (i > 0) text += '\n';
    text += pc::DecimalText(choice.Key).View();
    text += '\t';
    for (pc::Byte b : choice.Label.Bytes()) text += pc::Cp437GlyphUtf8(b);
    text += '\t';
    text += issue::TitleAfterJump(issue, issue::JumpName(choice.Label.Bytes()));
  }
  return text;
}

}  // namespace

void WebFrontEnd::OnFrame(const pc::Frame& frame) {
  const FrameLooks looks = CellLooksOf(frame);
  ShowFrameInPage(frame.Video.data(), looks.data(), frame.CursorColumn, frame.CursorRow,
                  frame.CursorShape, frame.Mode, frame.ModeControl ? *frame.ModeControl : -1,
                  ReasonCode(frame.Reason), frame.ExitCode ? *frame.ExitCode : -1,
                  pc::ScreenText(frame.Video).c_str(), static_cast<int>(frame.Waiting.Place),
                  ChoicesText(frame.Waiting, issue_).c_str());
}

pc::KeyStep WebFrontEnd::WaitForStep() {
  for (;;) {
    std::array<char, StepTextBytes> text{};
    const int length = NextStepFromPage(text.data(), static_cast<int>(text.size()));
    auto parsed =
        pc::ParseKeyScript(std::string_view(text.data(), static_cast<std::size_t>(length)));
    const auto* script = std::get_if<pc::KeyScript>(&parsed);
    if (script == nullptr) continue;
    pc::KeyStep step;
    for (const pc::KeyStep& part : *script) step.insert(step.end(), part.begin(), part.end());
    if (step.empty()) continue;
    TellStepTaken(pc::KeyStepText(step).c_str());
    return step;
  }
}

}  // namespace web
