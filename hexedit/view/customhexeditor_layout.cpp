// SPDX-License-Identifier: GPL-3.0-or-later
// Layout of the hex editor control: character cell, column widths, row
// heights, the gutter, the ruler texts, automatic bytes per row, and the
// layout and drawing properties with their validation.
#include "hexedit/view/customhexeditor.h"

#include "base/exceptions.h"
#include "hexedit/model/hexlayout.h"
#include "hexedit/view/hexcolors.h"
#include "hexedit/view/hexpaint.h"

#include <QEvent>
#include <QScopeGuard>

// ---------------------------------------------------------------- layout

THexOffsetFormat::TUnitSources TCustomHexEditor::UnitSources() const {
  return {BytesPerRow(), BytesPerColumn(), UsedRulerBytesPerUnit()};
}

// Collects the cell size, unit sizes, block settings, ruler and character mode into one struct, so
// that widths, heights and automatic bytes per row in the hexlayout helpers are all computed from
// the same values.
THexLayoutParams TCustomHexEditor::LayoutParams() const {
  THexLayoutParams p;
  p.CW = cw_;
  p.CH = ch_;
  p.BytesPerRow = BytesPerRow();
  p.BytesPerColumn = BytesPerColumn();
  p.BytesPerBlock = bytesPerBlock_;
  p.SeparateBlocksInCharField = separateBlocksInCharField_;
  p.RulerUnit = UsedRulerBytesPerUnit();
  p.UnicodeChars = UnicodeChars();
  p.ShowRuler = showRuler_;
  return p;
}

// The unit the ruler actually counts in is derived by hexlayout from the requested ruler unit and
// the editor's own bytes per unit; the ruler texts and the offset format both read this value.
int TCustomHexEditor::UsedRulerBytesPerUnit() const noexcept {
  return hexlayout::UsedRulerUnit(rulerBytesPerUnit_, BytesPerUnit());
}

QString TCustomHexEditor::GetOffsetText(qint64 position) {
  return offsetFormat_.GetOffsetText(position, HexLowerCase());
}

void TCustomHexEditor::SetShowRuler(bool value) {
  if (value == showRuler_)
    return;
  showRuler_ = value;
  UpdateLayout();
}

void TCustomHexEditor::SetOffsetFormat(const QString &format) {
  if (format == offsetFormat_.Format())
    return;
  // A text that does not parse leaves the previous format in force.
  offsetFormat_.Parse(format, UnitSources());
  // The new format can change how many characters an offset needs, so the gutter column is resized
  // before the repaint.
  UpdateGutterWidth();
  viewport()->update();
}

void TCustomHexEditor::SetOnGetOffsetText(THexGetOffsetTextEvent handler) {
  // The handler may produce offsets of a different length, so the gutter width is recomputed from
  // it straight away.
  offsetFormat_.OnGetOffsetText = std::move(handler);
  UpdateGutterWidth();
  viewport()->update();
}

void TCustomHexEditor::SetGutterWidth(int value) {
  if (value == gutterWidth_)
    return;
  gutterWidth_ = value;
  UpdateGutterWidth();
  viewport()->update();
}

void TCustomHexEditor::SetBytesPerBlock(int value) {
  if (value == bytesPerBlock_)
    return;
  bytesPerBlock_ = value;
  UpdateLayout();
}

void TCustomHexEditor::SetSeparateBlocksInCharField(bool value) {
  if (value == separateBlocksInCharField_)
    return;
  separateBlocksInCharField_ = value;
  // Blocks of one byte or less draw no separators, so only the flag is stored and no relayout
  // happens.
  if (bytesPerBlock_ > 1)
    UpdateLayout();
}

void TCustomHexEditor::SetRulerBytesPerUnit(int value) {
  // The value is checked before it is compared, so a value equal to the current one still goes
  // through the check.
  hexlayout::CheckRulerBytesPerUnit(value);
  if (value == rulerBytesPerUnit_)
    return;
  rulerBytesPerUnit_ = value;
  UpdateLayout();
}

void TCustomHexEditor::SetRulerNumberBase(int value) {
  // Normalising comes first, so an input that normalises to the current base counts as no change
  // and causes no redraw.
  value = hexlayout::NormalizeRulerNumberBase(value);
  if (value == rulerNumberBase_)
    return;
  rulerNumberBase_ = value;
  // A number base changes only the ruler strings and not the column widths, so no relayout is
  // needed, and the repaint happens only while the ruler is visible.
  UpdateRulerText();
  if (showRuler_)
    viewport()->update();
}

void TCustomHexEditor::UpdateRulerText() {
  const int unit = UsedRulerBytesPerUnit();
  hexRuler_ = hexlayout::HexRulerText(BytesPerRow(), unit, rulerNumberBase_, HexLowerCase());
  charRuler_ = hexlayout::CharRulerText(BytesPerRow(), unit, UnicodeChars(), rulerNumberBase_, HexLowerCase());
}

void TCustomHexEditor::UpdateGutterWidth() {
  if (cw_ < 0)
    return; // not laid out yet
  // The gutter is sized from the offset text of the last row's start position, as given by the
  // current offset format and letter case.
  const int characters =
      offsetFormat_.GutterCharacters(hexlayout::LastRowPosition(RowCount(), BytesPerRow()), HexLowerCase());
  SetColWidth(0, hexlayout::GutterPixelWidth(gutterWidth_, characters, cw_));
}

void TCustomHexEditor::UpdateLayout() {
  // Records which core layout revision this layout was built from.
  layoutRevision_ = core_->LayoutRevision();
  // An invalid raw font means nothing has been measured yet, so the first call always measures
  // even when the font compares equal.
  if (!(glyphFont_ == font()) || !rawFont_.isValid()) {
    // Character size and glyph cache belong to one font; most relayouts
    // keep them.
    const hexpaint::THexCharMetrics metrics = hexpaint::MeasureCharCell(font());
    cw_ = metrics.CW;
    ch_ = metrics.CH;
    glyphFont_ = font();
    rawFont_ = QRawFont::fromFont(glyphFont_);
    // Glyph indices belong to the old font, so every cached entry is zeroed while the cache keeps
    // its size.
    glyphs_.assign(glyphs_.size(), 0);
    ascent_ = QFontMetrics(glyphFont_).ascent();
  }
  // Units that follow the layout take its values unchecked.
  offsetFormat_.BytesPerRowChanged(BytesPerRow());
  offsetFormat_.BytesPerColumnChanged(BytesPerColumn());
  offsetFormat_.RulerUnitChanged(UsedRulerBytesPerUnit());
  UpdateRulerText();
  const THexLayoutParams p = LayoutParams();
  const int characters =
      offsetFormat_.GutterCharacters(hexlayout::LastRowPosition(RowCount(), BytesPerRow()), HexLowerCase());
  const int gutter = hexlayout::GutterPixelWidth(gutterWidth_, characters, cw_);

  // Column and row counts are set before any width or height, so every index passed below already
  // exists; row 1 gets zero height and takes up no space.
  SetGridColCount(ColCount());
  SetGridRowCount(RowCount());
  SetDefaultRowHeight(hexlayout::DefaultRowHeight(p));
  SetRowHeight(0, hexlayout::RulerRowHeight(p));
  SetRowHeight(1, 0);
  SetColWidths(hexlayout::ColumnWidths(p, gutter));
  viewport()->update();
  // Runs last because it reads the cell rectangles that the widths and heights above have just
  // produced.
  UpdateCaretPosition();
}

void TCustomHexEditor::ApplyAutoBytesPerRow() {
  // inAutoSizing_ stops a nested call while one is running, and the scope guard clears it on every
  // exit, including when the core throws.
  if (!AutoBytesPerRow() || cw_ < 0 || inAutoSizing_)
    return;
  inAutoSizing_ = true;
  const auto restore = qScopeGuard([this] { inAutoSizing_ = false; });
  // The space for data is the viewport width minus the gutter column 0 and column 1.
  const int value = hexlayout::AutoBytesPerRow(LayoutParams(), viewport()->width(), ColWidth(0), ColWidth(1));
  try {
    core_->SetBytesPerRowAuto(value);
  } catch (const Exception &) {
    // Automatic sizing never raises; the rows keep their width.
  }
}

void TCustomHexEditor::changeEvent(QEvent *event) {
  THexGrid::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    UpdateLayout();
    // The caret is rebuilt only with focus, because it is shown only while the control has focus.
    if (hasFocus())
      RebuildCaret();
  } else if (event->type() == QEvent::LayoutDirectionChange) {
    UpdateCaretPosition(); // a mirrored grid shows a digit's caret elsewhere
    viewport()->update();
  } else if (event->type() == QEvent::EnabledChange) {
    core_->SetEnabled(isEnabled());
  }
}

void TCustomHexEditor::resizeEvent(QResizeEvent *event) {
  // Bytes per row is fitted to the new width before the grid itself handles the resize.
  ApplyAutoBytesPerRow();
  THexGrid::resizeEvent(event);
}

// ---------------------------------------------------------------- drawing properties

void TCustomHexEditor::SetColors(const THexColors *value) { colors_->Assign(value); }

void TCustomHexEditor::ColorsChanged() {
  // Background is also the control's own colour: what shows where no cell
  // is drawn.
  QPalette pal = viewport()->palette();
  // The palette is replaced only when the colour really differs.
  if (pal.color(QPalette::Base) != colors_->Background()) {
    pal.setColor(QPalette::Base, colors_->Background());
    pal.setColor(QPalette::Window, colors_->Background());
    viewport()->setPalette(pal);
  }
  viewport()->update();
}

void TCustomHexEditor::SetFocusFrame(bool value) {
  if (value == focusFrame_)
    return;
  focusFrame_ = value;
  viewport()->update();
}

void TCustomHexEditor::SetDrawGridLines(bool value) {
  if (value == drawGridLines_)
    return;
  drawGridLines_ = value;
  viewport()->update();
}

void TCustomHexEditor::SetDrawGutter3D(bool value) {
  if (value == drawGutter3D_)
    return;
  drawGutter3D_ = value;
  viewport()->repaint();
}

void TCustomHexEditor::SetHideSelection(bool value) {
  if (value == hideSelection_)
    return;
  hideSelection_ = value;
  // Hiding the selection changes the screen only while the control is unfocused and has a
  // selection; otherwise no repaint is needed.
  if (!hasFocus() && HasSelection())
    viewport()->update();
}

void TCustomHexEditor::SetGraySelectionIfNotFocused(bool value) {
  if (value == graySelectionIfNotFocused_)
    return;
  graySelectionIfNotFocused_ = value;
  // Graying shows only on an unfocused, non-empty selection that is not hidden.
  if (!hasFocus() && HasSelection() && !hideSelection_)
    viewport()->update();
}

void TCustomHexEditor::SetShowPositionIfNotFocused(bool value) {
  if (value == showPositionIfNotFocused_)
    return;
  showPositionIfNotFocused_ = value;
  viewport()->update();
}

void TCustomHexEditor::SetCaretKind(THexCaretKind value) {
  if (value == caretKind_)
    return;
  caretKind_ = value;
  // Without focus there is no caret to rebuild, and the new shape is built at the next focus-in.
  if (hasFocus()) {
    RebuildCaret();
    // Hidden until the caret is placed again.
    SetCaretRect(QRect());
  }
  viewport()->update();
}

void TCustomHexEditor::SetBookmarkBitmap(const QImage &bitmap) {
  bookmarkIcons_.SetBitmap(bitmap);
  viewport()->update();
}
