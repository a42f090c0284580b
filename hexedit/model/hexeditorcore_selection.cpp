// The hex editor core's layout state and cell arithmetic, the caret, the
// selection and the bookmarks.
#include "base/exceptions.h"
#include "hexedit/model/hexeditorcore.h"

#include <algorithm>
#include <limits>

using hexlayout::FirstDataColumn;
using hexlayout::FirstDataRow;

namespace {
qint32 FloorToUnit(qint32 value, qint32 unit) { return qint32(hexlayout::FloorToUnit(value, unit)); }
} // namespace

// ---------------------------------------------------------------- layout state

void THexEditorCore::SetBytesPerRow(int value) {
  // While the width decides, other sets are ignored without any check.
  if (autoBytesPerRow_ && !autoSizing_)
    return;
  if (value < 1 || value > 256 || (unicodeChars_ && value % 2 != 0))
    throw EHexEditor(QStringLiteral("Invalid bytes per line argument"));
  if (value == bytesPerRow_)
    return;
  const qint32 anchor = selAnchor_, start = selStart_, end = selEnd_;
  qint32 caret = CellToPosition(currentCell_.Col, currentCell_.Row);
  const bool inChar = inCharField_;
  const bool secondDigit = IsOnSecondDigit();
  bytesPerRow_ = value;
  UpdateGridSize();
  view_->LayoutChanged();
  if (caret >= DataSize())
    caret = DataSize() - 1;
  THexCell cell = PositionToCell(caret, inChar);
  if (secondDigit)
    ++cell.Col;
  MoveCurrentCell(cell);
  StoreSelection(start, end, anchor);
  view_->Repaint();
}

void THexEditorCore::SetBytesPerRowAuto(int value) {
  autoSizing_ = true;
  struct Restore {
    bool &flag;
    ~Restore() { flag = false; }
  } restore{autoSizing_};
  SetBytesPerRow(value);
}

void THexEditorCore::SetAutoBytesPerRow(bool value) {
  if (value == autoBytesPerRow_)
    return;
  autoBytesPerRow_ = value;
  if (value)
    ApplyAutoBytesPerRow();
}

void THexEditorCore::SetBytesPerColumn(int value) {
  if (value < 1 || value > 256 || (unicodeChars_ && value % 2 != 0))
    throw EHexEditor(QStringLiteral("Invalid bytes per column argument"));
  if (value == bytesPerColumn_)
    return;
  bytesPerColumn_ = value;
  view_->LayoutChanged();
  view_->Repaint();
}

void THexEditorCore::SetBytesPerUnit(int value) {
  if (value != 1 && value != 2 && value != 4 && value != 8)
    throw EHexEditor(QStringLiteral("Invalid bytes per unit value %1, allowed: 1,2,4,8").arg(value));
  if (unicodeChars_ && value != 2)
    throw EHexEditor(QStringLiteral("BytesPerUnit must be set to 2 in unicode mode"));
  if (value == bytesPerUnit_)
    return;
  bytesPerUnit_ = value;
  view_->LayoutChanged();
  if (HasSelection() && SelLength() % value != 0)
    DropSelection(false);
  view_->Repaint();
}

void THexEditorCore::SetUnicodeChars(bool value) {
  if (value == unicodeChars_)
    return;
  if (value) {
    if (bytesPerRow_ % 2 != 0)
      throw EHexEditor(QStringLiteral("Invalid bytes per line argument"));
    if (bytesPerColumn_ % 2 != 0)
      throw EHexEditor(QStringLiteral("Invalid bytes per column argument"));
    if (DataSize() % 2 != 0)
      throw EHexEditor(QStringLiteral("Cannot use unicode mode with odd-sized files"));
    translation_ = THexTranslationKind::tkAsIs;
  }
  unicodeChars_ = value;
  SetBytesPerUnit(value ? 2 : 1);
  UpdateGridSize();
  view_->LayoutChanged();
  view_->Repaint();
}

void THexEditorCore::SetUnicodeBigEndian(bool value) {
  if (value == unicodeBigEndian_)
    return;
  unicodeBigEndian_ = value;
  if (unicodeChars_)
    view_->Repaint();
}

void THexEditorCore::SetTranslation(THexTranslationKind value) {
  if (unicodeChars_ && value != THexTranslationKind::tkAsIs)
    throw EHexEditor(QStringLiteral("Translations cannot be used in unicode mode"));
  if (value == translation_)
    return;
  translation_ = value;
  view_->Repaint();
}

// ---------------------------------------------------------------- cells

qint32 THexEditorCore::PositionOfCell(int col, int row) const noexcept {
  qint64 x;
  if (IsCharColumn(col)) {
    x = col - FirstCharColumn();
    if (unicodeChars_)
      x *= 2;
  } else {
    x = hexlayout::ByteOfHexColumn(col);
  }
  const qint64 position = x + hexlayout::RowStart(row, bytesPerRow_);
  return position < 0 ? 0 : qint32(std::min<qint64>(position, std::numeric_limits<qint32>::max()));
}

qint32 THexEditorCore::CellToPosition(int col, int row) {
  inCharField_ = IsCharColumn(col);
  return PositionOfCell(col, row);
}

THexCell THexEditorCore::PositionToCell(qint32 position, bool inCharField) const noexcept {
  if (position < 0)
    return hexlayout::FirstDataCell;
  const int row = RowOfPosition(position);
  const int offset = position % bytesPerRow_;
  if (!inCharField)
    return THexCell{hexlayout::HexColumnOf(offset), row};
  return THexCell{FirstCharColumn() + (unicodeChars_ ? offset / 2 : offset), row};
}

int THexEditorCore::OtherFieldColumn(int col) const noexcept {
  if (!IsCharColumn(col))
    return FirstCharColumn() + (col - FirstDataColumn) / (unicodeChars_ ? 4 : 2);
  return FirstDataColumn + (unicodeChars_ ? 4 : 2) * (col - FirstCharColumn());
}

int THexEditorCore::RowOfPosition(qint32 position) const noexcept {
  return int(std::min<qint64>(qint64(position / bytesPerRow_) + FirstDataRow, std::numeric_limits<int>::max()));
}

bool THexEditorCore::IsOnSecondDigit() const noexcept {
  return !IsCharColumn(currentCell_.Col) && currentCell_.Col >= FirstDataColumn &&
         hexlayout::IsSecondDigit(currentCell_.Col);
}

THexCell THexEditorCore::LastCell(bool inCharField) const noexcept {
  return PositionToCell(InsertMode() ? DataSize() : DataSize() - 1, inCharField);
}

// ---------------------------------------------------------------- caret

bool THexEditorCore::SelectCell(int col, int row) {
  if (DataSize() < 1)
    return row == FirstDataRow && (col == FirstDataColumn || col == FirstCharColumn());
  if (inSelectCell_)
    return true;
  if (IsPastData(col, row)) {
    inSelectCell_ = true;
    struct Restore {
      bool &flag;
      ~Restore() { flag = false; }
    } restore{inSelectCell_};
    MoveCurrentCell(LastCell(IsCharColumn(col)));
    return false;
  }
  return col != GapColumn() && hexlayout::IsDataCell(col, row);
}

bool THexEditorCore::IsPastData(int col, int row) const noexcept {
  const qint32 position = PositionOfCell(col, row);
  const bool secondDigit = !IsCharColumn(col) && hexlayout::IsSecondDigit(col);
  return position >= DataSize() && !(InsertMode() && position == DataSize() && !secondDigit);
}

qint32 THexEditorCore::CaretPosition() {
  const qint32 position = CellToPosition(currentCell_.Col, currentCell_.Row);
  return std::clamp(position, 0, std::max(DataSize() - 1, 0));
}

qint32 THexEditorCore::SetCaretPosition(qint32 offset, int origin) {
  qint64 target;
  switch (origin) {
  case 0:
    target = offset;
    break;
  case 1:
    target = qint64(CaretPosition()) + offset;
    break;
  case 2:
    target = qint64(DataSize()) - 1 + offset;
    break;
  default:
    target = CaretPosition();
    break;
  }
  if (DataSize() == 0)
    return -1;
  const auto position = qint32(std::clamp<qint64>(target, 0, DataSize() - 1));
  SetSelectionStart(position);
  return position;
}

// ---------------------------------------------------------------- selection

qint32 THexEditorCore::SelectionStart() {
  return HasSelection() ? selAnchor_ : CellToPosition(currentCell_.Col, currentCell_.Row);
}

qint32 THexEditorCore::SelectionEnd() {
  if (!HasSelection())
    return CellToPosition(currentCell_.Col, currentCell_.Row);
  return selAnchor_ == selStart_ ? selEnd_ : selStart_;
}

void THexEditorCore::SetSelectionStart(qint32 position) {
  if (position < 0 || position > DataSize() - 1)
    throw EHexEditor(QStringLiteral("Invalid selection start"));
  DropSelection(true);
  MoveCurrentCell(PositionToCell(position, inCharField_));
}

void THexEditorCore::SetSelectionEnd(qint32 position) {
  if (position < -1 || position > DataSize() - 1)
    throw EHexEditor(QStringLiteral("Invalid selection end"));
  DropSelection(true);
  if (position >= 0) {
    SelectRange(CaretPosition(), position);
    SelectionChanged();
  }
}

void THexEditorCore::SelectRange(qint32 anchor, qint32 other) {
  const qint32 unit = bytesPerUnit_;
  qint32 low = FloorToUnit(std::min(anchor, other), unit);
  qint32 high = FloorToUnit(std::max(anchor, other), unit);
  high = high > DataSize() - 1 - (unit - 1) ? DataSize() - 1 : high + unit - 1;
  const qint32 normalAnchor = anchor <= other ? low : high;
  StoreSelection(low, high, normalAnchor);
  view_->Repaint();
  SelectionChanged();
}

void THexEditorCore::StoreSelection(qint32 start, qint32 end, qint32 anchor) {
  const qint32 last = DataSize() - 1;
  selStart_ = std::clamp(start, -1, last);
  selEnd_ = std::clamp(end, -1, last);
  selAnchor_ = std::clamp(anchor, -1, last);
  if (selStart_ < 0 || selEnd_ < selStart_)
    selStart_ = selEnd_ = selAnchor_ = -1;
}

void THexEditorCore::DropSelection(bool repaint) {
  const bool had = HasSelection();
  isSelecting_ = false;
  selStart_ = selEnd_ = selAnchor_ = -1;
  selBegin_ = -1;
  if (!had)
    return;
  if (repaint)
    view_->Repaint();
  // However it ends, a selection that is gone is reported: the status bar
  // and the copy commands would go on naming it.
  SelectionChanged();
}

// ---------------------------------------------------------------- bookmarks

const THexBookmark &THexEditorCore::Bookmark(int index) const {
  if (index < 0 || index >= BookmarkCount)
    throw EHexEditor(QStringLiteral("Invalid bookmark index"));
  return bookmarks_[size_t(index)];
}

void THexEditorCore::SetBookmark(int index, qint32 position, bool inCharField) {
  if (index < 0 || index >= BookmarkCount)
    throw EHexEditor(QStringLiteral("Invalid bookmark index"));
  THexBookmark &slot = bookmarks_[size_t(index)];
  slot.Position = slot.Position == position && slot.InCharField == inCharField ? -1 : position;
  slot.InCharField = inCharField;
  view_->Repaint();
  BookmarkChanged();
}

bool THexEditorCore::GotoBookmark(int index) {
  const THexBookmark slot = Bookmark(index);
  if (slot.Position < 0)
    return false;
  DropSelection(true);
  if (slot.Position > DataSize() - 1 && !(slot.Position == DataSize() && InsertMode())) {
    SetBookmark(index, -1, false);
    return false;
  }
  MoveCurrentCell(PositionToCell(slot.Position, slot.InCharField));
  return true;
}

void THexEditorCore::MoveBookmarks(qint32 threshold, qint32 delta, qint32 sizeLimit) {
  if (threshold < 0)
    return;
  bool moved = false;
  for (THexBookmark &b : bookmarks_) {
    if (b.Position >= threshold) {
      const qint64 position = qint64(b.Position) + delta;
      b.Position = position > sizeLimit || position < 0 ? -1 : qint32(position);
      moved = true;
    }
  }
  if (moved)
    BookmarkChanged();
}
