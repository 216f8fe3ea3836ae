// Printing a snapshot file's frames; see frames_printer.h.
#include "tools/frames/frames_printer.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>

#include "pc/printable_text.h"

namespace frames_tool {
namespace {

using nlohmann::json;

// TooLong leaves the rest of the line unread, so the caller cannot go on to the next line after
// it.
enum class LineRead { Line, TooLong, End };

// Reads one line (without its line end) of at most MaxLineBytes.
LineRead ReadLine(std::istream& in, std::string& line) {
  line.clear();
  std::streambuf* buffer = in.rdbuf();
  if (buffer == nullptr) return LineRead::End;
  // Tells an empty line from the end of input: a last line without a line end still counts, and
  // nothing after a final line end does not.
  bool any = false;
  for (auto c = buffer->sbumpc(); c != std::char_traits<char>::eof(); c = buffer->sbumpc()) {
    any = true;
    if (c == '\n') return LineRead::Line;
    // A line of exactly MaxLineBytes passes; one more byte that is no line end makes it too long.
    if (line.size() == MaxLineBytes) return LineRead::TooLong;
    line += static_cast<char>(c);
  }
  return any ? LineRead::Line : LineRead::End;
}

// The heading of a frame, or nullopt when the line is no frame: an object whose "text" is
// an array of strings, whose "reason" (when there) is a string.
std::optional<std::string> Heading(const json& frame) {
  if (!frame.is_object()) return std::nullopt;
  const auto text = frame.find("text");
  if (text == frame.end() || !text->is_array()) return std::nullopt;
  for (const json& row : *text) {
    if (!row.is_string()) return std::nullopt;
  }
  const auto reason = frame.find("reason");
  // Checked first, because get<std::string>() below throws on any other type.
  if (reason != frame.end() && !reason->is_string()) return std::nullopt;
  const auto number = frame.find("frame");
  // The number, exit code and cursor are dumped as JSON whatever their type, so they need no
  // check.
  std::string heading = "frame " + (number == frame.end() ? std::string("0") : number->dump()) +
                        " (" + (reason == frame.end() ? "?" : reason->get<std::string>()) + ")";
  if (const auto code = frame.find("exit_code"); code != frame.end()) {
    heading += " exit code " + code->dump();
  }
  if (const auto cursor = frame.find("cursor"); cursor != frame.end()) {
    heading += ", cursor " + cursor->dump();
  }
  return heading;
}

}  // namespace

int PrintFrames(std::istream& in, std::ostream& out, std::ostream& err) {
  pc::PrintableStream printable_out(out);
  pc::PrintableStream printable_err(err);
  int line_number = 0;
  std::string line;
  for (LineRead read = ReadLine(in, line); read != LineRead::End; read = ReadLine(in, line)) {
    ++line_number;
    // A line that is too long gets the same discarded value that parse returns for bad JSON when
    // exceptions are off, so both take one error path. An empty line is bad JSON too.
    const json frame = read == LineRead::TooLong ? json(json::value_t::discarded)
                                                 : json::parse(line, nullptr, false);
    const std::optional<std::string> heading = frame.is_discarded() ? std::nullopt : Heading(frame);
    // The frames before the bad line have been printed by now.
    if (!heading) {
      printable_err << "quendral-frames: line " << line_number << " is not a frame\n";
      return ExitNotFrames;
    }
    printable_out << *heading << "\n";
    // Heading has made sure that "text" exists and holds only strings; the lookup on a const
    // object needs the key to be there.
    for (const json& row : frame["text"]) printable_out << "|" << row.get<std::string>() << "|\n";
  }
  return ExitOk;
}

int RunFrames(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  pc::PrintableStream printable_err(err);
  if (args.size() != 1) {
    printable_err << "usage: quendral-frames FRAMES.jsonl\n";
    return ExitUsage;
  }
  // Binary mode passes the bytes on unchanged; a carriage return before the line end is whitespace
  // to the JSON parser.
  std::ifstream in(args[0], std::ios::binary);
  if (!in) {
    printable_err << "quendral-frames: cannot read " << args[0] << "\n";
    return ExitUnreadable;
  }
  return PrintFrames(in, out, err);
}

}  // namespace frames_tool
