// SPDX-License-Identifier: GPL-3.0-or-later
// The Find and Replace dialogs and the records that keep the user's inputs
// between uses, so each dialog reopens with the last search.
#pragma once

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

struct TFindRec {
  QString FindText;
  QByteArray FindData;
  bool IgnoreCase = false;
  bool IsText = false;
};

struct TReplaceRec {
  QString FindText;
  QString ReplaceText;
  QByteArray FindData;
  QByteArray ReplaceData;
  bool IgnoreCase = false;
  bool FindIsText = false;
  bool ReplaceIsText = false;
  bool ReplaceAll = false;
};

// True when text holds something besides blanks and nothing but blanks and
// hex digits: such input is taken as bytes unless the user says otherwise.
[[nodiscard]] bool IsHexText(const QString &text);

class TdlgFind : public QDialog {
  Q_OBJECT
public:
  explicit TdlgFind(QWidget *parent = nullptr);
  QLabel *Label1;
  QLineEdit *edFind;
  QCheckBox *cbText;
  QCheckBox *cbNoCase;
  QPushButton *Button1;
  QPushButton *Button2;

private:
  void edFindChange();
};

class TdlgReplace : public QDialog {
  Q_OBJECT
public:
  explicit TdlgReplace(QWidget *parent = nullptr);
  QLabel *Label1;
  QLineEdit *edFind;
  QCheckBox *cbFindText;
  QCheckBox *cbNoCase;
  QLabel *Label2;
  QLineEdit *edReplace;
  QCheckBox *cbReplaceText;
  QPushButton *Button1;
  QPushButton *Button3;
  QPushButton *Button2;
  bool ReplaceAllClicked = false;

private:
  void edFindChange();
  void Button3Click();
};

// Runs a dialog modally and returns its result. Tests replace it to answer
// the dialog without showing it.
using TDialogRunner = std::function<int(QDialog &dialog)>;
void SetDialogRunner(TDialogRunner runner);

[[nodiscard]] bool ExecuteFindDialog(TFindRec &rec, QWidget *parent = nullptr);
[[nodiscard]] bool ExecuteReplaceDialog(TReplaceRec &rec, QWidget *parent = nullptr);
