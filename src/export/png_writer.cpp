// PNG encoding; see png_writer.h.
#include "export/png_writer.h"

#include <png.h>
#include <zlib.h>

#include <array>
#include <csetjmp>
#include <cstring>

#include "pc/palette.h"

namespace screen_export {
namespace {

// Encodes pixels to PNG bytes in memory through libpng, joins two encoded pictures into a blinking
// animation, and shrinks pictures to RGB thumbnails. Palette images are packed to four bits a
// pixel first, RGB buffers go in as they are, and both then pass through EncodePicture and Encode.
// This struct serves libpng as both output and error pointer: the callbacks append to Out and
// leave the failure text in Message. The animation is built by splitting two finished PNGs into
// chunks and reassembling them with frame headers.
struct WriteTarget {
  PngBytes* Out = nullptr;
  char Message[200] = {};
};

void AppendData(png_structp png, png_bytep data, png_size_t length) {
  auto* target = static_cast<WriteTarget*>(png_get_io_ptr(png));
  target->Out->insert(target->Out->end(), data, data + length);
}

// Output goes to memory, so there is nothing to flush. A null callback would make libpng use its
// own, which takes the pointer for a FILE.
void NoFlush(png_structp) {}

// libpng requires that an error handler does not return, so this jumps back to the setjmp in
// Encode. At most 199 characters are copied into the zeroed Message, which keeps it terminated.
void OnError(png_structp png, png_const_charp message) {
  auto* target = static_cast<WriteTarget*>(png_get_error_ptr(png));
  std::strncpy(target->Message, message, sizeof target->Message - 1);
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// Rows holds pointers into a pixel buffer that the caller owns and must keep alive and unresized
// until Encode returns.
struct Picture {
  int Width = 0;
  int Height = 0;
  int BitDepth = 8;
  int ColourType = PNG_COLOR_TYPE_RGB;
  PngCompression Compression = PngCompression::Fast;
  std::vector<png_bytep> Rows;
};

// zlib's settings for each choice, chosen by measurement (bench/export_bench.cpp) on an
// article screen and on a screen of every code and attribute: level 6 at memory level 8
// takes a fifth (text) to a quarter of the time of level 9 at memory level 9, for files 14%
// (text) and 2% larger. Levels 1 to 3 are faster still but make text screens half again as
// large; levels 4 and 5 are larger than 3 on text.
struct Deflate {
  int Level = 6;
  int MemoryLevel = 8;
};

Deflate DeflateFor(PngCompression compression) {
  return compression == PngCompression::Smallest ? Deflate{9, 9} : Deflate{6, 8};
}

// libpng reports errors by longjmp: this function holds no object with a destructor
// between setjmp and the calls that may jump.
bool Encode(const Picture& picture, WriteTarget& target) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &target, OnError, OnWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // A later libpng error comes back to this line with setjmp returning nonzero, so failed creation
  // and failed encoding share one cleanup. A null info is accepted by the destroy call.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &target, AppendData, NoFlush);
  const Deflate deflate = DeflateFor(picture.Compression);
  png_set_compression_level(png, deflate.Level);
  png_set_compression_mem_level(png, deflate.MemoryLevel);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.Width),
               static_cast<png_uint_32>(picture.Height), picture.BitDepth, picture.ColourType,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (picture.ColourType == PNG_COLOR_TYPE_PALETTE) {
    std::array<png_color, 16> palette{};
    for (std::size_t i = 0; i < palette.size(); ++i) {
      // Palette entries hold red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; the casts
      // keep the low byte, so 0xAA5500 gives AA, 55, 00.
      palette[i].red = static_cast<png_byte>(pc::VgaPalette[i] >> 16);
      palette[i].green = static_cast<png_byte>(pc::VgaPalette[i] >> 8);
      palette[i].blue = static_cast<png_byte>(pc::VgaPalette[i]);
    }
    png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    // Palette pictures of text compress best unfiltered.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  }
  png_set_rows(png, info, const_cast<png_bytepp>(picture.Rows.data()));
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// packed must hold at least Height times stride bytes. On failure the result is empty and error is
// set; an empty Message means libpng's structures could not be created without a reported reason,
// which is put down to memory.
PngBytes EncodePicture(Picture& picture, std::vector<std::uint8_t>& packed, std::size_t stride,
                       std::string& error) {
  picture.Rows.resize(static_cast<std::size_t>(picture.Height));
  for (int y = 0; y < picture.Height; ++y) {
    picture.Rows[static_cast<std::size_t>(y)] =
        packed.data() + static_cast<std::size_t>(y) * stride;
  }
  PngBytes out;
  out.reserve(16 * 1024);
  WriteTarget target;
  target.Out = &out;
  if (!Encode(picture, target)) {
    error = target.Message[0] != 0 ? std::string("PNG: ") + target.Message
                                   : std::string("PNG: out of memory");
    return {};
  }
  return out;
}

std::uint32_t ReadBe32(const std::uint8_t* p) {
  return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
         (static_cast<std::uint32_t>(p[2]) << 8) | p[3];
}

void AppendBe32(PngBytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void AppendBe16(PngBytes& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

// The length field counts the data alone, while the CRC covers type and data, hence start is taken
// after the length. A chunk without data still takes 12 bytes.
void AppendChunk(PngBytes& out, const char* type, const PngBytes& data) {
  AppendBe32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const auto crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
  AppendBe32(out, static_cast<std::uint32_t>(crc));
}

struct Chunk {
  std::string Type;
  PngBytes Data;
};

// The chunks of a PNG that libpng wrote (so well-formed).
std::vector<Chunk> Chunks(const PngBytes& png) {
  std::vector<Chunk> chunks;
  // The first chunk follows the 8-byte signature.
  std::size_t at = 8;
  // Length, type and CRC take 12 bytes together, so an empty IEND at the very end still passes
  // this test.
  while (at + 12 <= png.size()) {
    const std::uint32_t length = ReadBe32(png.data() + at);
    Chunk chunk;
    chunk.Type.assign(reinterpret_cast<const char*>(png.data() + at + 4), 4);
    chunk.Data.assign(png.begin() + static_cast<std::ptrdiff_t>(at + 8),
                      png.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
    chunks.push_back(std::move(chunk));
    at += 12 + length;
  }
  return chunks;
}

// Builds the 26 bytes of an fcTL chunk for a frame covering the whole canvas. The delay is a
// fraction of a second: a phase_ms of 500 is stored as 500/1000. The numerator has 16 bits, so
// phase_ms must stay within 65535.
PngBytes FrameControl(std::uint32_t sequence, const IndexedImage& image, int phase_ms) {
  PngBytes data;
  AppendBe32(data, sequence);
  AppendBe32(data, static_cast<std::uint32_t>(image.Width));
  AppendBe32(data, static_cast<std::uint32_t>(image.Height));
  AppendBe32(data, 0);  // x offset
  AppendBe32(data, 0);  // y offset
  AppendBe16(data, static_cast<std::uint16_t>(phase_ms));
  AppendBe16(data, 1000);  // delay in ms
  data.push_back(0);       // dispose: none
  data.push_back(0);       // blend: source
  return data;
}

}  // namespace

// Puts the left pixel of each pair in the high four bits, as PNG expects. Pixels 1, 2, 15 become
// 0x12, 0xF0: an odd last pixel fills the high half and leaves the low half zero. stride must be
// at least half the width, rounded up.
std::vector<std::uint8_t> PackFourBit(const IndexedImage& image, std::size_t stride) {
  std::vector<std::uint8_t> packed(stride * static_cast<std::size_t>(image.Height));
  const auto width = static_cast<std::size_t>(image.Width);
  const std::uint8_t* in = image.Pixels.data();
  for (int y = 0; y < image.Height; ++y, in += width) {
    std::uint8_t* out = packed.data() + static_cast<std::size_t>(y) * stride;
    std::size_t x = 0;
    for (; x + 1 < width; x += 2) {
      *out++ = static_cast<std::uint8_t>(((in[x] & 0x0F) << 4) | (in[x + 1] & 0x0F));
    }
    if (x < width) *out = static_cast<std::uint8_t>((in[x] & 0x0F) << 4);
  }
  return packed;
}

PngBytes EncodePalettePng(const IndexedImage& image, PngCompression compression,
                          std::string& error) {
  // Rounds up so that an odd last pixel gets its own byte: width 3 needs 2 bytes, width 640 needs
  // 320.
  const std::size_t stride = (static_cast<std::size_t>(image.Width) + 1) / 2;
  std::vector<std::uint8_t> packed = PackFourBit(image, stride);
  Picture picture;
  picture.Width = image.Width;
  picture.Height = image.Height;
  picture.BitDepth = 4;
  picture.ColourType = PNG_COLOR_TYPE_PALETTE;
  picture.Compression = compression;
  return EncodePicture(picture, packed, stride, error);
}

// Both images must have the same size, because the header and palette come from shown alone. Its
// IDAT chunks stay ordinary image data, so a viewer without animation support displays that
// picture.
PngBytes EncodeBlinkApng(const IndexedImage& shown, const IndexedImage& hidden, int phase_ms,
                         PngCompression compression, std::string& error) {
  const PngBytes first = EncodePalettePng(shown, compression, error);
  if (first.empty()) return {};
  const PngBytes second = EncodePalettePng(hidden, compression, error);
  if (second.empty()) return {};
  PngBytes out(first.begin(), first.begin() + 8);  // the signature
  // fcTL and fdAT chunks share one running count: 0 for the first frame's control, 1 for the
  // second's, and 2 onwards for the second frame's data.
  std::uint32_t sequence = 0;
  bool animation_declared = false;
  bool first_frame_declared = false;
  for (const Chunk& chunk : Chunks(first)) {
    // The end chunk is held back, since the second frame must come before it.
    if (chunk.Type == "IEND") break;
    if (chunk.Type == "IDAT" && !first_frame_declared) {
      AppendChunk(out, "fcTL", FrameControl(sequence++, shown, phase_ms));
      first_frame_declared = true;
    }
    AppendChunk(out, chunk.Type.c_str(), chunk.Data);
    // acTL has to precede the first IDAT, and IHDR must stay the first chunk, so it goes directly
    // between them.
    if (chunk.Type == "IHDR" && !animation_declared) {
      PngBytes control;
      AppendBe32(control, 2);  // frames
      AppendBe32(control, 0);  // plays: forever
      AppendChunk(out, "acTL", control);
      animation_declared = true;
    }
  }
  AppendChunk(out, "fcTL", FrameControl(sequence++, hidden, phase_ms));
  for (const Chunk& chunk : Chunks(second)) {
    // The second picture's header, palette and end chunk are dropped; its pixel data is rewrapped
    // as fdAT with a sequence number in front.
    if (chunk.Type != "IDAT") continue;
    PngBytes data;
    AppendBe32(data, sequence++);
    data.insert(data.end(), chunk.Data.begin(), chunk.Data.end());
    AppendChunk(out, "fdAT", data);
  }
  AppendChunk(out, "IEND", {});
  return out;
}

PngBytes EncodeRgbPng(int width, int height, const std::vector<std::uint8_t>& rgb,
                      PngCompression compression, std::string& error) {
  // Encoding needs mutable row pointers, so it works on a copy. rgb must hold width times height
  // times 3 bytes.
  std::vector<std::uint8_t> rows = rgb;
  Picture picture;
  picture.Width = width;
  picture.Height = height;
  picture.Compression = compression;
  return EncodePicture(picture, rows, static_cast<std::size_t>(width) * 3, error);
}

// Averages each factor by factor block of palette colours into one RGB pixel. factor must be at
// least 1; columns and rows that do not fill a block are left out, so width 642 at factor 4 gives
// 160.
std::vector<std::uint8_t> ThumbnailRgb(const IndexedImage& image, int factor) {
  const int width = image.Width / factor;
  const int height = image.Height / factor;
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                                3);
  const int area = factor * factor;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::array<int, 3> sum{};
      for (int dy = 0; dy < factor; ++dy) {
        for (int dx = 0; dx < factor; ++dx) {
          const std::uint32_t colour =
              pc::VgaPalette[image.At(x * factor + dx, y * factor + dy) & 0x0F];
          sum[0] += static_cast<int>((colour >> 16) & 0xFF);
          sum[1] += static_cast<int>((colour >> 8) & 0xFF);
          sum[2] += static_cast<int>(colour & 0xFF);
        }
      }
      std::uint8_t* out =
          rgb.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                        static_cast<std::size_t>(x)) *
                           3;
      // Adding half the area rounds to nearest: at factor 4 a sum of 40 gives (40 + 8) / 16 = 3,
      // where plain division gives 2. A full block of 255s still yields 255.
      for (int k = 0; k < 3; ++k)
        out[k] = static_cast<std::uint8_t>((sum[static_cast<std::size_t>(k)] + area / 2) / area);
    }
  }
  return rgb;
}

}  // namespace screen_export
