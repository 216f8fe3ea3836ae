// Writes issue files: records, the record table and the label index, including
// deliberately broken ones (for tests and for the authoring tools).
//
//   IssueWriter w;
//   w.Label("MAINMENU");                       // names the next record
//   w.Record(OpMenu, MenuData("NUL", {"A START"}));
//   w.Record(OpQuit);
//   w.WriteTo("/tmp/issue");
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "issue/format.h"
#include "pc/memory_volume.h"

namespace issue {

using Bytes = std::vector<Byte>;

struct IssueFiles {
  Bytes Script;       // ScriptFileName
  Bytes RecordTable;  // RecordTableFileName
  Bytes LabelIndex;   // LabelIndexFileName
};

// The three files under their names in a volume held in memory, for the reader to play.
std::shared_ptr<pc::MemoryVolume> MemoryIssue(const IssueFiles& files);

class IssueWriter {
 public:
  // Appends a record; returns its number (from 1). The data length is the data's size.
  int Record(Byte opcode, std::span<const Byte> data = {});
  int Record(Byte opcode, std::string_view data);
  // A record whose header declares a length of its own (it may disagree with the data).
  int RecordWithLength(Byte opcode, std::int32_t declared_length, std::span<const Byte> data);
  // Names the next record to be appended.
  void Label(std::string_view name);
  // A label entry as stored, whatever it holds.
  void RawLabel(std::int32_t record, std::int32_t offset, Byte name_length, std::string_view name);
  // Replaces the table entry of a record (a broken offset, for instance).
  void SetTableEntry(int record, std::int32_t offset);

  IssueFiles Build() const;
  void WriteTo(const std::filesystem::path& directory) const;

  std::int32_t OffsetOf(int record) const { return table_[static_cast<std::size_t>(record - 1)]; }

 private:
  struct PendingLabel {
    std::string Name;
    int Record;
  };
  Bytes script_;
  std::vector<std::int32_t> table_;
  Bytes labels_;
  std::vector<PendingLabel> pending_;
};

Bytes ToBytes(std::string_view s);
// A menu's data: the screen line, then the choice lines, each ended by 13 10; with a
// picture, the picture's 4000 bytes come first.
Bytes MenuData(std::string_view screen_line, std::initializer_list<std::string_view> choices,
               std::span<const Byte> picture = {});
// A list's data: the text, the separator byte 1, the return label.
Bytes ListData(std::string_view text, std::string_view return_label);
// A goto's data: the label and a byte 13.
Bytes GotoData(std::string_view label);
// A screen of one character and attribute everywhere, with text at the top left.
Bytes FilledScreen(Byte ch, Byte attribute, std::string_view text = {});

void WriteFile(const std::filesystem::path& path, std::span<const Byte> bytes);

}  // namespace issue
