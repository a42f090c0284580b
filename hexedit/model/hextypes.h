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
