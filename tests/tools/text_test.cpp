// quendral-issue text: articles, texts and pictures of small fixtures against the frames the
// reader draws when it plays them; the contents and reading order of an issue with a main
// menu, gotos and a return label; a broken issue still written with its errors; the json
// read back; and the demo's words in full against a golden file.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

#include "export/article_player.h"
#include "pc/cp437.h"
#include "tools/issue/issue_text.h"
#include "tools/issue/text_command.h"
#include "tools_fixture.h"

namespace issue_tool {
namespace {

using testing_support::TempDir;

// The glyphs of a frame's row from a column on, trailing blanks dropped.
std::string FrameText(const pc::Frame& frame, int row, int from_column, int to_column = 80) {
  std::string text;
  for (int column = from_column; column <= to_column; ++column) {
    text += pc::Cp437GlyphUtf8(frame.Video[static_cast<std::size_t>(pc::CellOffset(column, row))]);
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

IssueWords WordsOf(const issue::IssueWriter& writer, issue::IssueFiles& files) {
  files = writer.Build();
  return ReadIssueWords(IssueView(files));
}

TEST(IssueText, ArticlePagesAreTheListViewersPages) {
  // Colour codes, a TAB, a code with a letter, a line longer than the 61 bytes shown, and 22
  // lines: two pages, the second with one line.
  std::string text =
      "\x03"
      "4Yellow\x03"
      "0 and grey\r\n\tTabbed\r\nX\x03"
      "AY\r\n";
  const std::string long_line(70, 'L');
  text += long_line + "\r\n";
  for (int i = 5; i <= 22; ++i) text += "line " + std::to_string(i) + "   \r\n";
  const issue::Bytes frame = issue::FilledScreen(0xB0, 0x13);
  issue::IssueWriter w;
  w.Record(issue::OpSetListFrame, frame);
  w.Record(issue::OpList, issue::ListData(text, "BACK"));
  issue::IssueFiles files;
  const IssueWords words = WordsOf(w, files);
  const RecordWords* article = words.Find(2);
  ASSERT_NE(article, nullptr);
  ASSERT_EQ(article->Kind, WordsKind::Article);
  EXPECT_EQ(article->Title, "Yellow and grey");
  EXPECT_EQ(article->Return, "BACK");
  ASSERT_EQ(article->Pages.size(), 2u);
  EXPECT_EQ(article->Pages[0][1], "   Tabbed");
  EXPECT_EQ(article->Pages[0][2], "XY");
  EXPECT_EQ(article->Pages[0][3], long_line);  // whole, as printed
  EXPECT_EQ(article->Pages[1], std::vector<std::string>{"line 22"});

  const issue::Bytes data = issue::ListData(text, "BACK");
  const screen_export::PlayedPages played = screen_export::PlayListPages(frame, data);
  ASSERT_EQ(played.Pages.size(), article->Pages.size());
  for (std::size_t k = 0; k < played.Pages.size(); ++k) {
    for (int row = 2; row <= 22; ++row) {
      const std::size_t line = static_cast<std::size_t>(row - 2);
      const std::string shown = FrameText(played.Pages[k], row, 18, 78);
      const std::string& words_line =
          line < article->Pages[k].size() ? article->Pages[k][line] : "";
      // The screen shows the first 61 bytes of the line; the words hold all of it.
      EXPECT_EQ(words_line.substr(0, shown.size()), shown) << "page " << k + 1 << " row " << row;
      if (words_line.size() <= 61) {
        EXPECT_EQ(words_line, shown) << "page " << k + 1 << " row " << row;
      }
    }
  }
}

TEST(IssueText, TextsAndPicturesAreWhatTheScreenShows) {
  struct Case {
    const char* Name;
    std::string Data;
    std::vector<std::string> Lines;
  };
  const Case cases[] = {
      {"CR LF", "AB\r\nC", {"AB", "C"}},
      {"LF alone keeps the column", "AB\nC", {"AB", "  C"}},
      {"CR alone writes over", "ABC\rx", {"xBC"}},
      {"backspace and bell", "AB\b\x07Z", {"AZ"}},
      {"a TAB is its glyph", "A\tB", {"A\u25CBB"}},
      {"past column 80", std::string(85, 'w'), {std::string(80, 'w'), "wwwww"}},
  };
  for (const Case& c : cases) {
    issue::IssueWriter w;
    w.Record(issue::OpShowText, c.Data);
    issue::IssueFiles files;
    const IssueWords words = WordsOf(w, files);
    ASSERT_NE(words.Find(1), nullptr) << c.Name;
    EXPECT_EQ(words.Find(1)->Lines, c.Lines) << c.Name;
    const auto played = screen_export::PlayTextPage(issue::ToBytes(c.Data));
    ASSERT_FALSE(played.Pages.empty()) << c.Name;
    for (std::size_t row = 0; row < c.Lines.size(); ++row) {
      EXPECT_EQ(FrameText(played.Pages[0], static_cast<int>(row) + 1, 1), c.Lines[row]) << c.Name;
    }
  }
  // A picture: its rows without trailing blanks or blank rows; its words alone.
  issue::Bytes screen = issue::FilledScreen(' ', 0x07);
  const std::string top = "\xC9\xCD\xCD\xBB Hi there \xB0\xB1\xB2\xDB";
  for (std::size_t i = 0; i < top.size(); ++i)
    screen[2 * (80 * 2 + i)] = static_cast<issue::Byte>(top[i]);
  const std::vector<std::string> rows = ScreenText(screen);
  EXPECT_EQ(rows, std::vector<std::string>{"╔══╗ Hi there ░▒▓█"});
  EXPECT_EQ(PictureWords(rows), "Hi there");
}

// Record 1 a list frame, 3 the main menu, 5 an article that returns to it, 7 a goto on to a
// screen at 10, 8 a screen play never reaches, 12 the quit.
issue::IssueWriter MagazineIssue() {
  issue::IssueWriter w;
  w.Record(issue::OpSetListFrame, issue::FilledScreen(0xB0, 0x13));
  w.Label("MAINMENU");
  w.Record(0);
  w.Record(issue::OpMenu, issue::MenuData("", {"A ART", "B PIC", "^ QUIT"},
                                          issue::FilledScreen(' ', 0x1E, "Main menu")));
  w.Label("ART");
  w.Record(0);
  w.Record(issue::OpList, issue::ListData("\r\n  First article\r\nbody\r\n", "MAINMENU"));
  w.Label("PIC");
  w.Record(0);
  w.Record(issue::OpGoto, issue::GotoData("MORE"));
  w.Record(issue::OpShowScreen, issue::FilledScreen(' ', 0x07, "Never seen"));
  w.Label("MORE");
  w.Record(0);
  w.Record(issue::OpShowScreen, issue::FilledScreen(' ', 0x07, "Hello picture world"));
  w.Label("QUIT");
  w.Record(0);
  w.Record(issue::OpQuit);
  return w;
}

TEST(IssueText, ContentsAndReadingOrder) {
  issue::IssueFiles files;
  const IssueWords words = WordsOf(MagazineIssue(), files);
  ASSERT_EQ(words.Contents.size(), 3u);
  const std::tuple<std::string, std::string, int, int, std::string> expected[] = {
      {"A", "ART", 5, 5, "First article"},
      {"B", "PIC", 7, 10, "Hello picture world"},
      {"^", "QUIT", 12, 0, ""}};
  for (std::size_t i = 0; i < 3; ++i) {
    const ContentsWords& c = words.Contents[i];
    EXPECT_EQ(std::tie(c.Key, c.Label, c.Record, c.Shows, c.Title),
              std::tie(std::get<0>(expected[i]), std::get<1>(expected[i]), std::get<2>(expected[i]),
                       std::get<3>(expected[i]), std::get<4>(expected[i])))
        << i;
  }
  EXPECT_EQ(words.ReadingOrder, (std::vector<int>{1, 3, 5, 10, 8}));
  EXPECT_TRUE(words.Problems.empty());
  const RecordWords* menu = words.Find(3);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->Lines.front(), "Main menu");
  EXPECT_EQ(menu->Choices.size(), 3u);
}

TEST(IssueText, ABrokenIssueIsWrittenWithItsErrors) {
  tools_test::RawIssue raw;
  raw.Record(issue::OpShowText, "Still here\r\n");
  raw.Record(issue::OpGoto, "NOWHERE\r");
  raw.Record(issue::OpShowScreen, 4000, "cut short");
  TempDir dir;
  ASSERT_EQ(SaveIssue(dir.Path(), raw.Files), "");
  const auto run = tools_test::Tool({"text", dir.Path().string(), "--format", "json"});
  EXPECT_EQ(run.Status, ExitProblems);
  EXPECT_NE(run.Err.find("record 2: it jumps to the label NOWHERE"), std::string::npos) << run.Err;
  EXPECT_NE(run.Err.find("record 3: its data runs past the end"), std::string::npos) << run.Err;
  const nlohmann::json j = nlohmann::json::parse(run.Out);
  EXPECT_EQ(j["records"][0]["kind"], "text");
  EXPECT_EQ(j["records"][0]["text"], "Still here");
  EXPECT_EQ(j["records"][1]["record"], 3);
  EXPECT_EQ(j["records"][1]["problems"].size(), 1u);
  EXPECT_EQ(j["problems"].size(), 2u);
  EXPECT_EQ(j["reading_order"], nlohmann::json::array({1, 3}));
}

TEST(IssueText, JsonReadsBackAndEveryFormatNamesTheRecords) {
  TempDir dir;
  MagazineIssue().WriteTo(dir.Path());
  const auto json = tools_test::Tool({"text", dir.Path().string(), "--format", "json"});
  ASSERT_EQ(json.Status, ExitOk) << json.Err;
  const nlohmann::json j = nlohmann::json::parse(json.Out);
  EXPECT_EQ(j["contents"][1], nlohmann::json({{"key", "B"},
                                              {"label", "PIC"},
                                              {"record", 7},
                                              {"title", "Hello picture world"},
                                              {"keys", "B"}}));
  EXPECT_EQ(j["contents"][0]["keys"], "A");
  const nlohmann::json& article = j["records"][2];
  EXPECT_EQ(article["kind"], "article");
  EXPECT_EQ(article["title"], "First article");
  EXPECT_EQ(article["pages"], nlohmann::json::parse(R"([["", "  First article", "body"]])"));
  EXPECT_EQ(article["return"], "MAINMENU");
  EXPECT_EQ(article["keys"], "A");
  EXPECT_EQ(j["records"][1]["keys"], "") << "the reader starts at the main menu";
  EXPECT_FALSE(j["records"][3].contains("keys")) << "a screen play never reaches";
  EXPECT_EQ(j["records"][1]["choices"][0],
            nlohmann::json({{"key", "A"}, {"label", "ART"}, {"record", 5}}));
  const auto md = tools_test::Tool({"text", dir.Path().string(), "--format", "md"});
  EXPECT_NE(md.Out.find("[First article](#record-5)"), std::string::npos) << md.Out;
  EXPECT_NE(md.Out.find("<a id=\"record-5\"></a>"), std::string::npos);
  const std::string out = (dir / "words.txt").string();
  const auto txt = tools_test::Tool({"text", dir.Path().string(), "--output", out});
  EXPECT_EQ(txt.Status, ExitOk);
  EXPECT_NE(dir.Read("words.txt").find("== Record 5: article, First article"), std::string::npos);
  EXPECT_EQ(tools_test::Tool({"text", dir.Path().string(), "--format", "pdf"}).Status, ExitUsage);
}

TEST(IssueText, TheDemoInFull) {
  TempDir dir;
  ASSERT_EQ(tools_test::Tool({"build", QUENDRAL_DEMO_SOURCE, dir.Path().string()}).Status, ExitOk);
  const LoadedIssue loaded = LoadIssue(dir.Path());
  ASSERT_EQ(loaded.Error, "");
  const std::string text =
      FormatIssueWords(ReadIssueWords(IssueView(loaded.Files)), "demo", TextFormat::Txt);
  const std::string golden_path = std::string(QUENDRAL_TOOLS_GOLDEN_DIR) + "/demo.txt";
  if (std::getenv("QUENDRAL_UPDATE_GOLDEN") != nullptr) {
    std::ofstream(golden_path, std::ios::binary) << text;
  }
  std::ifstream in(golden_path, std::ios::binary);
  const std::string golden((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, golden) << "QUENDRAL_UPDATE_GOLDEN=1 writes " << golden_path;
}

}  // namespace
}  // namespace issue_tool
