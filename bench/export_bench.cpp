// Export: the time to draw one screen as a PNG picture (still and animated) and as an HTML
// page, with the bytes each one takes, for a text screen and for the worst case of a
// screen whose every cell has another code and attribute; and a list article's pages played
// by the reader.
#include <benchmark/benchmark.h>

#include <string>

#include "export/article_player.h"
#include "export/html_writer.h"
#include "export/screen_render.h"
#include "issue/writer.h"

namespace {

// An article-like screen: a blue panel at the left, grey text on black, a bright title.
pc::ScreenImage TextScreen() {
  pc::ScreenImage screen{};
  const std::string_view words =
      "An issue of the magazine is a string of screens: pictures, menus and articles. ";
  for (int row = 1; row <= pc::ScreenRows; ++row) {
    for (int column = 1; column <= pc::ScreenColumns; ++column) {
      const auto at = static_cast<std::size_t>(pc::CellOffset(column, row));
      const bool panel = column <= 16;
      const bool text = !panel && column >= 18 && column <= 76 && row >= 3 && row <= 22;
      screen[at] = text ? static_cast<pc::Byte>(
                              words[static_cast<std::size_t>(row * 80 + column) % words.size()])
                        : pc::Byte{' '};
      screen[at + 1] = panel ? pc::Byte{0x1F} : (row == 3 ? pc::Byte{0x0E} : pc::Byte{0x07});
    }
  }
  return screen;
}

pc::ScreenImage EveryCell() {
  pc::ScreenImage screen{};
  for (int i = 0; i < pc::ScreenBytes / 2; ++i) {
    screen[static_cast<std::size_t>(2 * i)] = static_cast<pc::Byte>(i % 256);
    screen[static_cast<std::size_t>(2 * i + 1)] = static_cast<pc::Byte>((37 * i + i / 256) % 256);
  }
  return screen;
}

pc::ScreenImage ScreenFor(int which) {
  return which == 0 ? TextScreen() : EveryCell();
}

void BM_ScreenPng(benchmark::State& state) {
  const pc::ScreenImage screen = ScreenFor(static_cast<int>(state.range(0)));
  screen_export::RenderOptions options;
  options.Raster.NineDot = state.range(1) != 0;
  options.Animate = state.range(2) != 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string error;
    const auto png = screen_export::ScreenPng(screen, {}, options, error);
    bytes = png.size();
    benchmark::DoNotOptimize(png.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ScreenPng)
    ->ArgNames({"every_cell", "9px", "animate"})
    ->Args({0, 0, 0})
    ->Args({0, 1, 0})
    ->Args({1, 0, 0})
    ->Args({1, 1, 0})
    ->Args({1, 0, 1})
    ->Unit(benchmark::kMillisecond);

void BM_ScreenHtml(benchmark::State& state) {
  const screen_export::HtmlScreen page{ScreenFor(static_cast<int>(state.range(0))), {}, ""};
  screen_export::HtmlOptions options;
  options.NineDot = state.range(1) != 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string html = screen_export::ScreensHtml({&page, 1}, options);
    bytes = html.size();
    benchmark::DoNotOptimize(html.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ScreenHtml)
    ->ArgNames({"every_cell", "9px"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond);

void BM_ListPagesPlayed(benchmark::State& state) {
  std::string text;
  for (int i = 1; i <= 21 * 10; ++i)
    text +=
        "\x03"
        "4A line of an article, number " +
        std::to_string(i) + "\r\n";
  const auto data = issue::ListData(text, "MAINMENU");
  const auto frame = issue::FilledScreen(0xB0, 0x13);
  for (auto _ : state) {
    const auto played = screen_export::PlayListPages(frame, data);
    benchmark::DoNotOptimize(played.Pages.data());
  }
  state.counters["pages"] = 10;
  state.SetItemsProcessed(state.iterations() * 10);
}
BENCHMARK(BM_ListPagesPlayed)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
