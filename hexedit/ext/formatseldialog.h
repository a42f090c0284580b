// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog that asks which of several clipboard formats to paste. It is
// built in code, sized to a quarter of the screen and centred on its owner.
#pragma once

#include "hexedit/model/clipformats.h"

#include <QDialog>
#include <vector>

class QCheckBox;
class QListWidget;
class QPushButton;

class TFormatSelDialog : public QDialog {
  Q_OBJECT
public:
  explicit TFormatSelDialog(QWidget *owner);

  // The format chosen last in any dialog of the process; -1 before the first.
  static int LastChosenFormat;

  // The name the list shows for a format.
  [[nodiscard]] static QString FormatName(hexclip::TClipFormat format);
  // Adds an entry; the first one enables OK.
  void AddFormat(hexclip::TClipFormat format);
  // Selects the entry of LastChosenFormat, else the first, and sets the
  // hex box as a click on it would.
  void SelectInitialEntry();
  // The format of the selected entry; 0 when none is selected.
  [[nodiscard]] hexclip::TClipFormat SelectedFormat() const;

  QListWidget *lbFormats = nullptr;
  QPushButton *btOK = nullptr;
  QPushButton *btCancel = nullptr;
  QCheckBox *cbHexText = nullptr;

private:
  void EntryClicked();
};

// Shows the dialog with the candidates. On OK with an entry selected: the
// entry's format, the hex box's state for a text format, and true.
bool ExecuteFormatSelDialog(QWidget *owner, const std::vector<hexclip::TClipFormat> &candidates,
                            hexclip::TClipFormat &format, bool &hexText);
