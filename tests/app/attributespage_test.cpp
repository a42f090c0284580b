// SPDX-License-Identifier: GPL-3.0-or-later
// The "Attributes" page: the decoded list, check-box writes, the record
// editor, the page's Save and the clipboard export.
#include "app/errorbox.h"
#include "app/listview.h"
#include "app/mainwindow.h"
#include "base/exceptions.h"
#include "hexedit/ext/hexeditorex.h"
#include "testutil.h"
#include "tools/modulebuilder.h"
#include "windowfixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <gtest/gtest.h>

using modulebuilder::Build;
using modulebuilder::TAttribute;
using modulebuilder::TModuleOptions;

// Lets gtest print QString values in failure messages as quoted text instead of raw bytes.
void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// The eight cell texts of one row, in column order ID, Name, Value, Worst, Thresh, RAW, Health,
// Flags.
QStringList RowTexts(QTreeWidgetItem *item) {
  QStringList texts;
  for (int c = 0; c < 8; ++c)
    texts << item->text(c);
  return texts;
}

QList<QStringList> ListTexts(TListView *list) {
  QList<QStringList> rows;
  for (int r = 0; r < list->topLevelItemCount(); ++r)
    rows << RowTexts(list->topLevelItem(r));
  return rows;
}

// Each record holds the ID in byte 0 and a little-endian 16-bit flag word in bytes 1 and 2; this
// reads that word straight from an image.
std::uint16_t FlagsAt(const QByteArray &image, qint64 recordOffset) {
  return qFromLittleEndian<quint16>(image.constData() + recordOffset + 1);
}

// A table with an unused entry between two used ones, the second attribute
// failing (value at its threshold) and carrying a high flag byte.
std::vector<TAttribute> GappedAttributes() {
  // Fields in the order ID, flags, value, worst, raw, the byte shown at the top of RAW, threshold;
  // entry 2 thus has ID 5, flags 1232, value and worst 140 (8C), raw 37 (25) and threshold 140.
  // Entry 3's raw packs 46, 18 and 36 at bits 32, 16 and 0.
  return {
      {0x01, 0x000F, 200, 200, 0, 0, 51},
      {0x00, 0x0000, 0, 0, 0, 0, 77},
      {0x05, 0x1232, 140, 140, 37, 0, 140},
      {0xC2, 0x0022, 111, 97, (std::uint64_t(46) << 32) | (std::uint64_t(18) << 16) | 36, 0, 0},
  };
}

class AttributesPage : public TWindowTest {
protected:
  // Builds the module, queues its path as the next file the open dialog hands back, and clicks
  // this page's Open; the builder's result gives the tests the image and its offsets.
  modulebuilder::TBuiltModule Open(const TModuleOptions &options, const char *name = "21.mod") {
    auto built = Build(options);
    nextOpen = Write(name, built.Image);
    QTest::mouseClick(window.btOpen2, Qt::LeftButton);
    return built;
  }
  QTreeWidgetItem *Row(int r) { return window.SmartList->topLevelItem(r); }
  // Records are 12 bytes long and start 2 bytes into the value table: entry 2 begins at
  // ValueTableOffset + 2 + 24 = ValueTableOffset + 26.
  qint64 RecordOf(const modulebuilder::TBuiltModule &built, int entry) {
    return built.ValueTableOffset + 2 + 12 * entry;
  }
};

} // namespace

TEST_F(AttributesPage, OpenFillsTheListInHexAndTogglingShowsDecimal) {
  TModuleOptions options;
  options.Attributes = GappedAttributes();
  const auto built = Open(options);
  ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(window.la1->text(), QStringLiteral("VESK2: Section Ver:500"));
  EXPECT_TRUE(window.btSave2->isEnabled());
  EXPECT_TRUE(window.Document().AttributesLoaded());
  EXPECT_EQ(window.pgcMain->currentWidget(), window.tsSetting);

  // Four entries but three rows, because the unused entry 1 gets none: row 1 is entry 2 and row 2
  // is entry 3.
  ASSERT_EQ(window.SmartList->topLevelItemCount(), 3);
  EXPECT_EQ(RowTexts(Row(1)),
            (QStringList{QStringLiteral("  5"), QStringLiteral("Reallocated Sectors Count"), QStringLiteral("8C"),
                         QStringLiteral("8C"), QStringLiteral("8C"), QStringLiteral("00000000000025"),
                         QStringLiteral("*"), QStringLiteral("0032")}));
  // RAW shows seven bytes, record byte 11 first and then bytes 10 down to 5: 46, 18 and 36 at bits
  // 32, 16 and 0 read as 2E, 0012 and 0024 behind a zero byte.
  EXPECT_EQ(Row(2)->text(5), QStringLiteral("00002E00120024"));
  EXPECT_EQ(Row(2)->textAlignment(5) & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  EXPECT_EQ(Row(2)->textAlignment(1) & Qt::AlignHorizontal_Mask, 0);
  // Index 2 of the value table is entry 0's ID byte, just past the 2-byte header, and entry 0 has
  // ID 0x01.
  EXPECT_EQ(window.Document().Attributes().ValueTable[2], 0x01);
  // The threshold table is laid out like the value table: 2 + 12 * 2 = 26 reaches entry 2, whose
  // byte 1 holds the threshold 140.
  EXPECT_EQ(window.Document().Attributes().ThresholdTable[2 + 24 + 1], 140);

  // The hex texts are kept so that toggling twice can be compared with them.
  const QList<QStringList> hexTexts = ListTexts(window.SmartList);
  window.miHexValue->trigger();
  EXPECT_FALSE(window.miHexValue->isChecked());
  EXPECT_EQ(RowTexts(Row(2)),
            (QStringList{QStringLiteral("194"), QString::fromUtf8("HDA Temperature °C (Cur/Max/Min)"),
                         QStringLiteral("111"), QStringLiteral("97"), QStringLiteral("0"),
                         QString::fromUtf8("46/18/36°C"), QStringLiteral("******"), QStringLiteral("Pf S  ")}));
  EXPECT_EQ(Row(1)->text(7), QStringLiteral("Pf C  S  "));
  window.miHexValue->trigger();
  // Toggling back decodes again and must give exactly the first hex texts.
  EXPECT_EQ(ListTexts(window.SmartList), hexTexts);
  // Decoding, however often, leaves the module as it was.
  EXPECT_EQ(window.Document().Image(), built.Image);
  EXPECT_TRUE(errors.isEmpty());
}

TEST_F(AttributesPage, FailingRowsAreRedWithATooltip) {
  TModuleOptions options;
  options.Attributes = GappedAttributes();
  Open(options);
  ASSERT_EQ(window.SmartList->topLevelItemCount(), 3);
  for (int c = 0; c < 8; ++c) {
    // Entry 2 has value 140 at its threshold 140, so all eight cells are red and carry a tooltip.
    EXPECT_EQ(Row(1)->foreground(c).color(), QColor(Qt::red)) << c;
    EXPECT_FALSE(Row(1)->toolTip(c).isEmpty()) << c;
  }
  // Threshold 0 never fails; a value above its threshold does not either.
  for (int r : {0, 2}) {
    EXPECT_NE(Row(r)->foreground(0).color(), QColor(Qt::red)) << r;
    EXPECT_TRUE(Row(r)->toolTip(0).isEmpty()) << r;
  }
}

TEST_F(AttributesPage, FailedInThePastRowsHaveTheirOwnColourAndTooltip) {
  TModuleOptions options;
  options.Attributes = {{0x05, 0x0033, 100, 100, 0, 0, 36}, // never
                        {0x07, 0x000E, 37, 36, 0, 0, 36},   // worst at the threshold, value above: past
                        {0x0A, 0x0012, 36, 36, 0, 0, 36},   // value at the threshold: now
                        {0x0B, 0x0012, 200, 1, 0, 0, 0}};   // no threshold: never
  Open(options);
  ASSERT_EQ(window.SmartList->topLevelItemCount(), 4);
  // The colour for an earlier failure is read from the row itself; the test requires only that one
  // is set and that it is not red.
  const QColor past = Row(1)->foreground(0).color();
  EXPECT_TRUE(Row(1)->data(0, Qt::ForegroundRole).isValid());
  EXPECT_NE(past, QColor(Qt::red));
  for (int c = 0; c < 8; ++c) {
    EXPECT_EQ(Row(1)->foreground(c).color(), past) << c;
    EXPECT_EQ(Row(1)->toolTip(c),
              QStringLiteral("Failed in the past: the worst value 36 is at or below the threshold 36; the value 37 "
                             "is above it now."))
        << c;
    EXPECT_EQ(Row(2)->foreground(c).color(), QColor(Qt::red)) << c;
    EXPECT_TRUE(Row(2)->toolTip(c).startsWith(QStringLiteral("Failing now"))) << c;
  }
  for (int r : {0, 3}) {
    EXPECT_FALSE(Row(r)->data(0, Qt::ForegroundRole).isValid()) << r;
    EXPECT_TRUE(Row(r)->toolTip(0).isEmpty()) << r;
  }
  // An edit that lifts the worst value above the threshold clears the mark.
  window.SmartList->setCurrentItem(Row(1));
  // Record byte 4 is the worst value; raising it from 36 to 37 puts it above the threshold 36, so
  // the row no longer counts as failed in the past.
  window.heAtt->SetByteAt(4, 37);
  EXPECT_FALSE(Row(1)->data(0, Qt::ForegroundRole).isValid());
  EXPECT_TRUE(Row(1)->toolTip(0).isEmpty());
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(AttributesPage, CheckBoxFlipsOnlyTheHiddenBitOfItsOwnEntry) {
  TModuleOptions options;
  options.Attributes = GappedAttributes();
  const auto built = Open(options);
  ASSERT_EQ(window.SmartList->topLevelItemCount(), 3);
  QTreeWidgetItem *row = Row(1); // entry 2: an unused entry lies before it
  ASSERT_EQ(row->checkState(0), Qt::Checked);
  // Checked means bit 0x80 of the flag word is clear; entry 2's flags 0x1232 have it clear.
  EXPECT_EQ(row->text(7), QStringLiteral("0032"));

  // Unchecking sets bit 0x80: 0x1232 | 0x0080 = 0x12B2.
  row->setCheckState(0, Qt::Unchecked);
  EXPECT_EQ(FlagsAt(window.Document().Image(), RecordOf(built, 2)), 0x12B2);
  EXPECT_EQ(row->text(7), QStringLiteral("12B2")); // the whole word now
  QByteArray expected = built.Image;
  // Only the low flag byte at record + 1 changes, 0x32 becoming 0xB2.
  expected[RecordOf(built, 2) + 1] = char(0xB2);
  EXPECT_EQ(window.Document().Image(), expected); // the unused entry and every other byte untouched

  // Checking clears bit 0x80 again, which gives back the built image byte for byte.
  row->setCheckState(0, Qt::Checked);
  EXPECT_EQ(window.Document().Image(), built.Image);
  EXPECT_EQ(row->text(7), QStringLiteral("1232"));

  // In decimal mode the cell shows the word in hex as well.
  window.miHexValue->trigger();
  // Row 0 is entry 0 with flags 0x000F, so unchecking gives 0x008F.
  Row(0)->setCheckState(0, Qt::Unchecked);
  EXPECT_EQ(Row(0)->text(7), QStringLiteral("008F"));
  EXPECT_EQ(FlagsAt(window.Document().Image(), RecordOf(built, 0)), 0x008F);
  window.miHexValue->trigger(); // the next decoding shows the hidden attribute unchecked
  EXPECT_EQ(Row(0)->checkState(0), Qt::Unchecked);
  EXPECT_EQ(Row(0)->text(7), QStringLiteral("008F"));
  EXPECT_TRUE(errors.isEmpty());
}

TEST_F(AttributesPage, CheckMarksDoNotWriteWhileTheListIsNotBound) {
  TModuleOptions options;
  options.Attributes = GappedAttributes();
  const auto built = Open(options);
  window.close(); // closing unbinds the list
  ASSERT_FALSE(window.Document().AttributesLoaded());
  // With the list unbound the check-state change must not reach the image.
  Row(0)->setCheckState(0, Qt::Unchecked);
  EXPECT_EQ(window.Document().Image(), built.Image);
}

TEST_F(AttributesPage, SelectingARowLoadsItsRecordAndEditsGoBackToIt) {
  TModuleOptions options;
  options.Attributes = GappedAttributes();
  const auto built = Open(options);
  const qint64 record = RecordOf(built, 2);

  window.SmartList->setCurrentItem(Row(1));
  // Selecting row 1 loads entry 2's twelve bytes into heAtt.
  EXPECT_EQ(EditorBytes(*window.heAtt), built.Image.mid(record, 12));
  EXPECT_FALSE(window.heAtt->DataModified());
  EXPECT_EQ(window.Document().Image(), built.Image); // loading is no edit

  window.heAtt->SetByteAt(3, 0x42); // value
  const std::uint8_t raw[] = {1, 2, 3, 4, 5, 6};
  // Six raw bytes 1 to 6 written at record offsets 5 to 10.
  window.heAtt->WriteData(raw, 5, 6);
  QByteArray expected = built.Image;
  expected[record + 3] = char(0x42);
  for (int k = 0; k < 6; ++k)
    expected[record + 5 + k] = char(raw[k]);
  EXPECT_EQ(window.Document().Image(), expected);
  // The row shows the edit at once, as the next decoding does.
  EXPECT_EQ(Row(1)->text(2), QStringLiteral("42"));
  // Byte 11 stays 00 and leads, then bytes 10 down to 5, so 01 to 06 read in reverse.
  EXPECT_EQ(Row(1)->text(5), QStringLiteral("00060504030201"));
  // Two toggles force a fresh decoding from the image, which must agree with the row as edited.
  window.miHexValue->trigger();
  window.miHexValue->trigger();
  EXPECT_EQ(Row(1)->text(2), QStringLiteral("42"));
  EXPECT_EQ(Row(1)->text(5), QStringLiteral("00060504030201"));

  // A check-box change of the selected row shows up in heAtt at once, so a
  // later edit there cannot put the old flags back.
  window.SmartList->setCurrentItem(Row(1));
  // Unchecking the selected row updates heAtt's byte 1 at once to 0xB2.
  Row(1)->setCheckState(0, Qt::Unchecked);
  EXPECT_EQ(window.heAtt->ByteAt(1), 0xB2);
  // This worst-value edit writes heAtt's record back; because heAtt already holds 0xB2, the flag
  // word stays 0x12B2.
  window.heAtt->SetByteAt(4, 0x10);
  EXPECT_EQ(FlagsAt(window.Document().Image(), record), 0x12B2);
  EXPECT_EQ(std::uint8_t(window.Document().Image()[record + 4]), 0x10);
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(AttributesPage, CheckBoxKeepsFlagsEditedInTheRecordEditor) {
  TModuleOptions options;
  options.Attributes = GappedAttributes();
  const auto built = Open(options);
  const qint64 record = RecordOf(built, 2); // flags 0x1232 as decoded
  window.SmartList->setCurrentItem(Row(1));
  // The flag word becomes 0x450C through heAtt; the check box must work from this word and not
  // from the decoded 0x1232.
  window.heAtt->SetByteAt(1, 0x0C);
  window.heAtt->SetByteAt(2, 0x45);
  ASSERT_EQ(FlagsAt(window.Document().Image(), record), 0x450C);
  Row(1)->setCheckState(0, Qt::Unchecked);
  // 0x450C | 0x0080 = 0x458C, and checking again clears only that bit.
  EXPECT_EQ(FlagsAt(window.Document().Image(), record), 0x458C);
  EXPECT_EQ(Row(1)->text(7), QStringLiteral("458C"));
  Row(1)->setCheckState(0, Qt::Checked);
  EXPECT_EQ(FlagsAt(window.Document().Image(), record), 0x450C);
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(AttributesPage, RecordEditorWritesNothingWithoutARowAndKeepsTwelveBytes) {
  TModuleOptions options;
  options.Attributes = GappedAttributes();
  const auto built = Open(options);
  // heAtt has no record to write back to, so the image stays as built.
  window.heAtt->SetByteAt(0, 0x77); // no row selected
  EXPECT_EQ(window.Document().Image(), built.Image);

  // Its size is fixed: a short record can no longer reach the module.
  window.SmartList->setCurrentItem(Row(0));
  // SetDataSize must throw Exception for the fixed-size record editor; reaching the next line
  // means it did not.
  try {
    window.heAtt->SetDataSize(11);
    ADD_FAILURE() << "the record editor changed its size";
  } catch (const Exception &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Cannot change fixed filesize"));
  }
  EXPECT_EQ(window.heAtt->DataSize(), 12);
  EXPECT_EQ(window.Document().Image(), built.Image);
  EXPECT_TRUE(errors.isEmpty());
}

TEST_F(AttributesPage, SaveWritesTheHiddenFlagWithAZeroChecksum) {
  // Run with and without the Royl option; the saved checksum must be right in both.
  for (bool royl : {true, false}) {
    TModuleOptions options;
    options.Royl = royl;
    // The builder is told not to set the checksum, so the saved file's right checksum has to come
    // from the save itself.
    options.FixChecksum = false;
    const auto built = Open(options);
    ASSERT_GE(window.SmartList->topLevelItemCount(), 3);
    // Edits on the hex page that were not saved there are dropped, once
    // the question about them is answered so.
    const std::uint8_t edit = 0xEE;
    // An unsaved Hex-page edit at offset 300, which the save must drop.
    window.heData->WriteData(&edit, 300, 1);
    Row(2)->setCheckState(0, Qt::Unchecked);

    nextSave = dir.filePath(QStringLiteral("saved.mod"));
    questions.clear();
    // The question about the unsaved Hex edit is answered with Discard, so the save goes on
    // without it.
    nextAnswer = TUnsavedAnswer::Discard;
    QTest::mouseClick(window.btSave2, Qt::LeftButton);
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(questions, QStringList{QStringLiteral("The Hex page has unsaved changes that this save will discard.\n"
                                                    "Discard them and save?")});
    EXPECT_EQ(proposals.last(), QStringLiteral("21.mod"));
    const QByteArray saved = testutil::ReadFile(nextSave);
    EXPECT_TRUE(module::ChecksumIsRight(saved)) << royl;
    // Entry 2's saved flags carry bit 0x80 from the unchecked row.
    EXPECT_EQ(FlagsAt(saved, RecordOf(built, 2)), options.Attributes[2].Flags | 0x80) << royl;
    // Offset 300 holds the built byte, not 0xEE.
    EXPECT_EQ(saved[300], built.Image[300]);
    EXPECT_EQ(saved, window.Document().Image());
    EXPECT_EQ(EditorBytes(*window.heData), saved); // the hex page shows what was saved
  }
}

TEST_F(AttributesPage, CancelledSaveChangesNothing) {
  TModuleOptions options;
  options.FixChecksum = false;
  const auto built = Open(options);
  window.heData->SetByteAt(300, 0xEE);
  // An empty path is what the save dialog hands back when cancelled.
  nextSave.clear();
  window.btSave2Click();
  EXPECT_EQ(window.Document().Image(), built.Image);
  // The Hex page keeps its own unsaved byte.
  EXPECT_EQ(window.heData->ByteAt(300), 0xEE);
}

TEST_F(AttributesPage, CopyPutsTheListOnTheClipboardAsShown) {
  QClipboard *clipboard = QGuiApplication::clipboard();
  TModuleOptions options;
  options.Attributes = GappedAttributes();
  Open(options);
  Row(1)->setCheckState(0, Qt::Unchecked);
  window.miCopy->trigger();
  // Fixed-width columns, one line per row, each ending in a newline; the degree sign becomes a
  // backquote, and row 1 shows its whole flag word 12B2 after unchecking.
  EXPECT_EQ(
      clipboard->text(),
      QStringLiteral("   1 Raw Read Error Count                       C8   C8   33 00000000000000 ********** 000F\n"
                     "   5 Reallocated Sectors Count                  8C   8C   8C 00000000000025 *          12B2\n"
                     "  C2 HDA Temperature `C (Cur/Max/Min)           6F   61   00 00002E00120024 ******     0022\n"));

  window.miHexValue->trigger();
  window.miCopy->trigger();
  const QStringList lines = clipboard->text().split(QLatin1Char('\n'));
  // Three rows plus the empty piece after the final newline make four pieces.
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(
      lines[2],
      QStringLiteral(" 194 HDA Temperature `C (Cur/Max/Min)          111   97    0     46/18/36`C ******     Pf S  "));
  EXPECT_EQ(lines[3], QString());

  // An empty list empties the clipboard's text.
  TModuleOptions none;
  // A module with no attribute section, so the list stays empty.
  none.WithAttributeSection = false;
  none.OtherSections = 9;
  Open(none, "none.mod");
  EXPECT_EQ(window.SmartList->topLevelItemCount(), 0);
  window.miCopy->trigger();
  EXPECT_EQ(clipboard->text(), QString());
}

TEST_F(AttributesPage, ModuleWithItsSectionPastTheEndOpensForRepair) {
  // A good module is opened first so that the broken one replaces a filled list.
  Open(TModuleOptions{});
  TModuleOptions broken;
  broken.Attributes = GappedAttributes();
  // A section length of 0x100000, that is 1048576 bytes, runs past the end of the image.
  broken.AttributeSectionLength = 0x100000;
  const auto built = Open(broken, "broken.mod");
  // The message names the section's offset in upper-case hex and the image's size in bytes.
  EXPECT_EQ(errors, QStringList{QStringLiteral("Stream read error\nsection 10 (offset 0x%1, 1048576 bytes) ends past "
                                               "the end of the %2-byte module")
                                    .arg(QString::number(built.SectionOffsets[9], 16).toUpper())
                                    .arg(built.Image.size())});
  // The image is loaded anyway and shown on the Hex page so it can be edited there.
  EXPECT_EQ(window.Document().Image(), built.Image);
  EXPECT_EQ(EditorBytes(*window.heData), built.Image);
  EXPECT_EQ(window.SmartList->topLevelItemCount(), 0);
  EXPECT_EQ(window.la1->text(), QStringLiteral("VESK2")); // the directory could be read
  // Save on this page stays disabled because no list was decoded.
  EXPECT_FALSE(window.btSave2->isEnabled());
  EXPECT_EQ(ShownTitle(), QStringLiteral("Tarvel - broken.mod"));

  // Repaired on the Hex page: section 10's length in the directory (after
  // the version, 26 bytes and the count, 4-byte entries of offset and length).
  TModuleOptions sound = broken;
  // The same options with the section length left to the builder, which gives the right length to
  // write.
  sound.AttributeSectionLength.reset();
  const quint32 length = Build(sound).SectionLengths[9];
  // DirectoryOffset + 28 passes the version and 26 bytes, + 4 the count, + 9 * 8 nine entries, + 4
  // the tenth entry's offset, reaching section 10's length.
  const qint64 lengthAt = built.DirectoryOffset + 28 + 4 + 9 * 8 + 4;
  ASSERT_EQ(qFromLittleEndian<quint32>(built.Image.constData() + lengthAt), 0x100000u);
  // The length is written little-endian, one byte at a time, lowest first.
  for (int i = 0; i < 4; ++i)
    window.heData->SetByteAt(lengthAt + i, std::uint8_t(length >> (8 * i)));
  errors.clear();
  nextSave = dir.filePath(QStringLiteral("repaired.mod"));
  // Saving on the Hex page decodes the image again, so the list is filled and Save on this page is
  // enabled.
  window.btSaveClick();
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(window.SmartList->topLevelItemCount(), 3);
  EXPECT_TRUE(window.btSave2->isEnabled());
  EXPECT_TRUE(module::ChecksumIsRight(testutil::ReadFile(nextSave)));
}

TEST_F(AttributesPage, ColumnsFitTheirTitlesAndWidestCellsAndDrawGridLines) {
  TModuleOptions options;
  // Raw 0x123456789ABC with top byte 0xDE gives the widest RAW text, DE123456789ABC.
  options.Attributes = {{0x05, 0x0033, 100, 100, 0x123456789ABC, 0xDE, 10}, {0x04, 0x0032, 100, 100, 1, 0, 10}};
  Open(options);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.pgcMain->setCurrentWidget(window.tsSetting);
  QApplication::processEvents();
  TListView *list = window.SmartList;
  ASSERT_EQ(Row(0)->text(5), QStringLiteral("DE123456789ABC"));
  // Designed minimum width per column; Name has 0 because it takes the space the others leave.
  const int designed[] = {60, 0, 45, 45, 45, 150, 110, 102};
  for (int c = 0; c < list->columnCount(); ++c) {
    SCOPED_TRACE(c);
    const int width = list->columnWidth(c);
    EXPECT_GE(width, designed[c]);
    EXPECT_GE(width, list->header()->sectionSizeHint(c));
    const QFontMetrics metrics(list->font());
    // The Name column is left out because long names may be cut.
    for (int r = 0; r < list->topLevelItemCount() && c != 1; ++r)
      EXPECT_GT(width, metrics.horizontalAdvance(Row(r)->text(c))) << Row(r)->text(c).toStdString();
  }
  // The Name column takes the rest but never less than its title; a longer
  // name is cut with an ellipsis (attributelist_test).
  EXPECT_GE(list->columnWidth(1), list->header()->sectionSizeHint(1));

  const QImage image = list->viewport()->grab().toImage();
  const QRect row = list->visualItemRect(Row(0));
  QStyleOptionViewItem option;
  option.initFrom(list);
  // The grid colour comes from the style, so the test does not depend on the platform's theme.
  const QColor grid(static_cast<QRgb>(list->style()->styleHint(QStyle::SH_Table_GridLineColor, &option, list)));
  const int edge = list->header()->sectionViewportPosition(3) - 1; // right edge of Value
  // At the row's centre the last pixel of Value is a vertical grid line.
  EXPECT_EQ(image.pixelColor(edge, row.center().y()), grid);
  // The row's bottom line, 5 pixels left of the edge, is a horizontal grid line.
  EXPECT_EQ(image.pixelColor(edge - 5, row.bottom()), grid);
  // 2 pixels above the centre inside the cell is not the grid colour, so the cell is not filled
  // with it.
  EXPECT_NE(image.pixelColor(edge - 5, row.center().y() - 2), grid);
}

TEST_F(AttributesPage, HexPageSaveOfASectionPastTheEndEmptiesTheList) {
  Open(TModuleOptions{});
  TModuleOptions broken;
  broken.AttributeSectionLength = 0x100000;
  nextOpen = Write("broken.bin", Build(broken).Image);
  // The broken image goes in through miLoadFrom and is then saved on the Hex page, which decodes
  // it first.
  window.miLoadFrom->trigger();
  nextSave = dir.filePath(QStringLiteral("never.mod"));
  proposals.clear();
  window.btSaveClick();
  EXPECT_EQ(testutil::FirstLines(errors), QStringList{QStringLiteral("Stream read error")});
  EXPECT_EQ(window.SmartList->topLevelItemCount(), 0);
  EXPECT_FALSE(window.Document().AttributesLoaded());
  EXPECT_TRUE(proposals.isEmpty()); // stopped before the checksum and the dialog
  EXPECT_EQ(window.la1->text(), QStringLiteral("VESK2"));
}

TEST_F(AttributesPage, ShortOrAbsentSectionGivesAnEmptyListWithoutError) {
  TModuleOptions shortSection;
  // A 31-byte section is too short to decode; this counts as an empty list, not as an error.
  shortSection.AttributeSectionLength = 31;
  Open(shortSection);
  EXPECT_TRUE(errors.isEmpty());
  EXPECT_EQ(window.SmartList->topLevelItemCount(), 0);
  EXPECT_EQ(window.la1->text(), QStringLiteral("VESK2"));
  EXPECT_FALSE(window.Document().AttributesLoaded());
  EXPECT_FALSE(window.btSave2->isEnabled()); // keeps its state

  Open(TModuleOptions{}, "good.mod");
  EXPECT_TRUE(window.btSave2->isEnabled());
  TModuleOptions absent;
  absent.WithAttributeSection = false;
  absent.OtherSections = 9;
  absent.DirectoryVersion = 0x100;
  Open(absent, "absent.mod");
  EXPECT_TRUE(errors.isEmpty());
  EXPECT_EQ(window.SmartList->topLevelItemCount(), 0);
  EXPECT_EQ(window.la1->text(), QStringLiteral("STD"));
  EXPECT_FALSE(window.Document().AttributesLoaded());
  // Opening the module without a section disables Save again, even though the previous module had
  // enabled it.
  EXPECT_FALSE(window.btSave2->isEnabled()); // nothing of the previous module's list to save
}

TEST_F(AttributesPage, RecordCutOffByTheEndOfTheModule) {
  TModuleOptions options;
  options.OtherSections = 9; // section 10 comes last
  options.Attributes = GappedAttributes();
  const auto built = Build(options);
  // The cut falls inside entry 3, the last record of the last section.
  const qint64 record = RecordOf(built, 3);
  const qint64 sectionLengthAt = built.DirectoryOffset + 28 + 4 + 9 * 8 + 4;
  // kept 5 leaves bytes 0 to 4 of the record; kept 2 leaves only the ID and the low flag byte.
  for (int kept : {5, 2}) {
    // The module ends inside the last record.
    QByteArray image = built.Image.left(record + kept);
    // Section 10's length is rewritten to end exactly at the cut, so the directory fits the
    // shorter image and opening reports no error.
    qToLittleEndian<quint32>(quint32(image.size() - built.SectionOffsets[9]), image.data() + sectionLengthAt);
    nextOpen = Write("cut.mod", image);
    errors.clear();
    QTest::mouseClick(window.btOpen2, Qt::LeftButton);
    ASSERT_TRUE(errors.isEmpty()) << kept;
    ASSERT_EQ(window.SmartList->topLevelItemCount(), 3);
    QTreeWidgetItem *row = Row(2);
    // The check box needs the whole flag word at bytes 1 and 2, so it is present for kept 5 and
    // absent for kept 2.
    EXPECT_EQ(bool(row->flags() & Qt::ItemIsUserCheckable), kept >= 3) << kept;

    // Its record cannot be loaded into heAtt nor written from it; heAtt
    // shows no other row's record in its place and takes no typing.
    window.SmartList->setCurrentItem(Row(0));
    // A full record is loaded first, so the test can see that the cut row does not leave it
    // showing.
    ASSERT_EQ(EditorBytes(*window.heAtt), built.Image.mid(RecordOf(built, 0), 12));
    window.SmartList->setCurrentItem(row);
    EXPECT_EQ(testutil::FirstLines(errors), QStringList{QStringLiteral("Stream read error")}) << kept;
    // In place of the cut record heAtt shows twelve zero bytes.
    EXPECT_EQ(EditorBytes(*window.heAtt), QByteArray(12, '\0'));
    EXPECT_TRUE(window.heAtt->ReadOnlyView());
    // heAtt is read-only, so this write reaches neither the image nor its size.
    window.heAtt->SetByteAt(0, 0x99);
    EXPECT_EQ(window.Document().Image(), image) << kept;
    EXPECT_EQ(window.Document().Image().size(), image.size());
  }
}

TEST_F(AttributesPage, ClickSelectsARowAndSpaceTogglesItsCheckBox) {
  TModuleOptions options;
  options.Attributes = GappedAttributes();
  const auto built = Open(options);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  TListView *list = window.SmartList;
  const QRect rect = list->visualItemRect(Row(1));
  // On the ID cell, the one that carries the check box.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(rect.left() + list->columnWidth(0) / 2, rect.center().y()));
  // The click selects row 1 and loads entry 2's record into heAtt.
  ASSERT_EQ(list->selectedItems().value(0), Row(1));
  EXPECT_EQ(EditorBytes(*window.heAtt), built.Image.mid(RecordOf(built, 2), 12));

  // Space toggles the current row's check box: flags 0x1232 become 0x12B2, and heAtt's byte 1
  // follows.
  QTest::keyClick(list, Qt::Key_Space);
  EXPECT_EQ(Row(1)->checkState(0), Qt::Unchecked);
  EXPECT_EQ(FlagsAt(window.Document().Image(), RecordOf(built, 2)), 0x12B2);
  EXPECT_EQ(window.heAtt->ByteAt(1), 0xB2);
  // A second Space clears bit 0x80 again and gives back the built image.
  QTest::keyClick(list, Qt::Key_Space);
  EXPECT_EQ(window.Document().Image(), built.Image);
  EXPECT_TRUE(errors.isEmpty());
}

TEST_F(AttributesPage, ARecordEditShowsInItsRowAsAFreshDecodingWould) {
  TModuleOptions options;
  options.Attributes = GappedAttributes();
  // Row 1 is entry 2: ID 5, flags 1232, value and worst 8C at their
  // threshold 8C (failing), raw 25.
  struct TCase {
    const char *Name;
    std::vector<std::pair<qint32, std::uint8_t>> Edits;
    QStringList Texts;
    bool Checked;
    bool Failing;
  };
  const QString hda = QString::fromUtf8("HDA Temperature °C (Cur/Max/Min)");
  // Each case lists record edits as offset and byte, then the row texts, check state and failing
  // state expected afterwards.
  const TCase cases[] = {
      {"value above the threshold",
       {{3, 0xC8}},
       {"  5", "Reallocated Sectors Count", "C8", "8C", "8C", "00000000000025", "**********", "0032"},
       true,
       false},
      {"another ID", {{0, 0xC2}}, {" C2", hda, "8C", "8C", "8C", "00000000000025", "*", "0032"}, true, true},
      {"hidden bit",
       {{1, 0xB2}},
       {"  5", "Reallocated Sectors Count", "8C", "8C", "8C", "00000000000025", "*", "00B2"},
       false,
       true},
      {"raw and worst",
       {{5, 0x01}, {4, 0x10}},
       {"  5", "Reallocated Sectors Count", "8C", "10", "8C", "00000000000001", "*", "0032"},
       true,
       true},
      // Kept while it is being edited, though a decoding shows no row for it.
      {"ID 0",
       {{0, 0x00}},
       {"  0", "Invalid attribute identifier", "8C", "8C", "8C", "00000000000025", "*", "0032"},
       true,
       true},
      {"ID 0 and back",
       {{0, 0x00}, {0, 0x05}},
       {"  5", "Reallocated Sectors Count", "8C", "8C", "8C", "00000000000025", "*", "0032"},
       true,
       true},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    // The module is opened again for each case, so edits never add up and the window starts
    // unmodified.
    const auto built = Open(options);
    ASSERT_FALSE(window.isWindowModified());
    window.SmartList->setCurrentItem(Row(1));
    QByteArray expected = built.Image;
    // Each edit goes into heAtt and into the expected image at entry 2's record.
    for (const auto &[at, value] : c.Edits) {
      window.heAtt->SetByteAt(at, value);
      expected[RecordOf(built, 2) + at] = char(value);
    }
    EXPECT_EQ(window.Document().Image(), expected);
    EXPECT_EQ(RowTexts(Row(1)), c.Texts);
    EXPECT_EQ(Row(1)->checkState(0), c.Checked ? Qt::Checked : Qt::Unchecked);
    EXPECT_EQ(Row(1)->foreground(0).color() == QColor(Qt::red), c.Failing);
    // Not failing now, these edits leave it failed in the past: its worst
    // value stays at or below the threshold.
    EXPECT_TRUE(Row(1)->toolTip(0).startsWith(c.Failing ? QStringLiteral("Failing now")
                                                        : QStringLiteral("Failed in the past")));
    // Still the selected row, its record still the one being edited.
    EXPECT_EQ(window.SmartList->selectedItems().value(0), Row(1));
    // A record edit marks both the window and the Attributes page as modified.
    EXPECT_TRUE(window.isWindowModified());
    EXPECT_TRUE(window.AttributesPageUnsaved());
    // Even with ID 0 the row stays, so the list still has three rows.
    EXPECT_EQ(window.SmartList->topLevelItemCount(), 3);
  }
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(AttributesPage, ComparisonMarksFollowARecordEdit) {
  TModuleOptions options;
  options.Attributes = GappedAttributes();
  TModuleOptions otherOptions = options;
  // The other module differs only in entry 2's value, 0xC8 against 0x8C.
  otherOptions.Attributes[2].Value = 0xC8;
  Open(options);
  nextOpen = Write("other.mod", Build(otherOptions).Image);
  // Compare opens the file queued in nextOpen and marks cells that differ from it.
  window.miCompare->trigger();
  ASSERT_TRUE(window.miCompare->isChecked());
  ASSERT_TRUE(Row(1)->data(2, Qt::BackgroundRole).isValid());
  ASSERT_TRUE(Row(1)->toolTip(2).contains(QStringLiteral("other module: C8")));

  window.SmartList->setCurrentItem(Row(1));
  // With the value now equal to the other module's 0xC8, the mark on Value goes away.
  window.heAtt->SetByteAt(3, 0xC8);
  EXPECT_FALSE(Row(1)->data(2, Qt::BackgroundRole).isValid());
  EXPECT_FALSE(Row(1)->font(2).bold());
  EXPECT_FALSE(Row(1)->toolTip(2).contains(QStringLiteral("other module")));
  // Now differing in its worst value.
  window.heAtt->SetByteAt(4, 0x20);
  EXPECT_TRUE(Row(1)->data(3, Qt::BackgroundRole).isValid());
  EXPECT_TRUE(Row(1)->toolTip(3).endsWith(QStringLiteral("\nother module: 8C"))) << Row(1)->toolTip(3).toStdString();
}

TEST_F(AttributesPage, DecodingTheSameModuleAgainKeepsTheSelectedRow) {
  TModuleOptions options;
  options.Attributes = GappedAttributes();
  const auto built = Open(options);
  // Row 2 is entry 3, because entry 1 has no row.
  window.SmartList->setCurrentItem(Row(2));
  window.miHexValue->trigger();
  ASSERT_EQ(window.SmartList->selectedItems().size(), 1);
  EXPECT_EQ(window.SmartList->selectedItems().value(0), Row(2));
  // After decoding again heAtt stays editable and still holds entry 3's record.
  EXPECT_FALSE(window.heAtt->ReadOnlyView());
  EXPECT_EQ(EditorBytes(*window.heAtt), built.Image.mid(RecordOf(built, 3), 12));
}
