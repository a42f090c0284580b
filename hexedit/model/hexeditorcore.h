// SPDX-License-Identifier: GPL-3.0-or-later
// The hex editor's headless core: the data buffer, change marks, document
// state, the caret as a data position, the selection, bookmarks and the
// undo storage. It knows no grid: each operation ends in one notice of what
// it changed, and the widget that shows the core (it owns one or is handed
// one) maps that to cells and rows. Tests drive the core directly.
//
// Implementation files: hexeditorcore.cpp (document, switches,
// notifications), hexeditorcore_edit.cpp (edits and change marks),
// hexeditorcore_selection.cpp (layout values, caret, selection,
// bookmarks), hexeditorcore_typing.cpp (typed keys),
// hexeditorcore_undo.cpp (recording, undo and redo).
#pragma once

#include "hexedit/model/changemarks.h"
#include "hexedit/model/hexlayout.h"
#include "hexedit/model/hexmemorystream.h"
#include "hexedit/model/hextypes.h"
#include "hexedit/model/search.h"
#include "hexedit/model/translation.h"
#include "hexedit/model/undostorage.h"

#include <QScopeGuard>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class QIODevice;

// What the core asks of whatever shows it. A headless core uses the no-op
// default; the widget repaints, lays its grid out and places its caret.
class THexViewServices {
public:
  virtual ~THexViewServices() = default;
  // An operation has ended; the notice says what it changed.
  virtual void Notice(const THexNotice & /*notice*/) {}
  // The core moves the caret. A view with rules of its own for a move (it
  // extends or drops the selection, refuses a place and may move elsewhere
  // instead) applies them, tells the core where the caret went
  // (AdoptCaret) and returns true; false leaves the move to the core's rule.
  virtual bool ApplyCaretMove(const THexCaret & /*to*/) { return false; }
  // A typed key went in and the caret steps on. A view that steps as its
  // Right key does returns true; false leaves the step to the core.
  virtual bool StepAfterTyping() { return false; }
  // Queue one delivery of DeliverSelectionChanged.
  virtual void PostSelectionChanged() {}
  virtual void ShowWaitCursor() {}
  virtual void RestoreCursor() {}
};

// One bookmark slot; Position -1 means unset.
struct THexBookmark {
  qint32 Position = -1;
  bool InCharField = false;
  [[nodiscard]] bool operator==(const THexBookmark &) const = default;
};

class THexEditorCore {
public:
  static constexpr int BookmarkCount = 10;

  THexEditorCore();
  // Keeps the data in chunks of the given granularity (see THexMemoryStream);
  // tests use small ones to reach chunk boundaries with little data.
  explicit THexEditorCore(qint32 bufferGranularity);
  ~THexEditorCore();
  THexEditorCore(const THexEditorCore &) = delete;
  THexEditorCore &operator=(const THexEditorCore &) = delete;

  void SetViewServices(THexViewServices *services) noexcept { view_ = services ? services : &nullView_; }
  // Whether these are the services in use; null asks whether none are.
  [[nodiscard]] bool HasViewServices(const THexViewServices *services) const noexcept {
    return view_ == (services ? services : &nullView_);
  }

  // --- data access ---
  [[nodiscard]] qint32 DataSize() const noexcept { return data_.Size(); }
  // Resizes with one undo step; does not call Changed.
  void SetDataSize(qint64 newSize);
  [[nodiscard]] std::uint8_t ByteAt(qint32 position) const;
  void SetByteAt(qint32 position, std::uint8_t value);
  void ReadData(void *dest, qint32 position, qint32 count) const;
  void WriteData(const void *source, qint32 position, qint32 count);
  [[nodiscard]] std::uint8_t *DataPointer(qint32 position, qint32 count) { return data_.DataPointer(position, count); }
  [[nodiscard]] const std::uint8_t *DataPointer(qint32 position, qint32 count) const {
    return data_.DataPointer(position, count);
  }

  // --- document ---
  void LoadFromStream(QIODevice &stream);
  void SaveToStream(QIODevice &stream);
  void LoadFromFile(const QString &name);
  void SaveToFile(const QString &name, bool clearMarks);
  void NewEmptyData(const QString &title = QString());
  [[nodiscard]] bool CanSave() const;
  void CheckSaveAllowed() const;

  // The control's version, a fixed text: setting it does nothing.
  [[nodiscard]] static QString Version() { return QStringLiteral(TARVEL_VERSION); }
  void SetVersion(const QString & /*value*/) noexcept {}

  [[nodiscard]] const QString &DocumentName() const noexcept { return documentName_; }
  void SetDocumentName(const QString &name) { documentName_ = name; }
  [[nodiscard]] bool HasFile() const noexcept { return hasFile_; }
  [[nodiscard]] bool FileReadOnly() const noexcept { return fileReadOnly_; }
  [[nodiscard]] bool DataModified() const noexcept { return dataModified_; }
  void SetDataModified(bool value) noexcept { dataModified_ = value; }
  [[nodiscard]] std::uint8_t DataSizeFillByte() const noexcept { return fillByte_; }
  void SetDataSizeFillByte(std::uint8_t value) noexcept { fillByte_ = value; }

  // --- edits with undo: each records one step before touching the data ---
  void InsertData(const void *buffer, qint32 size, qint32 position, const QString &description = QString(),
                  bool moveCaret = true);
  void AppendData(const void *buffer, qint32 size, const QString &description = QString(), bool moveCaret = true);
  void ReplaceSelected(const void *buffer, qint32 size, const QString &description = QString(), bool moveCaret = true);
  void DeleteSelected(const QString &description = QString());
  // Returns the length finally written.
  qint32 ReplaceRange(const void *buffer, qint32 position, qint32 oldLength, qint32 newLength,
                      const QString &description = QString(), bool moveCaret = true);
  void EraseAtCaret(bool backspace, const QString &description = QString());

  // --- edits without undo: the building blocks, also used by undo and redo;
  // they send no change notice, the edit they serve sends one ---
  void InsertRaw(const void *buffer, qint32 size, qint32 position);
  void AppendRaw(const void *buffer, qint32 size);
  // The caret goes to caret, or to the last place on the data when that
  // lies past it; without one it stays where it is.
  void RemoveRange(qint32 start, qint32 endExclusive, std::optional<THexCaret> caret);
  void MoveRaw(qint32 from, qint32 to, qint32 count);

  // --- editing switches ---
  [[nodiscard]] bool NoSizeChange() const noexcept { return noSizeChange_; }
  void SetNoSizeChange(bool value);
  [[nodiscard]] bool AllowInsertMode() const noexcept { return allowInsertMode_; }
  void SetAllowInsertMode(bool value);
  [[nodiscard]] bool ReadOnlyView() const noexcept { return readOnlyView_; }
  void SetReadOnlyView(bool value);
  [[nodiscard]] bool SizeFixed() const noexcept { return noSizeChange_ && !sizeFixedOverride_ && !sizeChangeAllowed_; }
  // Lets edits change the size even with NoSizeChange on, for as long as
  // an edit that keeps the size overall (moving bytes) is under way.
  void SetSizeChangeAllowed(bool value) noexcept { sizeChangeAllowed_ = value; }
  [[nodiscard]] bool CanInsertMode() const noexcept { return !SizeFixed() && allowInsertMode_ && !readOnlyView_; }
  // The effective insert mode: the user's choice where insert mode is possible.
  [[nodiscard]] bool InsertMode() const noexcept { return insertFlag_ && CanInsertMode(); }
  // The user's stored choice, whether or not insert mode is possible now.
  [[nodiscard]] bool InsertFlag() const noexcept { return insertFlag_; }
  void ApplyInsertMode(bool value);
  void SetInsertMode(bool value) { ApplyInsertMode(value); }
  [[nodiscard]] qint32 MaxUndo() const noexcept { return maxUndo_; }
  void SetMaxUndo(qint32 value) noexcept { maxUndo_ = value; }
  // A disabled editor takes edits from code only: an insert leaves the
  // selection and the caret where they are. The widget follows its own
  // enabled state.
  [[nodiscard]] bool IsEnabled() const noexcept { return enabled_; }
  void SetEnabled(bool value) noexcept { enabled_ = value; }

  // --- change marks ---
  [[nodiscard]] bool IsByteModified(qint32 position) const noexcept;
  void SetByteModified(qint32 position, bool value);
  [[nodiscard]] const THexChangeMarks &ChangeMarks() const noexcept { return marks_; }

  // --- layout values ---
  // The rows' length and grouping are the editing rules' business too: a
  // typed digit starts a new unit by its place in the row, and Unicode
  // mode needs rows and groups of whole characters. The grid itself is
  // the widget's.
  [[nodiscard]] int BytesPerRow() const noexcept { return bytesPerRow_; }
  void SetBytesPerRow(int value);
  [[nodiscard]] bool AutoBytesPerRow() const noexcept { return autoBytesPerRow_; }
  // Switching it on does not size the rows: the widget, which knows the
  // width, does.
  void SetAutoBytesPerRow(bool value) noexcept { autoBytesPerRow_ = value; }
  // BytesPerRow set by the automatic sizing, accepted while it is on.
  void SetBytesPerRowAuto(int value);
  [[nodiscard]] int BytesPerColumn() const noexcept { return bytesPerColumn_; }
  void SetBytesPerColumn(int value);
  [[nodiscard]] int BytesPerUnit() const noexcept { return bytesPerUnit_; }
  void SetBytesPerUnit(int value);
  [[nodiscard]] bool UnicodeChars() const noexcept { return unicodeChars_; }
  void SetUnicodeChars(bool value);
  [[nodiscard]] bool UnicodeBigEndian() const noexcept { return unicodeBigEndian_; }
  void SetUnicodeBigEndian(bool value);
  [[nodiscard]] THexTranslationKind Translation() const noexcept { return translation_; }
  // Character translation as it stands: kind, Unicode mode, nibble order,
  // digit case and the masked characters.
  [[nodiscard]] const THexTranslator &Translator() const noexcept { return translator_; }
  [[nodiscard]] bool SwapNibbles() const noexcept { return translator_.SwapNibbles(); }
  void SetSwapNibbles(bool value);
  [[nodiscard]] bool HexLowerCase() const noexcept { return translator_.HexLowerCase(); }
  void SetHexLowerCase(bool value);
  [[nodiscard]] char MaskChar() const noexcept { return translator_.MaskChar(); }
  void SetMaskChar(char value);
  // Hex digits of a text as bytes, honouring SwapNibbles; other characters
  // are skipped, an odd last digit is dropped.
  [[nodiscard]] QByteArray HexTextToBytes(const QString &text) const;
  // Counts the changes of what the grid is laid out from, so that a view
  // can tell whether its layout is still current.
  [[nodiscard]] quint64 LayoutRevision() const noexcept { return layoutRevision_; }

  // --- search ---
  [[nodiscard]] bool FindProgress() const noexcept { return findProgress_; }
  void SetFindProgress(bool value) noexcept { findProgress_ = value; }
  // The bytes to look for: text in the display page (isText) or bytes, folded
  // for ignoreCase, translated and widened as the data is shown.
  [[nodiscard]] QByteArray PrepareSearchData(const QByteArray &text, bool ignoreCase, bool isText);
  // First position >= start where count bytes of pattern match wholly inside
  // [start, end]; -1 when none.
  [[nodiscard]] qint32 Find(const void *pattern, qint32 count, qint32 start, qint32 end, bool ignoreCase);
  void SetTranslation(THexTranslationKind value);

  // --- caret ---
  [[nodiscard]] const THexCaret &Caret() const noexcept { return caret_; }
  // Moves the caret by the rules of a move: the view's, or without a view
  // the core's own (a place past the data sends it to the last place
  // instead, LastCaret).
  void MoveCaret(THexCaret to);
  // Takes over a move the view has made by its own rules.
  void AdoptCaret(THexCaret caret);
  // The place that ends a run of edits: the last byte, or the append
  // position in insert mode, in the given field.
  [[nodiscard]] THexCaret LastCaret(bool inCharField) const noexcept;
  // A place past the data, where the caret may not stand.
  [[nodiscard]] bool IsPastData(const THexCaret &caret) const noexcept;
  // Where the caret steps to, left or right; none at the data's edge.
  [[nodiscard]] std::optional<THexCaret> CaretBeside(bool right) const;
  // The field of the last CellToPosition or caret placement: the field
  // "the current field" means to the edits.
  [[nodiscard]] bool PositionInCharField() const noexcept { return inCharField_; }
  void SetPositionInCharField(bool value) noexcept { inCharField_ = value; }
  // The caret's position clamped to the data (0 when empty).
  [[nodiscard]] qint32 CaretPosition() const noexcept;
  qint32 SetCaretPosition(qint32 offset, THexSeekOrigin origin);

  // --- selection ---
  [[nodiscard]] bool HasSelection() const noexcept { return !selection_.Empty(); }
  [[nodiscard]] const THexSelection &Selection() const noexcept { return selection_; }
  // The end the selection grew from and the other end; both the caret's
  // unclamped position without a selection.
  [[nodiscard]] qint32 SelectionStart() const noexcept;
  [[nodiscard]] qint32 SelectionEnd() const noexcept;
  [[nodiscard]] qint32 SelLength() const noexcept {
    return HasSelection() ? selection_.Last - selection_.First + 1 : 0;
  }
  void SetSelectionStart(qint32 position);
  void SetSelectionEnd(qint32 position);
  void SelectRange(qint32 anchor, qint32 other);
  // Puts back a selection exactly as it was stored (no rounding to units),
  // clamped to the data.
  void RestoreSelection(const THexSelection &selection);
  void DropSelection(bool repaint);
  [[nodiscard]] bool IsSelected(qint32 position) const noexcept {
    return HasSelection() && selection_.First <= position && position <= selection_.Last;
  }
  // Where the current keyboard or mouse selection began; -1 when none.
  [[nodiscard]] qint32 SelectionBegin() const noexcept { return selBegin_; }
  void SetSelectionBegin(qint32 value) noexcept { selBegin_ = value; }
  [[nodiscard]] bool IsSelecting() const noexcept { return isSelecting_; }
  void SetSelecting(bool value) noexcept { isSelecting_ = value; }

  // --- typing ---
  // A typed character at the caret: a hex digit in the hex field, a
  // character in the character field (a display-page byte below 256, else
  // a UTF-16 code); the caret then steps on.
  void TypeKey(char16_t key);
  // A typed key that is no input for the caret's field.
  THexNotifyEvent OnInvalidKey;

  // --- bookmarks ---
  void SetBookmark(int index, qint32 position, bool inCharField);
  bool GotoBookmark(int index);
  [[nodiscard]] const THexBookmark &Bookmark(int index) const;

  // --- undo ---
  void RecordUndo(int kind, qint32 position, qint32 count, qint32 secondCount, const QString &description = QString());
  [[nodiscard]] bool CanRecordUndo(int kind, qint32 count, qint32 secondCount) const;
  void RecordMultiUndo(qint32 count, const QString &description = QString());
  [[nodiscard]] bool CanUndo() const noexcept { return !readOnlyView_ && undo_.CanUndoStep(); }
  [[nodiscard]] bool CanRedo() const noexcept { return !readOnlyView_ && undo_.HasRedo(); }
  void Undo();
  bool Redo();
  void ClearUndo() { undo_.Reset(true); }
  void BeginUndoUpdate() { undo_.Suspend(); }
  qint32 EndUndoUpdate() { return undo_.Resume(); }
  [[nodiscard]] const THexUndoStorage &UndoStorage() const noexcept { return undo_; }

  // --- notifications ---
  // Ends every edit, once, naming what it changed; fires OnChange.
  void Changed(const THexChange &change = THexChange());
  // The range of the last change notice; what OnChange asks for.
  [[nodiscard]] const THexChange &LastChange() const noexcept { return lastChange_; }
  void SelectionChanged();
  void BookmarkChanged();
  // Runs the coalesced OnSelectionChanged; called when the posted event arrives.
  void DeliverSelectionChanged();
  void ShowWaitCursor();
  void RestoreCursor();
  [[nodiscard]] int WaitCursorDepth() const noexcept { return waitCursorDepth_; }
  // While set (the control is being loaded from its form) selection changes
  // are not reported.
  void SetLoadingFromForm(bool value) noexcept { loadingFromForm_ = value; }

  // --- events ---
  THexNotifyEvent OnChange;
  THexNotifyEvent OnSelectionChanged;
  THexNotifyEvent OnBookmarkChanged;
  THexProgressEvent OnProgress;
  // The effective insert mode changed: the Insert key, or a switch that
  // allows or forbids insert mode. Lets a status display follow the mode.
  THexNotifyEvent OnInsertModeChanged;

  // Chunk of the stream copy; progress is reported at most once per chunk.
  static constexpr qint32 CopyChunk = 61440;

private:
  enum class CopyDirection { Load, Save };
  // One operation's changes are collected while any is under way; the
  // outermost one sends them as one notice when it ends, also by an
  // exception.
  [[nodiscard]] auto Operation() {
    ++operationDepth_;
    return qScopeGuard([this] { EndOperation(); });
  }
  void EndOperation();
  void NoteData(qint32 first, qint32 last);
  void NoteDisplay(qint32 first);
  void NoteSelection();
  void NoteParts(unsigned parts) noexcept { pending_.Parts |= parts; }
  void NoteLayout();
  // Loading from shared takes its bytes over instead of reading the stream.
  void CopyWithProgress(QIODevice &stream, qint64 count, CopyDirection direction, const QByteArray *shared = nullptr,
                        const filemapping::TMappingPtr &mapping = nullptr);
  [[nodiscard]] QString ProgressName() const { return streamFileName_.isEmpty() ? documentName_ : streamFileName_; }
  void ResetAfterLoad(qint32 oldSize);
  // Writes bytes, without a change notice.
  void WriteRaw(const void *source, qint32 position, qint32 count);
  // The data's size or the insert mode changed: marks past the data go.
  void ExtentChanged();
  void CutMarksBack(qint32 position);
  void ClearMarks();
  void InsertModeChanged();
  void TypeInCharField(char16_t key, qint32 p);
  void TypeInHexField(char16_t key, qint32 p);
  // Overwrites bytes at p with their undo step and change marks.
  void ChangeByteInPlace(qint32 p, std::uint8_t value);
  void ChangeUnitInPlace(qint32 p, const std::uint8_t (&bytes)[2]);
  // The caret's step after a typed key, as the Right key without Shift.
  void StepAfterTyping();
  // The caret one grid column to the right: the byte's second digit, the
  // next byte's first one or the next character; none at a row's end.
  [[nodiscard]] std::optional<THexCaret> CaretOneColumnRight() const noexcept;
  // The first digit of the first byte in the caret's row.
  [[nodiscard]] THexCaret RowStartOfCaret() const noexcept;
  // The caret's unclamped position, as CellToPosition of its cell: which
  // records its field as the current one.
  qint32 CaretCellPosition() noexcept;
  // The core's own rule for a move of the caret.
  bool AcceptsCaret(const THexCaret &to);
  void SetCaret(const THexCaret &caret);
  // The place a caret stands on: in Unicode mode a character's first byte.
  [[nodiscard]] THexCaret Normalized(THexCaret caret) const noexcept;
  // [start, end) of the selection, or of the caret byte without one.
  struct TRange {
    qint32 Start, End;
  };
  [[nodiscard]] TRange SelectionRangeOfEdit();
  void CheckInsertPosition(qint32 position, qint32 size) const;
  void StoreSelection(qint32 start, qint32 end, qint32 anchor);
  // Undo: what a step keeps of the editor, and putting it back.
  void AddUndoStep(int kind, qint32 position, qint32 count, qint32 secondCount, const QString &description);
  [[nodiscard]] undorecord::THeader CaptureUndoState(int kind, qint32 position, qint32 count, qint32 secondCount);
  void RestoreUndoCaret(const undorecord::THeader &h);
  // The state a step or redo record keeps. A redo record's selection is set
  // as stored (exactSelection); a step's may only place the caret.
  void RestoreUndoState(const undorecord::THeader &h, const undorecord::TSelection *selection, bool exactSelection);
  // Makes the redo record of a step about to be undone: the editor as it is now.
  void SetRedoRecord(const undorecord::THeader &step);
  // Inserts bytes set aside by a redo record, as InsertRaw does.
  void InsertKeptRaw(const THexMemoryStream::TKept &kept, qint32 position);
  void MoveBookmarks(qint32 threshold, qint32 delta, qint32 sizeLimit);
  // Keeps the translator in step with the switches it depends on.
  void SyncTranslator();

  THexViewServices nullView_;
  THexViewServices *view_ = &nullView_;

  THexMemoryStream data_;
  THexChangeMarks marks_;
  THexUndoStorage undo_;
  bool dataModified_ = false;
  QString documentName_ = QStringLiteral("---");
  QString streamFileName_;
  bool hasFile_ = false;
  bool fileReadOnly_ = true;
  std::uint8_t fillByte_ = 0;
  bool sizeFixedOverride_ = false;
  bool sizeChangeAllowed_ = false;

  bool insertFlag_ = false;
  bool allowInsertMode_ = true;
  bool noSizeChange_ = false;
  bool readOnlyView_ = false;
  bool enabled_ = true;
  qint32 maxUndo_ = 1048576;

  int bytesPerRow_ = 16;
  bool autoBytesPerRow_ = false;
  bool autoSizing_ = false;
  int bytesPerColumn_ = 2;
  int bytesPerUnit_ = 1;
  bool unicodeChars_ = false;
  bool unicodeBigEndian_ = false;
  THexTranslationKind translation_ = THexTranslationKind::tkAsIs;
  quint64 layoutRevision_ = 0;

  THexCaret caret_;
  bool inCharField_ = false;
  bool isSelecting_ = false;
  THexSelection selection_;
  qint32 selBegin_ = -1;
  std::array<THexBookmark, BookmarkCount> bookmarks_{};

  THexChange lastChange_;
  int selectionChangedCount_ = 0;
  int waitCursorDepth_ = 0;
  bool loadingFromForm_ = false;
  bool inAcceptsCaret_ = false;
  THexTranslator translator_;
  THexSearchTables searchTables_;
  bool findProgress_ = false;

  int operationDepth_ = 0;
  THexNotice pending_;
};

// Brackets a long operation of the control with the wait cursor, restoring
// it on any exit.
[[nodiscard]] inline auto WaitCursor(THexEditorCore &core) {
  core.ShowWaitCursor();
  return qScopeGuard([&core] { core.RestoreCursor(); });
}
