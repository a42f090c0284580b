// The published hex editor control: what the windows place on their forms.
#pragma once

#include "hexedit/view/customhexeditor.h"

class THexEditorEx : public TCustomHexEditor {
  Q_OBJECT
public:
  explicit THexEditorEx(QWidget *parent = nullptr) : TCustomHexEditor(parent) {}

  [[nodiscard]] bool ClipboardAsHexText() const noexcept { return clipboardAsHexText_; }
  void SetClipboardAsHexText(bool value) noexcept { clipboardAsHexText_ = value; }
  [[nodiscard]] const QString &BackupExtension() const noexcept { return backupExtension_; }
  void SetBackupExtension(const QString &value) { backupExtension_ = value; }

private:
  bool clipboardAsHexText_ = false;
  QString backupExtension_ = QStringLiteral(".bak");
};
