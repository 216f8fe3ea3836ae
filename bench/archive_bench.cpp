// Time to the first frame of an issue in a 1 MiB ZIP archive, against the same issue
// played from a directory.
#include <archive.h>
#include <archive_entry.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "archive/issue_archive.h"
#include "bench_folder.h"
#include "issue/writer.h"
#include "player/run_reader.h"

namespace {

namespace fs = std::filesystem;

// Builds one generated issue as a directory and as a ZIP file, then times how long the reader
// takes to reach its first wait from each. Both benchmarks fetch the shared paths before their
// timed loops, make a fresh machine config per iteration and hand it to PlayToFirstFrame. The ZIP
// side also opens its archive inside the loop, so that cost is part of its figure.
struct Fixture {
  fs::path Directory;
  fs::path Zip;
};

// An issue of about 1 MiB of screens that do not compress: a picture that waits, then
// many records that are never reached.
const Fixture& OneMebibyteIssue() {
  // A function-local static: the first call builds both forms and later calls return the same
  // paths.
  static const Fixture fixture = [] {
    Fixture f;
    const fs::path base = bench::TemporaryFolder("zip");
    f.Directory = base / "ISSUE";
    f.Zip = base / "issue.zip";
    // The fixed seed gives the same screens in every run.
    std::mt19937 random(1);
    auto noise = [&random] {
      issue::Bytes screen(4000);
      for (auto& b : screen) b = static_cast<issue::Byte>(random());
      return screen;
    };
    issue::IssueWriter w;
    w.Record(issue::OpShowScreen, noise());
    // With the first picture that makes 261 screens of 4000 bytes, 1,044,000 bytes, just under 1
    // MiB (1,048,576).
    for (int i = 0; i < 260; ++i) w.Record(0, noise());
    w.Record(issue::OpQuit);
    w.WriteTo(f.Directory);
    const issue::IssueFiles files = w.Build();
    struct archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    archive_write_open_filename(a, f.Zip.c_str());
    for (const auto& [name, bytes] : {std::pair{"ISSUE/QUENDRAL.DAT", &files.Script},
                                      {"ISSUE/QUENDRAL.ND1", &files.RecordTable},
                                      {"ISSUE/QUENDRAL.NDX", &files.LabelIndex}}) {
      archive_entry* entry = archive_entry_new();
      archive_entry_set_pathname(entry, name);
      archive_entry_set_filetype(entry, AE_IFREG);
      archive_entry_set_perm(entry, 0644);
      archive_entry_set_size(entry, static_cast<la_int64_t>(bytes->size()));
      archive_write_header(a, entry);
      archive_write_data(a, bytes->data(), bytes->size());
      archive_entry_free(entry);
    }
    // Closing writes the ZIP's central directory, so the file is complete before its path is
    // handed out.
    archive_write_close(a);
    archive_write_free(a);
    return f;
  }();
  return fixture;
}

// Plays until the first wait: the used-up script ends the run there.
void PlayToFirstFrame(benchmark::State& state, pc::MachineConfig config) {
  config.Printer.Path = "/dev/null";
  if (quendral::RunReader(std::move(config)) != 124) state.SkipWithError("no first frame");
}

void BM_FirstFrameFromDirectory(benchmark::State& state) {
  const Fixture& f = OneMebibyteIssue();
  for (auto _ : state) {
    pc::MachineConfig config;
    config.IssueDirectory = f.Directory.string();
    PlayToFirstFrame(state, std::move(config));
  }
}
BENCHMARK(BM_FirstFrameFromDirectory)->Unit(benchmark::kMicrosecond);

void BM_FirstFrameFromZip(benchmark::State& state) {
  const Fixture& f = OneMebibyteIssue();
  state.counters["zip_bytes"] = static_cast<double>(fs::file_size(f.Zip));
  for (auto _ : state) {
    // Opened anew in each iteration; the result lives until the iteration ends, after the reader
    // has returned.
    auto opened = issue_archive::OpenIssueArchive(f.Zip.string(), {});
    auto* issue = std::get_if<issue_archive::ArchiveIssue>(&opened);
    if (issue == nullptr) {
      state.SkipWithError("the archive did not open");
      // Without the break the null pointer would be used below.
      break;
    }
    pc::MachineConfig config;
    config.IssueVolume = issue->Volume;
    PlayToFirstFrame(state, std::move(config));
  }
}
BENCHMARK(BM_FirstFrameFromZip)->Unit(benchmark::kMicrosecond);

}  // namespace
