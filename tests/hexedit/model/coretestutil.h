// Helpers for the headless core tests: a view that records what the core
// asks of it, and small accessors.
#pragma once

#include "base/bytestream.h"
#include "hexedit/model/hexeditorcore.h"

#include <QByteArray>
#include <cstdint>
#include <vector>

namespace coretest {

// Records every view service call the core makes.
struct TRecordingView : THexViewServices {
  int repaints = 0, rangeRepaints = 0, gridChanges = 0, layoutChanges = 0, cellMoves = 0, posts = 0;
  bool enabled = true;
  void Repaint() override { ++repaints; }
  void RepaintPositions(qint32, qint32) override { ++rangeRepaints; }
  void GridSizeChanged() override { ++gridChanges; }
  void LayoutChanged() override { ++layoutChanges; }
  void CurrentCellChanged(bool) override { ++cellMoves; }
  void PostSelectionChanged() override { ++posts; }
  [[nodiscard]] bool IsEnabled() const override { return enabled; }
};

// The core with the grid's move of the current cell made public.
class TCore : public THexEditorCore {
public:
  using THexEditorCore::MoveCurrentCell;
};

inline std::vector<std::uint8_t> Bytes(const THexEditorCore &core) {
  std::vector<std::uint8_t> out(static_cast<size_t>(core.DataSize()));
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
