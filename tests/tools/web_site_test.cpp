// quendral-issue web: the site it writes from a built player and an issue, and what it
// refuses (leaving every existing file as it was).
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "export/html_text.h"
#include "tools/issue/web_site.h"
#include "tools_fixture.h"

namespace issue_tool {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;
using tools_test::Bytes;
using tools_test::Tool;
using tools_test::WriteText;

std::string B64(std::string_view text) {
  return screen_export::Base64(Bytes(text));
}

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A built player (two files and the list) and an issue with other files beside it.
struct WebFixture {
  TempDir player;
  TempDir issue;
  TempDir out_parent;
  fs::path out = out_parent / "site";

  WebFixture() {
    WriteText(player / "player-files.txt", "index.html\nquendral-web.wasm\n");
    WriteText(player / "index.html", "<html>player</html>");
    WriteText(player / "quendral-web.wasm", std::string("\0asm\x01", 5));
    issue::IssueWriter w;
    w.Record(issue::OpQuit);
    EXPECT_EQ(SaveIssue(issue.Path(), w.Build()), "");
    WriteText(issue / "FRAME.BIN", std::string("\x00\xff<\"", 4));
  }
  tools_test::ToolRun Web(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"web", issue.Path().string(), out.string(), "--player",
                                     player.Path().string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return Tool(args);
  }
};

TEST(WebSite, HoldsThePlayerTheIssueFilesTheirListAndTheirBase64) {
  WebFixture f;
  fs::create_directories(f.issue / "SUB");
  WriteText(f.issue / "SUB" / "X.BIN", "not in the site");
  // What the reader left behind and other files are not the issue's.
  WriteText(f.issue / "QUENDRAL.$$$", "a menu's text");
  WriteText(f.issue / "quendral.fmt", "a list frame");
  const auto run = f.Web();
  ASSERT_EQ(run.Status, ExitOk) << run.Err;
  for (const char* name : {"index.html", "quendral-web.wasm"}) {
    EXPECT_EQ(f.player.Read(name), Slurp(f.out / name)) << name;
  }
  for (const char* name : {"QUENDRAL.DAT", "QUENDRAL.ND1", "QUENDRAL.NDX"}) {
    EXPECT_EQ(f.issue.Read(name), Slurp(f.out / name)) << name;
  }
  for (const char* name : {"SUB", "FRAME.BIN", "QUENDRAL.$$$", "quendral.fmt"}) {
    EXPECT_FALSE(fs::exists(f.out / name)) << name;
  }
  EXPECT_EQ(Slurp(f.out / "issue-files.json"),
            "{\"files\": [\"QUENDRAL.DAT\", \"QUENDRAL.ND1\", \"QUENDRAL.NDX\"]}\n");
  const std::string script = Slurp(f.out / "issue.js");
  EXPECT_EQ(script.rfind("globalThis.QUENDRAL_ISSUE = {\"files\": {\n", 0), 0u) << script;
  EXPECT_NE(script.find("  \"QUENDRAL.DAT\": \"" + B64(f.issue.Read("QUENDRAL.DAT")) + "\",\n"),
            std::string::npos)
      << script;
  EXPECT_NE(script.find("  \"QUENDRAL.NDX\": \"" + B64(f.issue.Read("QUENDRAL.NDX")) + "\"\n}};\n"),
            std::string::npos)
      << script;
  EXPECT_EQ(script.find("FRAME"), std::string::npos);
  EXPECT_NE(run.Out.find("3 files"), std::string::npos) << run.Out;
  // A site made before is made again in place.
  EXPECT_EQ(f.Web().Status, ExitOk);
}

TEST(WebSite, AnIssueInLowerCaseGoesInUnderItsStandardNames) {
  WebFixture f;
  for (const char* name : {"QUENDRAL.DAT", "QUENDRAL.ND1", "QUENDRAL.NDX"}) {
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    fs::rename(f.issue / name, f.issue / lower);
  }
  const auto run = f.Web();
  ASSERT_EQ(run.Status, ExitOk) << run.Err;
  EXPECT_EQ(Slurp(f.out / "QUENDRAL.DAT"), f.issue.Read("quendral.dat"));
  EXPECT_FALSE(fs::exists(f.out / "quendral.dat"));
}

TEST(WebSite, RefusesAndLeavesFilesAsTheyWere) {
  struct Case {
    const char* name;
    std::function<void(WebFixture&)> arrange;
    const char* message;
  };
  const Case cases[] = {
      {"no record table", [](WebFixture& f) { fs::remove(f.issue / "QUENDRAL.ND1"); },
       "QUENDRAL.ND1"},
      {"a player file named as an issue file",
       [](WebFixture& f) {
         WriteText(f.player / "player-files.txt", "index.html\nquendral.dat\n");
         WriteText(f.player / "quendral.dat", "x");
       },
       "named as the issue's"},
      {"no player list", [](WebFixture& f) { fs::remove(f.player / "player-files.txt"); },
       "no web player here"},
      {"a listed player file missing",
       [](WebFixture& f) { fs::remove(f.player / "quendral-web.wasm"); }, "incomplete"},
      {"a player list naming a path",
       [](WebFixture& f) { WriteText(f.player / "player-files.txt", "index.html\n../x\n"); },
       "incomplete"},
      {"OUT holding other files", [](WebFixture& f) { WriteText(f.out / "notes.txt", "keep me"); },
       "holds other files"},
      {"OUT a file", [](WebFixture& f) { WriteText(f.out, "keep me"); }, "not a directory"},
  };
  for (const Case& c : cases) {
    WebFixture f;
    c.arrange(f);
    const bool out_existed = fs::exists(f.out);
    const auto run = f.Web();
    EXPECT_EQ(run.Status, ExitProblems) << c.name;
    EXPECT_NE(run.Err.find(c.message), std::string::npos) << c.name << ": " << run.Err;
    if (!out_existed) {
      EXPECT_FALSE(fs::exists(f.out)) << c.name;
    }
    if (fs::is_directory(f.out)) {
      EXPECT_FALSE(fs::exists(f.out / "index.html")) << c.name;
      EXPECT_EQ(Slurp(f.out / "notes.txt"), "keep me") << c.name;
    }
    if (fs::is_regular_file(f.out)) {
      EXPECT_EQ(Slurp(f.out), "keep me");
    }
  }
}

TEST(WebSite, CopiesNoFileThroughALinkAndWritesThroughNoLinkInOut) {
  WebFixture f;
  const TempDir elsewhere;
  WriteText(elsewhere / "victim", "keep");
  ASSERT_EQ(f.Web().Status, ExitOk);
  // A site made before, with links planted where the next run writes.
  for (const char* name : {"index.html", "QUENDRAL.DAT", "issue.js"}) {
    fs::remove(f.out / name);
    fs::create_symlink(elsewhere / "victim", f.out / name);
  }
  const auto run = f.Web();
  ASSERT_EQ(run.Status, ExitOk) << run.Err;
  EXPECT_EQ(elsewhere.Read("victim"), "keep");
  for (const char* name : {"index.html", "QUENDRAL.DAT", "issue.js"}) {
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(f.out / name))) << name;
  }
  EXPECT_EQ(Slurp(f.out / "index.html"), f.player.Read("index.html"));
  EXPECT_EQ(Slurp(f.out / "QUENDRAL.DAT"), f.issue.Read("QUENDRAL.DAT"));

  // An issue file that is a link to a file elsewhere: no site from it.
  fs::rename(f.issue / "QUENDRAL.DAT", elsewhere / "QUENDRAL.DAT");
  fs::create_symlink(elsewhere / "QUENDRAL.DAT", f.issue / "QUENDRAL.DAT");
  const auto refused = f.Web();
  EXPECT_EQ(refused.Status, ExitProblems);
  EXPECT_NE(refused.Err.find("QUENDRAL.DAT: a symbolic link"), std::string::npos) << refused.Err;
}

TEST(WebSite, ThePlayerIsLookedForInOrder) {
  EXPECT_EQ(PlayerCandidates("/p", "/opt/q/bin", "/src/build/wasm/web-player"),
            std::vector<fs::path>{"/p"});
  EXPECT_EQ(PlayerCandidates("", "/opt/q/bin", "/src/build/wasm/web-player"),
            (std::vector<fs::path>{"/opt/q/bin/../share/quendral/web-player",
                                   "/opt/q/bin/web-player", "/src/build/wasm/web-player"}));
}

TEST(WebSite, HelpSaysHowToServeOrOpenTheSiteAndHowToBuildThePlayer) {
  const auto run = Tool({"web", "--help"});
  EXPECT_EQ(run.Status, ExitOk);
  for (const char* words : {"static web server", "from disk", "issue.js", "--preset wasm"}) {
    EXPECT_NE(run.Out.find(words), std::string::npos) << words;
  }
  EXPECT_EQ(Tool({"web", "only-one"}).Status, ExitUsage);
}

}  // namespace
}  // namespace issue_tool
