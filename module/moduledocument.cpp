// SPDX-License-Identifier: GPL-3.0-or-later
// The module being worked on.
#include "module/moduledocument.h"

#include "base/atomicfile.h"
#include "base/exceptions.h"

#include <algorithm>

namespace module {

// Every step that can raise works on locals. The members are assigned only after DecodeModule
// returns, so a failure leaves the document as it was.
void TModuleDocument::Open(const QString &path) {
  filemapping::TMappingPtr mapping;
  QByteArray candidate = atomicfile::ReadAll(path, mapping);
  TSectionTable table;
  TDirectoryInfo info;
  TAttributeTable attributes = DecodeModule(candidate, table, info);
  image_ = std::move(candidate);
  mapping_ = std::move(mapping);
  fileName_ = path;
  sectionTable_ = table;
  directory_ = info;
  label_ = attributes.Label;
  attributesLoaded_ = attributes.Present;
  // When the section is absent, an empty table is bound, so Attributes() is empty whenever
  // AttributesLoaded() is false.
  attributes_ = attributesLoaded_ ? std::move(attributes) : TAttributeTable{};
}

void TModuleDocument::OpenDirectory(const QString &path) {
  filemapping::TMappingPtr mapping;
  QByteArray candidate = atomicfile::ReadAll(path, mapping);
  TSectionTable table;
  TDirectoryInfo info;
  // Only the directory is read, so the label is the directory's and no attributes are bound.
  ReadSectionDirectory(candidate, table, info);
  image_ = std::move(candidate);
  mapping_ = std::move(mapping);
  fileName_ = path;
  sectionTable_ = table;
  directory_ = info;
  label_ = info.Label;
  attributesLoaded_ = false;
  attributes_ = {};
}

void TModuleDocument::Read(const QString &path) {
  filemapping::TMappingPtr mapping;
  // SetImage resets the mapping, so the new mapping is stored after it. In the other order the
  // mapping would be dropped. A failure in ReadAll raises before anything changes.
  SetImage(atomicfile::ReadAll(path, mapping));
  mapping_ = std::move(mapping);
  fileName_ = path;
}

void TModuleDocument::SetImage(QByteArray image) {
  image_ = std::move(image);
  // The new bytes no longer lie in the mapped file. The file name and section table are kept.
  mapping_.reset();
  attributesLoaded_ = false;
  attributes_ = {};
}

void TModuleDocument::Decode() {
  // The attributes are unbound first, so any failure below leaves none bound. label_ is set after
  // each stage, so after a directory error it holds the label read so far.
  attributesLoaded_ = false;
  attributes_ = {};
  try {
    ReadSectionDirectory(image_, sectionTable_, directory_);
  } catch (...) {
    label_ = directory_.Label;
    throw;
  }
  label_ = directory_.Label;
  TAttributeTable decoded = DecodeAttributes(image_, sectionTable_, directory_.Label);
  label_ = decoded.Label;
  // No section, or one too short for its header: nothing to bind.
  if (!decoded.Present)
    return;
  attributes_ = std::move(decoded);
  attributesLoaded_ = true;
}

// Assigning a default document releases the image and the mapping.
void TModuleDocument::Clear() { *this = TModuleDocument(); }

namespace {

EReadError RecordPastEnd(const TAttributeEntry &entry, const QByteArray &image) {
  return EReadError(QStringLiteral("the record of attribute %1 (offset %2) ends %3")
                        .arg(int(entry.Id))
                        .arg(HexOffset(entry.RecordOffset), PastEnd(image)));
}

} // namespace

const TAttributeEntry *TModuleDocument::Entry(int index) const { return attributes_.EntryAt(index); }

QByteArray TModuleDocument::Record(const TAttributeEntry &entry) const {
  // A negative offset, or a record whose 12 bytes reach past the image, raises. Offset 1990 in a
  // 2000-byte image ends at 2002 and raises.
  if (entry.RecordOffset < 0 || entry.RecordOffset + AttributeRecordSize > image_.size())
    throw RecordPastEnd(entry, image_);
  return image_.mid(entry.RecordOffset, AttributeRecordSize);
}

void TModuleDocument::WriteRecord(const TAttributeEntry &entry, QByteArrayView record) {
  // A short record raises before the image is touched. From a longer one, only the first
  // AttributeRecordSize bytes are copied.
  if (record.size() < AttributeRecordSize)
    throw EReadError();
  if (entry.RecordOffset < 0 || entry.RecordOffset + AttributeRecordSize > image_.size())
    throw RecordPastEnd(entry, image_);
  std::copy_n(record.data(), AttributeRecordSize, image_.data() + entry.RecordOffset);
}

std::uint16_t TModuleDocument::SetHidden(const TAttributeEntry &entry, bool hidden) {
  // The flags word starts at the record's second byte, little-endian; ReadU16 raises if it lies
  // past the end. It is written back low byte first, the same order.
  const qint64 at = entry.RecordOffset + 1;
  std::uint16_t flags = ReadU16(image_, at);
  if (hidden)
    flags |= HiddenFlag;
  else
    flags &= std::uint16_t(~HiddenFlag);
  image_[at] = char(flags & 0xFF);
  image_[at + 1] = char(flags >> 8);
  return flags;
}

void TModuleDocument::UpdateChecksum() { module::UpdateChecksum(image_, true); }

bool TModuleDocument::ChecksumIsRight() const { return module::ChecksumIsRight(image_); }

QByteArray TModuleDocument::OwnedImage() const {
  // Copying from pointer and size gives bytes of its own. Without a mapping the plain QByteArray
  // is returned.
  return mapping_ ? QByteArray(image_.constData(), image_.size()) : image_;
}

void TModuleDocument::SaveTo(const QString &path) const { (void)SaveTo(path, {}); }

bool TModuleDocument::SaveTo(const QString &path, const std::function<bool(int percent)> &progress) const {
  if (!mapping_)
    return atomicfile::WriteAll(path, image_, progress);
  // Checked before anything is written, so a file cut short by another program raises and writes
  // nothing.
  mapping_->RequireIntact();
  // Checked again as the last block is written, before the file is
  // replaced: the image or the copy it was made from may have read zeros.
  return atomicfile::WriteAll(path, image_, [&](int percent) {
    if (percent == 100)
      mapping_->RequireIntact();
    return progress && progress(percent);
  });
}

} // namespace module
