/*
 * Builds the inputs and readers that the export tests share, so that a picture can be checked as
 * plain colours whichever way it was made. PNG bytes pass through a signature check, then libpng,
 * which pulls them from memory by a callback, and end as one 0xRRGGBB value per pixel. Indexed
 * pictures are brought to the same form through the palette, so both kinds can be compared value
 * by value. The chunk walk reads the same bytes without libpng. Bad input gives a result with Ok
 * false or a shorter list, not an exception.
 */
#include "export_fixture.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <fstream>
#include <iterator>

#include "export/png_writer.h"
#include "pc/palette.h"

namespace export_test {
namespace {

// Read position in a byte vector it does not own; the vector has to outlive the decoding.
struct ReadSource {
  const std::vector<std::uint8_t>* Bytes = nullptr;
  std::size_t At = 0;
};

void ReadData(png_structp png, png_bytep out, png_size_t length) {
  auto* source = static_cast<ReadSource*>(png_get_io_ptr(png));
  // png_error does not return: it jumps to the setjmp in Decode, so the copy below runs only when
  // length bytes are left.
  if (source->At + length > source->Bytes->size()) png_error(png, "truncated");
  std::memcpy(out, source->Bytes->data() + source->At, length);
  source->At += length;
}

// Decodes to 8-bit RGB; rows holds the result. No object with a destructor lives between
// setjmp and the libpng calls.
bool Decode(ReadSource& source, DecodedPng& out, std::vector<std::uint8_t>& rgb) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng errors come back here with a nonzero value. The read structs are freed on this path as
  // well as on the normal one.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &source, ReadData);
  png_read_info(png, info);
  // Size, depth and colour type are taken before the transformations are set, so they describe the
  // file as stored: a 4-bit palette picture reports 4 and 3 although its rows arrive as RGB.
  out.Width = static_cast<int>(png_get_image_width(png, info));
  out.Height = static_cast<int>(png_get_image_height(png, info));
  out.BitDepth = png_get_bit_depth(png, info);
  out.ColourType = png_get_color_type(png, info);
  // Together these four turn palette, grey, 16-bit and alpha pictures into three bytes a pixel,
  // the row size that the buffer below counts on. They take effect through png_read_update_info,
  // so they must come before it.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_strip_alpha(png);
  png_set_gray_to_rgb(png);
  png_read_update_info(png, info);
  rgb.resize(static_cast<std::size_t>(out.Width) * static_cast<std::size_t>(out.Height) * 3);
  for (int y = 0; y < out.Height; ++y) {
    png_read_row(png,
                 rgb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(out.Width) * 3,
                 nullptr);
  }
  // Reads on to the end chunk, so a file cut off after its last row also fails.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

pc::ScreenImage EveryCodeAndAttribute() {
  pc::ScreenImage screen{};
  for (int i = 0; i < pc::ScreenBytes / 2; ++i) {
    screen[static_cast<std::size_t>(2 * i)] = static_cast<pc::Byte>(i % 256);
    // 37 is odd, so 256 cells in a row meet 256 different attributes. The i / 256 term shifts the
    // pairing each time the codes start over: code 0 has attribute 0 in cell 0 and attribute 1 in
    // cell 256.
    screen[static_cast<std::size_t>(2 * i + 1)] = static_cast<pc::Byte>((37 * i + i / 256) % 256);
  }
  return screen;
}

DecodedPng DecodePng(const std::vector<std::uint8_t>& bytes) {
  DecodedPng out;
  // The length test comes first because png_sig_cmp reads eight bytes.
  if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) return out;
  ReadSource source{&bytes, 0};
  std::vector<std::uint8_t> rgb;
  // Decode may have filled in the size before it failed, so a fresh result is returned instead of
  // out.
  if (!Decode(source, out, rgb)) return DecodedPng{};
  out.Pixels.resize(rgb.size() / 3);
  for (std::size_t i = 0; i < out.Pixels.size(); ++i) {
    // Packs three bytes into one value: AAh, 55h, 00h become 0xAA5500.
    out.Pixels[i] = (static_cast<std::uint32_t>(rgb[3 * i]) << 16) |
                    (static_cast<std::uint32_t>(rgb[3 * i + 1]) << 8) | rgb[3 * i + 2];
  }
  out.Ok = true;
  return out;
}

DecodedPng DecodePngFile(const std::filesystem::path& path) {
  // A file that cannot be opened reads as no bytes, which DecodePng answers with Ok false.
  return DecodePng(ReadBytes(path));
}

DecodedPng Colours(const screen_export::IndexedImage& image) {
  DecodedPng out;
  out.Ok = true;
  out.Width = image.Width;
  out.Height = image.Height;
  // The mask keeps the index within 0 to 15. BitDepth and ColourType stay 0, since no file was
  // read.
  for (const std::uint8_t index : image.Pixels) out.Pixels.push_back(pc::VgaPalette[index & 15]);
  return out;
}

// Most significant byte first, as PNG stores its numbers: 00 00 02 80 gives 640. Four bytes must
// be readable at p.
std::uint32_t Be32(const std::uint8_t* p) {
  return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
         (static_cast<std::uint32_t>(p[2]) << 8) | p[3];
}

std::vector<PngChunk> PngChunks(const std::vector<std::uint8_t>& png) {
  std::vector<PngChunk> chunks;
  // Chunks start after the 8-byte signature. Each takes 12 bytes besides its data: length, type
  // and CRC, four bytes each. An IHDR of 13 data bytes at 8 puts the next chunk at 33.
  std::size_t at = 8;
  while (at + 12 <= png.size()) {
    const std::uint32_t length = Be32(png.data() + at);
    // A chunk that claims more bytes than are left ends the walk; those before it are still
    // returned. The CRC is not compared.
    if (at + 12 + length > png.size()) break;
    PngChunk chunk;
    chunk.Type.assign(reinterpret_cast<const char*>(png.data() + at + 4), 4);
    chunk.Data.assign(png.begin() + static_cast<std::ptrdiff_t>(at + 8),
                      png.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
    chunks.push_back(std::move(chunk));
    at += 12 + length;
  }
  return chunks;
}

long ComparePictures(const DecodedPng& expected, const DecodedPng& actual,
                     const std::filesystem::path& diff_path, bool* size_differs) {
  *size_differs = expected.Width != actual.Width || expected.Height != actual.Height;
  // The loop below indexes both pictures with one counter, so it may run only on equal sizes.
  // Callers must look at *size_differs too, as the 0 returned here does not mean equal.
  if (*size_differs) return 0;
  long differing = 0;
  std::vector<std::uint8_t> rgb;
  for (std::size_t i = 0; i < expected.Pixels.size(); ++i) {
    const bool same = expected.Pixels[i] == actual.Pixels[i];
    differing += same ? 0 : 1;
    for (int shift = 16; shift >= 0; shift -= 8) {
      const auto channel = static_cast<std::uint8_t>((expected.Pixels[i] >> shift) & 0xFF);
      // A matching channel is dimmed to a quarter, AAh to 2Ah, so even white falls to 3Fh and the
      // full white of a difference stands out.
      rgb.push_back(same ? static_cast<std::uint8_t>(channel / 4) : std::uint8_t{255});
    }
  }
  if (differing > 0) {
    std::string error;
    const auto png = screen_export::EncodeRgbPng(expected.Width, expected.Height, rgb,
                                                 screen_export::PngCompression::Fast, error);
    std::ofstream(diff_path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  }
  return differing;
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace export_test
