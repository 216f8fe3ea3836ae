// Building the web font; see web_font.h. The tables are the minimum a browser's font
// sanitiser accepts: OS/2, cmap (format 4), glyf, head, hhea, hmtx, loca, maxp, name, post.
#include "export/web_font.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <map>
#include <string_view>

#include "pc/cp437.h"
#include "pc/vga_font.h"

namespace screen_export {

// Builds a TrueType font, plain or wrapped as WOFF, from the VGA's glyph bitmaps. FontTables picks
// the code points for the wanted bytes, has TraceGlyph turn each bitmap into rectangular outlines,
// and fills the tables, which share one glyph numbering. Assemble then lays the tables out behind
// a directory and writes the checksum adjustment both into the file and back into the head table.
// The WOFF builder therefore calls it before compressing the tables one by one. Numbers are
// written high byte first, as the font formats require.
const char* const WebFontAttribution =
    "Glyphs: the IBM VGA 8x16 and 9x16 fonts as drawn by Px437 IBM VGA8/VGA9 of the Ultimate "
    "Oldschool PC Font Pack, Copyright 2015-2016 VileR, https://int10h.org/oldschool-pc-fonts/ "
    "- licensed under CC BY-SA 4.0, https://creativecommons.org/licenses/by-sa/4.0/ ; "
    "adapted: rendered to bitmaps and traced as square outlines.";

namespace {

using Bytes = std::vector<std::uint8_t>;

// The baseline lies under the twelfth of the 16 glyph rows, leaving four rows below it; one em is
// thus exactly the height of a cell.
constexpr int Ascent = 12 * UnitsPerDot;
constexpr int Descent = 4 * UnitsPerDot;
constexpr int UnitsPerEm = Ascent + Descent;

// Writes the low 16 bits, so negative values come out in two's complement: -2 becomes FFh FEh.
void Put16(Bytes& out, int v) {
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
}

void Put32(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void PutTag(Bytes& out, std::string_view tag) {
  for (const char c : tag) out.push_back(static_cast<std::uint8_t>(c));
}

// Overwrites four bytes already present; at + 4 must not exceed the size of out.
void Set32(Bytes& out, std::size_t at, std::uint32_t v) {
  for (int k = 0; k < 4; ++k)
    out[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(v >> (24 - 8 * k));
}

// Sums the data as big-endian 32-bit words, wrapping on overflow. Bytes missing from the last word
// count as zero, so the sum is the same before and after padding: 01h 02h alone adds 01020000h.
std::uint32_t CheckSum(const Bytes& data) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < data.size(); i += 4) {
    std::uint32_t word = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      word = (word << 8) | (i + k < data.size() ? data[i + k] : 0u);
    }
    sum += word;
  }
  return sum;
}

void PadTo4(Bytes& out) {
  while (out.size() % 4 != 0) out.push_back(0);
}

struct Box {
  int XMin = 0, YMin = 0, XMax = 0, YMax = 0;
};

// Points and Contours are kept beside the encoded data because maxp needs their maxima over the
// font.
struct Glyph {
  Bytes Data;  // the glyf entry, empty for a blank glyph
  Box Bounds;  // meaningful when Data is not empty
  int Points = 0;
  int Contours = 0;
};

// A glyph's dots as rectangles: runs of a row, merged with the same run of the row above.
Glyph TraceGlyph(pc::Byte code, bool nine_dot) {
  const int width = nine_dot ? 9 : 8;
  struct Rect {
    int Left, Right, Top, Bottom;  // dots: columns [Left, Right), rows [Top, Bottom)
  };
  // open holds the rectangles that reach down to the row above; done holds those that have ended.
  std::vector<Rect> done;
  std::vector<Rect> open;
  // The loop goes one row past the glyph. That row has no runs, so rectangles still open at the
  // bottom edge are moved to done.
  for (int row = 0; row <= pc::GlyphRows; ++row) {
    std::vector<std::pair<int, int>> runs;
    if (row < pc::GlyphRows) {
      const std::uint16_t bits = nine_dot ? pc::Row9(code, row) : pc::Row8(code, row);
      for (int c = 0; c < width;) {
        // The left column is the highest bit: with 9 dots, column 0 is bit 8 and column 8 is bit
        // 0.
        if (((bits >> (width - 1 - c)) & 1) == 0) {
          ++c;
          continue;
        }
        const int start = c;
        while (c < width && ((bits >> (width - 1 - c)) & 1) != 0) ++c;
        runs.emplace_back(start, c);
      }
    }
    std::vector<Rect> still_open;
    for (const auto& run : runs) {
      const int left = run.first;
      const int right = run.second;
      // Only a run with the very same edges continues a rectangle. Columns 2 to 4 set in rows 0 to
      // 2 give one rectangle, Left 2, Right 5, Top 0, Bottom 3; a wider run in row 3 would start
      // another.
      auto it = std::find_if(open.begin(), open.end(),
                             [&](const Rect& r) { return r.Left == left && r.Right == right; });
      if (it != open.end()) {
        it->Bottom = row + 1;
        still_open.push_back(*it);
        // Taking the continued rectangle out leaves in open just those that ended above this row,
        // which are then added to done.
        open.erase(it);
      } else {
        still_open.push_back({left, right, row, row + 1});
      }
    }
    done.insert(done.end(), open.begin(), open.end());
    open = std::move(still_open);
  }
  Glyph glyph;
  // A blank glyph keeps empty Data, which gives it no bytes in glyf and a zero side bearing.
  if (done.empty()) return glyph;
  // Rectangles reach done in the order they end, so a tall one comes after shorter ones beside it.
  // Sorting orders them by top row, then left column; no two share both.
  std::sort(done.begin(), done.end(), [](const Rect& a, const Rect& b) {
    return std::tie(a.Top, a.Left) < std::tie(b.Top, b.Left);
  });
  // Clockwise (filled on the right): up the left side, along the top, down the right side.
  std::vector<std::pair<int, int>> points;
  for (const Rect& r : done) {
    const int x0 = r.Left * UnitsPerDot, x1 = r.Right * UnitsPerDot;
    // Rows count downwards but font coordinates upwards, hence the subtraction. Row 0 has its top
    // at Ascent, and the bottom of row 15 falls at -Descent.
    const int y0 = Ascent - r.Bottom * UnitsPerDot, y1 = Ascent - r.Top * UnitsPerDot;
    points.insert(points.end(), {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}});
  }
  glyph.Contours = static_cast<int>(done.size());
  glyph.Points = static_cast<int>(points.size());
  glyph.Bounds = {points[0].first, points[0].second, points[0].first, points[0].second};
  for (const auto& [x, y] : points) {
    glyph.Bounds.XMin = std::min(glyph.Bounds.XMin, x);
    glyph.Bounds.XMax = std::max(glyph.Bounds.XMax, x);
    glyph.Bounds.YMin = std::min(glyph.Bounds.YMin, y);
    glyph.Bounds.YMax = std::max(glyph.Bounds.YMax, y);
  }
  Bytes& d = glyph.Data;
  Put16(d, glyph.Contours);
  Put16(d, glyph.Bounds.XMin);
  Put16(d, glyph.Bounds.YMin);
  Put16(d, glyph.Bounds.XMax);
  Put16(d, glyph.Bounds.YMax);
  // Each contour is named by the index of its last point; with four points apiece these are 3, 7,
  // 11 and so on.
  for (int c = 0; c < glyph.Contours; ++c) Put16(d, 4 * c + 3);
  Put16(d, 0);  // no instructions
  constexpr std::uint8_t OnCurve = 1, XShort = 2, YShort = 4, XSameOrPositive = 16,
                         YSameOrPositive = 32;
  Bytes flags, xs, ys;
  int px = 0, py = 0;
  // Encodes one step from the previous point. Zero sets only the same flag and writes nothing; 5
  // sets both flags and writes 5; -5 sets only the short flag and writes 5; beyond 255 either way
  // no flag is set and two signed bytes follow.
  auto coordinate = [](int delta, std::uint8_t short_flag, std::uint8_t same_flag,
                       std::uint8_t& flag, Bytes& out) {
    if (delta == 0) {
      flag |= same_flag;
    } else if (delta >= -255 && delta <= 255) {
      flag |= short_flag;
      if (delta > 0) flag |= same_flag;
      out.push_back(static_cast<std::uint8_t>(delta > 0 ? delta : -delta));
    } else {
      Put16(out, delta);
    }
  };
  for (const auto& [x, y] : points) {
    std::uint8_t flag = OnCurve;
    coordinate(x - px, XShort, XSameOrPositive, flag, xs);
    coordinate(y - py, YShort, YSameOrPositive, flag, ys);
    // Flags, x steps and y steps are gathered apart because the glyf format stores them as three
    // successive arrays.
    flags.push_back(flag);
    px = x;
    py = y;
  }
  d.insert(d.end(), flags.begin(), flags.end());
  d.insert(d.end(), xs.begin(), xs.end());
  d.insert(d.end(), ys.begin(), ys.end());
  // Padding is part of the entry, so the next glyph starts at a multiple of four.
  PadTo4(d);
  return glyph;
}

Bytes NameTable(const std::string& family) {
  const std::array<std::string, 7> names = {
      "Copyright 2015-2016 VileR (Px437 IBM VGA fonts), CC BY-SA 4.0",
      family,
      "Regular",
      family + " Regular",
      family,
      "Version 1.0",
      family};
  Bytes strings;
  Bytes out;
  Put16(out, 0);
  Put16(out, static_cast<int>(names.size()));
  // The strings begin after a 6-byte header and 12 bytes for each record: 6 + 12 * 7 = 90.
  Put16(out, 6 + 12 * static_cast<int>(names.size()));
  for (std::size_t id = 0; id < names.size(); ++id) {
    Bytes utf16;
    for (const char c : names[id]) Put16(utf16, static_cast<unsigned char>(c));  // ASCII only
    // Platform 3, encoding 1 and language 409h mean Windows, Unicode and US English, which is why
    // the strings are stored as UTF-16.
    Put16(out, 3);
    Put16(out, 1);
    Put16(out, 0x409);
    Put16(out, static_cast<int>(id));
    Put16(out, static_cast<int>(utf16.size()));
    // The offset counts from the start of the string area, so it is taken before this name is
    // appended.
    Put16(out, static_cast<int>(strings.size()));
    strings.insert(strings.end(), utf16.begin(), utf16.end());
  }
  out.insert(out.end(), strings.begin(), strings.end());
  return out;
}

// cmap format 4: one segment per run of code points whose glyph numbers also run.
Bytes CmapTable(const std::map<char32_t, int>& glyph_of) {
  // Start and End are both inclusive; Delta is what must be added to a code point to get its glyph
  // number.
  struct Segment {
    int Start, End, Delta;
  };
  std::vector<Segment> segments;
  // The map yields code points in rising order, as format 4 requires of its segments. Code points
  // 65 and 66 with glyphs 2 and 3 share Delta -63 and so one segment; 68 with glyph 4 starts a new
  // one.
  for (const auto& [cp, gid] : glyph_of) {
    const int code = static_cast<int>(cp);
    if (!segments.empty() && segments.back().End + 1 == code &&
        segments.back().Delta == gid - code) {
      segments.back().End = code;
    } else {
      segments.push_back({code, code, gid - code});
    }
  }
  // The format demands a last segment ending at FFFFh. Its delta of 1 wraps to glyph 0, the
  // missing glyph.
  segments.push_back({0xFFFF, 0xFFFF, 1});
  const int count = static_cast<int>(segments.size());
  int power = 1, log = 0;
  // Finds the largest power of two not above count, for the binary search fields: 10 segments give
  // power 8 and log 3.
  while (power * 2 <= count) {
    power *= 2;
    ++log;
  }
  Bytes sub;
  Put16(sub, 4);
  // 14 bytes of header, 2 of padding between the end and start arrays, and four 16-bit values for
  // each segment.
  Put16(sub, 16 + 8 * count);
  Put16(sub, 0);
  Put16(sub, 2 * count);
  Put16(sub, 2 * power);
  Put16(sub, log);
  Put16(sub, 2 * count - 2 * power);
  for (const Segment& s : segments) Put16(sub, s.End);
  Put16(sub, 0);
  for (const Segment& s : segments) Put16(sub, s.Start);
  for (const Segment& s : segments) Put16(sub, s.Delta & 0xFFFF);
  // A zero range offset makes the reader use Delta alone, so no glyph index array follows.
  for (int i = 0; i < count; ++i) Put16(sub, 0);
  Bytes out;
  Put16(out, 0);
  Put16(out, 1);
  Put16(out, 3);
  Put16(out, 1);
  // The subtable starts after the 4-byte header and its single 8-byte encoding record.
  Put32(out, 12);
  out.insert(out.end(), sub.begin(), sub.end());
  return out;
}

// Tag is only a view; the tags used here are string literals, which outlive the table.
struct Table {
  std::string_view Tag;
  Bytes Data;
};

std::vector<Table> FontTables(const std::bitset<256>& used, bool nine_dot,
                              const std::string& family) {
  const int advance = (nine_dot ? 9 : 8) * UnitsPerDot;
  // Glyph 0 is .notdef (blank); then one glyph per code point, in code point order.
  std::map<char32_t, pc::Byte> byte_of;
  // The space is entered whatever used says, and the test below keeps another byte that maps to a
  // space from replacing it. For other code points shared by two bytes, the higher byte wins.
  byte_of[U' '] = ' ';
  for (int b = 0; b < 256; ++b) {
    if (!used[static_cast<std::size_t>(b)]) continue;
    const char32_t cp = pc::Cp437Glyph[static_cast<std::size_t>(b)];
    if (cp != U' ') byte_of[cp] = static_cast<pc::Byte>(b);
  }
  // Starting with one empty glyph reserves number 0 for .notdef, so the first mapped code point
  // gets glyph 1.
  std::vector<Glyph> glyphs(1);
  std::map<char32_t, int> glyph_of;
  for (const auto& [cp, b] : byte_of) {
    glyph_of[cp] = static_cast<int>(glyphs.size());
    glyphs.push_back(TraceGlyph(b, nine_dot));
  }
  const int count = static_cast<int>(glyphs.size());

  Bytes glyf, loca;
  // The font's bounds are the full cell and not the union of the outlines, so they do not depend
  // on which glyphs are used.
  Box all{0, -Descent, advance, Ascent};
  int max_points = 0, max_contours = 0;
  for (const Glyph& g : glyphs) {
    // The offset is taken before the glyph is appended. A blank glyph adds nothing, so its offset
    // equals the next one, which marks it as empty.
    Put32(loca, static_cast<std::uint32_t>(glyf.size()));
    glyf.insert(glyf.end(), g.Data.begin(), g.Data.end());
    max_points = std::max(max_points, g.Points);
    max_contours = std::max(max_contours, g.Contours);
  }
  // One offset more than there are glyphs: the last glyph's length is the difference between it
  // and this end.
  Put32(loca, static_cast<std::uint32_t>(glyf.size()));

  Bytes head;
  Put32(head, 0x00010000);
  Put32(head, 0x00010000);
  // Must be zero while Assemble sums the file, since the adjustment is derived from that sum.
  Put32(head, 0);  // checksum adjustment, set last
  Put32(head, 0x5F0F3CF5);
  Put16(head, 0x000B);  // baseline at 0, left side bearing at 0, whole ppem
  Put16(head, UnitsPerEm);
  for (int i = 0; i < 4; ++i) Put32(head, 0);  // created, modified
  Put16(head, all.XMin);
  Put16(head, all.YMin);
  Put16(head, all.XMax);
  Put16(head, all.YMax);
  Put16(head, 0);   // style
  Put16(head, 16);  // smallest readable size
  Put16(head, 2);
  // Announces 32-bit offsets; it must agree with the Put32 calls that fill loca.
  Put16(head, 1);  // long loca
  Put16(head, 0);

  Bytes hhea;
  Put32(hhea, 0x00010000);
  Put16(hhea, Ascent);
  Put16(hhea, -Descent);
  Put16(hhea, 0);
  Put16(hhea, advance);
  Put16(hhea, 0);        // min left side bearing
  Put16(hhea, 0);        // min right side bearing
  Put16(hhea, advance);  // x max extent
  Put16(hhea, 1);
  Put16(hhea, 0);
  Put16(hhea, 0);
  for (int i = 0; i < 5; ++i) Put16(hhea, 0);
  // Says that hmtx has a full width and bearing pair for each glyph, although the widths are
  // equal.
  Put16(hhea, count);

  Bytes hmtx;
  for (const Glyph& g : glyphs) {
    Put16(hmtx, advance);
    // The bearing is the outline's own left edge, so glyphs stay where they were drawn in the
    // cell.
    Put16(hmtx, g.Data.empty() ? 0 : g.Bounds.XMin);
  }

  Bytes maxp;
  Put32(maxp, 0x00010000);
  Put16(maxp, count);
  Put16(maxp, max_points);
  Put16(maxp, max_contours);
  Put16(maxp, 0);
  Put16(maxp, 0);
  Put16(maxp, 2);
  for (int i = 0; i < 8; ++i) Put16(maxp, 0);

  // The values are positional, without names or lengths, so adding, dropping or reordering one
  // shifts the fields after it.
  Bytes os2;
  Put16(os2, 4);
  Put16(os2, advance);
  Put16(os2, 400);
  Put16(os2, 5);
  Put16(os2, 0);  // installable
  for (const int v : {advance, 8 * UnitsPerDot, 0, 2 * UnitsPerDot, advance, 8 * UnitsPerDot, 0,
                      6 * UnitsPerDot, UnitsPerDot, 5 * UnitsPerDot}) {
    Put16(os2, v);  // sub- and superscript sizes and offsets, strikeout size and position
  }
  Put16(os2, 0);  // family class
  for (const int p : {2, 0, 5, 9, 0, 0, 0, 0, 0, 0}) os2.push_back(static_cast<std::uint8_t>(p));
  for (int i = 0; i < 4; ++i) Put32(os2, 0);  // Unicode ranges
  PutTag(os2, "QNDR");
  Put16(os2, 0x00C0);  // regular, use the typographic metrics
  Put16(os2, static_cast<int>(glyph_of.begin()->first));
  Put16(os2, static_cast<int>(std::min<char32_t>(glyph_of.rbegin()->first, 0xFFFF)));
  Put16(os2, Ascent);
  Put16(os2, -Descent);
  Put16(os2, 0);
  Put16(os2, Ascent);
  // Positive here, unlike the typographic descent above: the Windows field is a distance below the
  // baseline, not a coordinate.
  Put16(os2, Descent);
  Put32(os2, 0);
  Put32(os2, 0x80000000u);  // code page 437
  Put16(os2, 7 * UnitsPerDot);
  Put16(os2, 10 * UnitsPerDot);
  Put16(os2, 0);
  Put16(os2, ' ');
  Put16(os2, 0);

  Bytes post;
  // Version 3 of the table carries no glyph names.
  Put32(post, 0x00030000);
  Put32(post, 0);
  Put16(post, -2 * UnitsPerDot);
  Put16(post, UnitsPerDot);
  Put32(post, 1);  // fixed pitch
  for (int i = 0; i < 4; ++i) Put32(post, 0);

  // The tables stand in rising byte order of their tags, capitals before small letters, as the
  // directory needs for binary search.
  return {{"OS/2", std::move(os2)},  {"cmap", CmapTable(glyph_of)}, {"glyf", std::move(glyf)},
          {"head", std::move(head)}, {"hhea", std::move(hhea)},     {"hmtx", std::move(hmtx)},
          {"loca", std::move(loca)}, {"maxp", std::move(maxp)},     {"name", NameTable(family)},
          {"post", std::move(post)}};
}

constexpr std::uint32_t ChecksumMagic = 0xB1B0AFBA;
constexpr std::size_t HeadAdjustmentOffset = 8;

// The sfnt of tables, with head's checksum adjustment set; offsets gets each table's.
Bytes Assemble(std::vector<Table>& tables, std::vector<std::uint32_t>& offsets) {
  const int count = static_cast<int>(tables.size());
  int power = 1, log = 0;
  while (power * 2 <= count) {
    power *= 2;
    ++log;
  }
  Bytes out;
  Put32(out, 0x00010000);
  Put16(out, count);
  // The search fields count in 16-byte directory entries: 10 tables give 128, 3 and 32.
  Put16(out, 16 * power);
  Put16(out, log);
  Put16(out, 16 * count - 16 * power);
  // Table data starts right after the directory, at 12 + 16 * 10 = 172 for ten tables.
  std::uint32_t offset = 12 + 16 * static_cast<std::uint32_t>(count);
  offsets.clear();
  for (const Table& t : tables) {
    PutTag(out, t.Tag);
    Put32(out, CheckSum(t.Data));
    Put32(out, offset);
    Put32(out, static_cast<std::uint32_t>(t.Data.size()));
    offsets.push_back(offset);
    // Directory lengths are the unpadded sizes, but the offset advances by the size rounded up to
    // four, matching the PadTo4 in the loop below.
    offset += static_cast<std::uint32_t>((t.Data.size() + 3) / 4 * 4);
  }
  std::size_t head_at = 0;
  for (const Table& t : tables) {
    if (t.Tag == "head") head_at = out.size();
    out.insert(out.end(), t.Data.begin(), t.Data.end());
    PadTo4(out);
  }
  // Unsigned wrap-around is intended: the whole file, summed with this value in place, gives
  // ChecksumMagic.
  const std::uint32_t adjustment = ChecksumMagic - CheckSum(out);
  Set32(out, head_at + HeadAdjustmentOffset, adjustment);
  for (Table& t : tables) {
    // The caller's copy gets the same value, so that a WOFF made from these tables unpacks to the
    // same head.
    if (t.Tag == "head") Set32(t.Data, HeadAdjustmentOffset, adjustment);
  }
  return out;
}

}  // namespace

std::vector<std::uint8_t> BuildTrueTypeFont(const std::bitset<256>& used, bool nine_dot,
                                            const std::string& family) {
  std::vector<Table> tables = FontTables(used, nine_dot, family);
  std::vector<std::uint32_t> offsets;
  return Assemble(tables, offsets);
}

std::vector<std::uint8_t> BuildWoffFont(const std::bitset<256>& used, bool nine_dot,
                                        const std::string& family) {
  std::vector<Table> tables = FontTables(used, nine_dot, family);
  std::vector<std::uint32_t> offsets;
  // Needed for its size, which the WOFF header states, and for the adjustment it writes into
  // tables.
  const Bytes sfnt = Assemble(tables, offsets);
  const int count = static_cast<int>(tables.size());
  Bytes directory, data;
  // A 44-byte header and 20 bytes for each directory entry come first: 244 for ten tables.
  std::uint32_t offset = 44 + 20 * static_cast<std::uint32_t>(count);
  for (const Table& t : tables) {
    // compressBound gives room for the worst case, so the buffer also suffices for data that
    // grows.
    Bytes stored(compressBound(static_cast<uLong>(t.Data.size())));
    uLongf stored_size = static_cast<uLongf>(stored.size());
    if (compress2(stored.data(), &stored_size, t.Data.data(), static_cast<uLong>(t.Data.size()),
                  9) != Z_OK ||
        stored_size >= t.Data.size()) {
      // A stored length equal to the original one tells the reader that the table is not
      // compressed, so a result of equal or greater size cannot be kept.
      stored = t.Data;  // kept as it is when compression does not help
    } else {
      stored.resize(stored_size);
    }
    PutTag(directory, t.Tag);
    Put32(directory, offset);
    Put32(directory, static_cast<std::uint32_t>(stored.size()));
    Put32(directory, static_cast<std::uint32_t>(t.Data.size()));
    Put32(directory, CheckSum(t.Data));
    data.insert(data.end(), stored.begin(), stored.end());
    PadTo4(data);
    // data is already padded here, so each table starts at a multiple of four.
    offset = 44 + 20 * static_cast<std::uint32_t>(count) + static_cast<std::uint32_t>(data.size());
  }
  Bytes out;
  PutTag(out, "wOFF");
  Put32(out, 0x00010000);
  // The total is known only now that the tables have been compressed, which is why the header is
  // built last.
  Put32(out, static_cast<std::uint32_t>(44 + directory.size() + data.size()));
  Put16(out, count);
  Put16(out, 0);
  Put32(out, static_cast<std::uint32_t>(sfnt.size()));
  Put16(out, 1);
  Put16(out, 0);
  for (int i = 0; i < 5; ++i) Put32(out, 0);  // no metadata, no private data
  out.insert(out.end(), directory.begin(), directory.end());
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

}  // namespace screen_export
