#include "pc/keyboard.h"

#include "pc/program.h"
#include "pc_fixture.h"

namespace {

using KeyboardTest = PcTest;

TEST_F(KeyboardTest, KeysTypedTogetherAreWaitingAtOnce) {
  Reset("A,D");
  EXPECT_TRUE(pc::KeyPressed());
  EXPECT_EQ(pc::ReadKey(), 'A');
  EXPECT_TRUE(pc::KeyPressed());
  EXPECT_EQ(pc::ReadKey(), 'D');
  EXPECT_FALSE(pc::KeyPressed());  // the mark answers "another code at once?" with no
  EXPECT_EQ(pc::PC.Frames.Count, 1);
}

TEST_F(KeyboardTest, KeysTypedLaterNeedAWait) {
  Reset("A D");
  EXPECT_TRUE(pc::KeyPressed());
  EXPECT_EQ(pc::ReadKey(), 'A');
  EXPECT_FALSE(pc::KeyPressed());  // nothing waiting at once
  EXPECT_EQ(pc::PC.Frames.Count, 1);
  EXPECT_TRUE(pc::KeyPressed());  // a wait: a frame, then D is typed
  EXPECT_EQ(pc::PC.Frames.Count, 2);
  EXPECT_EQ(pc::ReadKey(), 'D');
}

TEST_F(KeyboardTest, ExtendedKeyGivesZeroThenScanCode) {
  Reset("F1");
  EXPECT_EQ(pc::ReadKey(), 0);
  EXPECT_TRUE(pc::KeyPressed());
  EXPECT_EQ(pc::ReadKey(), 59);
}

TEST_F(KeyboardTest, UsedUpScriptEndsTheRunWithStatus124) {
  Reset("A");
  pc::ReadKey();
  EXPECT_FALSE(pc::KeyPressed());
  try {
    pc::KeyPressed();
    FAIL() << "the run should have ended";
  } catch (const pc::ProgramHalt& halt) {
    EXPECT_EQ(halt.ExitCode, 124);
    EXPECT_TRUE(halt.FrameTaken);
  }
  EXPECT_EQ(pc::PC.Frames.Scratch.Reason, pc::FrameReason::KeysExhausted);
}

TEST_F(KeyboardTest, BreakIsActedOnAtTheNextKeyRead) {
  Reset("Break");
  EXPECT_TRUE(pc::KeyPressed());
  EXPECT_TRUE(pc::KeyPressed());  // testing does not consume it
  try {
    pc::ReadKey();
    FAIL() << "the run should have ended";
  } catch (const pc::ProgramHalt& halt) {
    EXPECT_EQ(halt.ExitCode, 255);
  }
  EXPECT_EQ(RowText(1).substr(0, 2), "^C");
}

// A run that ends with codes waiting, the mark set and a break noted leaves nothing of
// them to the next run: the reset gives the keyboard back as at power-on.
TEST_F(KeyboardTest, ResetLeavesNothingOfTheLastRun) {
  Reset("A,B,C");
  EXPECT_EQ(pc::ReadKey(), 'A');
  pc::ScriptKey ctrl_break;
  ctrl_break.IsBreak = true;
  pc::TypeStep({ctrl_break});
  Reset("D");
  EXPECT_TRUE(pc::KeyPressed());  // a wait with the mark clear: the frame, then D
  EXPECT_EQ(pc::PC.Frames.Count, 1);
  EXPECT_EQ(pc::ReadKey(), 'D');
  EXPECT_FALSE(pc::KeyPressed());
}

}  // namespace
