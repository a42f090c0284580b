// SPDX-License-Identifier: GPL-3.0-or-later
// The offset gutter's text: the little format language of OffsetFormat, the
// texts it produces, and the OnGetOffsetText hook that may replace it.
// Headless; the control owns one instance and forwards its layout changes.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

// OnGetOffsetText: the data position and the text the handler fills in.
using THexGetOffsetTextEvent = std::function<void(qint64 number, QString &offsetText)>;

class THexOffsetFormat {
public:
  static constexpr const char *DefaultFormat = "-!10:0x|";

  // What the format's unit may follow; given to every parse because "R%",
  // "C%" and a missing unit take their value from the layout.
  struct TUnitSources {
    int BytesPerRow = 16;
    int BytesPerColumn = 2;
    int RulerUnit = 1; // the used ruler unit
  };

  // Parses DefaultFormat.
  THexOffsetFormat();

  // Parses text and stores it with its parsed values; on an error nothing
  // changes and the EHexEditor is passed on.
  void Parse(const QString &text, const TUnitSources &sources);
  [[nodiscard]] const QString &Format() const noexcept { return format_; }

  // The parsed values.
  [[nodiscard]] const QString &Prefix() const noexcept { return parsed_.Prefix; }
  [[nodiscard]] const QString &Suffix() const noexcept { return parsed_.Suffix; }
  [[nodiscard]] int MinDigits() const noexcept { return parsed_.MinDigits; }
  [[nodiscard]] int Radix() const noexcept { return parsed_.Radix; }
  [[nodiscard]] int Unit() const noexcept { return parsed_.Unit; }
  [[nodiscard]] bool AutoWidth() const noexcept { return parsed_.AutoWidth; }
  [[nodiscard]] bool UnitFollowsBytesPerRow() const noexcept { return parsed_.FollowsRow; }
  [[nodiscard]] bool UnitFollowsBytesPerColumn() const noexcept { return parsed_.FollowsColumn; }
  [[nodiscard]] bool UnitFollowsRulerUnit() const noexcept { return parsed_.FollowsRuler; }

  // Layout changes a following unit takes over, unchecked.
  void BytesPerRowChanged(int value) noexcept;
  void BytesPerColumnChanged(int value) noexcept;
  void RulerUnitChanged(int value) noexcept;

  // The gutter text of a data position.
  [[nodiscard]] QString GetOffsetText(qint64 position, bool hexLowerCase);

  // Characters the gutter must hold when the last row starts at
  // lastRowPosition; adjusts an automatic minimum digit count on the way.
  [[nodiscard]] int GutterCharacters(qint64 lastRowPosition, bool hexLowerCase);

  // True while the handler is asked for the widest text (the gutter size).
  [[nodiscard]] bool OffsetIsMaximal() const noexcept { return offsetIsMaximal_; }

  THexGetOffsetTextEvent OnGetOffsetText;

  // The one routine that reads numbers in format texts: hexadecimal, any
  // case; raises on any other character. Saturates instead of overflowing.
  [[nodiscard]] static qint64 FormatNumber(const QString &text);

private:
  struct TParsed {
    QString Prefix, Suffix;
    int MinDigits = 1;
    int Radix = 16;
    int Unit = 1;
    bool AutoWidth = false;
    bool FollowsRow = false;
    bool FollowsColumn = false;
    bool FollowsRuler = false;
  };
  [[nodiscard]] static TParsed ParseText(const QString &text, const TUnitSources &sources);
  [[nodiscard]] QString FormatText(qint64 position, bool hexLowerCase) const;
  [[nodiscard]] bool HandlerUsable() const noexcept { return OnGetOffsetText && !inHandler_; }
  QString CallHandler(qint64 number, bool maximal);

  QString format_;
  TParsed parsed_;
  bool inHandler_ = false;
  bool offsetIsMaximal_ = false;
};
