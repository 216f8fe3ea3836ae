// What a reader sees of a record, as words: a picture's rows and their words, a text
// record's lines as the console places them, an article's lines whole, and a record's title
// (what `quendral-issue text` heads it with, and what the contents and the web player's menu
// buttons call the record a choice leads to). Glyphs are UTF-8, by code page 437.
//
//   ScreenText(picture)                   {"┌──┐", "│Hi│", "└──┘"}
//   PictureWords(ScreenText(picture))     "Hi"
//   TitleAfterJump(view, "READING")       "READING THIS MAGAZINE" (an article's first line)
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "issue/issue_view.h"

namespace issue {

// A target's title of a picture or a menu keeps its first words.
inline constexpr std::size_t TitleWords = 8;

// A 4000-byte screen as text: each row's glyphs, trailing blanks dropped, blank rows dropped.
std::vector<std::string> ScreenText(std::span<const Byte> screen);
// The words of lines with the white space between them run together, one space between
// words: {"  two", "  lines "} -> "two lines".
std::string SpacedWords(const std::vector<std::string>& lines);
// The words of a picture's rows alone: without box lines, shades and blocks, one space
// between words ("┌──┐ │Hi│" -> "Hi").
std::string PictureWords(const std::vector<std::string>& rows);
// A text record's bytes as the console places them on an endless screen: 13 to column 1, 10
// a row down, 8 a column left, 7 a bell, every other byte its glyph, rows of 80 columns;
// trailing blanks and blank rows at the end dropped.
std::vector<std::string> WrittenText(std::span<const Byte> data);
// A line of an article as the reader shows it whole: colour codes out, a TAB as three
// spaces, trailing blanks dropped.
std::string ArticleLine(std::span<const Byte> line);
// The first line with something on it, without its leading blanks ("" if none).
std::string FirstLineWithSomething(const std::vector<std::string>& lines);

// A record's title: an article's or a text's first line with something on it, a picture's
// words (a screen, a help screen, a list frame, a menu's picture); "" for other records.
std::string RecordTitle(const RecordView& record);
// A record's title as a choice that leads to it gives it: a picture's or a menu's first
// TitleWords words, else its whole title.
std::string TargetTitle(const RecordView& record);
// The target title of the record a jump to label shows; "" when play shows none.
std::string TitleAfterJump(const IssueView& view, std::string_view label);

}  // namespace issue
