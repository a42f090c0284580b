// SPDX-License-Identifier: GPL-3.0-or-later
// The format selection dialog: its layout, entries, preselection, the hex
// box and what it answers.
#include "hexedit/ext/formatseldialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace hexclip;

namespace {

class FormatDialog : public ::testing::Test {
protected:
  void SetUp() override {
    // LastChosenFormat is static and shared by every dialog, so it is reset before and after each
    // test; -1 means no earlier choice, which makes SelectInitialEntry fall back to row 0.
    TFormatSelDialog::LastChosenFormat = -1;
    // The owner is shown at a fixed place because the layout test expects the dialog's centre to
    // match the owner's frame centre.
    owner.setGeometry(100, 100, 600, 400);
    owner.show();
  }
  void TearDown() override { TFormatSelDialog::LastChosenFormat = -1; }

  // Runs the dialog on the candidates, letting answer act on it once shown.
  bool Execute(const std::vector<TClipFormat> &candidates, TClipFormat &format, bool &hex,
               std::function<void(TFormatSelDialog &)> answer) {
    // ExecuteFormatSelDialog runs the dialog modally and does not return until it closes, so the
    // answer is queued first; the zero-delay shot fires inside the dialog's own event loop, when
    // the dialog is the active modal widget.
    QTimer::singleShot(0, [answer] {
      auto *dialog = qobject_cast<TFormatSelDialog *>(QApplication::activeModalWidget());
      // ASSERT_NE inside the lambda returns only from the lambda, not from the test.
      ASSERT_NE(dialog, nullptr);
      answer(*dialog);
      // A dialog the answer left open is rejected so the modal run always ends and Execute returns
      // false instead of blocking.
      if (dialog->isVisible())
        dialog->reject();
    });
    // Returns true when a format was chosen; on Cancel, or OK with no entry selected, it returns
    // false and leaves format and hex as they were.
    return ExecuteFormatSelDialog(&owner, candidates, format, hex);
  }

  QWidget owner;
};

// Reads the list's item texts in row order, so tests can check the order the candidates were added
// in.
QStringList Entries(const TFormatSelDialog &dialog) {
  QStringList names;
  for (int i = 0; i < dialog.lbFormats->count(); ++i)
    names << dialog.lbFormats->item(i)->text();
  return names;
}

} // namespace

// Worked example: on a 1920x1080 screen the dialog is 480x270. The list height subtracts 24, made
// of three 8-pixel gaps: below the buttons, between buttons and check box, and between check box
// and list.
TEST_F(FormatDialog, IsLaidOutOnAQuarterOfTheScreen) {
  TFormatSelDialog dialog(&owner);
  const QSize screen = owner.screen()->geometry().size();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select data format"));
  ASSERT_EQ(dialog.size(), QSize(screen.width() / 4, screen.height() / 4));
  EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << "a dialog frame does not resize";
  const int w = dialog.width(), h = dialog.height();
  EXPECT_EQ(dialog.btOK->text(), QStringLiteral("OK"));
  EXPECT_TRUE(dialog.btOK->isDefault());
  // OK starts disabled because the list is empty; the first AddFormat enables it.
  EXPECT_FALSE(dialog.btOK->isEnabled());
  EXPECT_EQ(dialog.btOK->pos(), QPoint(16, h - dialog.btOK->height() - 8));
  EXPECT_EQ(dialog.btCancel->text(), QStringLiteral("Cancel"));
  EXPECT_EQ(dialog.btCancel->pos(), QPoint(w - dialog.btCancel->width() - 16, dialog.btOK->y()));
  EXPECT_EQ(dialog.cbHexText->text(), QStringLiteral("Hex text"));
  EXPECT_FALSE(dialog.cbHexText->isEnabled());
  EXPECT_EQ(dialog.cbHexText->geometry(),
            QRect(16, dialog.btCancel->y() - dialog.cbHexText->height() - 8, w - 16, dialog.cbHexText->height()));
  EXPECT_EQ(dialog.lbFormats->geometry(),
            QRect(0, 0, w, h - dialog.btCancel->height() - dialog.cbHexText->height() - 24));
  EXPECT_EQ(dialog.geometry().center(), owner.frameGeometry().center());
  dialog.AddFormat(cfText);
  EXPECT_TRUE(dialog.btOK->isEnabled());
}

TEST_F(FormatDialog, NamesEveryFormat) {
  const char *const standard[] = {"Text",
                                  "Bitmap Picture",
                                  "Metafile Picture",
                                  "Microsoft Symbolic Link (SYLK) data",
                                  "Software Arts' Data Interchange Format",
                                  "Tagged Image File Format (TIFF) Picture",
                                  "OEM Text",
                                  "Device Independent Bitmap Picture",
                                  "Color Palete",
                                  "Pen Data",
                                  "RIFF Audio Data",
                                  "Wave Audio",
                                  "Unicode Text",
                                  "Enhanced Metafile Picture",
                                  "File List",
                                  "Text Locale"};
  // Standard formats 1 to 16 map to the table in order, so format f is standard[f - 1].
  for (int f = 1; f <= 16; ++f)
    EXPECT_EQ(TFormatSelDialog::FormatName(TClipFormat(f)), QLatin1StringView(standard[f - 1]));
  EXPECT_EQ(TFormatSelDialog::FormatName(EditorFormats().RichText), QStringLiteral("Rich Text Format"));
  // Registered names come back without their outer spaces and cut to 512 characters, so a
  // 600-character name yields 512.
  EXPECT_EQ(TFormatSelDialog::FormatName(RegisterFormat(QStringLiteral("  Padded Name  "))),
            QStringLiteral("Padded Name"));
  EXPECT_EQ(TFormatSelDialog::FormatName(RegisterFormat(QString(600, QLatin1Char('n')))), QString(512, 'n'));
  // A number that is neither standard nor registered is shown as its decimal value in parentheses.
  EXPECT_EQ(TFormatSelDialog::FormatName(17), QStringLiteral("(17)"));
  EXPECT_EQ(TFormatSelDialog::FormatName(0xFFFF), QStringLiteral("(65535)"));
}

TEST_F(FormatDialog, ListsTheCandidatesInOrderAndPreselectsTheLastChoice) {
  const std::vector<TClipFormat> candidates{cfText, cfUnicodeText, cfOemText, cfLocale};
  struct TCase {
    int Last;
    int Row;
    bool HexBoxEnabled;
  };
  // Cases: no earlier choice gives row 0; Unicode Text gives row 1 with the hex box off; OEM Text
  // gives row 2 with it on; cfBitmap is not a candidate, so row 0 is chosen.
  for (const TCase c :
       {TCase{-1, 0, true}, TCase{cfUnicodeText, 1, false}, TCase{cfOemText, 2, true}, TCase{cfBitmap, 0, true}}) {
    TFormatSelDialog::LastChosenFormat = c.Last;
    TFormatSelDialog dialog(&owner);
    for (const TClipFormat f : candidates)
      dialog.AddFormat(f);
    dialog.SelectInitialEntry();
    EXPECT_EQ(Entries(dialog), (QStringList{QStringLiteral("Text"), QStringLiteral("Unicode Text"),
                                            QStringLiteral("OEM Text"), QStringLiteral("Text Locale")}));
    EXPECT_EQ(dialog.lbFormats->currentRow(), c.Row) << c.Last;
    EXPECT_EQ(dialog.cbHexText->isEnabled(), c.HexBoxEnabled) << c.Last;
    // Choosing another entry sets the box's state for that entry.
    dialog.lbFormats->setCurrentRow(3);
    EXPECT_FALSE(dialog.cbHexText->isEnabled());
    dialog.lbFormats->setCurrentRow(2);
    EXPECT_TRUE(dialog.cbHexText->isEnabled());
  }
}

TEST_F(FormatDialog, OkAnswersTheFormatAndForTextTheHexBox) {
  struct TCase {
    int Row;
    bool BoxBefore;
    bool BoxAfter;
    TClipFormat Format;
    bool Hex;
  };
  const std::vector<TClipFormat> candidates{cfText, EditorFormats().RichText, cfOemText};
  // For Text and OEM Text the answered hex flag follows the box; Rich Text has the box disabled,
  // so the caller's flag (true) comes back unchanged although the box was unchecked.
  for (const TCase c : {TCase{0, true, false, cfText, false}, TCase{2, false, true, cfOemText, true},
                        TCase{1, true, false, EditorFormats().RichText, true}}) {
    TClipFormat format = 0;
    bool hex = c.BoxBefore;
    // Starts as the opposite of the expected value, so the check below proves the lambda really
    // read the box.
    bool boxShown = !c.BoxBefore;
    EXPECT_TRUE(Execute(candidates, format, hex, [&](TFormatSelDialog &d) {
      boxShown = d.cbHexText->isChecked();
      d.lbFormats->setCurrentRow(c.Row);
      d.cbHexText->setChecked(c.BoxAfter);
      QTest::mouseClick(d.btOK, Qt::LeftButton);
    }));
    EXPECT_EQ(boxShown, c.BoxBefore) << "the box shows the flag";
    EXPECT_EQ(format, c.Format);
    EXPECT_EQ(hex, c.Hex);
    // OK records the answered format as the next dialog's preselection.
    EXPECT_EQ(TFormatSelDialog::LastChosenFormat, c.Format);
  }
}

TEST_F(FormatDialog, DoubleClickChoosesCancelDoesNot) {
  const std::vector<TClipFormat> candidates{cfText, cfBitmap};
  TClipFormat format = 0;
  bool hex = true;
  // One click selects row 1, then the double click on it accepts the dialog.
  EXPECT_TRUE(Execute(candidates, format, hex, [](TFormatSelDialog &d) {
    QListWidgetItem *item = d.lbFormats->item(1);
    const QRect r = d.lbFormats->visualItemRect(item);
    QTest::mouseClick(d.lbFormats->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(d.lbFormats->viewport(), Qt::LeftButton, {}, r.center());
  }));
  EXPECT_EQ(format, cfBitmap);
  EXPECT_TRUE(hex);

  format = 0;
  // Cancel returns false and writes neither format nor hex, although the box was unchecked before
  // cancelling.
  EXPECT_FALSE(Execute(candidates, format, hex, [](TFormatSelDialog &d) {
    d.lbFormats->setCurrentRow(0);
    d.cbHexText->setChecked(false);
    QTest::mouseClick(d.btCancel, Qt::LeftButton);
  }));
  EXPECT_EQ(format, 0);
  EXPECT_TRUE(hex);
  // Cancel keeps the choice made by the earlier double click as the preselection.
  EXPECT_EQ(TFormatSelDialog::LastChosenFormat, cfBitmap);

  // OK without a selected entry answers nothing.
  EXPECT_FALSE(Execute(candidates, format, hex, [](TFormatSelDialog &d) {
    // The preselection would be row 1 (cfBitmap), so the selection is cleared first to test OK
    // with nothing chosen.
    d.lbFormats->clearSelection();
    d.btOK->click();
  }));
  EXPECT_EQ(format, 0);
}
