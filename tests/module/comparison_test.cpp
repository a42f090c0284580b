// SPDX-License-Identifier: GPL-3.0-or-later
// Comparing two modules built by the fixture builder: what differs in the
// attribute tables, the other bytes and both checksums.
#include "base/exceptions.h"
#include "module/comparison.h"
#include "tools/modulebuilder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace module;
using modulebuilder::Build;
using modulebuilder::TAttribute;
using modulebuilder::TModuleOptions;

namespace {

QByteArray Module(const std::vector<TAttribute> &attributes, bool royl = true) {
  TModuleOptions options;
  options.Royl = royl;
  options.Attributes = attributes;
  return Build(options).Image;
}

std::vector<TAttribute> Realistic() { return modulebuilder::RealisticAttributes(); }

// The realistic table with the attribute of one ID changed by edit.
template <typename Edit> std::vector<TAttribute> With(std::uint8_t id, Edit edit) {
  auto attributes = Realistic();
  for (TAttribute &a : attributes)
    if (a.Id == id)
      edit(a);
  return attributes;
}

struct Expected {
  TDifferenceKind kind;
  std::uint8_t id;
  TAttributeField field;
  const char *hexA, *hexB, *decimalA, *decimalB; // of a change
};

void ExpectDifferences(const TModuleComparison &c, const std::vector<Expected> &expected) {
  ASSERT_EQ(c.Differences.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const TAttributeDifference &d = c.Differences[i];
    const Expected &e = expected[i];
    EXPECT_EQ(d.Kind, e.kind) << i;
    EXPECT_EQ(d.Id, e.id) << i;
    EXPECT_EQ(d.A.has_value(), e.kind != TDifferenceKind::Added) << i;
    EXPECT_EQ(d.B.has_value(), e.kind != TDifferenceKind::Removed) << i;
    if (e.kind != TDifferenceKind::Changed)
      continue;
    EXPECT_EQ(d.Field, e.field) << i;
    EXPECT_EQ(FieldText(*d.A, d.Field, TDisplayMode::Hex), QString::fromUtf8(e.hexA)) << i;
    EXPECT_EQ(FieldText(*d.B, d.Field, TDisplayMode::Hex), QString::fromUtf8(e.hexB)) << i;
    EXPECT_EQ(FieldText(*d.A, d.Field, TDisplayMode::Decimal), QString::fromUtf8(e.decimalA)) << i;
    EXPECT_EQ(FieldText(*d.B, d.Field, TDisplayMode::Decimal), QString::fromUtf8(e.decimalB)) << i;
  }
}

constexpr auto Changed = TDifferenceKind::Changed;

} // namespace

TEST(Comparison, EqualModulesOfBothGenerations) {
  for (bool royl : {true, false}) {
    const TModuleComparison c = CompareModules(Module(Realistic(), royl), Module(Realistic(), royl));
    EXPECT_TRUE(c.TablesEqual());
    EXPECT_EQ(c.OtherBytes, 0);
    EXPECT_TRUE(c.ChecksumA.Right());
    EXPECT_TRUE(c.ChecksumB.Right());
  }
}

TEST(Comparison, EachFieldIsFoundWithTheTextsOfBothModes) {
  struct Case {
    const char *name;
    std::vector<TAttribute> b;
    std::vector<Expected> expected;
  } cases[] = {
      {"raw",
       With(0x05, [](TAttribute &a) { a.Raw = 40; }),
       {{Changed, 0x05, TAttributeField::Raw, "00000000000025", "00000000000028", "37", "40"}}},
      {"extra byte",
       With(0xC2, [](TAttribute &a) { a.Extra = 1; }),
       {{Changed, 0xC2, TAttributeField::Raw, "00002E00120024", "01002E00120024", "46/18/36°C", "1/46/18/36°C"}}},
      {"value and worst",
       With(0x03,
            [](TAttribute &a) {
              a.Value = 170;
              a.Worst = 160;
            }),
       {{Changed, 0x03, TAttributeField::Value, "B2", "AA", "178", "170"},
        {Changed, 0x03, TAttributeField::Worst, "AF", "A0", "175", "160"}}},
      {"threshold",
       With(0x01, [](TAttribute &a) { a.Threshold = 6; }),
       {{Changed, 0x01, TAttributeField::Threshold, "33", "06", "51", "6"}}},
      // Only bit 7 changes: the hidden state, not the flags.
      {"hidden",
       With(0xF0, [](TAttribute &a) { a.Flags = 0x0032; }),
       {{Changed, 0xF0, TAttributeField::Hidden, "hidden", "shown", "hidden", "shown"}}},
      {"flags",
       With(0x04, [](TAttribute &a) { a.Flags = 0x0033; }),
       {{Changed, 0x04, TAttributeField::Flags, "0032", "0033", "Pf C  S", "L  Pf C  S"}}},
      // The list shows the low byte only; the high byte is still told.
      {"high flag byte",
       With(0x04, [](TAttribute &a) { a.Flags = 0x1032; }),
       {{Changed, 0x04, TAttributeField::Flags, "0032", "1032", "Pf C  S", "Pf C  S (1032)"}}},
      {"flags and hidden",
       With(0x09, [](TAttribute &a) { a.Flags = 0x00B0; }),
       {{Changed, 0x09, TAttributeField::Flags, "0032", "00B0", "Pf C  S", "C  S  H"},
        {Changed, 0x09, TAttributeField::Hidden, "shown", "hidden", "shown", "hidden"}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const TModuleComparison comparison = CompareModules(Module(Realistic()), Module(c.b));
    ExpectDifferences(comparison, c.expected);
    EXPECT_FALSE(comparison.TablesEqual());
    // Every changed byte lies in a record: nothing else differs, and the
    // checksum fields are not counted.
    EXPECT_EQ(comparison.OtherBytes, 0);
  }
}

TEST(Comparison, AnAttributeInOneModuleOnlyIsRemovedOrAdded) {
  auto withoutLast = Realistic();
  withoutLast.pop_back(); // F0, the last entry: no other entry moves
  const QByteArray all = Module(Realistic());
  const QByteArray fewer = Module(withoutLast);
  const TModuleComparison removed = CompareModules(all, fewer);
  ExpectDifferences(removed, {{TDifferenceKind::Removed, 0xF0, {}, "", "", "", ""}});
  // The threshold entry's own copy of the ID is no field of the attribute.
  EXPECT_EQ(removed.OtherBytes, 1);
  const TModuleComparison added = CompareModules(fewer, all);
  ExpectDifferences(added, {{TDifferenceKind::Added, 0xF0, {}, "", "", "", ""}});
  EXPECT_EQ(added.OtherBytes, 1);
}

TEST(Comparison, RepeatedIdsAreMatchedOccurrenceByOccurrence) {
  const std::vector<TAttribute> a = {{5, 0x33, 100, 100, 1, 0, 10}, {5, 0x33, 100, 100, 2, 0, 10}};
  const std::vector<TAttribute> b = {
      {5, 0x33, 100, 100, 1, 0, 10}, {5, 0x33, 100, 100, 3, 0, 10}, {5, 0x33, 100, 100, 4, 0, 10}};
  ExpectDifferences(CompareModules(Module(a), Module(b)),
                    {{Changed, 5, TAttributeField::Raw, "00000000000002", "00000000000003", "2", "3"},
                     {TDifferenceKind::Added, 5, {}, "", "", "", ""}});
}

TEST(Comparison, BytesOutsideTheRecordsAndDifferentLengthsAreCounted) {
  TModuleOptions longer;
  longer.TrailingBytes = 5;
  const TModuleComparison c = CompareModules(Module(Realistic()), Build(longer).Image);
  EXPECT_TRUE(c.TablesEqual());
  EXPECT_EQ(c.OtherBytes, 5);

  // A filler section byte and a wrong checksum in B.
  TModuleOptions plain;
  const auto built = Build(plain);
  QByteArray b = built.Image;
  const qint64 filler = built.SectionOffsets[0] + 10;
  b[filler] = char(b[filler] ^ 0x01);
  const TModuleComparison other = CompareModules(built.Image, b);
  EXPECT_TRUE(other.TablesEqual());
  EXPECT_EQ(other.OtherBytes, 1);
  EXPECT_TRUE(other.ChecksumA.Right());
  EXPECT_FALSE(other.ChecksumB.Right());
}

TEST(Comparison, AnUndecodableModuleRaises) {
  TModuleOptions pastEnd;
  pastEnd.AttributeSectionLength = 0x100000;
  for (const QByteArray &bad : {QByteArray("ROYL"), Build(pastEnd).Image}) {
    EXPECT_THROW((void)CompareModules(Module(Realistic()), bad), EReadError);
    EXPECT_THROW((void)CompareModules(bad, Module(Realistic())), EReadError);
  }
}

TEST(Comparison, TextAndJson) {
  const QByteArray a = Module(Realistic());
  auto fewer = With(0x05, [](TAttribute &x) { x.Raw = 40; });
  fewer.pop_back();
  QByteArray b = Module(fewer);
  // The builder's field is right; one bit off makes it wrong, and the value
  // a save would store stays the builder's.
  const std::uint32_t right = qFromLittleEndian<quint32>(b.constData() + 12);
  b[12] = char(b[12] ^ 0x10);
  auto hex8 = [](std::uint32_t v) { return QStringLiteral("%1").arg(v, 8, 16, QLatin1Char('0')).toUpper(); };
  const TModuleComparison c = CompareModules(a, b);
  EXPECT_EQ(ComparisonText(c, TDisplayMode::Decimal, QStringLiteral("a.mod"), QStringLiteral("b.mod")),
            QStringLiteral("  5 Reallocated Sectors Count                raw       37 -> 40\n"
                           "240 Head Flying Hours/Write Head (Hitachi)   removed\n"
                           "1 byte differs outside the attribute records\n"
                           "a.mod: Checksum OK\n"
                           "b.mod: Checksum wrong: stored %1, computed %2\n")
                .arg(hex8(right ^ 0x10), hex8(right)));

  const QJsonObject json =
      QJsonDocument::fromJson(ComparisonJson(c, TDisplayMode::Hex, QStringLiteral("a.mod"), QStringLiteral("b.mod")))
          .object();
  const QJsonArray list = json.value(QStringLiteral("differences")).toArray();
  ASSERT_EQ(list.size(), 2);
  const QJsonObject raw = list[0].toObject();
  EXPECT_EQ(raw.value(QStringLiteral("id")).toInt(), 5);
  EXPECT_EQ(raw.value(QStringLiteral("name")).toString(), QStringLiteral("Reallocated Sectors Count"));
  EXPECT_EQ(raw.value(QStringLiteral("change")).toString(), QStringLiteral("changed"));
  EXPECT_EQ(raw.value(QStringLiteral("field")).toString(), QStringLiteral("raw"));
  EXPECT_EQ(raw.value(QStringLiteral("a")).toString(), QStringLiteral("00000000000025"));
  EXPECT_EQ(raw.value(QStringLiteral("b")).toString(), QStringLiteral("00000000000028"));
  EXPECT_EQ(list[1].toObject().value(QStringLiteral("change")).toString(), QStringLiteral("removed"));
  EXPECT_FALSE(list[1].toObject().contains(QStringLiteral("field")));
  EXPECT_EQ(json.value(QStringLiteral("other_bytes")).toInt(), 1);
  EXPECT_EQ(json.value(QStringLiteral("a")).toObject().value(QStringLiteral("file")).toString(),
            QStringLiteral("a.mod"));
  EXPECT_TRUE(json.value(QStringLiteral("a")).toObject().value(QStringLiteral("checksum_ok")).toBool());
  EXPECT_FALSE(json.value(QStringLiteral("b")).toObject().value(QStringLiteral("checksum_ok")).toBool());
  EXPECT_EQ(json.value(QStringLiteral("b")).toObject().value(QStringLiteral("checksum_stored")).toInteger(),
            qint64(right ^ 0x10));
}

// A worst or value change that crosses the threshold is told once more as
// when_failed, in the text with "-" for never and in JSON with "".
TEST(Comparison, CrossingTheThresholdIsToldAsWhenFailed) {
  const QByteArray healthy = Module({{0x05, 0x0033, 100, 100, 0, 0, 36}});
  const QByteArray past = Module({{0x05, 0x0033, 100, 30, 0, 0, 36}});
  const QByteArray now = Module({{0x05, 0x0033, 36, 30, 0, 0, 36}});
  constexpr auto WhenFailed = TAttributeField::WhenFailed;
  ExpectDifferences(CompareModules(healthy, past), {{Changed, 5, TAttributeField::Worst, "64", "1E", "100", "30"},
                                                    {Changed, 5, WhenFailed, "", "past", "", "past"}});
  ExpectDifferences(CompareModules(past, now), {{Changed, 5, TAttributeField::Value, "64", "24", "100", "36"},
                                                {Changed, 5, WhenFailed, "past", "now", "past", "now"}});
  // Worse, but on the same side: nothing more to tell.
  ExpectDifferences(CompareModules(past, Module({{0x05, 0x0033, 90, 20, 0, 0, 36}})),
                    {{Changed, 5, TAttributeField::Value, "64", "5A", "100", "90"},
                     {Changed, 5, TAttributeField::Worst, "1E", "14", "30", "20"}});

  const TModuleComparison c = CompareModules(healthy, past);
  EXPECT_EQ(DifferingCells(c), 1); // the worst cell; when_failed has no cell of its own
  const QString text = ComparisonText(c, TDisplayMode::Decimal, QStringLiteral("a"), QStringLiteral("b"));
  EXPECT_TRUE(text.startsWith(QStringLiteral("  5 Reallocated Sectors Count                worst     100 -> 30\n"
                                             "  5 Reallocated Sectors Count                when_failed - -> past\n")))
      << text.toStdString();
  const QJsonArray list =
      QJsonDocument::fromJson(ComparisonJson(c, TDisplayMode::Hex, QStringLiteral("a"), QStringLiteral("b")))
          .object()
          .value(QStringLiteral("differences"))
          .toArray();
  ASSERT_EQ(list.size(), 2);
  EXPECT_EQ(list[1].toObject().value(QStringLiteral("field")).toString(), QStringLiteral("when_failed"));
  EXPECT_EQ(list[1].toObject().value(QStringLiteral("a")).toString(), QString());
  EXPECT_EQ(list[1].toObject().value(QStringLiteral("b")).toString(), QStringLiteral("past"));
}

TEST(Comparison, DifferingCellsCountChangedCellsOnly) {
  auto other = With(0x05, [](TAttribute &x) {
    x.Raw = 40;
    x.Value = 190;
  });
  other.pop_back();                                   // F0 only in A
  other.push_back({0xE0, 0x0032, 100, 100, 0, 0, 0}); // only in B
  const TModuleComparison c = CompareModules(Module(Realistic()), Module(other));
  EXPECT_EQ(DifferingCells(c), 2);
  EXPECT_EQ(c.Differences.size(), 4u);
}
