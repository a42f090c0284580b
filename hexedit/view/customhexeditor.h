// The hex editor control: the scrolling grid over the headless core. The
// core holds the data, the selection and the current cell; the control lays
// the grid out, paints it and turns keys and mouse input into the core's
// operations.
#pragma once

#include "hexedit/model/hexeditorcore.h"
#include "hexedit/model/offsetformat.h"
#include "hexedit/view/hexgrid.h"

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
  [[nodiscard]] QString GetOffsetText(qint64 position) { return offsetFormat_.GetOffsetText(position, HexLowerCase()); }
  // Recomputes character size, column widths, row heights and the gutter.
  void UpdateLayout();
  [[nodiscard]] int CW() const noexcept { return cw_; }
  [[nodiscard]] int CH() const noexcept { return ch_; }

  // --- painting ---
  // The caret is drawn by the control: the keyboard code decides where it
  // is (viewport pixels; an empty rectangle hides it), painting draws it in
  // the shape of CaretKind and makes it blink.
  void SetCaretRect(const QRect &rect);
  [[nodiscard]] const QRect &CaretRect() const noexcept { return caretRect_; }
  void RebuildCaret();

  // --- keyboard and caret ---
  // Tab switches between the fields instead of moving the focus on.
  [[nodiscard]] bool WantTabs() const noexcept { return wantTabs_; }
  void SetWantTabs(bool value) noexcept { wantTabs_ = value; }
  // Places the caret on the current cell, off-screen when it is scrolled away.
  void UpdateCaretPosition();
  void ApplyInsertMode(bool value) override;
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
  THexNotifyEvent OnInvalidKey;

  // --- mouse ---
  // Moves the caret to the last position and selects all data.
  void SelectAll();
  // Insert-mode snapping of a mouse point: a click on the right half of a
  // cell means the gap after it. Returns the cell under the adjusted point.
  THexCell AdjustMousePoint(QPoint &point) const;
  THexNotifyEvent OnTopLeftChanged;

protected:
  // --- painting (protected) ---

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
  void AutoScrollTimer() override;
  bool DoMouseWheelDown(Qt::KeyboardModifiers modifiers) override;
  bool DoMouseWheelUp(Qt::KeyboardModifiers modifiers) override;
  // A selection exists and the point lies on one of its bytes.
  [[nodiscard]] bool IsOverSelection(QPoint point) const;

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

  // --- painting state ---
  QRect caretRect_;

  // --- keyboard state ---
  // Small handlers of KeyDown, each answering whether the key was theirs.
  bool KeyNavigation(int key, Qt::KeyboardModifiers shift);
  bool KeyLeftRight(bool right);
  bool KeyEditing(int key, Qt::KeyboardModifiers shift);
  bool KeyBookmark(int key, Qt::KeyboardModifiers shift);
  void TypeInCharField(char16_t key, qint32 p);
  void TypeInHexField(char16_t key, qint32 p);
  // Overwrites bytes at p with their undo step and change marks.
  void ChangeByteInPlace(qint32 p, std::uint8_t value);
  void ChangeUnitInPlace(qint32 p, const std::uint8_t (&bytes)[2]);
  void MoveTo(THexCell cell) { FocusCell(cell.Col, cell.Row, true); }
  bool wantTabs_ = true;

  // --- mouse state ---
  bool selectCellBusy_ = false; // inside SelectCell's own redirection
  bool pressOnSelection_ = false;
  THexCell pressCell_;

  // --- layout state ---
  THexOffsetFormat offsetFormat_;
  bool showRuler_ = false;
  int cw_ = -1;
  int ch_ = -1;
};
