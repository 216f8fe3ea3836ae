// Frame lines: each is the compact JSON of its frame, keys in the documented order, as a
// JSON library writes it, for screens holding every byte (the quote and the backslash
// among them) and each optional key present or absent, up to the longest line there can be.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>

#include "pc/cp437.h"
#include "pc/frames.h"

namespace {

std::string LibraryLine(const pc::Frame& frame) {
  std::string video;
  for (pc::Byte b : frame.Video) video += fmt::format("{:02x}", b);
  auto text = nlohmann::json::array();
  for (int row = 1; row <= pc::ScreenRows; ++row) {
    std::string line;
    for (int column = 1; column <= pc::ScreenColumns; ++column)
      line +=
          pc::Cp437GlyphUtf8(frame.Video[static_cast<std::size_t>(pc::CellOffset(column, row))]);
    text.push_back(line);
  }
  const char* reasons[] = {"wait", "exit", "keys-exhausted"};
  nlohmann::ordered_json j;
  j["frame"] = frame.Number;
  j["reason"] = reasons[static_cast<int>(frame.Reason)];
  if (frame.ExitCode) j["exit_code"] = *frame.ExitCode;
  j["video"] = video;
  j["text"] = text;
  j["cursor"] = {frame.CursorColumn, frame.CursorRow};
  j["cursor_shape"] = frame.CursorShape;
  j["attr"] = frame.Attribute;
  j["mode"] = frame.Mode;
  j["mode_control"] = frame.ModeControl ? nlohmann::json(*frame.ModeControl) : nullptr;
  j["snow"] = frame.Snow;
  j["bells"] = frame.Bells;
  return j.dump();
}

TEST(FrameJson, IsTheCompactJsonOfTheFrame) {
  struct Case {
    const char* Name;
    pc::Frame Frame;
  };
  pc::Frame every_byte;
  for (std::size_t i = 0; i < every_byte.Video.size(); ++i)
    every_byte.Video[i] = static_cast<pc::Byte>(i * 7 + i / 256);
  pc::Frame last = every_byte;
  last.Number = 123456;
  last.Reason = pc::FrameReason::Exit;
  last.ExitCode = 255;
  last.ModeControl = 0x09;
  last.CursorColumn = 80;
  last.CursorRow = 25;
  last.CursorShape = 0x2000;
  last.Attribute = 0xCF;
  last.Mode = 7;
  last.Snow = true;
  last.Bells = 99;
  pc::Frame exhausted;
  exhausted.Reason = pc::FrameReason::KeysExhausted;
  exhausted.ExitCode = 124;
  // Rows the same as the row above and rows not, at the top, in the middle and at the end.
  pc::Frame repeated = every_byte;
  for (const int row : {2, 3, 10, 25}) {
    const auto above = repeated.Video.begin() + pc::CellOffset(1, row - 1);
    std::copy(above, above + 160, repeated.Video.begin() + pc::CellOffset(1, row));
  }
  // The longest line there can be: every glyph three bytes, every number at its widest.
  pc::Frame widest = last;
  widest.Video.fill(0xDB);
  widest.Number = std::numeric_limits<long>::min();
  widest.ExitCode = std::numeric_limits<int>::min();
  widest.CursorColumn = std::numeric_limits<int>::min();
  widest.CursorRow = std::numeric_limits<int>::min();
  widest.CursorShape = 0xFFFF;
  widest.Attribute = 0xFF;
  widest.Mode = std::numeric_limits<int>::min();
  widest.ModeControl = 0xFF;
  widest.Reason = pc::FrameReason::KeysExhausted;
  widest.Bells = std::numeric_limits<long>::min();
  const Case cases[] = {{"blank first frame", pc::Frame{}},  {"every byte", every_byte},
                        {"last frame with every key", last}, {"keys exhausted", exhausted},
                        {"rows repeated", repeated},         {"widest line", widest}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string line = pc::FrameJson(c.Frame);
    EXPECT_EQ(line, LibraryLine(c.Frame));
    EXPECT_LT(line.size(), pc::FrameLineCapacity);  // room for the line end as well
  }
}

}  // namespace
