// SPDX-License-Identifier: GPL-3.0-or-later
// The hex editor control: the scrolling grid over a headless core it owns
// or is handed. The core holds the data, the selection and the caret as a
// data position; the control maps positions to grid cells, lays the grid
// out, repaints what the core's notices name and turns keys and mouse input
// into the core's operations.
#pragma once

#include "hexedit/model/hexeditorcore.h"
#include "hexedit/model/hexlayout.h"
#include "hexedit/model/offsetformat.h"
#include "hexedit/view/bookmarkicons.h"
#include "hexedit/view/hexgrid.h"

#include <QBasicTimer>
#include <QByteArray>
#include <QColor>
#include <QRawFont>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class THexColors;
struct THexLayoutParams;

// OnDrawCell: the canvas, the grid cell, the text the handler may change,
// the rectangle drawn in, and whether the default drawing follows.
using THexDrawCellEvent =
    std::function<void(QPainter &canvas, int col, int row, QString &text, const QRect &rect, bool &defaultDraw)>;

struct THexBackgroundRange {
  qint64 First = 0;
  qint64 Count = 0;
  QColor Color; // invalid: no colour of its own, only the frame
  bool Framed = false;
};

class TCustomHexEditor : public THexGrid, private THexViewServices {
  Q_OBJECT
public:
  static constexpr int BookmarkCount = THexEditorCore::BookmarkCount;

  // With a core of its own, holding an empty untitled document.
  explicit TCustomHexEditor(QWidget *parent = nullptr);
  ~TCustomHexEditor() override;

  // --- the core ---
  [[nodiscard]] THexEditorCore &Core() noexcept { return *core_; }
  [[nodiscard]] const THexEditorCore &Core() const noexcept { return *core_; }
  // Shows a core the control is handed and does not own; it must outlive
  // the control or be replaced first. The control's own core goes.
  void SetCore(THexEditorCore &core);

  // --- grid cells of data positions ---
  // Columns 0 and 1 are the gutter and a spacer, rows 0 and 1 the ruler and
  // a zero-height row; then the hex columns (two per byte), the gap column
  // and the character columns.
  [[nodiscard]] int ColCount() const noexcept;
  [[nodiscard]] int RowCount() const noexcept;
  [[nodiscard]] int LastHexColumn() const noexcept { return hexlayout::LastHexColumn(BytesPerRow()); }
  [[nodiscard]] int GapColumn() const noexcept { return hexlayout::GapColumn(BytesPerRow()); }
  [[nodiscard]] int FirstCharColumn() const noexcept { return hexlayout::FirstCharColumn(BytesPerRow()); }
  [[nodiscard]] bool IsCharColumn(int col) const noexcept { return col > GapColumn(); }
  // The data position of a cell; records the cell's field as the core's
  // position-in-character-field state.
  qint32 CellToPosition(int col, int row);
  // The same without touching any state.
  [[nodiscard]] qint32 PositionOfCell(int col, int row) const noexcept;
  [[nodiscard]] THexCell PositionToCell(qint32 position, bool inCharField) const noexcept;
  [[nodiscard]] int OtherFieldColumn(int col) const noexcept;
  [[nodiscard]] int RowOfPosition(qint32 position) const noexcept;
  // The cell the caret stands on, and the caret a cell stands for.
  [[nodiscard]] THexCell CellOfCaret(const THexCaret &caret) const noexcept;
  [[nodiscard]] THexCaret CaretOfCell(int col, int row) const noexcept;
  [[nodiscard]] THexCell CurrentCell() const noexcept { return CellOfCaret(core_->Caret()); }
  // A cell past the data, where the caret may not stand.
  [[nodiscard]] bool IsPastData(int col, int row) const noexcept { return core_->IsPastData(CaretOfCell(col, row)); }
  // The cell that ends a run of edits: the last byte, or the append
  // position in insert mode, in the given field.
  [[nodiscard]] THexCell LastCell(bool inCharField) const noexcept {
    return CellOfCaret(core_->LastCaret(inCharField));
  }
  // The cell the caret steps to, left or right; none at the data's edge.
  [[nodiscard]] std::optional<THexCell> CellBeside(bool right);
  // Removes bytes and puts the caret on the given cell (none for a
  // negative column), as the core's RemoveRange does with a caret.
  void RemoveRange(qint32 start, qint32 endExclusive, int caretRow, int caretColumn);

  // --- the core's operations, as the control offers them ---
  [[nodiscard]] qint32 DataSize() const noexcept { return core_->DataSize(); }
  void SetDataSize(qint64 newSize) { core_->SetDataSize(newSize); }
  [[nodiscard]] std::uint8_t ByteAt(qint32 position) const { return core_->ByteAt(position); }
  void SetByteAt(qint32 position, std::uint8_t value) { core_->SetByteAt(position, value); }
  void ReadData(void *dest, qint32 position, qint32 count) const { core_->ReadData(dest, position, count); }
  virtual void WriteData(const void *source, qint32 position, qint32 count) {
    core_->WriteData(source, position, count);
  }
  [[nodiscard]] std::uint8_t *DataPointer(qint32 position, qint32 count) { return core_->DataPointer(position, count); }
  void LoadFromStream(QIODevice &stream) { core_->LoadFromStream(stream); }
  void SaveToStream(QIODevice &stream) { core_->SaveToStream(stream); }
  void LoadFromFile(const QString &name) { core_->LoadFromFile(name); }
  // Saving over the document's own file asks CheckSaveAllowed first.
  void SaveToFile(const QString &name, bool clearMarks);
  void NewEmptyData(const QString &title = QString()) { core_->NewEmptyData(title); }
  [[nodiscard]] bool CanSave() const { return core_->CanSave(); }
  virtual void CheckSaveAllowed() { core_->CheckSaveAllowed(); }
  [[nodiscard]] static QString Version() { return THexEditorCore::Version(); }
  [[nodiscard]] const QString &DocumentName() const noexcept { return core_->DocumentName(); }
  void SetDocumentName(const QString &name) { core_->SetDocumentName(name); }
  [[nodiscard]] bool DataModified() const noexcept { return core_->DataModified(); }
  void SetDataModified(bool value) noexcept { core_->SetDataModified(value); }
  void InsertData(const void *buffer, qint32 size, qint32 position, const QString &description = QString(),
                  bool moveCaret = true) {
    core_->InsertData(buffer, size, position, description, moveCaret);
  }
  void AppendData(const void *buffer, qint32 size, const QString &description = QString(), bool moveCaret = true) {
    core_->AppendData(buffer, size, description, moveCaret);
  }
  void ReplaceSelected(const void *buffer, qint32 size, const QString &description = QString(), bool moveCaret = true) {
    core_->ReplaceSelected(buffer, size, description, moveCaret);
  }
  void DeleteSelected(const QString &description = QString()) { core_->DeleteSelected(description); }
  qint32 ReplaceRange(const void *buffer, qint32 position, qint32 oldLength, qint32 newLength,
                      const QString &description = QString(), bool moveCaret = true) {
    return core_->ReplaceRange(buffer, position, oldLength, newLength, description, moveCaret);
  }
  void EraseAtCaret(bool backspace, const QString &description = QString()) {
    core_->EraseAtCaret(backspace, description);
  }
  [[nodiscard]] bool NoSizeChange() const noexcept { return core_->NoSizeChange(); }
  void SetNoSizeChange(bool value) { core_->SetNoSizeChange(value); }
  [[nodiscard]] bool AllowInsertMode() const noexcept { return core_->AllowInsertMode(); }
  void SetAllowInsertMode(bool value) { core_->SetAllowInsertMode(value); }
  [[nodiscard]] bool ReadOnlyView() const noexcept { return core_->ReadOnlyView(); }
  void SetReadOnlyView(bool value) { core_->SetReadOnlyView(value); }
  [[nodiscard]] bool SizeFixed() const noexcept { return core_->SizeFixed(); }
  [[nodiscard]] bool InsertMode() const noexcept { return core_->InsertMode(); }
  void SetInsertMode(bool value) { core_->SetInsertMode(value); }
  void ApplyInsertMode(bool value) { core_->ApplyInsertMode(value); }
  [[nodiscard]] qint32 MaxUndo() const noexcept { return core_->MaxUndo(); }
  void SetMaxUndo(qint32 value) noexcept { core_->SetMaxUndo(value); }
  [[nodiscard]] bool IsByteModified(qint32 position) const noexcept { return core_->IsByteModified(position); }
  void SetByteModified(qint32 position, bool value) { core_->SetByteModified(position, value); }
  // Bytes to tell the data apart from, such as another file of the same
  // layout: while the data is as long as they are, each byte that differs
  // from its counterpart is drawn on background (change marks and the
  // selection keep their own look). Empty bytes draw no marks.
  void SetReferenceBytes(const QByteArray &bytes, const QColor &background);
  [[nodiscard]] bool DiffersFromReference(qint32 position, std::uint8_t byte) const noexcept {
    return !referenceBytes_.isEmpty() && referenceBytes_.size() == DataSize() && position >= 0 &&
           position < referenceBytes_.size() && std::uint8_t(referenceBytes_[position]) != byte;
  }
  [[nodiscard]] int BytesPerRow() const noexcept { return core_->BytesPerRow(); }
  void SetBytesPerRow(int value) { core_->SetBytesPerRow(value); }
  [[nodiscard]] bool AutoBytesPerRow() const noexcept { return core_->AutoBytesPerRow(); }
  // Switching it on sizes the rows to the width at once.
  void SetAutoBytesPerRow(bool value);
  [[nodiscard]] int BytesPerColumn() const noexcept { return core_->BytesPerColumn(); }
  void SetBytesPerColumn(int value) { core_->SetBytesPerColumn(value); }
  [[nodiscard]] int BytesPerUnit() const noexcept { return core_->BytesPerUnit(); }
  void SetBytesPerUnit(int value) { core_->SetBytesPerUnit(value); }
  [[nodiscard]] bool UnicodeChars() const noexcept { return core_->UnicodeChars(); }
  void SetUnicodeChars(bool value) { core_->SetUnicodeChars(value); }
  [[nodiscard]] bool UnicodeBigEndian() const noexcept { return core_->UnicodeBigEndian(); }
  void SetUnicodeBigEndian(bool value) { core_->SetUnicodeBigEndian(value); }
  [[nodiscard]] THexTranslationKind Translation() const noexcept { return core_->Translation(); }
  void SetTranslation(THexTranslationKind value) { core_->SetTranslation(value); }
  [[nodiscard]] bool SwapNibbles() const noexcept { return core_->SwapNibbles(); }
  void SetSwapNibbles(bool value) { core_->SetSwapNibbles(value); }
  [[nodiscard]] bool HexLowerCase() const noexcept { return core_->HexLowerCase(); }
  void SetHexLowerCase(bool value) { core_->SetHexLowerCase(value); }
  [[nodiscard]] char MaskChar() const noexcept { return core_->MaskChar(); }
  void SetMaskChar(char value) { core_->SetMaskChar(value); }
  [[nodiscard]] QByteArray HexTextToBytes(const QString &text) const { return core_->HexTextToBytes(text); }
  [[nodiscard]] bool FindProgress() const noexcept { return core_->FindProgress(); }
  void SetFindProgress(bool value) noexcept { core_->SetFindProgress(value); }
  [[nodiscard]] QByteArray PrepareSearchData(const QByteArray &text, bool ignoreCase, bool isText) {
    return core_->PrepareSearchData(text, ignoreCase, isText);
  }
  [[nodiscard]] qint32 Find(const void *pattern, qint32 count, qint32 start, qint32 end, bool ignoreCase) {
    return core_->Find(pattern, count, start, end, ignoreCase);
  }
  [[nodiscard]] bool PositionInCharField() const noexcept { return core_->PositionInCharField(); }
  [[nodiscard]] qint32 CaretPosition() const noexcept { return core_->CaretPosition(); }
  qint32 SetCaretPosition(qint32 offset, THexSeekOrigin origin) { return core_->SetCaretPosition(offset, origin); }
  [[nodiscard]] bool HasSelection() const noexcept { return core_->HasSelection(); }
  [[nodiscard]] qint32 SelectionStart() const noexcept { return core_->SelectionStart(); }
  [[nodiscard]] qint32 SelectionEnd() const noexcept { return core_->SelectionEnd(); }
  [[nodiscard]] qint32 SelLength() const noexcept { return core_->SelLength(); }
  void SetSelectionStart(qint32 position) { core_->SetSelectionStart(position); }
  void SetSelectionEnd(qint32 position) { core_->SetSelectionEnd(position); }
  void SelectRange(qint32 anchor, qint32 other) { core_->SelectRange(anchor, other); }
  void DropSelection(bool repaint) { core_->DropSelection(repaint); }
  [[nodiscard]] bool IsSelected(qint32 position) const noexcept { return core_->IsSelected(position); }
  void SetBookmark(int index, qint32 position, bool inCharField) { core_->SetBookmark(index, position, inCharField); }
  bool GotoBookmark(int index) { return core_->GotoBookmark(index); }
  [[nodiscard]] const THexBookmark &Bookmark(int index) const { return core_->Bookmark(index); }
  void RecordUndo(int kind, qint32 position, qint32 count, qint32 secondCount, const QString &description = QString()) {
    core_->RecordUndo(kind, position, count, secondCount, description);
  }
  void RecordMultiUndo(qint32 count, const QString &description = QString()) {
    core_->RecordMultiUndo(count, description);
  }
  [[nodiscard]] bool CanUndo() const noexcept { return core_->CanUndo(); }
  [[nodiscard]] bool CanRedo() const noexcept { return core_->CanRedo(); }
  void Undo() { core_->Undo(); }
  bool Redo() { return core_->Redo(); }
  void BeginUndoUpdate() { core_->BeginUndoUpdate(); }
  qint32 EndUndoUpdate() { return core_->EndUndoUpdate(); }

  // --- layout ---
  [[nodiscard]] bool ShowRuler() const noexcept { return showRuler_; }
  void SetShowRuler(bool value);
  [[nodiscard]] const QString &OffsetFormat() const noexcept { return offsetFormat_.Format(); }
  void SetOffsetFormat(const QString &format);
  // The gutter text of a data position.
  [[nodiscard]] virtual QString GetOffsetText(qint64 position);
  // Recomputes character size, column widths, row heights, the gutter and
  // the ruler texts.
  void UpdateLayout();
  // Gives the grid the row and column counts of the core's data, and the
  // gutter the width of the last row's offset.
  void UpdateGridSize();
  void UpdateGutterWidth();
  void UpdateRulerText();
  [[nodiscard]] int CW() const noexcept { return cw_; }
  [[nodiscard]] int CH() const noexcept { return ch_; }
  [[nodiscard]] int GutterWidth() const noexcept { return gutterWidth_; }
  void SetGutterWidth(int value);
  [[nodiscard]] int BytesPerBlock() const noexcept { return bytesPerBlock_; }
  void SetBytesPerBlock(int value);
  [[nodiscard]] bool SeparateBlocksInCharField() const noexcept { return separateBlocksInCharField_; }
  void SetSeparateBlocksInCharField(bool value);
  [[nodiscard]] int RulerBytesPerUnit() const noexcept { return rulerBytesPerUnit_; }
  void SetRulerBytesPerUnit(int value);
  // RulerBytesPerUnit, or BytesPerUnit while that is -1.
  [[nodiscard]] int UsedRulerBytesPerUnit() const noexcept;
  [[nodiscard]] int RulerNumberBase() const noexcept { return rulerNumberBase_; }
  void SetRulerNumberBase(int value);
  [[nodiscard]] const QString &HexRulerText() const noexcept { return hexRuler_; }
  [[nodiscard]] const QString &CharRulerText() const noexcept { return charRuler_; }
  // The offset text hook; setting it resizes the gutter.
  [[nodiscard]] const THexGetOffsetTextEvent &OnGetOffsetText() const noexcept { return offsetFormat_.OnGetOffsetText; }
  void SetOnGetOffsetText(THexGetOffsetTextEvent handler);
  // True while the hook is asked for the widest text, to size the gutter.
  [[nodiscard]] bool OffsetIsMaximal() const noexcept { return offsetFormat_.OffsetIsMaximal(); }

  // --- drawing properties ---
  [[nodiscard]] THexColors *Colors() const noexcept { return colors_; }
  // Copies the given set into the control's own.
  void SetColors(const THexColors *value);
  [[nodiscard]] bool FocusFrame() const noexcept { return focusFrame_; }
  void SetFocusFrame(bool value);
  [[nodiscard]] bool DrawGridLines() const noexcept { return drawGridLines_; }
  void SetDrawGridLines(bool value);
  [[nodiscard]] bool DrawGutter3D() const noexcept { return drawGutter3D_; }
  void SetDrawGutter3D(bool value);
  [[nodiscard]] bool HideSelection() const noexcept { return hideSelection_; }
  void SetHideSelection(bool value);
  [[nodiscard]] bool GraySelectionIfNotFocused() const noexcept { return graySelectionIfNotFocused_; }
  void SetGraySelectionIfNotFocused(bool value);
  [[nodiscard]] bool ShowPositionIfNotFocused() const noexcept { return showPositionIfNotFocused_; }
  void SetShowPositionIfNotFocused(bool value);
  [[nodiscard]] THexCaretKind CaretKind() const noexcept { return caretKind_; }
  void SetCaretKind(THexCaretKind value);
  [[nodiscard]] const QImage &BookmarkBitmap() const noexcept { return bookmarkIcons_.Bitmap(); }
  // A null image brings back the built-in icons; other sizes than 200 x 10
  // raise and keep the icons.
  void SetBookmarkBitmap(const QImage &bitmap);

  // --- painting ---
  // The caret is drawn by the control: the keyboard code decides where it
  // is (viewport pixels; an empty rectangle hides it), painting draws it in
  // the shape of CaretKind and makes it blink.
  void SetCaretRect(const QRect &rect);
  [[nodiscard]] const QRect &CaretRect() const noexcept { return caretRect_; }
  void RebuildCaret();
  // The white part of the caret for the current CaretKind, relative to the
  // caret rectangle's top-left corner.
  [[nodiscard]] const QRect &CaretShape() const noexcept { return caretShape_; }

  // State of the cell being drawn, valid during OnDrawCell: its data
  // position (-1 for gutter, ruler and corner cells), its field and whether
  // its byte is selected.
  [[nodiscard]] qint32 PaintedPosition() const noexcept { return paintedPosition_; }
  [[nodiscard]] bool PaintedPositionInHex() const noexcept { return paintedPositionInHex_; }
  [[nodiscard]] bool PaintedPositionSelected() const noexcept { return paintedPositionSelected_; }
  THexDrawCellEvent OnDrawCell;

  // --- background ranges ---
  // A host's backgrounds under bytes (the fields of a file format, say):
  // asked once per painted row for the ranges touching [first, first +
  // count); a byte takes the colour of the first range holding it, and the
  // bytes of framed ranges are outlined in the text colour. Change marks
  // and the selection are drawn over them. Call BackgroundRangesChanged
  // when the provider's answers change.
  std::function<void(qint64 first, qint64 count, std::vector<THexBackgroundRange> &ranges)> OnGetBackgroundRanges;
  void BackgroundRangesChanged();

  // --- right-to-left ---
  // The column whose cell shows a column's character: in a mirrored grid
  // the other digit column of a hex digit's byte, else the column itself.
  [[nodiscard]] int ShownDigitColumn(int col) const noexcept;
  // The grid point a viewport point stands for. In a mirrored grid a point
  // on a hex digit lands on that digit's own cell at the same place in its
  // character, except in insert mode, where what counts is the gap between
  // characters nearest the point as the mirror places them.
  [[nodiscard]] QPoint GridPoint(QPoint viewportPoint) const;

  // --- keyboard and caret ---
  // Tab switches between the fields instead of moving the focus on.
  [[nodiscard]] bool WantTabs() const noexcept { return wantTabs_; }
  void SetWantTabs(bool value) noexcept { wantTabs_ = value; }
  // Places the caret on the current cell, off-screen when it is scrolled away.
  void UpdateCaretPosition();
  // The field the caret was last placed in while focused; decides which
  // field is painted as active.
  [[nodiscard]] bool CaretInCharField() const noexcept { return caretInCharField_; }
  void SetCaretInCharField(bool value) noexcept { caretInCharField_ = value; }
  // The key handler: key is a Qt::Key, shift the modifiers held. The
  // extended control runs it before its own keys.
  virtual void KeyDown(int &key, Qt::KeyboardModifiers shift);
  // A typed character: a display-page byte (below 256) or, for characters
  // the page lacks and in Unicode mode, the UTF-16 code.
  void KeyPress(char16_t key);

  // May change the key (0 makes it do nothing) before it is handled.
  std::function<void(int &key, Qt::KeyboardModifiers shift)> OnKeyDown;
  // May change the typed character before it is handled.
  std::function<void(char16_t &key)> OnKeyPress;

  // --- mouse ---
  // Moves the caret to the last position and selects all data.
  void SelectAll();
  // Insert-mode snapping of a mouse point: a click on the right half of a
  // cell means the gap after it. Returns the cell under the adjusted point.
  THexCell AdjustMousePoint(QPoint &point) const;
  THexNotifyEvent OnTopLeftChanged;

  // --- drop marker ---
  // While something is dragged over the control, a line at the left edge
  // of the drop cell shows where it would land.
  [[nodiscard]] bool DragMarkerShown() const noexcept { return dragMarker_; }
  [[nodiscard]] const THexCell &DropCell() const noexcept { return dropCell_; }
  // Switches the marker on at a cell; repaints the cells that change.
  void ShowDropMarker(THexCell cell);
  void HideDropMarker();

protected:
  // --- painting (protected) ---
  // Sizes BytesPerRow to the width, while AutoBytesPerRow is on.
  void ApplyAutoBytesPerRow();
  void timerEvent(QTimerEvent *event) override;

  // --- keyboard and caret (protected) ---
  void PlaceCaret(int x, int y, int col);
  bool event(QEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void inputMethodEvent(QInputMethodEvent *event) override;
  void focusInEvent(QFocusEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;

  // --- mouse (protected) ---
  void mousePressEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  virtual void MouseDown(Qt::MouseButton button, QPoint point, bool doubleClick);
  void TopLeftChanged() override;
  void CellsScrolled(int dx, int dy) override;
  void AutoScrollTimer() override;
  bool DoMouseWheelDown(Qt::KeyboardModifiers modifiers) override;
  bool DoMouseWheelUp(Qt::KeyboardModifiers modifiers) override;
  // A selection exists and the point lies on one of its bytes.
  [[nodiscard]] bool IsOverSelection(QPoint point) const;
  // Keeps the next release from dropping the selection under the press.
  void ClearPressOnSelection() noexcept { pressOnSelection_ = false; }

  // The grid's hook for moves of the current cell, also those the core
  // makes.
  bool SelectCell(int col, int row) override;
  void CurrentCellMoved() override;
  void Paint(QPainter &painter, const QRect &dirty) override;
  void changeEvent(QEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  // THexViewServices
  void Notice(const THexNotice &notice) override;
  bool ApplyCaretMove(const THexCaret &to) override;
  bool StepAfterTyping() override;
  void PostSelectionChanged() override;
  void ShowWaitCursor() override;
  void RestoreCursor() override;

  void AttachCore();
  // Brings the grid up to the core: the layout when what it is laid out
  // from changed, else the row count.
  void FollowCore();
  // Repaints the rows holding positions first .. last (-1: to the end).
  void RepaintPositions(qint32 first, qint32 last);
  void RepaintRows(qint64 firstRow, qint64 lastRow);
  void RepaintSelectionChange(const THexSelection &before, const THexSelection &now);

  [[nodiscard]] THexOffsetFormat::TUnitSources UnitSources() const;
  [[nodiscard]] THexLayoutParams LayoutParams() const;

  // --- painting state ---
  struct TPaintContext;
  void PaintTextCells(QPainter &painter, TPaintContext &pc);
  void PaintDataRow(QPainter &painter, TPaintContext &pc, int row, int y, int height);
  void PaintBands(QPainter &painter, const TPaintContext &pc);
  // A text cell (corner, ruler, gutter) with its brush, text background and
  // text colour; box is where the text goes.
  void PaintTextCell(QPainter &painter, TPaintContext &pc, int col, int row, const QRect &cell, QString text,
                     const QColor &brush, const QColor &textBackground, const QColor &textColor);
  // Draws a character in its box now, or queues it for the row's glyph runs.
  void PutChar(QPainter &painter, TPaintContext &pc, QChar ch, const QRect &box, const QColor &color);
  void FlushChars(QPainter &painter, TPaintContext &pc);
  // Draws one character the slow way: with its own clip, shrinking the font
  // of a wide character in Unicode mode.
  void DrawSingleChar(QPainter &painter, const QRect &box, QChar ch, const QColor &color);
  [[nodiscard]] quint32 GlyphOf(QChar ch);
  void ColorsChanged();
  void RestartCaretBlink();

  QRect caretRect_;
  QRect caretShape_;
  bool caretOn_ = true;
  QBasicTimer caretTimer_;
  THexColors *colors_ = nullptr;
  THexBookmarkIcons bookmarkIcons_;
  bool focusFrame_ = true;
  bool drawGridLines_ = false;
  bool drawGutter3D_ = true;
  bool hideSelection_ = false;
  QByteArray referenceBytes_;
  QColor referenceBackground_;
  bool graySelectionIfNotFocused_ = false;
  bool showPositionIfNotFocused_ = false;
  THexCaretKind caretKind_ = THexCaretKind::ckAuto;
  qint32 paintedPosition_ = -1;
  bool paintedPositionInHex_ = false;
  bool paintedPositionSelected_ = false;
  // Glyphs of the control font by character; 0 = not looked up yet,
  // NoGlyph = drawn the slow way.
  QFont glyphFont_;
  QRawFont rawFont_;
  std::vector<quint32> glyphs_;
  int ascent_ = 0;

  // --- keyboard state ---
  // Small handlers of KeyDown, each answering whether the key was theirs.
  bool KeyNavigation(int key, Qt::KeyboardModifiers shift);
  bool KeyLeftRight(bool right);
  bool KeyEditing(int key, Qt::KeyboardModifiers shift);
  bool KeyBookmark(int key, Qt::KeyboardModifiers shift);
  void MoveTo(THexCell cell) { FocusCell(cell.Col, cell.Row, true); }
  bool wantTabs_ = true;

  // --- mouse state ---
  bool selectCellBusy_ = false; // inside SelectCell's own redirection
  bool pressOnSelection_ = false;
  THexCell pressCell_;
  bool dragMarker_ = false;
  THexCell dropCell_{-1, -1};

  // --- layout state ---
  THexOffsetFormat offsetFormat_;
  bool showRuler_ = false;
  int cw_ = -1;
  int ch_ = -1;
  int gutterWidth_ = -1;
  int bytesPerBlock_ = -1;
  bool separateBlocksInCharField_ = true;
  int rulerBytesPerUnit_ = -1;
  int rulerNumberBase_ = 16;
  QString hexRuler_, charRuler_;
  bool inAutoSizing_ = false;
  quint64 layoutRevision_ = ~quint64(0);
  bool caretInCharField_ = true;

  // The core shown: the control's own, or one it was handed.
  std::unique_ptr<THexEditorCore> ownCore_;
  THexEditorCore *core_ = nullptr;
};
