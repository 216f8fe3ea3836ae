// The rooms of src/ are layers: a file may include its own room and the rooms below it,
// never one above or beside it. The table of allowed edges is the picture of
// docs/architecture.md; a new edge is a change of that picture, made here and there (a test
// holds the two together).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Room {
  std::string Name;
  std::set<std::string> MayInclude;
};

// From the bottom up.
const std::vector<Room>& Rooms() {
  static const std::vector<Room> rooms = {
      {"pc", {}},
      {"cli", {}},
      {"issue", {"pc"}},
      {"core", {"pc", "issue"}},
      {"menus", {"core", "pc", "issue"}},
      {"lists", {"core", "pc", "issue"}},
      {"player", {"menus", "lists", "core", "pc", "issue"}},
      {"archive", {"pc", "issue"}},
      {"frontends/terminal", {"player", "pc", "issue"}},
      {"export", {"player", "lists", "core", "pc", "issue"}},
      {"frontends/web", {"player", "archive", "pc", "issue"}},
      {"tools/frames", {"cli", "pc", "issue"}},
      {"tools/issue",
       {"cli", "export", "archive", "player", "menus", "lists", "core", "pc", "issue"}},
      {"app/quendral",
       {"cli", "frontends/terminal", "archive", "player", "menus", "lists", "core", "pc", "issue"}},
  };
  return rooms;
}

// The room a path under src/ belongs to: the longest room name it starts with.
std::string RoomOf(const std::string& path) {
  std::string best;
  for (const Room& room : Rooms()) {
    const std::string& name = room.Name;
    if (path.size() > name.size() && path.compare(0, name.size(), name) == 0 &&
        path[name.size()] == '/' && name.size() > best.size())
      best = name;
  }
  return best;
}

TEST(IncludeLayers, EveryIncludeRunsToItsOwnRoomOrBelow) {
  const fs::path src = fs::path(QUENDRAL_SOURCE_DIR) / "src";
  std::map<std::string, const Room*> by_name;
  for (const Room& room : Rooms()) by_name[room.Name] = &room;
  std::vector<std::string> wrong;
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    const std::string path = fs::relative(entry.path(), src).generic_string();
    const std::string from = RoomOf(path);
    if (from.empty()) {
      wrong.push_back(path + ": in no room of the table");
      continue;
    }
    ++files;
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line)) {
      const std::string prefix = "#include \"";
      if (line.rfind(prefix, 0) != 0) continue;
      const std::string target =
          line.substr(prefix.size(), line.find('"', prefix.size()) - prefix.size());
      const std::string to = RoomOf(target);
      if (to.empty()) {
        wrong.push_back(path + " includes " + target + ", which is in no room");
      } else if (to != from && by_name[from]->MayInclude.count(to) == 0) {
        wrong.push_back(path + " (" + from + ") includes " + target + " (" + to + ")");
      }
    }
  }
  EXPECT_GT(files, 50);
  std::string report;
  for (const std::string& w : wrong) report += "  " + w + "\n";
  EXPECT_TRUE(wrong.empty()) << "includes against the layers:\n" << report;
}

TEST(IncludeLayers, TheTableItselfPointsOnlyDownward) {
  // A room may include only rooms listed before it, so no two rooms include each other.
  std::set<std::string> below;
  for (const Room& room : Rooms()) {
    for (const std::string& to : room.MayInclude)
      EXPECT_TRUE(below.count(to) == 1)
          << room.Name << " may include " << to << ", which is not below it";
    below.insert(room.Name);
  }
}

// docs/architecture.md draws the table under "## Arrows", one room a line followed by the
// rooms it may include; the picture and the table must say the same.
TEST(IncludeLayers, TheNotesDrawTheTable) {
  std::ifstream in(fs::path(QUENDRAL_SOURCE_DIR) / "docs" / "architecture.md");
  ASSERT_TRUE(in.is_open());
  std::map<std::string, std::set<std::string>> drawn;
  std::string line;
  bool in_section = false;
  while (std::getline(in, line)) {
    if (line.rfind("## ", 0) == 0) in_section = line == "## Arrows";
    if (!in_section || line.rfind("    ", 0) != 0) continue;
    std::istringstream words(line);
    std::string room;
    std::string to;
    words >> room;
    while (words >> to) drawn[room].insert(to);
    drawn[room];  // a room that includes nothing
  }
  std::map<std::string, std::set<std::string>> table;
  for (const Room& room : Rooms()) table[room.Name] = room.MayInclude;
  EXPECT_EQ(drawn, table);
}

}  // namespace
