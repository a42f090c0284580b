// SPDX-License-Identifier: GPL-3.0-or-later
// The clipboard's data objects without any GUI: formats and their MIME
// types, the editor's object (rendering, result codes, enumerator, SetData)
// and the reading side (MediumToBytes, file lists).
#include "base/exceptions.h"
#include "hexedit/model/dataobject.h"
#include "hexedit/model/hexmimedata.h"
#include "testutil.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace hexclip;

namespace {

// Builds a test block from a hex string, so the expected blocks in the tables below can be written
// as hex.
QByteArray Hex(const char *hex) { return QByteArray::fromHex(hex); }

// Short accessor for the editor's registered formats, used as F().Editor, F().Html and so on in
// every test.
const TEditorFormats &F() { return EditorFormats(); }

// Asks the object for the format as global memory and returns the rendered block. It fails the
// test if the result is not ResultOk or the medium is not global memory. On such a failure it
// still returns whatever Global holds, so the caller's comparison fails too.
QByteArray Rendered(THexDataObject &object, TClipFormat format) {
  TStgMedium medium;
  EXPECT_EQ(object.GetData(GlobalFormat(format), medium), ResultOk) << format;
  EXPECT_EQ(medium.Tymed, std::uint32_t(TymedHGlobal));
  return medium.Global;
}

// A picture or palette as a platform layer would hand it over.
class TFakeHandle : public THexMediumHandle {
public:
  // Holds a fixed file image and fixed palette entries. MediumToBytes reads pictures and palettes
  // from these instead of from the block.
  TFakeHandle(QByteArray image, QByteArray entries) : image_(std::move(image)), entries_(std::move(entries)) {}
  QByteArray FileImage() const override { return image_; }
  QByteArray PaletteEntries() const override { return entries_; }

private:
  QByteArray image_, entries_;
};

// A foreign object: fixed media by format, listed in the given order.
class TFakeObject : public IHexDataObject {
public:
  // Each offer pairs a description with the medium GetData hands back for it. The order of the
  // vector is the order EnumFormatEtc lists them in.
  std::vector<std::pair<TFormatEtc, TStgMedium>> Offers;
  // Counts every GetData call, so a test can prove that a format the object does not list is never
  // asked for.
  int GetDataCalls = 0;

  // Answers only a request equal to an offered description, index included. A read that asks with
  // any other description gets ResultInvalidFormat.
  THResult GetData(const TFormatEtc &request, TStgMedium &medium) override {
    ++GetDataCalls;
    for (const auto &[format, offered] : Offers)
      if (format == request) {
        medium = offered;
        return ResultOk;
      }
    return ResultInvalidFormat;
  }
  // Claims every format is available, so only GetData and the enumerator decide what the reading
  // side can get.
  THResult QueryGetData(const TFormatEtc &) override { return ResultOk; }
  THResult SetData(const TFormatEtc &, TStgMedium &, bool) override { return ResultNotImplemented; }
  // Only the Get direction is listed. The enumerator it returns is a snapshot of the descriptions
  // offered so far, in order.
  THResult EnumFormatEtc(TDataDirection direction, std::unique_ptr<IHexEnumFormatEtc> &enumerator) override {
    if (direction != TDataDirection::Get)
      return ResultNotImplemented;
    struct TEnum : IHexEnumFormatEtc {
      std::vector<TFormatEtc> List;
      std::size_t At = 0;
      // Copies at most count descriptions from the cursor on. It answers ResultFalse when fewer
      // than count were left, and writes the number fetched only when asked for it.
      THResult Next(std::uint32_t count, TFormatEtc *out, std::uint32_t *fetched) override {
        std::uint32_t n = 0;
        while (n < count && At < List.size())
          out[n++] = List[At++];
        if (fetched)
          *fetched = n;
        return n == count ? ResultOk : ResultFalse;
      }
      // Skip and Clone are not really supported here: the reading side is expected to walk the
      // list with Next alone.
      THResult Skip(std::uint32_t) override { return ResultFalse; }
      THResult Reset() override { return ResultOk; }
      THResult Clone(std::unique_ptr<IHexEnumFormatEtc> &) override { return ResultNotImplemented; }
    };
    auto e = std::make_unique<TEnum>();
    for (const auto &offer : Offers)
      e->List.push_back(offer.first);
    enumerator = std::move(e);
    return ResultOk;
  }

  // The index defaults to -1. A different index makes the offered description differ from a plain
  // GlobalFormat request, which GetData then no longer matches.
  void Offer(TClipFormat format, QByteArray block, std::int32_t index = -1) {
    TFormatEtc description = GlobalFormat(format);
    description.Index = index;
    TStgMedium medium;
    medium.Tymed = TymedHGlobal;
    medium.Global = std::move(block);
    Offers.emplace_back(description, medium);
  }
  // A file list is carried in Files, not in Global, and is offered under cfHDrop.
  void OfferFiles(const QStringList &files) {
    TStgMedium medium;
    medium.Tymed = TymedHGlobal;
    medium.Files = files;
    Offers.emplace_back(GlobalFormat(cfHDrop), medium);
  }
};

} // namespace

// ---------------------------------------------------------------- formats

TEST(ClipFormats, EditorFormatsAreRegisteredOnceWithDistinctNumbers) {
  // The eight formats the editor registers, in the same order as their names below.
  const TEditorFormats &f = F();
  const TClipFormat all[] = {f.Editor,
                             f.RegEditHexData,
                             f.RichText,
                             f.Html,
                             f.FileContents,
                             f.FileGroupDescriptor,
                             f.PerformedDropEffect,
                             f.LogicalPerformedDropEffect};
  const char *const names[] = {"THexEditorEx Clipboard Format",
                               "RegEdit_HexData",
                               "Rich Text Format",
                               "HTML Format",
                               "FileContents",
                               "FileGroupDescriptor",
                               "Performed DropEffect",
                               "Logical Performed DropEffect"};
  // Each format must lie in the registered range and carry its name. Registering the name again in
  // upper case must return the same number, so lookup ignores case. Each number must also differ
  // from every earlier one.
  for (int i = 0; i < 8; ++i) {
    EXPECT_GE(all[i], FirstRegisteredFormat);
    EXPECT_EQ(RegisteredFormatName(all[i]), QLatin1StringView(names[i]));
    EXPECT_EQ(RegisterFormat(QLatin1StringView(names[i]).toString().toUpper()), all[i]) << names[i];
    for (int j = 0; j < i; ++j)
      EXPECT_NE(all[i], all[j]);
  }
  // An empty name registers nothing and gives 0. A predefined format such as cfText has no
  // registered name.
  EXPECT_EQ(RegisterFormat(QString()), 0);
  EXPECT_TRUE(RegisteredFormatName(cfText).isEmpty());
}

TEST(ClipFormats, AcceptedFormatsInPriorityOrder) {
  const TEditorFormats &f = F();
  // Without the wider choice only two formats are accepted. With it the list keeps those two first
  // and appends the rest in priority order. Both registered text forms, rich text and HTML, sit at
  // different ranks.
  EXPECT_EQ(AcceptedFormats(false), (std::vector<TClipFormat>{f.Editor, 15}));
  EXPECT_EQ(AcceptedFormats(true), (std::vector<TClipFormat>{f.Editor, 15, 1, f.RichText, 13, 2, 9, 3, 6, 7, 8, 11, 12,
                                                             14, 16, f.RegEditHexData, f.Html}));
}

TEST(ClipFormats, WhatEachFormatIsAndHowAPasteTakesIt) {
  const TEditorFormats &f = F();
  // Registering an unknown name yields a fresh registered number. It stands in the checks below
  // for a format the editor does not know.
  const TClipFormat foreign = RegisterFormat(QStringLiteral("Some Other Program's Format"));
  // The private block and file lists are taken without asking which.
  EXPECT_TRUE(AlwaysAccepted(f.Editor));
  // Both the private block and a file list are always accepted. Text, the other registered
  // formats, the foreign format and 0 are not.
  EXPECT_TRUE(AlwaysAccepted(cfHDrop));
  for (const TClipFormat format :
       std::initializer_list<TClipFormat>{cfText, f.RegEditHexData, f.FileContents, foreign, 0})
    EXPECT_FALSE(AlwaysAccepted(format)) << format;
  // Only text and OEM text may be read as hex digits.
  EXPECT_TRUE(IsHexTextFormat(cfText));
  // Only these two text formats may be parsed as hex digits. Unicode text, rich text, HTML, the
  // locale and foreign formats are taken as they are.
  EXPECT_TRUE(IsHexTextFormat(cfOemText));
  for (const TClipFormat format :
       std::initializer_list<TClipFormat>{cfUnicodeText, f.RichText, f.Html, cfLocale, foreign})
    EXPECT_FALSE(IsHexTextFormat(format)) << format;
  // Text, file lists and pictures are no plain blocks.
  EXPECT_EQ(DataFormOf(cfText), TDataForm::Text);
  // Text, file lists and pictures each have their own form. Every other format, the private block
  // and foreign ones included, is read as plain bytes.
  EXPECT_EQ(DataFormOf(cfHDrop), TDataForm::Files);
  EXPECT_EQ(DataFormOf(cfBitmap), TDataForm::Image);
  for (const TClipFormat format :
       std::initializer_list<TClipFormat>{f.Editor, f.RichText, f.Html, cfOemText, cfUnicodeText, foreign})
    EXPECT_EQ(DataFormOf(format), TDataForm::Bytes) << format;
}

TEST(ClipFormats, OneTableMapsFormatsAndMimeTypes) {
  const TEditorFormats &f = F();
  // Formats without a standard MIME type are named by this template, with the registered name in
  // quotes.
  const QString named = QStringLiteral("application/x-qt-windows-mime;value=\"%1\"");
  const TClipFormat foreign = RegisterFormat(QStringLiteral("Some Other Program's Format"));
  const std::pair<TClipFormat, QString> rows[] = {
      {cfText, QStringLiteral("text/plain")},
      {cfHDrop, QStringLiteral("text/uri-list")},
      {cfBitmap, QStringLiteral("application/x-qt-image")},
      {f.RichText, QStringLiteral("text/rtf")},
      {f.Html, QStringLiteral("text/html")},
      {f.Editor, named.arg(QStringLiteral("THexEditorEx Clipboard Format"))},
      {f.RegEditHexData, named.arg(QStringLiteral("RegEdit_HexData"))},
      {f.FileContents, named.arg(QStringLiteral("FileContents"))},
      {f.FileGroupDescriptor, named.arg(QStringLiteral("FileGroupDescriptor"))},
      {foreign, named.arg(QStringLiteral("Some Other Program's Format"))},
  };
  // The mapping must work both ways, so each row is checked from format to MIME type and back.
  for (const auto &[format, mime] : rows) {
    EXPECT_EQ(MimeTypeOfFormat(format), mime);
    EXPECT_EQ(FormatOfMimeType(mime), format) << mime.toStdString();
  }
  // No separate form of these here.
  for (const TClipFormat format : {cfUnicodeText, cfOemText, cfLocale, cfDib, cfEnhMetafile, cfPalette})
    EXPECT_TRUE(MimeTypeOfFormat(format).isEmpty()) << format;
  // Types with no mapping, a charset parameter, or a quoted value that is missing, empty or
  // unterminated all give 0.
  for (const char *mime : {"image/png", "text/plain;charset=utf-8", "application/x-qt-windows-mime;value=\"",
                           "application/x-qt-windows-mime;value=\"\"", "application/x-qt-windows-mime;value=\"x"})
    EXPECT_EQ(FormatOfMimeType(QLatin1StringView(mime)), 0) << mime;
  // A foreign name met first as a MIME type is registered by it.
  const TClipFormat met = FormatOfMimeType(named.arg(QStringLiteral("Met Through Qt")));
  // The new number lies in the registered range and carries the quoted name.
  EXPECT_GE(met, FirstRegisteredFormat);
  EXPECT_EQ(RegisteredFormatName(met), QStringLiteral("Met Through Qt"));
}

// ---------------------------------------------------------------- rendering

struct TRenderCase {
  // Names the row, for the test's generated name.
  const char *Name;
  // The copied bytes, written as hex.
  const char *Bytes;
  // Whether the text block is rendered as hex digits instead of the bytes themselves.
  bool HexText;
  // Whether the two digits of each byte are swapped; per the rows below, this only matters with
  // HexText.
  bool Swap;
  const char *Text;    // the text block, terminator included
  const char *Private; // the private block
  // The expected block in the RegEditHexData format: a 4-byte little-endian length followed by the
  // bytes.
  const char *RegEdit;
};

class Rendering : public ::testing::TestWithParam<TRenderCase> {};

// Renders every format the object offers. The plain text block stops at the first zero byte and
// adds one terminator: 41 00 42 gives 41 00. As hex, three bytes become six digit characters plus
// a terminator, seven bytes in all.
TEST_P(Rendering, EveryFormatHasItsLayoutAndSize) {
  const TRenderCase &c = GetParam();
  const QByteArray bytes = Hex(c.Bytes);
  // The document name only feeds the descriptor's name; the rows check its size field but not its
  // text.
  THexDataObject object(bytes, QStringLiteral("/data/21.mod"), c.HexText, c.Swap);
  EXPECT_EQ(Rendered(object, cfText), Hex(c.Text));
  EXPECT_EQ(Rendered(object, F().Editor), Hex(c.Private));
  EXPECT_EQ(Rendered(object, F().RegEditHexData), Hex(c.RegEdit));
  // The file contents are the bytes unchanged, whatever the text settings.
  EXPECT_EQ(Rendered(object, F().FileContents), bytes);
  const QByteArray descriptor = Rendered(object, F().FileGroupDescriptor);
  ASSERT_EQ(descriptor.size(), 336);
  // Offsets count from 4, behind the item count. The file size field sits 68 bytes into the one
  // item.
  EXPECT_EQ(qFromLittleEndian<quint32>(descriptor.constData() + 4 + 68), quint32(bytes.size()));
}

// The private block is an 8-byte header, a 4-byte little-endian length and the bytes. For three
// bytes the length field is 03 00 00 00. Swapping only changes the text block: 12 ab as hex
// swapped puts each byte's low digit first.
INSTANTIATE_TEST_SUITE_P(
    Table, Rendering,
    ::testing::Values(
        TRenderCase{"ZeroInTheMiddle", "410042", false, false, "4100", "4858454401000100030000004100 42",
                    "03000000410042"},
        TRenderCase{"ZeroInTheMiddleAsHex", "410042", true, false, "34313030343200", "485845440100010003000000410042",
                    "03000000410042"},
        TRenderCase{"SwappedDigits", "12ab", true, true, "3231424100", "4858454401000100020000 0012ab", "0200000012ab"},
        TRenderCase{"SwapIgnoredWithoutHex", "12", false, true, "1200", "48584544010001000100000012", "0100000012"},
        TRenderCase{"NoZero", "414243", false, false, "41424300", "485845440100010003000000414243", "03000000414243"},
        TRenderCase{"LeadingZero", "0041", false, false, "00", "48584544010001000200000000 41", "020000000041"},
        TRenderCase{"Empty", "", false, false, "00", "485845440100010000000000", "00000000"},
        TRenderCase{"EmptyAsHex", "", true, false, "00", "485845440100010000000000", "00000000"}),
    [](const auto &test) { return std::string(test.param.Name); });

TEST(DataObject, TakesASnapshot) {
  // The object must have made its own copy on construction: changing the caller's array afterwards
  // leaves both Bytes() and the rendered contents as they were.
  QByteArray bytes = Hex("0102");
  THexDataObject object(bytes, QStringLiteral("x"), false, false);
  bytes[0] = 9;
  EXPECT_EQ(object.Bytes(), Hex("0102"));
  EXPECT_EQ(Rendered(object, F().FileContents), Hex("0102"));
}

TEST(DataObject, FileGroupDescriptorDescribesOneVirtualFile) {
  // 70000 bytes need more than 16 bits, so the size check also catches a truncated size field.
  const QByteArray bytes(70000, 'x');
  THexDataObject object(bytes, QStringLiteral("/some/dir/module 21.mod"), false, false);
  // The write time must fall between two readings of the clock taken around the rendering.
  const std::uint64_t before = CurrentFileTime();
  const QByteArray block = Rendered(object, F().FileGroupDescriptor);
  const std::uint64_t after = CurrentFileTime();
  ASSERT_EQ(block.size(), 336);
  const auto u32 = [&](int at) { return qFromLittleEndian<quint32>(block.constData() + at); };
  // The second field carries a fixed set of flags, checked as a whole.
  EXPECT_EQ(u32(0), 1u); // one item
  EXPECT_EQ(u32(4), 0x60u);
  // The write time is 64 bits at offset 56 of the item.
  const std::uint64_t written = qFromLittleEndian<quint64>(block.constData() + 4 + 56);
  EXPECT_GE(written, before);
  EXPECT_LE(written, after);
  // The written time is now, in 100 ns units since 1601.
  const qint64 ms = qint64((written - 116444736000000000ULL) / 10000);
  EXPECT_LE(std::abs(ms - QDateTime::currentMSecsSinceEpoch()), 60000);
  // The high half of the size is zero, and the low half holds 70000.
  EXPECT_EQ(u32(4 + 64), 0u);
  EXPECT_EQ(u32(4 + 68), 70000u);
  // The descriptor name drops the directory and the extension, prefixes "Dump of " and ends in
  // .bin.
  const QByteArray name("Dump of module 21.bin");
  EXPECT_EQ(block.mid(4 + 72, name.size()), name);
  // Everything else is zero: class id, sizes, points, attributes, other times
  // and the rest of the name.
  QByteArray rest = block;
  rest.replace(0, 8, QByteArray(8, '\0'));
  rest.replace(4 + 56, 8, QByteArray(8, '\0'));
  rest.replace(4 + 68, 4, QByteArray(4, '\0'));
  rest.replace(4 + 72, name.size(), QByteArray(name.size(), '\0'));
  EXPECT_EQ(rest, QByteArray(336, '\0'));
}

TEST(DataObject, DescriptorNameDropsTheExtensionAndEndsInBin) {
  // Only the last extension goes: archive.tar.gz keeps .tar. A dot in a directory does not count.
  // A name that is only an extension leaves nothing before .bin. With 300 characters the name is
  // cut to 255: "Dump of " takes 8, leaving 247 n, and neither .mod nor .bin survives.
  const std::pair<QString, QString> cases[] = {
      {QStringLiteral("/home/u/21.mod"), QStringLiteral("Dump of 21.bin")},
      {QStringLiteral("archive.tar.gz"), QStringLiteral("Dump of archive.tar.bin")},
      {QStringLiteral("/a.b/noext"), QStringLiteral("Dump of noext.bin")},
      {QStringLiteral("---"), QStringLiteral("Dump of ---.bin")},
      {QStringLiteral("Untitled"), QStringLiteral("Dump of Untitled.bin")},
      {QStringLiteral("/x/.hidden"), QStringLiteral("Dump of .bin")},
      {QString(300, QLatin1Char('n')) + QStringLiteral(".mod"), QStringLiteral("Dump of ") + QString(247, 'n')},
  };
  for (const auto &[document, expected] : cases) {
    EXPECT_EQ(DescriptorNameOf(document), expected) << document.toStdString();
    // The object must report the same name as the free function, even with no bytes.
    EXPECT_EQ(THexDataObject({}, document, false, false).DescriptorName(), expected);
  }
  // A name of 259 characters is written whole and zero-terminated.
  THexDataObject object(Hex("00"), QString(255, QLatin1Char('n')), false, false);
  const QByteArray block = Rendered(object, F().FileGroupDescriptor);
  EXPECT_EQ(block.mid(4 + 72, 255), (QStringLiteral("Dump of ") + QString(247, 'n')).toLatin1());
  EXPECT_EQ(block.at(4 + 72 + 255), '\0');
}

// ---------------------------------------------------------------- result codes

TEST(DataObject, QueryGetDataChecksInOrder) {
  // Every request is checked by both QueryGetData and GetData, which must agree.
  THexDataObject object(Hex("01"), QStringLiteral("x"), false, false);
  struct TCase {
    TClipFormat Format;
    std::uint32_t Aspect;
    std::int32_t Index;
    std::uint32_t Tymed;
    THResult Expected;
  };
  const TClipFormat contents = F().FileContents;
  // The checks run in a fixed order: aspect first, then medium, then index, then format. So a
  // request wrong in several ways gets the code of the first check it fails. Index -1 and 0 pass
  // for every format; FileContents passes with any index.
  const TCase cases[] = {
      {cfText, 1, -1, TymedHGlobal, ResultOk},
      {cfText, 1, -1, TymedHGlobal | TymedIStream, ResultOk},
      {cfText, 4, -1, TymedHGlobal, 0x8004006B},                  // thumbnail aspect
      {cfBitmap, 4, 7, TymedIStream, 0x8004006B},                 // aspect comes first
      {cfText, 1, -1, TymedIStream, 0x80040069},                  // no global memory
      {cfBitmap, 1, 7, TymedFile, 0x80040069},                    // medium before index
      {cfText, 1, 1, TymedHGlobal, 0x80040068},                   // index on text
      {cfBitmap, 1, 1, TymedHGlobal, 0x80040068},                 // index before format
      {cfText, 1, 0, TymedHGlobal, ResultOk},                     // index 0 is taken
      {contents, 1, 5, TymedHGlobal, ResultOk},                   // any index on the contents
      {cfBitmap, 1, -1, TymedHGlobal, 0x80040064},                // not rendered
      {F().PerformedDropEffect, 1, -1, TymedHGlobal, 0x80040064}, // set only
  };
  for (const TCase &c : cases) {
    const TFormatEtc request{c.Format, false, c.Aspect, c.Index, c.Tymed};
    EXPECT_EQ(object.QueryGetData(request), c.Expected) << c.Format << " " << c.Aspect << " " << c.Index;
    TStgMedium medium;
    // The medium starts out holding stale data, so a failed GetData is seen to clear it.
    medium.Global = "stale";
    medium.Tymed = TymedHGlobal;
    EXPECT_EQ(object.GetData(request, medium), c.Expected);
    if (c.Expected != ResultOk) {
      EXPECT_TRUE(medium.Tymed == TymedNull && medium.Global.isEmpty()) << "the medium is cleared";
    }
  }
}

TEST(DataObject, TheOtherMethodsAnswerWithTheirCodes) {
  THexDataObject object(Hex("01"), QStringLiteral("x"), false, false);
  TStgMedium medium;
  // Rendering into a caller's medium is refused with the same code as an unrendered format.
  EXPECT_EQ(object.GetDataHere(GlobalFormat(cfText), medium), 0x80040064u);
  TFormatEtc request = GlobalFormat(cfText);
  request.HasTargetDevice = true;
  request.Index = 3;
  TFormatEtc canonical;
  // The canonical form is returned with a success code. It is the request with the target device
  // removed and the index kept.
  EXPECT_EQ(object.GetCanonicalFormatEtc(request, canonical), 0x40130u);
  EXPECT_FALSE(canonical.HasTargetDevice);
  EXPECT_EQ(canonical.Index, 3);
  // The enumerator is set up front, so the test sees EnumFormatEtc clear it when it refuses the
  // Set direction.
  std::unique_ptr<IHexEnumFormatEtc> enumerator = std::make_unique<THexEnumFormatETC>();
  EXPECT_EQ(object.EnumFormatEtc(TDataDirection::Set, enumerator), 0x80004001u);
  EXPECT_EQ(enumerator, nullptr);
  std::uint32_t connection = 0;
  // Advise connections are not supported: all three calls return the same code, and EnumDAdvise
  // also nulls the caller's pointer.
  EXPECT_EQ(object.DAdvise(request, 0, nullptr, connection), 0x80040003u);
  EXPECT_EQ(object.DUnadvise(1), 0x80040003u);
  int dummy = 0;
  void *advises = &dummy;
  EXPECT_EQ(object.EnumDAdvise(advises), 0x80040003u);
  EXPECT_EQ(advises, nullptr);
}

TEST(DataObject, SetDataTakesOnlyThePerformedEffect) {
  struct TCase {
    TClipFormat Format;
    std::uint32_t Tymed;
    const char *Block;
    THResult Expected;
  };
  // Only the two performed-effect formats are taken, and only as global memory of at least 4
  // bytes. Bytes past the first four are ignored, so 04 00 00 00 99 sets effect 4.
  const TCase cases[] = {
      {F().PerformedDropEffect, TymedHGlobal, "02000000", ResultOk},
      {F().LogicalPerformedDropEffect, TymedHGlobal, "0400000099", ResultOk},
      {F().PerformedDropEffect, TymedIStream, "02000000", 0x80004001},
      {F().PerformedDropEffect, TymedHGlobal, "020000", 0x80004001}, // too short to hold the value
      {cfText, TymedHGlobal, "02000000", 0x80004001},
  };
  for (const TCase &c : cases) {
    // Each case runs with and without release, on a fresh object, so an earlier success cannot
    // leave an effect set.
    for (const bool release : {false, true}) {
      THexDataObject object(Hex("01"), QStringLiteral("x"), false, false);
      TStgMedium medium;
      medium.Tymed = c.Tymed;
      medium.Global = Hex(c.Block);
      EXPECT_EQ(object.SetData(GlobalFormat(c.Format), medium, release), c.Expected);
      // A taken effect is the first four bytes read as little-endian. After a refusal no effect is
      // set at all.
      if (c.Expected == ResultOk)
        EXPECT_EQ(object.PerformedEffect(), qFromLittleEndian<quint32>(Hex(c.Block).constData()));
      else
        EXPECT_FALSE(object.PerformedEffect().has_value());
      // Release frees the medium whether the call succeeds or fails. Without release the medium is
      // left alone.
      EXPECT_EQ(medium.Tymed == TymedNull, release) << "released exactly when asked";
    }
  }
}

// ---------------------------------------------------------------- enumerator

TEST(FormatEnumerator, ListsTheFiveFormatsInOrder) {
  THexEnumFormatETC e;
  // The five rendered formats, in the order the enumerator lists them, each as global memory with
  // content aspect and index -1.
  const TClipFormat order[] = {F().Editor, cfText, F().FileGroupDescriptor, F().FileContents, F().RegEditHexData};
  for (const TClipFormat format : order) {
    TFormatEtc description;
    std::uint32_t fetched = 9;
    // fetched starts at 9, so the test sees it overwritten on every call.
    ASSERT_EQ(e.Next(1, &description, &fetched), ResultOk);
    EXPECT_EQ(fetched, 1u);
    EXPECT_EQ(description, (TFormatEtc{format, false, 1, -1, TymedHGlobal}));
  }
  TFormatEtc description;
  std::uint32_t fetched = 9;
  // Past the end, Next returns ResultFalse and reports zero fetched.
  EXPECT_EQ(e.Next(1, &description, &fetched), ResultFalse);
  EXPECT_EQ(fetched, 0u);

  TFormatEtc many[8];
  ASSERT_EQ(e.Reset(), ResultOk);
  // After skipping three, asking for eight yields only the last two, and ResultFalse because fewer
  // than asked were left.
  ASSERT_EQ(e.Skip(3), ResultOk);
  EXPECT_EQ(e.Next(8, many, &fetched), ResultFalse);
  EXPECT_EQ(fetched, 2u);
  EXPECT_EQ(many[0].Format, F().FileContents);
  EXPECT_EQ(many[1].Format, F().RegEditHexData);
  ASSERT_EQ(e.Reset(), ResultOk);
  // A null fetched pointer is allowed when exactly all five are asked for.
  EXPECT_EQ(e.Next(5, many, nullptr), ResultOk);
}

TEST(FormatEnumerator, SkipAndClone) {
  THexEnumFormatETC e;
  // From cursor 0, skipping 4 of 5 is allowed. From cursor 4, skipping 1 is refused. So a skip is
  // taken only while count stays below the number left.
  EXPECT_EQ(e.Skip(4), ResultOk);
  EXPECT_EQ(e.Cursor(), 4u);
  EXPECT_EQ(e.Skip(1), ResultFalse); // 1 >= 5 - 4: refused, cursor kept
  EXPECT_EQ(e.Cursor(), 4u);
  e.Reset();
  // Skipping 5 from the start is refused likewise, and the cursor stays at 0.
  EXPECT_EQ(e.Skip(5), ResultFalse);
  EXPECT_EQ(e.Cursor(), 0u);
  e.Skip(2);
  std::unique_ptr<IHexEnumFormatEtc> clone;
  // The clone starts at the first format rather than at the source's cursor, and cloning leaves
  // the source's cursor at 2.
  ASSERT_EQ(e.Clone(clone), ResultOk);
  ASSERT_NE(clone, nullptr);
  TFormatEtc first;
  ASSERT_EQ(clone->Next(1, &first, nullptr), ResultOk);
  EXPECT_EQ(first.Format, F().Editor) << "a clone starts at the beginning";
  EXPECT_EQ(e.Cursor(), 2u);
}

TEST(FormatEnumerator, ReadingSideCopiesEveryListedDescription) {
  THexDataObject own(Hex("01"), QStringLiteral("x"), false, false);
  // TFormatEnum copies the list once, so later queries do not call the object again.
  const TFormatEnum listed(own);
  ASSERT_EQ(listed.Formats().size(), 5u);
  EXPECT_TRUE(listed.Lists(cfText));
  EXPECT_FALSE(listed.Lists(cfBitmap));
  EXPECT_EQ(FirstListedFormat(AcceptedFormats(true), listed), F().Editor);
  // Only accepted formats the object lists are returned, in priority order. The descriptor and
  // contents formats are listed but not accepted, so they are left out.
  EXPECT_EQ(ListedFormats(AcceptedFormats(true), listed),
            (std::vector<TClipFormat>{F().Editor, cfText, F().RegEditHexData}));
  EXPECT_EQ(ListedFormats(AcceptedFormats(false), listed), (std::vector<TClipFormat>{F().Editor}));

  // A foreign object listing HTML, text and a TIFF picture, in that order.
  TFakeObject foreign;
  foreign.Offer(F().Html, "x");
  foreign.Offer(cfText, "y");
  foreign.Offer(cfTiff, "z");
  const TFormatEnum foreignListed(foreign);
  EXPECT_EQ(foreignListed.Formats().size(), 3u);
  EXPECT_EQ(FirstListedFormat(AcceptedFormats(true), foreignListed), cfText);
  // Without the wider choice none of these is accepted, so the first listed format is 0.
  EXPECT_EQ(FirstListedFormat(AcceptedFormats(false), foreignListed), 0);
  // The result follows priority, not the object's order: HTML was offered first but comes last.
  EXPECT_EQ(ListedFormats(AcceptedFormats(true), foreignListed), (std::vector<TClipFormat>{1, 6, F().Html}));
}

// ---------------------------------------------------------------- reading

struct TMediumCase {
  const char *Name;
  // The registered formats get negative codes here because their numbers are only known at run
  // time; the code at 939 maps them back.
  int Format; // negative: -1 private, -2 RegEdit_HexData, -3 Rich Text, -4 HTML
  const char *Block;
  // A size smaller than the block models a medium that holds less than the block shows.
  qint64 Size; // -1: the block's size
  bool BigEndian;
  const char *Expected;
};

class MediumToBytesRows : public ::testing::TestWithParam<TMediumCase> {};

TEST_P(MediumToBytesRows, NeverReadsBeyondTheBlock) {
  const TMediumCase &c = GetParam();
  const TClipFormat format = c.Format == -1   ? F().Editor
                             : c.Format == -2 ? F().RegEditHexData
                             : c.Format == -3 ? F().RichText
                             : c.Format == -4 ? F().Html
                                              : TClipFormat(c.Format);
  const QByteArray block = Hex(c.Block);
  // -1 stands for the whole block. A smaller size cuts the copy made below.
  const qint64 size = c.Size < 0 ? block.size() : c.Size;
  ASSERT_LE(size, block.size());
  // The block alone on the heap, so that a read past it is caught.
  std::vector<std::uint8_t> exact(block.begin(), block.begin() + size);
  EXPECT_EQ(MediumToBytes(exact.data(), nullptr, format, c.BigEndian, size), Hex(c.Expected));
}

// Stated lengths are never trusted beyond the block. A length of 100 or all ones still yields only
// the bytes present, and a shorter length cuts the result. A cut header, wrong magic or wrong
// version gives nothing. Unicode text ends at a zero unit of two bytes: 00 41 is a character, not
// a stop. An odd trailing byte is dropped. Big-endian swaps each pair. Locale data yields at most
// two bytes. A DIB gains a 14-byte header in front. Bitmaps and palettes without a handle give
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, MediumToBytesRows,
    ::testing::Values(TMediumCase{"Private", -1, "485845440100010003000000410042", -1, false, "410042"},
                      TMediumCase{"PrivateLyingLength", -1, "485845440100010064000000410042", -1, false, "410042"},
                      TMediumCase{"PrivateHugeLength", -1, "4858454401000100ffffffff4142", -1, false, "4142"},
                      TMediumCase{"PrivateShorterLength", -1, "485845440100010001000000410042", -1, false, "41"},
                      TMediumCase{"PrivateTruncatedBlock", -1, "485845440100010003000000410042", 13, false, "41"},
                      TMediumCase{"PrivateHeaderOnly", -1, "485845440100010003000000", -1, false, ""},
                      TMediumCase{"PrivateCutHeader", -1, "4858454401000100030000", -1, false, ""},
                      TMediumCase{"PrivateBadMagic", -1, "485845450100010001000000ff", -1, false, ""},
                      TMediumCase{"PrivateBadVersion", -1, "485845440200010001000000ff", -1, false, ""},
                      TMediumCase{"RegEdit", -2, "03000000414243", -1, false, "414243"},
                      TMediumCase{"RegEditLyingLength", -2, "ffffff7f4142", -1, false, "4142"},
                      TMediumCase{"RegEditTruncated", -2, "03000000414243", 5, false, "41"},
                      TMediumCase{"RegEditCutLength", -2, "030000", -1, false, ""},
                      TMediumCase{"TextToZero", 1, "4142004344", -1, false, "4142"},
                      TMediumCase{"TextWithoutTerminator", 1, "414243", -1, false, "414243"},
                      TMediumCase{"TextBoundedBySize", 1, "41424344", 2, false, "4142"},
                      TMediumCase{"TextEmpty", 1, "00", -1, false, ""},
                      TMediumCase{"OemText", 7, "b0b100ff", -1, false, "b0b1"},
                      TMediumCase{"RichTextAsText", -3, "7b5c72746600ff", -1, false, "7b5c727466"},
                      TMediumCase{"HtmlAsText", -4, "3c623e", -1, false, "3c623e"},
                      TMediumCase{"Dib", 8, "28000000aabb", -1, false, "424d00000000000000000000000028000000aabb"},
                      TMediumCase{"DibEmpty", 8, "", -1, false, ""},
                      TMediumCase{"Unicode", 13, "410042000000430000", -1, false, "41004200"},
                      TMediumCase{"UnicodeBigEndian", 13, "410042000000430000", -1, true, "00410042"},
                      TMediumCase{"UnicodeOddSize", 13, "4100420043", -1, false, "41004200"},
                      TMediumCase{"UnicodeNoTerminator", 13, "41004200", -1, false, "41004200"},
                      TMediumCase{"UnicodeZeroByteInCharacter", 13, "00410041", -1, false, "00410041"},
                      TMediumCase{"Locale", 16, "09040000", -1, false, "0904"},
                      TMediumCase{"LocaleShort", 16, "09", -1, false, "09"},
                      TMediumCase{"Tiff", 6, "49492a0000", -1, false, "49492a0000"},
                      TMediumCase{"Wave", 12, "52494646", 3, false, "524946"},
                      TMediumCase{"ForeignRegistered", 0xC123, "000102", -1, false, "000102"},
                      TMediumCase{"BitmapWithoutHandle", 2, "424d", -1, false, ""},
                      TMediumCase{"PaletteWithoutHandle", 9, "0003", -1, false, ""}),
    [](const auto &test) { return std::string(test.param.Name); });

// A null block yields an empty result for text, DIB, Unicode, locale and private formats, even
// with a stated size of 100.
TEST(MediumToBytes, NoBlockGivesNothing) {
  for (const TClipFormat format : {TClipFormat(1), TClipFormat(8), TClipFormat(13), TClipFormat(16), F().Editor})
    EXPECT_TRUE(MediumToBytes(nullptr, nullptr, format, false, 100).isEmpty()) << format;
}

TEST(MediumToBytes, PicturesAndPalettesComeFromTheHandle) {
  // Every picture format yields the handle's file image unchanged, with no block at all.
  const TFakeHandle picture("BM-file-image", {});
  for (const TClipFormat format : {cfBitmap, cfMetafilePict, cfEnhMetafile})
    EXPECT_EQ(MediumToBytes(nullptr, &picture, format, false, 0), QByteArray("BM-file-image")) << format;
  // A logical palette: version 300h, the count, four bytes per entry (a
  // partial entry is no entry), at most 256.
  const TFakeHandle three({}, Hex("ff000000"
                                  "00ff0000"
                                  "0000ff00"
                                  "aa"));
  EXPECT_EQ(MediumToBytes(nullptr, &three, cfPalette, false, 0), Hex("00030300ff00000000ff00000000ff00"));
  QByteArray entries;
  for (int i = 0; i < 300; ++i)
    entries += QByteArray(4, char(i));
  const TFakeHandle many({}, entries);
  // 300 entries are cut to 256: the count field reads 256, and exactly 1024 entry bytes follow.
  const QByteArray palette = MediumToBytes(nullptr, &many, cfPalette, false, 0);
  EXPECT_EQ(palette.left(4), Hex("00030001"));
  EXPECT_EQ(palette.mid(4), entries.left(1024));
}

TEST(ReadFormatBytes, FileListGivesTheFirstFileOrWithLinkTheNames) {
  QTemporaryDir dir;
  const QString first = dir.filePath(QStringLiteral("first.bin"));
  const QString second = dir.filePath(QStringLiteral("second.bin"));
  testutil::WriteFile(first, Hex("00ff0102"));
  testutil::WriteFile(second, Hex("99"));
  TFakeObject object;
  object.OfferFiles({first, second});
  const TFormatEnum listed(object);
  QByteArray bytes;
  // Without the link flag a file list yields the first file's contents; the second file is
  // ignored.
  EXPECT_EQ(ReadFormatBytes(object, listed, cfHDrop, false, false, bytes), ResultOk);
  EXPECT_EQ(bytes, Hex("00ff0102"));
  // With the link flag it yields each path in Latin-1, each followed by a zero byte.
  EXPECT_EQ(ReadFormatBytes(object, listed, cfHDrop, true, false, bytes), ResultOk);
  EXPECT_EQ(bytes, first.toLatin1() + '\0' + second.toLatin1() + '\0');

  TFakeObject empty;
  empty.OfferFiles({});
  // An empty list fails and clears the output, even though it held bytes from the earlier reads.
  EXPECT_EQ(ReadFormatBytes(empty, TFormatEnum(empty), cfHDrop, false, false, bytes), ResultFail);
  EXPECT_TRUE(bytes.isEmpty());
}

TEST(ReadFormatBytes, AFileThatCannotBeReadRaises) {
  QTemporaryDir dir;
  // A missing file and a directory both fail to open. The reader raises EFOpenError for them
  // rather than returning a code.
  for (const QString &path : {dir.filePath(QStringLiteral("missing")), dir.path()}) {
    TFakeObject object;
    object.OfferFiles({path, path});
    QByteArray bytes;
    EXPECT_THROW((void)ReadFormatBytes(object, TFormatEnum(object), cfHDrop, false, false, bytes), EFOpenError)
        << path.toStdString();
  }
}

TEST(ReadFormatBytes, OtherFormatsUseTheObjectsOwnDescription) {
  TFakeObject object;
  // Offered with index 0, text can only be fetched by a request with index 0. The read succeeds
  // only because it reuses the description the object listed.
  object.Offer(cfText, "no", 0); // listed with index 0: asked for with index 0
  object.Offer(F().RegEditHexData, Hex("020000004142"));
  const TFormatEnum listed(object);
  QByteArray bytes;
  EXPECT_EQ(ReadFormatBytes(object, listed, cfText, false, false, bytes), ResultOk);
  EXPECT_EQ(bytes, QByteArray("no"));
  EXPECT_EQ(ReadFormatBytes(object, listed, F().RegEditHexData, false, false, bytes), ResultOk);
  EXPECT_EQ(bytes, Hex("4142"));
  const int calls = object.GetDataCalls;
  // OEM text is not listed, so the read fails before GetData is called, and the call count stays
  // the same.
  EXPECT_EQ(ReadFormatBytes(object, listed, cfOemText, false, false, bytes), ResultFail);
  EXPECT_EQ(object.GetDataCalls, calls) << "a format the object does not list is not asked for";
  TStgMedium medium;
  // A picture the object does not list fails the same way when only the medium is asked for.
  EXPECT_EQ(GetDataMedium(object, listed, cfBitmap, medium), ResultFail);
}

// ---------------------------------------------------------------- MIME data

TEST(HexMimeData, ServesEachFormatAsItsMimeType) {
  // The object is shared, so the MIME data and any other holder see the same bytes.
  const auto object = std::make_shared<THexDataObject>(Hex("410042b0"), QStringLiteral("x"), false, false);
  const THexMimeData mime(object);
  const QStringList types = mime.formats();
  ASSERT_EQ(types.size(), 5);
  for (int i = 0; i < 5; ++i) {
    // The MIME types follow the rendered formats in order.
    EXPECT_EQ(types[i], MimeTypeOfFormat(RenderedFormats()[i].Format));
    EXPECT_TRUE(mime.hasFormat(types[i]));
  }
  EXPECT_TRUE(mime.hasText());
  EXPECT_FALSE(mime.hasFormat(QStringLiteral("text/html")));
  // text() stops at the first zero byte, so 41 00 42 b0 gives "A". The private block keeps all
  // four bytes behind its header.
  EXPECT_EQ(mime.text(), QStringLiteral("A"));
  EXPECT_EQ(mime.data(MimeTypeOfFormat(F().Editor)), Hex("4858454401000100040000004100 42b0"));
  EXPECT_EQ(mime.data(MimeTypeOfFormat(F().FileContents)), Hex("410042b0"));
  EXPECT_TRUE(mime.data(QStringLiteral("image/png")).isEmpty());

  // Text in the display page reaches Qt as Unicode.
  const THexMimeData degrees(std::make_shared<THexDataObject>(Hex("b043"), QString(), false, false));
  // The display page maps byte b0 to U+00B0. Qt gets that as Unicode, and text/plain as its UTF-8
  // encoding.
  EXPECT_EQ(degrees.text(), QStringLiteral("\u00b0C"));
  EXPECT_EQ(degrees.data(QStringLiteral("text/plain")), QByteArray("\xc2\xb0"
                                                                   "C"));
  const THexMimeData hex(std::make_shared<THexDataObject>(Hex("410042"), QString(), true, false));
  // In hex mode the text is the digits themselves.
  EXPECT_EQ(hex.text(), QStringLiteral("410042"));
}

TEST(HexMimeData, RenderAllKeepsEveryFormat) {
  const THexMimeData mime(std::make_shared<THexDataObject>(Hex("0001fe"), QStringLiteral("a.b"), true, true));
  // RenderAll makes an independent QMimeData that holds every format already rendered, so it no
  // longer needs the object.
  const std::unique_ptr<QMimeData> copy = mime.RenderAll();
  EXPECT_EQ(copy->formats(), mime.formats());
  for (const QString &type : mime.formats()) {
    if (type == MimeTypeOfFormat(F().FileGroupDescriptor))
      continue; // carries the time of rendering
    EXPECT_EQ(copy->data(type), mime.data(type)) << type.toStdString();
  }
  // With hex and swap, 00 01 fe becomes 00, 10 and EF: each byte's digits are swapped and upper
  // case.
  EXPECT_EQ(copy->text(), QStringLiteral("0010EF"));
  EXPECT_EQ(copy->data(MimeTypeOfFormat(F().FileGroupDescriptor)).size(), 336);
}
