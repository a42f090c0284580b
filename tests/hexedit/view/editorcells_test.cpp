// SPDX-License-Identifier: GPL-3.0-or-later
// The grid cells the control shows its core in: cell and position
// arithmetic, the row count with the append position's row, the caret's
// cell after edits, loads and layout changes, and the grid following the
// core through thousands of random edits and their undo.
#include "base/exceptions.h"
#include "hexedit/model/randomeditor.h"
#include "hexedit/view/customhexeditor.h"

#include <QBuffer>
#include <gtest/gtest.h>

using coretest::Seq;

namespace {

class EditorCells : public ::testing::Test {
protected:
  // The bytes are copied into a `QByteArray` and read through a `QBuffer`, which must be open
  // before `LoadFromStream`.
  void Load(const std::vector<std::uint8_t> &bytes) {
    QByteArray copy(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    editor.LoadFromStream(buffer);
  }
  // The row count, as the control works it out and as its grid has it.
  void ExpectRows(int rows) {
    // The row count the control computes and the row count of its grid must agree.
    EXPECT_EQ(editor.RowCount(), rows);
    EXPECT_EQ(editor.GridRowCount(), rows);
  }
  TCustomHexEditor editor;
};

} // namespace

TEST_F(EditorCells, CellArithmeticTable) {
  // BPR 16: hex columns 2..33, gap 34, characters 35..50.
  struct Case {
    int col, row;
    qint32 position;
    bool charField;
  };
  const Case cases[] = {
      {2, 2, 0, false}, {3, 2, 0, false},  {33, 2, 15, false}, {4, 3, 17, false},
      {35, 2, 0, true}, {50, 4, 47, true}, {34, 2, 16, false}, {0, 2, 0, false},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(editor.CellToPosition(c.col, c.row), c.position) << c.col << "," << c.row;
    EXPECT_EQ(editor.PositionInCharField(), c.charField) << c.col;
  }
  EXPECT_EQ(editor.PositionToCell(17, false), (THexCell{4, 3}));
  EXPECT_EQ(editor.PositionToCell(47, true), (THexCell{50, 4}));
  // A negative position gives the first hex cell, even for the character field.
  EXPECT_EQ(editor.PositionToCell(-1, true), (THexCell{2, 2}));
  // Column 5 is the second digit of byte 1, whose character is at 35 + 1 = 36; back from 36 gives
  // byte 1's first digit, 4.
  EXPECT_EQ(editor.OtherFieldColumn(5), 36);
  EXPECT_EQ(editor.OtherFieldColumn(36), 4);
  EXPECT_EQ(editor.RowOfPosition(47), 4);
  // 2 + 32 hex columns + 1 gap + 16 characters = 51.
  EXPECT_EQ(editor.ColCount(), 51);
  EXPECT_EQ(editor.GridColCount(), 51);

  editor.AppendData(Seq(16).data(), 16);
  editor.SetUnicodeChars(true); // two bytes per character cell
  // With two bytes per character, 16 bytes make 8 character cells: 2 * 16 + 8 + 3 = 43.
  EXPECT_EQ(editor.ColCount(), 2 * 16 + 8 + 3);
  EXPECT_EQ(editor.GridColCount(), 2 * 16 + 8 + 3);
  EXPECT_EQ(editor.BytesPerUnit(), 2);
  // Column 36 is character 1, which begins at byte 2; byte 5 lies in character 2, column 35 + 2 =
  // 37.
  EXPECT_EQ(editor.CellToPosition(36, 2), 2);
  EXPECT_EQ(editor.PositionToCell(5, true), (THexCell{37, 2}));
  // Hex column 9 is byte (9 - 2) / 2 = 3. Character 2 begins at byte 4, whose first digit is 2 + 8
  // = 10.
  EXPECT_EQ(editor.OtherFieldColumn(9), 36); // byte 3 is in character 1
  EXPECT_EQ(editor.OtherFieldColumn(37), 10);
}

TEST_F(EditorCells, TheCaretAndItsCellAreOneAnother) {
  struct Case {
    THexCaret caret;
    THexCell cell;
  };
  const Case cases[] = {
      {{0, false, false}, {2, 2}},  {{0, false, true}, {3, 2}},  {{17, false, true}, {5, 3}},
      {{15, false, true}, {33, 2}}, {{0, true, false}, {35, 2}}, {{47, true, false}, {50, 4}},
      {{48, false, false}, {2, 5}},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(editor.CellOfCaret(c.caret), c.cell) << c.caret.Position;
    EXPECT_EQ(editor.CaretOfCell(c.cell.Col, c.cell.Row), c.caret) << c.cell.Col << "," << c.cell.Row;
  }
}

TEST_F(EditorCells, RowCountHasARowForTheAppendPosition) {
  // An empty document has three rows.
  ExpectRows(3);
  editor.AppendData(Seq(16).data(), 16);
  ExpectRows(3);
  editor.SetInsertMode(true);
  // 16 bytes fill their row, so in insert mode the append position needs a row of its own.
  ExpectRows(4);
  editor.SetReadOnlyView(true); // insert mode is no longer possible
  ExpectRows(3);
  editor.SetReadOnlyView(false);
  editor.AppendData(Seq(1).data(), 1);
  // The 17th byte starts a fourth row whatever the mode.
  ExpectRows(4);
}

TEST_F(EditorCells, ANewDocumentAndALoadStartOnTheFirstCell) {
  editor.NewEmptyData();
  ExpectRows(3);
  Load(Seq(200));
  EXPECT_EQ(editor.CurrentCell(), (THexCell{2, 2}));
  // 2 + (200 + 15) / 16 = 2 + 13 = 15 rows.
  ExpectRows(2 + (200 + 15) / 16);

  // A cancelled load leaves no data and the empty grid.
  editor.Core().OnProgress = [](THexProgressKind, const QString &, std::uint8_t, bool &cancel) { cancel = true; };
  EXPECT_THROW(Load(Seq(100)), EHexEditor);
  EXPECT_EQ(editor.DataSize(), 0);
  ExpectRows(3);
}

TEST_F(EditorCells, RemovingEverythingPutsTheCaretInTheFirstCellOfItsField) {
  Load(Seq(32));
  editor.Core().MoveCaret(THexCaret{7, true, false});
  editor.SelectRange(0, 31);
  editor.DeleteSelected();
  // With the caret in the character field, the caret lands on the first character column of the
  // empty document.
  EXPECT_EQ(editor.CurrentCell(), (THexCell{editor.FirstCharColumn(), 2}));
  EXPECT_EQ(editor.CurrentCell(), (THexCell{editor.Col(), editor.Row()}));
  ExpectRows(3);
}

TEST_F(EditorCells, BytesPerRowKeepsCaretFieldDigitAndSelection) {
  Load(Seq(100));
  // Column 13 is the second digit of byte (13 - 2) / 2 = 5 in its row, and row 4 starts at 32, so
  // 37.
  ASSERT_TRUE(editor.FocusCell(2 * 5 + 3, 4, true)); // second digit of byte 37
  editor.SelectRange(40, 30);
  editor.SetBytesPerRow(8);
  // With 8 bytes per row, byte 37 is byte 5 of row 2 + 37 / 8 = 6. Its second digit stays in
  // column 2 + 2 * 5 + 1 = 13.
  EXPECT_EQ(editor.CurrentCell(), (THexCell{2 * 5 + 3, 6}));
  EXPECT_EQ(editor.CurrentCell(), (THexCell{editor.Col(), editor.Row()}));
  // The reversed range 40..30 is kept with the anchor on 40.
  EXPECT_EQ(editor.Core().Selection(), (THexSelection{30, 40, 40}));
  // 2 + ceil(100 / 8) = 2 + 13 = 15 rows.
  ExpectRows(2 + 13);
  editor.Core().MoveCaret(THexCaret{99, true, false});
  editor.SetBytesPerRow(32);
  EXPECT_EQ(editor.CurrentCell(), editor.PositionToCell(99, true));
  EXPECT_EQ(editor.CurrentCell(), (THexCell{editor.Col(), editor.Row()}));
}

TEST_F(EditorCells, SwitchingInsertModeOffLeavesTheAppendPositionAndItsRow) {
  Load(Seq(16));
  editor.SetInsertMode(true);
  editor.Core().MoveCaret(THexCaret{16, true, false});
  EXPECT_EQ(editor.CurrentCell(), (THexCell{editor.FirstCharColumn(), 3}));
  editor.SetInsertMode(false);
  // The append position 16 is dropped for the last byte 15, still in the character field, and the
  // extra row goes with it.
  EXPECT_EQ(editor.CurrentCell(), editor.PositionToCell(15, true));
  EXPECT_EQ(editor.CurrentCell(), (THexCell{editor.Col(), editor.Row()}));
  ExpectRows(3);
}

TEST(EditorCore, AHandedCoreIsShownAndMayOutliveTheControl) {
  THexEditorCore core;
  core.AppendData(Seq(40).data(), 40);
  core.MoveCaret(THexCaret{33, true, false});
  {
    TCustomHexEditor editor;
    editor.SetCore(core);
    EXPECT_EQ(&editor.Core(), &core);
    EXPECT_EQ(editor.DataSize(), 40);
    // 40 bytes fill 3 rows of 16.
    EXPECT_EQ(editor.GridRowCount(), 2 + 3);
    EXPECT_EQ(editor.CurrentCell(), editor.PositionToCell(33, true));
    EXPECT_EQ(editor.CurrentCell(), (THexCell{editor.Col(), editor.Row()}));
    // Edits made on the core show in the control.
    core.AppendData(Seq(20).data(), 20);
    EXPECT_EQ(editor.GridRowCount(), 2 + 4);
    // The append moved the caret to 40; 60 bytes need 4 rows.
    EXPECT_EQ(editor.CurrentCell(), editor.PositionToCell(40, true));
    EXPECT_EQ(editor.CurrentCell(), (THexCell{editor.Col(), editor.Row()}));
  }
  // Gone with the control is only its hold on the core.
  EXPECT_TRUE(core.HasViewServices(nullptr));
  // The core can still be edited without the control: 60 - 10 = 50 bytes.
  core.SelectRange(0, 9);
  core.DeleteSelected();
  EXPECT_EQ(core.DataSize(), 50);
}

TEST(EditorRandomEdits, TheGridFollowsEveryEditAndItsUndo) {
  for (std::uint32_t seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    TCustomHexEditor editor;
    const THexEditorCore &core = editor.Core();
    // The callback runs after each edit and undo with the current data size.
    coretest::RunRandomEdits(editor.Core(), seed, [&](size_t size) {
      const size_t perRow = size_t(core.BytesPerRow());
      const int rows =
          size == 0 ? 3 : 2 + int((size + perRow - 1) / perRow) + (core.InsertMode() && size % perRow == 0 ? 1 : 0);
      ASSERT_EQ(editor.GridRowCount(), rows);
      ASSERT_EQ(editor.GridColCount(), hexlayout::ColCount(core.BytesPerRow(), core.UnicodeChars()));
      ASSERT_EQ(editor.CurrentCell(), (THexCell{editor.Col(), editor.Row()})) << "core and grid disagree";
    });
    // An `ASSERT` inside the lambda only leaves the lambda, so a fatal failure is checked here to
    // stop after the first failing seed.
    if (::testing::Test::HasFatalFailure())
      return;
  }
}
