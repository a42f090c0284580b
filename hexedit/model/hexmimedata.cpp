// SPDX-License-Identifier: GPL-3.0-or-later
// Serving the editor's data object to Qt.
#include "hexedit/model/hexmimedata.h"

#include "hexedit/model/codepages.h"

using namespace hexclip;

THexMimeData::THexMimeData(std::shared_ptr<THexDataObject> object) : object_(std::move(object)) {}

// One MIME type for each format RenderedFormats yields, in that order.
QStringList THexMimeData::formats() const {
  QStringList types;
  for (const TFormatEtc &format : RenderedFormats())
    types << MimeTypeOfFormat(format.Format);
  return types;
}

// Builds the whole type list on each call.
bool THexMimeData::hasFormat(const QString &mimeType) const { return formats().contains(mimeType); }

QVariant THexMimeData::retrieveData(const QString &mimeType, QMetaType) const {
  const TClipFormat format = FormatOfMimeType(mimeType);
  // An unknown type or a missing data object gives an empty QVariant.
  if (!format || !object_)
    return {};
  TStgMedium medium;
  if (object_->GetData(GlobalFormat(format), medium) != ResultOk)
    return {};
  // Formats other than text go out as their raw bytes.
  if (DataFormOf(format) != TDataForm::Text)
    return medium.Global;
  // A MIME text is UTF-8 and ends where its data ends.
  const qsizetype end = medium.Global.indexOf('\0');
  return codepages::AnsiToString(QByteArrayView(medium.Global).first(end < 0 ? medium.Global.size() : end)).toUtf8();
}

std::unique_ptr<QMimeData> THexMimeData::RenderAll() const {
  auto copy = std::make_unique<QMimeData>();
  // data() goes through retrieveData, so each format is rendered here and the copy no longer needs
  // the data object.
  for (const QString &type : formats())
    copy->setData(type, data(type));
  return copy;
}
