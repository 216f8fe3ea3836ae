// A machine reset for one test, with an issue directory of its own.
#pragma once

#include <gtest/gtest.h>

#include "core/globals.h"
#include "pc/machine.h"
#include "support/fixture.h"

// SetUp resets with no keys; a test that needs some calls Reset again, which sets the machine up
// anew but keeps dir and the files in it.
class PcTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(""); }
  void Reset(const std::string& keys) {
    pc::MachineConfig config;
    config.IssueDirectory = dir.Path().string();
    config.Printer.Path = (dir / "PRINTER.OUT").string();
    auto script = pc::ParseKeyScript(keys);
    // Throws if the keys do not parse, so a mistyped script fails the test.
    config.Keys = std::get<pc::KeyScript>(script);
    ASSERT_EQ(pc::ResetMachine(std::move(config)), 0);
    quendral::ResetGlobals();
  }
  static std::string RowText(int row) {
    std::string text;
    for (int column = 1; column <= 80; ++column) {
      text.push_back(static_cast<char>(
          pc::PC.Video.Memory[static_cast<std::size_t>(pc::CellOffset(column, row))]));
    }
    return text;
  }
  static pc::Byte AttrAt(int column, int row) {
    // A cell is two bytes, the character and then its attribute.
    return pc::PC.Video.Memory[static_cast<std::size_t>(pc::CellOffset(column, row)) + 1];
  }
  testing_support::TempDir dir;
};
