// The terminal screen writer on fixed workloads: CPU time per frame, and bytes sent per frame
// against a floor. Each workload alternates between two frames, so every frame is a change;
// the last benchmark sums the four kinds together.
//
// The floor, for xterm's strings: for each run of cells whose look changes, the cheapest
// cursor move to it (none when the cursor is there; a cursor-forward or an address), one
// merged SGR only where a colour that can be seen changes (never the foreground of a blank
// nor the background of a full block), the glyphs, and an erase (ECH, or EL at the line's
// end) for a run of blanks where it is shorter than the spaces.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <string_view>

#include "frontends/terminal/cell_style.h"
#include "frontends/terminal/screen_writer.h"
#include "pc/cp437.h"

namespace {

using terminal::ColourDepth;

void Put(pc::Frame& f, int column, int row, std::string_view text, pc::Byte attribute) {
  for (std::size_t i = 0; i < text.size() && column + static_cast<int>(i) <= 80; ++i) {
    const auto offset = static_cast<std::size_t>(pc::CellOffset(column + static_cast<int>(i), row));
    f.Video[offset] = static_cast<pc::Byte>(text[i]);
    f.Video[offset + 1] = attribute;
  }
}

pc::Frame Filled(pc::Byte ch, pc::Byte attribute) {
  pc::Frame f;
  for (std::size_t i = 0; i < f.Video.size(); i += 2) {
    f.Video[i] = ch;
    f.Video[i + 1] = attribute;
  }
  f.CursorShape = 0x2000;
  return f;
}

void Box(pc::Frame& f, int left, int top, int right, int bottom, pc::Byte attribute) {
  for (int c = left + 1; c < right; ++c) {
    Put(f, c, top, "\xCD", attribute);
    Put(f, c, bottom, "\xCD", attribute);
  }
  for (int r = top + 1; r < bottom; ++r) {
    Put(f, left, r, "\xBA", attribute);
    Put(f, right, r, "\xBA", attribute);
  }
  Put(f, left, top, "\xC9", attribute);
  Put(f, right, top, "\xBB", attribute);
  Put(f, left, bottom, "\xC8", attribute);
  Put(f, right, bottom, "\xBC", attribute);
}

pc::Frame Picture(int seed) {
  pc::Frame f = Filled(' ', 0x07);
  for (std::size_t i = 0; i < 2000; ++i) {
    f.Video[i * 2] = static_cast<pc::Byte>((i * 7 + static_cast<std::size_t>(seed) * 13) % 256);
    f.Video[i * 2 + 1] =
        static_cast<pc::Byte>((i / 80 * 16 + i % 7 + static_cast<std::size_t>(seed)) % 128);
  }
  return f;
}

pc::Frame ListPage(int page, int page_count) {
  pc::Frame f = Filled(' ', 0x07);
  Box(f, 16, 1, 79, 23, 0x03);
  Put(f, 2, 2, "QUENDRAL", 0x0E);
  Put(f, 2, 4, "Articles", 0x07);
  for (int line = 0; line < 20; ++line) {
    const int number = page * 20 + line + 1;
    std::string text = "Line " + std::to_string(number) + " of the article's body text";
    if (number % 3 == 0) text += ", with a longer tail this time.";
    Put(f, 18, 2 + line, text, number % 5 == 0 ? 0x0B : 0x07);
  }
  Put(f, 4, 22, "Page " + std::to_string(page + 1) + " of " + std::to_string(page_count), 0x07);
  Put(f, 20, 25, "Enter next  PgUp back  Ctrl-P print  Esc menu", 0x08);
  return f;
}

pc::Frame StatusChange(int page) {
  pc::Frame f = ListPage(0, 9);
  Put(f, 4, 22, "Page " + std::to_string(page + 1) + " of 9", 0x07);
  Put(f, 66, 25, page % 2 == 0 ? "  " : "\x10\x11", 0x0F);
  return f;
}

pc::Frame Menu() {
  pc::Frame f = Filled(' ', 0x07);
  Box(f, 20, 4, 60, 20, 0x0B);
  Put(f, 33, 6, "M A I N   M E N U", 0x0E);
  Put(f, 26, 9, "A  An article", 0x0F);
  Put(f, 26, 11, "T  A text page", 0x0F);
  Put(f, 26, 15, "Esc  Quit", 0x0F);
  return f;
}

pc::Frame Help() {
  pc::Frame f = Filled(' ', 0x4F);
  Box(f, 15, 5, 65, 19, 0x4E);
  Put(f, 35, 7, "H E L P", 0x4E);
  Put(f, 20, 10, "F1     this help (any key closes it)", 0x4F);
  Put(f, 20, 11, "Home   the main menu", 0x4F);
  Put(f, 20, 14, "In articles: Enter/PgDn next page,", 0x4F);
  return f;
}

std::size_t Digits(int n) {
  return std::to_string(n).size();
}

// The SGR parameters of one capability string (ESC [ ... m).
std::string_view Parameters(const std::string& sgr) {
  return std::string_view(sgr).substr(2, sgr.size() - 3);
}

struct Seen {
  pc::Byte Shown = ' ';
  int Foreground = -1;  // -2: not seen
  int Background = -1;
  bool Blank = false;
  bool operator==(const Seen&) const = default;
};

Seen SeenCell(const pc::Frame& f, int row, int column, const terminal::StyleTable& styles) {
  const auto offset = static_cast<std::size_t>(pc::CellOffset(column + 1, row + 1));
  const terminal::CellStyle& style = styles[f.Video[offset + 1]];
  pc::Byte shown = f.Video[offset];
  if (style.Invisible || shown == 0 || shown == 255) shown = ' ';
  Seen seen{shown, style.Foreground, style.Background, shown == ' '};
  if (seen.Blank) seen.Foreground = -2;
  if (shown == 0xDB) seen.Background = -2;
  return seen;
}

// The floor's bytes to bring a terminal showing from to showing to (16 or 24-bit colour).
std::size_t FloorBytes(const pc::Frame& from, const pc::Frame& to,
                       const terminal::TerminalCaps& caps) {
  const terminal::StyleTable styles = terminal::MakeStyleTable(terminal::LookOf(to, true));
  std::size_t bytes = 0;
  int cursor_row = -1;
  int cursor_column = -1;
  int foreground = -3;  // unknown
  int background = -3;
  auto colours = [&](const Seen& cell) {
    std::size_t parameters = 0;
    int count = 0;
    if (cell.Foreground >= 0 && cell.Foreground != foreground) {
      parameters += Parameters(caps.Foreground[static_cast<std::size_t>(cell.Foreground)]).size();
      foreground = cell.Foreground;
      ++count;
    }
    if (cell.Background >= 0 && cell.Background != background) {
      parameters += Parameters(caps.Background[static_cast<std::size_t>(cell.Background)]).size();
      background = cell.Background;
      ++count;
    }
    if (count > 0) bytes += 3 + parameters + static_cast<std::size_t>(count - 1);
  };
  for (int row = 0; row < pc::ScreenRows; ++row) {
    for (int column = 0; column < pc::ScreenColumns;) {
      const Seen cell = SeenCell(to, row, column, styles);
      if (SeenCell(from, row, column, styles) == cell) {
        ++column;
        continue;
      }
      if (cursor_row != row || cursor_column != column) {
        const std::size_t address = 4 + Digits(row + 1) + Digits(column + 1);
        const bool forward = cursor_row == row && cursor_column < column;
        bytes += forward ? std::min(address, 3 + Digits(column - cursor_column)) : address;
      }
      if (cell.Blank) {
        int end = column + 1;
        while (end < pc::ScreenColumns && SeenCell(to, row, end, styles) == cell) ++end;
        const auto count = static_cast<std::size_t>(end - column);
        const bool more = end < pc::ScreenColumns &&
                          !(SeenCell(from, row, end, styles) == SeenCell(to, row, end, styles));
        const std::size_t erase = end == pc::ScreenColumns
                                      ? 3
                                      : 3 + Digits(static_cast<int>(count)) +
                                            (more ? 3 + Digits(static_cast<int>(count)) : 0);
        colours(cell);
        cursor_row = row;
        if (count <= erase) {
          bytes += count;  // spaces
          cursor_column = end;
        } else {
          bytes += erase;  // with the move past the run when more follows
          cursor_column = more ? end : column;
        }
        column = end;
        continue;
      }
      colours(cell);
      bytes += pc::Cp437GlyphUtf8(cell.Shown).size();
      ++column;
      cursor_row = row;
      cursor_column = column;
    }
  }
  return bytes;
}

struct Sent {
  std::size_t Bytes = 0;
  std::size_t Floor = 0;
};

// Draws b then a (after a first a), frames times, and counts the bytes against the floor.
Sent Alternate(terminal::ScreenWriter& writer, const terminal::TerminalCaps& caps,
               const pc::Frame& a, const pc::Frame& b, std::string& out) {
  Sent sent;
  out.clear();
  writer.Draw(b, out);
  sent.Bytes += out.size();
  out.clear();
  writer.Draw(a, out);
  sent.Bytes += out.size();
  sent.Floor = FloorBytes(a, b, caps) + FloorBytes(b, a, caps);
  return sent;
}

void Report(benchmark::State& state, const Sent& sent) {
  state.counters["bytes_per_frame"] = static_cast<double>(sent.Bytes) / 2;
  state.counters["floor_bytes"] = static_cast<double>(sent.Floor) / 2;
  state.counters["ratio"] = static_cast<double>(sent.Bytes) / static_cast<double>(sent.Floor);
}

// xterm's own terminfo entry: with bce.
terminal::TerminalCaps Xterm(ColourDepth depth) {
  terminal::CapStrings strings = terminal::XtermCapStrings();
  strings.BackColourErase = true;
  return terminal::MakeCaps(strings, depth);
}

void Kind(benchmark::State& state, const pc::Frame& a, const pc::Frame& b) {
  const auto depth = static_cast<ColourDepth>(state.range(0));
  const terminal::TerminalCaps caps = Xterm(depth);
  terminal::ScreenWriter writer(caps);
  std::string out;
  writer.Draw(a, out);
  Sent sent;
  for (auto _ : state) {
    sent = Alternate(writer, caps, a, b, out);
    benchmark::DoNotOptimize(out.data());
  }
  Report(state, sent);
}

void BM_FullPictureChange(benchmark::State& state) {
  Kind(state, Picture(0), Picture(1));
}
void BM_ListPageTurn(benchmark::State& state) {
  Kind(state, ListPage(2, 9), ListPage(3, 9));
}
void BM_PageNumberAndStatus(benchmark::State& state) {
  Kind(state, StatusChange(2), StatusChange(3));
}
void BM_HelpOverlayShownAndRemoved(benchmark::State& state) {
  Kind(state, Menu(), Help());
}

// The four kinds together, each pair drawn in turn by one writer.
void BM_AllKindsTogether(benchmark::State& state) {
  const auto depth = static_cast<ColourDepth>(state.range(0));
  const terminal::TerminalCaps caps = Xterm(depth);
  const std::pair<pc::Frame, pc::Frame> pairs[] = {{Picture(0), Picture(1)},
                                                   {ListPage(2, 9), ListPage(3, 9)},
                                                   {StatusChange(2), StatusChange(3)},
                                                   {Menu(), Help()}};
  Sent total;
  std::string out;
  for (auto _ : state) {
    total = {};
    for (const auto& [a, b] : pairs) {
      terminal::ScreenWriter writer(caps);
      out.clear();
      writer.Draw(a, out);
      const Sent sent = Alternate(writer, caps, a, b, out);
      total.Bytes += sent.Bytes;
      total.Floor += sent.Floor;
    }
    benchmark::DoNotOptimize(out.data());
  }
  Report(state, total);
}

// Argument: the colour depth (2 = 16 colours, 3 = 24-bit).
BENCHMARK(BM_FullPictureChange)->Arg(2)->Arg(3);
BENCHMARK(BM_ListPageTurn)->Arg(2)->Arg(3);
BENCHMARK(BM_PageNumberAndStatus)->Arg(2)->Arg(3);
BENCHMARK(BM_HelpOverlayShownAndRemoved)->Arg(2)->Arg(3);
BENCHMARK(BM_AllKindsTogether)->Arg(2)->Arg(3);

}  // namespace

BENCHMARK_MAIN();
