// SPDX-License-Identifier: GPL-3.0-or-later
// Format registration, the table of formats with each format's blocks, and
// the format <-> MIME type mapping that the table gives.
#include "hexedit/model/clipformats.h"

#include "hexedit/model/codepages.h"
#include "hexedit/model/translation.h"

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace hexclip {

namespace {

// Hands out format numbers for names, counting up from FirstRegisteredFormat in order of first
// registration, so a name's number is its index in names_ plus that base. Lookups key on the
// case-folded name, while names_ keeps the spelling first given; the mutex guards both containers
// together.
class TFormatRegistry {
public:
  // An empty name gets 0. A repeated name in any letter case gets its first number back, so "Text"
  // and "TEXT" share one number.
  TClipFormat Register(const QString &name) {
    if (name.isEmpty())
      return 0;
    const QMutexLocker lock(&mutex_);
    const QString key = name.toCaseFolded();
    if (const auto found = numbers_.constFind(key); found != numbers_.cend())
      return found.value();
    // Caps the count at 0x4000 names so a number never passes 0xFFFF: with 0x4000 names held, the
    // next would be 0x10000, which TClipFormat cannot hold.
    if (names_.size() >= 0x10000 - FirstRegisteredFormat)
      return 0;
    // The first new name gets 0xC000; the third gets 0xC002.
    const auto number = TClipFormat(FirstRegisteredFormat + names_.size());
    names_.push_back(name);
    numbers_.insert(key, number);
    return number;
  }

  QString Name(TClipFormat format) {
    const QMutexLocker lock(&mutex_);
    // Standard numbers below the base, and numbers past the last registered one, fall outside
    // names_ and give an empty name.
    if (format < FirstRegisteredFormat || qsizetype(format - FirstRegisteredFormat) >= names_.size())
      return {};
    return names_.at(format - FirstRegisteredFormat);
  }

private:
  QMutex mutex_;
  QStringList names_;
  QHash<QString, TClipFormat> numbers_;
};

TFormatRegistry &Registry() {
  // Built on the first call; C++ guarantees the initialisation runs once even when threads race
  // for it.
  static TFormatRegistry registry;
  return registry;
}

// ---------------------------------------------------------------- rendering

// Offsets in "FileGroupDescriptor": an item count, then one descriptor.
constexpr qsizetype DescriptorStart = 4;
// Byte offsets into the descriptor block; each adds DescriptorStart because the 4-byte item count
// comes first.
constexpr qsizetype DescriptorFlags = DescriptorStart + 0;
constexpr qsizetype DescriptorWriteTime = DescriptorStart + 56;
constexpr qsizetype DescriptorSizeLow = DescriptorStart + 68;
constexpr qsizetype DescriptorFileName = DescriptorStart + 72;
// The name field holds 260 characters; RenderDescriptor writes at most 259 of them, so a zero
// always ends the name.
constexpr qsizetype FileNameChars = 260;
// Flags telling a reader that the write time and size fields hold values.
constexpr std::uint32_t WriteTimeAndSizeValid = 0x60;

// Writes little-endian at offset at; the caller must have sized block to hold those four bytes.
void PutU32(QByteArray &block, qsizetype at, std::uint32_t value) { qToLittleEndian(value, block.data() + at); }

// Header of magic, version and count, then the bytes; 3 bytes give a 15-byte block. The count is
// cut to 32 bits.
QByteArray RenderEditorBlock(const TClipSnapshot &s) {
  const qsizetype n = s.Bytes.size();
  QByteArray block(EditorBlockHeader + n, '\0');
  PutU32(block, 0, EditorBlockMagic);
  PutU32(block, 4, EditorBlockVersion);
  PutU32(block, 8, std::uint32_t(n));
  std::copy_n(s.Bytes.constData(), n, block.data() + EditorBlockHeader);
  return block;
}

// A 4-byte little-endian count, then the bytes; 2 bytes give a 6-byte block.
QByteArray RenderLengthPrefixed(const TClipSnapshot &s) {
  const qsizetype n = s.Bytes.size();
  QByteArray block(4 + n, '\0');
  PutU32(block, 0, std::uint32_t(n));
  std::copy_n(s.Bytes.constData(), n, block.data() + 4);
  return block;
}

QByteArray RenderText(const TClipSnapshot &s) {
  const qsizetype n = s.Bytes.size();
  if (s.AsHexText) {
    // Room for two hex digits per byte plus a trailing zero, which the zero fill leaves in place.
    QByteArray block(2 * n + 1, '\0');
    BytesToHexText(reinterpret_cast<const std::uint8_t *>(s.Bytes.constData()), block.data(), n, s.SwapNibbles);
    return block;
  }
  // Plain text ends at the first zero byte, so the bytes "AB", 0, "C" render as the 3 bytes "AB"
  // and a zero.
  const qsizetype zero = s.Bytes.indexOf('\0');
  const qsizetype length = zero < 0 ? n : zero;
  QByteArray block(length + 1, '\0');
  std::copy_n(s.Bytes.constData(), length, block.data());
  return block;
}

QByteArray RenderDescriptor(const TClipSnapshot &s) {
  // Zero-filled, so every field not written below reads as zero, including the high half of the
  // size.
  QByteArray block(DescriptorBlockSize, '\0');
  PutU32(block, 0, 1);
  PutU32(block, DescriptorFlags, WriteTimeAndSizeValid);
  qToLittleEndian<std::uint64_t>(CurrentFileTime(), block.data() + DescriptorWriteTime);
  PutU32(block, DescriptorSizeLow, std::uint32_t(s.Bytes.size()));
  // The name goes through the display code page and is cut to fit the name field with its
  // terminating zero.
  const QByteArray name = codepages::StringToAnsi(s.DescriptorName).left(FileNameChars - 1);
  std::copy_n(name.constData(), name.size(), block.data() + DescriptorFileName);
  return block;
}

// A virtual file's contents are the selected bytes as they stand.
QByteArray RenderContents(const TClipSnapshot &s) { return s.Bytes; }

// ---------------------------------------------------------------- reading

std::uint32_t U32At(const std::uint8_t *p) { return qFromLittleEndian<std::uint32_t>(p); }

// The caller must keep count within the block; every reader below clamps it first.
QByteArray Copy(const std::uint8_t *p, qint64 count) {
  return QByteArray(reinterpret_cast<const char *>(p), qsizetype(count));
}

// Refuses a block shorter than the header or with another magic or version. The count is clamped
// to the bytes present: with size 20 and a stored count of 100, 8 bytes are taken.
QByteArray ReadEditorBlock(const std::uint8_t *block, qint64 size, const THexMediumHandle *, bool) {
  if (size < EditorBlockHeader || U32At(block) != EditorBlockMagic || U32At(block + 4) != EditorBlockVersion)
    return {};
  return Copy(block + EditorBlockHeader, std::min<qint64>(U32At(block + 8), size - EditorBlockHeader));
}

// Same clamping as the private block: a count larger than the rest of the block takes only what is
// there.
QByteArray ReadLengthPrefixed(const std::uint8_t *block, qint64 size, const THexMediumHandle *, bool) {
  if (size < 4)
    return {};
  return Copy(block + 4, std::min<qint64>(U32At(block), size - 4));
}

QByteArray ReadText(const std::uint8_t *block, qint64 size, const THexMediumHandle *, bool) {
  // Size 0 skips memchr; without a zero byte the whole block is taken.
  const auto *end = size > 0 ? static_cast<const std::uint8_t *>(std::memchr(block, 0, size_t(size))) : nullptr;
  return Copy(block, end ? end - block : size);
}

QByteArray ReadPicture(const std::uint8_t *, qint64, const THexMediumHandle *handle, bool) {
  // Ignores the block and takes the handle's file image; no handle gives nothing.
  return handle ? handle->FileImage() : QByteArray();
}

// Prepends a 14-byte file header in which only the two signature bytes are set. An empty block
// gives nothing.
QByteArray ReadDib(const std::uint8_t *block, qint64 size, const THexMediumHandle *, bool) {
  if (size == 0)
    return {};
  QByteArray bytes(14, '\0');
  bytes[0] = 'B';
  bytes[1] = 'M';
  return bytes + Copy(block, size);
}

QByteArray ReadPalette(const std::uint8_t *, qint64, const THexMediumHandle *handle, bool) {
  if (!handle)
    return {};
  // Entries are four bytes each; the count is limited to whole entries and to 256, so 10 bytes of
  // entries give 2 entries and a 12-byte result.
  const QByteArray entries = handle->PaletteEntries();
  const qsizetype count = std::min<qsizetype>(entries.size() / 4, 256);
  QByteArray bytes(4, '\0');
  // The header is two 16-bit little-endian words: a version word, then the entry count.
  qToLittleEndian<std::uint16_t>(0x300, bytes.data());
  qToLittleEndian<std::uint16_t>(std::uint16_t(count), bytes.data() + 2);
  return bytes + entries.left(4 * count);
}

QByteArray ReadUnicode(const std::uint8_t *block, qint64 size, const THexMediumHandle *, bool bigEndian) {
  QByteArray bytes;
  // Reads 2-byte units up to a zero unit or the end; an odd trailing byte is dropped. With
  // bigEndian each pair is written swapped, so 00 41 becomes 41 00.
  for (qint64 i = 0; i + 1 < size && (block[i] || block[i + 1]); i += 2) {
    bytes.append(char(block[i + (bigEndian ? 1 : 0)]));
    bytes.append(char(block[i + (bigEndian ? 0 : 1)]));
  }
  return bytes;
}

QByteArray ReadLocale(const std::uint8_t *block, qint64 size, const THexMediumHandle *, bool) {
  // At most the first two bytes, fewer when the block is shorter.
  return Copy(block, std::min<qint64>(2, size));
}

// ---------------------------------------------------------------- the table

// In the order a paste or a drop looks for formats; those the editor
// renders are listed by its data object in the same order.
// Text, file lists and pictures travel as the MIME types every desktop
// program knows; Qt offers every picture it can read as its own image type,
// which stands for the bitmap. Unicode text, OEM text and the text locale
// are no separate formats here (a text is plain text, whatever its
// encoding), nor are the device-independent bitmap, metafiles, palettes,
// TIFF and sound: no MIME type.
constexpr TClipFormatRow Table[] = {
    {.Name = EditorClipboardFormatName,
     .Accepted = TAccepted::Always,
     .Render = RenderEditorBlock,
     .Read = ReadEditorBlock},
    {.Standard = cfHDrop,
     .Name = "File List",
     .MimeType = "text/uri-list",
     .Form = TDataForm::Files,
     .Accepted = TAccepted::Always},
    {.Standard = cfText,
     .Name = "Text",
     .MimeType = "text/plain",
     .Form = TDataForm::Text,
     .Accepted = TAccepted::WithOthers,
     .Render = RenderText,
     .Read = ReadText,
     .HexText = true},
    {.Name = "Rich Text Format", .MimeType = "text/rtf", .Accepted = TAccepted::WithOthers, .Read = ReadText},
    {.Standard = cfUnicodeText, .Name = "Unicode Text", .Accepted = TAccepted::WithOthers, .Read = ReadUnicode},
    {.Standard = cfBitmap,
     .Name = "Bitmap Picture",
     .MimeType = "application/x-qt-image",
     .Form = TDataForm::Image,
     .Accepted = TAccepted::WithOthers,
     .Read = ReadPicture},
    {.Standard = cfPalette, .Name = "Color Palete", .Accepted = TAccepted::WithOthers, .Read = ReadPalette},
    {.Standard = cfMetafilePict, .Name = "Metafile Picture", .Accepted = TAccepted::WithOthers, .Read = ReadPicture},
    {.Standard = cfTiff, .Name = "Tagged Image File Format (TIFF) Picture", .Accepted = TAccepted::WithOthers},
    {.Standard = cfOemText, .Name = "OEM Text", .Accepted = TAccepted::WithOthers, .Read = ReadText, .HexText = true},
    {.Standard = cfDib,
     .Name = "Device Independent Bitmap Picture",
     .Accepted = TAccepted::WithOthers,
     .Read = ReadDib},
    {.Standard = cfRiff, .Name = "RIFF Audio Data", .Accepted = TAccepted::WithOthers},
    {.Standard = cfWave, .Name = "Wave Audio", .Accepted = TAccepted::WithOthers},
    {.Standard = cfEnhMetafile,
     .Name = "Enhanced Metafile Picture",
     .Accepted = TAccepted::WithOthers,
     .Read = ReadPicture},
    {.Standard = cfLocale, .Name = "Text Locale", .Accepted = TAccepted::WithOthers, .Read = ReadLocale},
    {.Name = "FileGroupDescriptor", .Render = RenderDescriptor},
    {.Name = "FileContents", .Render = RenderContents, .AnyIndex = true},
    {.Name = "RegEdit_HexData",
     .Accepted = TAccepted::WithOthers,
     .Render = RenderLengthPrefixed,
     .Read = ReadLengthPrefixed},
    {.Name = "HTML Format", .MimeType = "text/html", .Accepted = TAccepted::WithOthers, .Read = ReadText},
    {.Name = "Performed DropEffect", .PerformedEffect = true},
    {.Name = "Logical Performed DropEffect", .PerformedEffect = true},
    // Named in the format dialog only.
    {.Standard = cfSylk, .Name = "Microsoft Symbolic Link (SYLK) data"},
    {.Standard = cfDif, .Name = "Software Arts' Data Interchange Format"},
    {.Standard = cfPenData, .Name = "Pen Data"},
};

// The numbers of the table's rows, in its order; the names are registered
// at the first use, before any other, whoever asks first.
const std::vector<TClipFormat> &TableFormats() {
  // Built once, in table order: if no name was registered before, the table's names take 0xC000
  // upward and the editor's own format, registered first, gets 0xC000.
  static const std::vector<TClipFormat> formats = [] {
    std::vector<TClipFormat> numbers;
    for (const TClipFormatRow &row : Table)
      numbers.push_back(row.Standard ? row.Standard : Registry().Register(QLatin1StringView(row.Name)));
    return numbers;
  }();
  return formats;
}

// A named platform format travels as this prefix, the name and a closing quote.
constexpr QLatin1StringView NamedPrefix("application/x-qt-windows-mime;value=\"");

} // namespace

// Forces the table's names to be registered before the first name asked for here.
TClipFormat RegisterFormat(const QString &name) {
  (void)TableFormats();
  return Registry().Register(name);
}

QString RegisteredFormatName(TClipFormat format) { return Registry().Name(format); }

std::uint64_t CurrentFileTime() {
  constexpr std::uint64_t UnixEpoch = 116444736000000000ULL;
  // Adds the 1970 starting point in 100 ns units to milliseconds times 10000.
  return UnixEpoch + std::uint64_t(QDateTime::currentMSecsSinceEpoch()) * 10000;
}

std::span<const TClipFormatRow> ClipFormats() { return Table; }

// row must be an element of Table: its index there picks the matching entry of the parallel number
// list.
TClipFormat FormatOf(const TClipFormatRow &row) { return TableFormats()[size_t(&row - Table)]; }

const TClipFormatRow *FormatRow(TClipFormat format) {
  const std::vector<TClipFormat> &formats = TableFormats();
  const auto found = std::find(formats.begin(), formats.end(), format);
  // A format of 0 never matches, so a row whose registration returned 0 is not found for 0.
  return format && found != formats.end() ? &Table[found - formats.begin()] : nullptr;
}

QString EditorFormatName() { return QLatin1StringView(EditorClipboardFormatName); }

const TEditorFormats &EditorFormats() {
  // Every name here is also a table row, so each lookup returns that row's number through the
  // case-folded match.
  static const TEditorFormats formats{
      RegisterFormat(EditorFormatName()),
      RegisterFormat(QStringLiteral("RegEdit_HexData")),
      RegisterFormat(QStringLiteral("Rich Text Format")),
      RegisterFormat(QStringLiteral("HTML Format")),
      RegisterFormat(QStringLiteral("FileContents")),
      RegisterFormat(QStringLiteral("FileGroupDescriptor")),
      RegisterFormat(QStringLiteral("Performed DropEffect")),
      RegisterFormat(QStringLiteral("Logical Performed DropEffect")),
  };
  return formats;
}

// Keeps table order; the only two rows marked Always open the table, which puts them ahead of the
// others.
std::vector<TClipFormat> AcceptedFormats(bool otherFormats) {
  std::vector<TClipFormat> formats;
  for (const TClipFormatRow &row : Table)
    if (row.Accepted == TAccepted::Always || (otherFormats && row.Accepted == TAccepted::WithOthers))
      formats.push_back(FormatOf(row));
  return formats;
}

bool AlwaysAccepted(TClipFormat format) {
  const TClipFormatRow *row = FormatRow(format);
  return row && row->Accepted == TAccepted::Always;
}

bool IsHexTextFormat(TClipFormat format) {
  const TClipFormatRow *row = FormatRow(format);
  return row && row->HexText;
}

TDataForm DataFormOf(TClipFormat format) {
  const TClipFormatRow *row = FormatRow(format);
  return row ? row->Form : TDataForm::Bytes;
}

QString MimeTypeOfFormat(TClipFormat format) {
  // A table MIME type wins. Otherwise a registered name is wrapped, so "RegEdit_HexData" becomes
  // the prefix, that name and a quote; a standard number without a MIME type has no name and gives
  // empty.
  if (const TClipFormatRow *row = FormatRow(format); row && row->MimeType)
    return QLatin1StringView(row->MimeType);
  const QString name = RegisteredFormatName(format);
  if (name.isEmpty())
    return {};
  return NamedPrefix + name + QLatin1Char('"');
}

TClipFormat FormatOfMimeType(const QString &mimeType) {
  // An exact match against the table's MIME types comes first.
  for (const TClipFormatRow &row : Table)
    if (row.MimeType && mimeType == QLatin1StringView(row.MimeType))
      return FormatOf(row);
  // Needs the prefix, a closing quote and at least one name character between them.
  if (!mimeType.startsWith(NamedPrefix) || !mimeType.endsWith(QLatin1Char('"')) ||
      mimeType.size() <= NamedPrefix.size() + 1)
    return 0;
  // Unwraps and registers the name, so a foreign name gets a number on first sight.
  return RegisterFormat(mimeType.mid(NamedPrefix.size(), mimeType.size() - NamedPrefix.size() - 1));
}

} // namespace hexclip
