// Keyboard input of the hex editor control: where the caret stands on
// screen, focus, insert mode, the key table and what typed hex digits and
// characters do to the data.
#include "hexedit/view/customhexeditor.h"

#include "hexedit/model/codepages.h"
#include "hexedit/model/undostorage.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <algorithm>
#include <array>

namespace {

constexpr Qt::KeyboardModifiers KeyModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

bool Exactly(Qt::KeyboardModifiers shift, Qt::KeyboardModifiers wanted) { return (shift & KeyModifiers) == wanted; }

// Rounds down to a multiple of unit, also for negative values.
qint64 FloorToUnit(qint64 value, qint64 unit) {
  const qint64 rest = value % unit;
  return rest < 0 ? value - rest - unit : value - rest;
}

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

int HexDigitValue(char16_t c) {
  if (c >= u'0' && c <= u'9')
    return c - u'0';
  if (c >= u'a' && c <= u'f')
    return c - u'a' + 10;
  if (c >= u'A' && c <= u'F')
    return c - u'A' + 10;
  return -1;
}

} // namespace

// ---------------------------------------------------------------- caret

void TCustomHexEditor::UpdateCaretPosition() {
  const THexCell cell = CurrentCell();
  const QRect rect = CellRect(cell.Col, cell.Row);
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
    SetPositionInCharField(inChar);
    if (CaretInCharField() != inChar) {
      SetCaretInCharField(inChar);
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
  SetSelecting(false);
  viewport()->update();
}

void TCustomHexEditor::ApplyInsertMode(bool value) {
  const bool before = InsertFlag();
  THexEditorCore::ApplyInsertMode(value);
  if (InsertFlag() == before)
    return;
  if (hasFocus())
    RebuildCaret(); // the automatic caret shape follows the mode
  UpdateCaretPosition();
}

void TCustomHexEditor::SetReadOnlyView(bool value) {
  if (value == ReadOnlyView())
    return;
  THexEditorCore::SetReadOnlyView(value);
  if (hasFocus() && CaretKind() == THexCaretKind::ckAuto)
    RebuildCaret(); // the automatic caret shape follows the switch
  UpdateCaretPosition();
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
  Qt::KeyboardModifiers shift = event->modifiers() & KeyModifiers;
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
  if ((shift & KeyModifiers) == Qt::NoModifier && key != Qt::Key_Shift && !InsertMode())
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
      MoveTo({2, cur.Row});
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
    if (!ctrl && cur.Row - 1 >= 2)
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
    MoveTo({inChar ? FirstCharColumn() : 2, ctrl ? 2 : cur.Row});
    return true;
  case Qt::Key_End: {
    const qint32 last = InsertMode() ? DataSize() : DataSize() - 1;
    if (ctrl) {
      if (last >= 0)
        MoveTo(PositionToCell(last, inChar));
      return true;
    }
    qint64 q = qint64(cur.Row - 2) * BytesPerRow() + BytesPerRow() - 1;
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
      MoveTo({std::max(2, OtherFieldColumn(cur.Col)), cur.Row});
    return true;
  case Qt::Key_T:
    if (!ctrl)
      return false;
    MoveTo({std::max(2, OtherFieldColumn(cur.Col)), cur.Row});
    return true;
  default:
    return false;
  }
}

bool TCustomHexEditor::KeyLeftRight(bool right) {
  const THexCell cur = CurrentCell();
  const qint32 p = CellToPosition(cur.Col, cur.Row);
  const bool selecting = IsSelecting();
  const bool inChar = IsCharColumn(cur.Col);
  const qint32 unit = BytesPerUnit();
  const qint32 step = selecting || (UnicodeChars() && inChar) ? unit : 1;
  const qint32 last = InsertMode() ? DataSize() : DataSize() - 1;
  const auto clampRight = [&](qint64 target) { return target >= DataSize() ? qint64(last) : target; };

  if (inChar || selecting) {
    qint64 target = right ? qint64(p) + step : qint64(p) - step;
    if (!inChar)
      target = FloorToUnit(target, unit);
    target = right ? clampRight(target) : std::max<qint64>(0, target);
    if (target < 0)
      return false; // no data to move on
    MoveTo(PositionToCell(qint32(target), inChar));
    return true;
  }
  const bool secondDigit = (cur.Col - 2) % 2 == 1;
  if (!right) {
    if (secondDigit) {
      MoveTo({cur.Col - 1, cur.Row});
    } else if (p > 0) {
      THexCell cell = PositionToCell(p - 1, false);
      ++cell.Col;
      MoveTo(cell);
    }
    return true;
  }
  if (!secondDigit && p != DataSize()) {
    MoveTo({cur.Col + 1, cur.Row});
    return true;
  }
  const qint64 target = qint64(p) + 1;
  if (target > DataSize() || (target == DataSize() && !InsertMode()))
    return false;
  MoveTo(PositionToCell(qint32(target), false));
  return true;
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
      SetSelecting(true);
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
  if (ReadOnlyView())
    return;
  // Control codes and the like are no input. Codes past the display page
  // (Unicode mode) have no byte of their own to be masked.
  if (key < 256 && Translator().IsMasked(std::uint8_t(key)))
    return;
  const THexCell cur = CurrentCell();
  const qint32 p = CellToPosition(cur.Col, cur.Row);
  if (p >= DataSize() && !InsertMode())
    return;
  if (IsCharColumn(cur.Col))
    TypeInCharField(key, p);
  else
    TypeInHexField(key, p);
}

void TCustomHexEditor::TypeInCharField(char16_t key, qint32 p) {
  std::uint8_t b = 0;
  if (key < 256) {
    b = Translator().CharToDataByte(std::uint8_t(key));
    if (Translator().IsMasked(b)) {
      if (OnInvalidKey)
        OnInvalidKey();
      return;
    }
  } else if (!UnicodeChars()) {
    // Without Unicode mode a character has to become one byte.
    if (OnInvalidKey)
      OnInvalidKey();
    return;
  }
  const bool insert = InsertMode();
  if (!insert)
    DropSelection(true);
  const qint32 unit = BytesPerUnit();
  std::array<std::uint8_t, 8> bytes{}; // the unit, padded with zeros
  if (UnicodeChars())
    Translator().UnitToBytes(key, bytes.data());
  else
    bytes[0] = b;

  if (!insert) {
    if (UnicodeChars())
      ChangeUnitInPlace(p, {bytes[0], bytes[1]});
    else
      ChangeByteInPlace(p, bytes[0]);
  } else if (!HasSelection()) {
    if (p == DataSize())
      AppendData(bytes.data(), unit);
    else if (p % unit != 0)
      ChangeByteInPlace(p, bytes[0]);
    else
      InsertData(bytes.data(), unit, p);
  } else {
    ReplaceSelected(bytes.data(), unit);
  }
  SetSelecting(false);
  int right = Qt::Key_Right;
  KeyDown(right, Qt::NoModifier);
}

void TCustomHexEditor::TypeInHexField(char16_t key, qint32 p) {
  const int d = HexDigitValue(key);
  if (d < 0) {
    if (OnInvalidKey)
      OnInvalidKey();
    return;
  }
  const bool insert = InsertMode();
  if (!insert)
    DropSelection(true);
  const int col = CurrentCell().Col;
  const qint32 unit = BytesPerUnit();
  if (!insert || ((col - 2) % (2 * unit) != 0 && !HasSelection())) {
    if (p >= DataSize())
      return; // the caret stays
    const std::uint8_t old = ByteAt(p);
    // The digit goes into the nibble the caret's column shows.
    const bool highNibble = (col - 2 - int(SwapNibbles())) % 2 == 0;
    ChangeByteInPlace(p, highNibble ? std::uint8_t(d << 4 | (old & 0x0F)) : std::uint8_t((old & 0xF0) | d));
  } else {
    // A new unit holding only the typed digit, as the first digit shown.
    std::array<std::uint8_t, 8> bytes{};
    bytes[0] = SwapNibbles() ? std::uint8_t(d) : std::uint8_t(d << 4);
    if (DataSize() == 0)
      AppendData(bytes.data(), unit);
    else if (HasSelection())
      ReplaceSelected(bytes.data(), unit);
    else
      InsertData(bytes.data(), unit, p);
  }
  SetSelecting(false);
  int right = Qt::Key_Right;
  KeyDown(right, Qt::NoModifier);
}

void TCustomHexEditor::ChangeByteInPlace(qint32 p, std::uint8_t value) {
  if (value == ByteAt(p))
    return;
  RecordUndo(THexUndoStorage::ukChange, p, 1, 0);
  if (!InsertMode())
    SetByteModified(p, true);
  SetByteAt(p, value); // repaints the row and fires OnChange
}

void TCustomHexEditor::ChangeUnitInPlace(qint32 p, const std::uint8_t (&bytes)[2]) {
  // Both bytes must exist: writing the pair over the last byte alone would
  // run past the data.
  if (p < 0 || qint64(p) + 2 > DataSize())
    return;
  const std::uint8_t old[2] = {ByteAt(p), ByteAt(p + 1)};
  if (old[0] == bytes[0] && old[1] == bytes[1])
    return;
  RecordUndo(THexUndoStorage::ukChange, p, 2, 0);
  if (!InsertMode()) {
    SetByteModified(p, old[0] != bytes[0]);
    SetByteModified(p + 1, old[1] != bytes[1]);
  }
  WriteData(bytes, p, 2); // repaints the row and fires OnChange
}
