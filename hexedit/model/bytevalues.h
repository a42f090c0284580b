// SPDX-License-Identifier: GPL-3.0-or-later
// The data inspector's codec: the bytes at a position read as a binary byte,
// integers of every width in either byte order, floats and a display-page
// character, and typed values turned back into bytes. Headless, so every
// width, order and limit is tested without a window; the panel only shows
// the texts and hands typed ones back.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <span>

class THexEditorCore;

namespace bytevalues {

enum class TField {
  Binary,
  Int8,
  UInt8,
  Int16,
  UInt16,
  Int32,
  UInt32,
  UInt48, // the width of an attribute's raw value
  Int64,
  UInt64,
  Float32,
  Float64,
  Character,
};

struct TFieldInfo {
  TField Field;
  const char *Name;
  int Width; // bytes read from the position on
  bool Signed;
  // Integers (and the binary byte) take typed values; floats and the
  // character only show.
  bool Editable;
};

// Every field, in the order the panel shows them.
[[nodiscard]] std::span<const TFieldInfo> Fields() noexcept;
[[nodiscard]] const TFieldInfo &Info(TField field) noexcept;

// The field's text for the bytes from the position on; empty when fewer
// bytes than its width are given (the value runs past the end of the data).
[[nodiscard]] QString Decode(TField field, std::span<const std::uint8_t> bytes, bool bigEndian);

struct TEncoded {
  QByteArray Bytes;
  // Why the text was refused; empty when Bytes holds the value.
  QString Error;

  [[nodiscard]] bool Ok() const noexcept { return Error.isEmpty(); }
};

// The field's bytes for a typed value. Integers take the number forms of
// numbertext.h; a value outside the field's range, or text that is no
// number, is refused with a message naming the range.
[[nodiscard]] TEncoded Encode(TField field, QStringView text, bool bigEndian);

// The undo description of an inspector edit.
inline constexpr const char *EditDescription = "Inspector";
// The undo description of a value typed into a host's structure view.
inline constexpr const char *StructureEditDescription = "Structure";

// Writes bytes over the data at position as one undo step named
// description, whatever the insert mode: the data size never changes. Bytes
// that keep their value are not touched; when none changes nothing is
// recorded. Raises EHexEditor when the bytes do not fit inside the data.
void Overwrite(THexEditorCore &editor, qint32 position, QByteArrayView bytes,
               const char *description = EditDescription);

} // namespace bytevalues
