// SPDX-License-Identifier: GPL-3.0-or-later
// A user hammering the editor: thousands of random keys, clicks and drags on
// small data in every mode. Nothing may crash or leave the caret or the
// selection outside the data, and undoing everything gives the original
// bytes back.
#include "inputfixture.h"

#include <random>

namespace {

// Fixture that adds one consistency check, run after every random input, over the caret, the
// selection and the current cell.
class Monkey : public inputtest::InputTest {
protected:
  // Uses ASSERT macros, so a violation only returns from this helper; the caller must test
  // HasFatalFailure to stop the loop. The caret must lie in 0..max(size-1, 0), so with no data
  // only position 0 passes.
  void CheckInvariants(int step) {
    const qint32 size = ed->DataSize();
    const qint32 caret = ed->CaretPosition();
    ASSERT_GE(caret, 0) << "step " << step;
    ASSERT_LE(caret, std::max(size - 1, 0)) << "step " << step;
    if (ed->HasSelection()) {
      ASSERT_LE(0, ed->Core().Selection().First) << "step " << step;
      ASSERT_LE(ed->Core().Selection().First, ed->Core().Selection().Last) << "step " << step;
      ASSERT_LT(ed->Core().Selection().Last, size) << "step " << step;
    }
    // Columns 0 and 1 and the gap column must never hold the current cell, and the cell must lie
    // inside the grid.
    const THexCell cell = ed->CurrentCell();
    ASSERT_GE(cell.Col, 2) << "step " << step;
    ASSERT_NE(cell.Col, ed->GapColumn()) << "step " << step;
    ASSERT_LT(cell.Col, ed->ColCount()) << "step " << step;
    ASSERT_LT(cell.Row, ed->RowCount()) << "step " << step;
  }
};

} // namespace

TEST_F(Monkey, RandomInputKeepsTheEditorConsistentAndUndoable) {
  // A fixed seed replays the same inputs on every run, so the step number in a failure message
  // points to a reproducible state.
  std::mt19937 rng(4242);
  const Qt::Key keys[] = {Qt::Key_Left,     Qt::Key_Right,  Qt::Key_Up,  Qt::Key_Down, Qt::Key_PageUp,
                          Qt::Key_PageDown, Qt::Key_Home,   Qt::Key_End, Qt::Key_Tab,  Qt::Key_Backspace,
                          Qt::Key_Delete,   Qt::Key_Insert, Qt::Key_T,   Qt::Key_3,    Qt::Key_A};
  // NoModifier is listed twice, so two of the five draws press a key without modifiers.
  const Qt::KeyboardModifiers mods[] = {Qt::NoModifier, Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier,
                                        Qt::ControlModifier | Qt::ShiftModifier};
  const QString typed = QStringLiteral("0123456789abcdefXYZ .");
  int roundsThatEdited = 0;
  for (int round = 0; round < 12; ++round) {
    // Between 0 and 69 random bytes, so some rounds start with empty data.
    QByteArray original(int(rng() % 70), '\0');
    for (auto &b : original)
      b = char(rng() & 0xFF);
    Load(original);
    // Round numbers modulo 2 and 3 give all six pairs of insert mode and 1 or 2 bytes per unit,
    // each pair in two of the 12 rounds.
    ed->SetInsertMode(round % 2 == 1);
    ed->SetBytesPerUnit(round % 3 == 2 ? 2 : 1);
    for (int step = 0; step < 800; ++step) {
      // Four in ten steps press a key, four type one character, one clicks and one drags.
      const unsigned what = rng() % 10;
      if (what < 4) {
        QTest::keyClick(ed, keys[rng() % std::size(keys)], mods[rng() % std::size(mods)]);
      } else if (what < 8) {
        QTest::keyClicks(ed, QString(typed[qsizetype(rng() % typed.size())]));
      } else {
        // Points up to 600 by 300 may fall on fixed cells, on the gap or past the data.
        const QPoint from(int(rng() % 600), int(rng() % 300));
        const QPoint to(int(rng() % 600), int(rng() % 300));
        QTest::mousePress(ed->viewport(), Qt::LeftButton, {}, from);
        if (what == 9)
          QTest::mouseMove(ed->viewport(), to);
        QTest::mouseRelease(ed->viewport(), Qt::LeftButton, {}, what == 9 ? to : from);
      }
      CheckInvariants(step);
      // Stops the test at the first broken invariant rather than piling up failures from the same
      // state.
      if (HasFatalFailure())
        return;
    }
    // The comparison adds 1 for each round whose bytes differ after its inputs.
    roundsThatEdited += Bytes() != original;
    // Undoes every edit of the round, so the data must equal the loaded bytes again.
    while (ed->CanUndo())
      ed->Undo();
    EXPECT_EQ(Bytes(), original) << "round " << round;
  }
  EXPECT_GE(roundsThatEdited, 8); // the input really reached the data
}
