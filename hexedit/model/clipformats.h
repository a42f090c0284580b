// The clipboard's vocabulary as the hex editor speaks it: the result codes
// of the data-object interfaces, format descriptions and storage media, the
// standard and registered format numbers, and the one table that says which
// MIME type each format travels as.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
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

// The formats the editor registers, all at the first call, in this order.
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

// The formats a paste or a drop looks for, in priority order: the private
// format and file lists, then with otherFormats all the others.
[[nodiscard]] std::vector<TClipFormat> AcceptedFormats(bool otherFormats);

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

// --- formats as MIME types ---

// The MIME type a format travels as; empty when this platform has no form
// of it.
[[nodiscard]] QString MimeTypeOfFormat(TClipFormat format);
// The format a MIME type stands for, registering foreign names as needed; 0
// when it stands for none.
[[nodiscard]] TClipFormat FormatOfMimeType(const QString &mimeType);

} // namespace hexclip
