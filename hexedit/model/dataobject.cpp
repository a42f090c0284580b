// The editor's data object and its enumerator, and the reading side of a
// paste or drop.
#include "hexedit/model/dataobject.h"

#include "base/exceptions.h"
#include "base/filecheck.h"
#include "hexedit/model/codepages.h"
#include "hexedit/model/hexmemorystream.h"
#include "hexedit/model/translation.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace hexclip {

namespace {

// Offsets in "FileGroupDescriptor": an item count, then one descriptor.
constexpr qsizetype DescriptorStart = 4;
constexpr qsizetype DescriptorFlags = DescriptorStart + 0;
constexpr qsizetype DescriptorWriteTime = DescriptorStart + 56;
constexpr qsizetype DescriptorSizeLow = DescriptorStart + 68;
constexpr qsizetype DescriptorFileName = DescriptorStart + 72;
constexpr qsizetype FileNameChars = 260;
constexpr std::uint32_t WriteTimeAndSizeValid = 0x60;

constexpr qsizetype EditorHeaderSize = 12;

void PutU32(QByteArray &block, qsizetype at, std::uint32_t value) { qToLittleEndian(value, block.data() + at); }

std::uint32_t U32At(const std::uint8_t *p) { return qFromLittleEndian<std::uint32_t>(p); }

QByteArray Copy(const std::uint8_t *p, qint64 count) {
  return QByteArray(reinterpret_cast<const char *>(p), qsizetype(count));
}

// The whole of a pasted or dropped file. Only regular files: a device or a
// pipe named in a foreign file list could block or never end.
QByteArray ReadWholeFile(const QString &name) {
  filecheck::RequireReadable(name);
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly))
    throw EFOpenError(filecheck::CannotOpen(name, file.errorString()));
  filecheck::RequireReadable(file);
  if (file.size() > THexMemoryStream::MaxSize)
    throw EFOpenError(filecheck::CannotOpen(name, filecheck::TooLarge(file.size())));
  QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError)
    throw EReadError();
  return bytes;
}

} // namespace

TFormatEtc GlobalFormat(TClipFormat format) { return TFormatEtc{format, false, AspectContent, -1, TymedHGlobal}; }

const std::array<TFormatEtc, THexEnumFormatETC::FormatCount> &RenderedFormats() {
  static const std::array<TFormatEtc, THexEnumFormatETC::FormatCount> formats{
      GlobalFormat(EditorFormats().Editor), GlobalFormat(cfText), GlobalFormat(EditorFormats().FileGroupDescriptor),
      GlobalFormat(EditorFormats().FileContents), GlobalFormat(EditorFormats().RegEditHexData)};
  return formats;
}

// ---------------------------------------------------------------- enumerator

THResult THexEnumFormatETC::Next(std::uint32_t count, TFormatEtc *descriptions, std::uint32_t *fetched) {
  std::uint32_t copied = 0;
  while (copied < count && cursor_ < FormatCount)
    descriptions[copied++] = RenderedFormats()[cursor_++];
  if (fetched)
    *fetched = copied;
  return copied == count ? ResultOk : ResultFalse;
}

THResult THexEnumFormatETC::Skip(std::uint32_t count) {
  if (count >= FormatCount - cursor_)
    return ResultFalse;
  cursor_ += count;
  return ResultOk;
}

THResult THexEnumFormatETC::Reset() {
  cursor_ = 0;
  return ResultOk;
}

THResult THexEnumFormatETC::Clone(std::unique_ptr<IHexEnumFormatEtc> &clone) {
  clone = std::make_unique<THexEnumFormatETC>();
  return ResultOk;
}

// ---------------------------------------------------------------- data objects

THResult IHexDataObject::GetDataHere(const TFormatEtc &, TStgMedium &) { return ResultInvalidFormat; }

THResult IHexDataObject::GetCanonicalFormatEtc(const TFormatEtc &request, TFormatEtc &canonical) {
  canonical = request;
  canonical.HasTargetDevice = false;
  return ResultSameFormat;
}

THResult IHexDataObject::DAdvise(const TFormatEtc &, std::uint32_t, void *, std::uint32_t &) {
  return ResultAdviseNotSupported;
}

THResult IHexDataObject::DUnadvise(std::uint32_t) { return ResultAdviseNotSupported; }

THResult IHexDataObject::EnumDAdvise(void *&enumerator) {
  enumerator = nullptr;
  return ResultAdviseNotSupported;
}

QString DescriptorNameOf(const QString &documentName) {
  const QString file = QFileInfo(documentName).fileName().left(255);
  const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
  const QString name = dot >= 0 ? file.left(dot) : file;
  return QStringLiteral("Dump of %1.bin").arg(name).left(255);
}

std::uint64_t CurrentFileTime() {
  constexpr std::uint64_t UnixEpoch = 116444736000000000ULL;
  return UnixEpoch + std::uint64_t(QDateTime::currentMSecsSinceEpoch()) * 10000;
}

THexDataObject::THexDataObject(QByteArray bytes, const QString &documentName, bool asHexText, bool swapNibbles)
    : bytes_(std::move(bytes)), descriptorName_(DescriptorNameOf(documentName)), asHexText_(asHexText),
      swapNibbles_(swapNibbles) {}

QByteArray THexDataObject::Render(TClipFormat format) const {
  const TEditorFormats &f = EditorFormats();
  const qsizetype n = bytes_.size();
  const auto *source = reinterpret_cast<const std::uint8_t *>(bytes_.constData());
  if (format == f.Editor) {
    QByteArray block(EditorHeaderSize + n, '\0');
    PutU32(block, 0, BlockMagic);
    PutU32(block, 4, BlockVersion);
    PutU32(block, 8, std::uint32_t(n));
    std::copy_n(bytes_.constData(), n, block.data() + EditorHeaderSize);
    return block;
  }
  if (format == f.RegEditHexData) {
    QByteArray block(4 + n, '\0');
    PutU32(block, 0, std::uint32_t(n));
    std::copy_n(bytes_.constData(), n, block.data() + 4);
    return block;
  }
  if (format == cfText) {
    if (asHexText_) {
      QByteArray block(2 * n + 1, '\0');
      BytesToHexText(source, block.data(), n, swapNibbles_);
      return block;
    }
    const qsizetype length = std::min(n, bytes_.indexOf('\0') < 0 ? n : bytes_.indexOf('\0'));
    QByteArray block(length + 1, '\0');
    std::copy_n(bytes_.constData(), length, block.data());
    return block;
  }
  if (format == f.FileGroupDescriptor) {
    QByteArray block(DescriptorSize, '\0');
    PutU32(block, 0, 1);
    PutU32(block, DescriptorFlags, WriteTimeAndSizeValid);
    qToLittleEndian<std::uint64_t>(CurrentFileTime(), block.data() + DescriptorWriteTime);
    PutU32(block, DescriptorSizeLow, std::uint32_t(n));
    const QByteArray name = codepages::StringToAnsi(descriptorName_).left(FileNameChars - 1);
    std::copy_n(name.constData(), name.size(), block.data() + DescriptorFileName);
    return block;
  }
  if (format == f.FileContents)
    return bytes_;
  return {};
}

THResult THexDataObject::GetData(const TFormatEtc &request, TStgMedium &medium) {
  medium.Release();
  const THResult query = QueryGetData(request);
  if (query != ResultOk)
    return query;
  try {
    medium.Global = Render(request.Format);
  } catch (...) {
    medium.Release();
    return ResultOutOfMemory;
  }
  medium.Tymed = TymedHGlobal;
  return ResultOk;
}

THResult THexDataObject::QueryGetData(const TFormatEtc &request) {
  if (request.Aspect != AspectContent)
    return ResultInvalidAspect;
  if (!(request.Tymed & TymedHGlobal))
    return ResultInvalidMedium;
  if (request.Index != -1 && request.Format != EditorFormats().FileContents && request.Index != 0)
    return ResultInvalidIndex;
  const auto &formats = RenderedFormats();
  if (std::none_of(formats.begin(), formats.end(),
                   [&](const TFormatEtc &offered) { return offered.Format == request.Format; }))
    return ResultInvalidFormat;
  return ResultOk;
}

THResult THexDataObject::SetData(const TFormatEtc &format, TStgMedium &medium, bool release) {
  const TEditorFormats &f = EditorFormats();
  THResult result = ResultNotImplemented;
  // A block too short for the value is not read.
  if ((format.Format == f.PerformedDropEffect || format.Format == f.LogicalPerformedDropEffect) &&
      medium.Tymed == TymedHGlobal && medium.Global.size() >= 4) {
    performedEffect_ = U32At(reinterpret_cast<const std::uint8_t *>(medium.Global.constData()));
    result = ResultOk;
  }
  if (release)
    medium.Release();
  return result;
}

THResult THexDataObject::EnumFormatEtc(TDataDirection direction, std::unique_ptr<IHexEnumFormatEtc> &enumerator) {
  enumerator.reset();
  if (direction != TDataDirection::Get)
    return ResultNotImplemented;
  enumerator = std::make_unique<THexEnumFormatETC>();
  return ResultOk;
}

// ---------------------------------------------------------------- reading side

TFormatEnum::TFormatEnum(IHexDataObject &object) {
  std::unique_ptr<IHexEnumFormatEtc> enumerator;
  if (object.EnumFormatEtc(TDataDirection::Get, enumerator) != ResultOk || !enumerator)
    return;
  TFormatEtc description;
  while (enumerator->Next(1, &description, nullptr) == ResultOk)
    formats_.push_back(description);
}

const TFormatEtc *TFormatEnum::Find(TClipFormat format) const {
  const auto found = std::find_if(formats_.begin(), formats_.end(),
                                  [format](const TFormatEtc &listed) { return listed.Format == format; });
  return found == formats_.end() ? nullptr : &*found;
}

bool TFormatEnum::Lists(TClipFormat format) const { return Find(format) != nullptr; }

TClipFormat FirstListedFormat(const std::vector<TClipFormat> &accepted, const TFormatEnum &listed) {
  for (const TClipFormat format : accepted)
    if (listed.Lists(format))
      return format;
  return 0;
}

std::vector<TClipFormat> ListedFormats(const std::vector<TClipFormat> &accepted, const TFormatEnum &listed) {
  std::vector<TClipFormat> result;
  std::copy_if(accepted.begin(), accepted.end(), std::back_inserter(result),
               [&](TClipFormat format) { return listed.Lists(format); });
  return result;
}

THResult GetDataMedium(IHexDataObject &object, const TFormatEnum &listed, TClipFormat format, TStgMedium &medium) {
  const TFormatEtc *description = listed.Find(format);
  if (!description)
    return ResultFail;
  return object.GetData(*description, medium);
}

QByteArray MediumToBytes(const std::uint8_t *pointer, const THexMediumHandle *handle, TClipFormat format,
                         bool bigEndian, qint64 size) {
  const TEditorFormats &f = EditorFormats();
  if (format == f.RichText || format == f.Html)
    format = cfText;
  if (!pointer || size < 0)
    size = 0;
  if (format == f.Editor) {
    if (size < EditorHeaderSize || U32At(pointer) != THexDataObject::BlockMagic ||
        U32At(pointer + 4) != THexDataObject::BlockVersion)
      return {};
    return Copy(pointer + EditorHeaderSize, std::min<qint64>(U32At(pointer + 8), size - EditorHeaderSize));
  }
  if (format == f.RegEditHexData) {
    if (size < 4)
      return {};
    return Copy(pointer + 4, std::min<qint64>(U32At(pointer), size - 4));
  }
  switch (format) {
  case cfText:
  case cfOemText: {
    const auto *end = size > 0 ? static_cast<const std::uint8_t *>(std::memchr(pointer, 0, size_t(size))) : nullptr;
    return Copy(pointer, end ? end - pointer : size);
  }
  case cfBitmap:
  case cfMetafilePict:
  case cfEnhMetafile:
    return handle ? handle->FileImage() : QByteArray();
  case cfDib: {
    if (size == 0)
      return {};
    QByteArray bytes(14, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    return bytes + Copy(pointer, size);
  }
  case cfPalette: {
    if (!handle)
      return {};
    const QByteArray entries = handle->PaletteEntries();
    const qsizetype count = std::min<qsizetype>(entries.size() / 4, 256);
    QByteArray bytes(4, '\0');
    qToLittleEndian<std::uint16_t>(0x300, bytes.data());
    qToLittleEndian<std::uint16_t>(std::uint16_t(count), bytes.data() + 2);
    return bytes + entries.left(4 * count);
  }
  case cfUnicodeText: {
    QByteArray bytes;
    for (qint64 i = 0; i + 1 < size && (pointer[i] || pointer[i + 1]); i += 2) {
      bytes.append(char(pointer[i + (bigEndian ? 1 : 0)]));
      bytes.append(char(pointer[i + (bigEndian ? 0 : 1)]));
    }
    return bytes;
  }
  case cfLocale:
    return Copy(pointer, std::min<qint64>(2, size));
  default:
    return Copy(pointer, size);
  }
}

THResult ReadFormatBytes(IHexDataObject &object, const TFormatEnum &listed, TClipFormat format, bool link,
                         bool unicodeBigEndian, QByteArray &bytes) {
  bytes.clear();
  TStgMedium medium;
  if (!Succeeded(GetDataMedium(object, listed, format, medium)))
    return ResultFail;
  THResult result = ResultFail;
  if (format == cfHDrop) {
    for (const QString &name : std::as_const(medium.Files)) {
      result = ResultOk;
      if (link) {
        bytes += codepages::StringToAnsi(name);
        bytes += '\0';
        continue;
      }
      // Only the first file's contents are taken.
      result = ResultFail;
      bytes = ReadWholeFile(name);
      result = ResultOk;
      break;
    }
    return result;
  }
  const bool block = medium.Tymed == TymedHGlobal || medium.Tymed == TymedMfPict;
  bytes = MediumToBytes(block ? reinterpret_cast<const std::uint8_t *>(medium.Global.constData()) : nullptr,
                        medium.Handle.get(), format, unicodeBigEndian, block ? medium.Global.size() : 0);
  return bytes.isEmpty() ? ResultFail : ResultOk;
}

} // namespace hexclip
