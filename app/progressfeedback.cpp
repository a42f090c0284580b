// Progress dialog and wait cursor of long work.
#include "app/progressfeedback.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>

namespace {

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

TProgressFeedback::~TProgressFeedback() { delete dialog_.data(); }

QProgressDialog *TProgressFeedback::Dialog() const { return dialog_.data(); }

TProgressFeedback::TScope::TScope(TProgressFeedback &feedback, QString subject)
    : feedback_(feedback), outerSubject_(feedback.subject_) {
  if (!subject.isEmpty())
    feedback_.subject_ = std::move(subject);
  if (feedback_.depth_++ == 0)
    feedback_.Begin();
}

TProgressFeedback::TScope::~TScope() {
  if (--feedback_.depth_ == 0)
    feedback_.End();
  feedback_.subject_ = outerSubject_;
}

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
  if (started_ < 0)
    started_ = Now();
  if (!dialog_) {
    if (Now() - started_ < DelayMs || percent >= 100)
      return;
    dialog_ = new QProgressDialog(LabelOf(kind, name), QStringLiteral("Cancel"), 0, 100, parent_);
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setMinimumDuration(0);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    if (kind == THexProgressKind::pkFind)
      dialog_->setCancelButton(nullptr);
  }
  dialog_->setLabelText(LabelOf(kind, name));
  // Modal: setValue also lets the dialog paint and take the Cancel click.
  dialog_->setValue(percent);
  if (kind != THexProgressKind::pkFind && dialog_->wasCanceled())
    cancel = true;
  if (depth_ == 0 && percent >= 100) {
    started_ = -1;
    delete dialog_.data();
  }
}
