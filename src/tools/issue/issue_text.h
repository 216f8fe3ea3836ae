// An issue's words, read by the reader's own rules: every article (list record) as the
// pages the list viewer shows, its lines whole as the printer gets them, colour codes taken
// out and TABs as the three spaces the screen shows; every text record as the text it
// writes; every picture as the text it shows row by row; every menu with its choices and
// the record the reader runs after each jump; the contents (the main menu's choices with
// their targets' titles); and the order in which a reader meets the records. Records the
// reader could not play are named. `quendral-issue text` prints this; the export takes its
// titles, words and alternative texts from it.
//
//   const IssueWords words = ReadIssueWords(view);
//   for (const RecordWords& r : words.Records) ...   // r.Kind, r.Pages, r.Choices, ...
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "issue/record_titles.h"
#include "tools/issue/issue_view.h"

namespace issue_tool {

// Lines an article page holds, as the list viewer pages it.
inline constexpr std::size_t ArticlePageLines = 21;

enum class WordsKind { Picture, Text, Menu, Article };

struct ChoiceWords {
  std::string Key;    // the key character's glyph (UTF-8)
  std::string Label;  // UTF-8 glyphs of the label
  int Record = 0;     // the record the reader runs after the jump (0: none in the issue)
};

struct RecordWords {
  int Record = 0;
  // UTF-8: the labels whose jump shows the record, then those placed on it
  std::vector<std::string> Labels;
  WordsKind Kind = WordsKind::Picture;
  std::string What;  // "screen", "help screen", "list frame", "menu picture", "text", ...
  // Picture: its rows; Text: its lines; Menu: its picture's rows (empty without one).
  std::vector<std::string> Lines;
  std::vector<ChoiceWords> Choices;             // Menu
  std::string Title;                            // Article, Text; Picture: its first words
  std::vector<std::vector<std::string>> Pages;  // Article
  std::string Return;                           // Article: its return label (UTF-8)
  std::vector<std::string> Problems;            // why the reader cannot play it, if so
  // a keyboard script from the start to its screen (key_paths.h), if one was found
  std::optional<std::string> Keys;
};

struct ContentsWords {
  std::string Key;
  std::string Label;
  int Record = 0;                   // the record run after the jump
  int Shows = 0;                    // the record whose screen the reader then shows (0: none)
  std::string Title;                // that record's title
  std::optional<std::string> Keys;  // a keyboard script from the start to that screen
};

struct IssueWords {
  std::vector<ContentsWords> Contents;
  std::vector<RecordWords> Records;   // in record order
  std::vector<int> ReadingOrder;      // record numbers of Records
  std::vector<std::string> Problems;  // every record's problems, "record N: ..."
  const RecordWords* Find(int record) const;
};

IssueWords ReadIssueWords(const IssueView& view);

// A picture's rows and their words (issue/record_titles.h).
using issue::PictureWords;
using issue::ScreenText;

}  // namespace issue_tool
