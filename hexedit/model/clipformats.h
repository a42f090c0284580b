// SPDX-License-Identifier: GPL-3.0-or-later
// The clipboard's vocabulary as the hex editor speaks it: the result codes
// of the data-object interfaces, format descriptions and storage media, the
// standard and registered format numbers, and the table of formats: one row
// each, with its name, the MIME type it travels as, how the editor renders
// it and how a paste or a drop reads it. Adding a format is adding a row.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace hexclip {

// --- result codes (the platform's values, so they can be compared with it) ---

using THResult = std::uint32_t;
inline constexpr THResult ResultOk = 0;
inline constexpr THResult ResultFalse = 1;
inline constexpr THResult ResultSameFormat = 0x00040130;
inline constexpr THResult ResultNotImplemented = 0x80004001;
inline constexpr THResult ResultFail = 0x80004005;
inline constexpr THResult ResultOutOfMemory = 0x8007000E;
inline constexpr THResult ResultAdviseNotSupported = 0x80040003;
inline constexpr THResult ResultInvalidFormat = 0x80040064;
inline constexpr THResult ResultInvalidIndex = 0x80040068;
inline constexpr THResult ResultInvalidMedium = 0x80040069;
inline constexpr THResult ResultInvalidAspect = 0x8004006B;

[[nodiscard]] constexpr bool Succeeded(THResult result) noexcept { return (result & 0x80000000u) == 0; }

// --- drop effects (Qt::CopyAction, MoveAction and LinkAction have the same values) ---

inline constexpr std::uint32_t EffectNone = 0;
inline constexpr std::uint32_t EffectCopy = 1;
inline constexpr std::uint32_t EffectMove = 2;
inline constexpr std::uint32_t EffectLink = 4;

// --- formats ---

using TClipFormat = std::uint16_t;

// The platform's standard formats.
enum : TClipFormat {
  cfText = 1,
  cfBitmap = 2,
  cfMetafilePict = 3,
  cfSylk = 4,
  cfDif = 5,
  cfTiff = 6,
  cfOemText = 7,
  cfDib = 8,
  cfPalette = 9,
  cfPenData = 10,
  cfRiff = 11,
  cfWave = 12,
  cfUnicodeText = 13,
  cfEnhMetafile = 14,
  cfHDrop = 15,
  cfLocale = 16,
};

// Registered formats get numbers from here on, in the order of registration.
inline constexpr TClipFormat FirstRegisteredFormat = 0xC000;

// The number of a format name, registered at its first use; the same name
// in any letter case gives the same number for the life of the process. 0
// when the name is empty or the numbers are used up.
[[nodiscard]] TClipFormat RegisterFormat(const QString &name);
// The registered name of a number; empty for standard and unknown numbers.
[[nodiscard]] QString RegisteredFormatName(TClipFormat format);

// --- format descriptions and media ---

inline constexpr std::uint32_t AspectContent = 1;

enum : std::uint32_t {
  TymedNull = 0,
  TymedHGlobal = 1,
  TymedFile = 2,
  TymedIStream = 4,
  TymedIStorage = 8,
  TymedGdi = 16,
  TymedMfPict = 32,
  TymedEnhMf = 64,
};

struct TFormatEtc {
  TClipFormat Format = 0;
  bool HasTargetDevice = false;
  std::uint32_t Aspect = AspectContent;
  std::int32_t Index = -1;
  std::uint32_t Tymed = TymedHGlobal;
  [[nodiscard]] bool operator==(const TFormatEtc &) const = default;
};

// A picture or palette handed over as a platform object rather than a block
// of memory; the platform layer knows how to save it.
class THexMediumHandle {
public:
  virtual ~THexMediumHandle() = default;
  // The picture as a complete file image of its kind; empty when the
  // platform layer cannot produce one.
  [[nodiscard]] virtual QByteArray FileImage() const = 0;
  // A palette's entries, four bytes each (red, green, blue, flags).
  [[nodiscard]] virtual QByteArray PaletteEntries() const { return {}; }
};

struct TStgMedium {
  std::uint32_t Tymed = TymedNull;
  // The block of a global-memory or metafile-picture medium.
  QByteArray Global;
  // The names of a file list.
  QStringList Files;
  std::shared_ptr<const THexMediumHandle> Handle;
  void Release() { *this = TStgMedium(); }
};

// --- the editor's own blocks ---

inline constexpr char EditorClipboardFormatName[] = "THexEditorEx Clipboard Format";
// The private block: "HXED", this version, the count, the bytes.
inline constexpr std::uint32_t EditorBlockMagic = 0x44455848;
inline constexpr std::uint32_t EditorBlockVersion = 0x00010001;
inline constexpr qsizetype EditorBlockHeader = 12;
// "FileGroupDescriptor": an item count, then one file descriptor.
inline constexpr qsizetype DescriptorBlockSize = 336;

// The platform's file time (100 ns units since 1601) of the current moment.
[[nodiscard]] std::uint64_t CurrentFileTime();

// What the editor's data object renders from: a copy of the selected bytes
// and the control's settings when it was made.
struct TClipSnapshot {
  QByteArray Bytes;
  QString DescriptorName; // of the virtual file
  bool AsHexText = false;
  bool SwapNibbles = false;
};

// --- the table of formats ---

// What a format's data is, which says how it travels through Qt's MIME data
// and what a medium of it carries.
enum class TDataForm {
  Bytes, // a block of memory, as it is
  Text,  // a block of display-page text up to a zero byte; UTF-8 as MIME text
  Files, // a list of file names: the MIME data's local file URLs
  Image, // a picture handle, which Qt carries as its own image
};

// Which pastes and drops look for a format.
enum class TAccepted {
  Never,
  Always,     // taken without asking which, ahead of every other
  WithOthers, // only while the control supports other formats
};

struct TClipFormatRow {
  // The platform's number of a standard format; 0 for one registered by Name.
  TClipFormat Standard = 0;
  // The registered name, or the name a standard format has in the format
  // dialog.
  const char *Name = nullptr;
  // The MIME type the format travels as. Without one a registered name
  // travels as Qt's wrapper for a named platform format, a standard format
  // not at all (never offered, never taken).
  const char *MimeType = nullptr;
  TDataForm Form = TDataForm::Bytes;
  TAccepted Accepted = TAccepted::Never;
  // The block the editor's data object renders; none for a format it does
  // not offer.
  QByteArray (*Render)(const TClipSnapshot &snapshot) = nullptr;
  // The bytes a paste or a drop takes from a block (size bytes at block;
  // null and 0 when there is none) or a picture handle; none takes the
  // whole block. Never reads beyond the block.
  QByteArray (*Read)(const std::uint8_t *block, qint64 size, const THexMediumHandle *handle, bool bigEndian) = nullptr;
  // Text that a paste may read as hex digits.
  bool HexText = false;
  // Rendered at any index (a virtual file's contents); other formats take
  // -1 and 0 only.
  bool AnyIndex = false;
  // Taken from a drop target through SetData: the effect it performed.
  bool PerformedEffect = false;
};

// Every format the editor knows, in the order a paste or a drop looks for
// them, which is also the order the editor's data object lists those it
// renders.
[[nodiscard]] std::span<const TClipFormatRow> ClipFormats();
// A row's number: the standard one, or its name's, registered together
// with every other name of the table at the first call.
[[nodiscard]] TClipFormat FormatOf(const TClipFormatRow &row);
// The row of a format; null for one the table does not hold.
[[nodiscard]] const TClipFormatRow *FormatRow(TClipFormat format);

// Handles on the registered formats that code asks for by name.
struct TEditorFormats {
  TClipFormat Editor;
  TClipFormat RegEditHexData;
  TClipFormat RichText;
  TClipFormat Html;
  TClipFormat FileContents;
  TClipFormat FileGroupDescriptor;
  TClipFormat PerformedDropEffect;
  TClipFormat LogicalPerformedDropEffect;
};
[[nodiscard]] const TEditorFormats &EditorFormats();
[[nodiscard]] QString EditorFormatName();

// The formats a paste or a drop looks for, in priority order: those always
// accepted, then with otherFormats all the others.
[[nodiscard]] std::vector<TClipFormat> AcceptedFormats(bool otherFormats);
// The private format and file lists: taken without asking which.
[[nodiscard]] bool AlwaysAccepted(TClipFormat format);
// Text that a paste may read as hex digits (text and OEM text).
[[nodiscard]] bool IsHexTextFormat(TClipFormat format);
// What a format's data is; a block for one the table does not hold.
[[nodiscard]] TDataForm DataFormOf(TClipFormat format);

// --- formats as MIME types ---

// The MIME type a format travels as; empty when this platform has no form
// of it.
[[nodiscard]] QString MimeTypeOfFormat(TClipFormat format);
// The format a MIME type stands for, registering foreign names as needed; 0
// when it stands for none.
[[nodiscard]] TClipFormat FormatOfMimeType(const QString &mimeType);

} // namespace hexclip
