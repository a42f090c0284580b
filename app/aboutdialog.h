// SPDX-License-Identifier: GPL-3.0-or-later
// TdlgAbout: the about box. It names the program's version and the running
// system, opens Tarvel's documentation from its picture and the drive
// maker's warranty check from its button.
#pragma once

#include <QDialog>
#include <QUrl>

class QLabel;
class QPushButton;

// The drive maker's public warranty-status page.
inline constexpr char WarrantyCheckAddress[] = "https://support-en.wd.com/app/warrantystatusweb";
// Tarvel's documentation as installed, relative to the program's folder.
inline constexpr char DocumentationAddress[] = "../share/doc/tarvel/README.md";

class TdlgAbout : public QDialog {
  Q_OBJECT
public:
  explicit TdlgAbout(QWidget *parent = nullptr);

  // A new box with its run-time labels, caption and hints filled in; it
  // frees itself when closed.
  static TdlgAbout *Create(QWidget *parent);

  [[nodiscard]] static QUrl DocumentationUrl();
  [[nodiscard]] static QUrl WarrantyCheckUrl();

  QLabel *Image1 = nullptr;
  QPushButton *OKBtn = nullptr;
  QPushButton *btWdc = nullptr;
  QLabel *Label1 = nullptr;
  QLabel *Label2 = nullptr;
  QLabel *Label3 = nullptr;
  // Shown by a double click on the box; never as a tooltip.
  QString FormHint;

public Q_SLOTS:
  void OKBtnClick();
  void Image1Click();
  void btWdcClick();
  void FormDblClick();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void showEvent(QShowEvent *event) override;
};
