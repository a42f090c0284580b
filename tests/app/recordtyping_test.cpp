// SPDX-License-Identifier: GPL-3.0-or-later
// The record editor of the "Attributes" page taking typed input: digits
// and characters typed into heAtt go straight into the module image, the
// row shows them at once, and no key changes the record's 12 bytes into
// another number of bytes.
#include "app/errorbox.h"
#include "app/listview.h"
#include "app/mainwindow.h"
#include "hexedit/ext/hexeditorex.h"
#include "testutil.h"
#include "tools/modulebuilder.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

class RecordEditorTyping : public ::testing::Test {
protected:
  void SetUp() override {
    errorbox::SetSink([this](const QString &m) { errors << m; });
    modulebuilder::TModuleOptions options;
    options.Attributes = {{0x01, 0x000F, 200, 200, 0, 0, 51}, {0x05, 0x1232, 140, 140, 37, 0xE7, 140}};
    built = modulebuilder::Build(options);
    path = dir.filePath(QStringLiteral("21.mod"));
    testutil::WriteFile(path, built.Image);
    window.PromptOpenFile = [this](const QString &) { return path; };
    window.resize(900, 600);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::mouseClick(window.btOpen2, Qt::LeftButton);
  }
  void TearDown() override { errorbox::SetSink({}); }

  // Clicks on the first digit of a record byte in the hex field.
  void ClickOnByte(qint32 position) {
    THexEditorEx *he = window.heAtt;
    const THexCell cell = he->PositionToCell(position, false);
    const QRect rect = he->CellRect(cell.Col, cell.Row);
    ASSERT_FALSE(rect.isEmpty());
    QTest::mouseClick(he->viewport(), Qt::LeftButton, Qt::NoModifier, rect.topLeft() + QPoint(1, rect.height() / 2));
    ASSERT_TRUE(he->hasFocus());
    ASSERT_EQ(he->CurrentCell(), cell);
  }
  QByteArray Record() const { return window.Document().Image().mid(record, 12); }

  QTemporaryDir dir;
  QString path;
  modulebuilder::TBuiltModule built;
  QStringList errors;
  TfmMain window;
  // Entry 1's record: ID 5, flags 1232, value and worst 140, raw 37, extra
  // byte E7.
  qint64 record = 0;
};

TEST_F(RecordEditorTyping, TypedDigitsAndCharactersReachTheModuleImage) {
  window.SmartList->setCurrentItem(window.SmartList->topLevelItem(1));
  record = built.ValueTableOffset + 2 + 12 * 1;
  THexEditorEx *he = window.heAtt;
  ASSERT_EQ(he->DataSize(), 12);

  // Click on the first digit of the value byte (3) and type over it.
  ClickOnByte(3);
  QTest::keyClicks(he, QStringLiteral("42"));
  EXPECT_EQ(he->ByteAt(3), 0x42);
  EXPECT_TRUE(he->IsByteModified(3));
  EXPECT_EQ(he->CurrentCell(), he->PositionToCell(4, false));
  QByteArray expected = built.Image;
  expected[record + 3] = char(0x42);
  EXPECT_EQ(window.Document().Image(), expected);

  // The character field writes as well.
  QTest::keyClick(he, Qt::Key_Tab);
  QTest::keyClicks(he, QStringLiteral("A"));
  expected[record + 4] = 'A';
  EXPECT_EQ(window.Document().Image(), expected);
  // The row shows the new value at once.
  EXPECT_EQ(window.SmartList->topLevelItem(1)->text(2), QStringLiteral("42"));
  EXPECT_EQ(window.SmartList->topLevelItem(1)->text(3), QStringLiteral("41"));
  EXPECT_TRUE(window.isWindowModified());
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(RecordEditorTyping, NothingTypedWithoutASelectedRowReachesAnything) {
  ASSERT_TRUE(window.SmartList->selectedItems().isEmpty());
  THexEditorEx *he = window.heAtt;
  EXPECT_TRUE(he->ReadOnlyView());
  EXPECT_EQ(he->DataSize(), 12);
  he->setFocus();
  QTest::keyClicks(he, QStringLiteral("77"));
  QTest::keyClick(he, Qt::Key_Tab);
  QTest::keyClicks(he, QStringLiteral("zz"));
  for (qint32 p = 0; p < 12; ++p)
    EXPECT_EQ(he->ByteAt(p), 0) << p;
  EXPECT_EQ(window.Document().Image(), built.Image);
  EXPECT_FALSE(window.isWindowModified());

  // With a row selected it takes typing; with none again it shows nothing.
  window.SmartList->setCurrentItem(window.SmartList->topLevelItem(0));
  EXPECT_FALSE(he->ReadOnlyView());
  EXPECT_EQ(he->ByteAt(0), 0x01);
  window.SmartList->clearSelection();
  EXPECT_TRUE(he->ReadOnlyView());
  EXPECT_EQ(he->ByteAt(0), 0x00);
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// Insert mode and a digit made 13 bytes, and the write then dropped the
// record's last byte; no key may change the record's size.
TEST_F(RecordEditorTyping, RegressionNoKeyChangesTheRecordSizeNorDropsItsLastByte) {
  record = built.ValueTableOffset + 2 + 12 * 1;
  const QByteArray original = built.Image.mid(record, 12);
  ASSERT_EQ(std::uint8_t(original[11]), 0xE7);
  QGuiApplication::clipboard()->setText(QStringLiteral("11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF"));
  struct TGesture {
    const char *Name;
    std::function<void(THexEditorEx *)> Keys;
    // The record afterwards where the gesture's effect is known; empty
    // where only the size is at stake.
    QByteArray Expected;
  };
  QByteArray typedOver = original;
  typedOver[4] = char(0x9C); // worst 8C with its first digit typed over
  const QByteArray unchanged = original;
  const TGesture gestures[] = {
      {"Insert then a digit",
       [](THexEditorEx *he) {
         QTest::keyClick(he, Qt::Key_Insert);
         QTest::keyClicks(he, QStringLiteral("9"));
       },
       typedOver},
      {"Backspace", [](THexEditorEx *he) { QTest::keyClick(he, Qt::Key_Backspace); }, unchanged},
      {"Delete", [](THexEditorEx *he) { QTest::keyClick(he, Qt::Key_Delete); }, unchanged},
      {"Ctrl+Delete", [](THexEditorEx *he) { QTest::keyClick(he, Qt::Key_Delete, Qt::ControlModifier); }, unchanged},
      {"Ctrl+A then Ctrl+X",
       [](THexEditorEx *he) {
         QTest::keyClick(he, Qt::Key_A, Qt::ControlModifier);
         QTest::keyClick(he, Qt::Key_X, Qt::ControlModifier);
       },
       unchanged},
      {"Ctrl+V", [](THexEditorEx *he) { QTest::keyClick(he, Qt::Key_V, Qt::ControlModifier); }, QByteArray()},
  };
  for (const TGesture &g : gestures) {
    SCOPED_TRACE(g.Name);
    errors.clear();
    window.SmartList->setCurrentItem(window.SmartList->topLevelItem(0));
    window.SmartList->setCurrentItem(window.SmartList->topLevelItem(1));
    ClickOnByte(4);
    g.Keys(window.heAtt);
    EXPECT_EQ(window.heAtt->DataSize(), 12);
    EXPECT_FALSE(window.heAtt->InsertMode());
    // Whatever the gesture wrote, the record is whole: its last byte
    // unless the gesture overwrote it with what the editor shows.
    EXPECT_EQ(Record().size(), 12);
    QByteArray shown(12, '\0');
    window.heAtt->ReadData(shown.data(), 0, 12);
    EXPECT_EQ(Record(), shown);
    if (!g.Expected.isEmpty())
      EXPECT_EQ(Record().toHex(), g.Expected.toHex());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    // The next gesture starts from the record as it was.
    window.heAtt->WriteData(original.constData(), 0, 12);
    ASSERT_EQ(Record(), original);
  }
}

} // namespace
