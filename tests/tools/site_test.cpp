// quendral-issue site: a collection in folders and archives (two broken issues among them)
// made into one site, its index and per-issue folders, what it refuses, a second run that
// makes only what changed, slugs, and the workers' limits.
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "tools/issue/site_command.h"
#include "tools/issue/site_sources.h"
#include "tools/issue/site_workers.h"
#include "tools_fixture.h"

namespace issue_tool {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;
using tools_test::Tool;
using tools_test::WriteText;

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool Has(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// An issue with a list frame, a title screen, a main menu and one article holding word.
issue::IssueFiles SmallIssue(std::string_view word) {
  // The list frame comes before the article that is shown in it. Each label sits on an opcode 0
  // record placed right before the record it leads to.
  issue::IssueWriter w;
  w.Record(issue::OpSetListFrame, issue::FilledScreen(0xB1, 0x13));
  w.Record(issue::OpShowScreen, issue::FilledScreen(' ', 0x1F, "TITLE SCREEN"));
  w.Label("MAINMENU");
  w.Record(0);
  w.Record(issue::OpMenu,
           issue::MenuData("", {"A ARTICLE", "^ QUIT"}, issue::FilledScreen('M', 0x1E)));
  w.Label("ARTICLE");
  w.Record(0);
  // The word occurs in the article and nowhere else in the issue, so finding it in the output
  // tells which issue the output came from.
  const std::string text = "THE ARTICLE\r\nIt speaks of " + std::string(word) + ".\r\n";
  w.Record(issue::OpList, issue::ListData(text, "MAINMENU"));
  w.Label("QUIT");
  w.Record(0);
  w.Record(issue::OpQuit);
  return w.Build();
}

// Returns nothing because ASSERT_EQ can only be used in a void function; a failure leaves this
// function and not the test.
void WriteZip(const fs::path& path, const std::vector<std::pair<std::string, std::string>>& files) {
  struct archive* a = archive_write_new();
  ASSERT_EQ(archive_write_set_format_zip(a), ARCHIVE_OK);
  ASSERT_EQ(archive_write_open_filename(a, path.c_str()), ARCHIVE_OK);
  for (const auto& [name, bytes] : files) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, name.c_str());
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    // The size belongs to the entry's header, so it has to be set before the header is written,
    // and the data written afterwards must have that length.
    archive_entry_set_size(entry, static_cast<la_int64_t>(bytes.size()));
    ASSERT_EQ(archive_write_header(a, entry), ARCHIVE_OK);
    archive_write_data(a, bytes.data(), bytes.size());
    archive_entry_free(entry);
  }
  // Closing writes the directory at the end of the ZIP; without it the file is not a complete
  // archive.
  archive_write_close(a);
  archive_write_free(a);
}

// folder is put in front of the names as it is, so it must end with a slash, as in "ONE/".
std::vector<std::pair<std::string, std::string>> ZipEntries(const std::string& folder,
                                                            const issue::IssueFiles& files) {
  const auto text = [](const issue::Bytes& b) { return std::string(b.begin(), b.end()); };
  return {{folder + "QUENDRAL.DAT", text(files.Script)},
          {folder + "QUENDRAL.ND1", text(files.RecordTable)},
          {folder + "QUENDRAL.NDX", text(files.LabelIndex)}};
}

// The name of the hostile issue's folder: markup and control bytes.
const std::string HostileName = "<b>bold&co\x1b[31m\x07";

// A collection: two issue folders (one deep down), a ZIP of two issues, a damaged ZIP, an
// issue whose record table points outside its script, a link to an issue (not followed) and
// a file that is no archive; a fake built web player beside it.
struct Collection {
  TempDir src;
  TempDir player;
  TempDir site_parent;
  // Initialised from site_parent, so it has to be declared after it. The folder itself is not
  // created, and a first run finds no target there.
  fs::path site = site_parent / "site";

  Collection() {
    EXPECT_EQ(SaveIssue(src / "alpha", SmallIssue("aardvarks")), "");
    EXPECT_EQ(SaveIssue(src / "deep" / "down" / "Beta Issue", SmallIssue("bumblebees")), "");
    auto pair = ZipEntries("ONE/", SmallIssue("caterpillars"));
    for (auto& e : ZipEntries("TWO/", SmallIssue("dragonflies"))) pair.push_back(e);
    WriteZip(src / "pair.zip", pair);
    // The first half of a good ZIP lacks the directory at its end, so this file looks like an
    // archive at its start but cannot be read as a whole one.
    const std::string whole = Slurp(src / "pair.zip");
    WriteText(src / "damaged.zip", whole.substr(0, whole.size() / 2));
    issue::IssueFiles hostile = SmallIssue("earwigs");
    // Overwrites the first entry of the record table with an offset far past the script's end. The
    // files can still be saved and copied, but reading the issue fails at its first record.
    issue::WriteInt32(hostile.RecordTable.data(), 0x7FFFFF00);
    EXPECT_EQ(SaveIssue(src / HostileName, hostile), "");
    fs::create_directory_symlink(src / "alpha", src / "link-to-alpha");
    WriteText(src / "notes.txt", "not an issue");
    // The list names the files that make up the player; both of them are written below.
    WriteText(player / "player-files.txt", "index.html\nquendral-web.wasm\n");
    WriteText(player / "index.html", "<html>player</html>");
    // The explicit length of 5 is needed because the literal starts with a zero byte and would
    // otherwise be empty.
    WriteText(player / "quendral-web.wasm", std::string("\0asm\x01", 5));
  }
  // Three jobs make the issues at the same time, so the tests also cover results that arrive in
  // varying order. Extra arguments go to the end of the command line.
  tools_test::ToolRun Site(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"site",     src.Path().string(),    site.string(),
                                     "--player", player.Path().string(), "--jobs",
                                     "3"};
    args.insert(args.end(), extra.begin(), extra.end());
    return Tool(args);
  }
  std::string Index() const { return Slurp(site / "index.html"); }
};

TEST(Site, MakesEveryIssueAndNamesTheBrokenOnes) {
  Collection c;
  const auto run = c.Site({"--title", "Bug <zine>"});
  // Two broken issues make the status a failure even though the site itself was made.
  EXPECT_EQ(run.Status, ExitProblems) << run.Out << run.Err;
  // The six are alpha, Beta Issue, the two in pair.zip, damaged.zip and the folder with the odd
  // name. The link and the text file are not counted.
  EXPECT_TRUE(Has(run.Out, "6 issues (4 made, 0 unchanged, 2 broken; 0 removed)")) << run.Out;
  EXPECT_TRUE(Has(run.Err, "damaged.zip: not made:")) << run.Err;
  EXPECT_TRUE(Has(run.Err, "<b>bold&co?[31m?: not made: the reader stops before its first key"))
      << run.Err;

  const std::string index = c.Index();
  EXPECT_TRUE(Has(index, "<title>Bug &lt;zine&gt;</title>"));
  EXPECT_TRUE(Has(index, "href=\"search.html\""));
  // Sorted by name; the link to alpha is not followed, the text file is no entry.
  std::vector<std::size_t> at;
  // The order is that of the bytes in the names: '<' comes before capitals and capitals before
  // small letters, so Beta Issue precedes alpha.
  for (const char* name : {"&lt;b&gt;bold&amp;co?[31m?</h2>", "Beta Issue</h2>", "alpha</h2>",
                           "damaged.zip</h2>", "pair.zip/ONE</h2>", "pair.zip/TWO</h2>"}) {
    at.push_back(index.find(name));
    EXPECT_NE(at.back(), std::string::npos) << name;
  }
  // A name that is missing gives npos, the largest value, and was already reported in the loop.
  EXPECT_TRUE(std::is_sorted(at.begin(), at.end()));
  EXPECT_FALSE(Has(index, "<b>bold")) << "the name is text, never markup";
  EXPECT_FALSE(Has(index, "\x1b")) << "no raw control byte";
  EXPECT_FALSE(Has(index, "link-to-alpha"));
  EXPECT_FALSE(Has(index, "notes.txt"));
  EXPECT_TRUE(Has(index, "Not made: ")) << index;
  // Each path must be linked from the index and exist as a file, so neither a dead link nor an
  // unlinked file passes. An issue from an archive offers the archive itself, pair.zip, for
  // download.
  for (const char* link :
       {"issues/alpha/index.html", "issues/alpha/play/index.html", "issues/alpha/thumb.png",
        "issues/alpha/files/QUENDRAL.DAT", "issues/beta-issue/issue.md",
        "issues/pair-zip-one/files/pair.zip", "issues/pair-zip-two/index.html"}) {
    EXPECT_TRUE(Has(index, std::string("href=\"") + link + "\"") ||
                Has(index, std::string("src=\"") + link + "\""))
        << link;
    EXPECT_TRUE(fs::is_regular_file(c.site / link)) << link;
  }
  EXPECT_TRUE(Has(index, "1 article</p>"));
  EXPECT_TRUE(Has(index, ">THE ARTICLE</a>"));

  // An issue's folder: the export, the player with the issue, the words, the files.
  const fs::path alpha = c.site / "issues" / "alpha";
  EXPECT_TRUE(Has(Slurp(alpha / "index.html"), "Contents"));
  EXPECT_TRUE(Has(Slurp(alpha / "article.html"), "aardvarks"));
  EXPECT_EQ(Slurp(alpha / "play" / "QUENDRAL.DAT"), Slurp(c.src / "alpha" / "QUENDRAL.DAT"));
  // The player's files are one copy for the whole site.
  EXPECT_EQ(Slurp(alpha / "play" / "quendral-web.wasm"), Slurp(c.player / "quendral-web.wasm"));
  // Equal bytes would also hold for a copy; equivalent asks whether both paths lead to the same
  // file on disk.
  EXPECT_TRUE(fs::equivalent(alpha / "play" / "quendral-web.wasm",
                             c.site / "player" / "quendral-web.wasm"));
  EXPECT_EQ(Slurp(alpha / "files" / "QUENDRAL.ND1"), Slurp(c.src / "alpha" / "QUENDRAL.ND1"));
  const auto words = nlohmann::json::parse(Slurp(alpha / "issue.json"));
  EXPECT_EQ(words["issue"], "alpha");
  // The article's page and the contents link into the issue's player with the keys to it.
  EXPECT_TRUE(Has(Slurp(alpha / "article.html"), "play/index.html#keys="));
  // At least one record must carry keys. Which one is left open here; the search test looks at the
  // article's.
  bool keyed = false;
  for (const auto& record : words["records"]) keyed = keyed || record.contains("keys");
  EXPECT_TRUE(keyed) << words.dump();
  EXPECT_TRUE(Has(Slurp(alpha / "issue.md"), "aardvarks"));
  // A PNG file starts with one byte that is no letter, followed by the letters PNG.
  EXPECT_EQ(Slurp(alpha / "thumb.png").substr(1, 3), "PNG");
  EXPECT_TRUE(Has(Slurp(c.site / "issues" / "pair-zip-two" / "issue.json"), "dragonflies"));
  // The hostile issue's folder holds its files and the reason, nothing of the reader's pages.
  const fs::path hostile = c.site / "issues" / "b-bold-co-31m";
  EXPECT_TRUE(fs::is_regular_file(hostile / "files" / "QUENDRAL.DAT"));
  EXPECT_FALSE(fs::exists(hostile / "index.html"));
  // Nothing could be read from the damaged archive, so unlike the broken issue above it gets no
  // folder.
  EXPECT_FALSE(fs::exists(c.site / "issues" / "damaged-zip"));
}

TEST(Site, ASecondRunMakesOnlyWhatChanged) {
  Collection c;
  ASSERT_EQ(c.Site().Status, ExitProblems);
  const fs::path alpha = c.site / "issues" / "alpha" / "site-entry.json";
  const fs::path beta = c.site / "issues" / "beta-issue" / "site-entry.json";
  // The modification time of site-entry.json shows whether an issue was made again: it must stay
  // for one left alone and change for one remade.
  const auto alpha_time = fs::last_write_time(alpha);
  const auto beta_time = fs::last_write_time(beta);
  // This folder lies among the issues but belongs to nobody the site knows. Cleaning up must not
  // touch it, and it must not count as removed.
  WriteText(c.site / "issues" / "mine" / "keep.txt", "a folder the site did not make");

  const auto again = c.Site();
  // The broken ones are counted as broken again and not as unchanged.
  EXPECT_TRUE(Has(again.Out, "(0 made, 4 unchanged, 2 broken; 0 removed)")) << again.Out;
  EXPECT_EQ(fs::last_write_time(alpha), alpha_time);

  // One issue changed, one gone: only that one is made again, the other's folder removed.
  EXPECT_EQ(SaveIssue(c.src / "deep" / "down" / "Beta Issue", SmallIssue("butterflies")), "");
  fs::remove_all(c.src / "pair.zip");
  const auto third = c.Site();
  // Four sources are left: Beta Issue made again, alpha unchanged and the two broken ones. One
  // deleted ZIP accounts for two removals because it held two issues.
  EXPECT_TRUE(Has(third.Out, "4 issues (1 made, 1 unchanged, 2 broken; 2 removed)")) << third.Out;
  EXPECT_EQ(fs::last_write_time(alpha), alpha_time);
  EXPECT_NE(fs::last_write_time(beta), beta_time);
  EXPECT_TRUE(Has(Slurp(c.site / "issues" / "beta-issue" / "issue.md"), "butterflies"));
  // The old word must be gone, so the folder was replaced and not added to.
  EXPECT_FALSE(Has(Slurp(c.site / "issues" / "beta-issue" / "issue.md"), "bumblebees"));
  EXPECT_FALSE(fs::exists(c.site / "issues" / "pair-zip-one"));
  EXPECT_FALSE(Has(c.Index(), "pair.zip"));
  EXPECT_EQ(Slurp(c.site / "issues" / "mine" / "keep.txt"), "a folder the site did not make");
}

// The search over the issues made: each article's words with its page and its player, none
// of the broken issues; a second run searches the changed issue's new words.
TEST(Site, SearchesTheWordsOfEveryIssueMade) {
  Collection c;
  const auto run = c.Site();
  EXPECT_TRUE(Has(run.Out, "search: ")) << run.Out;
  EXPECT_FALSE(Has(run.Err, "not searched")) << run.Err;
  EXPECT_TRUE(Has(Slurp(c.site / "search.html"), "search-index.js"));
  // Reads the file anew at each call, so it can be used again after the second run. The text from
  // the first '{' to the last '}' is the data inside the script.
  const auto index = [&] {
    const std::string script = Slurp(c.site / "search-index.js");
    const std::size_t start = script.find('{');
    return nlohmann::json::parse(script.substr(start, script.rfind('}') + 1 - start));
  };
  // Returns folder and link of each page holding the word. Comparing with a list of one link
  // therefore also rules out a second hit.
  auto find = [](const nlohmann::json& j, const std::string& word) {
    std::vector<std::string> found;
    for (const auto& issue : j["issues"]) {
      for (const auto& record : issue["r"]) {
        for (const auto& page : record["p"]) {
          if (Has(page[1].get<std::string>(), word))
            found.push_back(issue["f"].get<std::string>() + "/" + page[0].get<std::string>());
        }
      }
    }
    return found;
  };
  const nlohmann::json first = index();
  // Of the six issues just the four that were made are listed.
  EXPECT_EQ(first["issues"].size(), 4u);
  for (const auto& issue : first["issues"]) EXPECT_EQ(issue["y"], "play/index.html");
  using Links = std::vector<std::string>;
  EXPECT_EQ(find(first, "aardvarks"), Links{"issues/alpha/article.html#p1"});
  EXPECT_EQ(find(first, "bumblebees"), Links{"issues/beta-issue/article.html#p1"});
  EXPECT_EQ(find(first, "dragonflies"), Links{"issues/pair-zip-two/article.html#p1"});
  EXPECT_TRUE(find(first, "earwigs").empty()) << "the hostile issue is broken";
  // The article's result plays in the player with the keys issue.json gives it.
  std::string keys;
  const auto alpha_words = nlohmann::json::parse(Slurp(c.site / "issues" / "alpha" / "issue.json"));
  for (const auto& record : alpha_words["records"]) {
    // A missing field reads as an empty string, which the check below then reports.
    if (record["kind"] == "article") keys = record.value("keys", "");
  }
  EXPECT_NE(keys, "");
  for (const auto& issue : first["issues"]) {
    // The index names an issue by its folder, not by its name.
    if (issue["f"] != "issues/alpha") continue;
    for (const auto& record : issue["r"]) {
      if (record["w"] == "article") {
        EXPECT_EQ(record.value("k", ""), keys);
      }
    }
  }

  EXPECT_EQ(SaveIssue(c.src / "deep" / "down" / "Beta Issue", SmallIssue("butterflies")), "");
  c.Site();
  const nlohmann::json second = index();
  EXPECT_EQ(find(second, "butterflies"), Links{"issues/beta-issue/article.html#p1"});
  EXPECT_TRUE(find(second, "bumblebees").empty());
  // alpha was not made again in the second run, yet its words must still be found: the index
  // covers unchanged issues as well as remade ones.
  EXPECT_EQ(find(second, "aardvarks"), Links{"issues/alpha/article.html#p1"});
}

TEST(Site, RefusesAnOutOfOtherFilesAndAWrongCommandLine) {
  struct Case {
    const char* name;
    std::function<void(Collection&)> arrange;
    // With arguments of its own, a case checks the command line and leaves the collection's target
    // alone.
    std::vector<std::string> args;  // empty: the collection's own command line
    int status;
    const char* message;
  };
  const Case cases[] = {
      {"OUT holding other files",
       [](Collection& c) { WriteText(c.site / "notes.txt", "mine"); },
       {},
       ExitProblems,
       "holds other files"},
      {"OUT a file",
       [](Collection& c) { WriteText(c.site, "mine"); },
       {},
       ExitProblems,
       "not a directory"},
      {"OUT a link",
       [](Collection& c) {
         // The link leads to an empty directory that would be accepted under its own name, so the
         // link itself is what gets refused.
         fs::create_directory(c.site_parent / "real");
         fs::create_directory_symlink(c.site_parent / "real", c.site);
       },
       {},
       ExitProblems,
       "a link"},
      {"a source that is not there",
       [](Collection&) {},
       {"site", "/nonexistent/x", "out"},
       ExitUsage,
       "no such folder"},
      {"no OUT", [](Collection&) {}, {"site", "only-one"}, ExitUsage, ""},
      {"no jobs", [](Collection&) {}, {"site", "a", "b", "--jobs", "0"}, ExitUsage, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // A new collection for each case, so that what one case arranges cannot affect the next.
    Collection c;
    k.arrange(c);
    // symlink_status looks at the link and not at its target. Entries are counted for a real
    // directory; a file, a link or nothing counts as 0.
    const auto before = fs::exists(fs::symlink_status(c.site)) && !fs::is_symlink(c.site) &&
                                fs::is_directory(c.site)
                            ? std::distance(fs::directory_iterator(c.site), {})
                            : 0;
    const auto run = k.args.empty() ? c.Site() : Tool(k.args);
    EXPECT_EQ(run.Status, k.status) << run.Err;
    // An empty message is found in any text, so for the last two cases the status alone decides.
    EXPECT_TRUE(Has(run.Err, k.message)) << run.Err;
    // A refusal must happen before anything is written: no index appears, and a target directory
    // keeps the number of entries it had.
    EXPECT_FALSE(fs::exists(c.site / "index.html"));
    if (fs::is_directory(fs::symlink_status(c.site))) {
      EXPECT_EQ(std::distance(fs::directory_iterator(c.site), {}), before);
    }
  }
}

TEST(Site, ASourceWithoutAnIssueIsNamed) {
  Collection c;
  // The source exists but holds nothing except an empty folder. That is a problem with the
  // content, not with the command line, so the status is not the usage one.
  fs::create_directories(c.src / "empty" / "sub");
  const auto run = Tool({"site", (c.src / "empty").string(), c.site.string()});
  EXPECT_EQ(run.Status, ExitProblems);
  EXPECT_TRUE(Has(run.Err, "empty: not made: ")) << run.Err;
  EXPECT_TRUE(Has(run.Err, "no issue here")) << run.Err;
  // The index is written even when no issue could be made, and it gives the reason there too.
  EXPECT_TRUE(Has(c.Index(), "no issue here"));
}

TEST(Site, ALineOfProgressOnlyForATerminal) {
  Collection c;
  const auto run = c.Site();
  EXPECT_FALSE(Has(run.Err, " issues")) << "no progress where stderr is no terminal";
  // The command is called directly because its last argument is the stream for progress, which
  // stands in for a terminal. No player is given, and the target is a second folder beside the
  // usual one.
  SiteArgs args;
  args.Paths = {c.src.Path().string(), (c.site_parent / "other").string()};
  args.Jobs = 2;
  std::ostringstream out;
  std::ostringstream err;
  std::ostringstream progress;
  EXPECT_EQ(RunSiteCommand(args, out, err, &progress), ExitProblems);
  // Each count starts with a carriage return, so on a terminal it overwrites the one before. The
  // line end comes after the last count only, and broken issues are counted too.
  EXPECT_TRUE(Has(progress.str(), "\r1/6 issues")) << progress.str();
  EXPECT_TRUE(progress.str().ends_with("\r6/6 issues\n")) << progress.str();
}

TEST(Site, SlugsAreSafeUniqueAndStable) {
  const std::pair<const char*, const char*> slugs[] = {
      {"Issue 5 (März).zip", "issue-5-m-rz-zip"},
      {"..", "issue"},
      {".", "issue"},
      {"", "issue"},
      {"---", "issue"},
      {"<script>x", "script-x"},
      {"ABC_def", "abc-def"},
  };
  // The two UTF-8 bytes of the umlaut give a single dash, so März becomes m-rz. A name with
  // nothing usable in it, such as "..", becomes "issue", which keeps the folder inside the site.
  for (const auto& [name, slug] : slugs) EXPECT_EQ(SlugOf(name), slug) << name;
  // Long names are cut to 48 characters.
  EXPECT_EQ(SlugOf(std::string(200, 'a')).size(), 48u);

  std::vector<SiteIssue> issues(4);
  const char* names[] = {"Issue 1", "issue-1", "ISSUE 1", "issue-1-2"};
  for (std::size_t i = 0; i < issues.size(); ++i) issues[i].Name = names[i];
  AssignSlugs(issues);
  std::vector<std::string> got;
  for (const SiteIssue& i : issues) got.push_back(i.Slug);
  // A taken slug gets the next free number, in the order of the list. The first three names all
  // reduce to issue-1, so they become issue-1, issue-1-2 and issue-1-3. The fourth is issue-1-2 by
  // itself, which is taken by then, and becomes issue-1-2-2.
  EXPECT_EQ(got, (std::vector<std::string>{"issue-1", "issue-1-2", "issue-1-3", "issue-1-2-2"}));
}

TEST(Site, AWorkerThatCrashesOrRunsAwayEndsAlone) {
  // The CPU limit is the lower one, so a job that keeps computing meets it before the wall clock
  // limit.
  const ChildLimits limits{.CpuSeconds = 1, .WallSeconds = 3};
  std::vector<ChildOutcome> outcomes(4);
  // All four jobs may run at once, so the crash and the endless loop happen beside jobs that must
  // still end normally.
  RunInChildren(
      outcomes.size(), 4, limits,
      [](std::size_t job) -> int {
        switch (job) {
          case 0:
            return 0;
          case 1:
            std::abort();
          case 2:
            // The counter is volatile so that the loop has an effect the compiler must keep; it
            // could otherwise assume that the loop ends and drop it.
            for (volatile unsigned long spin = 0;;) {
              const unsigned long next = spin + 1;
              spin = next;
            }
          default:
            return 3;
        }
      },
      [&](std::size_t job, const ChildOutcome& outcome) { outcomes[job] = outcome; });
  EXPECT_TRUE(outcomes[0].Exited);
  EXPECT_EQ(outcomes[0].Status, 0);
  // Signal 6 is SIGABRT, raised by the abort in job 1.
  EXPECT_TRUE(Has(OutcomeText(outcomes[1], limits), "crashed (signal 6"));
  EXPECT_TRUE(Has(OutcomeText(outcomes[2], limits), "CPU time"))
      << OutcomeText(outcomes[2], limits);
  EXPECT_EQ(outcomes[3].Status, 3);

  // An ignored SIGCHLD, inherited from whoever started the tool, changes nothing.
  const auto old = signal(SIGCHLD, SIG_IGN);
  std::vector<int> statuses;
  RunInChildren(
      3, 2, limits, [](std::size_t job) { return static_cast<int>(job) + 5; },
      [&](std::size_t, const ChildOutcome& outcome) { statuses.push_back(outcome.Status); });
  // The old handler is put back before the checks, so later tests in this process are not
  // affected.
  signal(SIGCHLD, old);
  // Three jobs run two at a time and may finish in any order, so the statuses are sorted before
  // the comparison.
  std::sort(statuses.begin(), statuses.end());
  EXPECT_EQ(statuses, (std::vector<int>{5, 6, 7}));
}

}  // namespace
}  // namespace issue_tool
