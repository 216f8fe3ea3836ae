// Screen files with or without a SAUCE record; see screen_file.h.
#include "export/screen_file.h"

#include <algorithm>
#include <string_view>

namespace screen_export {
namespace {

constexpr std::size_t RecordBytes = 128;
constexpr std::size_t CommentCountAt = 104;
constexpr std::size_t CommentLineBytes = 64;
constexpr std::string_view RecordId = "SAUCE00";
constexpr std::string_view CommentId = "COMNT";
constexpr pc::Byte EndOfFile = 0x1A;

bool StartsWith(std::span<const pc::Byte> bytes, std::string_view id) {
  return bytes.size() >= id.size() &&
         std::equal(id.begin(), id.end(), bytes.begin(),
                    [](char c, pc::Byte b) { return static_cast<pc::Byte>(c) == b; });
}

// Whether the bytes before a trailer of trailer_bytes are a screen and perhaps the byte 1Ah.
bool ScreenBefore(std::span<const pc::Byte> file, std::size_t trailer_bytes) {
  if (file.size() < trailer_bytes) return false;
  const std::size_t before = file.size() - trailer_bytes;
  return before == pc::ScreenBytes ||
         (before == pc::ScreenBytes + 1 && file[before - 1] == EndOfFile);
}

}  // namespace

ScreenFileForm ScreenFileFormOf(std::span<const pc::Byte> file) {
  if (file.size() == pc::ScreenBytes) return ScreenFileForm::Screen;
  if (file.size() < pc::ScreenBytes + RecordBytes) return ScreenFileForm::Neither;
  const auto record = file.last(RecordBytes);
  if (!StartsWith(record, RecordId)) return ScreenFileForm::Neither;
  const std::size_t comment_lines = record[CommentCountAt];
  if (comment_lines > 0) {
    const std::size_t block = CommentId.size() + comment_lines * CommentLineBytes;
    if (ScreenBefore(file, RecordBytes + block) &&
        StartsWith(file.subspan(file.size() - RecordBytes - block), CommentId)) {
      return ScreenFileForm::ScreenAndSauce;
    }
  }
  // A count of comment lines with no block behind it counts as none.
  return ScreenBefore(file, RecordBytes) ? ScreenFileForm::ScreenAndSauce : ScreenFileForm::Neither;
}

}  // namespace screen_export
