// quendral-issue web: the site it writes from a built player and an issue, and what it
// refuses (leaving every existing file as it was).
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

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
  return Base64(Bytes(text));
}

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(WebSite, Base64OfTheStandardVectors) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string_view("\xff\xfe\x00", 3), "//4A"}};
  for (const auto& [text, expected] : cases) EXPECT_EQ(B64(text), expected) << text;
}

// A built player (two files and the list) and an issue with a screen file beside it.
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
  const auto run = f.Web();
  ASSERT_EQ(run.Status, ExitOk) << run.Err;
  for (const char* name : {"index.html", "quendral-web.wasm"}) {
    EXPECT_EQ(f.player.Read(name), Slurp(f.out / name)) << name;
  }
  for (const char* name : {"FRAME.BIN", "QUENDRAL.DAT", "QUENDRAL.ND1", "QUENDRAL.NDX"}) {
    EXPECT_EQ(f.issue.Read(name), Slurp(f.out / name)) << name;
  }
  EXPECT_FALSE(fs::exists(f.out / "SUB"));
  EXPECT_EQ(Slurp(f.out / "issue-files.json"),
            "{\"files\": [\"FRAME.BIN\", \"QUENDRAL.DAT\", \"QUENDRAL.ND1\", \"QUENDRAL.NDX\"]}\n");
  const std::string script = Slurp(f.out / "issue.js");
  EXPECT_EQ(script.rfind("globalThis.QUENDRAL_ISSUE = {\"files\": {\n", 0), 0u) << script;
  EXPECT_NE(script.find("  \"FRAME.BIN\": \"" + B64(f.issue.Read("FRAME.BIN")) + "\",\n"),
            std::string::npos)
      << script;
  EXPECT_NE(script.find("  \"QUENDRAL.NDX\": \"" + B64(f.issue.Read("QUENDRAL.NDX")) + "\"\n}};\n"),
            std::string::npos)
      << script;
  EXPECT_NE(run.Out.find("4 issue files"), std::string::npos) << run.Out;
  // A site made before is made again in place.
  EXPECT_EQ(f.Web().Status, ExitOk);
}

TEST(WebSite, NamesAreEscapedInTheScriptAndOddNamesStayOut) {
  WebFixture f;
  WriteText(f.issue / "A\"<B>&.BIN", "x");
  WriteText(f.issue / "caf\xc3\xa9.bin", "x");
  WriteText(f.issue / ".hidden", "x");
  const auto run = f.Web();
  ASSERT_EQ(run.Status, ExitOk) << run.Err;
  const std::string script = Slurp(f.out / "issue.js");
  EXPECT_NE(script.find("\"A\\\"\\u003cB\\u003e\\u0026.BIN\""), std::string::npos) << script;
  EXPECT_EQ(script.find('<'), std::string::npos);
  EXPECT_EQ(script.find("caf"), std::string::npos);
  EXPECT_EQ(script.find("hidden"), std::string::npos);
  EXPECT_NE(run.Out.find("skipped"), std::string::npos) << run.Out;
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
      {"an issue file named as a page file",
       [](WebFixture& f) { WriteText(f.issue / "INDEX.HTML", "mine"); }, "replace a file"},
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
