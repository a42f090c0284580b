// The hex editor control: the scrolling grid over the headless core. The
// core holds the data, the selection and the current cell; the control lays
// the grid out, paints it and turns keys and mouse input into the core's
// operations.
#pragma once

#include "hexedit/model/hexeditorcore.h"
#include "hexedit/model/offsetformat.h"
#include "hexedit/view/bookmarkicons.h"
#include "hexedit/view/hexgrid.h"

#include <QBasicTimer>
#include <QRawFont>
#include <functional>
#include <vector>

class THexColors;
struct THexLayoutParams;

// OnDrawCell: the canvas, the grid cell, the text the handler may change,
// the rectangle drawn in, and whether the default drawing follows.
using THexDrawCellEvent =
    std::function<void(QPainter &canvas, int col, int row, QString &text, const QRect &rect, bool &defaultDraw)>;

class TCustomHexEditor : public THexGrid, public THexEditorCore, private THexViewServices {
  Q_OBJECT
public:
  explicit TCustomHexEditor(QWidget *parent = nullptr);
  ~TCustomHexEditor() override;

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
  void ApplyInsertMode(bool value) override;
  void SetReadOnlyView(bool value) override;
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
  void ApplyAutoBytesPerRow() override;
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

  // The grid's and the core's hook for moves of the current cell.
  bool SelectCell(int col, int row) override;
  void CurrentCellMoved() override;
  void Paint(QPainter &painter, const QRect &dirty) override;
  void changeEvent(QEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  // THexViewServices
  void Repaint() override;
  void RepaintPositions(qint32 first, qint32 last) override;
  void GridSizeChanged() override;
  void LayoutChanged() override { UpdateLayout(); }
  [[nodiscard]] bool IsEnabled() const override { return isEnabled(); }
  void CurrentCellChanged(bool scrollIntoView) override;
  void PostSelectionChanged() override;
  void ShowWaitCursor() override;
  void RestoreCursor() override;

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
  void StepAfterTyping() override;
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
};
