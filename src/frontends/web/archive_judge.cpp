/*
 * Parses a text listing of archive entries and answers with a verdict in lines of text. One pass
 * cuts the listing from the front, hands each entry to ArchiveEntries and then takes its stated
 * size; the first refusal ends the call. After the pass, the issue folders found decide between
 * asking for a choice and calling Choose, which fills chosen. The play verdict is written from
 * chosen and from what is left of the limit, so it has to come last.
 */
#include "frontends/web/archive_judge.h"

#include <charconv>
#include <cstdint>
#include <optional>

#include "pc/printable_text.h"

namespace web {
namespace {

// Reads a decimal number and the one space after it.
template <typename Number>
bool ReadNumber(std::string_view& rest, Number& value) {
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
  // The end test comes before *end is read, so a number that ends the listing fails instead of
  // reading past it. On failure rest is unchanged.
  if (error != std::errc() || end == rest.data() + rest.size() || *end != ' ') return false;
  rest.remove_prefix(static_cast<std::size_t>(end - rest.data()) + 1);
  return true;
}

// The entry kinds by their letters, in the order of issue_archive::EntryKind.
constexpr std::string_view KindLetters = "fdlo";

// A name's bytes as hexadecimal digits, for a verdict of lines whatever the names hold.
std::string Hex(std::string_view bytes) {
  constexpr std::string_view Digits = "0123456789abcdef";
  std::string text;
  for (const char c : bytes) {
    // A plain char may be signed, and a byte above 127 would then give a negative index. Byte 0x41
    // becomes "41".
    const auto byte = static_cast<unsigned char>(c);
    text.push_back(Digits[byte >> 4]);
    text.push_back(Digits[byte & 15]);
  }
  return text;
}

}  // namespace

std::string JudgeArchive(std::string_view archive_name, std::string_view listing, int choice,
                         issue_archive::ChosenFolder& chosen) {
  const std::string name = pc::PrintableText(archive_name);
  issue_archive::ArchiveEntries entries(name, issue_archive::DefaultUnpackedLimitBytes);
  while (!listing.empty()) {
    // Setting bit 0x20 folds a capital onto its small letter: "D" is found at 1 like "d", and that
    // position is cast to EntryKind below.
    const std::size_t kind = KindLetters.find(static_cast<char>(listing[0] | 0x20));
    const bool encrypted = listing[0] >= 'A' && listing[0] <= 'Z';
    std::uint64_t size = 0;
    std::size_t length = 0;
    if (kind == std::string_view::npos || listing.size() < 2 || listing[1] != ' ') break;
    listing.remove_prefix(2);
    if (!ReadNumber(listing, size) || !ReadNumber(listing, length) || length > listing.size()) {
      break;
    }
    bool kept = false;
    auto refused = entries.Enter(listing.substr(0, length),
                                 static_cast<issue_archive::EntryKind>(kind), encrypted, kept);
    if (!refused && !entries.Take(size)) refused = entries.LimitError();
    if (refused) return "refuse\n" + refused->Message;
    listing.remove_prefix(length);
    // The name was cut by its length, so it may itself hold a line end; the one after the last
    // entry may be missing.
    if (!listing.empty() && listing[0] == '\n') listing.remove_prefix(1);
  }
  if (!listing.empty()) {
    return issue_archive::Joined(
        {"refuse\n", name, ": damaged or unreadable archive: its listing is malformed"});
  }
  const auto folders = entries.IssueFolders();
  std::optional<std::string> folder;
  std::string told = "choose";
  // Any choice out of range counts as none: several folders are then listed, while with one or
  // none folder stays empty for Choose.
  if (choice >= 0 && static_cast<std::size_t>(choice) < folders.size()) {
    folder = folders[static_cast<std::size_t>(choice)];
  } else if (folders.size() > 1) {
    for (const auto& f : folders) told.append("\n").append(issue_archive::FolderLabel(f));
    return told;
  }
  if (auto refused = entries.Choose(folder, chosen)) return "refuse\n" + refused->Message;
  told = issue_archive::Joined(
      {"play\n", std::to_string(entries.Left()), "\n", entries.LimitError().Message});
  for (const auto& [file, number] : chosen.Files) {
    told.append("\nf ").append(std::to_string(number)).append(" ").append(Hex(file));
  }
  for (const auto& sub : chosen.Subfolders) told.append("\nd ").append(Hex(sub));
  return told;
}

}  // namespace web
