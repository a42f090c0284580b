// SPDX-License-Identifier: GPL-3.0-or-later
// The hex editor core's layout values, the caret, the selection and the
// bookmarks.
#include "base/exceptions.h"
#include "hexedit/model/hexeditorcore.h"

#include <algorithm>
#include <limits>

namespace {
// Narrows the layout helper's result back to qint32 for the selection arithmetic below.
qint32 FloorToUnit(qint32 value, qint32 unit) { return qint32(hexlayout::FloorToUnit(value, unit)); }
} // namespace

// ---------------------------------------------------------------- layout values

void THexEditorCore::SetBytesPerRow(int value) {
  // While the width decides, other sets are ignored without any check.
  if (autoBytesPerRow_ && !autoSizing_)
    return;
  // Widths run from 1 to 256 bytes, and in unicode mode a row must hold whole two-byte character
  // cells, so 15 is rejected there while 16 passes.
  if (value < 1 || value > 256 || (unicodeChars_ && value % 2 != 0))
    throw EHexEditor(QStringLiteral("Invalid bytes per line argument"));
  // An unchanged width returns before an operation opens, so no layout notice is raised.
  if (value == bytesPerRow_)
    return;
  const auto operation = Operation();
  // Selection and caret are taken before the width changes; CaretCellPosition also records the
  // caret's field in inCharField_.
  const THexSelection kept = selection_;
  THexCaret caret = caret_;
  caret.Position = CaretCellPosition();
  bytesPerRow_ = value;
  NoteLayout();
  // The caret keeps its byte, field and digit, but not the append
  // position: it goes back onto the last byte.
  if (caret.Position >= DataSize())
    caret.Position = DataSize() - 1;
  // Only empty data makes the position negative here (0 - 1 = -1): the caret then stands on byte 0
  // in the hex field, keeping its digit.
  if (caret.Position < 0)
    caret = THexCaret{0, false, caret.SecondDigit};
  // The selection saved before the change is stored back after the caret move, clamped to the data
  // by StoreSelection.
  MoveCaret(caret);
  RestoreSelection(kept);
}

// Sets autoSizing_ so that SetBytesPerRow accepts the value while automatic width is on.
void THexEditorCore::SetBytesPerRowAuto(int value) {
  autoSizing_ = true;
  // The guard clears autoSizing_ even when SetBytesPerRow throws.
  const auto restore = qScopeGuard([this] { autoSizing_ = false; });
  SetBytesPerRow(value);
}

// Same range and unicode rule as the row width.
void THexEditorCore::SetBytesPerColumn(int value) {
  if (value < 1 || value > 256 || (unicodeChars_ && value % 2 != 0))
    throw EHexEditor(QStringLiteral("Invalid bytes per column argument"));
  if (value == bytesPerColumn_)
    return;
  const auto operation = Operation();
  bytesPerColumn_ = value;
  NoteLayout();
}

// Only 1, 2, 4 or 8 bytes per unit; unicode mode requires exactly 2.
void THexEditorCore::SetBytesPerUnit(int value) {
  if (value != 1 && value != 2 && value != 4 && value != 8)
    throw EHexEditor(QStringLiteral("Invalid bytes per unit value %1, allowed: 1,2,4,8").arg(value));
  if (unicodeChars_ && value != 2)
    throw EHexEditor(QStringLiteral("BytesPerUnit must be set to 2 in unicode mode"));
  if (value == bytesPerUnit_)
    return;
  const auto operation = Operation();
  bytesPerUnit_ = value;
  NoteLayout();
  // A selection whose length is not a whole number of units is dropped, for example 6 bytes when
  // the unit becomes 4.
  if (HasSelection() && SelLength() % value != 0)
    DropSelection(false);
}

void THexEditorCore::SetUnicodeChars(bool value) {
  if (value == unicodeChars_)
    return;
  // Every check runs before any field changes, so a throw leaves the mode as it was.
  if (value) {
    if (bytesPerRow_ % 2 != 0)
      throw EHexEditor(QStringLiteral("Invalid bytes per line argument"));
    if (bytesPerColumn_ % 2 != 0)
      throw EHexEditor(QStringLiteral("Invalid bytes per column argument"));
    if (DataSize() % 2 != 0)
      throw EHexEditor(QStringLiteral("Cannot use unicode mode with odd-sized files"));
    // SetTranslation rejects anything other than tkAsIs in unicode mode, so the translation is
    // reset here first.
    translation_ = THexTranslationKind::tkAsIs;
  }
  const auto operation = Operation();
  unicodeChars_ = value;
  SyncTranslator();
  NoteLayout();
  // Runs after unicodeChars_ is stored, because SetBytesPerUnit demands 2 in unicode mode; leaving
  // unicode mode sets the unit back to 1.
  SetBytesPerUnit(value ? 2 : 1);
  // A character cell holds two bytes: the caret stands on the first.
  SetCaret(Normalized(caret_));
}

void THexEditorCore::SetUnicodeBigEndian(bool value) {
  if (value == unicodeBigEndian_)
    return;
  const auto operation = Operation();
  unicodeBigEndian_ = value;
  SyncTranslator();
  // Byte order only changes the display of unicode characters, so outside unicode mode nothing is
  // repainted.
  if (unicodeChars_)
    NoteDisplay(0);
}

void THexEditorCore::SetTranslation(THexTranslationKind value) {
  // In unicode mode only tkAsIs is allowed.
  if (unicodeChars_ && value != THexTranslationKind::tkAsIs)
    throw EHexEditor(QStringLiteral("Translations cannot be used in unicode mode"));
  if (value == translation_)
    return;
  const auto operation = Operation();
  translation_ = value;
  SyncTranslator();
  NoteDisplay(0);
}

// ---------------------------------------------------------------- caret

THexCaret THexEditorCore::Normalized(THexCaret caret) const noexcept {
  // A caret in the character field never stands on a second digit.
  if (caret.InCharField) {
    caret.SecondDigit = false;
    // In unicode mode an odd position goes down to the start of its pair, for example 7 becomes 6;
    // negative positions are left alone.
    if (unicodeChars_ && caret.Position > 0)
      caret.Position -= caret.Position % 2;
  }
  return caret;
}

// Not const: reading the position also records the caret's field in inCharField_.
qint32 THexEditorCore::CaretCellPosition() noexcept {
  inCharField_ = caret_.InCharField;
  return caret_.Position;
}

void THexEditorCore::MoveCaret(THexCaret to) {
  to = Normalized(to);
  const auto operation = Operation();
  // The view may take the move itself; otherwise AcceptsCaret may refuse it. In both cases caret_
  // is not set here.
  if (view_->ApplyCaretMove(to) || !AcceptsCaret(to))
    return;
  SetCaret(to);
}

void THexEditorCore::AdoptCaret(THexCaret caret) {
  const auto operation = Operation();
  SetCaret(Normalized(caret));
}

void THexEditorCore::SetCaret(const THexCaret &caret) {
  // Placing the caret records its field, as CellToPosition does.
  inCharField_ = caret.InCharField;
  // inCharField_ is updated even when the caret does not move.
  if (caret == caret_)
    return;
  // Only the first caret change within a pending notice records CaretBefore, so several moves
  // report the position from before the first.
  if (!pending_.Has(THexNotice::Caret)) {
    pending_.Parts |= THexNotice::Caret;
    pending_.CaretBefore = caret_;
  }
  caret_ = caret;
}

bool THexEditorCore::AcceptsCaret(const THexCaret &to) {
  // Without data only byte 0's first digit is accepted.
  if (DataSize() < 1)
    return to.Position == 0 && !to.SecondDigit;
  // While the caret is being redirected to LastCaret, the nested MoveCaret reaches this point
  // again and is let through.
  if (inAcceptsCaret_)
    return true;
  // A target past the data is replaced by the last valid caret; returning false keeps the outer
  // MoveCaret from setting the original target.
  if (IsPastData(to)) {
    inAcceptsCaret_ = true;
    const auto restore = qScopeGuard([this] { inAcceptsCaret_ = false; });
    MoveCaret(LastCaret(to.InCharField));
    return false;
  }
  return true;
}

bool THexEditorCore::IsPastData(const THexCaret &caret) const noexcept {
  const qint32 position = caret.Position;
  // With 10 bytes in insert mode, position 10 on the first digit is the append position and is
  // allowed; on the second digit it is past the data.
  return position >= DataSize() && !(InsertMode() && position == DataSize() && !caret.SecondDigit);
}

THexCaret THexEditorCore::LastCaret(bool inCharField) const noexcept {
  // In insert mode the last caret is the append position one past the data.
  const qint32 last = InsertMode() ? DataSize() : DataSize() - 1;
  // Without data the first byte's first digit, in the hex field.
  if (last < 0)
    return THexCaret{};
  return Normalized(THexCaret{last, inCharField, false});
}

qint32 THexEditorCore::CaretPosition() const noexcept {
  // Always within 0 to size - 1; with empty data 0.
  return std::clamp(caret_.Position, 0, std::max(DataSize() - 1, 0));
}

// Targets are computed in qint64 so offset plus position cannot overflow; soEnd with offset 0
// lands on the last byte. The result is clamped to the data, and -1 is returned for empty data.
qint32 THexEditorCore::SetCaretPosition(qint32 offset, THexSeekOrigin origin) {
  // The caret's position as CellToPosition reads it, recording its field.
  const auto caret = [this] { return std::clamp(CaretCellPosition(), 0, std::max(DataSize() - 1, 0)); };
  qint64 target;
  switch (origin) {
  case THexSeekOrigin::soBeginning:
    target = offset;
    break;
  case THexSeekOrigin::soCurrent:
    target = qint64(caret()) + offset;
    break;
  case THexSeekOrigin::soEnd:
    target = qint64(DataSize()) - 1 + offset;
    break;
  default:
    // An origin outside the three known values keeps the caret where it is.
    target = caret();
    break;
  }
  if (DataSize() == 0)
    return -1;
  const auto position = qint32(std::clamp<qint64>(target, 0, DataSize() - 1));
  // Drops any selection and moves the caret there in its current field.
  SetSelectionStart(position);
  return position;
}

// ---------------------------------------------------------------- selection

qint32 THexEditorCore::SelectionStart() const noexcept { return HasSelection() ? selection_.Anchor : caret_.Position; }

// Returns the end of the selection opposite the anchor, or the caret without a selection.
qint32 THexEditorCore::SelectionEnd() const noexcept {
  if (!HasSelection())
    return caret_.Position;
  return selection_.Anchor == selection_.First ? selection_.Last : selection_.First;
}

void THexEditorCore::SetSelectionStart(qint32 position) {
  // Empty data makes size - 1 equal -1, so any start throws.
  if (position < 0 || position > DataSize() - 1)
    throw EHexEditor(QStringLiteral("Invalid selection start"));
  const auto operation = Operation();
  DropSelection(true);
  MoveCaret(THexCaret{position, inCharField_, false});
}

void THexEditorCore::SetSelectionEnd(qint32 position) {
  // -1 is allowed and only drops the selection; otherwise the range runs from the clamped caret to
  // position.
  if (position < -1 || position > DataSize() - 1)
    throw EHexEditor(QStringLiteral("Invalid selection end"));
  const auto operation = Operation();
  DropSelection(true);
  if (position >= 0) {
    SelectRange(std::clamp(CaretCellPosition(), 0, std::max(DataSize() - 1, 0)), position);
    SelectionChanged();
  }
}

void THexEditorCore::SelectRange(qint32 anchor, qint32 other) {
  const auto operation = Operation();
  const qint32 unit = bytesPerUnit_;
  // With unit 4, 10 bytes, anchor 5 and other 1: low = 0 and high = 4, and since 4 <= 10 - 1 - 3
  // high becomes 7. The anchor lies above, so the stored anchor is 7. With anchor 9, high would
  // floor to 8 and exceed 6, so it becomes 9.
  qint32 low = FloorToUnit(std::min(anchor, other), unit);
  qint32 high = FloorToUnit(std::max(anchor, other), unit);
  high = high > DataSize() - 1 - (unit - 1) ? DataSize() - 1 : high + unit - 1;
  const qint32 normalAnchor = anchor <= other ? low : high;
  StoreSelection(low, high, normalAnchor);
  SelectionChanged();
}

void THexEditorCore::RestoreSelection(const THexSelection &selection) {
  const auto operation = Operation();
  StoreSelection(selection.First, selection.Last, selection.Anchor);
}

void THexEditorCore::StoreSelection(qint32 start, qint32 end, qint32 anchor) {
  const qint32 last = DataSize() - 1;
  // Each value is clamped to -1 through last; a selection starting below 0 or ending before its
  // start becomes empty.
  THexSelection stored{std::clamp(start, -1, last), std::clamp(end, -1, last), std::clamp(anchor, -1, last)};
  if (stored.First < 0 || stored.Last < stored.First)
    stored = THexSelection();
  if (stored == selection_)
    return;
  // The notice is raised before the new selection replaces the old one, and only when it differs.
  NoteSelection();
  selection_ = stored;
}

void THexEditorCore::DropSelection(bool repaint) {
  const bool had = HasSelection();
  // The selecting state is reset even when there is no selection to drop.
  isSelecting_ = false;
  selBegin_ = -1;
  if (!had)
    return;
  const auto operation = Operation();
  // The notice names the rows the selection covered either way: repainting
  // them costs no more than the repaint of the edit that drops it.
  static_cast<void>(repaint);
  NoteSelection();
  selection_ = THexSelection();
  // However it ends, a selection that is gone is reported: the status bar
  // and the copy commands would go on naming it.
  SelectionChanged();
}

// ---------------------------------------------------------------- bookmarks

const THexBookmark &THexEditorCore::Bookmark(int index) const {
  // Valid indexes run from 0 to BookmarkCount - 1.
  if (index < 0 || index >= BookmarkCount)
    throw EHexEditor(QStringLiteral("Invalid bookmark index"));
  return bookmarks_[size_t(index)];
}

void THexEditorCore::SetBookmark(int index, qint32 position, bool inCharField) {
  if (index < 0 || index >= BookmarkCount)
    throw EHexEditor(QStringLiteral("Invalid bookmark index"));
  const auto operation = Operation();
  THexBookmark &slot = bookmarks_[size_t(index)];
  // Setting a bookmark to the position and field it already has clears it: setting 5 twice leaves
  // -1.
  slot.Position = slot.Position == position && slot.InCharField == inCharField ? -1 : position;
  slot.InCharField = inCharField;
  NoteDisplay(0);
  BookmarkChanged();
}

bool THexEditorCore::GotoBookmark(int index) {
  // Works on a copy; the index is checked by Bookmark.
  const THexBookmark slot = Bookmark(index);
  if (slot.Position < 0)
    return false;
  const auto operation = Operation();
  // Any selection is dropped even if the bookmark then turns out to be unusable.
  DropSelection(true);
  // A bookmark past the data is cleared and reported as failed; the append position counts only in
  // insert mode.
  if (slot.Position > DataSize() - 1 && !(slot.Position == DataSize() && InsertMode())) {
    SetBookmark(index, -1, false);
    return false;
  }
  MoveCaret(THexCaret{slot.Position, slot.InCharField, false});
  return true;
}

// Bookmarks at or after threshold move by delta, and those landing below 0 or above sizeLimit are
// cleared to -1. Removing 4 bytes at 10 passes threshold 14 and delta -4, so bookmark 20 becomes
// 16; cleared ones (-1) stay below any threshold.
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
  if (moved) {
    // Repaints from the threshold onwards and reports the change only if some bookmark moved.
    NoteDisplay(threshold);
    BookmarkChanged();
  }
}
