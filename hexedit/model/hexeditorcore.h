// The hex editor's headless core: the data buffer, change marks, document
// state, caret, selection, bookmarks, the undo storage and the cell
// arithmetic they depend on. The widget derives from it and supplies the few
// view services the core needs; tests drive the core directly.
//
// Implementation files: hexeditorcore.cpp (document, switches,
// notifications), hexeditorcore_edit.cpp (edits and change marks),
// hexeditorcore_selection.cpp (layout state, cells, caret, selection,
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

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class QIODevice;

// What the core asks of whatever shows it. A headless core uses the no-op
// default; the widget repaints, moves its grid and posts events.
class THexViewServices {
public:
  virtual ~THexViewServices() = default;
  virtual void Repaint() {}
  // Only the rows holding the positions first..last need repainting.
  virtual void RepaintPositions(qint32 /*first*/, qint32 /*last*/) { Repaint(); }
  // Row or column count changed: recompute the layout.
  virtual void GridSizeChanged() {}
  // A layout property (bytes per row, column or unit, unicode mode) changed:
  // recompute column widths and ruler texts.
  virtual void LayoutChanged() {}
  // The current cell was moved by the core: place the caret there.
  virtual void CurrentCellChanged(bool /*scrollIntoView*/) {}
  // Queue one delivery of DeliverSelectionChanged.
  virtual void PostSelectionChanged() {}
  [[nodiscard]] virtual bool IsEnabled() const { return true; }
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
  virtual ~THexEditorCore();
  THexEditorCore(const THexEditorCore &) = delete;
  THexEditorCore &operator=(const THexEditorCore &) = delete;

  void SetViewServices(THexViewServices *services) noexcept { view_ = services ? services : &nullView_; }

  // --- data access ---
  [[nodiscard]] qint32 DataSize() const noexcept { return data_.Size(); }
  // Resizes with one undo step; does not call Changed.
  void SetDataSize(qint64 newSize);
  [[nodiscard]] std::uint8_t ByteAt(qint32 position) const;
  void SetByteAt(qint32 position, std::uint8_t value);
  void ReadData(void *dest, qint32 position, qint32 count) const;
  virtual void WriteData(const void *source, qint32 position, qint32 count);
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
  virtual void CheckSaveAllowed();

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
  void RemoveRange(qint32 start, qint32 endExclusive, int caretRow, int caretColumn);
  void MoveRaw(qint32 from, qint32 to, qint32 count);

  // --- editing switches ---
  [[nodiscard]] bool NoSizeChange() const noexcept { return noSizeChange_; }
  void SetNoSizeChange(bool value);
  [[nodiscard]] bool AllowInsertMode() const noexcept { return allowInsertMode_; }
  void SetAllowInsertMode(bool value);
  [[nodiscard]] bool ReadOnlyView() const noexcept { return readOnlyView_; }
  virtual void SetReadOnlyView(bool value);
  [[nodiscard]] bool SizeFixed() const noexcept { return noSizeChange_ && !sizeFixedOverride_ && !sizeChangeAllowed_; }
  // Lets edits change the size even with NoSizeChange on, for as long as
  // an edit that keeps the size overall (moving bytes) is under way.
  void SetSizeChangeAllowed(bool value) noexcept { sizeChangeAllowed_ = value; }
  [[nodiscard]] bool CanInsertMode() const noexcept { return !SizeFixed() && allowInsertMode_ && !readOnlyView_; }
  // The effective insert mode: the user's choice where insert mode is possible.
  [[nodiscard]] bool InsertMode() const noexcept { return insertFlag_ && CanInsertMode(); }
  // The user's stored choice, whether or not insert mode is possible now.
  [[nodiscard]] bool InsertFlag() const noexcept { return insertFlag_; }
  virtual void ApplyInsertMode(bool value);
  void SetInsertMode(bool value) { ApplyInsertMode(value); }
  [[nodiscard]] qint32 MaxUndo() const noexcept { return maxUndo_; }
  void SetMaxUndo(qint32 value) noexcept { maxUndo_ = value; }

  // --- change marks ---
  [[nodiscard]] bool IsByteModified(qint32 position) const noexcept;
  void SetByteModified(qint32 position, bool value);
  [[nodiscard]] const THexChangeMarks &ChangeMarks() const noexcept { return marks_; }

  // --- layout state and cell arithmetic ---
  [[nodiscard]] int BytesPerRow() const noexcept { return bytesPerRow_; }
  void SetBytesPerRow(int value);
  [[nodiscard]] bool AutoBytesPerRow() const noexcept { return autoBytesPerRow_; }
  void SetAutoBytesPerRow(bool value);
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
  [[nodiscard]] const THexTranslator &Translator() const;
  [[nodiscard]] bool SwapNibbles() const noexcept { return translator_.SwapNibbles(); }
  void SetSwapNibbles(bool value);
  [[nodiscard]] bool HexLowerCase() const noexcept { return translator_.HexLowerCase(); }
  void SetHexLowerCase(bool value);
  [[nodiscard]] char MaskChar() const noexcept { return translator_.MaskChar(); }
  void SetMaskChar(char value);
  // Hex digits of a text as bytes, honouring SwapNibbles; other characters
  // are skipped, an odd last digit is dropped.
  [[nodiscard]] QByteArray HexTextToBytes(const QString &text) const;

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

  [[nodiscard]] int ColCount() const noexcept { return colCount_; }
  [[nodiscard]] int RowCount() const noexcept { return rowCount_; }
  [[nodiscard]] int LastHexColumn() const noexcept { return hexlayout::LastHexColumn(bytesPerRow_); }
  [[nodiscard]] int GapColumn() const noexcept { return hexlayout::GapColumn(bytesPerRow_); }
  [[nodiscard]] int FirstCharColumn() const noexcept { return hexlayout::FirstCharColumn(bytesPerRow_); }
  [[nodiscard]] bool IsCharColumn(int col) const noexcept { return col > GapColumn(); }
  // The data position of a cell; records the cell's field as the
  // position-in-character-field state.
  qint32 CellToPosition(int col, int row);
  // The same without touching any state.
  [[nodiscard]] qint32 PositionOfCell(int col, int row) const noexcept;
  [[nodiscard]] THexCell PositionToCell(qint32 position, bool inCharField) const noexcept;
  [[nodiscard]] int OtherFieldColumn(int col) const noexcept;
  [[nodiscard]] int RowOfPosition(qint32 position) const noexcept;

  // --- caret ---
  [[nodiscard]] const THexCell &CurrentCell() const noexcept { return currentCell_; }
  // The field of the last CellToPosition or caret placement.
  [[nodiscard]] bool PositionInCharField() const noexcept { return inCharField_; }
  void SetPositionInCharField(bool value) noexcept { inCharField_ = value; }
  // The field the caret was last placed in while focused; decides which
  // field is painted as active.
  [[nodiscard]] bool CaretInCharField() const noexcept { return caretInCharField_; }
  void SetCaretInCharField(bool value) noexcept { caretInCharField_ = value; }
  // The current cell's position clamped to the data (0 when empty).
  [[nodiscard]] qint32 CaretPosition();
  qint32 SetCaretPosition(qint32 offset, int origin);

  // --- selection ---
  [[nodiscard]] bool HasSelection() const noexcept { return selStart_ >= 0; }
  [[nodiscard]] qint32 SelectionStart();
  [[nodiscard]] qint32 SelectionEnd();
  [[nodiscard]] qint32 SelLength() const noexcept { return HasSelection() ? selEnd_ - selStart_ + 1 : 0; }
  // The stored selection: lower end, upper end, anchor; -1 when none.
  [[nodiscard]] qint32 SelStart() const noexcept { return selStart_; }
  [[nodiscard]] qint32 SelEnd() const noexcept { return selEnd_; }
  [[nodiscard]] qint32 SelAnchor() const noexcept { return selAnchor_; }
  void SetSelectionStart(qint32 position);
  void SetSelectionEnd(qint32 position);
  void SelectRange(qint32 anchor, qint32 other);
  void DropSelection(bool repaint);
  [[nodiscard]] bool IsSelected(qint32 position) const noexcept {
    return HasSelection() && selStart_ <= position && position <= selEnd_;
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
  // The cell the caret steps to, left or right; none at the data's edge.
  [[nodiscard]] std::optional<THexCell> CellBeside(bool right);
  // A cell past the data, where the caret may not stand: it goes to the
  // last cell instead.
  [[nodiscard]] bool IsPastData(int col, int row) const noexcept;
  // A typed key that is no input for the caret's field.
  THexNotifyEvent OnInvalidKey;

  // --- bookmarks ---
  void SetBookmark(int index, qint32 position, bool inCharField);
  bool GotoBookmark(int index);
  [[nodiscard]] const THexBookmark &Bookmark(int index) const;

  // --- undo ---
  void RecordUndo(int kind, qint32 position, qint32 count, qint32 secondCount, const QString &description = QString());
  [[nodiscard]] virtual bool CanRecordUndo(int kind, qint32 count, qint32 secondCount);
  void RecordMultiUndo(qint32 count, const QString &description = QString());
  [[nodiscard]] bool CanUndo() const noexcept { return !readOnlyView_ && undo_.CanUndoStep(); }
  [[nodiscard]] bool CanRedo() const noexcept { return !readOnlyView_ && undo_.HasRedo(); }
  void Undo();
  bool Redo();
  void ClearUndo() { undo_.Reset(true); }
  virtual void BeginUndoUpdate() { undo_.Suspend(); }
  virtual qint32 EndUndoUpdate() { return undo_.Resume(); }
  [[nodiscard]] const THexUndoStorage &UndoStorage() const noexcept { return undo_; }

  // --- notifications ---
  // Ends every edit, once, naming what it changed; fires OnChange.
  virtual void Changed(const THexChange &change = THexChange());
  // The range of the last change notice; what OnChange asks for.
  [[nodiscard]] const THexChange &LastChange() const noexcept { return lastChange_; }
  virtual void SelectionChanged();
  virtual void BookmarkChanged();
  // Runs the coalesced OnSelectionChanged; called when the posted event arrives.
  void DeliverSelectionChanged();
  // Recomputes row and column counts from DataSize, cutting marks back first.
  void UpdateGridSize();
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

protected:
  // Moves the current cell; SelectCell may refuse the move.
  void MoveCurrentCell(THexCell cell, bool scrollIntoView = true);
  // Takes over a move the view has already made (and SelectCell allowed),
  // without telling the view again.
  void AdoptCurrentCell(THexCell cell) noexcept;
  // The grid's hook for moves of the current cell. This keeps the caret on
  // the data (or the append position in insert mode) and out of the gap
  // column; the widget adds selection and mouse handling.
  virtual bool SelectCell(int col, int row);
  // Sizes BytesPerRow to the width; the widget knows the width.
  virtual void ApplyAutoBytesPerRow() {}
  // BytesPerRow set by the automatic sizing, accepted while it is on.
  void SetBytesPerRowAuto(int value);
  [[nodiscard]] THexViewServices &View() noexcept { return *view_; }
  // The cell that ends a run of edits: the last byte, or the append
  // position in insert mode, in the given field.
  [[nodiscard]] THexCell LastCell(bool inCharField) const noexcept;
  // The caret's step after a typed key; the widget steps as the Right key does.
  virtual void StepAfterTyping();

private:
  enum class CopyDirection { Load, Save };
  // Loading from shared takes its bytes over instead of reading the stream.
  void CopyWithProgress(QIODevice &stream, qint64 count, CopyDirection direction, const QByteArray *shared = nullptr);
  [[nodiscard]] QString ProgressName() const { return streamFileName_.isEmpty() ? documentName_ : streamFileName_; }
  void ResetAfterLoad(qint32 oldSize);
  // Writes bytes and repaints them, without a change notice.
  void WriteRaw(const void *source, qint32 position, qint32 count);
  void InsertModeChanged();
  void TypeInCharField(char16_t key, qint32 p);
  void TypeInHexField(char16_t key, qint32 p);
  // Overwrites bytes at p with their undo step and change marks.
  void ChangeByteInPlace(qint32 p, std::uint8_t value);
  void ChangeUnitInPlace(qint32 p, const std::uint8_t (&bytes)[2]);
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
  bool IsOnSecondDigit() const noexcept;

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
  qint32 maxUndo_ = 1048576;

  int bytesPerRow_ = 16;
  bool autoBytesPerRow_ = false;
  bool autoSizing_ = false;
  int bytesPerColumn_ = 2;
  int bytesPerUnit_ = 1;
  bool unicodeChars_ = false;
  bool unicodeBigEndian_ = false;
  THexTranslationKind translation_ = THexTranslationKind::tkAsIs;
  int colCount_ = hexlayout::ColCount(16, false);
  int rowCount_ = 3;

  THexCell currentCell_;
  bool inCharField_ = false;
  bool caretInCharField_ = true;
  bool isSelecting_ = false;
  qint32 selStart_ = -1, selEnd_ = -1, selAnchor_ = -1, selBegin_ = -1;
  std::array<THexBookmark, BookmarkCount> bookmarks_{};

  THexChange lastChange_;
  int selectionChangedCount_ = 0;
  int waitCursorDepth_ = 0;
  bool loadingFromForm_ = false;
  bool inSelectCell_ = false;
  mutable THexTranslator translator_;
  THexSearchTables searchTables_;
  bool findProgress_ = false;
};

// Brackets a long operation of the control with the wait cursor, restoring
// it on any exit.
class TWaitCursor {
public:
  explicit TWaitCursor(THexEditorCore &core) : core_(core) { core_.ShowWaitCursor(); }
  ~TWaitCursor() { core_.RestoreCursor(); }
  TWaitCursor(const TWaitCursor &) = delete;
  TWaitCursor &operator=(const TWaitCursor &) = delete;

private:
  THexEditorCore &core_;
};
