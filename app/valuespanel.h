// SPDX-License-Identifier: GPL-3.0-or-later
// The data inspector beside the hex page's editor: the bytes at the caret,
// or at the selection start, as numbers of every width, floats and a
// character, in the chosen byte order. Integer fields take a typed value
// (Enter writes it back as one undoable overwrite). The decoding is the
// model's; this panel only shows texts and hands typed ones back.
#pragma once

#include "hexedit/model/bytevalues.h"

#include <QWidget>
#include <array>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class THexEditorCore;

class TInspectorPanel : public QWidget {
  Q_OBJECT
public:
  explicit TInspectorPanel(THexEditorCore &editor, QWidget *parent = nullptr);

  [[nodiscard]] bool BigEndian() const;
  void SetBigEndian(bool value);
  // Called when the user switches the byte order.
  std::function<void(bool bigEndian)> OnByteOrderChanged;

  // The position whose bytes are shown.
  [[nodiscard]] qint64 InspectedPosition() const;
  // Shows the values at the inspected position; a hidden panel skips the
  // work and catches up when it is shown.
  void Refresh();
  // Writes the field's typed text back; false when it was refused.
  bool ApplyField(bytevalues::TField field);
  [[nodiscard]] QLineEdit *FieldEdit(bytevalues::TField field) const { return edits_[size_t(field)]; }

  QLabel *laPosition = nullptr;
  QComboBox *cbByteOrder = nullptr;

protected:
  void showEvent(QShowEvent *event) override;
  void changeEvent(QEvent *event) override;

private:
  void FitFieldWidths();
  THexEditorCore &editor_;
  QScrollArea *scroll_ = nullptr;
  QWidget *content_ = nullptr;
  std::array<QLineEdit *, 13> edits_{};
};
