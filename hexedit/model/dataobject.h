// SPDX-License-Identifier: GPL-3.0-or-later
// The data objects of the clipboard and of drag and drop, without any GUI:
// the interfaces a data object and its format enumerator offer, the
// editor's own object (a snapshot of the selected bytes rendered in five
// formats on request), and the reading side that turns what another program
// offers into bytes. What other programs offer is outside input: no length
// field or missing terminator makes the reading side look beyond a block.
#pragma once

#include "hexedit/model/clipformats.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace hexclip {

class IHexEnumFormatEtc {
public:
  virtual ~IHexEnumFormatEtc() = default;
  // Copies up to count descriptions from the cursor; fetched, when given,
  // gets the number copied. ResultOk when count were copied.
  virtual THResult Next(std::uint32_t count, TFormatEtc *descriptions, std::uint32_t *fetched) = 0;
  virtual THResult Skip(std::uint32_t count) = 0;
  virtual THResult Reset() = 0;
  virtual THResult Clone(std::unique_ptr<IHexEnumFormatEtc> &clone) = 0;
};

enum class TDataDirection { Get = 1, Set = 2 };

// The methods with a body give the answers of an object that renders only
// into memory it allocates itself and has no advise connections.
class IHexDataObject {
public:
  virtual ~IHexDataObject() = default;
  virtual THResult GetData(const TFormatEtc &request, TStgMedium &medium) = 0;
  // ResultInvalidFormat.
  virtual THResult GetDataHere(const TFormatEtc &request, TStgMedium &medium);
  virtual THResult QueryGetData(const TFormatEtc &request) = 0;
  // The request without a target device; ResultSameFormat.
  virtual THResult GetCanonicalFormatEtc(const TFormatEtc &request, TFormatEtc &canonical);
  virtual THResult SetData(const TFormatEtc &format, TStgMedium &medium, bool release) = 0;
  virtual THResult EnumFormatEtc(TDataDirection direction, std::unique_ptr<IHexEnumFormatEtc> &enumerator) = 0;
  // ResultAdviseNotSupported; EnumDAdvise also clears its output.
  virtual THResult DAdvise(const TFormatEtc &format, std::uint32_t flags, void *sink, std::uint32_t &connection);
  virtual THResult DUnadvise(std::uint32_t connection);
  virtual THResult EnumDAdvise(void *&enumerator);
};

// A description of a format as the editor offers it: no target device, the
// content, index -1, global memory.
[[nodiscard]] TFormatEtc GlobalFormat(TClipFormat format);

// The enumerator of the editor's data object: the rendered formats.
class THexEnumFormatETC : public IHexEnumFormatEtc {
public:
  THResult Next(std::uint32_t count, TFormatEtc *descriptions, std::uint32_t *fetched) override;
  THResult Skip(std::uint32_t count) override;
  THResult Reset() override;
  THResult Clone(std::unique_ptr<IHexEnumFormatEtc> &clone) override;
  [[nodiscard]] std::uint32_t Cursor() const noexcept { return cursor_; }

private:
  std::uint32_t cursor_ = 0;
};

// The formats the editor's object renders, in the table's order: the
// private block, text, "FileGroupDescriptor", "FileContents",
// "RegEdit_HexData".
[[nodiscard]] const std::vector<TFormatEtc> &RenderedFormats();

// A snapshot of bytes that renders each format only when asked.
class THexDataObject : public IHexDataObject {
public:
  // Copies the bytes; documentName gives the name of the virtual file.
  THexDataObject(QByteArray bytes, const QString &documentName, bool asHexText, bool swapNibbles);

  [[nodiscard]] const QByteArray &Bytes() const noexcept { return snapshot_.Bytes; }
  [[nodiscard]] qint32 Size() const noexcept { return qint32(snapshot_.Bytes.size()); }
  [[nodiscard]] const QString &DescriptorName() const noexcept { return snapshot_.DescriptorName; }
  [[nodiscard]] bool AsHexText() const noexcept { return snapshot_.AsHexText; }
  [[nodiscard]] bool SwapNibbles() const noexcept { return snapshot_.SwapNibbles; }
  // Set by a drop target through SetData; empty until then.
  [[nodiscard]] std::optional<std::uint32_t> PerformedEffect() const noexcept { return performedEffect_; }

  THResult GetData(const TFormatEtc &request, TStgMedium &medium) override;
  THResult QueryGetData(const TFormatEtc &request) override;
  THResult SetData(const TFormatEtc &format, TStgMedium &medium, bool release) override;
  THResult EnumFormatEtc(TDataDirection direction, std::unique_ptr<IHexEnumFormatEtc> &enumerator) override;

  // The block of a rendered format, as GetData fills it.
  [[nodiscard]] QByteArray Render(TClipFormat format) const;

private:
  TClipSnapshot snapshot_;
  std::optional<std::uint32_t> performedEffect_;
};

// "Dump of NAME.bin" for a document: its file name without the extension,
// at most 255 characters.
[[nodiscard]] QString DescriptorNameOf(const QString &documentName);

// --- the reading side ---

// Every format description a foreign object lists for reading, copied one
// Next call at a time.
class TFormatEnum {
public:
  explicit TFormatEnum(IHexDataObject &object);
  [[nodiscard]] const std::vector<TFormatEtc> &Formats() const noexcept { return formats_; }
  [[nodiscard]] bool Lists(TClipFormat format) const;
  // The first description listed for a format.
  [[nodiscard]] const TFormatEtc *Find(TClipFormat format) const;

private:
  std::vector<TFormatEtc> formats_;
};

// The first accepted format the object lists; 0 when none.
[[nodiscard]] TClipFormat FirstListedFormat(const std::vector<TClipFormat> &accepted, const TFormatEnum &listed);
// The accepted formats the object lists, in the accepted order.
[[nodiscard]] std::vector<TClipFormat> ListedFormats(const std::vector<TClipFormat> &accepted,
                                                     const TFormatEnum &listed);

// The medium of a format, asked for with the object's own description of
// it; ResultFail when the object does not list it.
THResult GetDataMedium(IHexDataObject &object, const TFormatEnum &listed, TClipFormat format, TStgMedium &medium);

// The bytes of a block (pointer and size) or handle of a format, as the
// format's row reads them.
[[nodiscard]] QByteArray MediumToBytes(const std::uint8_t *pointer, const THexMediumHandle *handle, TClipFormat format,
                                       bool bigEndian, qint64 size);

// The bytes of a format that a paste or drop takes from an object: a list
// of files gives the first file's contents, or with the link effect every name
// followed by a zero byte; other formats go through MediumToBytes. The
// result is ResultOk when bytes were taken. Errors opening or reading a
// listed file raise.
THResult ReadFormatBytes(IHexDataObject &object, const TFormatEnum &listed, TClipFormat format, bool link,
                         bool unicodeBigEndian, QByteArray &bytes);

} // namespace hexclip
