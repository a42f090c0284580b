// SPDX-License-Identifier: GPL-3.0-or-later
// Reading Qt's MIME data as a data object.
#include "hexedit/ext/qtdataobject.h"

#include "hexedit/model/codepages.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>
#include <QMimeData>
#include <QUrl>
#include <algorithm>

using namespace hexclip;

namespace {

// Collects the local paths among the listed URLs and drops every other link, so a drop of web
// links yields an empty list; both the constructor and GetData rely on this.
QStringList LocalFiles(const QMimeData &mime) {
  QStringList files;
  for (const QUrl &url : mime.urls())
    if (url.isLocalFile())
      files << url.toLocalFile();
  return files;
}

// The descriptions listed, from a cursor.
class TListEnumFormatEtc : public IHexEnumFormatEtc {
public:
  TListEnumFormatEtc(std::vector<TFormatEtc> formats, std::size_t cursor)
      : formats_(std::move(formats)), cursor_(cursor) {}

  // Copies descriptions from the cursor onward until count are copied or the list ends, advancing
  // the cursor; fetched is optional. With 3 formats, cursor 1 and count 5, it copies 2, reports 2
  // and returns ResultFalse.
  THResult Next(std::uint32_t count, TFormatEtc *descriptions, std::uint32_t *fetched) override {
    std::uint32_t copied = 0;
    while (copied < count && cursor_ < formats_.size())
      descriptions[copied++] = formats_[cursor_++];
    if (fetched)
      *fetched = copied;
    return copied == count ? ResultOk : ResultFalse;
  }
  // The cursor stops at the end of the list; asking to skip past it still moves there but returns
  // ResultFalse.
  THResult Skip(std::uint32_t count) override {
    const std::size_t target = cursor_ + count;
    cursor_ = std::min(target, formats_.size());
    return target <= formats_.size() ? ResultOk : ResultFalse;
  }
  THResult Reset() override {
    cursor_ = 0;
    return ResultOk;
  }
  // The clone gets its own copy of the list and the same cursor, so it goes on from the current
  // place independently of this one.
  THResult Clone(std::unique_ptr<IHexEnumFormatEtc> &clone) override {
    clone = std::make_unique<TListEnumFormatEtc>(formats_, cursor_);
    return ResultOk;
  }

private:
  std::vector<TFormatEtc> formats_;
  std::size_t cursor_;
};

} // namespace

// Encodes the image as BMP into an in-memory buffer; a null image or a failed write gives an empty
// array.
QByteArray TQtPicture::FileImage() const {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "bmp");
  if (image_.isNull() || !writer.write(image_))
    return {};
  return bytes;
}

// The offers are fixed here, once; with no MIME data none are made, so every later query answers
// with an invalid format.
TQtDataObject::TQtDataObject(const QMimeData *mime) : mime_(mime) {
  if (!mime)
    return;
  // A folder has no bytes to take: data that names one is refused whole,
  // not read as the text of its path nor accepted only to fail at the drop.
  if (mime->hasUrls()) {
    const QStringList files = LocalFiles(*mime);
    if (std::any_of(files.begin(), files.end(), [](const QString &file) { return QFileInfo(file).isDir(); }))
      return;
  }
  // Types with no clip format (zero) are skipped, and when several types map to one format, the
  // first one listed wins.
  for (const QString &type : mime->formats()) {
    const TClipFormat format = FormatOfMimeType(type);
    const TDataForm form = DataFormOf(format);
    // A file list is a list of files: links to anything else are no file.
    if (!format || Find(format) || (form == TDataForm::Files && LocalFiles(*mime).isEmpty()))
      continue;
    // Images are promised as a GDI handle because GetData hands them over as a picture object, not
    // as global bytes.
    TFormatEtc description = GlobalFormat(format);
    if (form == TDataForm::Image)
      description.Tymed = TymedGdi;
    offers_.push_back({description, type});
  }
}

// Linear search by format number; it returns the first offer or null.
const TQtDataObject::TOffer *TQtDataObject::Find(TClipFormat format) const {
  const auto found =
      std::find_if(offers_.begin(), offers_.end(), [format](const TOffer &o) { return o.Format.Format == format; });
  return found == offers_.end() ? nullptr : &*found;
}

// The old medium is released first, so the caller's medium is empty even on failure. An unoffered
// format gives an invalid format; MIME data that has gone away since (the pointer is cleared)
// gives a plain failure.
THResult TQtDataObject::GetData(const TFormatEtc &request, TStgMedium &medium) {
  medium.Release();
  const TOffer *offer = Find(request.Format);
  if (!offer)
    return ResultInvalidFormat;
  if (!mime_)
    return ResultFail;
  switch (DataFormOf(request.Format)) {
  case TDataForm::Text:
    // A platform text in the display page, as the system would convert it.
    medium.Global = codepages::StringToAnsi(mime_->text()) + '\0';
    break;
  case TDataForm::Files:
    medium.Files = LocalFiles(*mime_);
    break;
  // Returns here with a GDI medium, so it skips the HGlobal assignment below.
  case TDataForm::Image: {
    const QImage image = qvariant_cast<QImage>(mime_->imageData());
    if (image.isNull())
      return ResultFail;
    medium.Handle = std::make_shared<TQtPicture>(image);
    medium.Tymed = TymedGdi;
    return ResultOk;
  }
  case TDataForm::Bytes:
    // Raw bytes of the exact MIME type this format was offered under, which is why each offer
    // keeps its type.
    medium.Global = mime_->data(offer->MimeType);
    break;
  }
  medium.Tymed = TymedHGlobal;
  return ResultOk;
}

THResult TQtDataObject::QueryGetData(const TFormatEtc &request) {
  return Find(request.Format) ? ResultOk : ResultInvalidFormat;
}

// Nothing is accepted; the medium is released only when the caller hands it over.
THResult TQtDataObject::SetData(const TFormatEtc &, TStgMedium &medium, bool release) {
  if (release)
    medium.Release();
  return ResultNotImplemented;
}

// Only the get direction is listed; the enumerator holds a snapshot of the offers and starts at
// the first one.
THResult TQtDataObject::EnumFormatEtc(TDataDirection direction, std::unique_ptr<IHexEnumFormatEtc> &enumerator) {
  enumerator.reset();
  if (direction != TDataDirection::Get)
    return ResultNotImplemented;
  std::vector<TFormatEtc> formats;
  for (const TOffer &offer : offers_)
    formats.push_back(offer.Format);
  enumerator = std::make_unique<TListEnumFormatEtc>(std::move(formats), 0);
  return ResultOk;
}
