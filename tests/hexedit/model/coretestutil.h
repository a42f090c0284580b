// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers for the headless core tests: a view that records what the core
// tells it, and small accessors.
#pragma once

#include "base/bytestream.h"
#include "hexedit/model/hexeditorcore.h"

#include <QByteArray>
#include <cstdint>
#include <ostream>
#include <vector>

inline void PrintTo(const THexCaret &caret, std::ostream *os) {
  *os << "{" << caret.Position
      << (caret.InCharField   ? ", char"
          : caret.SecondDigit ? ", second digit"
                              : ", first digit")
      << "}";
}

namespace coretest {

// Records the notices the core sends and the posts it asks for.
struct TRecordingView : THexViewServices {
  std::vector<THexNotice> notices;
  int posts = 0;
  void Notice(const THexNotice &notice) override { notices.push_back(notice); }
  void PostSelectionChanged() override { ++posts; }
};

inline std::vector<std::uint8_t> Bytes(const THexEditorCore &core) {
  std::vector<std::uint8_t> out(static_cast<size_t>(core.DataSize()));
  core.ReadData(out.data(), 0, core.DataSize());
  return out;
}

inline QByteArray Data(const THexEditorCore &core) {
  QByteArray out(core.DataSize(), '\0');
  core.ReadData(out.data(), 0, core.DataSize());
  return out;
}

inline void Load(THexEditorCore &core, const QByteArray &bytes) { LoadFromBytes(core, bytes); }

inline void Load(THexEditorCore &core, const std::vector<std::uint8_t> &bytes) {
  Load(core, QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size())));
}

inline std::vector<std::uint8_t> Seq(int count, int first = 0) {
  std::vector<std::uint8_t> out(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i)
    out[size_t(i)] = std::uint8_t(first + i);
  return out;
}

// Selects [a, b] with a as anchor, the way callers do.
inline void Select(THexEditorCore &core, qint32 a, qint32 b) {
  core.SetSelectionStart(a);
  core.SetSelectionEnd(b);
}

} // namespace coretest
