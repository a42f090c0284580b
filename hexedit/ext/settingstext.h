// SPDX-License-Identifier: GPL-3.0-or-later
// The hex editor's settings text without the editor: the names it may
// carry, its lines, and the conversion between property values and their
// texts. QtCore only; the control walks its own property table with these.
#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <variant>
#include <vector>

namespace hexsettings {

// The names a settings text may carry, compared without regard to case.
// One of them names no property of the colour set and so never appears in a
// produced text; a line carrying it is an error.
inline constexpr std::array<const char *, 69> PublicPropertyNames{
    "ShowRuler",
    "DrawGutter3D",
    "CreateBackup",
    "BackupExtension",
    "OleDragDrop",
    "ClipboardAsHexText",
    "FlushClipboardAtShutDown",
    "SupportsOtherClipFormats",
    "UseEditorFontForPrinting",
    "ZoomOnWheel",
    "BytesPerRow",
    "BytesPerColumn",
    "Translation",
    "OffsetFormat",
    "CaretKind",
    "FocusFrame",
    "SwapNibbles",
    "MaskChar",
    "NoSizeChange",
    "AllowInsertMode",
    "DrawGridLines",
    "ReadOnlyView",
    "HideSelection",
    "GraySelectionIfNotFocused",
    "GutterWidth",
    "MaxUndo",
    "InsertMode",
    "HexLowerCase",
    "Colors.Background",
    "Colors.ChangedBackground",
    "Colors.ChangedText",
    "Colors.CursorFrame",
    "Colors.NonFocusCursorFrame",
    "Colors.Offset",
    "Colors.OddColumn",
    "Colors.EvenColumn",
    "Colors.CurrentOffsetBackground",
    "Colors.OffsetBackGround",
    "Colors.CurrentOffset",
    "Colors.ActiveFieldBackground",
    "Colors.Grid",
    "PrintFont.Charset",
    "PrintFont.Color",
    "PrintFont.Name",
    "PrintFont.Size",
    "PrintFont.Style",
    "PrintOptions.MarginLeft",
    "PrintOptions.MarginTop",
    "PrintOptions.MarginRight",
    "PrintOptions.MarginBottom",
    "PrintOptions.PageHeader",
    "PrintOptions.PageFooter",
    "PrintOptions.Flags",
    "Font.Charset",
    "Font.Color",
    "Font.Name",
    "Font.Size",
    "Font.Style",
    "BytesPerUnit",
    "RulerBytesPerUnit",
    "ShowPositionIfNotFocused",
    "UnicodeChars",
    "UnicodeBigEndian",
    "BytesPerBlock",
    "SeparateBlocksInCharField",
    "FindProgress",
    "RulerNumberBase",
    "Colors.CrooshairBackground",
    "AutoBytesPerRow",
};

// The name equals an entry of PublicPropertyNames, ignoring case.
[[nodiscard]] bool IsListedName(QStringView name) noexcept;

enum class TValueKind { Boolean, Integer, Enumeration, Set, Char, Color, String };

// What a property takes: integers within [Min, Max]; enumerations and sets
// by their member names, in ordinal order.
struct TValueType {
  TValueKind Kind = TValueKind::Integer;
  qint32 Min = std::numeric_limits<qint32>::min();
  qint32 Max = std::numeric_limits<qint32>::max();
  std::span<const char *const> Members{};
};

// A property value: a number (booleans 0 and 1, enumerations by ordinal,
// sets by bit mask with bit n for the n-th member, characters by code,
// colours as red + 256 green + 65536 blue) or a text.
using TValue = std::variant<qint64, QString>;

// The value's text in a settings line: True and False for booleans,
// decimal for every other number, texts as they are.
[[nodiscard]] QString ValueText(const TValue &value, const TValueType &type);

// The value a line's text gives a property, or none when the property
// rejects it. A decimal integer sets booleans, enumerations, sets,
// characters and integers directly; other texts set booleans and
// enumerations by member name ignoring case, and sets in the form
// "[name,name]". Texts go to text properties as they stand.
[[nodiscard]] std::optional<TValue> ParseValue(QStringView text, const TValueType &type);

// A decimal integer with an optional sign and nothing else, within 64 bits.
[[nodiscard]] std::optional<qint64> ParseInteger(QStringView text) noexcept;

// One line that holds an "=": the name before the first one, the value after
// it, and its number in the text (from 1).
struct TSettingsLine {
  int Number = 0;
  QString Name;
  QString Value;
};

// The lines of a text split at CR LF, CR or LF; lines without "=" are left
// out.
[[nodiscard]] std::vector<TSettingsLine> SplitSettingsText(const QString &text);

// The error of a line that names no property, or whose value its property
// rejects (reason: the property's own message, may be empty).
[[noreturn]] void RaiseUnknownProperty(const TSettingsLine &line);
[[noreturn]] void RaiseInvalidValue(const TSettingsLine &line, const QString &reason = QString());

} // namespace hexsettings
