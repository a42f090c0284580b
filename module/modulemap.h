// SPDX-License-Identifier: GPL-3.0-or-later
// A map of a module's bytes: every field the format gives a meaning
// (header, section directory, sections, the attribute section's header,
// value and threshold tables) as a named region with its decoded value and
// what is wrong with it. Bytes the format does not explain are left out. A
// damaged module is mapped as far as it can be read, never refused.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <vector>

namespace module {

// The background a region's bytes are drawn on, where it has one of its own.
enum class TRegionTint { None, Header, Directory, RecordEven, RecordOdd };

struct TMapRegion {
  qint64 Offset = 0;
  qint64 Length = 0;
  // Its name among its parent's children ("offset", "entry 10",
  // "attribute 05"); the path joins the names from the top with "/".
  QString Name;
  QString Path;
  QString Value;
  // Empty while the field is right; otherwise why it is not.
  QString Problem;
  int Parent = -1; // index of the enclosing region
  // An unsigned little-endian integer that may be typed over: 1, 2, 4 or 6
  // bytes. 0 for groups and for fields that are no number.
  int Width = 0;
  std::uint64_t Number = 0;
  TRegionTint Tint = TRegionTint::None;
  // A record of the value table: its entry position (0 .. 41); else -1.
  int Entry = -1;
  // A field whose bytes decide nothing about where other regions lie
  // (value, worst, raw, flags, threshold, checksum): a change to it changes
  // only its own value.
  bool Live = false;
};

struct TModuleMap {
  // Parents come before their children, children in file order.
  std::vector<TMapRegion> Regions;

  // The innermost region holding the byte at position; -1 for none.
  [[nodiscard]] int RegionAt(qint64 position) const;
  // The region with this path; -1 for none.
  [[nodiscard]] int Find(QStringView path) const;
  // The tooltip of a region: "attribute 05 Reallocated Sectors Count / raw =
  // 37" inside a record, "directory/entry 10/offset = 0x90 (144)" elsewhere.
  [[nodiscard]] QString Tip(int index) const;
};

[[nodiscard]] TModuleMap MapModule(const QByteArray &image);

// Brings map up to date with image after the bytes from first to last
// changed, the size staying: the changed fields' values and the checksum.
// False (map untouched) when a changed byte may move or remove a region;
// then the image is to be mapped anew.
[[nodiscard]] bool RefreshValues(TModuleMap &map, const QByteArray &image, qint64 first, qint64 last);

// The record region of the attribute at a value table position; -1 when
// the map has none.
[[nodiscard]] int RecordRegion(const TModuleMap &map, int entryIndex);

// One line per region, "offset length path = value", with the problem after
// " ! "; and the same as a JSON list of objects.
[[nodiscard]] QString MapText(const TModuleMap &map);
[[nodiscard]] QByteArray MapJson(const TModuleMap &map);

} // namespace module
