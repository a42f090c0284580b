// SPDX-License-Identifier: GPL-3.0-or-later
// Progress of long work in the hex editor (load, save, search): a progress
// dialog fed by the control's OnProgress that appears only once the work has
// taken half a second, and a wait cursor while it runs. Cancel is offered
// for loading and saving, which the control can stop; a search always
// finishes.
#pragma once

#include "hexedit/model/hextypes.h"

#include <QPointer>
#include <QString>
#include <functional>

class QProgressDialog;
class QWidget;

class TProgressFeedback {
public:
  explicit TProgressFeedback(QWidget *parent) : parent_(parent) {}
  ~TProgressFeedback();
  TProgressFeedback(const TProgressFeedback &) = delete;
  TProgressFeedback &operator=(const TProgressFeedback &) = delete;

  // Milliseconds since some fixed point; replaceable for tests.
  std::function<qint64()> Clock;
  static constexpr qint64 DelayMs = 500;

  // One piece of long work: the wait cursor and the half-second count
  // start here, and the dialog goes when it ends. A subject names what the
  // user knows the work by, where the control only sees an unnamed stream.
  // A scope inside another names one step of the outer work ("Computing the
  // checksum"): the dialog says so while the step runs, whoever reports.
  class TScope {
  public:
    explicit TScope(TProgressFeedback &feedback, QString subject = {}, QString step = {});
    ~TScope();
    TScope(const TScope &) = delete;
    TScope &operator=(const TScope &) = delete;

  private:
    TProgressFeedback &feedback_;
    QString outerSubject_, outerStep_;
  };

  // The control's OnProgress. Outside a scope it counts from its first call.
  void Progress(THexProgressKind kind, const QString &name, std::uint8_t percent, bool &cancel);
  // Progress of the current step from work outside the control (a file
  // write); true when the user asked to cancel.
  bool StepProgress(int percent);
  // Called with the dialog after each report it shows (tests read it here).
  std::function<void(QProgressDialog &)> Shown;
  // The dialog while it is shown.
  [[nodiscard]] QProgressDialog *Dialog() const;

private:
  [[nodiscard]] qint64 Now() const;
  void Begin();
  void End();
  bool Show(const QString &label, int percent, bool cancellable);

  QWidget *parent_;
  QPointer<QProgressDialog> dialog_;
  QString subject_, step_;
  qint64 started_ = -1;
  int depth_ = 0;
};
