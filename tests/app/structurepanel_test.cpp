// SPDX-License-Identifier: GPL-3.0-or-later
// The Hex page's Structure panel on the hand-laid module: picking, hovering
// and following the caret, values typed in place, the tints with their
// contrast and pixels, the tooltip, and "Show in Hex page".
#include "app/attributespage.h"
#include "app/listview.h"
#include "app/structurepanel.h"
#include "app/structuretints.h"
#include "base/bytestream.h"
#include "fixedmodule.h"
#include "hexedit/ext/hexeditorex.h"
#include "hexedit/view/hexcolors.h"
#include "windowfixture.h"

#include <QAction>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <QToolTip>
#include <QTreeWidget>
#include <cmath>

namespace {

// WCAG's contrast, written out here rather than taken from the program.
double Lin(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double Lum(const QColor &c) { return 0.2126 * Lin(c.redF()) + 0.7152 * Lin(c.greenF()) + 0.0722 * Lin(c.blueF()); }
double Contrast(const QColor &a, const QColor &b) {
  const double x = Lum(a) + 0.05;
  const double y = Lum(b) + 0.05;
  return std::max(x, y) / std::min(x, y);
}

class StructurePanel : public TWindowTest {
protected:
  void SetUp() override {
    TWindowTest::SetUp();
    errorbox::SetMessageSink([this](const QString &m) { messages << m; });
    window.resize(1100, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.OpenModule(Write("21.mod", fixedmodule::Royl()));
    window.pgcMain->setCurrentWidget(window.tsHex);
    window.tsHex->ShowStructure(true);
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    errorbox::SetMessageSink({});
    TWindowTest::TearDown();
  }
  TStructurePanel &Panel() { return *window.tsHex->pnStructure; }
  int Region(const char *path) { return Panel().Map().Find(QString::fromLatin1(path)); }
  QTreeWidgetItem *Item(const char *path) { return Panel().ItemOf(Region(path)); }
  QString CurrentPath() {
    const int r = Panel().CurrentRegion();
    return r < 0 ? QString() : Panel().Map().Regions[size_t(r)].Path;
  }
  QByteArray Data() const { return EditorBytes(*window.heData); }
  void MoveCaret(qint32 position) {
    window.heData->SetCaretPosition(position, THexSeekOrigin::soBeginning);
    QCoreApplication::processEvents(); // the selection notice is posted
  }
  // Types text into a node's value column and presses Enter.
  void TypeValue(const char *path, const QString &text) {
    QTreeWidget *tree = Panel().tvStructure;
    QTreeWidgetItem *item = Item(path);
    ASSERT_NE(item, nullptr) << path;
    tree->scrollToItem(item);
    tree->editItem(item, 3);
    auto *edit = tree->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr) << path;
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    // The editor commits once the key is handled, and the value is written
    // once it has closed.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
  }
  // The colour of a byte's first hex digit cell, away from its glyph.
  QColor ByteColor(qint32 position) {
    const THexCell cell = window.heData->PositionToCell(position, false);
    const QRect rect = window.heData->CellRect(cell.Col, cell.Row);
    return window.heData->viewport()->grab().toImage().pixelColor(rect.left() + 1, rect.top() + 1);
  }
  QColor Tint(module::TRegionTint tint) {
    const THexColors &c = *window.heData->Colors();
    const QColor texts[] = {c.OddColumn(), c.EvenColumn(), window.heData->palette().color(QPalette::Text)};
    return StructureTint(tint, c.Background(), texts);
  }

  QStringList messages;
};

} // namespace

TEST_F(StructurePanel, PickingSelectsHoverFramesAndTheCaretOnlyHighlights) {
  QTreeWidget *tree = Panel().tvStructure;
  QStringList top;
  for (int i = 0; i < tree->topLevelItemCount(); ++i)
    top << tree->topLevelItem(i)->text(0);
  EXPECT_EQ(top, (QStringList{"header", "directory", "section 1", "section 10"}));
  EXPECT_EQ(Item("section 10/value table/attribute C2")->text(3),
            QString::fromUtf8("HDA Temperature °C (Cur/Max/Min)"));

  // The caret moves the highlight and opens its branch, and selects nothing.
  MoveCaret(0xF1);
  EXPECT_EQ(CurrentPath(), QStringLiteral("section 10/threshold table/attribute 05/threshold"));
  EXPECT_TRUE(Item("section 10/threshold table/attribute 05")->isExpanded());
  EXPECT_FALSE(window.heData->HasSelection());

  // A node the user picks selects its bytes, and stays while the caret is in them.
  tree->setCurrentItem(Item("section 10/value table/attribute C2"));
  QCoreApplication::processEvents();
  EXPECT_EQ(window.heData->Core().Selection().First, 0xCA);
  EXPECT_EQ(window.heData->Core().Selection().Last, 0xD5);
  EXPECT_EQ(CurrentPath(), QStringLiteral("section 10/value table/attribute C2"));

  // Hovering frames the region's bytes in the text colour.
  window.heData->DropSelection(true);
  MoveCaret(0x120);
  const THexCell cell = window.heData->PositionToCell(0x34, false);
  const QRect rect = window.heData->CellRect(cell.Col, cell.Row);
  const QColor before = window.heData->viewport()->grab().toImage().pixelColor(rect.left(), rect.top());
  Panel().HoverRegion(Region("directory/entry count"));
  const QColor framed = window.heData->viewport()->grab().toImage().pixelColor(rect.left(), rect.top());
  EXPECT_NE(framed, before);
  EXPECT_EQ(framed, window.heData->palette().color(QPalette::Text));
  Panel().HoverRegion(-1);
  EXPECT_EQ(window.heData->viewport()->grab().toImage().pixelColor(rect.left(), rect.top()), before);
}

TEST_F(StructurePanel, TypedValuesAreOneUndoStepAndRefusedOutOfRange) {
  const QByteArray original = Data();
  // The raw value of C2h, six bytes little-endian.
  TypeValue("section 10/value table/attribute C2/raw", QStringLiteral("0x010203040506"));
  QByteArray expected = original;
  expected.replace(0xCF, 6, QByteArray::fromHex("060504030201"));
  EXPECT_EQ(Data(), expected);
  EXPECT_EQ(window.heData->Core().UndoStorage().StepDescription(), QStringLiteral("Structure"));
  EXPECT_EQ(Item("section 10/value table/attribute C2/raw")->text(3), QString::fromUtf8("258/772/1286°C"));
  // The checksum now differs, and says so.
  EXPECT_FALSE(Panel().Map().Regions[size_t(Region("header/checksum word"))].Problem.isEmpty());
  EXPECT_EQ(Item("header/checksum word")->foreground(0).color(), QColor(0xC0, 0, 0));
  window.heData->Undo(); // one step undoes all six bytes
  EXPECT_EQ(Data(), original);
  EXPECT_EQ(window.heData->Core().UndoStorage().StepCount(), 0);
  EXPECT_EQ(Item("section 10/value table/attribute C2/raw")->text(3), QString::fromUtf8("55/20/45°C"));
  EXPECT_TRUE(Panel().Map().Regions[size_t(Region("header/checksum word"))].Problem.isEmpty());

  // Out of range for the width, or no number: a message and nothing written.
  const std::pair<const char *, const char *> refused[] = {
      {"section 10/value table/attribute 05/value", "256"},
      {"section 10/value table/attribute 05/flags", "0x10000"},
      {"section 10/value table/attribute 05/worst", "lots"},
  };
  for (const auto &[path, text] : refused) {
    messages.clear();
    TypeValue(path, QString::fromLatin1(text));
    EXPECT_EQ(messages.size(), 1) << path;
    EXPECT_EQ(Data(), original) << path;
    EXPECT_EQ(window.heData->Core().UndoStorage().StepCount(), 0) << path;
  }

  // The flags word in hex, in insert mode too: the size stays.
  window.heData->SetInsertMode(true);
  TypeValue("section 10/value table/attribute 05/flags", QStringLiteral("0x00B3"));
  EXPECT_EQ(Data().size(), original.size());
  EXPECT_EQ(Data().mid(0xB3, 2), QByteArray::fromHex("B300"));
  EXPECT_EQ(Item("section 10/value table/attribute 05/flags")->text(3), QStringLiteral("00B3 L Pf C S H"));

  // An ID of 0 leaves the entry unused: its record leaves the tree and the
  // records after it change their tints.
  window.heData->SetInsertMode(false);
  TypeValue("section 10/value table/attribute C2/ID", QStringLiteral("0"));
  EXPECT_EQ(Region("section 10/value table/attribute C2"), -1);
  EXPECT_EQ(ByteColor(0xD6), Tint(module::TRegionTint::RecordOdd)); // F0h, now the second record
  window.heData->Undo();
  EXPECT_GE(Region("section 10/value table/attribute C2"), 0);
  EXPECT_EQ(ByteColor(0xD6), Tint(module::TRegionTint::RecordEven));
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(StructurePanel, TintsLieUnderChangeMarksAndSelectionAndCanBeSwitchedOff) {
  const QColor background = window.heData->Colors()->Background();
  const QColor header = Tint(module::TRegionTint::Header);
  EXPECT_NE(header, background);
  EXPECT_EQ(ByteColor(0x08), header);
  EXPECT_EQ(ByteColor(0x20), Tint(module::TRegionTint::Directory));
  EXPECT_EQ(ByteColor(0xB2), Tint(module::TRegionTint::RecordEven));
  EXPECT_EQ(ByteColor(0xCA), Tint(module::TRegionTint::RecordOdd));
  EXPECT_NE(Tint(module::TRegionTint::RecordEven), Tint(module::TRegionTint::RecordOdd));
  EXPECT_EQ(ByteColor(300), background); // a trailing byte means nothing

  // A change mark and the selection are drawn over the tint.
  MoveCaret(0x08);
  window.heData->setFocus();
  QTest::keyClick(window.heData, Qt::Key_7);
  QCoreApplication::processEvents();
  EXPECT_EQ(ByteColor(0x08), window.heData->Colors()->ChangedBackground());
  window.heData->SelectRange(0x09, 0x0A);
  QCoreApplication::processEvents();
  EXPECT_EQ(ByteColor(0x09).rgb(), QColor(header.rgb() ^ 0xFFFFFF).rgb());

  // Off from the context menu, and remembered.
  EXPECT_TRUE(window.tsHex->miStructureTints->isChecked());
  window.tsHex->miStructureTints->trigger();
  EXPECT_FALSE(Panel().TintsShown());
  EXPECT_EQ(ByteColor(0x20), background);
  EXPECT_EQ(QSettings(QStringLiteral("Tarvel"), QStringLiteral("Tarvel")).value(QStringLiteral("Structure/Tints")),
            QVariant(false));
  window.tsHex->miStructureTints->trigger();
  EXPECT_EQ(ByteColor(0x20), Tint(module::TRegionTint::Directory));
}

TEST(StructureTints, KeepTextContrastInLightAndDarkPalettes) {
  struct TPalette {
    const char *Name;
    QColor Background;
    std::vector<QColor> Texts;
  };
  // The editor's digit colours and black text on white; light text on a
  // dark window.
  const TPalette palettes[] = {
      {"light", QColor(255, 255, 255), {QColor(0, 0, 255), QColor(0, 0, 128), QColor(0, 0, 0)}},
      {"dark", QColor(0x2A, 0x2A, 0x2A), {QColor(0xF0, 0xF0, 0xF0), QColor(0xFF, 0xFF, 0xFF)}},
  };
  for (const TPalette &p : palettes) {
    std::vector<QColor> tints;
    for (auto kind : {module::TRegionTint::Header, module::TRegionTint::Directory, module::TRegionTint::RecordEven,
                      module::TRegionTint::RecordOdd}) {
      const QColor tint = StructureTint(kind, p.Background, p.Texts);
      EXPECT_NE(tint, p.Background) << p.Name; // it shows
      for (const QColor &text : p.Texts)
        EXPECT_GE(Contrast(text, tint), 4.5)
            << p.Name << " " << text.name().toStdString() << " on " << tint.name().toStdString();
      tints.push_back(tint);
    }
    EXPECT_NE(tints[2], tints[3]) << p.Name; // neighbouring records differ
  }
  EXPECT_FALSE(StructureTint(module::TRegionTint::None, Qt::white, {}).isValid());
}

TEST_F(StructurePanel, TooltipNamesTheByteUnderThePointer) {
  const auto tipAt = [&](qint32 position) {
    const THexCell cell = window.heData->PositionToCell(position, false);
    const QPoint at = window.heData->CellRect(cell.Col, cell.Row).center();
    QHelpEvent event(QEvent::ToolTip, at, window.heData->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(window.heData->viewport(), &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  };
  EXPECT_EQ(tipAt(0xB8), QStringLiteral("attribute 05 Reallocated Sectors Count / raw = 37"));
  EXPECT_EQ(tipAt(0x81), QStringLiteral("directory/entry 10/offset = 0x90 (144)"));
  // A byte the map does not explain has no tip.
  EXPECT_EQ(Panel().TipAt(300), QString());
}

TEST_F(StructurePanel, ShowInHexPageSelectsExactlyTheRecord) {
  window.pgcMain->setCurrentWidget(window.tsSetting);
  TListView *list = window.tsSetting->SmartList;
  ASSERT_GE(list->topLevelItemCount(), 3);
  list->setCurrentItem(list->topLevelItem(2)); // F0h, entry 3
  window.tsSetting->miShowInHex->trigger();
  QCoreApplication::processEvents();
  EXPECT_EQ(window.pgcMain->currentWidget(), window.tsHex);
  EXPECT_EQ(window.heData->Core().Selection().First, 0xD6);
  EXPECT_EQ(window.heData->Core().Selection().Last, 0xE1);

  // Through the page's own map: with the value table moved on the Hex page
  // by one entry, entry 3's record lies 12 bytes further on.
  QByteArray moved = fixedmodule::Royl();
  moved[0x98] = char(0x2C);
  LoadFromBytes(*window.heData, moved);
  window.pgcMain->setCurrentWidget(window.tsSetting);
  list->setCurrentItem(list->topLevelItem(1)); // C2h, entry 2, now F0h's bytes
  window.tsSetting->miShowInHex->trigger();
  QCoreApplication::processEvents();
  EXPECT_EQ(window.heData->Core().Selection().First, 0xD6);
  EXPECT_EQ(window.heData->Core().Selection().Last, 0xE1);

  // A double click beside the check box does the same.
  LoadFromBytes(*window.heData, fixedmodule::Royl());
  window.pgcMain->setCurrentWidget(window.tsSetting);
  QCoreApplication::processEvents();
  QTreeWidgetItem *row = list->topLevelItem(0);
  list->setCurrentItem(row);
  const QRect nameCell = list->visualItemRect(row).adjusted(list->columnWidth(0) + 5, 0, 0, 0);
  const QPoint at = nameCell.topLeft() + QPoint(2, nameCell.height() / 2);
  // As a mouse sends it: a click, then the second press as a double click.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
  QCoreApplication::processEvents();
  EXPECT_EQ(window.pgcMain->currentWidget(), window.tsHex);
  EXPECT_EQ(window.heData->Core().Selection().First, 0xB2);
  EXPECT_EQ(window.heData->Core().Selection().Last, 0xBD);
}

TEST_F(StructurePanel, DataOver64MiBIsNotMappedAndSaysSo) {
  ASSERT_FALSE(Panel().Map().Regions.empty());
  QByteArray large = fixedmodule::Royl();
  large.append(QByteArray(TStructurePanel::MapLimit, '\0'));
  LoadFromBytes(*window.heData, large);
  Panel().Remap();
  EXPECT_TRUE(Panel().Map().Regions.empty());
  EXPECT_EQ(Panel().tvStructure->topLevelItemCount(), 0);
  EXPECT_TRUE(Panel().laNote->isVisibleTo(&Panel()));
  EXPECT_TRUE(Panel().laNote->text().contains(QStringLiteral("64 MiB")));
  EXPECT_EQ(ByteColor(0x08), window.heData->Colors()->Background());

  LoadFromBytes(*window.heData, fixedmodule::Royl());
  Panel().Remap();
  EXPECT_FALSE(Panel().laNote->isVisibleTo(&Panel()));
  EXPECT_EQ(ByteColor(0x08), Tint(module::TRegionTint::Header));
}
