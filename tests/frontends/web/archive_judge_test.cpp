// The page's ZIP listing judged by the reader's archive rules: which entries play under which
// names, the choice among several issues, and the refusals with the reader's messages.
#include "frontends/web/archive_judge.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string Entry(char kind, std::uint64_t size, const std::string& name) {
  return std::string(1, kind) + " " + std::to_string(size) + " " + std::to_string(name.size()) +
         " " + name + "\n";
}

// The record table and the label index, then with the script: an issue.
std::string TwoFiles(const std::string& folder, std::uint64_t size = 100) {
  return Entry('f', size, folder + "quendral.nd1") + Entry('f', size, folder + "Quendral.Ndx");
}
std::string Issue(const std::string& folder, std::uint64_t size = 100) {
  return Entry('f', size, folder + "QUENDRAL.DAT") + TwoFiles(folder, size);
}

using Files = std::vector<std::pair<std::string, std::size_t>>;

std::string Judged(const std::string& listing, int choice = -1,
                   issue_archive::ChosenFolder* chosen = nullptr) {
  issue_archive::ChosenFolder ignored;
  return web::JudgeArchive("a\x1b.zip", listing, choice, chosen ? *chosen : ignored);
}

const std::string Limit =
    "a?.zip: unpacks to more than 64 MiB (--max-unpacked-mib raises the limit)";

// A verdict that plays the issue's three files from the entries numbered: what is left of
// the limit after the listing (the entries' names, places and stated sizes) and the message
// past it, then each file's entry and name in hexadecimal.
std::string Plays(std::uint64_t listing_bytes, std::initializer_list<int> numbers) {
  const char* hex_names[] = {"5155454e4452414c2e444154", "5175656e6472616c2e4e6478",
                             "7175656e6472616c2e6e6431"};  // QUENDRAL.DAT Quendral.Ndx quendral.nd1
  std::string text = "play\n" + std::to_string((64u << 20) - listing_bytes) + "\n" + Limit;
  int place = 0;
  for (int n : numbers) text += "\nf " + std::to_string(n) + " " + hex_names[place++];
  return text;
}

TEST(WebArchiveJudge, ThePlayingFolderAndItsEntries) {
  struct Case {
    const char* Name;
    std::string Listing;
    std::string Folder;
    Files Played;
    std::vector<std::string> Subfolders;
  };
  const Case cases[] = {
      {"top folder",
       Issue(""),
       "",
       {{"QUENDRAL.DAT", 0}, {"Quendral.Ndx", 2}, {"quendral.nd1", 1}},
       {}},
      {"one folder down, beside a deeper copy and a folder entry",
       Entry('d', 0, "Issue5/") + Issue("Issue5/") + Issue("Issue5/deeper/") +
           Entry('d', 0, "Issue5/ART/"),
       "Issue5",
       {{"QUENDRAL.DAT", 1}, {"Quendral.Ndx", 3}, {"quendral.nd1", 2}},
       {"ART"}},
      {"the last of a repeated name",
       Issue("") + Entry('f', 7, "QUENDRAL.DAT"),
       "",
       {{"QUENDRAL.DAT", 3}, {"Quendral.Ndx", 2}, {"quendral.nd1", 1}},
       {}},
  };
  for (const Case& c : cases) {
    issue_archive::ChosenFolder chosen;
    const std::string verdict = Judged(c.Listing, -1, &chosen);
    EXPECT_EQ(verdict.substr(0, 5), "play\n") << c.Name;
    EXPECT_NE(
        verdict.find("\nf " + std::to_string(c.Played[0].second) + " 5155454e4452414c2e444154\n"),
        std::string::npos)
        << c.Name << ": " << verdict;
    EXPECT_EQ(verdict.find("\nd 415254") != std::string::npos, !c.Subfolders.empty())
        << c.Name << ": the folder ART, in hexadecimal, as it is a subfolder";
    EXPECT_EQ(chosen.Folder, c.Folder) << c.Name;
    EXPECT_EQ(chosen.Files, c.Played) << c.Name;
    EXPECT_EQ(chosen.Subfolders, c.Subfolders) << c.Name;
  }
}

TEST(WebArchiveJudge, SeveralIssuesOfferAChoice) {
  const std::string listing = Issue("TWO/") + Issue("");
  EXPECT_EQ(Judged(listing), "choose\n(top folder)\nTWO");
  issue_archive::ChosenFolder two;
  // Each entry costs its name, 256 bytes for its place, and its stated 100 bytes.
  const std::uint64_t listed = 3 * (16 + 256 + 100) + 3 * (12 + 256 + 100);
  EXPECT_EQ(Judged(listing, 1, &two), Plays(listed, {0, 2, 1}));
  EXPECT_EQ(two.Folder, "TWO");
  EXPECT_EQ(Judged(listing, 0), Plays(listed, {3, 5, 4}) + "\nd 54574f");  // and the folder TWO
}

TEST(WebArchiveJudge, HostileListingsAreRefusedWithTheReadersMessages) {
  std::string many;
  for (int i = 0; i < 270000; ++i) many += Entry('f', 0, "x");
  struct Case {
    const char* Name;
    std::string Listing;
    std::string Message;
  };
  const Case cases[] = {
      {"a bomb", Issue("") + Entry('f', 64ull << 20, "FILL"), "refuse\n" + Limit},
      {"too many entries", many + Issue(""), "refuse\n" + Limit},
      {"dot-dot", Entry('f', 1, "../QUENDRAL.DAT") + TwoFiles(""),
       "refuse\na?.zip: no issue found (QUENDRAL.DAT, QUENDRAL.ND1 and QUENDRAL.NDX in the top "
       "folder or one folder below it)\n  skipped: ../QUENDRAL.DAT (unsafe name)"},
      {"a link and an absolute name",
       Entry('l', 11, "QUENDRAL.DAT") + Entry('f', 1, "/QUENDRAL.DAT") + TwoFiles(""),
       "\n  skipped: QUENDRAL.DAT (a link)\n  skipped: /QUENDRAL.DAT (unsafe name)"},
      {"encrypted", Entry('F', 1, "QUENDRAL.DAT"),
       "refuse\na?.zip: encrypted entry QUENDRAL.DAT (not supported)"},
      {"a name longer than the listing", "f 1 99 QUENDRAL.DAT\n",
       "refuse\na?.zip: damaged or unreadable archive: its listing is malformed"},
      {"no number", "f x 1 a\n", "its listing is malformed"},
  };
  for (const Case& c : cases) {
    const std::string verdict = Judged(c.Listing);
    EXPECT_NE(verdict.find(c.Message), std::string::npos) << c.Name << ": " << verdict;
  }
}

}  // namespace
