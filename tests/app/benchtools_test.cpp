// SPDX-License-Identifier: GPL-3.0-or-later
// The technician's tools of the "Attributes" page: the checksum state, the
// comparison with a second module and the report.
#include "app/casefieldsdialog.h"
#include "app/listview.h"
#include "app/statusbar.h"
#include "hexedit/ext/hexeditorex.h"
#include "tools/modulebuilder.h"
#include "windowfixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QtEndian>
#include <gtest/gtest.h>
#include <set>

using modulebuilder::Build;
using modulebuilder::TAttribute;
using modulebuilder::TModuleOptions;
using testutil::ByteSum;
using testutil::WordSum;

namespace {

// Formats v as upper-case hex padded with zeros to digits places, so Hex(0x2A, 4) gives "002A";
// the expected checksum messages are built with it.
QString Hex(std::uint32_t v, int digits) { return QStringLiteral("%1").arg(v, digits, 16, QLatin1Char('0')).toUpper(); }

// Adds helpers over the window fixture that open a module through the Attributes page's open
// button and read the SMART list back by attribute ID.
class BenchTools : public TWindowTest {
protected:
  // Writes the image under name in the fixture's directory and sets nextOpen so the open dialog
  // answers with that path; a gtest fatal assertion inside a helper only leaves the helper, so the
  // calling test goes on after a failure here.
  void Open(const QByteArray &image, const char *name = "a.mod") {
    nextOpen = Write(name, image);
    QTest::mouseClick(window.btOpen2, Qt::LeftButton);
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
  }
  // A row's ID, read from its ID cell in the current display mode.
  int IdOf(const QTreeWidgetItem *item) {
    // The list shows IDs in hex while miHexValue is checked and in decimal otherwise, so "F0" and
    // "240" both give 240; text that does not parse gives 0.
    return item->text(0).trimmed().toInt(nullptr, window.miHexValue->isChecked() ? 16 : 10);
  }
  // Linear scan by ID that returns nullptr when no row matches; callers below dereference the
  // result directly, so the ID must be in the list.
  QTreeWidgetItem *RowOf(std::uint8_t id) {
    for (int r = 0; r < window.SmartList->topLevelItemCount(); ++r) {
      QTreeWidgetItem *item = window.SmartList->topLevelItem(r);
      if (IdOf(item) == id)
        return item;
    }
    return nullptr;
  }
  // Cells drawn as differing (bold) and rows marked as missing (italic), as
  // (ID, column).
  std::set<std::pair<int, int>> Marked(bool bold) {
    std::set<std::pair<int, int>> cells;
    for (int r = 0; r < window.SmartList->topLevelItemCount(); ++r) {
      QTreeWidgetItem *item = window.SmartList->topLevelItem(r);
      // Only the first eight columns are looked at.
      for (int c = 0; c < 8; ++c) {
        const QFont font = item->font(c);
        // A cell counts only when the font flag and a background brush are both set, so bold or
        // italic text with no tint is not reported.
        if ((bold ? font.bold() : font.italic()) && item->background(c).style() != Qt::NoBrush)
          cells.insert({IdOf(item), c});
      }
    }
    return cells;
  }
};

} // namespace

// Runs the same checks for a ROYL and an older module, each saved once from the Hex page and once
// from the Attributes page, four runs in all.
TEST_F(BenchTools, ChecksumStateOnOpenAndAfterEitherSave) {
  for (bool royl : {true, false}) {
    for (bool hexSave : {false, true}) {
      SCOPED_TRACE(std::string(royl ? "ROYL" : "older") + (hexSave ? ", hex page save" : ", attributes save"));
      TModuleOptions options;
      options.Royl = royl;
      // A module built with the checksum fixed must open with the plain "Checksum OK" and no style
      // sheet.
      Open(Build(options).Image, "right.mod");
      EXPECT_EQ(window.laChecksum->text(), QStringLiteral("Checksum OK"));
      EXPECT_TRUE(window.laChecksum->styleSheet().isEmpty());

      // Unfixed, the field holds 0; a save would store the negated sum.
      options.FixChecksum = false;
      options.TrailingBytes = 5;
      // The expected value is computed over this whole image, its trailing bytes included.
      const QByteArray wrong = Build(options).Image;
      // The ROYL message prints the negated word sum as 8 hex digits, the older one the negated
      // byte sum as 2; for example a byte sum of 0x2A expects "D6", since 0 - 0x2A wraps to 0xD6.
      const QString expected =
          royl ? QStringLiteral("Checksum wrong: stored 00000000, computed ") + Hex(0u - WordSum(wrong), 8)
               : QStringLiteral("Checksum wrong: stored 00, computed ") + Hex(std::uint8_t(0u - ByteSum(wrong)), 2);
      Open(wrong, "wrong.mod");
      EXPECT_EQ(window.laChecksum->text(), expected);
      EXPECT_TRUE(window.laChecksum->styleSheet().contains(QStringLiteral("red")));
      // Both the page's label and the status bar's label must carry the message and the red style.
      EXPECT_EQ(window.sbMain->lbChecksum->text(), expected);
      EXPECT_TRUE(window.sbMain->lbChecksum->styleSheet().contains(QStringLiteral("red")));

      // nextSave answers the save dialog with this path.
      nextSave = dir.filePath(QStringLiteral("saved.mod"));
      // btSave is pressed for the Hex page save and btSave2 for the Attributes page save,
      // following hexSave.
      QTest::mouseClick(hexSave ? window.btSave : window.btSave2, Qt::LeftButton);
      EXPECT_TRUE(errors.isEmpty());
      // After either save the stored checksum matches again, and both labels lose their red style.
      EXPECT_EQ(window.laChecksum->text(), QStringLiteral("Checksum OK"));
      EXPECT_TRUE(window.laChecksum->styleSheet().isEmpty());
      EXPECT_EQ(window.sbMain->lbChecksum->text(), QStringLiteral("Checksum OK"));
      EXPECT_TRUE(window.sbMain->lbChecksum->styleSheet().isEmpty());
    }
  }
}

namespace {

// The realistic table with three cells changed (5's raw value, 1's
// threshold, F0 shown there) and C8 missing.
TModuleOptions ThreeCellsChangedAndC8Missing() {
  // Default options give the realistic table, whose entries are edited in place.
  TModuleOptions other;
  for (TAttribute &a : other.Attributes) {
    // Raw 40 is 0x28, which the hex list shows as "00000000000028" and the decimal list as "40".
    if (a.Id == 0x05)
      a.Raw = 40;
    if (a.Id == 0x01)
      a.Threshold = 6;
    // The new flags change what column 0 reports for F0, the "shown" cell the compare test
    // expects.
    if (a.Id == 0xF0)
      a.Flags = 0x0032;
  }
  // Removing C8 makes it a row only the window's own module has.
  std::erase_if(other.Attributes, [](const TAttribute &a) { return a.Id == 0xC8; });
  return other;
}

} // namespace

TEST_F(BenchTools, CompareMarksExactlyTheDifferingCells) {
  Open(Build(TModuleOptions{}).Image);
  // The compare item must be enabled once a module is open.
  EXPECT_TRUE(window.miCompare->isEnabled());
  nextOpen = Write("b.mod", Build(ThreeCellsChangedAndC8Missing()).Image);
  // Triggering the item asks for the second module through nextOpen and leaves the item checked
  // while the comparison is active.
  window.miCompare->trigger();
  ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(window.miCompare->isChecked());

  // (ID, column) pairs: the raw value in column 5, the threshold in column 4 and F0's difference
  // in column 0.
  const std::set<std::pair<int, int>> differing = {{0x05, 5}, {0x01, 4}, {0xF0, 0}};
  EXPECT_EQ(Marked(true), differing);
  std::set<std::pair<int, int>> missing;
  // A missing row is marked in every one of its eight columns.
  for (int c = 0; c < 8; ++c)
    missing.insert({0xC8, c});
  EXPECT_EQ(Marked(false), missing);
  EXPECT_EQ(RowOf(0x05)->toolTip(5), QStringLiteral("other module: 00000000000028"));
  EXPECT_EQ(RowOf(0x01)->toolTip(4), QStringLiteral("other module: 06"));
  EXPECT_EQ(RowOf(0xF0)->toolTip(0), QStringLiteral("other module: shown"));
  EXPECT_EQ(RowOf(0xC8)->toolTip(3), QStringLiteral("other module: no attribute with this ID"));
  // An unchanged cell carries no tooltip.
  EXPECT_TRUE(RowOf(0x03)->toolTip(5).isEmpty());

  // The marks follow the display mode.
  window.miHexValue->trigger();
  EXPECT_EQ(Marked(true), differing);
  EXPECT_EQ(RowOf(0x05)->toolTip(5), QStringLiteral("other module: 40"));

  // Choosing the item again clears the marks without asking for a file.
  nextOpen.clear();
  const int asked = proposals.size();
  window.miCompare->trigger();
  EXPECT_EQ(proposals.size(), asked);
  EXPECT_FALSE(window.miCompare->isChecked());
  EXPECT_TRUE(Marked(true).empty());
  EXPECT_TRUE(Marked(false).empty());

  // Opening another module clears it too.
  nextOpen = dir.filePath(QStringLiteral("b.mod"));
  window.miCompare->trigger();
  EXPECT_EQ(Marked(true), differing);
  // Opening another module must end the comparison, unchecking the item and removing every mark.
  Open(Build(TModuleOptions{}).Image, "c.mod");
  EXPECT_FALSE(window.miCompare->isChecked());
  EXPECT_TRUE(Marked(true).empty());
  EXPECT_TRUE(Marked(false).empty());
}

TEST_F(BenchTools, ComparingWithAnUnreadableFileShowsAnErrorAndMarksNothing) {
  const QByteArray image = Build(TModuleOptions{}).Image;
  Open(image);
  // Four bytes is too short for the 16-byte header, so reading it fails.
  nextOpen = Write("junk.mod", QByteArray("ROYL"));
  window.miCompare->trigger();
  // The error is exactly the stream error and its reason, joined by a newline.
  EXPECT_EQ(errors,
            QStringList{QStringLiteral("Stream read error\nthe file is 4 bytes, shorter than the 16-byte header")});
  EXPECT_FALSE(window.miCompare->isChecked());
  EXPECT_TRUE(Marked(true).empty());
  // A failed compare leaves the open document's image as it was.
  EXPECT_EQ(window.Document().Image(), image);
}

TEST_F(BenchTools, ExportReportWritesTheListAsShown) {
  TModuleOptions options;
  // Appends attribute BE to the realistic table with values the report must count as failing.
  options.Attributes.push_back({0xBE, 0x0022, 40, 38, 40, 7, 45}); // failing
  const QByteArray image = Build(options).Image;
  Open(image, "drive7.mod");
  // Unchecking 09 hides it, and the report's hidden count and its row note include it.
  RowOf(0x09)->setCheckState(0, Qt::Unchecked); // hidden from now on
  // The list starts in hex, so this switches to decimal, which is why the raw value is looked for
  // as 12628.
  window.miHexValue->trigger();                 // decimal, and the list decoded again

  nextSave = dir.filePath(QStringLiteral("drive7.pdf"));
  window.miExportReport->trigger();
  ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
  // The save dialog is proposed drive7.pdf, taken from the module's name drive7.mod.
  EXPECT_EQ(proposals.last(), QStringLiteral("drive7.pdf"));
  const std::optional<testutil::TPdf> pdf = testutil::ReadPdf(nextSave);
  // ReadPdf yields nothing when the PDF tools fail, so the message names the package that provides
  // them.
  ASSERT_TRUE(pdf) << "pdfinfo or pdftotext failed (scripts/deps.sh installs poppler-utils)";
  EXPECT_EQ(pdf->Pages, 1);
  // The single page must name the module file and checksum state and give 19 attributes, 1 of them
  // failing, with 2 hidden.
  for (const char *text : {"drive7.mod", "Checksum OK", "VESK2: Section Ver:500", "Power-On Hours Count (POH)", "12628",
                           "AirFlow Temperature", "19 attributes, 1 failing", "2 hidden"})
    EXPECT_TRUE(pdf->Text.contains(QString::fromUtf8(text))) << text << "\n" << pdf->Text.toStdString();
  // Each marked row carries its note on its first line (a long cell may
  // wrap).
  const QStringList lines = pdf->Text.split(QLatin1Char('\n'));
  // Returns the first line containing name, or an empty string when none does, so a missing row
  // fails the checks below instead of crashing.
  auto lineOf = [&](const char *name) {
    for (const QString &line : lines)
      if (line.contains(QLatin1String(name)))
        return line;
    return QString();
  };
  EXPECT_TRUE(lineOf("Power-On Hours Count (POH)").contains(QStringLiteral("hidden")));
  EXPECT_TRUE(lineOf("AirFlow Temperature").contains(QStringLiteral("failing")));
  // Spin Up Time is neither hidden nor failing, so its line must carry no note.
  EXPECT_FALSE(lineOf("Spin Up Time").contains(QStringLiteral("hidden")));

  // The second export goes to an HTML file, checked only for the row name and its value.
  nextSave = dir.filePath(QStringLiteral("drive7.html"));
  window.miExportReport->trigger();
  const QString html = QString::fromUtf8(testutil::ReadFile(nextSave));
  EXPECT_TRUE(html.contains(QStringLiteral("Power-On Hours Count (POH)")));
  EXPECT_TRUE(html.contains(QStringLiteral("12628")));
  // The report never writes to the module.
  EXPECT_EQ(testutil::ReadFile(dir.filePath(QStringLiteral("drive7.mod"))), image);
  EXPECT_TRUE(errors.isEmpty());
}

namespace {

// The realistic table against one with three cells changed (5's raw value,
// 1's threshold, F0 shown), C8 missing and two attributes of its own.
class Comparing : public BenchTools {
protected:
  // Opens the realistic table, then compares it with the edited table plus E0 and E1, which exist
  // only in the other module; otherImage keeps the second image for byte comparisons.
  void SetUp() override {
    BenchTools::SetUp();
    Open(Build(TModuleOptions{}).Image);
    TModuleOptions other = ThreeCellsChangedAndC8Missing();
    other.Attributes.push_back({0xE0, 0x0032, 100, 100, 0, 0, 0});
    other.Attributes.push_back({0xE1, 0x0032, 90, 80, 5, 0, 0});
    otherImage = Build(other).Image;
    nextOpen = Write("other drive.mod", otherImage);
    window.miCompare->trigger();
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
  }
  // Row by list position rather than by ID, needed for the rows appended after the module's own.
  QTreeWidgetItem *Row(int r) { return window.SmartList->topLevelItem(r); }
  QByteArray otherImage;
  int SelectedId() {
    const QList<QTreeWidgetItem *> selected = window.SmartList->selectedItems();
    // Returns -1 when nothing is selected, else the ID of the first selected row.
    return selected.isEmpty() ? -1 : IdOf(selected.constFirst());
  }
};

} // namespace

TEST_F(Comparing, NamesTheOtherModuleAndCountsTheDifferingCells) {
  // The summary counts 3 differing cells, C8 as the 1 row only here, and E0 and E1 as the 2 only
  // there.
  EXPECT_EQ(window.tsSetting->laCompare->text(),
            QStringLiteral("Compared with other drive.mod: 3 differing cells, 1 only here, 2 only there"));
  // The tooltip begins with the other module's full path.
  EXPECT_TRUE(window.tsSetting->laCompare->toolTip().startsWith(dir.filePath(QStringLiteral("other drive.mod"))));
  // A record edit that makes 5's raw value equal leaves two.
  window.SmartList->setCurrentItem(RowOf(0x05));
  // Writes 40 at byte 5 of the current row's record through the record editor; this makes 5's raw
  // value equal to the other's 40, as the drop to 2 differing cells shows.
  window.heAtt->SetByteAt(5, 40);
  EXPECT_EQ(window.tsSetting->laCompare->text(),
            QStringLiteral("Compared with other drive.mod: 2 differing cells, 1 only here, 2 only there"));
  EXPECT_FALSE(window.tsSetting->laCompare->isHidden());
  // Ending the comparison empties and hides the summary label.
  window.miCompare->trigger();
  EXPECT_TRUE(window.tsSetting->laCompare->text().isEmpty());
  EXPECT_TRUE(window.tsSetting->laCompare->isHidden());
}

TEST_F(Comparing, RowsOnlyTheOtherModuleHasAreShownButNotEditedCopiedOrReported) {
  // own is the number of the module's own rows; the other module's extra rows follow them.
  const int own = int(modulebuilder::RealisticAttributes().size());
  ASSERT_EQ(window.SmartList->topLevelItemCount(), own + 2);
  for (int r : {own, own + 1}) {
    QTreeWidgetItem *item = Row(r);
    EXPECT_EQ(IdOf(item), r == own ? 0xE0 : 0xE1);
    // Rows without a record get no checkbox at all, not merely an unchecked one.
    EXPECT_FALSE(item->flags().testFlag(Qt::ItemIsUserCheckable)) << r;
    EXPECT_FALSE(item->data(0, Qt::CheckStateRole).isValid()) << r;
    EXPECT_TRUE(item->font(1).italic()) << r;
    // Their text is drawn italic in a colour other than the palette's normal text.
    EXPECT_NE(item->foreground(1).color(), window.SmartList->palette().color(QPalette::Text)) << r;
    EXPECT_TRUE(item->toolTip(3).contains(QStringLiteral("Only in the other module"))) << r;
  }
  // E1 was built with 90 in that column, which the hex list shows as 5A.
  EXPECT_EQ(Row(own + 1)->text(2), QStringLiteral("5A")); // its own value, in the list's mode
  // No record behind it: the editor takes no typing, and nothing is written.
  const QByteArray image = window.Document().Image();
  window.SmartList->setCurrentItem(Row(own));
  // Selecting such a row puts the record editor into a read-only view.
  EXPECT_TRUE(window.heAtt->ReadOnlyView());
  // Setting a check state on the uncheckable row must not write to the image.
  Row(own)->setCheckState(0, Qt::Unchecked);
  EXPECT_EQ(window.Document().Image(), image);

  window.miCopy->trigger();
  const QStringList lines = QApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  // The clipboard holds one line per own row; E0 and E1 are left out.
  EXPECT_EQ(lines.size(), own);
  EXPECT_FALSE(QApplication::clipboard()->text().contains(QStringLiteral("E0 ")));

  // The report lists them under its comparison note, not in its table.
  nextSave = dir.filePath(QStringLiteral("r.html"));
  window.miExportReport->trigger();
  ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
  QTextDocument page;
  // QTextDocument turns the HTML into plain text so the note can be matched without its markup.
  page.setHtml(QString::fromUtf8(testutil::ReadFile(nextSave)));
  const QString text = page.toPlainText();
  EXPECT_TRUE(text.contains(QStringLiteral("Compared with other drive.mod: 3 cells differ. Only in the other module: "
                                           "E0 Load Friction; E1 Load/Unload Cycle Count.")))
      << text.toStdString();
  // The attribute count covers only the module's own rows.
  EXPECT_TRUE(text.contains(QStringLiteral("%1 attributes,").arg(own))) << text.toStdString();
}

TEST_F(Comparing, F8AndShiftF8StepThroughTheDifferingRows) {
  // The window is shown, activated and given focus so that the key clicks reach the shortcuts.
  window.show();
  window.pgcMain->setCurrentWidget(window.tsSetting);
  QApplication::setActiveWindow(&window);
  window.SmartList->setFocus();
  // In list order: 1 (threshold), 5 (raw), C8 (only here), F0 (hidden),
  // then the other module's E0 and E1.
  const std::vector<int> order = {0x01, 0x05, 0xC8, 0xF0, 0xE0, 0xE1};
  for (const int id : order) {
    QTest::keyClick(window.SmartList, Qt::Key_F8);
    EXPECT_EQ(SelectedId(), id);
  }
  // Past the last differing row F8 wraps to the first, and Shift+F8 from the first wraps to the
  // last.
  QTest::keyClick(window.SmartList, Qt::Key_F8); // round to the first
  EXPECT_EQ(SelectedId(), 0x01);
  QTest::keyClick(window.SmartList, Qt::Key_F8, Qt::ShiftModifier);
  EXPECT_EQ(SelectedId(), 0xE1);
  QTest::keyClick(window.SmartList, Qt::Key_F8, Qt::ShiftModifier);
  EXPECT_EQ(SelectedId(), 0xE0);
  // From the record editor too, and the row's record follows.
  window.SmartList->setCurrentItem(RowOf(0x05));
  window.heAtt->setFocus();
  // F8 from the record editor moves on from 05 to C8, and the editor then shows C8's record, whose
  // first byte is its ID.
  QTest::keyClick(window.heAtt, Qt::Key_F8);
  EXPECT_EQ(SelectedId(), 0xC8);
  EXPECT_EQ(window.heAtt->ByteAt(0), 0xC8);
  // The View menu's item from the Hex page: the Attributes page shows, on
  // the next differing row.
  window.pgcMain->setCurrentWidget(window.tsHex);
  QAction *next = nullptr;
  // The item is found by its exact text, with the mnemonic ampersand and the tab-separated
  // shortcut.
  for (QAction *a : window.mmView->actions())
    if (a->text() == QStringLiteral("Next Di&fference\tF8"))
      next = a;
  ASSERT_NE(next, nullptr);
  // From the Hex page the item switches to the Attributes page and moves on from C8 to F0.
  next->trigger();
  EXPECT_EQ(window.pgcMain->currentWidget(), window.tsSetting);
  EXPECT_EQ(SelectedId(), 0xF0);

  // Without a comparison there is nothing to step to.
  window.miCompare->trigger();
  // With no comparison the action is disabled and NextDifference returns false.
  EXPECT_FALSE(window.tsSetting->acNextDifference->isEnabled());
  EXPECT_FALSE(window.tsSetting->NextDifference());
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(BenchTools, ReportCarriesTheCaseFieldsAndRemembersAllButSerialAndNote) {
  Open(Build(TModuleOptions{}).Image, "drive8.mod");
  module::TCaseFields fields;
  // The ampersand and angle brackets must reach the PDF as typed, not be taken as markup.
  fields[size_t(module::TCaseField::Model)] = QStringLiteral("WD5000AAKX & <co>");
  fields[size_t(module::TCaseField::Serial)] = QStringLiteral("WCC2EXY123");
  fields[size_t(module::TCaseField::Case)] = QStringLiteral("J-0815");
  fields[size_t(module::TCaseField::Technician)] = QStringLiteral("Ana");
  fields[size_t(module::TCaseField::Note)] = QStringLiteral("came in clicking");
  // nextCaseFields is what the case fields dialog answers; offeredCaseFields records what it was
  // given each time.
  nextCaseFields = fields;
  nextSave = dir.filePath(QStringLiteral("drive8.pdf"));
  window.miExportReport->trigger();
  ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
  ASSERT_EQ(offeredCaseFields.size(), 1);
  // On the first export the dialog is offered empty fields.
  EXPECT_EQ(offeredCaseFields[0], module::TCaseFields{});
  const std::optional<testutil::TPdf> pdf = testutil::ReadPdf(nextSave);
  ASSERT_TRUE(pdf) << "pdfinfo or pdftotext failed (scripts/deps.sh installs poppler-utils)";
  EXPECT_EQ(pdf->Pages, 1);
  // The window's list is in hex: the report says so.
  for (const char *text : {"Numbers", "hexadecimal", "Drive model", "WD5000AAKX & <co>", "Serial number", "WCC2EXY123",
                           "Case number", "J-0815", "Technician", "Ana", "came in clicking", "Legend."})
    EXPECT_TRUE(pdf->Text.contains(QString::fromUtf8(text))) << text << "\n" << pdf->Text.toStdString();

  // The next export offers model, case and technician again.
  module::TCaseFields remembered = fields;
  // Serial and note are expected to be forgotten between exports, while model, case and technician
  // are kept.
  remembered[size_t(module::TCaseField::Serial)].clear();
  remembered[size_t(module::TCaseField::Note)].clear();
  window.miHexValue->trigger();
  nextCaseFields = std::nullopt; // cancelled: no file is asked for nor written
  nextSave = dir.filePath(QStringLiteral("never.pdf"));
  const int asked = proposals.size();
  window.miExportReport->trigger();
  ASSERT_EQ(offeredCaseFields.size(), 2);
  EXPECT_EQ(offeredCaseFields[1], remembered);
  EXPECT_EQ(proposals.size(), asked);
  EXPECT_FALSE(QFileInfo::exists(nextSave));
  // The kept fields are also what casefields::Remembered returns.
  EXPECT_EQ(casefields::Remembered(), remembered);
}

TEST(CaseFieldsDialog, ShowsTheFieldsGivenAndReturnsWhatWasTyped) {
  module::TCaseFields fields;
  fields[size_t(module::TCaseField::Model)] = QStringLiteral("ST1000");
  TCaseFieldsDialog dialog(nullptr, fields);
  QLineEdit *model = dialog.edFields[size_t(module::TCaseField::Model)];
  QLineEdit *serial = dialog.edFields[size_t(module::TCaseField::Serial)];
  ASSERT_TRUE(model && serial && dialog.edNote);
  EXPECT_EQ(model->text(), QStringLiteral("ST1000"));
  // Spaces typed around the serial are trimmed by Fields(), giving "Z1D2".
  QTest::keyClicks(serial, QStringLiteral(" Z1D2 "));
  // The note keeps its inner newline but loses the trailing one.
  dialog.edNote->setPlainText(QStringLiteral("line one\nline two\n"));
  const module::TCaseFields typed = dialog.Fields();
  EXPECT_EQ(typed[size_t(module::TCaseField::Model)], QStringLiteral("ST1000"));
  EXPECT_EQ(typed[size_t(module::TCaseField::Serial)], QStringLiteral("Z1D2"));
  EXPECT_EQ(typed[size_t(module::TCaseField::Note)], QStringLiteral("line one\nline two"));
  // A field neither given nor typed stays empty.
  EXPECT_TRUE(typed[size_t(module::TCaseField::Case)].isEmpty());
}

TEST_F(Comparing, HexPageMarksTheBytesThatDifferWhileTheSizesMatch) {
  const QByteArray image = window.Document().Image();
  // Byte marks apply only while both images have the same size.
  ASSERT_EQ(image.size(), otherImage.size()); // both tables keep 30 entries
  qint32 first = -1;
  int differing = 0;
  for (qint32 p = 0; p < image.size(); ++p) {
    const bool differs = image[p] != otherImage[p];
    // Each byte must be reported as differing exactly when it differs from the other image at the
    // same offset; first records the lowest such offset.
    EXPECT_EQ(window.heData->DiffersFromReference(p, std::uint8_t(image[p])), differs) << p;
    differing += differs;
    if (differs && first < 0)
      first = p;
  }
  ASSERT_GT(differing, 0);

  // Drawn on a tint of their own, unlike an equal neighbour.
  window.show();
  window.pgcMain->setCurrentWidget(window.tsHex);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // Searches forward from first for a byte equal in both images; the loop relies on one existing.
  qint32 equal = first + 1;
  while (image[equal] != otherImage[equal])
    ++equal;
  window.tsHex->GotoOffset(first);
  // Dropping the selection keeps its highlight from colouring the cells sampled below.
  window.heData->DropSelection(true);
  const auto background = [&](qint32 p) {
    const THexCell cell = window.heData->PositionToCell(p, false);
    const QRect rect = window.heData->CellRect(cell.Col, cell.Row);
    const QImage shot = window.heData->viewport()->grab().toImage();
    // Samples one pixel just inside the cell's top-left corner, away from its edge.
    return shot.pixelColor(rect.topLeft() + QPoint(1, 1));
  };
  const QColor marked = background(first);
  EXPECT_NE(marked, background(equal));

  // An edit that makes the byte equal takes its mark away; once the sizes
  // differ nothing is marked.
  window.heData->SetByteAt(first, std::uint8_t(otherImage[first]));
  EXPECT_FALSE(window.heData->DiffersFromReference(first, std::uint8_t(otherImage[first])));
  window.heData->SetByteAt(first, std::uint8_t(image[first]));
  // Growing the data by one byte makes the sizes differ, which switches every mark off; the size
  // is then restored.
  window.heData->SetDataSize(image.size() + 1);
  EXPECT_FALSE(window.heData->DiffersFromReference(first, std::uint8_t(image[first])));
  window.heData->SetDataSize(image.size());

  // Without a comparison nothing is marked.
  window.miCompare->trigger();
  EXPECT_FALSE(window.heData->DiffersFromReference(first, std::uint8_t(image[first])));
  EXPECT_NE(background(first), marked); // now with the page's own change mark
}
