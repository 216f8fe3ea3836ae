// The web front-end's two seams with the page; see web_frontend.h. The page's side of the
// calls below is Module.quendralShowFrame and Module.quendralNextStep in page/player.js.
#include "frontends/web/web_frontend.h"

#include <emscripten.h>

#include <array>
#include <string_view>

#include "frontends/web/cell_looks.h"
#include "pc/key_script.h"

namespace web {
namespace {

// reason: 0 wait, 1 exit, 2 keys exhausted; mode_control and exit_code: -1 for none.
EM_JS(void, ShowFrameInPage,
      (const pc::Byte* video, const pc::Byte* looks, int column, int row, int cursor_shape,
       int mode, int mode_control, int reason, int exit_code),
      {
        Module.quendralShowFrame({
          video : HEAPU8.slice(video, video + 4000),
          looks : HEAPU8.slice(looks, looks + 8000),
          cursor : [ column, row ],
          cursorShape : cursor_shape,
          mode : mode,
          modeControl : mode_control < 0 ? null : mode_control,
          reason : [ "wait", "exit", "keys-exhausted" ][reason],
          exitCode : exit_code < 0 ? null : exit_code
        });
      });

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

}  // namespace

void WebFrontEnd::OnFrame(const pc::Frame& frame) {
  const FrameLooks looks = CellLooksOf(frame);
  ShowFrameInPage(frame.Video.data(), looks.data(), frame.CursorColumn, frame.CursorRow,
                  frame.CursorShape, frame.Mode, frame.ModeControl ? *frame.ModeControl : -1,
                  ReasonCode(frame.Reason), frame.ExitCode ? *frame.ExitCode : -1);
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
    if (!step.empty()) return step;
  }
}

}  // namespace web
