// LPT1 on a device that takes no bytes: a FIFO with no reader, or with a reader that
// reads nothing, is "device not ready" (152) instead of a wait without end.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "pc/dos_errors.h"
#include "pc/printer.h"
#include "pc_fixture.h"

namespace {

class PrinterDevice : public PcTest {
 protected:
  void SetUp() override {
    PcTest::SetUp();
    fifo = (dir / "LPT1.FIFO").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    pc::PC.Printer.Config = pc::PrinterConfig{fifo, false, 50};
  }
  void TearDown() override {
    pc::PrinterRelease();
    if (reader >= 0) close(reader);
  }
  std::string fifo;
  int reader = -1;
};

TEST_F(PrinterDevice, AFifoWithNoReaderIsNotReady) {
  const std::vector<pc::Byte> line = {'h', 'i', 13, 10};
  EXPECT_EQ(pc::PrinterWrite(line), pc::DosDeviceNotReady);
}

TEST_F(PrinterDevice, AFifoWhoseReaderTakesNothingIsNotReadyAfterAWhile) {
  reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const std::vector<pc::Byte> small = {'o', 'k'};
  ASSERT_EQ(pc::PrinterWrite(small), pc::DosOk);
  char got[2] = {};
  EXPECT_EQ(read(reader, got, 2), 2);
  EXPECT_EQ(std::string(got, 2), "ok");
  const std::vector<pc::Byte> more_than_a_pipe_holds(4 << 20, 'x');
  EXPECT_EQ(pc::PrinterWrite(more_than_a_pipe_holds), pc::DosDeviceNotReady);
}

}  // namespace
