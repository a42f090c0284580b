// SPDX-License-Identifier: GPL-3.0-or-later
// Edits, undos and redos of the hex editor core against a plain byte
// vector: after every step the data is what the vector says, every undo
// brings back the bytes before its step and a redo the bytes after the step
// undone last (there is one level of redo).
#include "base/bytestream.h"
#include "base/exceptions.h"
#include "fuzzcheck.h"
#include "hexedit/model/hexeditorcore.h"

#include <optional>
#include <vector>

namespace {

using TBytes = std::vector<std::uint8_t>;

TBytes Contents(const THexEditorCore &core) {
  TBytes out(std::size_t(core.DataSize()));
  if (!out.empty())
    core.ReadData(out.data(), 0, core.DataSize());
  return out;
}

TBytes Take(fuzz::TInput &in, int count) {
  TBytes out(static_cast<std::size_t>(count));
  for (auto &b : out)
    b = in.Byte();
  return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  fuzz::TInput in(data, size);
  // Half the inputs keep the data in chunks of a few bytes: edits, undos and
  // redos then cross chunk boundaries all the time.
  THexEditorCore core(size % 2 ? 8 : THexMemoryStream::DefaultGranularity);
  TBytes ref = Take(in, in.Below(64));
  LoadFromBytes(core, QByteArray(reinterpret_cast<const char *>(ref.data()), qsizetype(ref.size())));
  FUZZ_CHECK(Contents(core) == ref);
  std::vector<TBytes> undo;   // the bytes before each step
  std::optional<TBytes> redo; // the bytes before the last undo

  for (int step = 0; step < 200 && !in.Empty(); ++step) {
    const auto n = qint32(ref.size());
    const int steps = core.UndoStorage().StepCount();
    const TBytes before = ref;
    switch (in.Below(7)) {
    case 0: { // insert
      const qint32 pos = in.Below(n + 1);
      const TBytes buf = Take(in, 1 + in.Below(32));
      core.InsertData(buf.data(), qint32(buf.size()), pos);
      ref.insert(ref.begin() + pos, buf.begin(), buf.end());
      break;
    }
    case 1: { // replace a range, cut at the end of the data
      if (n == 0)
        continue;
      const qint32 pos = in.Below(n + 1);
      qint32 oldLength = in.Below(40), newLength = in.Below(3) == 0 ? oldLength : in.Below(40);
      const TBytes buf = Take(in, newLength);
      const qint32 written = core.ReplaceRange(buf.data(), pos, oldLength, newLength);
      if (n - pos < oldLength) {
        if (newLength == oldLength)
          newLength = n - pos;
        oldLength = n - pos;
      }
      FUZZ_CHECK(written == newLength);
      ref.erase(ref.begin() + pos, ref.begin() + pos + oldLength);
      ref.insert(ref.begin() + pos, buf.begin(), buf.begin() + newLength);
      break;
    }
    case 2: { // resize
      const qint32 newSize = in.Below(n + 48);
      if (newSize == n)
        continue;
      const std::uint8_t fill = in.Byte();
      core.SetDataSizeFillByte(fill);
      core.SetDataSize(newSize);
      ref.resize(std::size_t(newSize), fill);
      break;
    }
    case 3: { // overwrite, as typing does
      if (n == 0)
        continue;
      const qint32 count = std::min<qint32>(n, 1 + in.Below(4));
      const qint32 pos = in.Below(n - count + 1);
      const TBytes buf = Take(in, count);
      core.RecordUndo(THexUndoStorage::ukChange, pos, count, 0);
      core.WriteData(buf.data(), pos, count);
      std::copy(buf.begin(), buf.end(), ref.begin() + pos);
      break;
    }
    case 4: // undo
    case 5:
      if (!core.CanUndo()) {
        FUZZ_CHECK(undo.empty());
        continue;
      }
      FUZZ_CHECK(!undo.empty());
      core.Undo();
      redo = ref;
      ref = undo.back();
      undo.pop_back();
      FUZZ_CHECK(Contents(core) == ref);
      continue;
    default: // redo
      if (!core.CanRedo()) {
        FUZZ_CHECK(!redo);
        continue;
      }
      FUZZ_CHECK(redo.has_value());
      FUZZ_CHECK(core.Redo());
      undo.push_back(ref);
      ref = *redo;
      redo.reset();
      FUZZ_CHECK(Contents(core) == ref);
      FUZZ_CHECK(!core.CanRedo());
      continue;
    }
    FUZZ_CHECK(Contents(core) == ref);
    // An edit is one new undo step, or joins the last one; redo is gone.
    const int added = core.UndoStorage().StepCount() - steps;
    FUZZ_CHECK(added == 0 || added == 1);
    if (added == 1)
      undo.push_back(before);
    FUZZ_CHECK(undo.size() == std::size_t(core.UndoStorage().StepCount()));
    redo.reset();
    FUZZ_CHECK(!core.CanRedo());
  }
  return 0;
}
