#include "pc/frames.h"

#include <nlohmann/json.hpp>

#include "pc/cp437.h"
#include "pc/machine.h"

namespace pc {
namespace {

const char* ReasonName(FrameReason reason) {
  switch (reason) {
    case FrameReason::Wait:
      return "wait";
    case FrameReason::Exit:
      return "exit";
    case FrameReason::KeysExhausted:
      return "keys-exhausted";
  }
  return "wait";
}

}  // namespace

std::string FrameJson(const Frame& frame) {
  static constexpr char Hex[] = "0123456789abcdef";
  std::string video;
  video.reserve(ScreenBytes * 2);
  for (Byte b : frame.Video) {
    video.push_back(Hex[b >> 4]);
    video.push_back(Hex[b & 15]);
  }
  auto text = nlohmann::json::array();
  for (int row = 1; row <= ScreenRows; ++row) {
    std::string line;
    for (int column = 1; column <= ScreenColumns; ++column) {
      line += Cp437GlyphUtf8(frame.Video[static_cast<std::size_t>(CellOffset(column, row))]);
    }
    text.push_back(std::move(line));
  }
  nlohmann::ordered_json j;
  j["frame"] = frame.Number;
  j["reason"] = ReasonName(frame.Reason);
  if (frame.ExitCode) j["exit_code"] = *frame.ExitCode;
  j["video"] = std::move(video);
  j["text"] = std::move(text);
  j["cursor"] = {frame.CursorColumn, frame.CursorRow};
  j["cursor_shape"] = frame.CursorShape;
  j["attr"] = frame.Attribute;
  j["mode"] = frame.Mode;
  if (frame.ModeControl) {
    j["mode_control"] = *frame.ModeControl;
  } else {
    j["mode_control"] = nullptr;
  }
  j["snow"] = frame.Snow;
  j["bells"] = frame.Bells;
  return j.dump();
}

void SnapshotWriter::OnFrame(const Frame& frame) {
  const std::string line = FrameJson(frame);
  std::fwrite(line.data(), 1, line.size(), file_);
  std::fputc('\n', file_);
  std::fflush(file_);
}

void TakeFrame(FrameReason reason, std::optional<int> exit_code) {
  Frame& frame = PC.Frames.Scratch;
  frame.Number = ++PC.Frames.Count;
  frame.Reason = reason;
  frame.ExitCode = exit_code;
  frame.Video = PC.Video.Memory;
  frame.CursorColumn = PC.Console.CursorColumn;
  frame.CursorRow = PC.Console.CursorRow;
  frame.CursorShape = PC.Video.CursorShape;
  frame.Attribute = PC.Console.TextAttr;
  frame.Mode = PC.Video.Mode;
  frame.ModeControl = PC.Video.ModeControl;
  frame.Snow = PC.Console.CheckSnow;
  frame.Bells = PC.Console.Bells;
  for (FrameSink* sink : PC.Frames.Sinks) sink->OnFrame(frame);
}

}  // namespace pc
