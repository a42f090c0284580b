// The hex editor's undo storage: a byte stream of step records.
#pragma once

#include <QString>
#include <QtGlobal>

class THexUndoStorage {
public:
  // Empties the stream; with clearRedo also drops the redo record.
  void Reset(bool clearRedo);
  [[nodiscard]] qint32 StepCount() const noexcept { return stepCount_; }
  [[nodiscard]] const QString &StepDescription() const noexcept { return description_; }
  [[nodiscard]] bool IsSuspended() const noexcept { return suspended_ > 0; }

private:
  qint32 stepCount_ = 0;
  qint32 suspended_ = 0;
  QString description_;
};
