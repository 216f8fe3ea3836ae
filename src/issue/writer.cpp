/*
 * Builds an issue's script, record table and label index in memory, then hands them out as bytes,
 * as files in a directory or as a volume in memory. Each record appended extends the script and
 * adds its offset to the table. Names given to Label wait for the next record, so Label must be
 * called before the record it names, and a name with no record after it never reaches the index.
 * The free functions make the data that records of each kind carry.
 */
#include "issue/writer.h"

#include <fstream>
#include <stdexcept>

namespace issue {

int IssueWriter::Record(Byte opcode, std::span<const Byte> data) {
  return RecordWithLength(opcode, static_cast<std::int32_t>(data.size()), data);
}

int IssueWriter::Record(Byte opcode, std::string_view data) {
  const Bytes bytes = ToBytes(data);
  return Record(opcode, bytes);
}

int IssueWriter::RecordWithLength(Byte opcode, std::int32_t declared_length,
                                  std::span<const Byte> data) {
  // The offset is taken before the header is appended, so it points at the opcode byte. The first
  // record gets offset 0, and with 5 bytes of data the second gets HeaderBytes + 5.
  table_.push_back(static_cast<std::int32_t>(script_.size()));
  const int number = static_cast<int>(table_.size());
  Byte header[HeaderBytes] = {opcode};
  WriteInt32(header + 1, declared_length);
  script_.insert(script_.end(), header, header + HeaderBytes);
  script_.insert(script_.end(), data.begin(), data.end());
  // Several waiting names all become entries for this one record. They are cleared afterwards, or
  // the next record would be given them as well.
  for (const auto& label : pending_) {
    RawLabel(number, table_.back(), static_cast<Byte>(label.Name.size()), label.Name);
  }
  pending_.clear();
  return number;
}

void IssueWriter::Label(std::string_view name) {
  pending_.push_back({std::string(name), 0});
}

void IssueWriter::RawLabel(std::int32_t record, std::int32_t offset, Byte name_length,
                           std::string_view name) {
  Byte entry[LabelEntryBytes] = {};
  WriteInt32(entry, record);
  WriteInt32(entry + 4, offset);
  entry[8] = name_length;
  // A name shorter than the field leaves zeros behind it, and a longer one is cut. The length byte
  // is stored as given either way, so it can disagree with the name.
  for (std::size_t i = 0; i < name.size() && i < LabelNameBytes; ++i) {
    entry[9 + i] = static_cast<Byte>(name[i]);
  }
  labels_.insert(labels_.end(), entry, entry + LabelEntryBytes);
}

void IssueWriter::SetTableEntry(int record, std::int32_t offset) {
  // A number without a record throws std::out_of_range, 0 included, as it wraps to a huge index.
  // Label entries already made keep the old offset.
  table_.at(static_cast<std::size_t>(record - 1)) = offset;
}

std::shared_ptr<pc::MemoryVolume> MemoryIssue(const IssueFiles& files) {
  auto volume = std::make_shared<pc::MemoryVolume>();
  volume->AddFile(std::string(ScriptFileName), files.Script);
  volume->AddFile(std::string(RecordTableFileName), files.RecordTable);
  volume->AddFile(std::string(LabelIndexFileName), files.LabelIndex);
  return volume;
}

IssueFiles IssueWriter::Build() const {
  IssueFiles files;
  files.Script = script_;
  files.LabelIndex = labels_;
  files.RecordTable.resize(table_.size() * TableEntryBytes);
  for (std::size_t i = 0; i < table_.size(); ++i) {
    // Entry i belongs to record i + 1.
    WriteInt32(files.RecordTable.data() + i * TableEntryBytes, table_[i]);
  }
  return files;
}

void IssueWriter::WriteTo(const std::filesystem::path& directory) const {
  const IssueFiles files = Build();
  std::filesystem::create_directories(directory);
  WriteFile(directory / ScriptFileName, files.Script);
  WriteFile(directory / RecordTableFileName, files.RecordTable);
  WriteFile(directory / LabelIndexFileName, files.LabelIndex);
}

Bytes ToBytes(std::string_view s) {
  return Bytes(s.begin(), s.end());
}

Bytes MenuData(std::string_view screen_line, std::initializer_list<std::string_view> choices,
               std::span<const Byte> picture) {
  // SplitMenu takes the first 4000 bytes as the picture, so a picture of another size would shift
  // the text. Without one, "NUL" and "A START" make 5 + 9 = 14 bytes.
  Bytes data(picture.begin(), picture.end());
  auto add_line = [&data](std::string_view line) {
    data.insert(data.end(), line.begin(), line.end());
    data.push_back(LineEnd);
    data.push_back(LineFeed);
  };
  add_line(screen_line);
  for (std::string_view choice : choices) add_line(choice);
  return data;
}

Bytes ListData(std::string_view text, std::string_view return_label) {
  Bytes data = ToBytes(text);
  // SplitList cuts at the first separator, so a text that holds a byte 1 itself would end there.
  data.push_back(ListSeparator);
  data.insert(data.end(), return_label.begin(), return_label.end());
  return data;
}

Bytes GotoData(std::string_view label) {
  Bytes data = ToBytes(label);
  data.push_back(JumpNameEnd);
  return data;
}

Bytes FilledScreen(Byte ch, Byte attribute, std::string_view text) {
  Bytes screen(ScreenBytes);
  for (std::size_t i = 0; i < screen.size(); i += 2) {
    screen[i] = ch;
    screen[i + 1] = attribute;
  }
  // Only the character bytes are replaced and the attributes stay. Text beyond the screen's 2000
  // cells is dropped.
  for (std::size_t i = 0; i < text.size() && i * 2 < screen.size(); ++i) {
    screen[i * 2] = static_cast<Byte>(text[i]);
  }
  return screen;
}

void WriteFile(const std::filesystem::path& path, std::span<const Byte> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // A failed open leaves the stream in a failed state in which write does nothing, so this one
  // test covers the open and the write.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace issue
