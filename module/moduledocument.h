// SPDX-License-Identifier: GPL-3.0-or-later
// The module being worked on: its bytes, the file they came from, the section
// directory and the decoded attribute table. Opening, decoding, the hidden
// bit, record writes, the checksum and saving all go through here, so the
// main window and the batch modes share one path. Headless (QtCore only).
#pragma once

#include "base/filemapping.h"
#include "module/attributes.h"
#include "module/moduleformat.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <functional>

namespace module {

class TModuleDocument {
public:
  // Reads the file and decodes it whole. Everything that can fail happens
  // on a candidate first: on any error the document keeps what it held,
  // whole, and the error propagates.
  void Open(const QString &path);
  // Reads the file and its section directory only, as a checksum check
  // needs; the attribute section is left undecoded.
  void OpenDirectory(const QString &path);
  // Reads the file: its bytes become the image and it names the module,
  // even when they cannot be decoded (so they can be repaired). On a read
  // error the document keeps what it held.
  void Read(const QString &path);
  // The bytes become the image; no attributes are bound until the next
  // Decode.
  void SetImage(QByteArray image);
  // Decodes the image again: the section directory, then the attribute
  // section. Until it succeeds no attributes are bound; after a directory
  // error Label() holds what was read of it.
  void Decode();
  // The attribute list lets go of the image: record and hidden-bit writes
  // need a new decoding first.
  void Unbind() noexcept { attributesLoaded_ = false; }
  void Clear();

  // A big file's image lies in a mapping of the file (Mapping() not null)
  // until SetImage, Open, Read or Clear replaces it: a copy kept beyond that
  // must keep the mapping too, or be an OwnedImage.
  [[nodiscard]] const QByteArray &Image() const noexcept { return image_; }
  [[nodiscard]] const filemapping::TMappingPtr &Mapping() const noexcept { return mapping_; }
  // The image in memory of its own, copied when it lies in a mapping.
  [[nodiscard]] QByteArray OwnedImage() const;
  [[nodiscard]] const QString &FileName() const noexcept { return fileName_; }
  [[nodiscard]] const TSectionTable &SectionTable() const noexcept { return sectionTable_; }
  [[nodiscard]] const TDirectoryInfo &Directory() const noexcept { return directory_; }
  // The last decoding; empty unless attributes are bound.
  [[nodiscard]] const TAttributeTable &Attributes() const noexcept { return attributes_; }
  // True while the attribute table is decoded and bound to the image.
  [[nodiscard]] bool AttributesLoaded() const noexcept { return attributesLoaded_; }
  // "VESK2: Section Ver:500", or the directory's label when the section
  // has nothing to decode.
  [[nodiscard]] const QString &Label() const noexcept { return label_; }
  // The table entry at a table position; null when unused or unbound.
  [[nodiscard]] const TAttributeEntry *Entry(int index) const;

  // The 12 bytes of an entry's record; raises EReadError when the record
  // reaches past the image.
  [[nodiscard]] QByteArray Record(const TAttributeEntry &entry) const;
  // Overwrites an entry's record; raises EReadError, changing nothing, when
  // the record is short or reaches past the image.
  void WriteRecord(const TAttributeEntry &entry, QByteArrayView record);
  // Sets or clears the hidden bit in the image and returns the whole new
  // flags word.
  std::uint16_t SetHidden(const TAttributeEntry &entry, bool hidden);

  // Brings the checksum of the image up to date.
  void UpdateChecksum();
  [[nodiscard]] bool ChecksumIsRight() const;
  // Writes the image as it stands; the file is replaced only once written
  // whole. Raises EReadError, writing nothing, when the file the image was
  // mapped from was cut short by another program.
  void SaveTo(const QString &path) const;
  // The same, reporting the part written in percent as it writes; returns
  // false, with the file as it was, when progress asks to cancel.
  bool SaveTo(const QString &path, const std::function<bool(int percent)> &progress) const;

private:
  QByteArray image_;
  filemapping::TMappingPtr mapping_;
  QString fileName_;
  TSectionTable sectionTable_;
  TDirectoryInfo directory_;
  TAttributeTable attributes_;
  QString label_;
  bool attributesLoaded_ = false;
};

} // namespace module
