// Format registration and the format <-> MIME type table.
#include "hexedit/model/clipformats.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace hexclip {

namespace {

class TFormatRegistry {
public:
  TClipFormat Register(const QString &name) {
    if (name.isEmpty())
      return 0;
    const QMutexLocker lock(&mutex_);
    const QString key = name.toCaseFolded();
    if (const auto found = numbers_.constFind(key); found != numbers_.cend())
      return found.value();
    if (names_.size() >= 0x10000 - FirstRegisteredFormat)
      return 0;
    const auto number = TClipFormat(FirstRegisteredFormat + names_.size());
    names_.push_back(name);
    numbers_.insert(key, number);
    return number;
  }

  QString Name(TClipFormat format) {
    const QMutexLocker lock(&mutex_);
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
  static TFormatRegistry registry;
  return registry;
}

// Which MIME type a format travels as. Text, file lists and pictures use the
// types every desktop program knows; Qt offers every picture it can read as
// its own image type, which stands for the bitmap. Unicode text, OEM text
// and the text locale are not separate formats here (a text is plain text,
// whatever its encoding), nor are the device-independent bitmap, metafiles,
// palettes, TIFF and sound: no table row, so never offered or taken. Every
// other registered name uses Qt's wrapper for a named platform format.
struct TMimeRow {
  TClipFormat Standard;
  const char *RegisteredName;
  const char *MimeType;
};
constexpr TMimeRow MimeTable[] = {
    {cfText, nullptr, "text/plain"},
    {cfHDrop, nullptr, "text/uri-list"},
    {cfBitmap, nullptr, "application/x-qt-image"},
    {0, "Rich Text Format", "text/rtf"},
    {0, "HTML Format", "text/html"},
};

constexpr QLatin1StringView NamedPrefix("application/x-qt-windows-mime;value=\"");

TClipFormat RowFormat(const TMimeRow &row) {
  return row.RegisteredName ? RegisterFormat(QLatin1StringView(row.RegisteredName)) : row.Standard;
}

} // namespace

TClipFormat RegisterFormat(const QString &name) { return Registry().Register(name); }

QString RegisteredFormatName(TClipFormat format) { return Registry().Name(format); }

QString EditorFormatName() { return QStringLiteral("THexEditorEx Clipboard Format"); }

const TEditorFormats &EditorFormats() {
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

std::vector<TClipFormat> AcceptedFormats(bool otherFormats) {
  const TEditorFormats &f = EditorFormats();
  if (!otherFormats)
    return {f.Editor, cfHDrop};
  return {f.Editor,  cfHDrop, cfText, f.RichText, cfUnicodeText, cfBitmap, cfPalette,        cfMetafilePict, cfTiff,
          cfOemText, cfDib,   cfRiff, cfWave,     cfEnhMetafile, cfLocale, f.RegEditHexData, f.Html};
}

QString MimeTypeOfFormat(TClipFormat format) {
  (void)EditorFormats(); // the editor's names come first, whoever asks first
  for (const TMimeRow &row : MimeTable)
    if (RowFormat(row) == format)
      return QLatin1StringView(row.MimeType);
  const QString name = RegisteredFormatName(format);
  if (name.isEmpty())
    return {};
  return NamedPrefix + name + QLatin1Char('"');
}

TClipFormat FormatOfMimeType(const QString &mimeType) {
  (void)EditorFormats();
  for (const TMimeRow &row : MimeTable)
    if (mimeType == QLatin1StringView(row.MimeType))
      return RowFormat(row);
  if (!mimeType.startsWith(NamedPrefix) || !mimeType.endsWith(QLatin1Char('"')) ||
      mimeType.size() <= NamedPrefix.size() + 1)
    return 0;
  return RegisterFormat(mimeType.mid(NamedPrefix.size(), mimeType.size() - NamedPrefix.size() - 1));
}

} // namespace hexclip
