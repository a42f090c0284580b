// SPDX-License-Identifier: GPL-3.0-or-later
// Seeded random differential test of the core's edits and undo: thousands of
// random edits of every kind, each checked against a plain byte vector, then
// undone one by one back to the original bytes, with redo checked on the way.
// Run on a bare core and on the core of a widget, whose grid is checked
// after every step.
#pragma once

#include "base/exceptions.h"
#include "coretestutil.h"

#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace coretest {

// What one undo unit must bring back.
struct TSnapshot {
  std::vector<std::uint8_t> data;
  qint32 caret;
  bool charField;
  qint32 selStart, selEnd, selAnchor;
  bool modified;
  int records; // undo records this unit consists of
  std::string what = {};
};

class TRandomEditor {
public:
  TRandomEditor(THexEditorCore &edited, std::uint32_t seed) : core(edited), rng_(seed) {}

  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }

  std::vector<std::uint8_t> RandomBuffer(int size) {
    std::vector<std::uint8_t> out(static_cast<size_t>(size));
    for (auto &b : out)
      b = std::uint8_t(Pick(0, 255));
    return out;
  }

  TSnapshot Capture() {
    return {Bytes(core),           core.Caret().Position,   core.Caret().InCharField, core.Selection().First,
            core.Selection().Last, core.Selection().Anchor, core.DataModified(),      1};
  }

  // Runs one random edit; returns false when it made no undo step.
  bool Step(std::string &what) {
    const auto size = qint32(ref.size());
    TSnapshot before = Capture();
    const int stepsBefore = core.UndoStorage().StepCount();
    switch (Pick(0, 10)) {
    case 0: { // insert
      const qint32 pos = Pick(0, size), count = Pick(1, 40);
      const auto buf = RandomBuffer(count);
      what = "InsertData";
      core.InsertData(buf.data(), count, pos, QString(), Pick(0, 1) == 1);
      ref.insert(ref.begin() + pos, buf.begin(), buf.end());
      break;
    }
    case 1: { // append
      const qint32 count = Pick(1, 40);
      const auto buf = RandomBuffer(count);
      what = "AppendData";
      core.AppendData(buf.data(), count, QString(), Pick(0, 1) == 1);
      ref.insert(ref.end(), buf.begin(), buf.end());
      break;
    }
    case 2: { // replace the selection
      if (size == 0)
        return false;
      const qint32 a = Pick(0, size - 1), b = Pick(0, size - 1);
      Select(core, a, b);
      before = Capture();
      const qint32 count = Pick(0, 30);
      const auto buf = RandomBuffer(count);
      what = "ReplaceSelected";
      core.ReplaceSelected(buf.data(), count, QString(), Pick(0, 1) == 1);
      const qint32 lo = std::min(a, b), hi = std::max(a, b);
      ref.erase(ref.begin() + lo, ref.begin() + hi + 1);
      ref.insert(ref.begin() + lo, buf.begin(), buf.end());
      break;
    }
    case 3: { // delete the selection or the caret byte
      if (size == 0) {
        EXPECT_THROW(core.DeleteSelected(), EHexEditor);
        return false;
      }
      qint32 lo, hi;
      if (Pick(0, 1)) {
        const qint32 a = Pick(0, size - 1), b = Pick(0, size - 1);
        Select(core, a, b);
        lo = std::min(a, b);
        hi = std::max(a, b);
      } else {
        core.DropSelection(false);
        lo = hi = core.CaretPosition();
      }
      before = Capture();
      what = "DeleteSelected";
      core.DeleteSelected();
      ref.erase(ref.begin() + lo, ref.begin() + hi + 1);
      break;
    }
    case 4: { // replace a range
      qint32 pos = Pick(0, size), oldLength = Pick(0, 50), newLength = Pick(0, 50);
      if (Pick(0, 2) == 0)
        newLength = oldLength;
      const auto buf = RandomBuffer(newLength);
      what = "ReplaceRange";
      if (size == 0) {
        EXPECT_THROW(core.ReplaceRange(buf.data(), pos, oldLength, newLength), EHexEditor);
        return false;
      }
      const bool moveCaret = Pick(0, 1) == 1;
      const qint32 written = core.ReplaceRange(buf.data(), pos, oldLength, newLength, QString(), moveCaret);
      if (size - pos < oldLength) {
        if (newLength == oldLength)
          newLength = size - pos;
        oldLength = size - pos;
      }
      if (!moveCaret) {
        // Undo selects the old range again, or puts the caret at its start.
        before.caret = std::min(pos, size - 1);
        before.selStart = before.selAnchor = oldLength > 0 ? pos : -1;
        before.selEnd = oldLength > 0 ? pos + oldLength - 1 : -1;
      }
      EXPECT_EQ(written, newLength);
      ref.erase(ref.begin() + pos, ref.begin() + pos + oldLength);
      ref.insert(ref.begin() + pos, buf.begin(), buf.begin() + newLength);
      break;
    }
    case 5: { // resize
      const qint32 newSize = Pick(0, size + 60);
      if (newSize == size)
        return false;
      const auto fill = std::uint8_t(Pick(0, 255));
      core.SetDataSizeFillByte(fill);
      what = "SetDataSize";
      core.SetDataSize(newSize);
      ref.resize(size_t(newSize), fill);
      break;
    }
    case 6: { // Delete / Backspace
      const bool backspace = Pick(0, 1) == 1;
      const qint32 caret = core.Caret().Position;
      const qint32 a = core.CaretPosition();
      qint32 from = -1;
      if (!backspace) {
        // Nothing lies ahead of the append position.
        if (caret < size)
          from = a;
      } else {
        qint32 c = a;
        if (core.InsertMode() && !core.HasSelection())
          c = caret;
        if (c > 0)
          from = c - 1;
      }
      what = backspace ? "EraseAtCaret back" : "EraseAtCaret";
      core.EraseAtCaret(backspace);
      if (from < 0)
        return false;
      ref.erase(ref.begin() + from);
      break;
    }
    case 7: { // overwrite one or two bytes, as typing does
      if (size == 0)
        return false;
      const qint32 count = size >= 2 && Pick(0, 1) ? 2 : 1;
      const qint32 pos = Pick(0, size - count);
      const auto buf = RandomBuffer(count);
      what = "change bytes";
      core.RecordUndo(THexUndoStorage::ukChange, pos, count, 0);
      core.WriteData(buf.data(), pos, count);
      for (qint32 i = 0; i < count; ++i)
        core.SetByteModified(pos + i, true);
      std::copy(buf.begin(), buf.end(), ref.begin() + pos);
      break;
    }
    case 8: { // caret, field, insert mode or layout: no undo step
      switch (Pick(0, 3)) {
      case 0:
        core.SetInsertMode(!core.InsertFlag());
        break;
      case 1:
        if (size > 0)
          core.SetCaretPosition(Pick(0, size - 1), THexSeekOrigin::soBeginning);
        break;
      case 2:
        // The same byte in the other field (the first digit in the hex field).
        core.MoveCaret(THexCaret{core.Caret().Position, !core.Caret().InCharField, false});
        break;
      default:
        core.SetBytesPerRow(Pick(1, 40));
        break;
      }
      return false;
    }
    case 9: { // group the last few units
      if (history.size() < 2)
        return false;
      const int units = Pick(2, std::min<int>(4, int(history.size())));
      int records = 1;
      for (int i = 0; i < units; ++i)
        records += history[history.size() - 1 - size_t(i)].records;
      what = "RecordMultiUndo";
      core.RecordMultiUndo(units, QStringLiteral("group of %1").arg(units));
      TSnapshot first = history[history.size() - size_t(units)];
      history.resize(history.size() - size_t(units));
      first.records = records;
      history.push_back(first);
      EXPECT_EQ(core.UndoStorage().StepCount(), stepsBefore + 1);
      return false; // already accounted
    }
    default: { // undo, check, redo, check
      if (history.empty())
        return false;
      what = "undo and redo";
      CheckUndoRedo();
      return false;
    }
    }
    before.what = what;
    history.push_back(before);
    EXPECT_EQ(core.UndoStorage().StepCount(), stepsBefore + 1) << what;
    return true;
  }

  void CheckUndoRedo() {
    const TSnapshot now = Capture();
    const int steps = core.UndoStorage().StepCount();
    const QString description = core.UndoStorage().StepDescription();
    core.Undo();
    CheckRestored(history.back(), "undo before redo");
    if (history.back().records > 1) {
      // A group leaves no redo: it stays undone.
      EXPECT_FALSE(core.CanRedo());
      EXPECT_EQ(core.UndoStorage().StepCount(), steps - history.back().records);
      ref = history.back().data;
      history.pop_back();
      return;
    }
    ASSERT_TRUE(core.CanRedo());
    ASSERT_TRUE(core.Redo());
    ASSERT_EQ(Bytes(core), now.data) << "redo of " << history.back().what;
    EXPECT_EQ(core.UndoStorage().StepCount(), steps);
    EXPECT_EQ(core.UndoStorage().StepDescription(), description);
    EXPECT_FALSE(core.CanRedo());
    EXPECT_TRUE(core.DataModified());
  }

  void CheckRestored(const TSnapshot &s, const char *step) {
    const std::string when = std::string(step) + " of " + s.what;
    ASSERT_EQ(Bytes(core), s.data) << when;
    EXPECT_EQ(core.Caret().Position, s.caret) << when;
    EXPECT_EQ(core.Caret().InCharField, s.charField) << when;
    EXPECT_EQ(core.DataModified(), s.modified) << when;
    if (s.selStart >= 0) {
      EXPECT_EQ(core.Selection().First, s.selStart) << when;
      EXPECT_EQ(core.Selection().Last, s.selEnd) << when;
      EXPECT_EQ(core.Selection().Anchor, s.selAnchor) << when;
    }
  }

  THexEditorCore &core;
  std::vector<std::uint8_t> ref;
  std::vector<TSnapshot> history;

private:
  std::mt19937 rng_;
};

// Runs the random edits of one seed on core. checkView, when given, checks
// after every step what a view shows of data of the given size.
inline void RunRandomEdits(THexEditorCore &core, std::uint32_t seed,
                           const std::function<void(size_t size)> &checkView = {}) {
  TRandomEditor r(core, seed);
  r.core.SetMaxUndo(0); // keep every step
  const auto original = r.RandomBuffer(r.Pick(0, 600));
  Load(r.core, original);
  r.ref = original;
  int steps = 0;
  std::string what;
  for (int i = 0; i < 1500; ++i) {
    const int recordsBefore = r.core.UndoStorage().StepCount();
    const size_t unitsBefore = r.history.size();
    const bool recorded = r.Step(what);
    if (!recorded && r.history.size() == unitsBefore) {
      ASSERT_EQ(r.core.UndoStorage().StepCount(), recordsBefore) << what;
    }
    steps += recorded;
    ASSERT_EQ(Bytes(r.core), r.ref) << "after " << what << " at step " << i;
    if (checkView) {
      checkView(r.ref.size());
      if (::testing::Test::HasFatalFailure())
        return;
    }
    if (r.core.HasSelection()) {
      ASSERT_LT(r.core.Selection().Last, r.core.DataSize()) << what;
    }
  }
  EXPECT_GT(steps, 800);
  // Undo everything, one unit at a time; redo checked every few units.
  int units = 0;
  while (!r.history.empty()) {
    if (units++ % 7 == 0) {
      r.CheckUndoRedo();
      if (r.history.empty())
        break;
    }
    r.core.Undo();
    r.CheckRestored(r.history.back(), "undo");
    if (::testing::Test::HasFatalFailure())
      return;
    r.history.pop_back();
  }
  EXPECT_EQ(Bytes(r.core), original);
  EXPECT_FALSE(r.core.CanUndo());
  EXPECT_EQ(r.core.UndoStorage().StepCount(), 0);
  EXPECT_FALSE(r.core.DataModified());
}

} // namespace coretest
