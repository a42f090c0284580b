// SPDX-License-Identifier: GPL-3.0-or-later
// The data inspector's codec and its write-back.
#include "hexedit/model/bytevalues.h"

#include "base/exceptions.h"
#include "hexedit/model/codepages.h"
#include "hexedit/model/hexeditorcore.h"
#include "hexedit/model/numbertext.h"

#include <array>
#include <bit>
#include <charconv>
#include <vector>

namespace bytevalues {

namespace {

using enum TField;

// Info indexes this table by the TField value, so its rows must stay in enum order. The columns
// are field, name, width in bytes, signed, and editable.
constexpr std::array<TFieldInfo, 13> FieldTable = {{
    {Binary, "binary", 1, false, true},
    {Int8, "int8", 1, true, true},
    {UInt8, "uint8", 1, false, true},
    {Int16, "int16", 2, true, true},
    {UInt16, "uint16", 2, false, true},
    {Int32, "int32", 4, true, true},
    {UInt32, "uint32", 4, false, true},
    {UInt48, "uint48", 6, false, true},
    {Int64, "int64", 8, true, true},
    {UInt64, "uint64", 8, false, true},
    {Float32, "float32", 4, false, false},
    {Float64, "float64", 8, false, false},
    {Character, "character", 1, false, false},
}};

// The width bytes as one unsigned number in the given order.
std::uint64_t Assemble(std::span<const std::uint8_t> bytes, int width, bool bigEndian) {
  // Byte i of the number comes from position i (little end) or width-1-i (big end). Bytes 12 34
  // give 0x3412 little-endian and 0x1234 big-endian.
  std::uint64_t value = 0;
  for (int i = 0; i < width; ++i)
    value |= std::uint64_t(bytes[size_t(bigEndian ? width - 1 - i : i)]) << (8 * i);
  return value;
}

// Inverse of Assemble: only the low width bytes of value are written.
QByteArray Disassemble(std::uint64_t value, int width, bool bigEndian) {
  QByteArray bytes(width, '\0');
  for (int i = 0; i < width; ++i)
    bytes[bigEndian ? width - 1 - i : i] = char((value >> (8 * i)) & 0xFF);
  return bytes;
}

template <typename T> QString ShortestText(T value) {
  // The shortest text that reads back as the same value.
  char buffer[64];
  // With no format given, to_chars writes the shortest digits that read back as the same value.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return QString::fromLatin1(buffer, result.ptr - buffer);
}

// Names of the display-page bytes that draw nothing visible.
QString CharacterText(std::uint8_t b) {
  static constexpr const char *Controls[32] = {
      "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT", "LF",  "VT",  "FF", "CR", "SO", "SI",
      "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB", "CAN", "EM", "SUB", "ESC", "FS", "GS", "RS", "US"};
  // Bytes 0 to 31 take their names from the table by index.
  if (b < 32)
    return QString::fromLatin1(Controls[b]);
  switch (b) {
  case 0x20:
    return QStringLiteral("SP");
  case 0x7F:
    return QStringLiteral("DEL");
  case 0xA0:
    return QStringLiteral("NBSP");
  case 0xAD:
    return QStringLiteral("SHY");
  default:
    break;
  }
  // Other bytes go through the display code page; a character that does not print is shown as U+
  // and four uppercase hex digits.
  const QChar c = codepages::AnsiToUnicode(b);
  if (!c.isPrint())
    return QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
  return QString(c);
}

std::uint64_t MaxOf(const TFieldInfo &info) {
  const int bits = 8 * info.Width - (info.Signed ? 1 : 0);
  // int16 gives 15 bits and 32767; a 64-bit unsigned field gives UINT64_MAX directly, because a
  // shift by 64 is undefined.
  return bits >= 64 ? UINT64_MAX : (std::uint64_t(1) << bits) - 1;
}

QString RangeText(const TFieldInfo &info) {
  const std::uint64_t max = MaxOf(info);
  // Signed fields run from -(max+1): int8 reads "int8 takes -128 to 127".
  const QString low = info.Signed ? QStringLiteral("-") + QString::number(max + 1) : QStringLiteral("0");
  return QStringLiteral("%1 takes %2 to %3").arg(QLatin1String(info.Name), low, QString::number(max));
}

TEncoded Refused(QString message) { return {{}, std::move(message)}; }

TEncoded EncodeBinary(QStringView text) {
  QString digits = text.toString();
  // Spaces may appear anywhere: "1010 0001" gives 0xA1. A bad digit only clears ok, and the loop
  // keeps going; the value is then discarded.
  digits.remove(QLatin1Char(' '));
  bool ok = !digits.isEmpty() && digits.size() <= 8;
  std::uint8_t value = 0;
  for (const QChar c : digits) {
    ok = ok && (c == u'0' || c == u'1');
    value = std::uint8_t(value << 1 | (c == u'1' ? 1 : 0));
  }
  if (!ok)
    return Refused(
        QStringLiteral("\"%1\" is not a binary byte: enter up to 8 digits 0 or 1.").arg(text.trimmed().toString()));
  return {QByteArray(1, char(value)), {}};
}

TEncoded EncodeInteger(const TFieldInfo &info, QStringView text, bool bigEndian) {
  const TNumberText number = ParseNumberText(text);
  const QString typed = text.trimmed().toString();
  if (number.Status == TNumberText::TStatus::Malformed)
    return Refused(QStringLiteral("\"%1\" is not a whole number: %2 (decimal, or hex as 0x1F, 1Fh or $1F).")
                       .arg(typed, RangeText(info)));
  const std::uint64_t max = MaxOf(info);
  // A negative value may reach one further than a positive one: -128 for int8.
  const std::uint64_t limit = number.Negative ? (info.Signed ? max + 1 : 0) : max;
  if (number.Status == TNumberText::TStatus::TooLarge || number.Magnitude > limit)
    return Refused(QStringLiteral("\"%1\" is out of range: %2.").arg(typed, RangeText(info)));
  // Two's complement of the magnitude; the width's bytes keep the low end.
  const std::uint64_t value = number.Negative ? 0 - number.Magnitude : number.Magnitude;
  return {Disassemble(value, info.Width, bigEndian), {}};
}

} // namespace

std::span<const TFieldInfo> Fields() noexcept { return FieldTable; }

const TFieldInfo &Info(TField field) noexcept { return FieldTable[size_t(field)]; }

QString Decode(TField field, std::span<const std::uint8_t> bytes, bool bigEndian) {
  const TFieldInfo &info = Info(field);
  // Too few bytes for the field's width gives an empty text.
  if (bytes.size() < size_t(info.Width))
    return {};
  const std::uint64_t raw = Assemble(bytes, info.Width, bigEndian);
  switch (field) {
  case Binary:
    return QStringLiteral("%1").arg(raw, 8, 2, QLatin1Char('0'));
  case Float32:
    return ShortestText(std::bit_cast<float>(std::uint32_t(raw)));
  case Float64:
    return ShortestText(std::bit_cast<double>(raw));
  case Character:
    // A character is always the first byte alone, so byte order does not apply.
    return CharacterText(bytes[0]);
  default:
    break;
  }
  if (info.Signed) {
    // Sign extension from the field's width.
    const int unused = 64 - 8 * info.Width;
    // Shifting left moves the field's top bit into bit 63, and the signed shift right copies it
    // back down: int16 0xFFFE gives -2.
    return QString::number(qint64(raw << unused) >> unused);
  }
  return QString::number(raw);
}

TEncoded Encode(TField field, QStringView text, bool bigEndian) {
  const TFieldInfo &info = Info(field);
  // Fields marked not editable (the floats and the character) are refused with a message.
  if (!info.Editable)
    return Refused(QStringLiteral("The %1 field only shows the data.").arg(QLatin1String(info.Name)));
  if (field == Binary)
    return EncodeBinary(text);
  return EncodeInteger(info, text, bigEndian);
}

void Overwrite(THexEditorCore &editor, qint32 position, QByteArrayView bytes, const char *description) {
  const qint32 count = qint32(bytes.size());
  // Compared in 64 bits so that position plus count cannot overflow.
  if (position < 0 || count < 0 || qint64(position) + count > editor.DataSize())
    throw EHexEditor(QStringLiteral("Data position/length out of data bounds"));
  const QString name = QString::fromLatin1(description);
  std::vector<qint32> changed;
  // Only bytes that differ are recorded; if none differ, nothing is recorded or written.
  for (qint32 i = 0; i < count; ++i)
    if (editor.ByteAt(position + i) != std::uint8_t(bytes[i]))
      changed.push_back(position + i);
  if (changed.empty())
    return;
  // One step per changed byte keeps each byte's change mark for undo; a
  // group joins them into the one edit the user made.
  const bool single = changed.size() == 1;
  for (const qint32 p : changed)
    editor.RecordUndo(THexUndoStorage::ukChange, p, 1, 0, single ? name : QString());
  if (!single)
    editor.RecordMultiUndo(qint32(changed.size()), name);
  // The per-byte change marks are set only outside insert mode.
  if (!editor.InsertMode())
    for (const qint32 p : changed)
      editor.SetByteModified(p, true);
  // The whole range is written, unchanged bytes included.
  editor.WriteData(bytes.data(), position, count);
}

} // namespace bytevalues
