// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's data object and its enumerator, and the reading side of a
// paste or drop.
#include "hexedit/model/dataobject.h"

#include "base/exceptions.h"
#include "base/filecheck.h"
#include "hexedit/model/codepages.h"
#include "hexedit/model/hexmemorystream.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>

namespace hexclip {

namespace {

// The whole of a pasted or dropped file. Only regular files: a device or a
// pipe named in a foreign file list could block or never end.
QByteArray ReadWholeFile(const QString &name) {
  // The name is checked before opening and the open handle again after, so both the path and the
  // file actually opened are checked before any byte is read.
  filecheck::RequireReadable(name);
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly))
    throw EFOpenError(filecheck::CannotOpen(name, file.errorString()));
  filecheck::RequireReadable(file);
  // The limit is the editor's own buffer limit, tested before reading, so an oversized file raises
  // EFOpenError instead of being loaded.
  if (file.size() > THexMemoryStream::MaxSize)
    throw EFOpenError(filecheck::CannotOpen(name, filecheck::TooLarge(file.size())));
  QByteArray bytes = file.readAll();
  // readAll returns whatever it got even when the read fails, so the device's error state decides,
  // and a partial read raises EReadError rather than yielding a short block.
  if (file.error() != QFileDevice::NoError)
    throw EReadError();
  return bytes;
}

} // namespace

// The fields in order are the format, no target device, the content aspect, index -1 and the
// global-memory medium.
TFormatEtc GlobalFormat(TClipFormat format) { return TFormatEtc{format, false, AspectContent, -1, TymedHGlobal}; }

const std::vector<TFormatEtc> &RenderedFormats() {
  // Built on the first call from the rows of ClipFormats that have a Render function, in the
  // table's order. Every enumerator and QueryGetData use this one list, so a cursor indexes the
  // same entries each time.
  static const std::vector<TFormatEtc> formats = [] {
    std::vector<TFormatEtc> rendered;
    for (const TClipFormatRow &row : ClipFormats())
      if (row.Render)
        rendered.push_back(GlobalFormat(FormatOf(row)));
    return rendered;
  }();
  return formats;
}

// ---------------------------------------------------------------- enumerator

THResult THexEnumFormatETC::Next(std::uint32_t count, TFormatEtc *descriptions, std::uint32_t *fetched) {
  const std::vector<TFormatEtc> &formats = RenderedFormats();
  std::uint32_t copied = 0;
  // Copying stops at count or at the list's end. With five formats, cursor 3 and count 4, two are
  // copied, the cursor becomes 5, and ResultFalse tells the caller fewer came than asked.
  while (copied < count && cursor_ < formats.size())
    descriptions[copied++] = formats[cursor_++];
  if (fetched)
    *fetched = copied;
  return copied == count ? ResultOk : ResultFalse;
}

THResult THexEnumFormatETC::Skip(std::uint32_t count) {
  if (count >= RenderedFormats().size() - cursor_)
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
  // left(255) bounds the name before the extension is cut, and the last dot decides: "a.tar.gz"
  // gives "a.tar", and a name without a dot is kept whole.
  const QString file = QFileInfo(documentName).fileName().left(255);
  const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
  const QString name = dot >= 0 ? file.left(dot) : file;
  // It is cut again after the words are added, so a 255-character name still yields 255 characters
  // and loses the ".bin" end.
  return QStringLiteral("Dump of %1.bin").arg(name).left(255);
}

THexDataObject::THexDataObject(QByteArray bytes, const QString &documentName, bool asHexText, bool swapNibbles)
    : snapshot_{std::move(bytes), DescriptorNameOf(documentName), asHexText, swapNibbles} {}

QByteArray THexDataObject::Render(TClipFormat format) const {
  const TClipFormatRow *row = FormatRow(format);
  // A format with no row, or a row without a Render function, yields an empty block.
  return row && row->Render ? row->Render(snapshot_) : QByteArray();
}

THResult THexDataObject::GetData(const TFormatEtc &request, TStgMedium &medium) {
  // The medium is released first, so a refused request leaves it empty rather than holding an
  // earlier block.
  medium.Release();
  const THResult query = QueryGetData(request);
  if (query != ResultOk)
    return query;
  // Any exception from rendering becomes ResultOutOfMemory with the medium released, so nothing
  // propagates out through the interface.
  try {
    medium.Global = Render(request.Format);
  } catch (...) {
    medium.Release();
    return ResultOutOfMemory;
  }
  // Tymed is set only after a successful render.
  medium.Tymed = TymedHGlobal;
  return ResultOk;
}

THResult THexDataObject::QueryGetData(const TFormatEtc &request) {
  // The checks run in the order aspect, medium, index, format, so the first mismatch decides the
  // result code.
  if (request.Aspect != AspectContent)
    return ResultInvalidAspect;
  if (!(request.Tymed & TymedHGlobal))
    return ResultInvalidMedium;
  const TClipFormatRow *row = FormatRow(request.Format);
  // Index -1 and 0 pass for any format; other indices pass only for a row marked AnyIndex.
  if (request.Index != -1 && request.Index != 0 && !(row && row->AnyIndex))
    return ResultInvalidIndex;
  // A format whose row has no Render function is not in the rendered list and is refused here.
  const auto &formats = RenderedFormats();
  if (std::none_of(formats.begin(), formats.end(),
                   [&](const TFormatEtc &offered) { return offered.Format == request.Format; }))
    return ResultInvalidFormat;
  return ResultOk;
}

THResult THexDataObject::SetData(const TFormatEtc &format, TStgMedium &medium, bool release) {
  const TClipFormatRow *row = FormatRow(format.Format);
  THResult result = ResultNotImplemented;
  // A block too short for the value is not read.
  if (row && row->PerformedEffect && medium.Tymed == TymedHGlobal && medium.Global.size() >= 4) {
    // The first four bytes are read as a little-endian 32-bit value, and any further bytes are
    // ignored.
    performedEffect_ = qFromLittleEndian<std::uint32_t>(medium.Global.constData());
    result = ResultOk;
  }
  if (release)
    medium.Release();
  return result;
}

THResult THexDataObject::EnumFormatEtc(TDataDirection direction, std::unique_ptr<IHexEnumFormatEtc> &enumerator) {
  // The enumerator is cleared first, so a Set request returns without one.
  enumerator.reset();
  if (direction != TDataDirection::Get)
    return ResultNotImplemented;
  enumerator = std::make_unique<THexEnumFormatETC>();
  return ResultOk;
}

// ---------------------------------------------------------------- reading side

TFormatEnum::TFormatEnum(IHexDataObject &object) {
  std::unique_ptr<IHexEnumFormatEtc> enumerator;
  // An object that fails here or gives no enumerator leaves the list empty, so every later Lists
  // and Find answers no.
  if (object.EnumFormatEtc(TDataDirection::Get, enumerator) != ResultOk || !enumerator)
    return;
  TFormatEtc description;
  // One description is taken per Next call, and the loop ends at the first answer other than
  // ResultOk. formats_ keeps the object's order, duplicates included.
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
  // Priority follows accepted, not the object's order: accepted {A, B} against a list of B then A
  // gives A.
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
  // The object's own description is sent back with its index, aspect and medium, not one built by
  // GlobalFormat.
  const TFormatEtc *description = listed.Find(format);
  if (!description)
    return ResultFail;
  return object.GetData(*description, medium);
}

QByteArray MediumToBytes(const std::uint8_t *pointer, const THexMediumHandle *handle, TClipFormat format,
                         bool bigEndian, qint64 size) {
  // A null pointer or a negative size is read as an empty block, so a row's Read never gets a size
  // without bytes behind it.
  if (!pointer || size < 0)
    size = 0;
  // A row with a Read function decides how the block and handle become bytes; otherwise the block
  // is copied as it is.
  if (const TClipFormatRow *row = FormatRow(format); row && row->Read)
    return row->Read(pointer, size, handle, bigEndian);
  return QByteArray(reinterpret_cast<const char *>(pointer), qsizetype(size));
}

THResult ReadFormatBytes(IHexDataObject &object, const TFormatEnum &listed, TClipFormat format, bool link,
                         bool unicodeBigEndian, QByteArray &bytes) {
  // bytes is cleared first, so every ResultFail return leaves it empty.
  bytes.clear();
  TStgMedium medium;
  if (!Succeeded(GetDataMedium(object, listed, format, medium)))
    return ResultFail;
  THResult result = ResultFail;
  // With link, each name is converted to the display page, where missing characters become
  // DefaultChar, and ended with a zero byte. Otherwise the first file's contents replace bytes. An
  // empty list gives ResultFail.
  if (DataFormOf(format) == TDataForm::Files) {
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
  // Only global memory and metafile pictures carry a block. For any other medium the pointer is
  // null and the size is 0, leaving the handle to the row's Read.
  const bool block = medium.Tymed == TymedHGlobal || medium.Tymed == TymedMfPict;
  bytes = MediumToBytes(block ? reinterpret_cast<const std::uint8_t *>(medium.Global.constData()) : nullptr,
                        medium.Handle.get(), format, unicodeBigEndian, block ? medium.Global.size() : 0);
  // An empty result counts as a failure, so an empty block pastes nothing.
  return bytes.isEmpty() ? ResultFail : ResultOk;
}

} // namespace hexclip
