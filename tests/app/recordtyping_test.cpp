// The record editor of the "Attributes" page taking typed input: digits
// and characters typed into heAtt go straight into the module image.
#include "app/errorbox.h"
#include "app/listview.h"
#include "app/mainwindow.h"
#include "hexedit/ext/hexeditorex.h"
#include "testutil.h"
#include "tools/modulebuilder.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(RecordEditorTyping, TypedDigitsAndCharactersReachTheModuleImage) {
  QStringList errors;
  errorbox::SetSink([&](const QString &m) { errors << m; });
  struct Unsink {
    ~Unsink() { errorbox::SetSink({}); }
  } unsink;

  modulebuilder::TModuleOptions options;
  options.Attributes = {{0x01, 0x000F, 200, 200, 0, 0, 51}, {0x05, 0x1232, 140, 140, 37, 0, 140}};
  const auto built = modulebuilder::Build(options);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("21.mod"));
  testutil::WriteFile(path, built.Image);

  TfmMain window;
  window.PromptOpenFile = [&](const QString &) { return path; };
  window.resize(900, 600);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QTest::mouseClick(window.btOpen2, Qt::LeftButton);
  window.SmartList->setCurrentItem(window.SmartList->topLevelItem(1));
  const qint64 record = built.ValueTableOffset + 2 + 12 * 1;
  THexEditorEx *he = window.heAtt;
  ASSERT_EQ(he->DataSize(), 12);

  // Click on the first digit of the value byte (3) and type over it.
  const THexCell cell = he->PositionToCell(3, false);
  const QRect rect = he->CellRect(cell.Col, cell.Row);
  ASSERT_FALSE(rect.isEmpty());
  QTest::mouseClick(he->viewport(), Qt::LeftButton, Qt::NoModifier, rect.topLeft() + QPoint(1, rect.height() / 2));
  ASSERT_TRUE(he->hasFocus());
  ASSERT_EQ(he->CurrentCell(), cell);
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
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

} // namespace
