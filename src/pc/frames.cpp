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

// A cell's glyph as it stands inside a JSON string: its UTF-8, with '"' and '\\' escaped.
// No glyph is a control character (the glyphs of bytes 1 to 31 are not), so nothing else is.
static_assert(std::none_of(Cp437Glyph.begin(), Cp437Glyph.end(),
                           [](char32_t glyph) { return glyph < 0x20; }));
// Eight bytes an entry, so that a cell finds its entry with one scaled index.
struct alignas(8) JsonGlyph {
  Utf8Char Utf8;
};
constexpr std::array<JsonGlyph, 256> JsonGlyphs = [] {
  std::array<JsonGlyph, 256> table{};
  for (std::size_t b = 0; b < table.size(); ++b) {
    const Utf8Char& glyph = Cp437Utf8[b];
    const bool escaped = glyph.View() == "\"" || glyph.View() == "\\";
    table[b].Utf8 = escaped ? Utf8Char{{'\\', glyph.Bytes[0]}, 2} : glyph;
  }
  return table;
}();

constexpr std::size_t RowBytes = ScreenColumns * 2;

// Whether a row (from 2) holds the same cells as the one above it: then its text in the
// line is the same too, and is copied (screens repeat rows: blank ones, a picture's
// background).
bool SameAsRowAbove(const ScreenImage& video, int row) {
  const Byte* cells = video.data() + CellOffset(1, row);
  return std::memcmp(cells, cells - RowBytes, RowBytes) == 0;
}

// Writes the line at a place with room for it, advancing over what it wrote.
class LineWriter {
 public:
  explicit LineWriter(char* at) : at_(at) {}
  char* At() const { return at_; }
  void Put(std::string_view text) {
    std::memcpy(at_, text.data(), text.size());
    at_ += text.size();
  }
  void Put(char c) { *at_++ = c; }
  void Number(long long value) { Put(DecimalText(value).View()); }
  void Key(std::string_view key) {  // ,"key":
    Put(',');
    Put('"');
    Put(key);
    Put('"');
    Put(':');
  }
  // Each byte as two lower-case hex digits.
  void Hex(std::span<const Byte, RowBytes> bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      at_[2 * i] = HexDigit(bytes[i] >> 4);
      at_[2 * i + 1] = HexDigit(bytes[i] & 15u);
    }
    at_ += 2 * bytes.size();
  }
  // Copies what was written from `from` on (a row's text written just before).
  void Again(const char* from, std::size_t length) {
    std::memcpy(at_, from, length);
    at_ += length;
  }
  // A row's glyphs. Each glyph's four bytes are copied whole (the line has room), so that
  // a cell costs one copy and one add.
  void Glyphs(const Byte* cell) {
    constexpr int Unrolled = 8;  // cells a pass: a row's 80 in ten passes
    static_assert(ScreenColumns % Unrolled == 0);
    char* at = at_;
    for (int column = 0; column < ScreenColumns; column += Unrolled, cell += 2 * Unrolled) {
      for (int i = 0; i < Unrolled; ++i) {
        const Utf8Char& glyph = JsonGlyphs[cell[2 * i]].Utf8;
        std::memcpy(at, glyph.Bytes.data(), glyph.Bytes.size());
        at += glyph.Length;
      }
    }
    at_ = at;
  }

 private:
  char* at_;
};

// Written directly, in the compact form of a JSON serializer: no spaces, the keys in the
// documented order. Pre: out has room for FrameLineCapacity bytes. Returns the line's end.
char* WriteFrameJson(const Frame& frame, char* out) {
  LineWriter line(out);
  line.Put("{\"frame\":");
  line.Number(frame.Number);
  line.Key("reason");
  line.Put('"');
  line.Put(ReasonName(frame.Reason));
  line.Put('"');
  if (frame.ExitCode) {
    line.Key("exit_code");
    line.Number(*frame.ExitCode);
  }
  line.Key("video");
  line.Put('"');
  for (int row = 1; row <= ScreenRows; ++row) {
    if (row > 1 && SameAsRowAbove(frame.Video, row)) {
      line.Again(line.At() - RowBytes * 2, RowBytes * 2);
    } else {
      line.Hex(std::span(frame.Video).subspan(CellOffset(1, row)).first<RowBytes>());
    }
  }
  line.Put("\",\"text\":[");
  const char* row_text = nullptr;  // the row above's text, its opening quote on
  for (int row = 1; row <= ScreenRows; ++row) {
    if (row > 1 && SameAsRowAbove(frame.Video, row)) {
      const auto length = static_cast<std::size_t>(line.At() - row_text);
      line.Put(',');
      row_text = line.At();
      line.Again(row_text - length - 1, length);
      continue;
    }
    if (row > 1) line.Put(',');
    row_text = line.At();
    line.Put('"');
    line.Glyphs(frame.Video.data() + CellOffset(1, row));
    line.Put('"');
  }
  line.Put(']');
  line.Key("cursor");
  line.Put('[');
  line.Number(frame.CursorColumn);
  line.Put(',');
  line.Number(frame.CursorRow);
  line.Put(']');
  line.Key("cursor_shape");
  line.Number(frame.CursorShape);
  line.Key("attr");
  line.Number(frame.Attribute);
  line.Key("mode");
  line.Number(frame.Mode);
  line.Key("mode_control");
  if (frame.ModeControl) {
    line.Number(*frame.ModeControl);
  } else {
    line.Put("null");
  }
  line.Key("snow");
  line.Put(frame.Snow ? "true" : "false");
  line.Key("bells");
  line.Number(frame.Bells);
  line.Put('}');
  return line.At();
}

}  // namespace

void AppendFrameJson(const Frame& frame, std::string& out) {
  std::array<char, FrameLineCapacity> line;  // left unfilled: the writer fills what it uses
  const char* end = WriteFrameJson(frame, line.data());
  out.append(line.data(), static_cast<std::size_t>(end - line.data()));
}

std::string FrameJson(const Frame& frame) {
  std::string line;
  AppendFrameJson(frame, line);
  return line;
}

SnapshotWriter::SnapshotWriter(int fd) : fd_(fd) {}

// One write per frame, so that each frame reaches the file as it is taken.
void SnapshotWriter::OnFrame(const Frame& frame) {
  if (error_ != 0) return;
  char* end = WriteFrameJson(frame, line_.data());
  *end++ = '\n';
  const char* at = line_.data();
  auto left = static_cast<std::size_t>(end - at);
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
