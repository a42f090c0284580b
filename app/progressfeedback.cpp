// SPDX-License-Identifier: GPL-3.0-or-later
// Progress dialog and wait cursor of long work.
#include "app/progressfeedback.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>

namespace {

// Loading and saving name what is worked on, falling back to the control's name when no scope gave
// a subject; a search is labelled without any name.
QString LabelOf(THexProgressKind kind, const QString &name) {
  switch (kind) {
  case THexProgressKind::pkLoad:
    return QStringLiteral("Loading %1").arg(name);
  case THexProgressKind::pkSave:
    return QStringLiteral("Saving %1").arg(name);
  case THexProgressKind::pkFind:
    break;
  }
  return QStringLiteral("Searching");
}

} // namespace

// The QPointer is null once End or Show has deleted the dialog, so a dialog left over from
// unscoped control progress is deleted here and nothing is deleted twice.
TProgressFeedback::~TProgressFeedback() { delete dialog_.data(); }

QProgressDialog *TProgressFeedback::Dialog() const { return dialog_.data(); }

// An empty subject or step keeps the enclosing scope's value, and both outer values are saved for
// the destructor. Only the outermost scope starts the clock and wait cursor; an inner one just
// relabels a dialog already showing.
TProgressFeedback::TScope::TScope(TProgressFeedback &feedback, QString subject, QString step)
    : feedback_(feedback), outerSubject_(feedback.subject_), outerStep_(feedback.step_) {
  if (!subject.isEmpty())
    feedback_.subject_ = std::move(subject);
  if (!step.isEmpty())
    feedback_.step_ = std::move(step);
  if (feedback_.depth_++ == 0)
    feedback_.Begin();
  else if (feedback_.dialog_ && !feedback_.step_.isEmpty())
    feedback_.dialog_->setLabelText(feedback_.step_);
}

// Restoring after End means that when the outermost scope closes, the dialog and cursor go first
// and subject and step return to their values from before that scope.
TProgressFeedback::TScope::~TScope() {
  if (--feedback_.depth_ == 0)
    feedback_.End();
  feedback_.subject_ = outerSubject_;
  feedback_.step_ = outerStep_;
}

// Without a Clock the elapsed time comes from one static timer, started on the first call and
// shared by every instance.
qint64 TProgressFeedback::Now() const {
  if (Clock)
    return Clock();
  static QElapsedTimer timer;
  if (!timer.isValid())
    timer.start();
  return timer.elapsed();
}

void TProgressFeedback::Begin() {
  started_ = Now();
  QApplication::setOverrideCursor(Qt::WaitCursor);
}

void TProgressFeedback::End() {
  QApplication::restoreOverrideCursor();
  started_ = -1;
  delete dialog_.data();
}

void TProgressFeedback::Progress(THexProgressKind kind, const QString &controlName, std::uint8_t percent,
                                 bool &cancel) {
  const QString &name = subject_.isEmpty() ? controlName : subject_;
  if (Show(step_.isEmpty() ? LabelOf(kind, name) : step_, percent, kind != THexProgressKind::pkFind))
    cancel = true;
}

bool TProgressFeedback::StepProgress(int percent) {
  return Show(step_.isEmpty() ? QStringLiteral("Working") : step_, percent, true);
}

// The dialog appears only after DelayMs and only for unfinished work. With started_ at 0, a report
// at 300 ms returns false and shows nothing; one at 600 ms with 40 percent creates the dialog. A
// 100 percent report before then never shows one.
bool TProgressFeedback::Show(const QString &label, int percent, bool cancellable) {
  if (started_ < 0)
    started_ = Now();
  if (!dialog_) {
    if (Now() - started_ < DelayMs || percent >= 100)
      return false;
    dialog_ = new QProgressDialog(label, QStringLiteral("Cancel"), 0, 100, parent_);
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setMinimumDuration(0);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    if (!cancellable)
      dialog_->setCancelButton(nullptr);
  }
  dialog_->setLabelText(label);
  // Modal: setValue also lets the dialog paint, the window behind it
  // repaint (its input stays blocked) and the dialog take the Cancel click.
  dialog_->setValue(percent);
  if (Shown)
    Shown(*dialog_);
  const bool cancel = cancellable && dialog_->wasCanceled();
  // Outside any scope, a finished report closes the dialog and resets the clock, so the control's
  // next work counts its half second anew; inside a scope, End does this.
  if (depth_ == 0 && percent >= 100) {
    started_ = -1;
    delete dialog_.data();
  }
  return cancel;
}
