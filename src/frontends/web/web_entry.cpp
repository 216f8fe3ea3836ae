// What the page calls: it hands over the issue's files, plays the reader on them (again and
// again: every run starts from the files as handed over, on a fresh volume in memory, where
// the program's temporary files live too), and reads the tables its canvas draws with.
// Printer output (LPT1) is appended to PrinterPath in the page's memory file system.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "frontends/web/web_frontend.h"
#include "issue/issue_view.h"
#include "pc/cp437.h"
#include "pc/key_script.h"
#include "pc/machine.h"
#include "pc/memory_volume.h"
#include "pc/palette.h"
#include "pc/vga_font.h"
#include "player/run_reader.h"

namespace {

constexpr const char* PrinterPath = "/LPT1.PRN";
constexpr int ExitAlreadyPlaying = -2;

std::map<std::string, std::vector<pc::Byte>> issue_files;
std::vector<std::string> issue_folders;  // an archive's subfolders of the issue's folder
bool playing = false;
pc::KeyScript start_keys;     // typed at the start of each play
std::string start_keys_text;  // their script text, or why the page's script is not one

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void quendral_web_clear_issue() {
  issue_files.clear();
  issue_folders.clear();
}

// name: the file's name as the user or the site gave it (no folder).
EMSCRIPTEN_KEEPALIVE void quendral_web_add_issue_file(const char* name, const pc::Byte* bytes,
                                                      int size_bytes) {
  if (name == nullptr || (bytes == nullptr && size_bytes != 0) || size_bytes < 0) return;
  issue_files[name] = std::vector<pc::Byte>(bytes, bytes + size_bytes);
}

// The keys to type at the start of the next plays: script (UTF-8, size_bytes long) in the
// keyboard script grammar of --keys. Returns 1, or 0 when it is not a script (then none);
// quendral_web_start_keys_text tells the keys as script text, or what is wrong.
EMSCRIPTEN_KEEPALIVE int quendral_web_set_start_keys(const char* script, int size_bytes) {
  start_keys.clear();
  if (script == nullptr || size_bytes < 0) size_bytes = 0;
  auto parsed = pc::ParseKeyScript(std::string_view(script, static_cast<std::size_t>(size_bytes)));
  if (auto* error = std::get_if<pc::KeyScriptError>(&parsed)) {
    start_keys_text = error->Message;
    return 0;
  }
  start_keys = std::get<pc::KeyScript>(std::move(parsed));
  start_keys_text = pc::KeyScriptText(start_keys);
  return 1;
}

EMSCRIPTEN_KEEPALIVE const char* quendral_web_start_keys_text() {
  return start_keys_text.c_str();
}

// name: a folder beside the issue's files, as an archive's issue folder holds (no folder).
EMSCRIPTEN_KEEPALIVE void quendral_web_add_issue_folder(const char* name) {
  if (name != nullptr) issue_folders.emplace_back(name);
}

// Plays the issue until the program ends; returns its exit code. arguments: the program's
// arguments, one per line. Suspends while the program waits for keys.
EMSCRIPTEN_KEEPALIVE int quendral_web_play(int monochrome, const char* arguments) {
  if (playing) return ExitAlreadyPlaying;
  playing = true;
  auto volume = std::make_shared<pc::MemoryVolume>();
  for (const auto& [name, bytes] : issue_files) volume->AddFile(name, bytes);
  for (const auto& folder : issue_folders) volume->AddDirectory(folder);
  // The issue as the tools read it, for the titles of the records menu choices lead to: its
  // files as the reader finds them on the volume.
  const auto file_bytes = [&volume](std::string_view name) {
    const pc::VolumeEntry entry = volume->Find(name);
    const std::vector<pc::Byte>* bytes = entry.Error == 0 ? volume->FileBytes(entry.Name) : nullptr;
    return bytes != nullptr ? *bytes : std::vector<pc::Byte>{};
  };
  const issue::IssueFiles files{file_bytes(issue::ScriptFileName),
                                file_bytes(issue::RecordTableFileName),
                                file_bytes(issue::LabelIndexFileName)};
  const issue::IssueView view(files);
  web::WebFrontEnd page(view);
  pc::MachineConfig config;
  config.IssueVolume = volume;
  config.Monochrome = monochrome != 0;
  config.Printer = pc::PrinterConfig{PrinterPath, false};
  config.Live = &page;
  config.Sinks.push_back(&page);
  config.TellWaitPlace = true;  // the page offers a menu's choices as buttons
  config.Keys = start_keys;     // then the page's keys, as --keys in a terminal
  std::string_view rest = arguments != nullptr ? arguments : "";
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    if (end > 0) config.ProgramArguments.emplace_back(rest.substr(0, end));
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  const int exit_code = quendral::RunReader(std::move(config));
  playing = false;
  return exit_code;
}

// 256 glyphs of 16 rows, one byte per row, bit 7 the left column.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* quendral_web_glyph_rows() {
  return pc::VgaGlyphs8().data();
}

// The sixteen PC colours as 0xRRGGBB.
EMSCRIPTEN_KEEPALIVE const std::uint32_t* quendral_web_palette() {
  return pc::VgaPalette.data();
}

// Every byte's glyph as a Unicode code point (for the printer output as text).
EMSCRIPTEN_KEEPALIVE const char32_t* quendral_web_cp437() {
  return pc::Cp437Glyph.data();
}

EMSCRIPTEN_KEEPALIVE const char* quendral_web_printer_path() {
  return PrinterPath;
}

}  // extern "C"
