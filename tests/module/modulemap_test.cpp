// SPDX-License-Identifier: GPL-3.0-or-later
// The map of the hand-laid module against offsets worked out from the file
// format, and of damaged modules, which map as far as they can be read.
#include "fixedmodule.h"
#include "module/modulemap.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace module;

// Declared here so that googletest can print QString values in failure messages.
void PrintTo(const QString &text, std::ostream *os);

namespace {

// One expected region: its path, byte offset, length and the text of its Value.
struct TExpected {
  const char *Path;
  qint64 Offset;
  qint64 Length;
  const char *Value; // UTF-8
};

// Everything after the header, which differs by generation.
const TExpected Body[] = {
    {"directory", 0x18, 0x70, "VESK2"},
    {"directory/version", 0x18, 2, "0x500 (1280), 4-byte entries"},
    {"directory/entry count", 0x34, 4, "10"},
    {"directory/entry 1", 0x38, 8, "section 1 at 0x88 (136), 8 bytes"},
    {"directory/entry 1/offset", 0x38, 4, "0x88 (136)"},
    {"directory/entry 1/length", 0x3C, 4, "8"},
    {"directory/entry 2", 0x40, 8, "absent"},
    {"directory/entry 10", 0x80, 8, "section 10 at 0x90 (144), 156 bytes"},
    {"directory/entry 10/offset", 0x80, 4, "0x90 (144)"},
    {"directory/entry 10/length", 0x84, 4, "156"},
    {"section 1", 0x88, 8, "8 bytes"},
    {"section 10", 0x90, 156, "attributes, 156 bytes"},
    {"section 10/header", 0x90, 32, "VESK2"},
    {"section 10/header/version", 0x90, 2, "0x500 (1280)"},
    {"section 10/header/value table offset", 0x98, 4, "0x20 (32)"},
    {"section 10/header/value table length", 0x9C, 4, "62"},
    {"section 10/header/threshold table offset", 0xA8, 4, "0x5E (94)"},
    {"section 10/header/threshold table length", 0xAC, 4, "62"},
    {"section 10/value table", 0xB0, 62, "62 bytes"},
    {"section 10/value table/attribute 05", 0xB2, 12, "Reallocated Sectors Count"},
    {"section 10/value table/attribute 05/ID", 0xB2, 1, "05 (5)"},
    {"section 10/value table/attribute 05/flags", 0xB3, 2, "0033 L Pf C S"},
    {"section 10/value table/attribute 05/value", 0xB5, 1, "100"},
    {"section 10/value table/attribute 05/worst", 0xB6, 1, "100"},
    {"section 10/value table/attribute 05/raw", 0xB7, 6, "37"},
    {"section 10/value table/attribute 05/extra byte", 0xBD, 1, "0"},
    {"section 10/value table/attribute C2", 0xCA, 12, "HDA Temperature °C (Cur/Max/Min)"},
    {"section 10/value table/attribute C2/raw", 0xCF, 6, "55/20/45°C"},
    {"section 10/value table/attribute F0/flags", 0xD7, 2, "00B2 Pf C S H"},
    {"section 10/value table/attribute F0/extra byte", 0xE1, 1, "3"},
    {"section 10/value table/attribute 04", 0xE2, 12, "Number of Spin-Up Times / Start/Stop Count"},
    {"section 10/value table/attribute 04/flags", 0xE3, 2, "0132 Pf C S"},
    {"section 10/threshold table", 0xEE, 62, "62 bytes"},
    {"section 10/threshold table/attribute 05", 0xF0, 12, "36"},
    {"section 10/threshold table/attribute 05/threshold", 0xF1, 1, "36"},
    {"section 10/threshold table/attribute 04/threshold", 0x121, 1, "20"},
};

// The generation's header rows are joined with the shared Body rows. Each path must be found with
// the same offset, length and value and with no problem. An ASSERT here ends only this helper.
void ExpectRegions(const TModuleMap &map, std::initializer_list<TExpected> header) {
  std::vector<TExpected> all(header);
  all.insert(all.end(), std::begin(Body), std::end(Body));
  for (const TExpected &e : all) {
    const int i = map.Find(QString::fromUtf8(e.Path));
    ASSERT_GE(i, 0) << e.Path;
    const TMapRegion &r = map.Regions[size_t(i)];
    EXPECT_EQ(r.Offset, e.Offset) << e.Path;
    EXPECT_EQ(r.Length, e.Length) << e.Path;
    EXPECT_EQ(r.Value, QString::fromUtf8(e.Value)) << e.Path;
    EXPECT_TRUE(r.Problem.isEmpty()) << e.Path << ": " << r.Problem.toStdString();
  }
}

// The image is taken by value, so the caller's copy stays intact and each damaged module starts
// from the original.
QByteArray WithWord(QByteArray image, qint64 offset, std::uint32_t value) {
  qToLittleEndian<quint32>(value, image.data() + offset);
  return image;
}

// Returns "<no region>" when the path is not mapped, so a missing region is not mistaken for one
// without a problem.
QString ProblemOf(const TModuleMap &map, const char *path) {
  const int i = map.Find(QString::fromLatin1(path));
  return i < 0 ? QStringLiteral("<no region>") : map.Regions[size_t(i)].Problem;
}

} // namespace

// Both generations place the directory at 0x18, so the Body offsets serve both and only the header
// rows differ.
TEST(ModuleMap, RoylModuleNamesEveryField) {
  const TModuleMap map = MapModule(fixedmodule::Royl());
  ExpectRegions(map, {{"header", 0, 16, "ROYL"},
                      {"header/signature", 0, 4, "ROYL"},
                      {"header/directory offset", 6, 2, "0x18 (24)"},
                      {"header/checksum word", 12, 4, "63350FD8 (right)"}});
  // The unused entry has no record, and its threshold no name.
  EXPECT_EQ(map.Find(u"section 10/value table/attribute 00"), -1);
  // 0xBE starts entry 1's record (0xB0 + 2 + 12), which is the unused one, so its byte maps to the
  // enclosing table. 0xFD does the same in the threshold table.
  EXPECT_EQ(map.RegionAt(0xBE), map.Find(u"section 10/value table"));
  EXPECT_EQ(map.RegionAt(0xFD), map.Find(u"section 10/threshold table"));
  // The two trailing bytes mean nothing.
  EXPECT_EQ(map.RegionAt(300), -1);
  EXPECT_EQ(map.RegionAt(301), -1);
  // RegionAt returns the innermost region: 0xBA lies in the raw field, the record and the value
  // table, and the raw field is what it gives.
  EXPECT_EQ(map.RegionAt(0xBA), map.Find(u"section 10/value table/attribute 05/raw"));
}

TEST(ModuleMap, OlderModuleHasItsChecksumByteAndFixedDirectory) {
  const TModuleMap map = MapModule(fixedmodule::Older());
  ExpectRegions(map, {{"header", 0, 24, "older"}, {"header/checksum byte", 3, 1, "73 (right)"}});
  EXPECT_EQ(map.Find(u"header/signature"), -1);
  EXPECT_EQ(map.Find(u"header/directory offset"), -1);
}

// Width and Number hold a numeric field's byte count and its little-endian value. C2's raw bytes
// give 0x370014002D, whose pieces 37h, 14h and 2Dh read as 55, 20 and 45.
TEST(ModuleMap, FieldsCarryTheirWidthNumberAndTint) {
  const TModuleMap map = MapModule(fixedmodule::Royl());
  const TMapRegion &raw = map.Regions[size_t(map.Find(u"section 10/value table/attribute C2/raw"))];
  EXPECT_EQ(raw.Width, 6);
  EXPECT_EQ(raw.Number, 0x370014002Du);
  const TMapRegion &flags = map.Regions[size_t(map.Find(u"section 10/value table/attribute 04/flags"))];
  EXPECT_EQ(flags.Width, 2);
  EXPECT_EQ(flags.Number, 0x0132u);
  // Text regions and regions that only contain others have Width 0.
  EXPECT_EQ(map.Regions[size_t(map.Find(u"header/signature"))].Width, 0); // text, not typed over
  EXPECT_EQ(map.Regions[size_t(map.Find(u"section 10"))].Width, 0);

  EXPECT_EQ(map.Regions[size_t(map.Find(u"header"))].Tint, TRegionTint::Header);
  EXPECT_EQ(map.Regions[size_t(map.Find(u"directory"))].Tint, TRegionTint::Directory);
  const char *records[] = {"05", "C2", "F0", "04"};
  // The used records alternate even and odd tints in order, skipping the unused entry, so C2 at
  // entry 2 is odd.
  for (int k = 0; k < 4; ++k) {
    const int i = map.Find(QStringLiteral("section 10/value table/attribute ") + QLatin1String(records[k]));
    EXPECT_EQ(map.Regions[size_t(i)].Tint, k % 2 == 0 ? TRegionTint::RecordEven : TRegionTint::RecordOdd);
    EXPECT_EQ(map.Regions[size_t(i)].Entry, fixedmodule::RowEntries[k]);
    EXPECT_EQ(RecordRegion(map, fixedmodule::RowEntries[k]), i);
  }
  // Entry 1 is the unused one and has no record region.
  EXPECT_EQ(RecordRegion(map, 1), -1);
}

TEST(ModuleMap, WrongChecksumShowsTheComputedSum) {
  QByteArray image = fixedmodule::Royl();
  // 0xB5 holds the value 100 (64h). Making it 65h adds 100h to the word at 0xB4, so the field has
  // to be 100h less.
  image[0xB5] = char(0x65); // one more in the word at 0B4h: the sum needs one less
  const TModuleMap royl = MapModule(image);
  const TMapRegion &field = royl.Regions[size_t(royl.Find(u"header/checksum word"))];
  EXPECT_EQ(field.Value, QStringLiteral("63350FD8 (computed 63350ED8)"));
  EXPECT_EQ(field.Problem, QStringLiteral("stored 63350FD8, but the sum needs 63350ED8"));

  QByteArray older = fixedmodule::Older();
  // The byte sum rises by 1, so the checksum byte the older format needs falls from 73 to 72.
  older[0xB5] = char(0x65);
  const TModuleMap map = MapModule(older);
  EXPECT_EQ(map.Regions[size_t(map.Find(u"header/checksum byte"))].Value, QStringLiteral("73 (computed 72)"));
}

TEST(ModuleMap, DamagedModulesMapAsFarAsTheyCanBeRead) {
  // Directory cut short after three of its ten entries.
  {
    // From the first entry at 0x38 up to 0x50 there is room for (0x50 − 0x38) / 8 = 3 entries, and
    // entry 1's section at 0x88 runs for 8 bytes to 0x90, past the end.
    const TModuleMap map = MapModule(fixedmodule::Royl().left(0x50));
    EXPECT_EQ(ProblemOf(map, "directory"),
              QStringLiteral("cut short: 3 of its 10 entries lie inside the 80-byte module"));
    EXPECT_EQ(ProblemOf(map, "directory/entry 1"),
              QStringLiteral("the section ends at 0x90 (144), past the end of the 80-byte module"));
    EXPECT_GE(map.Find(u"directory/entry 3/length"), 0);
    EXPECT_EQ(map.Find(u"directory/entry 4"), -1);
    EXPECT_EQ(map.Find(u"section 1"), -1);
    EXPECT_EQ(map.Regions[size_t(map.Find(u"directory"))].Length, 0x50 - 0x18);
  }
  // Section 10 said to run 200h bytes: past the end, mapped as far as it lies.
  {
    // The word at 0x84 is entry 10's length: 0x90 + 0x200 = 0x290. The section region is cut at
    // the end of the module, and its fields are still mapped.
    const TModuleMap map = MapModule(WithWord(fixedmodule::Royl(), 0x84, 0x200));
    const QString past = QStringLiteral("the section ends at 0x290 (656), past the end of the 302-byte module");
    EXPECT_EQ(ProblemOf(map, "directory/entry 10"), past);
    EXPECT_EQ(ProblemOf(map, "section 10"), past);
    EXPECT_EQ(map.Regions[size_t(map.Find(u"section 10"))].Length, 302 - 0x90);
    EXPECT_GE(map.Find(u"section 10/value table/attribute 04/raw"), 0);
  }
  // A count above 100 reads the first 100, here past the end.
  {
    // A count of 101 is held to 100, and only (302 − 0x38) / 8 = 30 whole entries fit in the
    // module.
    const TModuleMap map = MapModule(WithWord(fixedmodule::Royl(), 0x34, 101));
    EXPECT_EQ(ProblemOf(map, "directory/entry count"),
              QStringLiteral("above 100: only the first 100 entries are read"));
    EXPECT_EQ(ProblemOf(map, "directory"),
              QStringLiteral("cut short: 30 of its 100 entries lie inside the 302-byte module"));
  }
  // A value table said to be 100h bytes: 124 of them lie inside the section.
  {
    // The value table starts 0x20 into the 156-byte section, so only 156 − 32 = 124 of the 256
    // bytes it claims fit.
    const TModuleMap map = MapModule(WithWord(fixedmodule::Royl(), 0x9C, 0x100));
    EXPECT_EQ(ProblemOf(map, "section 10/value table"),
              QStringLiteral("cut short: 124 of its 256 bytes lie inside the section"));
    EXPECT_EQ(map.Regions[size_t(map.Find(u"section 10/value table"))].Length, 124);
  }
  // Section 10 shorter than its own header: the header is cut to it.
  {
    // A 16-byte section cannot hold the 32-byte header or the tables it points to.
    const TModuleMap map = MapModule(WithWord(fixedmodule::Royl(), 0x84, 0x10));
    EXPECT_EQ(map.Regions[size_t(map.Find(u"section 10/header"))].Length, 0x10);
    EXPECT_EQ(ProblemOf(map, "section 10/header"),
              QStringLiteral("cut short: the section has 16 of the header's 32 bytes"));
    EXPECT_EQ(map.Find(u"section 10/value table"), -1);
  }
  // Nothing at all, and less than a header.
  EXPECT_TRUE(MapModule(QByteArray()).Regions.empty());
  // A six-byte image produces only the header region and its problem.
  const TModuleMap stub = MapModule(QByteArray::fromHex("524F594C0000"));
  EXPECT_EQ(ProblemOf(stub, "header"), QStringLiteral("the module is 6 bytes, shorter than the 16-byte header"));
  EXPECT_EQ(stub.Find(u"directory"), -1);
}

TEST(ModuleMap, TipNamesTheAttributeInsideARecord) {
  const TModuleMap map = MapModule(fixedmodule::Royl());
  // Inside a record, the tip begins with the attribute's ID and name. Any other region shows its
  // full path. An index of -1 gives empty text.
  EXPECT_EQ(map.Tip(map.Find(u"section 10/value table/attribute 05/raw")),
            QStringLiteral("attribute 05 Reallocated Sectors Count / raw = 37"));
  EXPECT_EQ(map.Tip(map.Find(u"directory/entry 10/offset")), QStringLiteral("directory/entry 10/offset = 0x90 (144)"));
  EXPECT_EQ(map.Tip(-1), QString());
}

TEST(ModuleMap, TextAndJson) {
  const TModuleMap map = MapModule(fixedmodule::Royl());
  // Each region gives one tab-separated line: the offset in hex, the length, the path and the
  // value, followed by "! problem" when there is one.
  const QStringList lines = MapText(map).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), qsizetype(map.Regions.size()));
  EXPECT_EQ(lines[0], QStringLiteral("0x0\t16\theader\tROYL"));
  EXPECT_TRUE(lines.contains(QStringLiteral("0xB7\t6\tsection 10/value table/attribute 05/raw\t37")));

  QByteArray broken = fixedmodule::Royl();
  broken[0xB5] = char(0x65);
  EXPECT_TRUE(MapText(MapModule(broken))
                  .contains(QStringLiteral("0xC\t4\theader/checksum word\t63350FD8 (computed 63350ED8)\t! stored "
                                           "63350FD8, but the sum needs 63350ED8\n")));

  const QJsonArray json = QJsonDocument::fromJson(MapJson(map)).array();
  ASSERT_EQ(json.size(), qsizetype(map.Regions.size()));
  const QJsonObject first = json[0].toObject();
  // QJsonObject lists its keys sorted, and every region carries all five of them, even when
  // problem is empty.
  EXPECT_EQ(first.keys(), (QStringList{"length", "offset", "path", "problem", "value"}));
  EXPECT_EQ(first[QStringLiteral("offset")].toInteger(), 0);
  EXPECT_EQ(first[QStringLiteral("length")].toInteger(), 16);
  EXPECT_EQ(first[QStringLiteral("path")].toString(), QStringLiteral("header"));
  EXPECT_EQ(first[QStringLiteral("problem")].toString(), QString());
}

// When the changed bytes only alter values or the checksum, RefreshValues returns true and the map
// equals a freshly built one. When they touch an ID, a length or an unnamed byte, it returns false
// and the map is left as it was.
TEST(ModuleMap, RefreshedValuesMatchAFreshMapOrAreRefused) {
  struct TCase {
    const char *Name;
    qint64 Offset;
    const char *Bytes;
    bool Refreshed; // only values changed
  };
  const TCase cases[] = {
      {"a value", 0xB5, "63", true},
      {"a raw value and its extra byte", 0xCF, "01020304050607", true},
      {"flags", 0xB3, "B300", true},
      {"a threshold", 0x109, "2A", true},
      {"a trailing byte, only the sum", 300, "FF", true},
      {"the checksum itself", 12, "00000000", true},
      {"an ID", 0xB2, "06", false},
      {"an unused entry's ID", 0xBE, "07", false},
      {"a directory length", 0x84, "10", false},
      {"a byte of the header no field names", 4, "16", false},
  };
  for (const TCase &c : cases) {
    TModuleMap map = MapModule(fixedmodule::Royl());
    const TModuleMap before = map;
    QByteArray image = fixedmodule::Royl();
    const QByteArray bytes = QByteArray::fromHex(c.Bytes);
    image.replace(c.Offset, bytes.size(), bytes);
    // The last offset passed is inclusive: the first plus the count minus one.
    ASSERT_EQ(RefreshValues(map, image, c.Offset, c.Offset + bytes.size() - 1), c.Refreshed) << c.Name;
    const TModuleMap &expected = c.Refreshed ? MapModule(image) : before;
    ASSERT_EQ(map.Regions.size(), expected.Regions.size()) << c.Name;
    for (size_t i = 0; i < map.Regions.size(); ++i) {
      EXPECT_EQ(map.Regions[i].Path, expected.Regions[i].Path) << c.Name;
      EXPECT_EQ(map.Regions[i].Value, expected.Regions[i].Value) << c.Name << " " << map.Regions[i].Path.toStdString();
      EXPECT_EQ(map.Regions[i].Problem, expected.Regions[i].Problem)
          << c.Name << " " << map.Regions[i].Path.toStdString();
      EXPECT_EQ(map.Regions[i].Number, expected.Regions[i].Number)
          << c.Name << " " << map.Regions[i].Path.toStdString();
    }
  }
}
