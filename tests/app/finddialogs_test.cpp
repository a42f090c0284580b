// SPDX-License-Identifier: GPL-3.0-or-later
// The Find and Replace dialogs: inputs, three-state boxes, button enabling.
#include "app/finddialogs.h"

#include <QCheckBox>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Answers the dialogs with a function of the test's choosing until the
// returned guard goes.
[[nodiscard]] auto AnswerDialogs(std::function<int(QDialog &)> answer) {
  // Dialogs are answered by the given function instead of being shown. The guard restores the real
  // dialogs when it goes out of scope, so later tests are unaffected.
  SetDialogRunner(std::move(answer));
  return qScopeGuard([] { SetDialogRunner({}); });
}

} // namespace

// Both dialogs are rejected from the runner, so ExecuteFindDialog and ExecuteReplaceDialog return
// false. Each dialog must have equal minimum and maximum sizes that are no smaller than its
// layout's minimum.
TEST(FindDialogs, HaveAFixedSizeThatHoldsTheirControls) {
  std::vector<QSize> fixed;
  const auto answer = AnswerDialogs([&](QDialog &d) {
    EXPECT_EQ(d.minimumSize(), d.maximumSize()) << d.windowTitle().toStdString();
    // expandedTo returns the minimum size unchanged only if the layout's minimum fits inside it in
    // both width and height.
    EXPECT_TRUE(d.minimumSize().expandedTo(d.layout()->minimumSize()) == d.minimumSize());
    fixed.push_back(d.minimumSize());
    return int(QDialog::Rejected);
  });
  TFindRec find;
  TReplaceRec replace;
  EXPECT_FALSE(ExecuteFindDialog(find));
  EXPECT_FALSE(ExecuteReplaceDialog(replace));
  // Find runs first and Replace second, so fixed[0] is the Find dialog's size and fixed[1] the
  // Replace dialog's.
  ASSERT_EQ(fixed.size(), 2u);
  EXPECT_GE(fixed[0].width(), 310);
  EXPECT_GE(fixed[0].height(), 98);
  EXPECT_GE(fixed[1].height(), 165);
}

// Spaces around and between digits are allowed, and so is an odd digit count ("f" and " 0 ").
// Blank or empty input, a 0x prefix, a hyphen and any non-hex letter make the input text.
TEST(IsHexText, DecidesBetweenHexAndText) {
  const std::pair<const char *, bool> cases[] = {
      {"41 42", true}, {"41 4G", false}, {"deadBEEF", true}, {"  ", false}, {"", false},
      {" 0 ", true},   {"0x41", false},  {"a-b", false},     {"f", true},
  };
  for (const auto &[text, hex] : cases)
    EXPECT_EQ(IsHexText(QString::fromLatin1(text)), hex) << text;
}

// The dialog opens with a grayed box and Button1 disabled while the input is empty; typing enables
// Button1. With the box grayed, an input of hex digits only gives IsText false.
TEST(FindDialog, FindButtonFollowsTheInputAndGrayedBoxLetsTheInputDecide) {
  TFindRec rec;
  bool sawDisabled = false;
  const auto answer = AnswerDialogs([&](QDialog &d) {
    auto &dlg = static_cast<TdlgFind &>(d);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Find"));
    EXPECT_EQ(dlg.cbText->checkState(), Qt::PartiallyChecked);
    sawDisabled = !dlg.Button1->isEnabled();
    QTest::keyClicks(dlg.edFind, QStringLiteral("41 42"));
    EXPECT_TRUE(dlg.Button1->isEnabled());
    dlg.Button1->click();
    return dlg.result();
  });
  ASSERT_TRUE(ExecuteFindDialog(rec));
  EXPECT_TRUE(sawDisabled);
  EXPECT_EQ(rec.FindText, QStringLiteral("41 42"));
  EXPECT_FALSE(rec.IsText);
  EXPECT_FALSE(rec.IgnoreCase);
}

// The dialog shows rec's values: IsText false gives an unticked box. Cancelling with Button2
// leaves rec untouched. Ticking the box then makes "ABCD" text, so FindData holds its four
// characters, not two bytes.
TEST(FindDialog, ReopensWithTheLastInputsAndCancelKeepsThem) {
  TFindRec rec;
  rec.FindText = QStringLiteral("abc");
  rec.IsText = false;
  rec.IgnoreCase = true;
  {
    const auto answer = AnswerDialogs([&](QDialog &d) {
      auto &dlg = static_cast<TdlgFind &>(d);
      EXPECT_EQ(dlg.edFind->text(), QStringLiteral("abc"));
      EXPECT_EQ(dlg.cbText->checkState(), Qt::Unchecked);
      EXPECT_TRUE(dlg.cbNoCase->isChecked());
      EXPECT_TRUE(dlg.Button1->isEnabled());
      dlg.edFind->setText(QStringLiteral("changed"));
      dlg.Button2->click();
      return dlg.result();
    });
    EXPECT_FALSE(ExecuteFindDialog(rec));
  }
  EXPECT_EQ(rec.FindText, QStringLiteral("abc"));
  {
    const auto answer = AnswerDialogs([&](QDialog &d) {
      auto &dlg = static_cast<TdlgFind &>(d);
      dlg.cbText->setCheckState(Qt::Checked);
      dlg.edFind->setText(QStringLiteral("ABCD"));
      dlg.Button1->click();
      return dlg.result();
    });
    ASSERT_TRUE(ExecuteFindDialog(rec));
  }
  EXPECT_TRUE(rec.IsText); // ticked: text, although the input is all hex digits
  EXPECT_EQ(rec.FindData, QByteArray("ABCD"));
}

// Each character of the text becomes one byte of the display code page, not a UTF-8 sequence. For
// example, the degree sign becomes 0xb0.
TEST(FindDialog, TextIsSearchedAsDisplayPageBytes) {
  TFindRec rec;
  const auto answer = AnswerDialogs([&](QDialog &d) {
    auto &dlg = static_cast<TdlgFind &>(d);
    dlg.edFind->setText(QStringLiteral("5\u20ac \u00b0C"));
    dlg.Button1->click();
    return dlg.result();
  });
  ASSERT_TRUE(ExecuteFindDialog(rec));
  EXPECT_EQ(rec.FindData, QByteArray("5\x80 \xb0"
                                     "C")); // the euro sign is 0x80 in the page
}

// Typing only a replacement leaves both buttons disabled, because they follow edFind alone. Both
// boxes stay grayed, non-hex inputs are recorded as text, and Button3 sets ReplaceAll.
TEST(ReplaceDialog, ButtonsFollowTheFindInputOnlyAndReplaceAllIsRecorded) {
  TReplaceRec rec;
  const auto answer = AnswerDialogs([&](QDialog &d) {
    auto &dlg = static_cast<TdlgReplace &>(d);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Replace"));
    QTest::keyClicks(dlg.edReplace, QStringLiteral("xyz"));
    EXPECT_FALSE(dlg.Button1->isEnabled());
    EXPECT_FALSE(dlg.Button3->isEnabled());
    QTest::keyClicks(dlg.edFind, QStringLiteral("4G"));
    EXPECT_TRUE(dlg.Button1->isEnabled());
    EXPECT_TRUE(dlg.Button3->isEnabled());
    EXPECT_EQ(dlg.cbFindText->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(dlg.cbReplaceText->checkState(), Qt::PartiallyChecked);
    dlg.Button3->click();
    return dlg.result();
  });
  ASSERT_TRUE(ExecuteReplaceDialog(rec));
  EXPECT_TRUE(rec.ReplaceAll);
  EXPECT_TRUE(rec.FindIsText);    // "4G" is not hex
  EXPECT_TRUE(rec.ReplaceIsText); // "xyz" is not hex
  EXPECT_EQ(rec.FindData, QByteArray("4G"));
  EXPECT_EQ(rec.ReplaceData, QByteArray("xyz"));
}

// rec.FindIsText false shows an unticked find box. The replace box stays grayed because no
// replacement was ever given. Button1 leaves ReplaceAll false, and the grayed box reads "ff" as
// hex.
TEST(ReplaceDialog, BoxesStayGrayedForInputsNeverGivenAndTheReplaceButtonIsNotReplaceAll) {
  TReplaceRec rec;
  rec.FindText = QStringLiteral("00 11");
  rec.FindIsText = false;
  const auto answer = AnswerDialogs([&](QDialog &d) {
    auto &dlg = static_cast<TdlgReplace &>(d);
    EXPECT_EQ(dlg.cbFindText->checkState(), Qt::Unchecked);
    EXPECT_EQ(dlg.cbReplaceText->checkState(), Qt::PartiallyChecked); // no replacement yet
    dlg.edReplace->setText(QStringLiteral("ff"));
    dlg.Button1->click();
    return dlg.result();
  });
  ASSERT_TRUE(ExecuteReplaceDialog(rec));
  EXPECT_FALSE(rec.ReplaceAll);
  EXPECT_FALSE(rec.FindIsText);
  EXPECT_FALSE(rec.ReplaceIsText); // "ff" is hex
}
