// SPDX-License-Identifier: GPL-3.0-or-later
// Keyboard input of the hex editor control: where the caret stands on
// screen, focus, insert mode and the key table; what typed keys do to the
// data is the core's (hexeditorcore_typing.cpp).
#include "hexedit/view/customhexeditor.h"

#include "hexedit/model/codepages.h"
#include "hexedit/view/keymodifiers.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <algorithm>
#include <array>

namespace {

using keymodifiers::Exactly;

// The key as the table knows it. Shift+Tab arrives as Backtab. With Shift
// held a digit key names its shifted symbol; the bookmark keys want the
// digit itself, as a layout-independent key code would give it, so the
// digit row's X keycodes (10..19 for 1..9, 0) stand for their digits.
int TableKey(const QKeyEvent &event) {
  const int key = event.key();
  if (key == Qt::Key_Backtab)
    return Qt::Key_Tab;
  if ((event.modifiers() & Qt::ControlModifier) && (key < Qt::Key_0 || key > Qt::Key_9)) {
    const quint32 scan = event.nativeScanCode();
    const QString platform = QGuiApplication::platformName();
    if ((platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"))) && scan >= 10 && scan <= 19)
      return scan == 19 ? Qt::Key_0 : Qt::Key_1 + int(scan - 10);
  }
  return key;
}

// The code a typed character stands for: its display-page byte, or its
// UTF-16 code in Unicode mode and where the page lacks the character.
char16_t TypedCode(QChar c, bool unicode) {
  if (!unicode) {
    const int ansi = codepages::UnicodeToAnsi(c.unicode());
    if (ansi >= 0)
      return char16_t(ansi);
  }
  return c.unicode();
}

} // namespace

// ---------------------------------------------------------------- caret

void TCustomHexEditor::UpdateCaretPosition() {
  const THexCell cell = CurrentCell();
  // A block or underline caret covers its digit, wherever a mirrored grid
  // shows that; a bar marks the gap before the cell, which the mirror
  // places right already.
  const bool covers = caretShape_.width() >= CW();
  const QRect rect = CellRect(covers ? ShownDigitColumn(cell.Col) : cell.Col, cell.Row);
  if (rect.isEmpty()) {
    SetCaretRect(QRect()); // scrolled away: off-screen, field flags untouched
    return;
  }
  PlaceCaret(rect.x(), rect.y(), cell.Col);
}

void TCustomHexEditor::PlaceCaret(int x, int y, int col) {
  if (!hasFocus())
    return;
  if (col >= 0 && col < ColCount()) {
    const bool inChar = IsCharColumn(col);
    core_->SetPositionInCharField(inChar);
    if (caretInCharField_ != inChar) {
      caretInCharField_ = inChar;
      viewport()->update(); // the active field's background moves
    }
  }
  SetCaretRect(QRect(x, y, CW(), CH() - 2));
}

void TCustomHexEditor::focusInEvent(QFocusEvent *event) {
  THexGrid::focusInEvent(event);
  RebuildCaret();
  UpdateCaretPosition();
  viewport()->update();
}

void TCustomHexEditor::focusOutEvent(QFocusEvent *event) {
  THexGrid::focusOutEvent(event);
  SetCaretRect(QRect());
  core_->SetSelecting(false);
  viewport()->update();
}

// ---------------------------------------------------------------- events

bool TCustomHexEditor::event(QEvent *event) {
  switch (event->type()) {
  case QEvent::KeyPress: {
    // Tab is the control's own while WantTabs is on; otherwise the focus
    // chain takes it before the key handler sees it.
    auto *key = static_cast<QKeyEvent *>(event);
    if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && wantTabs_ &&
        !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      keyPressEvent(key);
      return true;
    }
    break;
  }
  case QEvent::Polish:
    // Cursor shapes follow the mouse without a button held; characters
    // composed by an input method arrive as typed characters.
    viewport()->setMouseTracking(true);
    setAttribute(Qt::WA_InputMethodEnabled);
    break;
  default:
    break;
  }
  const bool result = THexGrid::event(event);
  if (event->type() == QEvent::Resize) {
    // Once more when the resize is complete and the layout has settled.
    QMetaObject::invokeMethod(
        this, [this] { UpdateCaretPosition(); }, Qt::QueuedConnection);
  } else if (event->type() == QEvent::FontChange) {
    UpdateCaretPosition();
  }
  return result;
}

void TCustomHexEditor::keyPressEvent(QKeyEvent *event) {
  int key = TableKey(*event);
  if (key == Qt::Key_Tab && !wantTabs_) {
    event->ignore();
    return;
  }
  Qt::KeyboardModifiers shift = keymodifiers::Held(event->modifiers());
  // A modifier key's own press does not always carry its modifier yet.
  if (key == Qt::Key_Shift)
    shift |= Qt::ShiftModifier;
  else if (key == Qt::Key_Control)
    shift |= Qt::ControlModifier;
  KeyDown(key, shift);
  // With Ctrl, Alt or Meta held a key is a command, never text; Delete
  // carries a character code but types nothing.
  if (!(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
      event->key() != Qt::Key_Delete) {
    for (const QChar c : event->text())
      if (!c.isSurrogate())
        KeyPress(TypedCode(c, UnicodeChars()));
  }
  event->accept();
}

void TCustomHexEditor::inputMethodEvent(QInputMethodEvent *event) {
  for (const QChar c : event->commitString())
    if (!c.isSurrogate())
      KeyPress(TypedCode(c, UnicodeChars()));
  event->accept();
}

// ---------------------------------------------------------------- key table

void TCustomHexEditor::KeyDown(int &key, Qt::KeyboardModifiers shift) {
  if (OnKeyDown)
    OnKeyDown(key, shift);
  if (Exactly(shift, Qt::NoModifier) && key != Qt::Key_Shift && !InsertMode())
    DropSelection(true);
  if (KeyNavigation(key, shift) || KeyEditing(key, shift))
    return;
  KeyBookmark(key, shift);
}

bool TCustomHexEditor::KeyNavigation(int key, Qt::KeyboardModifiers shift) {
  const bool ctrl = shift.testFlag(Qt::ControlModifier);
  const THexCell cur = CurrentCell();
  const bool inChar = IsCharColumn(cur.Col);
  const int visible = VisibleRowCount();
  switch (key) {
  case Qt::Key_Left:
    if (ctrl)
      MoveTo({hexlayout::FirstDataColumn, cur.Row});
    else
      KeyLeftRight(false);
    return true;
  case Qt::Key_Right:
    if (ctrl)
      MoveTo({ColCount() - 1, cur.Row});
    else
      KeyLeftRight(true);
    return true;
  case Qt::Key_Up:
    if (!ctrl && cur.Row - 1 >= hexlayout::FirstDataRow)
      MoveTo({cur.Col, cur.Row - 1});
    return true;
  case Qt::Key_Down:
    if (!ctrl && cur.Row + 1 < RowCount())
      MoveTo({cur.Col, cur.Row + 1});
    return true;
  case Qt::Key_PageUp:
    if (ctrl) {
      MoveTo({cur.Col, TopRow()});
    } else {
      SetTopRow(std::max(2, TopRow() - visible + 1));
      MoveTo({cur.Col, std::max(2, cur.Row - visible + 1)});
    }
    return true;
  case Qt::Key_PageDown:
    if (ctrl) {
      MoveTo({cur.Col, std::min(RowCount() - 1, TopRow() + visible - 1)});
    } else {
      SetTopRow(std::min(std::max(2, RowCount() - visible), TopRow() + visible - 1));
      MoveTo({cur.Col, std::min(RowCount() - 1, cur.Row + visible - 1)});
    }
    return true;
  case Qt::Key_Home:
    MoveTo({inChar ? FirstCharColumn() : hexlayout::FirstDataColumn, ctrl ? hexlayout::FirstDataRow : cur.Row});
    return true;
  case Qt::Key_End: {
    const qint32 last = InsertMode() ? DataSize() : DataSize() - 1;
    if (ctrl) {
      if (last >= 0)
        MoveTo(PositionToCell(last, inChar));
      return true;
    }
    qint64 q = hexlayout::RowStart(cur.Row, BytesPerRow()) + BytesPerRow() - 1;
    if (q >= DataSize())
      q = last;
    if (q < 0)
      return true; // no data: no last byte
    THexCell cell = PositionToCell(qint32(q), inChar);
    if (!inChar)
      ++cell.Col; // its second digit
    MoveTo(cell);
    return true;
  }
  case Qt::Key_Tab:
    if (Exactly(shift, Qt::NoModifier) || Exactly(shift, Qt::ShiftModifier))
      MoveTo({std::max(hexlayout::FirstDataColumn, OtherFieldColumn(cur.Col)), cur.Row});
    return true;
  case Qt::Key_T:
    if (!ctrl)
      return false;
    MoveTo({std::max(hexlayout::FirstDataColumn, OtherFieldColumn(cur.Col)), cur.Row});
    return true;
  default:
    return false;
  }
}

bool TCustomHexEditor::KeyLeftRight(bool right) {
  const std::optional<THexCell> cell = CellBeside(right);
  if (cell)
    MoveTo(*cell);
  return cell.has_value();
}

bool TCustomHexEditor::KeyEditing(int key, Qt::KeyboardModifiers shift) {
  switch (key) {
  case Qt::Key_Backspace:
    if (InsertMode() && !ReadOnlyView()) {
      if (HasSelection())
        DeleteSelected();
      else
        EraseAtCaret(true);
    } else if (!shift.testFlag(Qt::ControlModifier)) {
      KeyLeftRight(false);
    }
    return true;
  case Qt::Key_Insert:
    if (Exactly(shift, Qt::NoModifier))
      ApplyInsertMode(!InsertMode());
    return true;
  case Qt::Key_Delete:
    if (!ReadOnlyView() && (InsertMode() || Exactly(shift, Qt::ControlModifier))) {
      if (HasSelection())
        DeleteSelected();
      else
        EraseAtCaret(false);
    }
    return true;
  case Qt::Key_Shift:
    if (Exactly(shift, Qt::ShiftModifier) || Exactly(shift, Qt::ShiftModifier | Qt::ControlModifier))
      core_->SetSelecting(true);
    return true;
  default:
    return false;
  }
}

bool TCustomHexEditor::KeyBookmark(int key, Qt::KeyboardModifiers shift) {
  if (key < Qt::Key_0 || key > Qt::Key_9 || !shift.testFlag(Qt::ControlModifier))
    return false;
  const int index = key - Qt::Key_0;
  const THexCell cur = CurrentCell();
  if (shift.testFlag(Qt::ShiftModifier))
    SetBookmark(index, CellToPosition(cur.Col, cur.Row), IsCharColumn(cur.Col));
  else
    GotoBookmark(index);
  return true;
}

// ---------------------------------------------------------------- typed characters

void TCustomHexEditor::KeyPress(char16_t key) {
  if (OnKeyPress)
    OnKeyPress(key);
  core_->TypeKey(key);
}
