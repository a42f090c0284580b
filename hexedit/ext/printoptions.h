// SPDX-License-Identifier: GPL-3.0-or-later
// The settings a printout of the editor's data would use. Nothing prints
// yet; the control stores them, copies them and carries them in its
// settings text.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

enum THexPrintFlag {
  pfSelectionOnly,
  pfSelectionBold,
  pfMonochrome,
  pfUseBackgroundColor,
  pfCurrentViewOnly,
  pfIncludeRuler,
};

// A set of THexPrintFlag, one bit per ordinal.
using THexPrintFlags = std::uint8_t;

[[nodiscard]] constexpr THexPrintFlags PrintFlagBit(THexPrintFlag flag) noexcept {
  return THexPrintFlags(1u << unsigned(flag));
}

// The page texts: index 0 the header, 1 the footer.
using THexPrintHeaders = std::array<QString, 2>;

class THexPrintOptions {
public:
  // The margins every new object starts with (left, top, right, bottom),
  // one record for the whole process.
  [[nodiscard]] static std::array<qint32, 4> &DefaultMargins() noexcept {
    static std::array<qint32, 4> margins{20, 15, 25, 25};
    return margins;
  }

  // Margins by index: 1 left, 2 top, 3 right, anything else bottom.
  [[nodiscard]] qint32 Margin(int index) const noexcept { return margins_[Slot(index)]; }
  void SetMargin(int index, qint32 value) noexcept { margins_[Slot(index)] = value; }
  [[nodiscard]] qint32 MarginLeft() const noexcept { return Margin(1); }
  void SetMarginLeft(qint32 value) noexcept { SetMargin(1, value); }
  [[nodiscard]] qint32 MarginTop() const noexcept { return Margin(2); }
  void SetMarginTop(qint32 value) noexcept { SetMargin(2, value); }
  [[nodiscard]] qint32 MarginRight() const noexcept { return Margin(3); }
  void SetMarginRight(qint32 value) noexcept { SetMargin(3, value); }
  [[nodiscard]] qint32 MarginBottom() const noexcept { return Margin(4); }
  void SetMarginBottom(qint32 value) noexcept { SetMargin(4, value); }

  // Page texts by index: 0 header, 1 footer.
  [[nodiscard]] const QString &PageText(int index) const noexcept { return texts_[index == 0 ? 0 : 1]; }
  void SetPageText(int index, const QString &value) { texts_[index == 0 ? 0 : 1] = value; }
  [[nodiscard]] const QString &PageHeader() const noexcept { return PageText(0); }
  void SetPageHeader(const QString &value) { SetPageText(0, value); }
  [[nodiscard]] const QString &PageFooter() const noexcept { return PageText(1); }
  void SetPageFooter(const QString &value) { SetPageText(1, value); }

  [[nodiscard]] THexPrintFlags Flags() const noexcept { return flags_; }
  void SetFlags(THexPrintFlags value) noexcept { flags_ = value; }

  void Assign(const THexPrintOptions &source) { *this = source; }
  [[nodiscard]] bool operator==(const THexPrintOptions &) const = default;

private:
  static int Slot(int index) noexcept { return index >= 1 && index <= 3 ? index - 1 : 3; }

  std::array<qint32, 4> margins_ = DefaultMargins();
  THexPrintHeaders texts_;
  THexPrintFlags flags_ = PrintFlagBit(pfSelectionBold) | PrintFlagBit(pfMonochrome);
};
