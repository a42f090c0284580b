// SPDX-License-Identifier: GPL-3.0-or-later
// The hex page's tools: the status bar following caret, selection, mode and
// edits; go to offset by Ctrl+G and the context menu; the data inspector
// reading and writing the bytes at the caret.
#include "app/gotodialog.h"
#include "app/listview.h"
#include "app/statusbar.h"
#include "app/valuespanel.h"
#include "base/bytestream.h"
#include "hexedit/ext/hexeditorex.h"
#include "tools/modulebuilder.h"
#include "windowfixture.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTest>

using bytevalues::TField;

namespace {

// Byte i holds i (mod 256).
QByteArray Counting(int size) {
  QByteArray bytes(size, '\0');
  for (int i = 0; i < size; ++i)
    bytes[i] = char(i & 0xFF);
  return bytes;
}

// Adds a message sink on top of TWindowTest's setup, so tests can check the messages that commands
// report.
class HexTools : public TWindowTest {
protected:
  void SetUp() override {
    TWindowTest::SetUp();
    errorbox::SetMessageSink([this](const QString &m) { messages << m; });
  }
  // The sink captures this, so it is reset before the base teardown runs.
  void TearDown() override {
    errorbox::SetMessageSink({});
    TWindowTest::TearDown();
  }
  void LoadHex(const QByteArray &bytes) {
    LoadFromBytes(*window.heData, bytes);
    window.pgcMain->setCurrentWidget(window.tsHex);
    // Lets posted notices update the status bar before the caller checks it.
    QCoreApplication::processEvents();
  }
  void ShowWindow() {
    // A fixed size gives a known number of visible rows, and waiting for the window to be exposed
    // makes its geometry real before positions are checked.
    window.resize(1000, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  QByteArray Data() {
    QByteArray out(window.heData->DataSize(), '\0');
    window.heData->ReadData(out.data(), 0, out.size());
    return out;
  }
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(window.heData, Qt::Key(key), modifiers);
    QCoreApplication::processEvents(); // the selection notice is posted
  }
  // Computed from the column and row of the caret cell, so the check follows where the editor
  // actually draws the caret.
  qint32 Caret() { return window.heData->PositionOfCell(window.heData->Col(), window.heData->Row()); }
  bool RowVisible(qint32 position) {
    const int row = window.heData->RowOfPosition(position);
    // Visible means the row lies in the range from TopRow up to, but not including, TopRow +
    // VisibleRowCount.
    return row >= window.heData->TopRow() && row < window.heData->TopRow() + window.heData->VisibleRowCount();
  }
  void ShowInspector() {
    // Triggering a checkable action toggles it, so it is triggered only when unchecked; otherwise
    // it would hide the panel.
    if (!window.miInspector->isChecked())
      window.miInspector->trigger();
    ASSERT_FALSE(window.pnInspector->isHidden());
  }
  QLineEdit *Field(TField field) { return window.pnInspector->FieldEdit(field); }
  // Types text into an inspector field and presses Enter.
  void Enter(TField field, const QString &text) {
    QLineEdit *edit = Field(field);
    edit->setFocus();
    // Selecting the field's text first makes the typed text replace the old value rather than join
    // it.
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    QCoreApplication::processEvents();
  }

  QStringList messages;
};

// At the start the bar shows offset 0, size 0x200 (512), overwrite mode, and no selection or
// modified mark.
TEST_F(HexTools, StatusBarFollowsCaretSelectionModeAndEdits) {
  ShowWindow();
  LoadHex(Counting(512));
  window.heData->setFocus();
  TMainStatusBar &bar = *window.sbMain;
  EXPECT_EQ(bar.lbOffset->text(), QStringLiteral("Offset 0x0 (0)"));
  EXPECT_EQ(bar.lbSize->text(), QStringLiteral("Size 0x200 (512)"));
  EXPECT_EQ(bar.lbMode->text(), QStringLiteral("OVR"));
  EXPECT_EQ(bar.lbSelection->text(), QString());
  EXPECT_EQ(bar.lbModified->text(), QString());

  // The caret steps through each hex digit, so two Right presses move one byte. Down then adds a
  // 16-byte row: 1 + 16 = 0x11.
  Key(Qt::Key_Right); // second digit of byte 0
  Key(Qt::Key_Right);
  EXPECT_EQ(bar.lbOffset->text(), QStringLiteral("Offset 0x1 (1)"));
  Key(Qt::Key_Down);
  EXPECT_EQ(bar.lbOffset->text(), QStringLiteral("Offset 0x11 (17)"));

  Key(Qt::Key_Right, Qt::ShiftModifier);
  Key(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(bar.lbSelection->text(), QStringLiteral("Selected 0x11..0x13 (3 bytes)"));
  // Both ends are inclusive: 0x10..0x1F is 16 bytes.
  window.heData->SelectRange(0x10, 0x1F);
  QCoreApplication::processEvents();
  EXPECT_EQ(bar.lbSelection->text(), QStringLiteral("Selected 0x10..0x1F (16 bytes)"));

  // An unshifted arrow key drops the selection, and the selection field empties.
  Key(Qt::Key_Left); // drops the selection
  EXPECT_EQ(bar.lbSelection->text(), QString());
  // Each Insert press switches between INS and OVR.
  Key(Qt::Key_Insert);
  EXPECT_EQ(bar.lbMode->text(), QStringLiteral("INS"));
  Key(Qt::Key_Insert);
  EXPECT_EQ(bar.lbMode->text(), QStringLiteral("OVR"));
  const QString before = bar.lbOffset->text();
  QTest::keyClicks(window.heData, QStringLiteral("A"));
  QCoreApplication::processEvents();
  EXPECT_EQ(bar.lbModified->text(), QStringLiteral("Modified"));
  EXPECT_NE(bar.lbOffset->text(), before); // the caret moved on by a digit or byte

  Key(Qt::Key_Insert);
  // In insert mode Ctrl+End reaches 0x200, one past the last byte. Typing there appends a byte,
  // giving 513.
  Key(Qt::Key_End, Qt::ControlModifier); // the append position
  EXPECT_EQ(bar.lbOffset->text(), QStringLiteral("Offset 0x200 (512)"));
  QTest::keyClicks(window.heData, QStringLiteral("F"));
  QCoreApplication::processEvents();
  EXPECT_EQ(bar.lbSize->text(), QStringLiteral("Size 0x201 (513)"));
}

// Save As to the path in nextSave clears the editor's modified flag, and the status field empties
// with it.
TEST_F(HexTools, SaveAsEndsModifiedInTheStatusBar) {
  LoadHex(Counting(16));
  window.heData->SetByteAt(0, 0xAA);
  window.heData->SetDataModified(true);
  QCoreApplication::processEvents();
  ASSERT_EQ(window.sbMain->lbModified->text(), QStringLiteral("Modified"));
  nextSave = dir.filePath(QStringLiteral("page.bin"));
  window.acFileSaveAs->trigger();
  EXPECT_FALSE(window.heData->DataModified());
  EXPECT_EQ(window.sbMain->lbModified->text(), QString());
}

// The window opens on the attributes page, which shows lbAttribute and hides the hex fields.
// Selecting the row whose name column reads "Reallocated Sectors Count" names attribute 5. The hex
// page swaps the fields and shows the image size in upper-case hex and in decimal.
TEST_F(HexTools, EachPageShowsItsOwnStatusFields) {
  auto built = modulebuilder::Build(modulebuilder::TModuleOptions{});
  nextOpen = Write("21.mod", built.Image);
  window.btOpen2Click();
  ASSERT_GT(window.SmartList->topLevelItemCount(), 0);
  TMainStatusBar &bar = *window.sbMain;
  // The window starts on the attributes page.
  EXPECT_EQ(bar.Page(), TStatusPage::Attributes);
  EXPECT_FALSE(bar.lbAttribute->isHidden());
  EXPECT_TRUE(bar.lbOffset->isHidden());
  EXPECT_EQ(bar.lbAttribute->text(), QString());

  for (int r = 0; r < window.SmartList->topLevelItemCount(); ++r) {
    QTreeWidgetItem *item = window.SmartList->topLevelItem(r);
    if (item->text(1) != QStringLiteral("Reallocated Sectors Count"))
      continue;
    window.SmartList->setCurrentItem(item);
    EXPECT_EQ(bar.lbAttribute->text(), QStringLiteral("Attribute 5 (0x5): Reallocated Sectors Count"));
  }
  ASSERT_FALSE(bar.lbAttribute->text().isEmpty()) << "the built module has attribute 5";

  window.pgcMain->setCurrentWidget(window.tsHex);
  EXPECT_EQ(bar.Page(), TStatusPage::Hex);
  EXPECT_TRUE(bar.lbAttribute->isHidden());
  EXPECT_FALSE(bar.lbOffset->isHidden());
  EXPECT_EQ(bar.lbSize->text(), QStringLiteral("Size %1 (%2)")
                                    .arg(QStringLiteral("0x") + QString::number(built.Image.size(), 16).toUpper())
                                    .arg(built.Image.size()));

  // A command's message gets room: the fields fill the bar otherwise, and
  // the message would not be seen.
  window.show();
  const QString message = QStringLiteral("Pasted over 9999 bytes; 9999 past the end were cut.");
  bar.showMessage(message);
  bar.layout()->activate();
  // While a message is shown, the selection field is hidden but the offset field stays. The offset
  // field must start at least one message width from the bar's left edge; clearMessage brings the
  // selection field back.
  EXPECT_TRUE(bar.lbSelection->isHidden());
  EXPECT_FALSE(bar.lbOffset->isHidden());
  EXPECT_GE(bar.lbOffset->geometry().left(), bar.fontMetrics().horizontalAdvance(message))
      << bar.lbOffset->geometry().left() << " " << bar.width();
  bar.clearMessage();
  EXPECT_FALSE(bar.lbSelection->isHidden());
}

// The prompt receives the caret (0) and the size (0x10000). Its answer, 0x1F00 or 7936, moves the
// caret while keeping it in the character field, and scrolls that row into view.
TEST_F(HexTools, CtrlGMovesTheCaretInItsFieldAndScrollsItIntoView) {
  ShowWindow();
  LoadHex(Counting(0x10000));
  window.heData->setFocus();
  Key(Qt::Key_Tab); // into the character field
  ASSERT_TRUE(window.heData->IsCharColumn(window.heData->Col()));
  std::vector<std::pair<qint64, qint64>> asked;
  std::optional<qint64> answer = 0x1F00;
  window.PromptGotoOffset = [&](qint64 caret, qint64 size) {
    asked.emplace_back(caret, size);
    return answer;
  };
  Key(Qt::Key_G, Qt::ControlModifier);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], std::make_pair(qint64(0), qint64(0x10000)));
  EXPECT_EQ(Caret(), 0x1F00);
  EXPECT_TRUE(window.heData->IsCharColumn(window.heData->Col()));
  EXPECT_TRUE(RowVisible(0x1F00));
  EXPECT_EQ(window.sbMain->lbOffset->text(), QStringLiteral("Offset 0x1F00 (7936)"));

  // Cancelled: nothing moves.
  answer.reset();
  Key(Qt::Key_G, Qt::ControlModifier);
  EXPECT_EQ(asked.back().first, 0x1F00);
  EXPECT_EQ(Caret(), 0x1F00);

  // The end of the data is the last byte, or the append position in insert mode.
  window.GotoOffset(0x10000);
  EXPECT_EQ(Caret(), 0xFFFF);
  EXPECT_TRUE(RowVisible(0xFFFF));
  window.heData->SetInsertMode(true);
  window.GotoOffset(0x10000);
  EXPECT_EQ(Caret(), 0x10000);

  // From the attributes page the shortcut brings the hex page forward.
  window.pgcMain->setCurrentWidget(window.tsSetting);
  answer = 0x40;
  QTest::keyClick(&window, Qt::Key_G, Qt::ControlModifier);
  EXPECT_EQ(window.pgcMain->currentWidget(), window.tsHex);
  EXPECT_EQ(Caret(), 0x40);
  EXPECT_TRUE(RowVisible(0x40));
}

// Separators are listed as "-", so the check covers the whole order of the menu, including where
// the separator sits.
TEST_F(HexTools, ContextMenuKeepsItsItemsAndAddsGotoAndInspector) {
  QStringList texts;
  for (QAction *a : window.PopupMenu2->actions())
    texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
  EXPECT_EQ(texts, (QStringList{"Copy", "Paste", "Paste Over", "Find...", "Replace...", "Save As...", "Load From...",
                                "-", "Go to Offset...", "Data Inspector", "Structure", "Structure Tints"}));
  EXPECT_EQ(window.acGotoOffset->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_G));
  EXPECT_TRUE(window.miInspector->isCheckable());
}

// The dialog is built with 100 and 4096, and "+16" gives 116, so a signed input counts from 100.
// "5000" lies above 4096 and "-101" would give -1. Each refused input keeps the dialog open,
// leaves Offset at -1 and shows the range message.
TEST_F(HexTools, GotoDialogRefusesWhatItCannotPlaceAndStaysOpen) {
  TGotoDialog dialog(nullptr, 100, 4096);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  for (const char *bad : {"5000", "-101", "1F0", "abc"}) {
    dialog.edOffset->clear();
    QTest::keyClicks(dialog.edOffset, QString::fromLatin1(bad));
    QTest::keyClick(dialog.edOffset, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible()) << bad;
    EXPECT_EQ(dialog.Offset(), -1) << bad;
    EXPECT_FALSE(dialog.laError->isHidden()) << bad;
    EXPECT_TRUE(dialog.laError->text().contains(QStringLiteral("from 0 to 4096 (0x1000)")))
        << dialog.laError->text().toStdString();
  }
  dialog.edOffset->clear();
  QTest::keyClicks(dialog.edOffset, QStringLiteral("+16"));
  QTest::keyClick(dialog.edOffset, Qt::Key_Return);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.Offset(), 116);
}

// At caret 2 the bytes are 02 03 04 and so on. Little-endian uint16 reads 0x0302 = 770; big-endian
// reads 0x0203 = 515. The uint48 field reads 0x070605040302 or 0x020304050607 in the same way.
TEST_F(HexTools, InspectorShowsTheBytesAtTheCaretOrTheSelectionStart) {
  ShowWindow();
  LoadHex(Counting(32));
  ShowInspector();
  window.heData->SetCaretPosition(2, THexSeekOrigin::soBeginning);
  QCoreApplication::processEvents();
  // 02 03 04 05 06 07 08 09
  EXPECT_EQ(window.pnInspector->laPosition->text(), QStringLiteral("At 0x2 (2)"));
  EXPECT_EQ(Field(TField::UInt16)->text(), QStringLiteral("770"));
  EXPECT_EQ(Field(TField::UInt48)->text(), QStringLiteral("7722435347202"));
  EXPECT_EQ(Field(TField::Binary)->text(), QStringLiteral("00000010"));
  EXPECT_EQ(Field(TField::Character)->text(), QStringLiteral("STX"));
  window.pnInspector->cbByteOrder->setCurrentIndex(1);
  EXPECT_EQ(Field(TField::UInt16)->text(), QStringLiteral("515"));
  EXPECT_EQ(Field(TField::UInt48)->text(), QStringLiteral("2211975595527"));

  // The range is given backwards, from 9 to 4, yet the inspector reads from its lower end, 4.
  window.heData->SelectRange(9, 4);
  QCoreApplication::processEvents();
  EXPECT_EQ(window.pnInspector->laPosition->text(), QStringLiteral("At 0x4 (4)"));
  EXPECT_EQ(Field(TField::UInt16)->text(), QStringLiteral("1029")); // 04 05 big-endian

  // At the last byte only the one-byte fields have a value.
  window.heData->SetCaretPosition(31, THexSeekOrigin::soBeginning);
  QCoreApplication::processEvents();
  EXPECT_EQ(Field(TField::UInt8)->text(), QStringLiteral("31"));
  EXPECT_EQ(Field(TField::UInt16)->text(), QString());
  EXPECT_TRUE(Field(TField::UInt16)->isReadOnly());
  EXPECT_EQ(Field(TField::Float64)->text(), QString());
}

// In big-endian order, "0x0102030405FF" overwrites exactly six bytes at 0x10, even in insert mode,
// as one undo step named "Inspector". The field then reads it back as 1108152157695.
TEST_F(HexTools, InspectorEditWritesExactlyItsBytesAndOneUndoRestoresThem) {
  ShowWindow();
  LoadHex(Counting(64));
  ShowInspector();
  const QByteArray original = Data();
  window.heData->SetCaretPosition(0x10, THexSeekOrigin::soBeginning);
  QCoreApplication::processEvents();

  // A 48-bit raw value, big-endian, in insert mode: still an overwrite.
  window.pnInspector->cbByteOrder->setCurrentIndex(1);
  window.heData->SetInsertMode(true);
  Enter(TField::UInt48, QStringLiteral("0x0102030405FF"));
  QByteArray expected = original;
  expected.replace(0x10, 6, QByteArray::fromHex("0102030405FF"));
  EXPECT_EQ(Data(), expected);
  EXPECT_EQ(window.heData->Core().UndoStorage().StepDescription(), QStringLiteral("Inspector"));
  EXPECT_EQ(Field(TField::UInt48)->text(), QStringLiteral("1108152157695"));
  EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();

  window.heData->Undo();
  EXPECT_EQ(Data(), original);
  // One Undo restores all six bytes and leaves no step.
  EXPECT_EQ(window.heData->Core().UndoStorage().StepCount(), 0);

  // Little-endian: the low byte first.
  window.heData->SetInsertMode(false);
  window.pnInspector->cbByteOrder->setCurrentIndex(0);
  // 100 is 0x64, so little-endian writes 64 00 00 00 00 00.
  Enter(TField::UInt48, QStringLiteral("100"));
  expected = original;
  expected.replace(0x10, 6, QByteArray::fromHex("640000000000"));
  EXPECT_EQ(Data(), expected);
  EXPECT_TRUE(window.heData->IsByteModified(0x10));
  window.heData->Undo();
  EXPECT_EQ(Data(), original);
  // Undo also clears the byte's modified mark.
  EXPECT_FALSE(window.heData->IsByteModified(0x10));
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// For uint8, 300 is above 255, -1 is negative and "twelve" is not a number. Each gives one
// message, and the data, the undo steps and the field's "3" stay unchanged.
TEST_F(HexTools, InspectorRefusesBadValuesWithAMessageAndChangesNothing) {
  ShowWindow();
  LoadHex(Counting(16));
  ShowInspector();
  window.heData->SetCaretPosition(3, THexSeekOrigin::soBeginning);
  QCoreApplication::processEvents();
  for (const char *bad : {"300", "-1", "twelve"}) {
    messages.clear();
    Enter(TField::UInt8, QString::fromLatin1(bad));
    ASSERT_EQ(messages.size(), 1) << bad;
    EXPECT_TRUE(messages[0].contains(QStringLiteral("uint8 takes 0 to 255"))) << messages[0].toStdString();
    EXPECT_EQ(Data(), Counting(16)) << bad;
    EXPECT_EQ(window.heData->Core().UndoStorage().StepCount(), 0) << bad;
    EXPECT_EQ(Field(TField::UInt8)->text(), QStringLiteral("3")) << bad;
  }
}

// A window built afterwards picks up the panel visibility and byte order left by the earlier one.
// The second window is destroyed before the first is changed back, and the third sees the hidden
// panel and little-endian order.
TEST_F(HexTools, InspectorVisibilityAndByteOrderAreRemembered) {
  EXPECT_FALSE(window.miInspector->isChecked()); // hidden at first
  EXPECT_TRUE(window.pnInspector->isHidden());
  ShowInspector();
  window.pnInspector->cbByteOrder->setCurrentIndex(1);
  {
    TfmMain second;
    EXPECT_TRUE(second.miInspector->isChecked());
    EXPECT_FALSE(second.pnInspector->isHidden());
    EXPECT_TRUE(second.pnInspector->BigEndian());
  }
  window.miInspector->trigger();
  window.pnInspector->cbByteOrder->setCurrentIndex(0);
  TfmMain third;
  EXPECT_TRUE(third.pnInspector->isHidden());
  EXPECT_FALSE(third.pnInspector->BigEndian());
}

} // namespace
