// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's status bar. Each page has its own fields, shown while
// the page is current; further fields join through AddField. The hex page's
// fields are set from a snapshot and only touched when it changed, so
// following every keystroke costs a comparison.
#pragma once

#include "hexedit/model/hexstatus.h"

#include <QStatusBar>
#include <vector>

class QLabel;

enum class TStatusPage { Hex, Attributes };

class TMainStatusBar : public QStatusBar {
  Q_OBJECT
public:
  explicit TMainStatusBar(QWidget *parent = nullptr);

  // A permanent field shown only while its page is current.
  void AddField(TStatusPage page, QWidget *field, int stretch = 0);
  void ShowPage(TStatusPage page);
  [[nodiscard]] TStatusPage Page() const noexcept { return page_; }

  void ShowHexStatus(const THexStatus &status);
  // The selected attribute; empty when none is selected.
  void ShowAttribute(const QString &text);
  // The module's checksum state, red when the stored sum is wrong.
  void ShowChecksum(const QString &text, bool right);

  QLabel *lbOffset = nullptr;
  QLabel *lbSelection = nullptr;
  QLabel *lbMode = nullptr;
  QLabel *lbSize = nullptr;
  QLabel *lbModified = nullptr;
  QLabel *lbAttribute = nullptr;
  QLabel *lbChecksum = nullptr;

private:
  struct TField {
    TStatusPage Page;
    QWidget *Widget;
    int Stretch;
  };
  QLabel *AddLabel(TStatusPage page, int stretch = 0);
  void ApplyVisibility();
  std::vector<TField> fields_;
  TStatusPage page_ = TStatusPage::Attributes;
  THexStatus shown_;
  bool anyShown_ = false;
  bool messageShown_ = false;
};
