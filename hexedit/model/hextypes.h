// Enumerations and small value types shared by the hex editor's layers.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

enum class THexCaretKind { ckFull, ckLeft, ckBottom, ckAuto };
enum class THexTranslationKind { tkAsIs, tkDos8, tkASCII, tkMac, tkBCD, tkCustom };
enum class THexProgressKind { pkLoad, pkSave, pkFind };

// A grid cell: columns 0 and 1 are the offset gutter and a spacer, rows 0
// and 1 the ruler and a zero-height row; data starts at (2, 2).
struct THexCell {
  int Col = 2;
  int Row = 2;
  [[nodiscard]] bool operator==(const THexCell &) const = default;
};

// OnProgress: kind, file name, percent; set cancel to stop the operation.
using THexProgressEvent =
    std::function<void(THexProgressKind kind, const QString &name, std::uint8_t percent, bool &cancel)>;
using THexNotifyEvent = std::function<void()>;

// What one edit changed: Removed bytes at Position gave way to Inserted
// ones (the same count for an overwrite). -1 for both: anything may have.
struct THexChange {
  qint32 Position = 0;
  qint32 Removed = -1;
  qint32 Inserted = -1;
  [[nodiscard]] bool operator==(const THexChange &) const = default;
};
