// The hex editor control: a scroll area over the headless core. It owns no
// data of its own; it shows the core's state and turns input into the
// core's operations.
#pragma once

#include "hexedit/model/hexeditorcore.h"

#include <QAbstractScrollArea>

class TCustomHexEditor : public QAbstractScrollArea, public THexEditorCore, private THexViewServices {
  Q_OBJECT
public:
  explicit TCustomHexEditor(QWidget *parent = nullptr);
  ~TCustomHexEditor() override;

  // Layout settings the window configures; their full behaviour lives in
  // the layout code.
  void SetShowRuler(bool value);
  [[nodiscard]] bool ShowRuler() const noexcept { return showRuler_; }

protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void changeEvent(QEvent *event) override;

private:
  // THexViewServices
  void Repaint() override;
  void GridSizeChanged() override;
  void LayoutChanged() override { GridSizeChanged(); }
  [[nodiscard]] bool IsEnabled() const override { return isEnabled(); }
  void CurrentCellChanged(bool scrollIntoView) override;
  void PostSelectionChanged() override;
  void ShowWaitCursor() override;
  void RestoreCursor() override;

  void UpdateScrollBars();
  [[nodiscard]] int CharWidth() const;
  [[nodiscard]] int RowHeight() const;

  bool showRuler_ = false;
};
