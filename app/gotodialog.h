// SPDX-License-Identifier: GPL-3.0-or-later
// "Go to Offset": collects the text of the target and refuses one the
// parser cannot place, showing why, without closing.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

class TGotoDialog : public QDialog {
  Q_OBJECT
public:
  TGotoDialog(QWidget *parent, qint64 caret, qint64 dataSize, const QString &text = QString());

  // The accepted target; -1 until the dialog is accepted.
  [[nodiscard]] qint64 Offset() const noexcept { return offset_; }
  [[nodiscard]] QString Text() const;

  QLineEdit *edOffset = nullptr;
  QLabel *laError = nullptr;

public Q_SLOTS:
  void accept() override;

private:
  qint64 caret_;
  qint64 dataSize_;
  qint64 offset_ = -1;
};
