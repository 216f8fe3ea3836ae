/*
 * Replaces whatever a message should not show with '?', for whole strings, for text of several
 * lines and for a stream. PrintableStream collects output in its LineBuffer and passes each
 * finished line through PrintableText to the target.
 */
#include "pc/printable_text.h"

#include <cstdint>

namespace pc {
namespace {

// The length of the well-formed UTF-8 sequence at the start of s that stands for a
// printable character (no C1 control), or 0.
std::size_t PrintableSequence(std::string_view s) {
  const auto b = static_cast<unsigned char>(s[0]);
  // C0 and C1 could only start overlong forms, and F5 upwards would pass 0x10FFFF.
  const std::size_t length = b >= 0xC2 && b < 0xE0   ? 2
                             : b >= 0xE0 && b < 0xF0 ? 3
                             : b >= 0xF0 && b < 0xF5 ? 4
                                                     : 0;
  if (length == 0 || s.size() < length) return 0;
  // Keeps the lead byte's payload: the mask is 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4.
  std::uint32_t code = b & (0x7Fu >> length);
  for (std::size_t k = 1; k < length; ++k) {
    const auto c = static_cast<unsigned char>(s[k]);
    if ((c & 0xC0) != 0x80) return 0;
    code = (code << 6) | (c & 0x3Fu);
  }
  // For two bytes the floor is 0xA0 rather than 0x80, which shuts out the C1 controls; the other
  // floors refuse overlong forms.
  const std::uint32_t least = length == 2 ? 0xA0 : length == 3 ? 0x800 : 0x10000;
  if (code < least || (code >= 0xD800 && code < 0xE000) || code > 0x10FFFF) return 0;
  return length;
}

}  // namespace

std::string PrintableText(std::string_view s) {
  std::string out;
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 32 && c < 127) {
      out += static_cast<char>(c);
      ++i;
    } else if (const std::size_t n = c >= 0x80 ? PrintableSequence(s.substr(i)) : 0; n > 0) {
      out += s.substr(i, n);
      i += n;
    } else {
      out += '?';
      ++i;
    }
  }
  return out;
}

std::string PrintableLines(std::string_view s) {
  std::string out;
  while (true) {
    const std::size_t end = s.find('\n');
    out += PrintableText(s.substr(0, end));
    if (end == std::string_view::npos) return out;
    out += '\n';
    s.remove_prefix(end + 1);
  }
}

// The base is built before buffer_, so it starts with no buffer; rdbuf then attaches it and clears
// the error state that a null buffer sets.
PrintableStream::PrintableStream(std::ostream& target) : std::ostream(nullptr), buffer_(target) {
  rdbuf(&buffer_);
}

// Sends out an unfinished last line, so target must outlive this stream.
PrintableStream::~PrintableStream() {
  buffer_.Flush();
}

void PrintableStream::LineBuffer::Flush() {
  if (!line_.empty()) target_ << PrintableText(line_);
  line_.clear();
  target_.flush();
}

PrintableStream::LineBuffer::int_type PrintableStream::LineBuffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char ch = traits_type::to_char_type(c);
  xsputn(&ch, 1);
  return c;
}

// Text waits in line_ until its line end, so a UTF-8 character split over two writes is judged
// whole.
std::streamsize PrintableStream::LineBuffer::xsputn(const char* s, std::streamsize n) {
  std::string_view rest(s, static_cast<std::size_t>(n));
  for (std::size_t end = rest.find('\n'); end != std::string_view::npos; end = rest.find('\n')) {
    line_ += rest.substr(0, end);
    target_ << PrintableText(line_) << '\n';
    line_.clear();
    rest.remove_prefix(end + 1);
  }
  line_ += rest;
  return n;
}

int PrintableStream::LineBuffer::sync() {
  Flush();
  return target_ ? 0 : -1;
}

}  // namespace pc
