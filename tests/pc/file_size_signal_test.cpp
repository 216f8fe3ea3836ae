// SIGXFSZ handled: a write past the file size limit fails with EFBIG, and the signal sent by
// another process still ends the process. Each case runs in a child process of its own.
#include "pc/file_size_signal.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <cerrno>

#include "support/fixture.h"

namespace {

int WaitFor(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

TEST(FileSizeSignal, AWritePastTheLimitFailsWithEFBIG) {
  const testing_support::TempDir dir;
  const std::string path = (dir / "grows").string();
  const pid_t pid = fork();
  if (pid == 0) {
    pc::FailWritesPastTheFileSizeLimit();
    const rlimit limit{10, 10};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    const char bytes[20] = {};
    if (write(fd, bytes, sizeof bytes) != 10) _exit(3);  // what fits
    if (write(fd, bytes, sizeof bytes) != -1 || errno != EFBIG) _exit(4);
    _exit(0);
  }
  const int status = WaitFor(pid);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(FileSizeSignal, OneSentByAnotherProcessEndsTheProcess) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    pc::FailWritesPastTheFileSizeLimit();
    close(ready[0]);
    if (write(ready[1], "r", 1) != 1) _exit(2);
    for (;;) pause();
  }
  close(ready[1]);
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  close(ready[0]);
  kill(pid, SIGXFSZ);
  const int status = WaitFor(pid);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
}

}  // namespace
