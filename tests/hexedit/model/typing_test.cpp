// SPDX-License-Identifier: GPL-3.0-or-later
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
  THexEditorCore core;
};

} // namespace

TEST_F(Typing, HexDigitsOverwriteNibbleByNibbleAndStepOn) {
  core.MoveCaret(THexCaret{1, false, false});
  Type("4a7");
  EXPECT_EQ(Bytes(core), (std::vector<std::uint8_t>{0x10, 0x4A, 0x70, 0x40}));
  // After three digits the caret stands on the second digit of byte 2.
  EXPECT_EQ(core.Caret(), (THexCaret{2, false, true}));
  EXPECT_TRUE(core.IsByteModified(1));
  EXPECT_EQ(core.UndoStorage().StepCount(), 3);
}

TEST_F(Typing, CharactersInInsertModeInsertAndAnInvalidDigitIsReported) {
  core.SetInsertMode(true);
  core.MoveCaret(THexCaret{2, true, false});
  Type("AB");
  EXPECT_EQ(Bytes(core), (std::vector<std::uint8_t>{0x10, 0x20, 'A', 'B', 0x30, 0x40}));
  EXPECT_EQ(core.Caret(), (THexCaret{4, true, false}));

  int invalid = 0;
  core.OnInvalidKey = [&] { ++invalid; };
  core.MoveCaret(THexCaret{0, false, false});
  Type("g");
  EXPECT_EQ(invalid, 1);
  EXPECT_EQ(Bytes(core), (std::vector<std::uint8_t>{0x10, 0x20, 'A', 'B', 0x30, 0x40}));
  EXPECT_EQ(core.Caret(), (THexCaret{0, false, false}));
}
