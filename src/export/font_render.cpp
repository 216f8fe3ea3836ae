// FreeType rendering of a code page 437 font; see font_render.h.
#include "export/font_render.h"

#include <fmt/format.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>

#include "pc/cp437.h"

namespace screen_export {
namespace {

constexpr int CellRows = 16;
// A glyph whose top is 12 pixels above the baseline starts at row 0, one of 10 at row 2; rows 12
// to 15 are left for what hangs below.
constexpr int BaselineRow = 12;  // rows above the baseline in a 16-row cell

struct LibraryCloser {
  void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceCloser {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};

}  // namespace

std::optional<RenderedFont> RenderCp437Font(const std::string& ttf_path, int width,
                                            std::string& error) {
  FT_Library raw_library = nullptr;
  if (FT_Init_FreeType(&raw_library) != 0) {
    error = "cannot start FreeType";
    return std::nullopt;
  }
  const std::unique_ptr<FT_LibraryRec_, LibraryCloser> library(raw_library);
  FT_Face raw_face = nullptr;
  if (FT_New_Face(library.get(), ttf_path.c_str(), 0, &raw_face) != 0) {
    error = fmt::format("{}: not a font FreeType can read", ttf_path);
    return std::nullopt;
  }
  // Declared after library so that it is destroyed first: FT_Done_FreeType also frees the
  // library's faces, and closing one after that would free it twice.
  const std::unique_ptr<FT_FaceRec_, FaceCloser> face(raw_face);
  if (FT_Set_Pixel_Sizes(face.get(), 0, CellRows) != 0) {
    error = fmt::format("{}: cannot be set to {} pixels", ttf_path, CellRows);
    return std::nullopt;
  }
  RenderedFont font{};
  for (int b = 0; b < 256; ++b) {
    const char32_t code_point = pc::Cp437Glyph[static_cast<std::size_t>(b)];
    const FT_UInt index = FT_Get_Char_Index(face.get(), code_point);
    // Index 0 is the font's missing-glyph shape, which would otherwise be drawn as if it were the
    // character.
    if (index == 0) {
      error = fmt::format("{}: no glyph for byte {:02X}h (U+{:04X})", ttf_path, b,
                          static_cast<unsigned>(code_point));
      return std::nullopt;
    }
    // The loop below reads one bit a pixel, so the mono mode is both asked for and checked.
    if (FT_Load_Glyph(face.get(), index,
                      FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_NO_HINTING) != 0 ||
        face->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_MONO) {
      error = fmt::format("{}: cannot render byte {:02X}h", ttf_path, b);
      return std::nullopt;
    }
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    const int left = face->glyph->bitmap_left;
    const int top_row = BaselineRow - face->glyph->bitmap_top;
    for (unsigned r = 0; r < bitmap.rows; ++r) {
      for (unsigned c = 0; c < bitmap.width; ++c) {
        // A row takes pitch bytes, padding included, and the leftmost pixel is the top bit: c = 10
        // is bit 5 of the row's second byte.
        const unsigned char bits = bitmap.buffer[static_cast<int>(r) * bitmap.pitch + c / 8];
        // Clear pixels are skipped before the bounds check, so only ink outside the cell is an
        // error.
        if (((bits >> (7 - c % 8)) & 1) == 0) continue;
        const int row = top_row + static_cast<int>(r);
        const int column = left + static_cast<int>(c);
        if (row < 0 || row >= CellRows || column < 0 || column >= width) {
          error = fmt::format("{}: byte {:02X}h reaches outside the {}x{} cell", ttf_path, b, width,
                              CellRows);
          return std::nullopt;
        }
        // At width 9 column 0 sets bit 8 and column 8 sets bit 0. Rows without ink keep the zeros
        // font started with.
        font[static_cast<std::size_t>(b)][static_cast<std::size_t>(row)] |=
            static_cast<std::uint16_t>(1u << (width - 1 - column));
      }
    }
  }
  return font;
}

}  // namespace screen_export
