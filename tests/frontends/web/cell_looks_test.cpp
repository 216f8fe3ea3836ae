// What the web page is handed of each frame: every cell's glyph code and the PC's look of
// its attribute on the frame's adapter (pc/cell_look.h), so that the canvas draws what the
// PNG and HTML export draw.
#include "frontends/web/cell_looks.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "pc/cell_look.h"

namespace {

TEST(WebCellLooks, EveryCellCarriesItsGlyphAndPcLook) {
  struct Adapter {
    const char* Name;
    int Mode;
    std::optional<pc::Byte> ModeControl;
  };
  const Adapter adapters[] = {
      {"colour blink", 3, std::nullopt},
      {"colour bright background", 3, 0x09},
      {"mode 7", 7, std::nullopt},
  };
  for (const Adapter& adapter : adapters) {
    pc::Frame frame;
    frame.Mode = adapter.Mode;
    frame.ModeControl = adapter.ModeControl;
    for (std::size_t cell = 0; cell < frame.Video.size() / 2; ++cell) {
      frame.Video[2 * cell] = static_cast<pc::Byte>(cell * 7);
      frame.Video[2 * cell + 1] = static_cast<pc::Byte>(cell);
    }
    const web::FrameLooks looks = web::CellLooksOf(frame);
    const pc::ScreenLook screen = pc::LookOfFrame(frame);
    for (std::size_t cell = 0; cell < looks.size() / web::CellLookBytes; ++cell) {
      const pc::CellLook look = pc::CellLookOf(frame.Video[2 * cell + 1], screen);
      const pc::Byte* out = &looks[cell * web::CellLookBytes];
      const std::string where = std::string(adapter.Name) + ", cell " + std::to_string(cell);
      EXPECT_EQ(out[0], frame.Video[2 * cell]) << where;
      EXPECT_EQ(out[1], look.Foreground) << where;
      EXPECT_EQ(out[2], look.Background) << where;
      EXPECT_EQ((out[3] & web::CellBlinks) != 0, look.Blinks) << where;
      EXPECT_EQ((out[3] & web::CellUnderline) != 0, look.Underline) << where;
    }
  }
}

}  // namespace
