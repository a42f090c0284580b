// SPDX-License-Identifier: GPL-3.0-or-later
// Attribute section decoding and the texts of the attribute list, on
// generated modules and tables of cases.
#include "base/exceptions.h"
#include "module/attributecolumns.h"
#include "module/attributes.h"
#include "tools/modulebuilder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace module;
using modulebuilder::Build;
using modulebuilder::TAttribute;
using modulebuilder::TModuleOptions;

// Readable failures for the texts under test.
void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// DecodeModule also fills a section table and directory info; this helper drops them and returns
// only the attribute table.
TAttributeTable Decode(const QByteArray &image) {
  TSectionTable table;
  TDirectoryInfo info;
  return DecodeModule(image, table, info);
}

// Joins the low 48 bits of Raw with Extra in bits 48..55 into the 56-bit raw value the decoder
// reports: Raw 0x2D with Extra 0x09 gives 0x09'0000'0000'002D.
std::uint64_t Raw56(const TAttribute &a) { return (a.Raw & 0xFFFFFFFFFFFFull) | (std::uint64_t(a.Extra) << 48); }

// The expected texts contain UTF-8 characters such as the degree sign, so they are read as UTF-8.
QString Q(const char *utf8) { return QString::fromUtf8(utf8); }

} // namespace

// ---------------------------------------------------------------- texts

TEST(AttributeTexts, RawValueInEveryModeAndIdKind) {
  struct Case {
    std::uint8_t id;
    std::uint64_t raw; // 56 bits: extra byte on top
    const char *hex;
    const char *decimal;
  } cases[] = {
      // Counter IDs: words joined from the top, the extra byte as a fourth word.
      {5, 0x05, "00000000000005", "5"},
      {9, 0x0000'0000'3154, "00000000003154", "12628"},
      {5, 0x0000'0002'0001ull, "00000000020001", "0/2/1"},
      {5, 0x0003'0000'0000ull, "00000300000000", "3/0/0"},
      {5, 0x07'0000'0000'0000ull, "07000000000000", "7/0/0/0"},
      {252, 0xFF'FFFF'FFFF'FFFFull, "FFFFFFFFFFFFFF", "255/65535/65535/65535"},
      // Temperature IDs: the extra byte is ignored while both upper words are zero.
      {194, 0x0037'0014'002Dull, "0000370014002D", "55/20/45°C"},
      {194, 0x2D, "0000000000002D", "45°C"},
      {194, 0x09'0000'0000'002Dull, "0900000000002D", "45°C"},
      {190, 0x01'0002'0003'0004ull, "01000200030004", "1/2/3/4°C"},
      {231, 0x0000'0001'0024ull, "00000000010024", "0/1/36°C"},
      // Same raw bytes under a counter ID keep every word.
      {1, 0x09'0000'0000'002Dull, "0900000000002D", "9/0/0/45"},
      // Other IDs: the whole 56-bit number.
      {4, 0x0000'0001'0000ull, "00000000010000", "65536"},
      {255, 0xFF'FFFF'FFFF'FFFFull, "FFFFFFFFFFFFFF", "72057594037927935"},
  };
  // Each raw value is checked in both display modes, and the message names the ID and the hex
  // text.
  for (const Case &c : cases) {
    EXPECT_EQ(RawText(c.id, c.raw, TDisplayMode::Hex), Q(c.hex)) << int(c.id) << " " << c.hex;
    EXPECT_EQ(RawText(c.id, c.raw, TDisplayMode::Decimal), Q(c.decimal)) << int(c.id) << " " << c.hex;
  }
}

TEST(AttributeTexts, HealthScale) {
  struct Case {
    int value, threshold, worst;
    int stars;
  } cases[] = {
      {100, 6, 100, 10},                      // p = 9400 div 94 = 100
      {100, 100, 100, 1},                     // threshold equal to the scale: scale 101, p = 0
      {100, 100, 50, 1},  {100, 240, 100, 1}, // threshold above the scale
      {0, 0, 0, 1},       {12, 0, 12, 2},     // p = 12: only 11 is below it
      {11, 0, 11, 1},                         // p = 11 is not above 11
      {150, 0, 150, 8},                       // scale 200, p = 75
      {250, 0, 250, 11},                      // scale 235, p = 106: all ten further stars
      {201, 0, 100, 9},                       // scale chosen from the larger of value and worst
      {90, 10, 253, 4},                       // worst 253 widens the scale to 235: p = 35
      {10, 50, 100, 8},                       // below the threshold counts by distance: p = 80
  };
  // The expected text is a row of `stars` asterisks, computed from value, threshold and worst as
  // traced in the comments above.
  for (const Case &c : cases)
    EXPECT_EQ(HealthText(c.value, c.threshold, c.worst), QString(c.stars, QLatin1Char('*')))
        << c.value << "/" << c.threshold << "/" << c.worst;
}

TEST(AttributeTexts, FlagNamesInBitOrder) {
  // Each set bit adds a three-character slot, lowest bit first. For example 0x33 sets bits 0, 1, 4
  // and 5, giving L, Pf, C and S; 0x0C sets bits 2 and 3, giving Pr and Er.
  EXPECT_EQ(FlagsText(0x00), QString());
  EXPECT_EQ(FlagsText(0x33), Q("L  Pf C  S  "));
  EXPECT_EQ(FlagsText(0x80), Q("H  "));
  EXPECT_EQ(FlagsText(0xFF), Q("L  Pf Pr Er C  S  U  H  "));
  EXPECT_EQ(FlagsText(0x0C), Q("Pr Er "));
}

TEST(AttributeTexts, NamesWithTheirSpecialCharacters) {
  // IDs between named ones and IDs past the table, 256 included, fall back to "Unknown
  // Attributes".
  const std::pair<std::uint16_t, const char *> cases[] = {
      {0, "Invalid attribute identifier"},
      {1, "Raw Read Error Count"},
      {13, "Soft Read Error Rate"},
      {14, "Unknown Attributes"},
      {102, "Unknown Attributes"},
      {194, "HDA Temperature °C (Cur/Max/Min)"},
      {218, "FlashROM ECC Corr. count  (IBM)"},
      {219, "Unknown Attributes"},
      {231, "HDA Temperature %øC at WrCom"},
      {254, "Free Fall Protection / G-SENSOR Shock Counter"},
      {255, "Unknown Attributes"},
      {256, "Unknown Attributes"},
  };
  for (const auto &[id, name] : cases)
    EXPECT_EQ(AttributeName(id), Q(name)) << id;
  // These pin the exact code points, U+00B0 and U+00F8, so a different character that looks the
  // same fails.
  EXPECT_EQ(AttributeName(194).at(16), QChar(0xB0));
  EXPECT_EQ(AttributeName(231).at(17), QChar(0xF8));
}

TEST(AttributeTexts, CellsOfBothModes) {
  TAttributeEntry e;
  e.Id = 0xC2;
  // Only the low byte, 0x22, reaches the list: bits 1 and 5 give "0022" in hex and "Pf S  " in
  // decimal.
  e.Flags = 0x0122; // the list shows the low byte only
  e.Value = 0x6F;
  e.Worst = 0x09;
  e.Threshold = 0;
  e.Raw = 0x0037'0014'002Dull;
  const TAttributeCells hex = AttributeCells(e, TDisplayMode::Hex);
  const TAttributeCells dec = AttributeCells(e, TDisplayMode::Decimal);
  const TAttributeCells wantHex = {
      Q(" C2"), Q("HDA Temperature °C (Cur/Max/Min)"), Q("6F"), Q("09"), Q("00"), Q("0000370014002D"), Q("******"),
      Q("0022")};
  const TAttributeCells wantDec = {
      Q("194"),   Q("HDA Temperature °C (Cur/Max/Min)"), Q("111"), Q("9"), Q("0"), Q("55/20/45°C"), Q("******"),
      Q("Pf S  ")};
  EXPECT_EQ(hex, wantHex);
  EXPECT_EQ(dec, wantDec);

  // In both modes ID 5 becomes "  5", padded to three characters like " C2".
  e.Id = 5;
  EXPECT_EQ(AttributeCells(e, TDisplayMode::Hex)[0], Q("  5"));
  EXPECT_EQ(AttributeCells(e, TDisplayMode::Decimal)[0], Q("  5"));
  e.Id = 0xFF;
  EXPECT_EQ(AttributeCells(e, TDisplayMode::Hex)[0], Q(" FF"));
  // FlagsWordText keeps all 16 bits as four hex digits.
  EXPECT_EQ(FlagsWordText(0x00B2), Q("00B2"));
}

// ---------------------------------------------------------------- decoding

struct LayoutCase {
  // The name of the instantiation; the other fields set the builder's Royl option, the directory
  // and section versions and the label expected after decoding.
  const char *name;
  bool royl;
  std::uint16_t directoryVersion;
  std::uint16_t sectionVersion;
  const char *label;
};

class AttributeLayout : public ::testing::TestWithParam<LayoutCase> {};

// The generated attributes and the decoded entries must match one to one, in order.
TEST_P(AttributeLayout, DecodesEveryAttributeOfTheGeneratedTable) {
  const LayoutCase &c = GetParam();
  TModuleOptions options;
  options.Royl = c.royl;
  options.DirectoryVersion = c.directoryVersion;
  options.SectionVersion = c.sectionVersion;
  const auto built = Build(options);

  const TAttributeTable t = Decode(built.Image);
  EXPECT_TRUE(t.Present);
  // The long layout is chosen exactly when the section version is 1280 or more.
  EXPECT_EQ(t.LongLayout, c.sectionVersion >= 1280);
  EXPECT_EQ(t.Label, Q(c.label));
  ASSERT_EQ(t.Entries.size(), options.Attributes.size());
  for (size_t i = 0; i < options.Attributes.size(); ++i) {
    const TAttribute &a = options.Attributes[i];
    const TAttributeEntry &e = t.Entries[i];
    EXPECT_EQ(e.Index, int(i));
    EXPECT_EQ(e.Id, a.Id);
    EXPECT_EQ(e.Flags, a.Flags);
    EXPECT_EQ(e.Value, a.Value);
    EXPECT_EQ(e.Worst, a.Worst);
    EXPECT_EQ(e.Threshold, a.Threshold);
    EXPECT_EQ(e.Raw, Raw56(a));
    // Records are 12 bytes and follow 2 bytes at the start of the value table, so entry i starts
    // at offset + 2 + 12i.
    EXPECT_EQ(e.RecordOffset, built.ValueTableOffset + 2 + 12 * qint64(i));
    // An entry is hidden exactly when bit 0x80 of its flags is set.
    EXPECT_EQ(e.Hidden(), (a.Flags & 0x80) != 0);
  }
}

// The label reads VESK2 for section versions from 1280 up and STD below, followed by the version
// in hex with at least three digits: 1280 gives 500 and 0xA5 gives 0A5. The lambda names each
// instantiation after its case.
INSTANTIATE_TEST_SUITE_P(Layouts, AttributeLayout,
                         ::testing::Values(LayoutCase{"RoylLong", true, 1280, 1280, "VESK2: Section Ver:500"},
                                           LayoutCase{"RoylShort", true, 1280, 0xA5, "STD: Section Ver:0A5"},
                                           LayoutCase{"OlderShort", false, 1279, 1279, "STD: Section Ver:4FF"},
                                           LayoutCase{"OlderLong", false, 0x100, 0x1234, "VESK2: Section Ver:1234"}),
                         [](const auto &param) { return std::string(param.param.name); });

TEST(AttributeDecoding, UnusedEntryInTheMiddleLeavesNoRowAndKeepsPositions) {
  TModuleOptions options;
  // Attribute fields are ID, flags, value, worst, raw, extra and threshold. The middle entry has
  // ID 0 and is unused.
  options.Attributes = {{1, 0x0F, 200, 200, 0, 0, 51}, {0, 0, 0, 0, 0, 0, 99}, {5, 0x33, 198, 197, 37, 0, 140}};
  const auto built = Build(options);
  const TAttributeTable t = Decode(built.Image);
  ASSERT_EQ(t.Entries.size(), 2u);
  EXPECT_EQ(t.Entries[1].Id, 5);
  // The skipped entry leaves no row, but the third entry keeps index 2 and its record offset skips
  // two records, 24 bytes.
  EXPECT_EQ(t.Entries[1].Index, 2);
  EXPECT_EQ(t.Entries[1].Threshold, 140); // its own position's threshold, not the unused entry's
  EXPECT_EQ(t.Entries[1].RecordOffset, built.ValueTableOffset + 2 + 24);
  // EntryAt looks entries up by table position and gives null for an unused one.
  EXPECT_EQ(t.EntryAt(1), nullptr);
  ASSERT_NE(t.EntryAt(2), nullptr);
  EXPECT_EQ(t.EntryAt(2)->Id, 5);
}

TEST(AttributeDecoding, ThresholdsFollowPositionNotId) {
  TModuleOptions options;
  options.Attributes = {{1, 0x0F, 200, 200, 0, 0, 51}, {5, 0x33, 198, 198, 37, 0, 140}};
  auto built = Build(options);
  // The threshold table lists the IDs the other way round: positions win.
  built.Image[built.ThresholdTableOffset + 2] = char(5);
  built.Image[built.ThresholdTableOffset + 14] = char(1);
  const TAttributeTable t = Decode(built.Image);
  ASSERT_EQ(t.Entries.size(), 2u);
  EXPECT_EQ(t.Entries[0].Threshold, 51);
  EXPECT_EQ(t.Entries[1].Threshold, 140);
}

TEST(AttributeDecoding, TableLengthsCutShortOrBeyondTheBuffers) {
  const std::vector<TAttribute> attrs = {
      {1, 0x0F, 200, 200, 0, 0, 51}, {3, 0x03, 178, 175, 6075, 0, 21}, {5, 0x33, 198, 198, 37, 0, 140}};
  struct Case {
    const char *name;
    std::uint16_t sectionVersion;
    int tableEntries;
    std::optional<std::uint32_t> valueLength, thresholdLength;
    size_t rows;
    std::vector<int> thresholds;
  } cases[] = {
      // Two entries and the ID byte of the third are inside the value table.
      {"value table to the third ID", 1280, 30, 2 + 24 + 1, {}, 3, {51, 21, 140}},
      {"value table of two entries", 0x100, 30, 2 + 24, {}, 2, {51, 21}},
      {"threshold table of one entry", 1280, 30, {}, 2 + 12, 3, {51, 0, 0}},
      {"empty tables", 0x100, 30, 0, 0, 0, {}},
      // Beyond the 514-byte buffers and beyond the section: read as far as both go.
      {"lengths far above 514", 1280, 42, 0x7FFFFFFF, 0xFFFFFFFF, 3, {51, 21, 140}},
      {"short-layout lengths above 514", 0x100, 50, 0xFFFF, 600, 3, {51, 21, 140}},
  };
  for (const Case &c : cases) {
    TModuleOptions options;
    options.SectionVersion = c.sectionVersion;
    options.Attributes = attrs;
    options.TableEntries = c.tableEntries;
    options.ValueLengthField = c.valueLength;
    options.ThresholdLengthField = c.thresholdLength;
    const TAttributeTable t = Decode(Build(options).Image);
    ASSERT_EQ(t.Entries.size(), c.rows) << c.name;
    for (size_t i = 0; i < c.rows; ++i)
      EXPECT_EQ(t.Entries[i].Threshold, c.thresholds[i]) << c.name << " row " << i;
  }
}

// 45 entries make tables of 2 + 45 × 12 = 542 bytes.
TEST(AttributeDecoding, OnlyFortyTwoEntriesAreScannedAndLongTablesAreCutTo514Bytes) {
  TModuleOptions options;
  options.TableEntries = 45; // 542-byte tables
  options.Attributes.assign(45, TAttribute{});
  options.Attributes[0] = {1, 0x0F, 200, 200, 0, 0, 51};
  options.Attributes[41] = {9, 0x32, 83, 83, 12628, 0, 7};
  // Index 41 is the 42nd entry, the last one scanned, so index 42 is never decoded even though it
  // holds a valid ID.
  options.Attributes[42] = {12, 0x32, 100, 100, 1198, 0, 0}; // 43rd entry: never a row
  // This filled entry starts at byte 2 + 43 × 12 = 518, past the 514 bytes that are copied.
  options.Attributes[43] = {0xAA, 0xAAAA, 0xAA, 0xAA, 0xAAAAAAAAAAAA, 0xAA, 0xAA};
  const auto built = Build(options);
  const TAttributeTable t = Decode(built.Image);
  ASSERT_EQ(t.Entries.size(), 2u);
  EXPECT_EQ(t.Entries[1].Id, 9);
  EXPECT_EQ(t.Entries[1].Index, 41);
  EXPECT_EQ(t.Entries[1].Threshold, 7);
  // The buffer holds exactly the table's first 514 bytes.
  const QByteArray first514 = built.Image.mid(built.ValueTableOffset, 514);
  // The stored value table must equal the first 514 bytes of the image's table, byte for byte.
  EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(t.ValueTable.data()), 514), first514);
}

// Without an attribute section the table is empty and absent, and the label comes from the
// directory alone.
TEST(AttributeDecoding, AbsentShortAndOverlongSections) {
  TModuleOptions absent;
  absent.WithAttributeSection = false;
  absent.OtherSections = 9;
  absent.DirectoryVersion = 1279;
  const TAttributeTable none = Decode(Build(absent).Image);
  EXPECT_FALSE(none.Present);
  EXPECT_TRUE(none.Entries.empty());
  EXPECT_EQ(none.Label, Q("STD"));

  // Shorter than its header: nothing decoded, no error, the directory's label.
  struct Short {
    std::uint16_t sectionVersion;
    std::uint32_t length;
  } shorts[] = {{0x100, 19}, {0x100, 1}, {1280, 31}, {1280, 20}};
  for (const Short &s : shorts) {
    TModuleOptions options;
    options.SectionVersion = s.sectionVersion;
    options.AttributeSectionLength = s.length;
    const TAttributeTable t = Decode(Build(options).Image);
    EXPECT_FALSE(t.Present) << s.length;
    EXPECT_TRUE(t.Entries.empty()) << s.length;
    EXPECT_EQ(t.Label, Q("VESK2")) << s.length;
  }
  // Just long enough for the short header: decoded, though its tables lie outside.
  TModuleOptions exact;
  exact.SectionVersion = 0x100;
  exact.AttributeSectionLength = 20;
  const TAttributeTable headerOnly = Decode(Build(exact).Image);
  EXPECT_TRUE(headerOnly.Present);
  EXPECT_TRUE(headerOnly.Entries.empty());
  EXPECT_EQ(headerOnly.Label, Q("STD: Section Ver:100"));

  // Reaching past the end of the module: the copy fails.
  for (std::uint32_t length : {0x10000u, 0xFFFFFFFFu}) {
    TModuleOptions options;
    options.AttributeSectionLength = length;
    const QByteArray image = Build(options).Image;
    try {
      (void)Decode(image);
      // Reached only if Decode returned without throwing.
      ADD_FAILURE() << "no error for length " << length;
    } catch (const EReadError &e) {
      EXPECT_TRUE(e.Message().startsWith(Q("Stream read error\nsection 10 (offset 0x"))) << e.what();
    }
  }
}

TEST(AttributeDecoding, RecordOffsetsUseTheWholeLongTableOffset) {
  // A value table beyond 64 KiB into the section: its 16-bit low half would
  // address other bytes.
  TModuleOptions options;
  // The gap puts the value table more than 64 KiB into the section, so its offset needs more than
  // 16 bits.
  options.TableGap = 0x10000;
  const auto built = Build(options);
  const TAttributeTable t = Decode(built.Image);
  ASSERT_EQ(t.Entries.size(), options.Attributes.size());
  EXPECT_GT(t.ValueOffset, 0xFFFFu);
  for (const TAttributeEntry &e : t.Entries) {
    EXPECT_EQ(e.RecordOffset, built.ValueTableOffset + 2 + 12 * e.Index);
    // The byte at each record offset must be the entry's ID, which shows that the offset points at
    // its record.
    EXPECT_EQ(std::uint8_t(built.Image[e.RecordOffset]), e.Id);
  }
}

// ---------------------------------------------------------------- export

TEST(AttributeExport, FixedWidthLinesWithTheDegreeSignReplaced) {
  // Cells are given directly, so this checks only the line format: the degree sign becomes a
  // backquote and the cells are padded to the column widths.
  const std::vector<TAttributeCells> rows = {
      {Q(" C2"), Q("HDA Temperature °C (Cur/Max/Min)"), Q("111"), Q("97"), Q("0"), Q("55/20/45°C"), Q("*****"),
       Q("Pf C  ")},
      {Q("  5"), Q("Soft Read Error Rate / Thermal Asperity Counter Detected"), Q("C6"), Q("C6"), Q("8C"),
       Q("00000000000025"), Q("**********"), Q("0033")},
      // Longer cells than their widths are kept whole.
      {Q("12345"), Q("x"), Q("123456"), Q(""), Q(""), Q("255/65535/65535/65535"), Q("***********"), Q("")},
  };
  // The cells of the third row are longer than their widths; they are kept whole and push the
  // later fields to the right.
  const QString want =
      Q("  C2 HDA Temperature `C (Cur/Max/Min)          111   97    0     55/20/45`C *****      Pf C  \n"
        "   5 Soft Read Error Rate / Thermal Asperity    C6   C6   8C 00000000000025 ********** 0033\n"
        "12345 x                                        123456           255/65535/65535/65535 *********** \n");
  EXPECT_EQ(ExportText(rows), want);
  // No rows give an empty text, without a newline.
  EXPECT_EQ(ExportText(std::vector<TAttributeCells>{}), QString());
}

TEST(AttributeExport, TableTextFollowsTheDisplayMode) {
  TModuleOptions options;
  // 55 << 32 | 20 << 16 | 45 fills the three words shown as 55/20/45; the unused middle entry
  // gives no line.
  options.Attributes = {{0xC2, 0x0022, 111, 97, (std::uint64_t(55) << 32) | (std::uint64_t(20) << 16) | 45, 0, 0},
                        {0, 0, 0, 0, 0, 0, 0},
                        {5, 0x0033, 198, 198, 37, 0, 140}};
  const TAttributeTable t = Decode(Build(options).Image);
  EXPECT_EQ(ExportText(t, TDisplayMode::Hex),
            Q("  C2 HDA Temperature `C (Cur/Max/Min)           6F   61   00 0000370014002D ******     0022\n"
              "   5 Reallocated Sectors Count                  C6   C6   8C 00000000000025 ********** 0033\n"));
  EXPECT_EQ(ExportText(t, TDisplayMode::Decimal),
            Q(" 194 HDA Temperature `C (Cur/Max/Min)          111   97    0     55/20/45`C ******     Pf S  \n"
              "   5 Reallocated Sectors Count                 198  198  140             37 ********** L  Pf C  S  \n"));
}

TEST(AttributeExport, JsonRowsCarryTheWholeNumbers) {
  TModuleOptions options;
  // Flags 0x01A2 include bit 0x80, so this row is hidden.
  options.Attributes = {{0xC2, 0x01A2, 111, 97, (std::uint64_t(55) << 32) | (std::uint64_t(20) << 16) | 45, 0, 0},
                        {0, 0, 0, 0, 0, 0, 0},
                        {4, 0x0032, 100, 100, 0xFFFFFFFFFFFF, 0xFF, 6}};
  const QByteArray json = ExportJson(Decode(Build(options).Image));
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
  ASSERT_EQ(error.error, QJsonParseError::NoError) << json.toStdString();
  const QJsonArray rows = doc.object().value(QStringLiteral("attributes")).toArray();
  ASSERT_EQ(rows.size(), 2);
  const QJsonObject a = rows[0].toObject();
  EXPECT_EQ(a.value(QStringLiteral("id")).toInt(), 194);
  EXPECT_EQ(a.value(QStringLiteral("name")).toString(), Q("HDA Temperature °C (Cur/Max/Min)"));
  EXPECT_EQ(a.value(QStringLiteral("value")).toInt(), 111);
  EXPECT_EQ(a.value(QStringLiteral("worst")).toInt(), 97);
  EXPECT_EQ(a.value(QStringLiteral("thresh")).toInt(), 0);
  const QJsonObject flags = a.value(QStringLiteral("flags")).toObject();
  EXPECT_EQ(flags.value(QStringLiteral("value")).toInt(), 0x01A2);
  EXPECT_TRUE(flags.value(QStringLiteral("hidden")).toBool());
  const QJsonObject raw = a.value(QStringLiteral("raw")).toObject();
  EXPECT_EQ(raw.value(QStringLiteral("value")).toInteger(), 0x00370014002Dll);
  EXPECT_EQ(raw.value(QStringLiteral("string")).toString(), Q("55/20/45°C"));
  EXPECT_EQ(a.value(QStringLiteral("health")).toString(), Q("******")); // p = 11100 div 200 = 55

  const QJsonObject b = rows[1].toObject();
  // Flags 0x0032 do not have bit 0x80 set.
  EXPECT_FALSE(b.value(QStringLiteral("flags")).toObject().value(QStringLiteral("hidden")).toBool());
  // 2^56 - 1 does not fit a double: it must come out digit for digit.
  EXPECT_TRUE(json.contains("72057594037927935")) << json.toStdString();
  EXPECT_EQ(b.value(QStringLiteral("raw")).toObject().value(QStringLiteral("string")).toString(),
            Q("72057594037927935"));

  // Even without a section the JSON holds an attributes array, empty.
  TModuleOptions empty;
  empty.WithAttributeSection = false;
  empty.OtherSections = 9;
  const QJsonDocument none = QJsonDocument::fromJson(ExportJson(Decode(Build(empty).Image)));
  EXPECT_TRUE(none.object().value(QStringLiteral("attributes")).isArray());
  EXPECT_TRUE(none.object().value(QStringLiteral("attributes")).toArray().isEmpty());
}

// Value, worst and threshold around the boundaries, as smartctl's
// WHEN_FAILED reads them: failing now when the value is at or below a
// non-zero threshold, failed in the past when only the worst value is.
TEST(AttributeDecoding, WhenFailedFromValueWorstAndThreshold) {
  const struct {
    std::uint8_t value, worst, threshold;
    TWhenFailed when;
    const char *json;
  } cases[] = {
      {100, 100, 0, TWhenFailed::Never, ""},   // no threshold: never fails
      {0, 0, 0, TWhenFailed::Never, ""},       // not even at zero
      {37, 37, 36, TWhenFailed::Never, ""},    // one above
      {36, 36, 36, TWhenFailed::Now, "now"},   // at it
      {35, 40, 36, TWhenFailed::Now, "now"},   // below, worst above
      {37, 36, 36, TWhenFailed::Past, "past"}, // worst at it, value one above
      {37, 35, 36, TWhenFailed::Past, "past"}, // worst below
      {200, 1, 1, TWhenFailed::Past, "past"},  {1, 1, 1, TWhenFailed::Now, "now"},
      {255, 0, 1, TWhenFailed::Past, "past"},  {2, 2, 1, TWhenFailed::Never, ""},
  };
  TModuleOptions options;
  options.Attributes.clear();
  for (const auto &c : cases)
    options.Attributes.push_back({0x05, 0x0033, c.value, c.worst, 0, 0, c.threshold});
  const TAttributeTable table = Decode(Build(options).Image);
  ASSERT_EQ(table.Entries.size(), std::size(cases));
  const QJsonArray rows =
      QJsonDocument::fromJson(ExportJson(table)).object().value(QStringLiteral("attributes")).toArray();
  ASSERT_EQ(rows.size(), qsizetype(std::size(cases)));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto &c = cases[i];
    SCOPED_TRACE(testing::Message() << "value " << int(c.value) << ", worst " << int(c.worst) << ", threshold "
                                    << int(c.threshold));
    const TAttributeEntry &e = table.Entries[i];
    EXPECT_EQ(e.WhenFailed(), c.when);
    // Failing and FailedInPast must agree with WhenFailed.
    EXPECT_EQ(e.Failing(), c.when == TWhenFailed::Now);
    EXPECT_EQ(e.FailedInPast(), c.when == TWhenFailed::Past);
    const QJsonValue when = rows[qsizetype(i)].toObject().value(QStringLiteral("when_failed"));
    ASSERT_TRUE(when.isString());
    // A Never case gives an empty string, not a missing key.
    EXPECT_EQ(when.toString(), QLatin1String(c.json));
  }
}
