// Text from outside (file names, archive entries, library messages) as a message may
// show it: printable ASCII and well-formed printable UTF-8 kept, every other byte
// (controls, C1 controls, broken sequences, which a terminal might obey) as '?'.
//
//   PrintableText("a\x1b]0;x\x07")     -> "a?]0;x?"
//   PrintableLines("one\ntwo\x1b\n")  -> "one\ntwo?\n"
#pragma once

#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

namespace pc {

std::string PrintableText(std::string_view s);

// The same rule line by line: the line ends (10) of a message of several lines are kept.
std::string PrintableLines(std::string_view s);

// An output stream that passes everything written to it through PrintableLines on its
// way to target, a line at a time (a line that is not ended yet goes out on a flush and
// when the stream ends). The tools write every message through one of these, so that no
// path, name or frame text they quote can reach a terminal raw.
class PrintableStream : public std::ostream {
 public:
  explicit PrintableStream(std::ostream& target);
  PrintableStream(const PrintableStream&) = delete;
  PrintableStream& operator=(const PrintableStream&) = delete;
  ~PrintableStream() override;

 private:
  class LineBuffer : public std::streambuf {
   public:
    explicit LineBuffer(std::ostream& target) : target_(target) {}
    void Flush();

   protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

   private:
    std::ostream& target_;
    std::string line_;
  };
  LineBuffer buffer_;
};

}  // namespace pc
