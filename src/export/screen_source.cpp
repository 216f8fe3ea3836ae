// Reading screens for render; see screen_source.h.
#include "export/screen_source.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "export/screen_file.h"

namespace screen_export {
namespace {

namespace fs = std::filesystem;

// Turns a name given by the user into the 4000 bytes of a text screen, or into an error message
// held in the same variant. A name that exists on disk is read as a screen file; otherwise the
// text after its last # picks a frame of a snapshots file, whose line is parsed as JSON. A screen
// file leaves Look empty, while a frame sets it from its mode and mode control byte. Failures come
// back as strings, with the file's name added by the loaders.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::variant<SourceScreen, std::string> LoadScreenFile(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return fmt::format("{}: not a readable file", path.string());
  std::ifstream in(path, std::ios::binary);
  // One byte more than the largest valid file: if the buffer fills, the file is too long, however
  // long it is.
  std::vector<pc::Byte> bytes(LargestScreenFileBytes + 1);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A short read sets only the end and fail bits, which is normal here; bad() singles out a real
  // read error.
  if (in.bad()) return fmt::format("{}: cannot read", path.string());
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  if (ScreenFileFormOf(bytes) == ScreenFileForm::Neither) {
    // A filled buffer holds only the start of the file, so the size in the message is then asked
    // of the file system.
    const auto size =
        bytes.size() <= LargestScreenFileBytes ? bytes.size() : fs::file_size(path, ec);
    return fmt::format("{}: {} bytes; a screen file holds {}, alone or followed by a SAUCE record",
                       path.string(), size, pc::ScreenBytes);
  }
  SourceScreen screen;
  std::copy_n(bytes.begin(), pc::ScreenBytes, screen.Video.begin());
  return screen;
}

// Frames are counted from 1 over the lines that are not blank. Lines before the wanted one are
// skipped unparsed, so a damaged earlier frame does not matter.
std::variant<SourceScreen, std::string> LoadFrame(const fs::path& path, long number) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return fmt::format("{}: not a readable file", path.string());
  std::ifstream in(path, std::ios::binary);
  if (!in) return fmt::format("{}: cannot read", path.string());
  long count = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line == "\r") continue;
    if (++count < number) continue;
    auto parsed = ParseFrameLine(line);
    if (auto* error = std::get_if<std::string>(&parsed)) {
      return fmt::format("{}: frame {}: {}", path.string(), number, *error);
    }
    return parsed;
  }
  if (in.bad()) return fmt::format("{}: cannot read", path.string());
  return fmt::format("{}: no frame {}: the file holds {} frame{}", path.string(), number, count,
                     count == 1 ? "" : "s");
}

}  // namespace

std::variant<SourceScreen, std::string> ParseFrameLine(const std::string& line) {
  // With exceptions turned off, bad JSON gives a discarded value, tested on the next line.
  const auto frame = nlohmann::json::parse(line, nullptr, false);
  if (frame.is_discarded() || !frame.is_object()) return std::string("not a JSON object");
  const auto video = frame.find("video");
  if (video == frame.end() || !video->is_string()) return std::string("no \"video\" string");
  const auto& hex = video->get_ref<const std::string&>();
  if (hex.size() != 2 * pc::ScreenBytes) {
    return fmt::format("\"video\" holds {} hex digits, not {}", hex.size(), 2 * pc::ScreenBytes);
  }
  SourceScreen screen;
  for (std::size_t i = 0; i < screen.Video.size(); ++i) {
    const int high = HexValue(hex[2 * i]);
    const int low = HexValue(hex[2 * i + 1]);
    // The position counts from 1 and names the first digit of the pair: a bad pair at i = 3 is
    // reported as digit 7.
    if (high < 0 || low < 0) return fmt::format("\"video\" is not hex at digit {}", 2 * i + 1);
    screen.Video[i] = static_cast<pc::Byte>(high * 16 + low);
  }
  // A frame without a mode counts as mode 3.
  int mode = 3;
  if (const auto m = frame.find("mode"); m != frame.end()) {
    if (!m->is_number_integer() || (*m != 3 && *m != 7))
      return std::string("\"mode\" is not 3 or 7");
    mode = m->get<int>();
  }
  std::optional<pc::Byte> mode_control;
  // An absent or null mode_control leaves the optional empty, which LookOf receives as such.
  if (const auto m = frame.find("mode_control"); m != frame.end() && !m->is_null()) {
    if (!m->is_number_integer() || *m < 0 || *m > 255) {
      return std::string("\"mode_control\" is not a byte or null");
    }
    mode_control = static_cast<pc::Byte>(m->get<int>());
  }
  screen.Look = pc::LookOf(mode, mode_control);
  return screen;
}

std::variant<SourceScreen, std::string> LoadScreenSource(const std::string& name) {
  std::error_code ec;
  const std::size_t hash = name.rfind('#');
  // The whole name is tried first, so an existing file called a#2 is opened as a file and not as
  // frame 2 of a.
  if (fs::exists(name, ec) || hash == std::string::npos) return LoadScreenFile(name);
  const std::string digits = name.substr(hash + 1);
  long number = 0;
  const auto [end, problem] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // The end check refuses trailing text such as 12x, the error code refuses overflow, and the last
  // test refuses 0 and negatives.
  if (digits.empty() || problem != std::errc() || end != digits.data() + digits.size() ||
      number < 1) {
    return fmt::format("{}: not a file, and \"{}\" is not a frame number from 1", name, digits);
  }
  return LoadFrame(name.substr(0, hash), number);
}

}  // namespace screen_export
