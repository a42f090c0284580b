// SPDX-License-Identifier: GPL-3.0-or-later
// What another program (or this one) offers through Qt's clipboard or a
// drop, seen as a data object: the formats of the MIME types it lists, each
// fetched when asked. Pictures arrive as Qt images and are saved as bitmap
// files.
#pragma once

#include "hexedit/model/dataobject.h"

#include <QImage>
#include <QPointer>
#include <QString>
#include <vector>

class QMimeData;

// A picture held as a Qt image.
class TQtPicture : public hexclip::THexMediumHandle {
public:
  explicit TQtPicture(QImage image) : image_(std::move(image)) {}
  // A complete BMP file.
  [[nodiscard]] QByteArray FileImage() const override;

private:
  QImage image_;
};

class TQtDataObject : public hexclip::IHexDataObject {
public:
  // The MIME data may go away (the clipboard changes hands); the object
  // then has nothing more to give.
  explicit TQtDataObject(const QMimeData *mime);

  hexclip::THResult GetData(const hexclip::TFormatEtc &request, hexclip::TStgMedium &medium) override;
  hexclip::THResult QueryGetData(const hexclip::TFormatEtc &request) override;
  hexclip::THResult SetData(const hexclip::TFormatEtc &format, hexclip::TStgMedium &medium, bool release) override;
  hexclip::THResult EnumFormatEtc(hexclip::TDataDirection direction,
                                  std::unique_ptr<hexclip::IHexEnumFormatEtc> &enumerator) override;

private:
  struct TOffer {
    hexclip::TFormatEtc Format;
    QString MimeType;
  };
  [[nodiscard]] const TOffer *Find(hexclip::TClipFormat format) const;

  QPointer<const QMimeData> mime_;
  std::vector<TOffer> offers_;
};
