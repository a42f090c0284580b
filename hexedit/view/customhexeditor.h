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

  // --- mouse ---

protected:
  // --- painting (protected) ---

  // --- keyboard and caret (protected) ---

  // --- mouse (protected) ---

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

  // --- mouse state ---

  // --- layout state ---
  THexOffsetFormat offsetFormat_;
  bool showRuler_ = false;
  int cw_ = -1;
  int ch_ = -1;
};
