/*
 * Checks the text file reader against TextModel, a second and simpler statement of the same rules.
 * The input's first four bytes describe padding and a test pattern, the rest is text; both go into
 * a file that reader and model then walk in step, line by line. The two must advance together, so
 * each pass reads one line from both.
 */
#include "text_harness.h"

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "pc/dos_files.h"
#include "pc/machine.h"
#include "work_area.h"

namespace quendral_fuzz {
namespace {

namespace fs = std::filesystem;

constexpr std::uint8_t LineEnd = 13;
constexpr std::uint8_t LineFeed = 10;
constexpr std::uint8_t TextEnd = 26;
// Bytes beyond this length are dropped and do not start a new line.
constexpr std::size_t LineLimit = 255;

// The line rules, written out as plainly as they are stated.
class TextModel {
 public:
  // Holds a reference, so the bytes must outlive the model and stay unchanged.
  explicit TextModel(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

  // ReadLine does not step over a TextEnd byte, so once this is true it stays true.
  bool Eof() const { return at_ >= bytes_.size() || bytes_[at_] == TextEnd; }

  std::string ReadLine() {
    std::string line;
    while (at_ < bytes_.size() && bytes_[at_] != TextEnd) {
      const std::uint8_t b = bytes_[at_++];
      if (b == LineEnd) {
        // A line feed is swallowed only right after a carriage return; anywhere else it is kept as
        // part of the line.
        if (at_ < bytes_.size() && bytes_[at_] == LineFeed) ++at_;
        break;
      }
      if (line.size() < LineLimit) line.push_back(static_cast<char>(b));
    }
    return line;
  }

 private:
  const std::vector<std::uint8_t>& bytes_;
  std::size_t at_ = 0;
};

// Escapes what is not printable ASCII, so a line feed inside a line shows as \x0a in the message.
std::string Shown(std::string_view line) {
  std::string out;
  for (unsigned char c : line) {
    out +=
        (c >= 32 && c < 127) ? std::string(1, static_cast<char>(c)) : fmt::format("\\x{:02x}", c);
  }
  return out;
}

}  // namespace

std::optional<std::string> CheckTextReader(std::span<const std::uint8_t> input) {
  if (input.size() < 4) return std::nullopt;
  // The low byte comes first: 0xFF, 0x3F gives 16383. This lets a short input reach far into a
  // file.
  const std::size_t pad = input[0] | (static_cast<std::size_t>(input[1]) << 8);
  const std::uint8_t pad_byte = input[2];
  const std::uint8_t pattern = input[3];
  std::vector<std::uint8_t> bytes(pad, pad_byte);
  bytes.insert(bytes.end(), input.begin() + 4, input.end());

  const fs::path dir = WorkArea("text");
  EmptyDirectory(dir);
  {
    // Written in lower case and opened in upper case: the lookup ignores case.
    std::ofstream out(dir / "lines.txt", std::ios::binary);
    // The closing brace below ends the stream's life and flushes it, so the bytes are on disk
    // before the text is opened.
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  pc::MachineConfig config;
  config.IssueDirectory = dir.string();
  if (pc::ResetMachine(std::move(config)) != 0) return "the work directory cannot be opened";

  pc::TextFile text;
  if (const int error = pc::TextReset(text, "LINES.TXT"); error != 0) {
    return fmt::format("opening the text failed with error {}", error);
  }
  TextModel model(bytes);
  pc::String255 line;
  std::optional<std::string> fault;
  // Every line, then two reads at the end, which must yield empty lines.
  int extra_reads = 2;
  for (int read = 1; !fault; ++read) {
    // Pattern 0x55 asks before reads 2, 4, 6 and 8 and then repeats, so lines are read both with
    // and without an end test just before them.
    if (((pattern >> (read % 8)) & 1) != 0 && pc::TextEof(text) != model.Eof()) {
      fault = fmt::format("before read {}, the end-of-text test says {}", read, !model.Eof());
      break;
    }
    const bool at_end = model.Eof();
    // The count drops only at the end: it lets two reads through there, and the third time finds 0
    // and leaves the loop.
    if (at_end && extra_reads-- == 0) break;
    const std::string expected = model.ReadLine();
    if (const int error = pc::TextReadLine(text, line); error != 0) {
      fault = fmt::format("read {} failed with error {}", read, error);
    } else if (line.View() != expected) {
      fault = fmt::format("read {} gave \"{}\", the rules give \"{}\"", read, Shown(line.View()),
                          Shown(expected));
    }
  }
  if (!fault && !pc::TextEof(text)) fault = "the end-of-text test is false after the last line";
  if (!fault) {
    // Opening again starts from the first line.
    TextModel again(bytes);
    const std::string first = again.ReadLine();
    // The file is still open from the loop, so this also covers a reset in the middle of use.
    if (pc::TextReset(text, "LINES.TXT") != 0 || pc::TextReadLine(text, line) != 0 ||
        line.View() != first) {
      fault = "reading again after a new open does not start at the first line";
    }
  }
  pc::TextClose(text);
  return fault;
}

}  // namespace quendral_fuzz
