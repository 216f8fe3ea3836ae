// Frames and their JSON lines; see frames.h.
#include "pc/frames.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "pc/cp437.h"
#include "pc/decimal.h"
#include "pc/machine.h"
#include "pc/program.h"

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

// A nibble (0 to 15) as its lower-case hex digit, in arithmetic that compilers turn into
// vector code for a whole screen.
constexpr char HexDigit(unsigned nibble) {
  return static_cast<char>(nibble + '0' + (nibble > 9 ? 'a' - '0' - 10 : 0));
}

// Each byte as two lower-case hex digits.
void WriteHex(std::span<const Byte, ScreenBytes> bytes, char* out) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    out[2 * i] = HexDigit(bytes[i] >> 4);
    out[2 * i + 1] = HexDigit(bytes[i] & 15u);
  }
}

// A cell's glyph as it stands inside a JSON string: its UTF-8 bytes, with '"' and '\\'
// escaped (the glyphs of bytes 0 to 31 are not control characters, so nothing else is).
struct JsonGlyph {
  std::array<char, 4> Bytes{};
  std::size_t Length = 0;
};

const std::array<JsonGlyph, 256>& JsonGlyphs() {
  static const std::array<JsonGlyph, 256> table = [] {
    std::array<JsonGlyph, 256> t{};
    for (std::size_t b = 0; b < t.size(); ++b) {
      std::string bytes = Cp437GlyphUtf8(static_cast<Byte>(b));
      if (b == '"' || b == '\\') bytes.insert(bytes.begin(), '\\');
      std::memcpy(t[b].Bytes.data(), bytes.data(), bytes.size());
      t[b].Length = bytes.size();
    }
    return t;
  }();
  return table;
}

void AppendNumber(std::string& out, long value) {
  out += DecimalText(value).View();
}

void AppendKey(std::string& out, std::string_view key) {
  out += ",\"";
  out += key;
  out += "\":";
}

}  // namespace

// Written directly, in the compact form of a JSON serializer: no spaces, the keys in the
// documented order.
void AppendFrameJson(const Frame& frame, std::string& out) {
  out += "{\"frame\":";
  AppendNumber(out, frame.Number);
  AppendKey(out, "reason");
  out += '"';
  out += ReasonName(frame.Reason);
  out += '"';
  if (frame.ExitCode) {
    AppendKey(out, "exit_code");
    AppendNumber(out, *frame.ExitCode);
  }
  AppendKey(out, "video");
  out += '"';
  const std::size_t video_at = out.size();
  out.resize(video_at + ScreenBytes * 2);
  WriteHex(frame.Video, out.data() + video_at);
  out += "\",\"text\":[";
  // Room for the longest text: every cell an escaped or 3-byte glyph, and the quotes.
  const std::size_t text_at = out.size();
  out.resize(text_at + ScreenRows * (ScreenColumns * 4 + 3));
  char* text = out.data() + text_at;
  const auto& glyphs = JsonGlyphs();
  for (int row = 1; row <= ScreenRows; ++row) {
    if (row > 1) *text++ = ',';
    *text++ = '"';
    const Byte* cell = frame.Video.data() + CellOffset(1, row);
    for (int column = 0; column < ScreenColumns; ++column, cell += 2) {
      const JsonGlyph& glyph = glyphs[*cell];
      std::memcpy(text, glyph.Bytes.data(), glyph.Bytes.size());
      text += glyph.Length;
    }
    *text++ = '"';
  }
  *text++ = ']';
  out.resize(static_cast<std::size_t>(text - out.data()));
  AppendKey(out, "cursor");
  out += '[';
  AppendNumber(out, frame.CursorColumn);
  out += ',';
  AppendNumber(out, frame.CursorRow);
  out += ']';
  AppendKey(out, "cursor_shape");
  AppendNumber(out, frame.CursorShape);
  AppendKey(out, "attr");
  AppendNumber(out, frame.Attribute);
  AppendKey(out, "mode");
  AppendNumber(out, frame.Mode);
  AppendKey(out, "mode_control");
  if (frame.ModeControl) {
    AppendNumber(out, *frame.ModeControl);
  } else {
    out += "null";
  }
  AppendKey(out, "snow");
  out += frame.Snow ? "true" : "false";
  AppendKey(out, "bells");
  AppendNumber(out, frame.Bells);
  out += '}';
}

std::string FrameJson(const Frame& frame) {
  std::string line;
  AppendFrameJson(frame, line);
  return line;
}

SnapshotWriter::SnapshotWriter(int fd) : fd_(fd) {
  line_.reserve(16 * 1024);
}

// One write per frame, so that each frame reaches the file as it is taken.
void SnapshotWriter::OnFrame(const Frame& frame) {
  if (error_ != 0) return;
  line_.clear();
  AppendFrameJson(frame, line_);
  line_ += '\n';
  const char* at = line_.data();
  std::size_t left = line_.size();
  while (left > 0) {
    const ssize_t written = write(fd_, at, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      error_ = written < 0 ? errno : EIO;
      EndRunAfterFrame(ExitPlatformFailure);
      return;
    }
    at += written;
    left -= static_cast<std::size_t>(written);
  }
}

void EndRunAfterFrame(int exit_code) {
  if (!PC.Frames.EndCode) PC.Frames.EndCode = exit_code;
}

std::string ScreenRowBytes(const ScreenImage& video, int row) {
  std::string text;
  for (int column = 1; column <= ScreenColumns; ++column) {
    text += static_cast<char>(video[static_cast<std::size_t>(CellOffset(column, row))]);
  }
  const auto last = text.find_last_not_of(std::string_view("\0 \xFF", 3));
  text.resize(last == std::string::npos ? 0 : last + 1);
  return text;
}

std::string ScreenText(const ScreenImage& video) {
  std::string text;
  std::size_t kept = 0;
  for (int row = 1; row <= ScreenRows; ++row) {
    if (row > 1) text += '\n';
    for (char c : ScreenRowBytes(video, row)) text += Cp437GlyphUtf8(static_cast<Byte>(c));
    if (!ScreenRowBytes(video, row).empty()) kept = text.size();
  }
  text.resize(kept);
  return text;
}

bool WaitPlaceWanted() {
  return PC.Frames.TellWaitPlace;
}

void SetWaitPlace(WaitPlace place) {
  PC.Frames.Waiting.Place = place;
  PC.Frames.Waiting.ChoiceCount = 0;
}

void AddMenuChoice(Byte key, std::span<const Byte> label) {
  WaitContext& waiting = PC.Frames.Waiting;
  if (waiting.ChoiceCount >= MenuChoiceCapacity) return;
  MenuChoice& choice = waiting.Choices[static_cast<std::size_t>(waiting.ChoiceCount++)];
  choice.Key = key;
  choice.Label.Assign(label);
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
  if (PC.Frames.TellWaitPlace) {
    const WaitContext& waiting = PC.Frames.Waiting;
    frame.Waiting.Place = waiting.Place;
    frame.Waiting.ChoiceCount = waiting.ChoiceCount;
    std::copy_n(waiting.Choices.begin(), waiting.ChoiceCount, frame.Waiting.Choices.begin());
  }
  for (FrameSink* sink : PC.Frames.Sinks) sink->OnFrame(frame);
  if (PC.Frames.EndCode && reason != FrameReason::Exit) HaltAfterFrame(*PC.Frames.EndCode);
}

}  // namespace pc
