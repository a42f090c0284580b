// SPDX-License-Identifier: GPL-3.0-or-later
// Enumerations and small value types shared by the hex editor's layers.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

enum class THexCaretKind { ckFull, ckLeft, ckBottom, ckAuto };
enum class THexTranslationKind { tkAsIs, tkDos8, tkASCII, tkMac, tkBCD, tkCustom };
enum class THexProgressKind { pkLoad, pkSave, pkFind };
// Where SetCaretPosition counts its offset from: the data's start, the
// caret, or the last byte.
enum class THexSeekOrigin { soBeginning = 0, soCurrent = 1, soEnd = 2 };

// A grid cell: columns 0 and 1 are the offset gutter and a spacer, rows 0
// and 1 the ruler and a zero-height row; data starts at (2, 2)
// (hexlayout::FirstDataCell).
struct THexCell {
  int Col = 2;
  int Row = 2;
  [[nodiscard]] bool operator==(const THexCell &) const = default;
};

// The caret: a data position (DataSize itself is the append position of
// insert mode), its field, and in the hex field which of the byte's two
// digits. Which grid cell shows it is the view's business.
struct THexCaret {
  qint32 Position = 0;
  bool InCharField = false;
  bool SecondDigit = false;
  [[nodiscard]] bool operator==(const THexCaret &) const = default;
};

// The selection as stored: its first and last byte and the end it grew
// from, all -1 when nothing is selected. (SelectionStart and
// SelectionEnd are the ends seen from the anchor, or the caret.)
struct THexSelection {
  qint32 First = -1;
  qint32 Last = -1;
  qint32 Anchor = -1;
  [[nodiscard]] bool Empty() const noexcept { return First < 0; }
  [[nodiscard]] bool operator==(const THexSelection &) const = default;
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

// What one operation of the core changed, sent once when it ends: a view
// repaints what shows it, and nothing else.
struct THexNotice {
  enum TPart : unsigned {
    // Bytes changed: DataFirst .. DataLast, or from DataFirst to the end
    // (DataLast -1) when the size changed and the bytes behind moved.
    Data = 1,
    // The selection changed; SelectionBefore is what it was.
    Selection = 2,
    // The caret moved; CaretBefore is where it stood.
    Caret = 4,
    // How bytes from DisplayFirst to the end are shown changed, not the
    // bytes: change marks cut back or dropped, bookmarks, translation,
    // nibble order, mask character, byte order.
    Display = 8,
    // Insert mode or the read-only switch changed: the caret's shape and
    // the row of the append position.
    Mode = 16,
    // What the grid is laid out from changed: bytes per row, column or
    // unit, Unicode mode, digit case.
    Layout = 32,
  };
  unsigned Parts = 0;
  qint32 DataFirst = 0;
  qint32 DataLast = -1;
  qint32 DisplayFirst = 0;
  THexSelection SelectionBefore;
  THexCaret CaretBefore;
  [[nodiscard]] bool Has(TPart part) const noexcept { return (Parts & part) != 0; }
};
