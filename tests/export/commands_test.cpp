// quendral-issue export and render: what an issue's export holds, one record or label, and
// the errors (a missing or short screen, a frame that is not there, an output that cannot
// be written), each named, with status 1 and nothing left behind.
#include <gtest/gtest.h>

#include <fstream>

#include "export/html_text.h"
#include "export/screen_render.h"
#include "export_fixture.h"
#include "issue/writer.h"
#include "support/fixture.h"
#include "tools/issue/commands.h"

namespace export_test {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// Runs the export and render commands inside the test process and checks their status, their
// messages and the files they leave. Issues are built with IssueWriter, written to a temporary
// folder and passed to Tool by path; Listing then gives the names of the output files, and the
// decoded pictures or page text show what they hold. Record numbers count from 1 in the order of
// the Record calls, and the expected file names and messages depend on them, so inserting a record
// into an issue shifts those that follow.
struct ToolRun {
  int Status = -1;
  std::string Out;
  std::string Err;
};

// The status is the return value of RunTool, and both streams are captured, so a test can show the
// error text when a status is not the expected one.
ToolRun Tool(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  ToolRun run;
  run.Status = issue_tool::RunTool(args, out, err);
  run.Out = out.str();
  run.Err = err.str();
  return run;
}

// Paths are relative to dir and sorted, because a directory iterator promises no order. Folders
// are not listed, so an empty one left behind does not show up here.
std::vector<std::string> Listing(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file()) names.push_back(fs::relative(entry.path(), dir).string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Binary mode keeps 0Ah bytes from being expanded on Windows. The temporary stream closes at the
// end of the statement, so the file is complete when the function returns.
void WriteBytes(const fs::path& path, const std::vector<pc::Byte>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

std::string ReadText(const fs::path& path) {
  const auto bytes = ReadBytes(path);
  return {bytes.begin(), bytes.end()};
}

// A screen, the help screen, a list frame, a menu with a picture, a list of three pages, a
// text, and records that hold nothing to export.
issue::IssueWriter SampleIssue() {
  // The records are numbered 1 screen, 2 help, 3 list frame, 4 menu with picture, 5 list, 6 text,
  // 7 wait, 8 menu without picture and 9 quit. Other tests ask for 2, 5 and 8 by number.
  issue::IssueWriter w;
  w.Label("MAINMENU");
  w.Record(issue::OpShowScreen, issue::FilledScreen('S', 0x1F, "TITLE"));
  w.Record(issue::OpSetHelpScreen, issue::FilledScreen('H', 0x4E));
  w.Record(issue::OpSetListFrame, issue::FilledScreen(0xB0, 0x13));
  w.Record(issue::OpMenu, issue::MenuData("PIC", {"A ART"}, issue::FilledScreen('M', 0x2A)));
  w.Label("ART");
  std::string text;
  for (int i = 1; i <= 50; ++i) text += "line " + std::to_string(i) + "\r\n";
  w.Record(issue::OpList, issue::ListData(text, "MAINMENU"));
  w.Record(issue::OpShowText, "Hello\r\n");
  w.Record(issue::OpWaitKey);
  w.Record(issue::OpMenu, issue::MenuData("NUL", {"A ART"}));
  // This label points at record 4, the menu with the picture. Its name has characters that HTML
  // must escape and a single letter that can go into a file name, so the page becomes "b".
  w.RawLabel(1, 0, 4, "<b>&");
  w.Record(issue::OpQuit);
  return w;
}

// Labels on marks, as issues place them: a jump runs the record after the label's.
issue::IssueWriter JumpIssue() {
  // The records are 1 MARK, 2 list frame, 3 goto, 4 END, 5 quit, 6 STORY, 7 list, 8 LOOP and 9
  // goto. The refusal expected for END names record 5, so this order matters.
  issue::IssueWriter w;
  w.Label("MARK");
  w.Record(0);
  w.Record(issue::OpSetListFrame, issue::FilledScreen(0xB0, 0x13));
  w.Record(issue::OpGoto, issue::GotoData("STORY"));
  w.Label("END");
  w.Record(0);
  w.Record(issue::OpQuit);
  w.Label("STORY");
  w.Record(0);
  w.Record(issue::OpList, issue::ListData("one\r\ntwo\r\n", "MARK"));
  w.Label("LOOP");
  w.Record(0);
  w.Record(issue::OpGoto, issue::GotoData("LOOP"));
  return w;
}

TEST(ExportCommand, WritesEveryScreenAndArticleWithAnIndex) {
  TempDir dir;
  SampleIssue().WriteTo(dir / "issue");
  const auto run = Tool({"export", (dir / "issue").string(), (dir / "out").string()});
  ASSERT_EQ(run.Status, issue_tool::ExitOk) << run.Err;
  // Pages are named by their record's first label, by record number otherwise.
  std::vector<std::string> expected = {".quendral-export", "index.html"};
  // The help screen and the list frame have no label and fall back to their record numbers. The
  // wait, the second menu and the quit add no page.
  for (const char* stem : {"mainmenu", "record-0002", "record-0003", "b"}) {
    expected.push_back(std::string(stem) + ".html");
    expected.push_back(std::string(stem) + ".png");
    expected.push_back(std::string("thumbs/") + stem + ".png");
  }
  // The 50 lines of the list make three pictures but share one HTML page and one thumbnail. The
  // text is numbered "-1" as well, although it has a single page.
  for (const char* name : {"art-1.png", "art-2.png", "art-3.png", "art.html", "thumbs/art.png",
                           "record-0006-1.png", "record-0006.html", "thumbs/record-0006.png"}) {
    expected.push_back(name);
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Listing(dir / "out"), expected);

  // Issue screens are shown with bright backgrounds, as the reader's screen loader sets.
  const DecodedPng screen = DecodePngFile(dir / "out/mainmenu.png");
  const DecodedPng menu_picture = DecodePngFile(dir / "out/b.png");
  // The expected pixels come from the same cells drawn directly with IssueScreenLook, so this
  // checks which look the export picks and not the drawing itself.
  EXPECT_EQ(screen.Pixels, Colours(screen_export::RasterizeScreen(
                                       [] {
                                         pc::ScreenImage s{};
                                         const auto bytes = issue::FilledScreen('S', 0x1F, "TITLE");
                                         std::copy(bytes.begin(), bytes.end(), s.begin());
                                         return s;
                                       }(),
                                       screen_export::IssueScreenLook, {}))
                               .Pixels);
  // Attribute 2Ah has background 2, green, in its high half; the pixel at x = 4 of the top line is
  // one that the letter M leaves uncovered.
  EXPECT_EQ(menu_picture.At(4, 0), 0x00AA00u) << "the menu's picture, green background";

  const std::string article = ReadText(dir / "out/art.html");
  EXPECT_NE(article.find("page 3 of 3"), std::string::npos);
  const std::string index = ReadText(dir / "out/index.html");
  // The label text must reach the index in escaped form, and the next check makes sure that the
  // raw tag is not there as well.
  EXPECT_NE(index.find("&lt;b&gt;&amp;"), std::string::npos);
  EXPECT_EQ(index.find("<b>"), std::string::npos);
  EXPECT_NE(index.find("<a href=\"art.html\"><img src=\"thumbs/art.png\""), std::string::npos);
  EXPECT_EQ(DecodePngFile(dir / "out/thumbs/mainmenu.png").Width, 160);

  // An earlier export is written again; a folder of other files is never written into.
  EXPECT_EQ(Tool({"export", (dir / "issue").string(), (dir / "out").string()}).Status,
            issue_tool::ExitOk);
  fs::create_directories(dir / "src");
  // This folder has a file of its own and no .quendral-export marker, in contrast to the earlier
  // output. The refusal must leave the file as the sole content.
  WriteBytes(dir / "src" / "notes.txt", {'x'});
  const auto refused = Tool({"export", (dir / "issue").string(), (dir / "src").string()});
  EXPECT_EQ(refused.Status, issue_tool::ExitProblems);
  EXPECT_NE(refused.Err.find("holds other files"), std::string::npos) << refused.Err;
  EXPECT_EQ(Listing(dir / "src"), std::vector<std::string>{"notes.txt"});
}

// The keys that play to each article, in the links into the web player: encoded as a
// browser's encodeURIComponent does, on the contents and on the article's page.
TEST(ExportCommand, PlayerLinksTypeTheKeysToEachArticle) {
  // Comma, space, colon and the reserved signs are encoded, and the two UTF-8 bytes of the
  // accented letter become %C3%A9 one by one. Letters, digits and !~*'()-_. stay as they are.
  EXPECT_EQ(screen_export::UriComponent("F1,A Esc Code:130 \xC3\xA9 !~*'()-_.&#%+/?"),
            "F1%2CA%20Esc%20Code%3A130%20%C3%A9%20!~*'()-_.%26%23%25%2B%2F%3F");
  issue::IssueWriter w;
  w.Record(issue::OpSetListFrame, issue::FilledScreen(0xB0, 0x13));
  w.Record(issue::OpShowScreen, issue::FilledScreen(' ', 0x07, "Title"));
  w.Label("MAINMENU");
  w.Record(0);
  // In a menu line the key comes first and the label it jumps to follows. The key & is one that
  // has to be encoded in a link and escaped in HTML.
  w.Record(issue::OpMenu, issue::MenuData("NUL", {"& ART", "Q LOST"}));
  w.Label("ART");
  w.Record(0);
  w.Record(issue::OpList, issue::ListData("Rock & roll\r\n", "MAINMENU"));
  w.Label("LOST");
  w.Record(0);
  w.Record(issue::OpQuit);
  // The quit comes directly before this list and no label leads to it, so no sequence of keys can
  // show it.
  w.Record(issue::OpList, issue::ListData("Never shown\r\n", "MAINMENU"));
  TempDir dir;
  w.WriteTo(dir / "issue");
  const auto run = Tool({"export", (dir / "issue").string(), (dir / "out").string(), "--html",
                         "--player", "../play/index.html?mono"});
  ASSERT_EQ(run.Status, issue_tool::ExitOk) << run.Err;
  // Space leaves the title screen and & picks the menu line for ART. Joined by a space and
  // encoded, the two keys give Space%20%26, added as a fragment behind the query that the address
  // already has.
  const std::string link = "href=\"../play/index.html?mono#keys=Space%20%26\"";
  const std::string index = ReadText(dir / "out/index.html");
  EXPECT_NE(index.find("<a class=\"play\" " + link +
                       " aria-label=\"Play from here: Rock &amp; roll in the web player\">Play "
                       "from here</a></li>"),
            std::string::npos)
      << index;
  const std::string article = ReadText(dir / "out/art.html");
  EXPECT_NE(article.find("<a " + link +
                         " aria-label=\"Play from here: Rock &amp; roll in the web player\">"),
            std::string::npos);
  EXPECT_EQ(ReadText(dir / "out/record-0010.html").find("#keys="), std::string::npos)
      << "no key reaches the article after the quit";
  EXPECT_EQ(ReadText(dir / "out/record-0002.html").find("#keys="), std::string::npos)
      << "a picture's page has no link";

  // Without --player the pages have no links into the player.
  ASSERT_EQ(Tool({"export", (dir / "issue").string(), (dir / "plain").string(), "--html"}).Status,
            issue_tool::ExitOk);
  for (const char* page : {"index.html", "art.html"}) {
    EXPECT_EQ(ReadText(dir / "plain" / page).find("Play from here"), std::string::npos) << page;
  }
  // The first address already has a fragment, which would clash with the "#keys=" that the links
  // append; the others hold a space, nothing at all, or a control character. They count as wrong
  // usage, and the output folder must not be created.
  for (const char* url : {"play.html#start", "play here.html", "", "play\x01.html"}) {
    const auto refused = Tool({"export", (dir / "issue").string(), (dir / "bad").string(),
                               std::string("--player=") + url});
    EXPECT_EQ(refused.Status, issue_tool::ExitUsage) << url;
    EXPECT_NE(refused.Err.find("--player"), std::string::npos) << refused.Err;
    EXPECT_FALSE(fs::exists(dir / "bad")) << url;
  }
}

TEST(ExportCommand, PageNamesAreSafeAndUnique) {
  TempDir dir;
  issue::IssueWriter w;
  const auto screen = issue::FilledScreen('x', 0x07);
  w.Label("Reading Room");  // reading-room
  w.Record(issue::OpShowScreen, screen);
  // The slash and the space both turn into a hyphen and case is dropped, so this label collapses
  // into the "reading-room" of record 1.
  w.Label("READING/ROOM");  // the same name: the record's number
  w.Record(issue::OpShowScreen, screen);
  w.Label("../../etc");  // etc
  // A second label on record 3, whose page is named by the first one. As the sole label of record
  // 4 below, the same text is rejected and the number is used.
  w.Label("CON");
  w.Record(issue::OpShowScreen, screen);
  w.Label("CON");  // a device name: never a page's name
  w.Record(issue::OpShowScreen, screen);
  w.Label("RECORD-0006");  // takes the name record 6 would have
  w.Record(issue::OpShowScreen, screen);
  w.Record(issue::OpShowScreen, screen);
  w.Label("\x82\x83");  // no ASCII letter or digit
  w.Record(issue::OpShowScreen, screen);
  w.WriteTo(dir / "issue");
  const auto run = Tool({"export", (dir / "issue").string(), (dir / "out").string(), "--png"});
  ASSERT_EQ(run.Status, issue_tool::ExitOk) << run.Err;
  // Seven screens must give seven pictures and seven thumbnails, so no file replaced another. The
  // clash over record-0006 is settled by the suffix "-r". With --png the screens get no HTML
  // pages, but the index is still written.
  const std::vector<std::string> expected = {".quendral-export",
                                             "etc.png",
                                             "index.html",
                                             "reading-room.png",
                                             "record-0002.png",
                                             "record-0004.png",
                                             "record-0006-r.png",
                                             "record-0006.png",
                                             "record-0007.png",
                                             "thumbs/etc.png",
                                             "thumbs/reading-room.png",
                                             "thumbs/record-0002.png",
                                             "thumbs/record-0004.png",
                                             "thumbs/record-0006-r.png",
                                             "thumbs/record-0006.png",
                                             "thumbs/record-0007.png"};
  EXPECT_EQ(Listing(dir / "out"), expected);
}

TEST(ExportCommand, OneRecordOrLabel) {
  TempDir dir;
  SampleIssue().WriteTo(dir / "issue");
  const std::string issue = (dir / "issue").string();
  struct Case {
    std::vector<std::string> Options;
    std::vector<std::string> Files;
  };
  // A single record or label comes without index and thumbnails. In the second case the file keeps
  // the name of the requested label, although the picture shows record 6 and not record 5, where
  // ART stands.
  const Case cases[] = {
      {{"--record", "5", "--html"}, {".quendral-export", "art.html"}},
      // A jump to a label runs the record after the label's: ART leads to the text.
      {{"--label", "ART", "--png"}, {".quendral-export", "art-1.png"}},
      {{"--record", "2", "--9px", "--png"}, {".quendral-export", "record-0002.png"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    // A fresh folder for each case keeps the files of one out of the listing of the next; "out3"
    // below belongs to the third case.
    const fs::path out = dir / ("out" + std::to_string(++n));
    std::vector<std::string> args = {"export", issue, out.string()};
    args.insert(args.end(), c.Options.begin(), c.Options.end());
    const auto run = Tool(args);
    ASSERT_EQ(run.Status, issue_tool::ExitOk) << run.Err;
    EXPECT_EQ(Listing(out), c.Files) << testing::PrintToString(c.Options);
  }
  // 80 columns of 9 pixels make 720, where 8 pixels a column would make 640.
  EXPECT_EQ(DecodePngFile(dir / "out3/record-0002.png").Width, 720);
}

TEST(ExportCommand, ALabelExportsWhatTheReaderShowsAfterAJumpThere) {
  TempDir dir;
  JumpIssue().WriteTo(dir / "issue");
  const std::string issue = (dir / "issue").string();
  // From the mark, past the list frame and through the goto, to the article the reader shows.
  const auto run = Tool({"export", issue, (dir / "out").string(), "--label", "MARK", "--png"});
  ASSERT_EQ(run.Status, issue_tool::ExitOk) << run.Err;
  // MARK is record 1, so the jump runs record 2, then the goto in 3 leads to STORY at 6, and the
  // list in 7 is shown. The file is still named after MARK.
  EXPECT_EQ(Listing(dir / "out"), (std::vector<std::string>{".quendral-export", "mark-1.png"}));
  // A jump to END runs record 5, the quit. A jump to LOOP runs record 9, which jumps to LOOP
  // again, so the export has to notice the circle and report it instead of following it forever.
  const std::pair<const char*, const char*> refused[] = {{"END", "record 5 (quit) ends the run"},
                                                         {"LOOP", "never shows"}};
  for (const auto& [label, message] : refused) {
    const auto r = Tool({"export", issue, (dir / label).string(), "--label", label});
    EXPECT_EQ(r.Status, issue_tool::ExitProblems) << label;
    EXPECT_NE(r.Err.find(message), std::string::npos) << label << ": " << r.Err;
    EXPECT_FALSE(fs::exists(dir / label)) << label;
  }
}

TEST(ExportCommand, ErrorsNameWhatIsWrong) {
  TempDir dir;
  SampleIssue().WriteTo(dir / "issue");
  const std::string issue = (dir / "issue").string();
  // A plain file standing where the last case needs a folder, so that "file/sub" can't be created.
  WriteBytes(dir / "file", {1, 2, 3});
  struct Case {
    std::vector<std::string> Args;
    std::string Message;
  };
  // Record 8 is a menu made with "NUL" in place of a picture, so it exists but has nothing to
  // draw, which calls for another message than the absent record 99.
  const Case cases[] = {
      {{"export", issue, (dir / "o").string(), "--record", "8"}, "record 8 (menu) holds no screen"},
      {{"export", issue, (dir / "o").string(), "--record", "99"}, "no record 99"},
      {{"export", issue, (dir / "o").string(), "--label", "NOPE"}, "no label NOPE"},
      {{"export", (dir / "missing").string(), (dir / "o").string()}, "missing"},
      {{"export", issue, (dir / "file" / "sub").string()}, "file/sub"},
  };
  for (const Case& c : cases) {
    const auto run = Tool(c.Args);
    EXPECT_EQ(run.Status, issue_tool::ExitProblems) << testing::PrintToString(c.Args);
    EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
  }
  // One check serves the four cases that share this output path: they must fail before the folder
  // is created.
  EXPECT_FALSE(fs::exists(dir / "o"));
}

TEST(ExportCommand, NotesScreensDrawnInPartOrLeftOut) {
  TempDir dir;
  issue::IssueWriter w;
  // 100 bytes cover a small part of the 4000 that a screen takes. The picture is still drawn, and
  // the shortfall is noted on the error stream while the status stays ExitOk.
  w.Record(issue::OpShowScreen, std::string(100, 'x'));
  w.Record(issue::OpSetHelpScreen, std::string(10, 'h'));  // the script ends within it
  w.WriteTo(dir / "issue");
  const auto run = Tool({"export", (dir / "issue").string(), (dir / "out").string(), "--png"});
  ASSERT_EQ(run.Status, issue_tool::ExitOk) << run.Err;
  EXPECT_NE(run.Err.find("record 1: a screen of 100 bytes"), std::string::npos) << run.Err;
  EXPECT_NE(run.Err.find("record 2: left out"), std::string::npos) << run.Err;
  EXPECT_TRUE(fs::exists(dir / "out/record-0001.png"));
  EXPECT_FALSE(fs::exists(dir / "out/record-0002.png"));
}

TEST(RenderCommand, ScreenFilesAndFrames) {
  TempDir dir;
  pc::ScreenImage screen{};
  // A cell is a character byte followed by its attribute. With a space in the first cell, the
  // pixel at 0, 0 shows the background and no part of a glyph.
  screen[0] = ' ';
  // 8Eh has its top bit set. Read as blink, the background is 0, black (000000); read as
  // brightness, it is 8, dark grey (555555). The cases below tell the two readings apart.
  screen[1] = 0x8E;  // blink, or a dark grey background
  WriteBytes(dir / "s.bin", std::vector<pc::Byte>(screen.begin(), screen.end()));
  {
    // The same screen as a text-art editor saves it: the byte 1Ah and a SAUCE record.
    std::vector<pc::Byte> art(screen.begin(), screen.end());
    art.push_back(0x1A);
    std::vector<pc::Byte> record(128, 0);
    // The record is 128 bytes long and starts with the identifier and version "SAUCE00"; the rest
    // stays zero. The whole file is 4000 + 1 + 128 = 4129 bytes.
    for (std::size_t i = 0; i < 7; ++i) record[i] = static_cast<pc::Byte>("SAUCE00"[i]);
    art.insert(art.end(), record.begin(), record.end());
    WriteBytes(dir / "art.bin", art);
  }
  {
    pc::Frame frame;
    frame.Video = screen;
    // The braces close this stream before the tool runs, so both lines are on disk when it reads
    // the file.
    std::ofstream lines(dir / "frames.jsonl");
    frame.Number = 1;
    lines << pc::FrameJson(frame) << "\n";
    frame.Number = 2;
    // Frame 1 has no mode control value and is drawn with blink. In 09h the blink bit, 20h, is
    // clear, so frame 2 gets the bright background without an option.
    frame.ModeControl = 0x09;
    lines << pc::FrameJson(frame) << "\n";
  }
  struct Case {
    std::string Source;
    std::vector<std::string> Options;
    std::uint32_t Background;
  };
  const Case cases[] = {
      {"s.bin", {}, 0x000000},
      {"s.bin", {"--bright-background"}, 0x555555},
      {"art.bin", {"--bright-background"}, 0x555555},
      {"frames.jsonl#1", {}, 0x000000},
      {"frames.jsonl#2", {}, 0x555555},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Source + " " + testing::PrintToString(c.Options));
    // The rounds write to the same o.png, so render must also replace a picture that is already
    // there.
    std::vector<std::string> args = {"render", (dir / c.Source).string(), (dir / "o.png").string()};
    args.insert(args.end(), c.Options.begin(), c.Options.end());
    const auto run = Tool(args);
    ASSERT_EQ(run.Status, issue_tool::ExitOk) << run.Err;
    EXPECT_EQ(DecodePngFile(dir / "o.png").At(0, 0), c.Background);
  }
  // The ending of the output name picks the format; no option is given for it.
  ASSERT_EQ(Tool({"render", (dir / "s.bin").string(), (dir / "o.html").string()}).Status,
            issue_tool::ExitOk);
  EXPECT_NE(ReadText(dir / "o.html").find("<pre class=\"s\" role=\"img\""), std::string::npos);
}

TEST(RenderCommand, ErrorsLeaveNothingBehind) {
  TempDir dir;
  // A screen is 80 * 25 cells of 2 bytes, 4000 in total. The first two files miss that by one byte
  // on either side, the third is far too long, and s.bin has the right size, so its cases fail
  // because of the output.
  WriteBytes(dir / "short.bin", std::vector<pc::Byte>(3999, 7));
  WriteBytes(dir / "long.bin", std::vector<pc::Byte>(4001, 7));
  WriteBytes(dir / "huge.bin", std::vector<pc::Byte>(30000, 7));
  WriteBytes(dir / "s.bin", std::vector<pc::Byte>(4000, 7));
  {
    // The second line is valid JSON with a video field of one byte. It still counts as a frame, so
    // #2 is found and then rejected for its length, while #3 is past the end. Numbers start at 1,
    // which rules out #0.
    std::ofstream(dir / "frames.jsonl") << pc::FrameJson(pc::Frame{}) << "\n{\"video\": \"00\"}\n";
  }
  // A folder with the name of the output file makes the write fail although its parent folder
  // exists.
  fs::create_directory(dir / "taken.png");
  struct Case {
    std::string Source;
    std::string Out;
    int Status;
    std::string Message;
  };
  const Case cases[] = {
      {"missing.bin", "o.png", issue_tool::ExitProblems, "missing.bin: not a readable file"},
      {"short.bin", "o.png", issue_tool::ExitProblems, "short.bin: 3999 bytes"},
      {"long.bin", "o.png", issue_tool::ExitProblems,
       "long.bin: 4001 bytes; a screen file holds 4000, alone or followed by a SAUCE record"},
      {"huge.bin", "o.png", issue_tool::ExitProblems, "huge.bin: 30000 bytes"},
      {"frames.jsonl#3", "o.png", issue_tool::ExitProblems, "no frame 3: the file holds 2 frames"},
      {"frames.jsonl#2", "o.png", issue_tool::ExitProblems,
       "frame 2: \"video\" holds 2 hex digits"},
      {"frames.jsonl#0", "o.png", issue_tool::ExitProblems, "not a frame number"},
      {"s.bin", "taken.png", issue_tool::ExitProblems, "taken.png: cannot write"},
      {"s.bin", "nodir/o.png", issue_tool::ExitProblems, "nodir/o.png: cannot write"},
      {"s.bin", "o.gif", issue_tool::ExitUsage, "must end in .png or .html"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Source + " -> " + c.Out);
    const auto run = Tool({"render", (dir / c.Source).string(), (dir / c.Out).string()});
    EXPECT_EQ(run.Status, c.Status);
    EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
  }
  // The input files are what remains: no partial or temporary output from the failed runs. The
  // folder taken.png is missing from the expected names because Listing reports regular files.
  EXPECT_EQ(Listing(dir.Path()), (std::vector<std::string>{"frames.jsonl", "huge.bin", "long.bin",
                                                           "s.bin", "short.bin"}));
}

}  // namespace
}  // namespace export_test
