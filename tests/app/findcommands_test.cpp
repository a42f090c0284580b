// SPDX-License-Identifier: GPL-3.0-or-later
// Find, Find Next and Replace of the hex page, driven through the actions.
#include "app/errorbox.h"
#include "app/finddialogs.h"
#include "app/mainwindow.h"
#include "base/bytestream.h"
#include "hexedit/ext/hexeditorex.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Holds what AnswerFind types into the Find dialog. isText defaults to PartiallyChecked (the
// grayed box), which lets the input itself decide between hex and text.
struct FindInput {
  QString find;
  Qt::CheckState isText = Qt::PartiallyChecked;
  bool ignoreCase = false;
};

// Uses a window that is never shown. errorbox's error sink and message sink fill the errors and
// messages lists, which the tests compare.
class FindCommands : public ::testing::Test {
protected:
  void SetUp() override {
    errorbox::SetSink([this](const QString &m) { errors << m; });
    errorbox::SetMessageSink([this](const QString &m) { messages << m; });
  }
  // The sink and runner lambdas capture this, so they are reset before the fixture is destroyed.
  // Otherwise a later test could write into lists that are gone or be answered by a stale runner.
  void TearDown() override {
    errorbox::SetSink({});
    errorbox::SetMessageSink({});
    SetDialogRunner({});
  }
  void Load(const QByteArray &bytes) { LoadFromBytes(*window.heData, bytes); }
  QByteArray Data() {
    QByteArray out(window.heData->DataSize(), '\0');
    window.heData->ReadData(out.data(), 0, out.size());
    return out;
  }
  // Installs a runner that fills the Find dialog and clicks Button1 in place of a user. Returning
  // dlg.result() passes on whatever that click decided.
  void AnswerFind(const FindInput &in) {
    SetDialogRunner([in](QDialog &d) {
      auto &dlg = static_cast<TdlgFind &>(d);
      dlg.edFind->setText(in.find);
      dlg.cbText->setCheckState(in.isText);
      dlg.cbNoCase->setChecked(in.ignoreCase);
      dlg.Button1->click();
      return dlg.result();
    });
  }
  // Both inputs are taken as text unless grayed is asked for.
  void AnswerReplace(const QString &find, const QString &replace, bool all, bool grayed = false) {
    // Button3 is Replace All and Button1 a single Replace, as the message and data checks in the
    // tests show.
    SetDialogRunner([=](QDialog &d) {
      auto &dlg = static_cast<TdlgReplace &>(d);
      dlg.edFind->setText(find);
      dlg.edReplace->setText(replace);
      dlg.cbFindText->setCheckState(grayed ? Qt::PartiallyChecked : Qt::Checked);
      dlg.cbReplaceText->setCheckState(grayed ? Qt::PartiallyChecked : Qt::Checked);
      (all ? dlg.Button3 : dlg.Button1)->click();
      return dlg.result();
    });
  }
  // Both ends are inclusive, so a two-byte match at 2 gives (2, 3).
  [[nodiscard]] std::pair<qint32, qint32> Selection() {
    return {window.heData->Core().Selection().First, window.heData->Core().Selection().Last};
  }

  TfmMain window;
  QStringList errors;
  QStringList messages;
};

} // namespace

// The grayed box with "41 42" searches for the bytes 0x41 0x42, that is "AB". They are found at
// 2..3 and then 6..7. A third Find Next reports the miss through the message sink, not the error
// sink. Find Next stays disabled until a Find has supplied a pattern.
TEST_F(FindCommands, HexInputFindsBytesAndFindNextMovesOn) {
  Load(QByteArray("xxABxxABxx"));
  EXPECT_FALSE(window.acEditFindNext->isEnabled());
  AnswerFind({QStringLiteral("41 42")}); // grayed box: hex digits are bytes
  window.acEditFind->trigger();
  EXPECT_TRUE(window.acEditFindNext->isEnabled());
  EXPECT_EQ(Selection(), std::make_pair(2, 3));
  EXPECT_EQ(window.heData->Core().Selection().Anchor, 3); // selected from its end
  window.acEditFindNext->trigger();
  EXPECT_EQ(Selection(), std::make_pair(6, 7));
  window.acEditFindNext->trigger();
  EXPECT_EQ(messages, QStringList{QStringLiteral("No match found.")});
  EXPECT_TRUE(errors.isEmpty());
}

// After "." matched at 1, Find Next must start past the selected byte and reach 3, rather than
// find position 1 again.
TEST_F(FindCommands, OneBytePatternDoesNotFindTheSelectedByteAgain) {
  Load(QByteArray("a.b.c"));
  AnswerFind({QStringLiteral("."), Qt::Checked});
  window.acEditFind->trigger();
  EXPECT_EQ(Selection(), std::make_pair(1, 1));
  window.acEditFindNext->trigger();
  EXPECT_EQ(Selection(), std::make_pair(3, 3));
}

// "TWO" contains letters that are not hex digits, so the grayed box takes it as text, and ignore
// case finds "Two" at 4..6. With the box ticked and case kept, only "two" at 8..10 matches.
TEST_F(FindCommands, TextAndIgnoreCase) {
  Load(QByteArray("one Two two"));
  AnswerFind({QStringLiteral("TWO"), Qt::PartiallyChecked, true}); // "TWO" is not hex
  window.acEditFind->trigger();
  EXPECT_EQ(Selection(), std::make_pair(4, 6));
  AnswerFind({QStringLiteral("two"), Qt::Checked, false});
  // Restarting at 0 shows that the case-sensitive search skips over "Two" instead of merely
  // starting after it.
  window.heData->SetSelectionStart(0);
  window.acEditFind->trigger();
  EXPECT_EQ(Selection(), std::make_pair(8, 10));
}

// With two bytes per unit, a three-byte pattern is refused with an error and leaves nothing
// selected.
TEST_F(FindCommands, PatternMustBeWholeUnits) {
  Load(QByteArray(16, 'a'));
  window.heData->SetBytesPerUnit(2);
  AnswerFind({QStringLiteral("aaa"), Qt::Checked});
  window.acEditFind->trigger();
  EXPECT_EQ(errors, QStringList{QStringLiteral("Size of data to search for must be a multiple of Bytes per unit")});
  EXPECT_FALSE(window.heData->HasSelection());
}

// Each "ab" becomes "xabx", which contains the pattern again. The search must resume after each
// inserted replacement, or it would never end. Three matches give three undo steps and the count
// message, whose spelling is checked as it stands.
TEST_F(FindCommands, ReplaceAllWithAReplacementContainingThePatternTerminates) {
  Load(QByteArray("ab-ab-ab"));
  window.heData->SetCaretPosition(7, THexSeekOrigin::soBeginning); // Replace All starts at the beginning anyway
  AnswerReplace(QStringLiteral("ab"), QStringLiteral("xabx"), true);
  window.acEditReplace->trigger();
  EXPECT_EQ(Data(), QByteArray("xabx-xabx-xabx"));
  EXPECT_EQ(messages, QStringList{QStringLiteral("3 replacemets.")});
  EXPECT_EQ(window.heData->Core().UndoStorage().StepCount(), 3); // one step per match
  // Undoing every step brings back the original bytes, showing that each step reverses exactly one
  // replacement.
  while (window.heData->CanUndo())
    window.heData->Undo();
  EXPECT_EQ(Data(), QByteArray("ab-ab-ab"));
}

// The caret at 1 is inside the first "ab", so the single Replace takes the next match, at 3, and
// an empty replacement deletes it: "ab-ab-ab" becomes "ab--ab".
TEST_F(FindCommands, SingleReplaceStartsAtTheCaretAndEmptyReplacementDeletes) {
  Load(QByteArray("ab-ab-ab"));
  window.heData->SetCaretPosition(1, THexSeekOrigin::soBeginning);
  AnswerReplace(QStringLiteral("ab"), QString(), false);
  window.acEditReplace->trigger();
  EXPECT_EQ(Data(), QByteArray("ab--ab"));
  EXPECT_TRUE(messages.isEmpty()); // only Replace All reports a count
}

// Replace All with "zz", and then a single Replace with the grayed "GG", each find nothing.
// Replace reports that through the error sink, while Find Next uses the message sink.
TEST_F(FindCommands, ReplaceWithoutAMatchReportsAnError) {
  Load(QByteArray("abc"));
  AnswerReplace(QStringLiteral("zz"), QStringLiteral("y"), true);
  window.acEditReplace->trigger();
  EXPECT_EQ(errors, QStringList{QStringLiteral("No match found.")});
  AnswerReplace(QStringLiteral("GG"), QStringLiteral("y"), false, true); // not hex, so text "GG": no match
  errors.clear();
  window.acEditReplace->trigger();
  EXPECT_EQ(errors, QStringList{QStringLiteral("No match found.")});
  EXPECT_EQ(Data(), QByteArray("abc"));
}

// The grayed box reads "01 02" and "ff" as bytes. 01 02 03 01 02 becomes ff 03 ff: two matches
// shrink five bytes to three.
TEST_F(FindCommands, GrayedHexInputsReplaceBytes) {
  Load(QByteArray("\x01\x02\x03\x01\x02", 5));
  AnswerReplace(QStringLiteral("01 02"), QStringLiteral("ff"), true, true);
  window.acEditReplace->trigger();
  EXPECT_EQ(Data(), QByteArray("\xff\x03\xff", 3));
  EXPECT_EQ(messages, QStringList{QStringLiteral("2 replacemets.")});
}

// The window's own Ctrl+F reaches the Find action while the settings page is in front, and the
// match is still selected in heData.
TEST_F(FindCommands, ShortcutsWorkFromTheAttributesPage) {
  Load(QByteArray("hello"));
  window.show();
  window.pgcMain->setCurrentWidget(window.tsSetting);
  // Window-level shortcuts fire only while the window is active.
  QApplication::setActiveWindow(&window);
  AnswerFind({QStringLiteral("ll"), Qt::Checked});
  QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(Selection(), std::make_pair(2, 3));
}

// Ctrl+F and F3 are typed into the focused editor itself. The match selection must survive the
// editor's own key handling.
TEST_F(FindCommands, MatchStaysSelectedInTheFocusedEditor) {
  Load(QByteArray("..kv....kv.."));
  window.show();
  window.pgcMain->setCurrentWidget(window.tsHex);
  QApplication::setActiveWindow(&window);
  window.heData->setFocus();
  AnswerFind({QStringLiteral("kv"), Qt::Checked});
  QTest::keyClick(window.heData, Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(Selection(), std::make_pair(2, 3));
  QTest::keyClick(window.heData, Qt::Key_F3);
  EXPECT_EQ(Selection(), std::make_pair(8, 9));
}

// No runner is installed, so the real Find dialog runs modally. The 50 ms timer fills it in and
// presses Return from inside the dialog's loop.
TEST_F(FindCommands, ShortcutsAndMouseWorkRightAfterTheRealDialogCloses) {
  Load(QByteArray("..kv....kv.."));
  window.show();
  window.pgcMain->setCurrentWidget(window.tsHex);
  QApplication::setActiveWindow(&window);
  window.heData->setFocus();
  SetDialogRunner({}); // the dialog runs modally, as for a user
  QTimer::singleShot(50, [] {
    auto *dlg = qobject_cast<TdlgFind *>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    dlg->cbText->setCheckState(Qt::Checked);
    QTest::keyClicks(dlg->edFind, QStringLiteral("kv"));
    QTest::keyClick(dlg->edFind, Qt::Key_Return);
  });
  QTest::keyClick(window.heData, Qt::Key_F, Qt::ControlModifier);
  // Lets events left over from closing the dialog be handled before the checks.
  QTest::qWait(50);
  EXPECT_EQ(Selection(), std::make_pair(2, 3));
  // The editor still answers the mouse and the keys afterwards.
  const QRect cell = window.heData->CellRect(2 + 2 * 6, 2);
  QTest::mouseClick(window.heData->viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_EQ(window.heData->CaretPosition(), 6);
  EXPECT_FALSE(window.heData->HasSelection());
  EXPECT_TRUE(window.acEditFindNext->isEnabled());
  int triggered = 0;
  // Counting triggers shows that F3 goes through acEditFindNext exactly once. From caret 6 it
  // finds "kv" at 8..9, leaving the caret at 9.
  QObject::connect(window.acEditFindNext, &QAction::triggered, [&] { ++triggered; });
  QTest::keyClick(window.heData, Qt::Key_F3);
  EXPECT_EQ(triggered, 1);
  EXPECT_EQ(window.heData->CaretPosition(), 9);
  EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(window.FindRecord().FindData, QByteArray("kv"));
  EXPECT_EQ(Selection(), std::make_pair(8, 9));
}
