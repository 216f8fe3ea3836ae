// Export: the time to draw one screen as a PNG picture (still and animated) and as an HTML
// page, with the bytes each one takes, for a text screen and for the worst case of a
// screen whose every cell has another code and attribute; and a list article's pages played
// by the reader. The PNG figures are CPU time against a floor: libpng at zlib level 6, no
// filter, on the same 4-bit pixels packed before the clock starts.
#include <benchmark/benchmark.h>
#include <png.h>

#include <array>
#include <csetjmp>
#include <string>
#include <vector>

#include "floor_ratio.h"

#include "export/article_player.h"
#include "export/html_writer.h"
#include "export/raster.h"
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
      // Offset of the cell's character byte; its attribute is the byte after it. Rows and columns
      // count from 1.
      const auto at = static_cast<std::size_t>(pc::CellOffset(column, row));
      const bool panel = column <= 16;
      const bool text = !panel && column >= 18 && column <= 76 && row >= 3 && row <= 22;
      // The sentence is 79 characters long, so row * 80 + column picks letter (row + column) % 79,
      // and each row starts one letter further on than the row above. Row 3, column 18 gives 258 %
      // 79 = 21, the "i" in "magazine".
      screen[at] = text ? static_cast<pc::Byte>(
                              words[static_cast<std::size_t>(row * 80 + column) % words.size()])
                        : pc::Byte{' '};
      // The panel is tested first, so row 3 takes the title colour only to the right of it.
      screen[at + 1] = panel ? pc::Byte{0x1F} : (row == 3 ? pc::Byte{0x0E} : pc::Byte{0x07});
    }
  }
  return screen;
}

// Codes repeat every 256 cells. As 37 is odd, the attributes also take all 256 values in such a
// block, and i / 256 shifts them by one from block to block, so no pair comes twice: cell 0 is
// code 0 with attribute 0, cell 256 is code 0 with attribute 1.
pc::ScreenImage EveryCell() {
  pc::ScreenImage screen{};
  for (int i = 0; i < pc::ScreenBytes / 2; ++i) {
    screen[static_cast<std::size_t>(2 * i)] = static_cast<pc::Byte>(i % 256);
    screen[static_cast<std::size_t>(2 * i + 1)] = static_cast<pc::Byte>((37 * i + i / 256) % 256);
  }
  return screen;
}

// Maps the every_cell argument to a screen: 0 is the text screen, anything else the worst case.
pc::ScreenImage ScreenFor(int which) {
  return which == 0 ? TextScreen() : EveryCell();
}

struct FloorOutput {
  std::size_t Bytes = 0;
};

// libpng's write callback: it adds up the lengths and drops the data, so the floor pays for no
// output buffer or file.
void CountBytes(png_structp png, png_bytep, png_size_t length) {
  static_cast<FloorOutput*>(png_get_io_ptr(png))->Bytes += length;
}

// Given a null flush function, libpng would use its default one, which treats the I/O pointer as a
// FILE; here that pointer is a FloorOutput.
void NoFlush(png_structp) {}

// The floor: the packed rows of a 4-bit palette picture through libpng, level 6, no filter.
std::size_t FloorPng(int width, int height, std::vector<png_bytep>& rows) {
  FloorOutput output;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back here, and the floor then returns 0 bytes. The jump
  // must be set before the calls below that can fail.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return 0;
  }
  png_set_write_fn(png, &output, CountBytes, NoFlush);
  png_set_compression_level(png, 6);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 4,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // Sixteen entries cover every 4-bit value. The colours may all stay black, since the palette is
  // stored uncompressed and does not change the size.
  std::array<png_color, 16> palette{};
  png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  // libpng keeps these row pointers without copying the pixels, so the rows must stay valid until
  // png_write_png returns.
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return output.Bytes;
}

// Arguments: every_cell, 9px, animate, smallest.
void BM_ScreenPng(benchmark::State& state) {
  const pc::ScreenImage screen = ScreenFor(static_cast<int>(state.range(0)));
  screen_export::RenderOptions options;
  options.Raster.NineDot = state.range(1) != 0;
  options.Animate = state.range(2) != 0;
  options.Compression = state.range(3) != 0 ? screen_export::PngCompression::Smallest
                                            : screen_export::PngCompression::Fast;
  const screen_export::IndexedImage image =
      screen_export::RasterizeScreen(screen, {}, options.Raster);
  // Two pixels share a byte, rounded up for an odd width: 5 pixels take 3 bytes.
  const std::size_t stride = static_cast<std::size_t>(image.Width + 1) / 2;
  std::vector<png_byte> packed(stride * static_cast<std::size_t>(image.Height));
  for (std::size_t i = 0; i < image.Pixels.size(); ++i) {
    // Row times stride, plus half the column. At width 640, pixel 643 is row 1, column 3: byte 320
    // + 1 = 321.
    const std::size_t at = i / static_cast<std::size_t>(image.Width) * stride +
                           i % static_cast<std::size_t>(image.Width) / 2;
    // PNG puts the left pixel in the high four bits. The halves are merged into zeroed bytes, so
    // each value must be below 16; testing i instead of the column relies on an even width.
    packed[at] =
        static_cast<png_byte>(packed[at] | (i % 2 == 0 ? image.Pixels[i] << 4 : image.Pixels[i]));
  }
  // These point into packed, which must not be resized from here on.
  std::vector<png_bytep> rows;
  for (int y = 0; y < image.Height; ++y)
    rows.push_back(packed.data() + static_cast<std::size_t>(y) * stride);
  std::size_t bytes = 0;
  std::size_t floor_bytes = 0;
  bench::AgainstFloor(
      state, bench::Clock::ThreadCpu,
      [&] {
        std::string error;
        const auto png = screen_export::ScreenPng(screen, {}, options, error);
        bytes = png.size();
        benchmark::DoNotOptimize(png.data());
      },
      [&] { floor_bytes = FloorPng(image.Width, image.Height, rows); });
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["floor_bytes"] = static_cast<double>(floor_bytes);
}
// Smallest is measured only without 9px, and animate only on the every-cell screen.
BENCHMARK(BM_ScreenPng)
    ->ArgNames({"every_cell", "9px", "animate", "smallest"})
    ->Args({0, 0, 0, 0})
    ->Args({0, 0, 0, 1})
    ->Args({0, 1, 0, 0})
    ->Args({1, 0, 0, 0})
    ->Args({1, 0, 0, 1})
    ->Args({1, 1, 0, 0})
    ->Args({1, 0, 1, 0})
    ->Unit(benchmark::kMillisecond);

void BM_ScreenHtml(benchmark::State& state) {
  // Built before the loop, so only the writing of the HTML is timed.
  const screen_export::HtmlScreen page{ScreenFor(static_cast<int>(state.range(0))), {}, "", "", {}};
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
  // 210 lines, ten pages of 21. The literal is split after \x03 because a hex escape would
  // otherwise swallow the "4A" that follows.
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
  // The page count is written out here and below, not taken from the result, so it must change
  // together with the number of lines above.
  state.counters["pages"] = 10;
  state.SetItemsProcessed(state.iterations() * 10);
}
BENCHMARK(BM_ListPagesPlayed)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
