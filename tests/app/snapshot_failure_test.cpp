// A snapshot file that cannot take another frame (a full device, a full file system, the
// file size limit) ends the run with a message naming the file and status 74: never a
// silent loss of frames, never a death by signal.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <sstream>

#include "issue/writer.h"
#include "support/fixture.h"

namespace {

using testing_support::TempDir;
namespace fs = std::filesystem;

// Ten waits: about 300 KB of frames.
std::string TenWaits(const TempDir& dir) {
  issue::IssueWriter w;
  for (int i = 0; i < 10; ++i) w.Record(issue::OpWaitKey);
  w.Record(issue::OpQuit);
  w.WriteTo(dir.Path());
  return dir.Path().string();
}

struct Ended {
  bool Exited = false;
  int Status = -1;  // the exit status, or the signal's number
  std::string Stderr;
};

// Runs the reader headless with its snapshots into snapshots, under a file size limit
// when one is given.
Ended RunWithSnapshots(const std::string& issue, const std::string& snapshots,
                       std::optional<rlim_t> file_size_limit) {
  const TempDir work;
  const fs::path stderr_path = work / "stderr.txt";
  std::vector<std::string> args = {QUENDRAL_BINARY, "--headless", "--keys", "A A A A A A A A A A",
                                   "--snapshots",   snapshots,    issue};
  const pid_t pid = fork();
  if (pid == 0) {
    if (std::freopen(stderr_path.c_str(), "w", stderr) == nullptr) _exit(127);
    if (file_size_limit) {
      const rlimit limit{*file_size_limit, *file_size_limit};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
    }
    std::vector<char*> argv;
    for (auto& s : args) argv.push_back(s.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  Ended ended;
  ended.Exited = WIFEXITED(status);
  ended.Status = ended.Exited ? WEXITSTATUS(status) : WTERMSIG(status);
  std::ifstream in(stderr_path);
  std::ostringstream text;
  text << in.rdbuf();
  ended.Stderr = text.str();
  return ended;
}

void ExpectReported(const Ended& ended, const std::string& snapshots, const std::string& what) {
  EXPECT_TRUE(ended.Exited) << what << ": ended by signal " << ended.Status;
  EXPECT_EQ(ended.Status, 74) << what << ": " << ended.Stderr;
  EXPECT_NE(ended.Stderr.find("cannot write " + snapshots), std::string::npos)
      << what << ": " << ended.Stderr;
}

TEST(SnapshotFailure, AFullDeviceAndAFileSizeLimit) {
  const TempDir issue;
  TenWaits(issue);
  const TempDir out;
  const std::string limited = (out / "frames.jsonl").string();
  ExpectReported(RunWithSnapshots(issue.Path().string(), "/dev/full", std::nullopt), "/dev/full",
                 "/dev/full");
  ExpectReported(RunWithSnapshots(issue.Path().string(), limited, 50000), limited,
                 "a file size limit");
  // What fit was written; the rest was refused, not dropped silently.
  EXPECT_EQ(fs::file_size(limited), 50000u);
}

TEST(SnapshotFailure, AFullFileSystem) {
  const TempDir issue;
  TenWaits(issue);
  const TempDir mount_point;
  if (mount("quendral-test", mount_point.Path().c_str(), "tmpfs", 0, "size=64k") != 0) {
    GTEST_SKIP() << "cannot mount a small file system here";
  }
  const std::string snapshots = (mount_point / "frames.jsonl").string();
  const Ended ended = RunWithSnapshots(issue.Path().string(), snapshots, std::nullopt);
  umount(mount_point.Path().c_str());
  ExpectReported(ended, snapshots, "a full file system");
}

}  // namespace
