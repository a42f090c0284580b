// SPDX-License-Identifier: GPL-3.0-or-later
// The hex editor control: construction, the core it shows, the cells of
// data positions and the view services the core calls. Layout:
// customhexeditor_layout.cpp; painting: customhexeditor_paint.cpp.
#include "hexedit/view/customhexeditor.h"

#include "hexedit/view/hexcolors.h"

#include <QEvent>
#include <QGuiApplication>
#include <algorithm>
#include <limits>

using hexlayout::FirstDataColumn;
using hexlayout::FirstDataRow;

// glyphs_ starts with one zero entry per UTF-16 code unit, meaning no glyph looked up yet; core_
// can be set from ownCore_ here because ownCore_ is declared before it in the class.
TCustomHexEditor::TCustomHexEditor(QWidget *parent)
    : THexGrid(parent), glyphs_(0x10000, 0), ownCore_(std::make_unique<THexEditorCore>()), core_(ownCore_.get()) {
  colors_ = new THexColors(this);
  connect(colors_, &THexColors::Changed, this, &TCustomHexEditor::ColorsChanged);
  viewport()->setAutoFillBackground(true);
  // Called once directly so the viewport has the palette before any Changed signal from colors_.
  ColorsChanged();
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::TypeWriter);
  font.setPointSize(11);
  setFont(font);
  setFrameShape(QFrame::Box);
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setCursor(Qt::IBeamCursor);
  // The fixed columns and rows are the gutter with its spacer and the ruler with its zero-height
  // row, so data cells start at FirstDataColumn and FirstDataRow.
  SetFixedCols(FirstDataColumn);
  SetFixedRows(FirstDataRow);
  // The core gets this control as its view services before it receives the empty document;
  // UpdateLayout then works from the core's settings and size.
  AttachCore();
  core_->NewEmptyData(QStringLiteral("Untitled"));
  UpdateLayout();
  RebuildCaret();
}

// Pops every wait cursor the core still counts, so none is left on the application's override
// cursor stack.
TCustomHexEditor::~TCustomHexEditor() {
  while (core_->WaitCursorDepth() > 0)
    core_->RestoreCursor();
  // Detaches only if the core still points at this control, so the services of another view are
  // left in place.
  if (core_->HasViewServices(this))
    core_->SetViewServices(nullptr);
}

// ---------------------------------------------------------------- the core

void TCustomHexEditor::AttachCore() {
  core_->SetViewServices(this);
  core_->SetEnabled(isEnabled());
}

void TCustomHexEditor::SetCore(THexEditorCore &core) {
  // Without this check, handing in the control's own core would destroy it in ownCore_.reset()
  // below while core_ still points at it.
  if (&core == core_)
    return;
  if (core_->HasViewServices(this))
    core_->SetViewServices(nullptr);
  core_ = &core;
  // The old core has been detached and core_ already moved, so the own core can be destroyed here.
  ownCore_.reset();
  AttachCore();
  UpdateLayout();
  const THexCell cell = CurrentCell();
  // The handed core's caret may lie outside the grid's current size; only a cell inside it becomes
  // current.
  if (cell.Col < GridColCount() && cell.Row < GridRowCount())
    PlaceCurrent(cell.Col, cell.Row, true, true);
  viewport()->update();
}

// ---------------------------------------------------------------- cells

int TCustomHexEditor::ColCount() const noexcept { return hexlayout::ColCount(BytesPerRow(), UnicodeChars()); }

// Example with 16 bytes per row: 33 bytes give (33 + 15) / 16 = 3 data rows, and 32 bytes give 2,
// or 3 in insert mode for the append position. Empty data still has one data row.
int TCustomHexEditor::RowCount() const noexcept {
  const qint32 size = DataSize();
  const int bytesPerRow = BytesPerRow();
  if (size == 0)
    return FirstDataRow + 1;
  qint64 rows = FirstDataRow + (qint64(size) + bytesPerRow - 1) / bytesPerRow;
  // Insert mode adds the row of the append position.
  if (size % bytesPerRow == 0 && InsertMode())
    ++rows;
  // Only 2 GiB of data at one byte per row comes near the limit.
  return int(std::min<qint64>(rows, std::numeric_limits<int>::max()));
}

// Character columns count bytes from FirstCharColumn, doubled in Unicode mode because each
// character cell holds two bytes. Cells left of the data give a negative sum, which is clamped to
// 0.
qint32 TCustomHexEditor::PositionOfCell(int col, int row) const noexcept {
  qint64 x;
  if (IsCharColumn(col)) {
    x = col - FirstCharColumn();
    if (UnicodeChars())
      x *= 2;
  } else {
    x = hexlayout::ByteOfHexColumn(col);
  }
  const qint64 position = x + hexlayout::RowStart(row, BytesPerRow());
  return position < 0 ? 0 : qint32(std::min<qint64>(position, std::numeric_limits<qint32>::max()));
}

qint32 TCustomHexEditor::CellToPosition(int col, int row) {
  // The field is recorded before the position is computed; CellBeside calls this only for that
  // side effect.
  core_->SetPositionInCharField(IsCharColumn(col));
  return PositionOfCell(col, row);
}

// A negative position maps to the first data cell. In the character field in Unicode mode, byte
// offset 5 maps to character column FirstCharColumn + 2.
THexCell TCustomHexEditor::PositionToCell(qint32 position, bool inCharField) const noexcept {
  if (position < 0)
    return hexlayout::FirstDataCell;
  const int row = RowOfPosition(position);
  const int offset = position % BytesPerRow();
  if (!inCharField)
    return THexCell{hexlayout::HexColumnOf(offset), row};
  return THexCell{FirstCharColumn() + (UnicodeChars() ? offset / 2 : offset), row};
}

// Each character cell matches 2 hex columns, or 4 in Unicode mode. Example in Unicode mode: hex
// column FirstDataColumn + 5 maps to FirstCharColumn + 1, and that maps back to FirstDataColumn +
// 4, the first digit.
int TCustomHexEditor::OtherFieldColumn(int col) const noexcept {
  const int perChar = UnicodeChars() ? 4 : 2;
  if (!IsCharColumn(col))
    return FirstCharColumn() + (col - FirstDataColumn) / perChar;
  return FirstDataColumn + perChar * (col - FirstCharColumn());
}

int TCustomHexEditor::RowOfPosition(qint32 position) const noexcept {
  return int(std::min<qint64>(qint64(position / BytesPerRow()) + FirstDataRow, std::numeric_limits<int>::max()));
}

THexCell TCustomHexEditor::CellOfCaret(const THexCaret &caret) const noexcept {
  THexCell cell = PositionToCell(caret.Position, caret.InCharField);
  // The second-digit flag only counts in the hex field; character cells have no digits.
  if (caret.SecondDigit && !caret.InCharField)
    ++cell.Col;
  return cell;
}

THexCaret TCustomHexEditor::CaretOfCell(int col, int row) const noexcept {
  const bool inChar = IsCharColumn(col);
  // The column guard keeps gutter and spacer columns from being read as second digits.
  return THexCaret{PositionOfCell(col, row), inChar,
                   !inChar && col >= FirstDataColumn && hexlayout::IsSecondDigit(col)};
}

std::optional<THexCell> TCustomHexEditor::CellBeside(bool right) {
  // The caret's position as CellToPosition of its cell reads it.
  const THexCell cur = CurrentCell();
  // The result is dropped; the call only sets the core's field flag so that CaretBeside steps
  // within the current cell's field.
  CellToPosition(cur.Col, cur.Row);
  const std::optional<THexCaret> caret = core_->CaretBeside(right);
  if (!caret)
    return std::nullopt;
  return CellOfCaret(*caret);
}

void TCustomHexEditor::RemoveRange(qint32 start, qint32 endExclusive, int caretRow, int caretColumn) {
  std::optional<THexCaret> caret;
  if (caretColumn >= 0)
    caret = CaretOfCell(caretColumn, caretRow);
  core_->RemoveRange(start, endExclusive, caret);
}

// ---------------------------------------------------------------- operations

void TCustomHexEditor::SaveToFile(const QString &name, bool clearMarks) {
  // Only saving over the document's own file is checked; saving under another name goes straight
  // to the core.
  if (name == DocumentName())
    CheckSaveAllowed();
  core_->SaveToFile(name, clearMarks);
}

void TCustomHexEditor::SetAutoBytesPerRow(bool value) {
  if (value == AutoBytesPerRow())
    return;
  core_->SetAutoBytesPerRow(value);
  // Switching it off keeps the current BytesPerRow.
  if (value)
    ApplyAutoBytesPerRow();
}

void TCustomHexEditor::SetReferenceBytes(const QByteArray &bytes, const QColor &background) {
  if (bytes == referenceBytes_ && background == referenceBackground_)
    return;
  referenceBytes_ = bytes;
  referenceBackground_ = background;
  viewport()->update();
}

// ---------------------------------------------------------------- view services

void TCustomHexEditor::Notice(const THexNotice &notice) {
  // Read before FollowCore. When the layout revision changed, FollowCore lays the grid out again
  // and the narrow repaints below are skipped.
  const bool relayout = layoutRevision_ != core_->LayoutRevision();
  // Kept to notice a change in the row count, which can move the caret's pixel position without
  // the caret moving.
  const int rowsBefore = GridRowCount();
  FollowCore();
  if (!relayout) {
    if (notice.Has(THexNotice::Data))
      RepaintPositions(notice.DataFirst, notice.DataLast);
    if (notice.Has(THexNotice::Display))
      RepaintPositions(notice.DisplayFirst, -1);
    if (notice.Has(THexNotice::Selection))
      RepaintSelectionChange(notice.SelectionBefore, core_->Selection());
    if (notice.Has(THexNotice::Caret)) {
      // The caret's row and column are marked in the gutter and the ruler.
      InvalidateRow(CellOfCaret(notice.CaretBefore).Row);
      InvalidateRow(CurrentCell().Row);
      // Row 0 is the ruler, which marks the caret's column.
      InvalidateRow(0);
    }
  }
  if (notice.Has(THexNotice::Mode) && hasFocus())
    RebuildCaret(); // the automatic caret shape follows the modes
  // A caret the core put on another place without a move of its own (a
  // character cell in Unicode mode holds two bytes) takes the grid along.
  const THexCell cell = CurrentCell();
  // The grid's current cell differs from the cell of the core's caret.
  if (!(cell == THexCell{Col(), Row()}) && cell.Col < GridColCount() && cell.Row < GridRowCount())
    PlaceCurrent(cell.Col, cell.Row, true, false);
  else if (notice.Has(THexNotice::Mode) || rowsBefore != GridRowCount())
    UpdateCaretPosition();
}

bool TCustomHexEditor::ApplyCaretMove(const THexCaret &to) {
  // The move may go to a row the grid does not have yet.
  FollowCore();
  const THexCell cell = CellOfCaret(to);
  // A move the grid refuses leaves the core's caret as it was.
  if (!SelectCell(cell.Col, cell.Row))
    return true;
  core_->AdoptCaret(to);
  if (cell.Col < GridColCount() && cell.Row < GridRowCount())
    PlaceCurrent(cell.Col, cell.Row, true, true);
  return true;
}

bool TCustomHexEditor::StepAfterTyping() {
  // KeyDown takes the key by reference, so it needs a variable.
  int right = Qt::Key_Right;
  KeyDown(right, Qt::NoModifier);
  return true;
}

void TCustomHexEditor::PostSelectionChanged() {
  // Queued so the core delivers the selection change after the current event has been handled.
  QMetaObject::invokeMethod(
      this, [this] { core_->DeliverSelectionChanged(); }, Qt::QueuedConnection);
}

void TCustomHexEditor::ShowWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }

void TCustomHexEditor::RestoreCursor() { QGuiApplication::restoreOverrideCursor(); }

// ---------------------------------------------------------------- following the core

void TCustomHexEditor::FollowCore() {
  if (layoutRevision_ != core_->LayoutRevision())
    UpdateLayout();
  else
    UpdateGridSize();
}

void TCustomHexEditor::UpdateGridSize() {
  // A new column count changes column widths and the gutter, so only a full layout will do.
  if (ColCount() != GridColCount()) {
    UpdateLayout();
    return;
  }
  if (RowCount() == GridRowCount())
    return;
  SetGridRowCount(RowCount());
  // The gutter is as wide as the last row's offset.
  UpdateGutterWidth();
}

void TCustomHexEditor::RepaintPositions(qint32 first, qint32 last) {
  // -1 becomes the largest row number; RepaintRows clips it to the last visible row.
  const qint64 lastRow = last < 0 ? std::numeric_limits<qint64>::max() : qint64(RowOfPosition(last));
  RepaintRows(RowOfPosition(std::max(first, 0)), lastRow);
}

void TCustomHexEditor::RepaintRows(qint64 firstRow, qint64 lastRow) {
  // Only the visible ones, as one rectangle across the viewport.
  const TAxisDrawInfo rows = CalcDrawInfo().Vert;
  const int top = int(std::max<qint64>(firstRow, rows.FirstGridCell));
  const int bottom = int(std::min<qint64>(lastRow, rows.LastVisibleCell));
  if (top > bottom)
    return;
  // Takes a cell that is always on screen, the gutter if there is one, so that CellRect yields the
  // rows' vertical extent.
  const int col = FixedCols() > 0 ? 0 : LeftCol();
  const QRect first = CellRect(col, top);
  const QRect last = CellRect(col, bottom);
  // A null rectangle means the cell is not shown, so there is nothing to repaint.
  if (first.isNull() || last.isNull())
    return;
  viewport()->update(QRect(0, first.top(), viewport()->width(), last.bottom() - first.top() + 1));
}

void TCustomHexEditor::RepaintSelectionChange(const THexSelection &before, const THexSelection &now) {
  // When one side is empty, the whole non-empty selection is repainted, or nothing if both are
  // empty.
  if (before.Empty() || now.Empty()) {
    const THexSelection &shown = before.Empty() ? now : before;
    if (!shown.Empty())
      RepaintPositions(shown.First, shown.Last);
    return;
  }
  // Only the bytes between the old and the new ends change their look; the
  // last byte has a frame of its own.
  if (before.First != now.First)
    RepaintPositions(std::min(before.First, now.First), std::max(before.First, now.First));
  // Example: from 10..20 to 10..25, only the rows holding 20..25 are repainted.
  if (before.Last != now.Last)
    RepaintPositions(std::min(before.Last, now.Last), std::max(before.Last, now.Last));
}
