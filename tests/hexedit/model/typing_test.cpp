// Typing into the core without a window: hex digits and characters, in
// overwrite and insert mode, and the caret's step after each key.
#include "coretestutil.h"
#include "hexedit/model/hexeditorcore.h"

#include <gtest/gtest.h>

using namespace coretest;

namespace {

class Typing : public ::testing::Test {
protected:
  void SetUp() override { Load(core, std::vector<std::uint8_t>{0x10, 0x20, 0x30, 0x40}); }
  void Type(const char *keys) {
    for (const char *k = keys; *k; ++k)
      core.TypeKey(char16_t(*k));
  }
  TCore core;
};

} // namespace

TEST_F(Typing, HexDigitsOverwriteNibbleByNibbleAndStepOn) {
  core.MoveCurrentCell(core.PositionToCell(1, false));
  Type("4a7");
  EXPECT_EQ(Bytes(core), (std::vector<std::uint8_t>{0x10, 0x4A, 0x70, 0x40}));
  // After three digits the caret stands on the second digit of byte 2.
  THexCell expected = core.PositionToCell(2, false);
  ++expected.Col;
  EXPECT_EQ(core.CurrentCell(), expected);
  EXPECT_TRUE(core.IsByteModified(1));
  EXPECT_EQ(core.UndoStorage().StepCount(), 3);
}

TEST_F(Typing, CharactersInInsertModeInsertAndAnInvalidDigitIsReported) {
  core.SetInsertMode(true);
  core.MoveCurrentCell(core.PositionToCell(2, true));
  Type("AB");
  EXPECT_EQ(Bytes(core), (std::vector<std::uint8_t>{0x10, 0x20, 'A', 'B', 0x30, 0x40}));
  EXPECT_EQ(core.CurrentCell(), core.PositionToCell(4, true));

  int invalid = 0;
  core.OnInvalidKey = [&] { ++invalid; };
  core.MoveCurrentCell(core.PositionToCell(0, false));
  Type("g");
  EXPECT_EQ(invalid, 1);
  EXPECT_EQ(Bytes(core), (std::vector<std::uint8_t>{0x10, 0x20, 'A', 'B', 0x30, 0x40}));
  EXPECT_EQ(core.CurrentCell(), core.PositionToCell(0, false));
}
