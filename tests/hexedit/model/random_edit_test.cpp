// SPDX-License-Identifier: GPL-3.0-or-later
// The random edits on a bare core.
#include "randomeditor.h"

using namespace coretest;

TEST(RandomEdits, EveryEditMatchesAVectorAndUndoesBackToTheOriginal) {
  for (std::uint32_t seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    THexEditorCore core;
    RunRandomEdits(core, seed);
    if (::testing::Test::HasFatalFailure())
      return;
  }
}
