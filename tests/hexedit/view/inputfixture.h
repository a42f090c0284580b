// SPDX-License-Identifier: GPL-3.0-or-later
// A shown, focused hex editor for the keyboard and mouse tests, with
// helpers to load bytes, put the caret on a byte's digit or character and
// read back what the user would see.
#pragma once

#include "base/bytestream.h"
#include "hexedit/ext/hexeditorex.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace inputtest {

// Where the caret stands: a byte position and a place on it.
enum class TPlace { First, Second, Char };

struct TCaret {
  qint32 Position;
  TPlace Place;
  bool operator==(const TCaret &) const = default;
};

inline void PrintTo(const TCaret &c, std::ostream *os) {
  static const char *const names[] = {"first digit", "second digit", "char"};
  *os << "{" << c.Position << ", " << names[int(c.Place)] << "}";
}

class InputTest : public ::testing::Test {
protected:
  void SetUp() override {
    window.resize(700, 400);
    ed = new THexEditorEx(&window);
    ed->setGeometry(0, 0, 600, 300);
    other = new QWidget(&window);
    other->setFocusPolicy(Qt::StrongFocus);
    other->setGeometry(600, 0, 100, 100);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ed->setFocus();
    ASSERT_TRUE(ed->hasFocus());
  }

  void Load(const QByteArray &bytes) { LoadFromBytes(*ed, bytes); }
  [[nodiscard]] QByteArray Bytes() const {
    QByteArray out(ed->DataSize(), '\0');
    ed->ReadData(out.data(), 0, ed->DataSize());
    return out;
  }

  [[nodiscard]] THexCell CellOf(TCaret c) const {
    THexCell cell = ed->PositionToCell(c.Position, c.Place == TPlace::Char);
    if (c.Place == TPlace::Second)
      ++cell.Col;
    return cell;
  }
  void Put(TCaret c) {
    const THexCell cell = CellOf(c);
    ASSERT_TRUE(ed->FocusCell(cell.Col, cell.Row, true)) << ::testing::PrintToString(c);
  }
  [[nodiscard]] TCaret Caret() const {
    const THexCell cell = ed->CurrentCell();
    EXPECT_EQ(cell, (THexCell{ed->Col(), ed->Row()})) << "core and grid disagree";
    const qint32 p = ed->PositionOfCell(cell.Col, cell.Row);
    if (ed->IsCharColumn(cell.Col))
      return {p, TPlace::Char};
    return {p, (cell.Col - 2) % 2 == 0 ? TPlace::First : TPlace::Second};
  }
  [[nodiscard]] std::pair<qint32, qint32> Selection() const {
    return {ed->Core().Selection().First, ed->Core().Selection().Last};
  }

  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(ed, Qt::Key(key), modifiers); }
  // A typed character the way the platform delivers it, also for
  // characters QTest cannot type.
  void Type(QChar c) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(ed, &press);
  }

  // Viewport points on a cell: its left and right half.
  [[nodiscard]] QPoint LeftHalf(THexCell cell) const {
    const QRect r = ed->CellRect(cell.Col, cell.Row);
    return {r.left() + 1, r.center().y()};
  }
  [[nodiscard]] QPoint RightHalf(THexCell cell) const {
    const QRect r = ed->CellRect(cell.Col, cell.Row);
    return {r.right() - 1, r.center().y()};
  }

  QWidget window;
  THexEditorEx *ed = nullptr;
  QWidget *other = nullptr;
};

inline QByteArray Hex(const char *text) { return QByteArray::fromHex(text); }

} // namespace inputtest
