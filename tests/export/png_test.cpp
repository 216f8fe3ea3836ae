// PNG pictures of screens: golden pictures of a screen holding every code and attribute in
// each look, the palette and the blink rules cell by cell, whole-pixel enlargement, the DOS
// aspect, and the animated picture's frames.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <fstream>

#include "export/screen_render.h"
#include "export_fixture.h"
#include "pc/palette.h"
#include "pc/vga_font.h"

namespace export_test {
namespace {

using screen_export::RasterizeScreen;
using screen_export::RasterOptions;
using screen_export::RenderOptions;

// The macro must be defined as a string when this is compiled.
const std::filesystem::path GoldenDir = QUENDRAL_EXPORT_GOLDEN_DIR;

std::vector<std::uint8_t> Png(const pc::ScreenImage& screen, const pc::ScreenLook& look,
                              const RenderOptions& options) {
  std::string error;
  auto png = screen_export::ScreenPng(screen, look, options, error);
  // Not fatal: the bytes are returned even after an error, and the caller's own checks decide
  // whether it can go on.
  EXPECT_EQ(error, "");
  return png;
}

// One golden file and the settings it is drawn with.
struct GoldenCase {
  const char* File;
  bool NineDot;
  bool BlinkVisible;
  bool BrightBackground;
};

// Set QUENDRAL_UPDATE_GOLDEN=1 to write the pictures anew (then look at them before
// committing).
TEST(PngGolden, EveryCodeAndAttributeInEachLook) {
  const GoldenCase cases[] = {{"every_cell_8px.png", false, true, false},
                              {"every_cell_9px.png", true, true, false},
                              {"every_cell_blink_off.png", false, false, false},
                              {"every_cell_bright_background.png", false, true, true}};
  // Only the presence of the variable counts, so setting it to 0 also rewrites the pictures.
  const bool update = std::getenv("QUENDRAL_UPDATE_GOLDEN") != nullptr;
  for (const GoldenCase& c : cases) {
    SCOPED_TRACE(c.File);
    RenderOptions options;
    options.Raster.NineDot = c.NineDot;
    options.Raster.BlinkVisible = c.BlinkVisible;
    const auto png =
        Png(EveryCodeAndAttribute(), {.BrightBackground = c.BrightBackground}, options);
    if (update) {
      std::ofstream(GoldenDir / c.File, std::ios::binary)
          .write(reinterpret_cast<const char*>(png.data()),
                 static_cast<std::streamsize>(png.size()));
    }
    // An updated picture is read back and goes through the same checks, which then confirm that it
    // was written and decodes. Comparing pixels, not file bytes, lets the compression change
    // without new golden files.
    const DecodedPng expected = DecodePngFile(GoldenDir / c.File);
    ASSERT_TRUE(expected.Ok) << "missing golden picture";
    const DecodedPng actual = DecodePng(png);
    ASSERT_TRUE(actual.Ok);
    // Sixteen colours fit in four bits a pixel. The decoder notes depth and colour type before it
    // expands to RGB, so these are the values in the file.
    EXPECT_EQ(actual.BitDepth, 4);
    EXPECT_EQ(actual.ColourType, 3);  // palette
    // Each case has its own name here, so several failures leave separate pictures.
    const auto diff = std::filesystem::path(testing::TempDir()) / (std::string("diff_") + c.File);
    bool size_differs = false;
    const long differing = ComparePictures(expected, actual, diff, &size_differs);
    // Needed beside the count, because ComparePictures returns 0 when the sizes differ.
    EXPECT_FALSE(size_differs) << actual.Width << "x" << actual.Height;
    EXPECT_EQ(differing, 0) << "difference picture: " << diff;
  }
}

TEST(PngCompression, SmallestHasTheSamePixelsInNoMoreBytes) {
  RenderOptions fast;
  RenderOptions smallest;
  smallest.Compression = screen_export::PngCompression::Smallest;
  const auto fast_png = Png(EveryCodeAndAttribute(), {}, fast);
  const auto smallest_png = Png(EveryCodeAndAttribute(), {}, smallest);
  // Stronger compression may change the bytes but not one pixel.
  EXPECT_EQ(DecodePng(smallest_png).Pixels, DecodePng(fast_png).Pixels);
  EXPECT_LE(smallest_png.size(), fast_png.size());
}

// The colour of the dot at (dot_x, dot_y) of a cell, in a 1x 8-dot picture.
std::uint32_t Dot(const DecodedPng& png, int column, int row, int dot_x, int dot_y) {
  // Column and row count from 1, the dots within a cell from 0: column 2, row 1, dot 3 is x = 11.
  return png.At((column - 1) * 8 + dot_x, (row - 1) * 16 + dot_y);
}

TEST(PngCells, PaletteAndBlinkRules) {
  // A full block (DBh) shows the foreground, a blank (20h) the background.
  struct Case {
    const char* Name;
    pc::Byte Attribute;
    bool Bright;
    bool BlinkVisible;
    std::uint32_t Block;
    std::uint32_t Blank;
  };
  // The low four bits of an attribute are the glyph's colour. In blink mode bit 7 blinks and three
  // bits are left for the background; with bright backgrounds all four upper bits are the
  // background. So 8Eh is yellow on black in the first mode and yellow on dark grey in the second,
  // and F1h does not blink there.
  const Case cases[] = {
      {"brown on blue", 0x16, false, true, 0xAA5500, 0x0000AA},
      {"white on light grey", 0x7F, false, true, 0xFFFFFF, 0xAAAAAA},
      {"blink: black behind, visible phase", 0x8E, false, true, 0xFFFF55, 0x000000},
      {"blink: black behind, hidden phase", 0x8E, false, false, 0x000000, 0x000000},
      {"blink bit with background 4", 0xC1, false, false, 0xAA0000, 0xAA0000},
      {"bright background: dark grey", 0x8E, true, true, 0xFFFF55, 0x555555},
      {"bright background: never hidden", 0xF1, true, false, 0x0000AA, 0xFFFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    pc::ScreenImage screen{};
    // Two neighbouring cells with one attribute: the block gives the glyph's colour, the blank the
    // background.
    screen[0] = 0xDB;
    screen[1] = c.Attribute;
    screen[2] = 0x20;
    screen[3] = c.Attribute;
    RenderOptions options;
    options.Raster.BlinkVisible = c.BlinkVisible;
    const DecodedPng png = DecodePng(Png(screen, {.BrightBackground = c.Bright}, options));
    ASSERT_TRUE(png.Ok);
    // Samples the first, a middle and the last line of the cell, so a block that does not fill its
    // height is noticed.
    for (const int y : {0, 7, 15}) {
      EXPECT_EQ(Dot(png, 1, 1, 3, y), c.Block);
      EXPECT_EQ(Dot(png, 2, 1, 3, y), c.Blank);
    }
  }
}

// Every attribute on every adapter is drawn in the colours of the PC's look of it
// (pc/cell_look.h), in both blink phases, with the monochrome underline.
TEST(RasterCells, EveryAttributeIsDrawnInItsPcLook) {
  constexpr pc::Byte LeftHalf = 0xDD;  // four dots of glyph, four of background, every row
  // The checks below read single dots and rely on this shape, so it is confirmed first.
  for (int r = 0; r < pc::GlyphRows; ++r) ASSERT_EQ(pc::Row8(LeftHalf, r), 0xF0) << r;
  pc::ScreenImage screen{};
  for (int a = 0; a < 256; ++a) {
    // The cell number is the attribute. The 256 cells fill three rows of 80 and 16 cells of the
    // fourth.
    screen[static_cast<std::size_t>(2 * a)] = LeftHalf;
    screen[static_cast<std::size_t>(2 * a + 1)] = static_cast<pc::Byte>(a);
  }
  // On this line the right half of the glyph is background, so the glyph's colour found there can
  // come only from the underline.
  constexpr int UnderlineRow = 14;
  for (const pc::ScreenLook adapter : {pc::ScreenLook{}, pc::ScreenLook{.BrightBackground = true},
                                       pc::ScreenLook{.Monochrome = true}}) {
    for (const bool blink_visible : {true, false}) {
      RasterOptions options;
      options.BlinkVisible = blink_visible;
      const screen_export::IndexedImage image = RasterizeScreen(screen, adapter, options);
      for (int a = 0; a < 256; ++a) {
        const pc::CellLook look = pc::CellLookOf(static_cast<pc::Byte>(a), adapter);
        // Cell 200 is in column 40 of row 2, counted from 0, so its corner is at x = 320, y = 32.
        const int x = a % 80 * 8;
        const int y = a / 80 * pc::GlyphRows;
        // A blinking glyph is hidden in one phase only; a steady one is drawn in both. The
        // underline hides together with its glyph.
        const bool shown = blink_visible || !look.Blinks;
        const std::string where = "bright " + std::to_string(adapter.BrightBackground) + " mono " +
                                  std::to_string(adapter.Monochrome) + " phase " +
                                  std::to_string(blink_visible) + " attribute " + std::to_string(a);
        EXPECT_EQ(image.At(x, y), shown ? look.Foreground : look.Background) << where;
        EXPECT_EQ(image.At(x + 7, y), look.Background) << where;
        EXPECT_EQ(image.At(x + 7, y + UnderlineRow),
                  shown && look.Underline ? look.Foreground : look.Background)
            << where;
      }
    }
  }
}

TEST(PngCells, NineDotColumnFollowsTheLineDrawingRule) {
  pc::ScreenImage screen{};
  // C4h, DBh and DFh lie in the range whose ninth dot repeats the eighth; B0h and E0h lie outside
  // it. M stands for the glyphs with a 9-dot form of their own.
  const pc::Byte codes[] = {0xC4, 0xDB, 0xB0, 0xDF, 0xE0, 'M'};
  for (std::size_t i = 0; i < std::size(codes); ++i) {
    screen[2 * i] = codes[i];
    screen[2 * i + 1] = 0x0F;
  }
  RenderOptions options;
  options.Raster.NineDot = true;
  const DecodedPng png = DecodePng(Png(screen, {}, options));
  ASSERT_TRUE(png.Ok);
  // 80 cells of nine dots.
  ASSERT_EQ(png.Width, 720);
  for (std::size_t i = 0; i < std::size(codes); ++i) {
    SCOPED_TRACE(static_cast<int>(codes[i]));
    // Codes C0h to DFh carry the eighth dot on into the ninth, so lines and blocks join across
    // cells. Other codes get a background dot, black under attribute 0Fh.
    const bool line_drawing = codes[i] >= 0xC0 && codes[i] <= 0xDF;
    for (int y = 0; y < 16; ++y) {
      // Dots 7 and 8 of the cell, counted from 0: for the second code these are x = 16 and 17.
      const std::uint32_t eighth = png.At(static_cast<int>(i) * 9 + 7, y);
      const std::uint32_t ninth = png.At(static_cast<int>(i) * 9 + 8, y);
      // Such a glyph brings all nine dots from its own table, so the rule for the ninth does not
      // apply.
      if (pc::HasNineDotAlternate(codes[i])) continue;  // drawn whole
      EXPECT_EQ(ninth, line_drawing ? eighth : 0x000000u) << "row " << y;
    }
  }
  // 'M' has a 9-dot alternate, wider than the 8-dot glyph: its row 2 reaches column 8.
  ASSERT_TRUE(pc::HasNineDotAlternate('M'));
  // The same cell in both widths: with 8 dots the row is lit at dot 6 and dark at dot 7, with 9
  // dots it is lit at dot 7. Copying the narrow glyph into the wide cell would fail the last
  // check.
  const DecodedPng eight = DecodePng(Png(screen, {}, {}));
  EXPECT_EQ(eight.At(5 * 8 + 6, 2), 0xFFFFFFu);
  EXPECT_EQ(eight.At(5 * 8 + 7, 2), 0x000000u);
  EXPECT_EQ(png.At(5 * 9 + 7, 2), 0xFFFFFFu);
}

TEST(PngSize, ScaleAndDosAspectRepeatWholeDots) {
  const pc::ScreenImage screen = EveryCodeAndAttribute();
  const auto base = RasterizeScreen(screen, {}, {});
  struct Case {
    int Scale;
    bool Aspect;
    bool NineDot;
    int Width;
    int Height;
  };
  // The plain size is 80 by 8 dots wide and 25 by 16 lines high. The DOS aspect makes six lines of
  // every five, 400 to 480, and the scale multiplies both sides after that.
  for (const Case c : {Case{1, false, false, 640, 400}, Case{2, false, false, 1280, 800},
                       Case{1, true, false, 640, 480}, Case{3, true, false, 1920, 1440},
                       Case{2, true, true, 1440, 960}}) {
    SCOPED_TRACE(testing::Message() << "scale " << c.Scale << " aspect " << c.Aspect);
    RasterOptions options;
    options.Scale = c.Scale;
    options.DosAspect = c.Aspect;
    options.NineDot = c.NineDot;
    const auto image = RasterizeScreen(screen, {}, options);
    ASSERT_EQ(image.Width, c.Width);
    ASSERT_EQ(image.Height, c.Height);
    // The base picture has 8-dot cells, so a 9-dot picture is checked for size alone.
    if (c.NineDot) continue;
    // Every output dot is the base dot it covers: nothing blended, no line lost.
    const int base_lines = c.Aspect ? 480 : 400;
    for (int y = 0; y < image.Height; ++y) {
      const int stretched = y / c.Scale;
      const int source = c.Aspect ? stretched * 5 / 6 : stretched;
      ASSERT_LT(stretched, base_lines);
      // 5 shares no factor with the 8, 16 or 24 output dots of a cell at these scales, so the
      // samples still meet each dot column.
      for (int x = 0; x < image.Width; x += 5) {
        ASSERT_EQ(image.At(x, y), base.At(x / c.Scale, source)) << x << "," << y;
      }
    }
  }
}

TEST(PngSize, ATextScreenStaysSmall) {
  pc::ScreenImage screen{};
  const std::string_view text = "The quick brown fox jumps over the lazy dog. 0123456789 ";
  for (int i = 0; i < pc::ScreenBytes / 2; ++i) {
    // The text has 56 characters and a row 80, so each row starts 24 characters further on and
    // neighbouring rows differ.
    screen[static_cast<std::size_t>(2 * i)] =
        static_cast<pc::Byte>(text[static_cast<std::size_t>(i) % text.size()]);
    // Rows alternate between two attributes, as in a screen with striped lines.
    screen[static_cast<std::size_t>(2 * i + 1)] =
        static_cast<pc::Byte>(i / 80 % 2 == 0 ? 0x1F : 0x07);
  }
  // Ten kilobytes at the default settings, for a full screen of 2000 characters.
  EXPECT_LT(Png(screen, {}, {}).size(), 10u * 1024u);
}

TEST(PngAnimation, TwoFramesOfTheBlinkPhases) {
  pc::ScreenImage screen = EveryCodeAndAttribute();
  RenderOptions options;
  options.Animate = true;
  const auto png = Png(screen, {}, options);
  const auto chunks = PngChunks(png);
  std::vector<std::string> order;
  for (const PngChunk& c : chunks) {
    // A run of chunks of one type counts once, because picture data may be split over several
    // chunks.
    if (order.empty() || order.back() != c.Type) order.push_back(c.Type);
  }
  // The first fcTL stands before IDAT, which makes the ordinary picture the first frame. A viewer
  // that knows nothing of animation shows that one.
  EXPECT_EQ(order, (std::vector<std::string>{"IHDR", "acTL", "PLTE", "fcTL", "IDAT", "fcTL", "fdAT",
                                             "IEND"}));
  std::vector<std::uint32_t> sequence;
  std::vector<PngChunk> second_frame;  // the fdAT data as IDAT chunks
  for (const PngChunk& c : chunks) {
    if (c.Type == "acTL") {
      EXPECT_EQ(Be32(c.Data.data()), 2u);      // frames
      EXPECT_EQ(Be32(c.Data.data() + 4), 0u);  // forever
    }
    if (c.Type == "fcTL") {
      // Guards the fixed offsets read below.
      ASSERT_EQ(c.Data.size(), 26u);
      sequence.push_back(Be32(c.Data.data()));
      EXPECT_EQ(Be32(c.Data.data() + 4), 640u);
      EXPECT_EQ(Be32(c.Data.data() + 8), 400u);
      // The delay is a fraction of a second, 533 / 1000, the same half cycle as the blinking of
      // the HTML pages.
      EXPECT_EQ((c.Data[20] << 8) | c.Data[21], 533);
      EXPECT_EQ((c.Data[22] << 8) | c.Data[23], 1000);
    }
    if (c.Type == "fdAT") {
      // fdAT opens with a sequence number, and the rest is what an IDAT would hold. Without those
      // four bytes the data decodes as a still picture.
      sequence.push_back(Be32(c.Data.data()));
      second_frame.push_back({"IDAT", std::vector<std::uint8_t>(c.Data.begin() + 4, c.Data.end())});
    }
  }
  // fcTL and fdAT share one count from 0, in file order, so a gap or a repeat in either shows
  // here.
  for (std::size_t i = 0; i < sequence.size(); ++i) EXPECT_EQ(sequence[i], i);

  // The first frame is the visible phase; the second, made into a still picture, is the
  // hidden phase.
  EXPECT_EQ(DecodePng(png).Pixels, Colours(RasterizeScreen(screen, {}, {})).Pixels);
  // Starts the still picture with the 8-byte signature of the animated one.
  std::vector<std::uint8_t> still(png.begin(), png.begin() + 8);
  // Writes one whole chunk: length, type, data, CRC. The length counts the data alone, so IHDR
  // gives 00 00 00 0D.
  auto append = [&still](const PngChunk& chunk) {
    const auto length = static_cast<std::uint32_t>(chunk.Data.size());
    for (int s = 24; s >= 0; s -= 8) still.push_back(static_cast<std::uint8_t>(length >> s));
    std::vector<std::uint8_t> body(chunk.Type.begin(), chunk.Type.end());
    body.insert(body.end(), chunk.Data.begin(), chunk.Data.end());
    still.insert(still.end(), body.begin(), body.end());
    // The CRC covers type and data but not the length, which is why those two are gathered in body
    // first. It must be computed anew, since the type and data of the second frame have changed.
    const auto crc =
        static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size())));
    for (int s = 24; s >= 0; s -= 8) still.push_back(static_cast<std::uint8_t>(crc >> s));
  };
  // Header and palette serve both frames, as the second has the full size too. The animation
  // chunks are left out, and the order has to stay IHDR, PLTE, IDAT, IEND.
  for (const PngChunk& c : chunks) {
    if (c.Type == "IHDR" || c.Type == "PLTE") append(c);
  }
  for (const PngChunk& c : second_frame) append(c);
  append({"IEND", {}});
  RasterOptions hidden;
  hidden.BlinkVisible = false;
  EXPECT_EQ(DecodePng(still).Pixels, Colours(RasterizeScreen(screen, {}, hidden)).Pixels);
}

TEST(PngAnimation, AScreenWithoutBlinkingCellsStaysStill) {
  pc::ScreenImage screen{};
  screen[0] = 'A';
  // With bright backgrounds bit 7 belongs to the colour, so no cell blinks and the request to
  // animate must yield a plain picture. In blink mode the same byte would blink.
  screen[1] = 0x8F;  // a bright background, not blink
  RenderOptions options;
  options.Animate = true;
  for (const PngChunk& c : PngChunks(Png(screen, {.BrightBackground = true}, options))) {
    EXPECT_NE(c.Type, "acTL");
  }
}

}  // namespace
}  // namespace export_test
