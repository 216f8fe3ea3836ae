// Exporting an issue's pictures and articles: every screen it holds as a PNG and an HTML
// page, every article (list and text records) as one HTML page of the pages the reader
// draws for it (and a PNG per page), and an index page that opens with the issue's
// contents and then lists the records and labels with thumbnails. What the export is given
// is plain: the tools decide from the issue which records are screens or articles, their
// words and titles (ExportPlan); this room draws, names and writes them.
//
//   OUT/index.html                 the contents, then records and labels, thumbnails, links
//   OUT/cover.png, .html           a screen (a screen record, a menu picture, the help
//                                  screen, a list frame), named by its record's first label
//   OUT/reading.html               an article, page after page
//   OUT/reading-1.png ...          its pages
//   OUT/record-0007.html           a record without a label (or whose label's name is taken)
//   OUT/thumbs/reading.png         index thumbnails (a quarter of the size)
//   OUT/.quendral-export           marks the folder as an export: OUT must be new, empty or
//                                  an earlier export, so an export never writes into a
//                                  folder of other files
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "export/screen_render.h"
#include "pc/types.h"

namespace screen_export {

enum class ItemKind { Screen, List, Text };

struct ExportItem {
  int Record = 0;
  ItemKind Kind = ItemKind::Screen;
  std::string What;                 // "screen", "menu picture", "help screen", ...
  pc::ScreenImage Screen{};         // Kind Screen
  std::vector<pc::Byte> Data;       // List and Text: the record's data
  std::vector<pc::Byte> ListFrame;  // List: the frame it is shown in, or empty
  std::vector<std::string> Labels;  // UTF-8 names of the record's labels, in index order
  std::string Title;                // UTF-8: the page's heading; empty: none of its own
  // The words of each page (Screen: one), UTF-8 lines, shown beside the drawn page; pages
  // past the list are drawn without words.
  std::vector<std::vector<std::string>> Words;
  std::string Alt;  // Screen: the picture's alternative text (UTF-8); empty: its kind
  std::optional<std::string> Keys;  // a keyboard script from the start to its screen
};

// One choice of the main menu, for the contents at the top of the index.
struct ContentsEntry {
  std::string Key;                  // UTF-8
  std::string Label;                // UTF-8
  int Record = 0;                   // the record the reader runs after the jump
  int Shows = 0;                    // the record whose page shows it (0: none exported)
  std::string Title;                // UTF-8
  std::optional<std::string> Keys;  // a keyboard script from the start to what it shows
};

struct IndexRecord {
  int Record = 0;
  std::string Opcode;               // UTF-8, such as "menu"
  std::string Summary;              // UTF-8
  std::vector<std::string> Labels;  // UTF-8
};

struct IndexLabel {
  std::string Name;  // UTF-8 glyphs of the name's bytes
  int Record = 0;
};

struct ExportPlan {
  std::string Title;  // UTF-8
  std::vector<ExportItem> Items;
  std::vector<ContentsEntry> Contents;  // the main menu's choices; may be empty
  std::vector<IndexRecord> Records;     // the index page's listing; empty: no index page
  std::vector<IndexLabel> Labels;
  std::vector<std::string> Notes;  // records left out or drawn in part, and why
};

struct ExportOptions {
  RenderOptions Render;
  bool Png = true;
  bool Html = true;
  // The web player's page: the contents and the articles' pages link to it with the keys
  // that play to them ("Play from here"); empty: no such links.
  std::string PlayerUrl;
};

// The name of the file that marks a folder as an export.
inline constexpr std::string_view ExportMark = ".quendral-export";

// A record the export shows, and where: what a site links to without naming pages again.
struct ExportedRecord {
  int Record = 0;
  std::string Heading;  // UTF-8: the heading its page carries
  // Each page's place, relative to the export folder: "reading.html#p2" for page 2 of an
  // article, "cover.html" for a screen (its picture's name when no HTML is written).
  std::vector<std::string> Links;
};

struct ExportResult {
  int FilesWritten = 0;
  std::vector<ExportedRecord> Exported;  // in the plan's order
  std::vector<std::string> Notes;        // records shown with the reader's error screen, ...
  std::string Error;                     // set when a file could not be written: the export stopped
};

// A screen as the index's thumbnails draw it (a quarter of each side); empty with a
// message in error on failure.
PngBytes ScreenThumbnailPng(const pc::ScreenImage& screen, const pc::ScreenLook& look,
                            const RenderOptions& options, std::string& error);

// done of total items exported, after each item.
using ExportProgress = std::function<void(std::size_t done, std::size_t total)>;

ExportResult ExportIssue(const ExportPlan& plan, const std::filesystem::path& out_dir,
                         const ExportOptions& options, const ExportProgress& progress = {});

}  // namespace screen_export
