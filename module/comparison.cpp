// SPDX-License-Identifier: GPL-3.0-or-later
// Comparing two modules.
#include "module/comparison.h"

#include <QBitArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <map>

namespace module {

namespace {

struct TDecoded {
  TAttributeTable Attributes;
  qint64 SectionLength = 0;
};

// Decodes one image as opening it would; the section table and directory info are kept only long
// enough to take the attribute section's length. An EReadError from DecodeModule reaches
// CompareModules' caller.
TDecoded Decode(const QByteArray &image) {
  TSectionTable table;
  TDirectoryInfo info;
  TDecoded out;
  out.Attributes = DecodeModule(image, table, info);
  out.SectionLength = table.Lengths[AttributeSectionIndex];
  return out;
}

// The compared fields in the order their differences are told, each with
// its name and when two entries differ in it. A field's text is its
// column's, unless Text says otherwise.
struct TComparedField {
  TAttributeField Field;
  const char *Name;
  // True when two matched entries differ in this field; CompareModules adds one Changed difference
  // for each field where it is true.
  bool (*Differs)(const TAttributeEntry &a, const TAttributeEntry &b);
  // Null means FieldText shows the field as its column does.
  QString (*Text)(const TAttributeEntry &entry, TDisplayMode mode) = nullptr;
};

// For one matched pair, Changed differences follow this order. An entry whose value dropped below
// its threshold gives a "value" line and then a "when_failed" line.
const TComparedField ComparedFields[] = {
    {TAttributeField::Value, "value",
     [](const TAttributeEntry &a, const TAttributeEntry &b) { return a.Value != b.Value; }},
    {TAttributeField::Worst, "worst",
     [](const TAttributeEntry &a, const TAttributeEntry &b) { return a.Worst != b.Worst; }},
    {TAttributeField::Threshold, "threshold",
     [](const TAttributeEntry &a, const TAttributeEntry &b) { return a.Threshold != b.Threshold; }},
    {TAttributeField::Raw, "raw", [](const TAttributeEntry &a, const TAttributeEntry &b) { return a.Raw != b.Raw; }},
    {TAttributeField::Flags, "flags",
     [](const TAttributeEntry &a, const TAttributeEntry &b) {
       // The hidden bit is masked out so that hiding an attribute is reported once, under
       // "hidden", and not also as a flags change.
       return (a.Flags & ~HiddenFlag) != (b.Flags & ~HiddenFlag);
     },
     [](const TAttributeEntry &entry, TDisplayMode mode) {
       // The list shows the low byte only; a difference in the high byte
       // must still be visible.
       if (mode == TDisplayMode::Hex)
         return FlagsWordText(entry.Flags);
       QString names = FlagsText(entry.FlagByte()).trimmed();
       // Bits above the low byte have no names in the list's text, so the whole word is added in
       // parentheses. For 0x010F the names of 0x0F are followed by the text of the word.
       if (entry.Flags > 0xFF)
         names += QStringLiteral(" (") + FlagsWordText(entry.Flags) + QLatin1Char(')');
       return names;
     }},
    {TAttributeField::Hidden, "hidden",
     [](const TAttributeEntry &a, const TAttributeEntry &b) { return a.Hidden() != b.Hidden(); },
     [](const TAttributeEntry &entry, TDisplayMode) {
       return entry.Hidden() ? QStringLiteral("hidden") : QStringLiteral("shown");
     }},
    // Told even beside the value or worst change that caused it: crossing
    // the threshold is what a technician looks for.
    {TAttributeField::WhenFailed, "when_failed",
     [](const TAttributeEntry &a, const TAttributeEntry &b) { return a.WhenFailed() != b.WhenFailed(); },
     [](const TAttributeEntry &entry, TDisplayMode) { return WhenFailedName(entry.WhenFailed()); }},
};

// An empty text (never failed) would leave a gap in a line.
QString LineText(const QString &text) { return text.isEmpty() ? QStringLiteral("-") : text; }

// A linear search of ComparedFields. Any field passed in must have an entry there, or
// Q_UNREACHABLE is reached.
const TComparedField &Compared(TAttributeField field) {
  for (const TComparedField &compared : ComparedFields)
    if (compared.Field == field)
      return compared;
  Q_UNREACHABLE();
  return ComparedFields[0];
}

// Marks the image bytes the attribute comparison looks at: every byte the
// decoding took into a used entry's record or threshold. A byte the
// decoding did not read (past the table's length or the section's end) is
// left to the byte count.
void MarkCovered(const TDecoded &decoded, QBitArray &covered) {
  const TAttributeTable &t = decoded.Attributes;
  // at is an offset within one table. It is skipped when it lies at or past the smaller of the
  // table's length and AttributeTableSize, or when the table offset plus at reaches the section's
  // length. Otherwise its image position is marked.
  auto mark = [&](std::uint32_t tableOffset, std::uint32_t tableLength, qint64 at) {
    if (at >= std::min<qint64>(tableLength, AttributeTableSize) || tableOffset + at >= decoded.SectionLength)
      return;
    const qint64 position = t.SectionOffset + tableOffset + at;
    // The directory may give the section a length that runs past the image; positions beyond the
    // longer image are dropped, not added.
    if (position < covered.size())
      covered.setBit(position);
  };
  for (const TAttributeEntry &e : t.Entries) {
    // Records start at table offset 2, AttributeRecordSize bytes apart. With 12-byte records,
    // Index 3 starts at 2 + 36 = 38 and covers bytes 38 to 49.
    const qint64 start = 2 + qint64(AttributeRecordSize) * e.Index;
    for (int k = 0; k < AttributeRecordSize; ++k)
      mark(t.ValueOffset, t.ValueLength, start + k);
    // Only the byte at start + 1 of the threshold table's record is marked, so the rest of a
    // threshold record still counts among the other bytes.
    mark(t.ThresholdOffset, t.ThresholdLength, start + 1);
  }
}

// Each module's stored checksum changes with any other byte, so its field is left out of the
// count. For ROYL this is bits 12 to 15; for the older format it is bit 3. When covered is shorter
// than the field's end, nothing is marked.
void MarkChecksumField(TGeneration generation, QBitArray &covered) {
  const TGenerationFormat &format = GenerationFormat(generation);
  const qsizetype end = format.ChecksumOffset + format.ChecksumWidth;
  if (covered.size() >= end)
    covered.fill(true, format.ChecksumOffset, end);
}

// Walks every position of the longer image. An unmarked position at or past the end of the shorter
// image counts as differing. For images of 100 and 104 bytes, positions 100 to 103 count unless
// they are marked.
qint64 CountOtherBytes(const QByteArray &a, const QByteArray &b, const QBitArray &covered) {
  qint64 count = 0;
  const qint64 common = std::min(a.size(), b.size());
  for (qint64 i = 0; i < covered.size(); ++i)
    if (!covered.testBit(i) && (i >= common || a[i] != b[i]))
      ++count;
  return count;
}

// The word given for a change in JSON. The text uses it only for added and removed entries, and
// prints the field for a change.
QString ChangeName(TDifferenceKind kind) {
  switch (kind) {
  case TDifferenceKind::Changed:
    return QStringLiteral("changed");
  case TDifferenceKind::Added:
    return QStringLiteral("added");
  case TDifferenceKind::Removed:
    return QStringLiteral("removed");
  }
  return {};
}

// The stored and computed values are widened to qint64, so a 32-bit checksum above 2^31 stays
// positive in JSON.
QJsonObject ChecksumJson(const QString &file, const TChecksumState &state) {
  return QJsonObject{{QStringLiteral("file"), file},
                     {QStringLiteral("checksum_ok"), state.Right()},
                     {QStringLiteral("checksum_stored"), qint64(state.Stored)},
                     {QStringLiteral("checksum_computed"), qint64(state.Computed)},
                     {QStringLiteral("checksum"), ChecksumText(state)}};
}

} // namespace

TModuleComparison CompareModules(const QByteArray &a, const QByteArray &b) {
  const TDecoded da = Decode(a);
  const TDecoded db = Decode(b);
  TModuleComparison out;
  out.ChecksumA = ChecksumState(a);
  out.ChecksumB = ChecksumState(b);

  // The k-th entry with an ID in A is matched with the k-th one in B.
  std::map<std::uint8_t, std::vector<const TAttributeEntry *>> inB;
  for (const TAttributeEntry &e : db.Attributes.Entries)
    inB[e.Id].push_back(&e);
  std::map<std::uint8_t, size_t> taken;
  for (const TAttributeEntry &ea : da.Attributes.Entries) {
    // For an ID that B lacks, operator[] inserts an empty list, so A's entry is reported as
    // removed.
    const auto &candidates = inB[ea.Id];
    // Counts how many of B's entries with this ID are already matched. If A has ID 5 twice and B
    // has it once, the first is compared and the second is removed (k = 1, size 1).
    size_t &k = taken[ea.Id];
    if (k >= candidates.size()) {
      // Field is only a placeholder for a removal; A's entry is kept so the report can name it.
      out.Differences.push_back({TDifferenceKind::Removed, ea.Id, TAttributeField::Value, ea, std::nullopt});
      continue;
    }
    const TAttributeEntry &eb = *candidates[k++];
    // A pair that differs in nothing adds nothing, so TablesEqual holds only when every entry is
    // matched and equal.
    for (const TComparedField &compared : ComparedFields)
      if (compared.Differs(ea, eb))
        out.Differences.push_back({TDifferenceKind::Changed, ea.Id, compared.Field, ea, eb});
  }
  // The n-th occurrence of an ID in B (counting from 0) is added when n is at least the number
  // matched. If B has ID 5 three times and two were matched, the third is added. For an ID A never
  // had, taken inserts 0, so every occurrence is added.
  std::map<std::uint8_t, size_t> seen;
  for (const TAttributeEntry &eb : db.Attributes.Entries)
    if (seen[eb.Id]++ >= taken[eb.Id])
      out.Differences.push_back({TDifferenceKind::Added, eb.Id, TAttributeField::Value, std::nullopt, eb});

  // Sized to the longer image, so CountOtherBytes visits every position of either module.
  QBitArray covered(std::max(a.size(), b.size()));
  // Both modules' records are marked, so a byte that only one module's table reaches is still left
  // out of the count.
  MarkCovered(da, covered);
  MarkCovered(db, covered);
  // Each module's own generation is marked. A ROYL module compared with an older one therefore
  // excludes both checksum fields.
  MarkChecksumField(out.ChecksumA.Generation, covered);
  MarkChecksumField(out.ChecksumB.Generation, covered);
  out.OtherBytes = CountOtherBytes(a, b, covered);
  return out;
}

int DifferingCells(const TModuleComparison &comparison) {
  return int(
      std::count_if(comparison.Differences.begin(), comparison.Differences.end(), [](const TAttributeDifference &d) {
        // A changed field with no column (ColumnOf below 0) marks no cell, so it is not counted.
        return d.Kind == TDifferenceKind::Changed && ColumnOf(d.Field) >= 0;
      }));
}

QString FieldName(TAttributeField field) { return QLatin1StringView(Compared(field).Name); }

QString FieldText(const TAttributeEntry &entry, TAttributeField field, TDisplayMode mode) {
  if (const auto text = Compared(field).Text)
    return text(entry, mode);
  // A field without its own Text is looked up by its column index, so such a field must have a
  // column.
  return AttributeColumns[ColumnOf(field)].Text(entry, mode);
}

// Each line is the ID, the name padded to 40 characters, and then either the field name padded to
// 9 with "old -> new", or "added" or "removed". Then come the byte count (singular for exactly 1)
// and one checksum line per file.
QString ComparisonText(const TModuleComparison &comparison, TDisplayMode mode, const QString &nameA,
                       const QString &nameB) {
  QString text;
  for (const TAttributeDifference &d : comparison.Differences) {
    text += IdText(d.Id, mode) + QLatin1Char(' ') + AttributeName(d.Id).leftJustified(40) + QLatin1Char(' ');
    if (d.Kind == TDifferenceKind::Changed)
      text += FieldName(d.Field).leftJustified(9) + QLatin1Char(' ') + LineText(FieldText(*d.A, d.Field, mode)) +
              QStringLiteral(" -> ") + LineText(FieldText(*d.B, d.Field, mode));
    else
      text += ChangeName(d.Kind);
    text += QLatin1Char('\n');
  }
  text += comparison.OtherBytes == 1
              ? QStringLiteral("1 byte differs outside the attribute records\n")
              : QStringLiteral("%1 bytes differ outside the attribute records\n").arg(comparison.OtherBytes);
  text += nameA + QStringLiteral(": ") + ChecksumText(comparison.ChecksumA) + QLatin1Char('\n');
  text += nameB + QStringLiteral(": ") + ChecksumText(comparison.ChecksumB) + QLatin1Char('\n');
  return text;
}

// Unlike the text, field values are not passed through LineText, so an empty when_failed stays "".
// In each item, "a" and "b" are field texts; at the top level they are checksum objects.
QByteArray ComparisonJson(const TModuleComparison &comparison, TDisplayMode mode, const QString &nameA,
                          const QString &nameB) {
  QJsonArray list;
  for (const TAttributeDifference &d : comparison.Differences) {
    QJsonObject item{{QStringLiteral("id"), d.Id},
                     {QStringLiteral("name"), AttributeName(d.Id)},
                     {QStringLiteral("change"), ChangeName(d.Kind)}};
    if (d.Kind == TDifferenceKind::Changed) {
      item.insert(QStringLiteral("field"), FieldName(d.Field));
      item.insert(QStringLiteral("a"), FieldText(*d.A, d.Field, mode));
      item.insert(QStringLiteral("b"), FieldText(*d.B, d.Field, mode));
    }
    list.append(item);
  }
  return QJsonDocument(QJsonObject{{QStringLiteral("differences"), list},
                                   {QStringLiteral("other_bytes"), comparison.OtherBytes},
                                   {QStringLiteral("a"), ChecksumJson(nameA, comparison.ChecksumA)},
                                   {QStringLiteral("b"), ChecksumJson(nameB, comparison.ChecksumB)}})
      .toJson(QJsonDocument::Indented);
}

} // namespace module
