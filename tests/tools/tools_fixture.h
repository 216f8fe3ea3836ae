// Helpers of the issue tool tests: running quendral-issue in-process, and an issue's files
// in a temporary directory.
#pragma once

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "issue/writer.h"
#include "support/fixture.h"
#include "tools/issue/commands.h"
#include "tools/issue/issue_dir.h"

namespace tools_test {

struct ToolRun {
  int Status = -1;
  std::string Out;
  std::string Err;
};

inline ToolRun Tool(const std::vector<std::string>& args) {
  std::ostringstream out;
  std::ostringstream err;
  ToolRun run;
  run.Status = issue_tool::RunTool(args, out, err);
  run.Out = out.str();
  run.Err = err.str();
  return run;
}

inline issue::Bytes Bytes(std::string_view s) {
  return issue::Bytes(s.begin(), s.end());
}

inline void WriteText(const std::filesystem::path& path, std::string_view text) {
  std::filesystem::create_directories(path.parent_path());
  issue::WriteFile(path, Bytes(text));
}

// Raw issue files, made byte by byte.
struct RawIssue {
  issue::IssueFiles Files;

  RawIssue& Record(issue::Byte opcode, std::int32_t length, std::string_view data) {
    Entry(static_cast<std::int32_t>(Files.Script.size()));
    issue::Byte header[issue::HeaderBytes] = {opcode};
    issue::WriteInt32(header + 1, length);
    Files.Script.insert(Files.Script.end(), header, header + issue::HeaderBytes);
    return Script(data);
  }
  RawIssue& Record(issue::Byte opcode, std::string_view data) {
    return Record(opcode, static_cast<std::int32_t>(data.size()), data);
  }
  RawIssue& Script(std::string_view bytes) {
    Files.Script.insert(Files.Script.end(), bytes.begin(), bytes.end());
    return *this;
  }
  RawIssue& Entry(std::int32_t offset) {
    issue::Byte entry[issue::TableEntryBytes];
    issue::WriteInt32(entry, offset);
    Files.RecordTable.insert(Files.RecordTable.end(), entry, entry + issue::TableEntryBytes);
    return *this;
  }
  // A label entry; field is the 20 name bytes as stored (zero-filled when shorter).
  RawIssue& Label(std::int32_t record, std::int32_t offset, issue::Byte length,
                  std::string_view field) {
    issue::Byte entry[issue::LabelEntryBytes] = {};
    issue::WriteInt32(entry, record);
    issue::WriteInt32(entry + 4, offset);
    entry[8] = length;
    std::copy_n(field.begin(), std::min<std::size_t>(field.size(), 20), entry + 9);
    Files.LabelIndex.insert(Files.LabelIndex.end(), entry, entry + issue::LabelEntryBytes);
    return *this;
  }
  // A label of record n at its table offset.
  RawIssue& Label(int record, std::string_view name) {
    return Label(record, issue::ReadInt32(Files.RecordTable.data() + (record - 1) * 4),
                 static_cast<issue::Byte>(name.size()), name);
  }
};

}  // namespace tools_test
