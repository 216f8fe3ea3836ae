// Writes the seed corpora of the fuzz targets: small issues that reach every kind of
// record, paired with key scripts that walk them (play_issue), with a source script
// (issue_tool) or with file names (web_site), the demo issue if its directory is given,
// texts whose line ends fall on the reader's buffer edges (text_reader), terminal input
// (key_decoder) and snapshot lines (frames_printer).
//
//   quendral-fuzz-corpus fuzz/corpus build/debug/demo examples/demo/script.txt
#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "issue/writer.h"

namespace {

namespace fs = std::filesystem;
using issue::Bytes;
using issue::IssueWriter;
using quendral_fuzz::FuzzIssue;

// One issue with its play input. Keys serves play_issue alone, as main puts other text in its
// place for the other targets, while Flags goes into the input of all three.
struct Seed {
  std::string Name;
  IssueWriter Writer;
  std::string Keys;
  std::uint16_t Flags = 0;
};

// A file that cannot be opened reads as empty.
Bytes ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Every choice leads to a marker record that shows its name and waits.
void AddTargets(IssueWriter& w, std::initializer_list<std::string_view> targets) {
  for (std::string_view target : targets) {
    w.Label(target);
    w.Record(issue::OpShowText, target);
    w.Record(issue::OpWaitKey);
    w.Record(issue::OpQuit);
  }
}

// The label comes after the help screen and cursor records, so the choice B, which leads back to
// MAINMENU, starts at the clear screen and does not repeat them. Without a picture the menu names
// NUL and carries no picture bytes.
IssueWriter MenuIssue(bool with_picture) {
  IssueWriter w;
  w.Record(issue::OpSetHelpScreen, issue::FilledScreen('H', 0x4F));
  w.Record(issue::OpHideCursor);
  w.Label("MAINMENU");
  w.Record(issue::OpClearScreen);
  // The span given to MenuData points into this local, which therefore has to live until that call
  // is done.
  const Bytes picture = issue::FilledScreen(0xB1, 0x1F, "MENU");
  w.Record(issue::OpMenu,
           issue::MenuData(with_picture ? "SCREEN" : "NUL",
                           {"A ALPHA", "< ENTER", "^ ESCAPE", "- UP", "+ DOWN", "B MAINMENU"},
                           with_picture ? std::span<const issue::Byte>(picture)
                                        : std::span<const issue::Byte>()));
  // Stands between the menu and the first target, so that play running on past the menu ends here
  // and does not fall into ALPHA.
  w.Record(issue::OpQuit);
  AddTargets(w, {"ALPHA", "ENTER", "ESCAPE", "UP", "DOWN"});
  return w;
}

IssueWriter ListIssue() {
  IssueWriter w;
  w.Record(issue::OpSetHelpScreen, issue::FilledScreen('H', 0x4F));
  w.Record(issue::OpSetListFrame, issue::FilledScreen(0xB1, 0x13));
  std::string text;
  // 45 lines are more than the 25 rows of a screen, so the paging keys in the seeds have somewhere
  // to go.
  for (int i = 1; i <= 45; ++i) {
    text += fmt::format("\x03{}line {}\tcolumn\x03{} end\x0e hidden\r\n", i % 10, i, (i + 3) % 10);
  }
  // One line longer than both a screen row and a 255-byte string, then a \x03 at the very end with
  // no digit after it.
  text += std::string(300, 'L') + "\r\n\x03";
  w.Record(issue::OpList, issue::ListData(text, "BACK"));
  w.Record(issue::OpQuit);
  AddTargets(w, {"BACK", "MAINMENU"});
  return w;
}

IssueWriter ScreensIssue() {
  IssueWriter w;
  w.Record(issue::OpSetHelpScreen, issue::FilledScreen('?', 0x70, "HELP"));
  w.Record(issue::OpShowScreen, issue::FilledScreen(' ', 0x9E, "A BLINKING SCREEN"));
  w.Record(issue::OpPause);
  w.Record(issue::OpShowCursor);
  // Bytes a real terminal would act on: a clear, a title change, a bell, backspaces, the one-byte
  // form of an escape sequence and a delete. The literal is split after \x9b because the digits 31
  // would otherwise be read as part of that hex escape.
  w.Record(issue::OpShowText, std::string_view("\x1b[2J\x1b]0;title\x07\x08\x08\r\n\x9b"
                                               "31m\x7f"));
  w.Record(issue::OpWaitKey);
  w.Label("MAINMENU");
  w.Record(issue::OpQuit);
  return w;
}

// The jump leads back to the record before it, so when the label is found the last record is not
// reached and the record budget ends the run.
IssueWriter GotoIssue() {
  IssueWriter w;
  w.Label("LOOP");
  w.Record(issue::OpShowText, std::string_view("round "));
  // The two trailing spaces make the target differ from the label byte for byte, so finding it
  // depends on how the lookup treats padding.
  w.Record(issue::OpGoto, issue::GotoData("LOOP  "));
  w.Record(issue::OpQuit);
  return w;
}

IssueWriter BrokenIssue() {
  IssueWriter w;
  // Each of these three states a length of its own choosing beside the data; here it is -1 for a
  // text of five bytes.
  w.RecordWithLength(issue::OpShowText, -1, issue::ToBytes("never"));
  w.RecordWithLength(issue::OpShowScreen, 26301, issue::FilledScreen('S', 0x07));
  w.RecordWithLength(issue::OpMenu, 4001, issue::MenuData("NUL", {"A X"}));
  // No label of this name is written, so the lookup has to fail.
  w.Record(issue::OpGoto, issue::GotoData("NOWHERE"));
  w.SetTableEntry(4, -5);
  // The name has 30 characters while the number before it says 255. The entry after it has an
  // empty name and the numbers 99999 and -1, far outside an issue of four records.
  w.RawLabel(2, 5, 255, "A-NAME-OF-THIRTY-CHARACTERS-XX");
  w.RawLabel(99999, -1, 0, "");
  return w;
}

// The same few issues return under different keys and flags, since each pairing takes another path
// through the reader. The names become file names in three corpora, so they must differ from one
// another.
std::vector<Seed> IssueSeeds() {
  std::vector<Seed> seeds;
  seeds.push_back({"menu_picture", MenuIssue(true), "A X", 0});
  seeds.push_back({"menu_keys", MenuIssue(true), "F1 Z Enter X", 0});
  seeds.push_back({"menu_home", MenuIssue(false), "Home,Q B PgDn X", 0});
  seeds.push_back({"menu_links", MenuIssue(true), "Esc X",
                   quendral_fuzz::FlagMenuFileLink | quendral_fuzz::FlagMenuTextLink});
  seeds.push_back({"list_paging", ListIssue(), "Enter Enter PgUp PgDn F1 X Home", 0});
  seeds.push_back({"list_print", ListIssue(), "Ctrl-P Esc X", 0});
  seeds.push_back({"list_frame_link", ListIssue(), "Esc X", quendral_fuzz::FlagFrameFileLink});
  seeds.push_back({"screens_mono", ScreensIssue(), "Space F1 Space Code:0,Scan:68",
                   quendral_fuzz::FlagMonochrome | quendral_fuzz::FlagSnowArgument});
  seeds.push_back({"screens_break", ScreensIssue(), "Space Break", 0});
  seeds.push_back({"goto_loop", GotoIssue(), "", 0});
  seeds.push_back({"broken", BrokenIssue(), "Space Space", 0});
  seeds.push_back({"read_only", MenuIssue(false), "A",
                   quendral_fuzz::FlagScriptReadOnly | quendral_fuzz::FlagLabelsReadOnly});
  seeds.push_back({"list_in_memory", ListIssue(), "Enter PgDn Ctrl-P F1 X Esc X",
                   quendral_fuzz::FlagMemoryVolume});
  seeds.push_back({"menu_in_memory", MenuIssue(true), "Q A X", quendral_fuzz::FlagMemoryVolume});
  seeds.push_back({"missing_labels", MenuIssue(false), "A", quendral_fuzz::FlagNoLabels});
  return seeds;
}

// A source script for the issue tool's target: a.bin, b.txt and c.txt are the input's
// three fields.
constexpr std::string_view ToolScript = R"(# every kind of line
hide-cursor
help-screen a.bin
list-frame a.bin length=4000
screen a.bin
:MAINMENU
mark
menu b.txt picture=a.bin
:ALPHA length=5 fill="\x00"
mark
list c.txt return=MAINMENU
list c.txt separator=no
text c.txt
goto "MAIN MENU"
op 13 length=-1 data="\x01\x02"
:FAR record=99 offset=-1
bytes "\r\n"
table-offset 2147483647
table-tail "\x01"
index-tail "\x02\x03"
show-cursor
wait-key
pause
clear
quit-alt
quit
)";

// Extra files beside the issue: a screen file, names a site must escape or leave out.
constexpr std::string_view WebNames =
    "FRAME.BIN\nA\"<B>&.BIN\ncaf\xc3\xa9.bin\n.hidden\nx\x1b]0;t\x07.BIN\n";

// Chunk sizes (four bytes), then what a terminal sends.
std::vector<std::pair<std::string, std::string>> KeySeeds() {
  // The explicit length 4 keeps zero bytes among the chunk sizes; read as a C string, the
  // rxvt_linux sizes would be empty. Those sizes, 0, 5, 0 and 7, give chunks of 1, 6, 1 and 8
  // bytes, and the xterm ones start with 2, which cuts its first sequence before the P. The last
  // seed ends inside a four-byte UTF-8 character, and its literal is split before the a, which
  // would otherwise count as a hex digit of \x1b.
  return {
      {"xterm", std::string("\x01\x02\x03\x04", 4) + "\x1bOP\x1b[21~\x1b[H\x1b[6~a\r"},
      {"rxvt_linux", std::string("\x00\x05\x00\x07", 4) + "\x1b[11~\x1b[[A\x1b[1~\x1b"},
      {"modifiers", std::string("\x0f\x01\x02\x01", 4) + "\x1b[1;5C\x1b[97;5u\x1b[?1;2c"},
      {"utf8_and_controls", std::string("\x02\x02\x02\x02", 4) + "\xc3\xa9\xe2\x98\xba\x7f\x03" +
                                std::string(1, '\0') + "\x1b\x1b\x1b" "a\xf0\x9f\x98"}};
}

// Snapshot lines: frames as the reader writes them, and what quendral-frames must refuse.
std::vector<std::pair<std::string, std::string>> FrameSeeds() {
  std::string rows;
  // Builds the inside of a JSON array of 25 strings with 80 characters each. The fourth row ends
  // in an escaped character beyond ASCII, so a row's length in bytes differs from its length in
  // characters.
  for (int row = 0; row < 25; ++row) {
    rows += std::string(row == 0 ? "" : ", ") + "\"" + std::string(79, ' ') +
            (row == 3 ? "\\u263a" : " ") + "\"";
  }
  const std::string frame = "{\"frame\": 1, \"reason\": \"wait\", \"video\": \"" +
                            std::string(8000, '0') + "\", \"text\": [" + rows +
                            "], \"cursor\": [1, 1], \"cursor_shape\": 1543, \"attr\": 7, "
                            "\"mode\": 3, \"mode_control\": null, \"snow\": false, \"bells\": 0}\n";
  // The exit seed holds its control characters as JSON escapes, so they appear only once the line
  // is parsed. In the last seed a good frame comes before the bad line, so the refusal happens in
  // the middle of the input.
  return {{"frames", frame + frame},
          {"exit",
           "{\"frame\": 2, \"reason\": \"exit\", \"exit_code\": 0, \"text\": "
           "[\"\\u001b]0;t\\u0007\"], \"cursor\": [1, 25]}\n"},
          {"not_a_frame", frame + "{\"reason\": 5, \"text\": []}\n"}};
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Packs the four header bytes CheckTextReader reads, then the text. The padding is stored as a
// count, low byte first, and not written out: 16383 becomes 0xFF, 0x3F. Two bytes hold it, so pad
// may be at most 65535.
Bytes TextSeed(std::size_t pad, char pad_byte, std::uint8_t pattern, std::string_view text) {
  Bytes out(4 + text.size());
  out[0] = static_cast<issue::Byte>(pad);
  out[1] = static_cast<issue::Byte>(pad >> 8);
  out[2] = static_cast<issue::Byte>(pad_byte);
  out[3] = pattern;
  std::copy(text.begin(), text.end(), out.begin() + 4);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  // The demo script can only be given after the demo directory, so the count alone tells which
  // arguments are present.
  if (argc < 2 || argc > 4) {
    std::cerr << "usage: quendral-fuzz-corpus CORPUS-DIR [DEMO-ISSUE-DIR [DEMO-SCRIPT]]\n";
    return 64;
  }
  const fs::path corpus = argv[1];
  const fs::path play = corpus / "play_issue";
  const fs::path text = corpus / "text_reader";
  const fs::path tool = corpus / "issue_tool";
  const fs::path keys = corpus / "key_decoder";
  const fs::path frames = corpus / "frames_printer";
  const fs::path web = corpus / "web_site";
  // Opening an output stream does not create directories, so they must exist before the first
  // Write. Directories already there are left as they are.
  for (const fs::path& dir : {play, text, tool, keys, frames, web}) fs::create_directories(dir);

  for (const Seed& seed : IssueSeeds()) {
    const issue::IssueFiles files = seed.Writer.Build();
    // The issue files and flags stay the same for three corpora; only Keys is replaced between the
    // writes, so the play seed has to be written first.
    FuzzIssue input{seed.Flags, files.Script, files.RecordTable, files.LabelIndex, seed.Keys};
    Write(play / ("seed_" + seed.Name), quendral_fuzz::JoinFuzzInput(input));
    input.Keys = ToolScript;
    Write(tool / ("seed_" + seed.Name), quendral_fuzz::JoinFuzzInput(input));
    input.Keys = WebNames;
    Write(web / ("seed_" + seed.Name), quendral_fuzz::JoinFuzzInput(input));
  }
  for (const auto& [name, bytes] : KeySeeds())
    Write(keys / ("seed_" + name), issue::ToBytes(bytes));
  for (const auto& [name, lines] : FrameSeeds())
    Write(frames / ("seed_" + name), issue::ToBytes(lines));
  const std::string menu_text = "PICTURE\nA ALPHA\nB MAINMENU\n^ ALPHA\n";
  // The doubled backslashes put the escape itself into the file as text, and the last one stands
  // right before a line end.
  const std::string list_text = "{yellow}A list\tline and \\x1b[2J\nline 2\\\nend\n";
  // Here the three fields are sources and not issue files: a picture, a menu text and a list text,
  // in the order in which ToolScript names a.bin, b.txt and c.txt.
  Write(tool / "seed_sources",
        quendral_fuzz::JoinFuzzInput({0, issue::FilledScreen(0xB1, 0x1F, "PICTURE"),
                                      issue::ToBytes(menu_text), issue::ToBytes(list_text),
                                      std::string(ToolScript)}));
  if (argc >= 3) {
    const fs::path demo = argv[2];
    FuzzIssue input{0, ReadFile(demo / "QUENDRAL.DAT"), ReadFile(demo / "QUENDRAL.ND1"),
                    ReadFile(demo / "QUENDRAL.NDX"), "Enter A PgDn Esc F1 Space Esc"};
    Write(play / "seed_demo", quendral_fuzz::JoinFuzzInput(input));
    // The play keys must not stay in the input, as the tool reads this field as a source script.
    input.Keys = argc == 4 ? ReadText(argv[3]) : std::string(ToolScript);
    Write(tool / "seed_demo", quendral_fuzz::JoinFuzzInput(input));
  }

  // By the rules of TextModel this gives five lines: A START, B, C with a line feed kept in it, D
  // and an empty one. What follows \x1a is not read.
  const std::string lines = "A START\r\nB\rC\n\r\nD\r\r\n\x1a after the end";
  Write(text / "seed_lines", TextSeed(0, 'x', 0xFF, lines));
  // 600 bytes before the first line end, of which a line keeps 255.
  Write(text / "seed_long_line", TextSeed(600, 'L', 0x55, "\r\nshort\r\n"));
  // The carriage return is byte 16383 and its line feed byte 16384, so a block of 16384 bytes ends
  // between them. The next seed moves the pair one byte on, to the start of the second block.
  Write(text / "seed_edge_cr", TextSeed(16383, 'x', 0x0F, "\r\nnext\r\n"));
  Write(text / "seed_edge_lf", TextSeed(16384, 'x', 0xF0, "\r\n\x1a"));
  // Each of the 16385 padding bytes ends an empty line, the last taking the first line feed with
  // it. The second line feed is then the content of one more line.
  Write(text / "seed_pad_ends", TextSeed(16385, '\r', 0xAA, "\n\n\r"));
  // Only bit 0 is set, which asks for the end test before reads 8, 16 and so on, so the two reads
  // at the end of this empty text run without one.
  Write(text / "seed_empty", TextSeed(0, 'x', 0x01, ""));
  return 0;
}
