// SPDX-License-Identifier: GPL-3.0-or-later
// The layout of the undo records.
#include "hexedit/model/undorecord.h"

#include "hexedit/model/codepages.h"

namespace undorecord {

// Scans the kind bits from bit 0 up to ukAllSaved, so when a flags word has several kind bits set,
// the lowest one wins. With none set it returns ukAllSaved + 1. Example: flags 0x2004 (bit 2 and
// ufModified) gives ukInsert, 2.
int KindOfFlags(std::uint32_t flags) noexcept {
  for (int kind = 0; kind <= ukAllSaved; ++kind)
    if (flags & (1u << kind))
      return kind;
  return ukAllSaved + 1;
}

QString DefaultDescription(int kind) {
  static const char *const texts[] = {
      "Change byte(s)",  "Remove data",           "Insert buffer",  "Replace",
      "Append buffer",   "Insert nibble",         "Delete nibble",  "Convert",
      "Cursor movement", "Multiple modification", "All data saved",
  };
  // Any kind outside 0 to ukAllSaved gives an empty string, including the value KindOfFlags
  // returns for a flags word without a kind bit.
  return kind >= 0 && kind <= ukAllSaved ? QString::fromLatin1(texts[kind]) : QString();
}

void Put32(std::uint8_t *at, std::uint32_t value) noexcept {
  at[0] = std::uint8_t(value);
  at[1] = std::uint8_t(value >> 8);
  at[2] = std::uint8_t(value >> 16);
  at[3] = std::uint8_t(value >> 24);
}

std::uint32_t Get32(const std::uint8_t *at) noexcept {
  return std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 | std::uint32_t(at[3]) << 24;
}

// The fields are written unaligned at fixed offsets: size at 0, flags, caret, position, count and
// second count at 4 to 23, the translation byte at 24, bytes per unit at 25. The header therefore
// ends at HeaderSize, 29.
void PutHeader(std::uint8_t *at, qint32 size, const THeader &header) noexcept {
  Put32(at, std::uint32_t(size));
  Put32(at + 4, header.Flags);
  Put32(at + 8, std::uint32_t(header.Caret));
  Put32(at + 12, std::uint32_t(header.Position));
  Put32(at + 16, std::uint32_t(header.Count));
  Put32(at + 20, std::uint32_t(header.SecondCount));
  at[24] = header.Translation;
  Put32(at + 25, std::uint32_t(header.BytesPerUnit));
}

// The size field at offset 0 is not read back; callers take the record length from the span or
// from the trailing size.
THeader GetHeader(const std::uint8_t *at) noexcept {
  THeader h;
  h.Flags = Get32(at + 4);
  h.Caret = GetI32(at + 8);
  h.Position = GetI32(at + 12);
  h.Count = GetI32(at + 16);
  h.SecondCount = GetI32(at + 20);
  h.Translation = at[24];
  h.BytesPerUnit = GetI32(at + 25);
  return h;
}

void PutSelection(std::uint8_t *at, const TSelection &selection) noexcept {
  Put32(at, std::uint32_t(selection.Start));
  Put32(at + 4, std::uint32_t(selection.End));
  Put32(at + 8, std::uint32_t(selection.Anchor));
}

TSelection GetSelection(const std::uint8_t *at) noexcept { return {GetI32(at), GetI32(at + 4), GetI32(at + 8)}; }

TStep ParseStep(std::span<const std::uint8_t> record) noexcept {
  TStep step;
  step.Header = GetHeader(record.data());
  step.Data = record.data() + HeaderSize;
  if (step.Header.Flags & ufSelection)
    step.Selection = record.data() + record.size() - SizeFieldSize - SelectionSize;
  return step;
}

QString StepText(std::span<const std::uint8_t> record) {
  const auto total = qint64(record.size());
  const std::uint8_t *rec = record.data();
  const THeader h = GetHeader(rec);
  // A group step keeps its own text in its data area as a length byte followed by that many bytes.
  // A zero length falls through to the stored description or the default.
  if (h.Kind() == ukGroup && rec[HeaderSize] > 0)
    return codepages::AnsiToString(QByteArrayView(rec + HeaderSize + 1, rec[HeaderSize]));
  if (h.Flags & ufDescription) {
    // The description length field sits before the optional selection and the trailing size, and
    // the text ends where the length field begins. Example: total 60 with a selection gives 60 - 4
    // - 12 - 4 = 40.
    const qint64 lengthAt =
        total - SizeFieldSize - ((h.Flags & ufSelection) ? SelectionSize : 0) - DescriptionLengthSize;
    const qint64 length = Get32(rec + lengthAt);
    // A stored length larger than its own offset would start before the record, so such a record
    // falls back to the kind's default text.
    if (length <= lengthAt)
      return codepages::AnsiToString(QByteArrayView(rec + lengthAt - length, length));
  }
  return DefaultDescription(h.Kind());
}

} // namespace undorecord
