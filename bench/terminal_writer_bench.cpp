// The terminal screen writer on fixed workloads: CPU time per frame, and bytes sent per frame
// against the least possible (the UTF-8 glyphs of the changed cells alone, no moves, no
// attributes). Each workload alternates between two frames, so every frame is a change.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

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

std::size_t LeastBytes(const pc::Frame& from, const pc::Frame& to) {
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < to.Video.size(); i += 2) {
    if (from.Video[i] != to.Video[i] || from.Video[i + 1] != to.Video[i + 1]) {
      bytes += pc::Cp437GlyphUtf8(to.Video[i]).size();
    }
  }
  return bytes;
}

void Alternate(benchmark::State& state, const pc::Frame& a, const pc::Frame& b, ColourDepth depth) {
  terminal::ScreenWriter writer(terminal::MakeCaps(terminal::XtermCapStrings(), depth));
  std::string out;
  writer.Draw(a, out);
  const std::size_t least = (LeastBytes(a, b) + LeastBytes(b, a)) / 2;
  std::size_t sent = 0;
  long frames = 0;
  for (auto _ : state) {
    out.clear();
    writer.Draw(frames % 2 == 0 ? b : a, out);
    sent += out.size();
    ++frames;
    benchmark::DoNotOptimize(out.data());
  }
  const double per_frame = static_cast<double>(sent) / static_cast<double>(frames);
  state.counters["bytes_per_frame"] = per_frame;
  state.counters["least_bytes"] = static_cast<double>(least);
  state.counters["ratio"] = per_frame / static_cast<double>(least);
}

void BM_FullPictureChange(benchmark::State& state) {
  Alternate(state, Picture(0), Picture(1), static_cast<ColourDepth>(state.range(0)));
}
void BM_ListPageTurn(benchmark::State& state) {
  Alternate(state, ListPage(2, 9), ListPage(3, 9), static_cast<ColourDepth>(state.range(0)));
}
void BM_PageNumberAndStatus(benchmark::State& state) {
  Alternate(state, StatusChange(2), StatusChange(3), static_cast<ColourDepth>(state.range(0)));
}
void BM_HelpOverlayShownAndRemoved(benchmark::State& state) {
  Alternate(state, Menu(), Help(), static_cast<ColourDepth>(state.range(0)));
}

// Argument: the colour depth (2 = 16 colours, 3 = 24-bit).
BENCHMARK(BM_FullPictureChange)->Arg(2)->Arg(3);
BENCHMARK(BM_ListPageTurn)->Arg(2)->Arg(3);
BENCHMARK(BM_PageNumberAndStatus)->Arg(2)->Arg(3);
BENCHMARK(BM_HelpOverlayShownAndRemoved)->Arg(2)->Arg(3);

}  // namespace

BENCHMARK_MAIN();
