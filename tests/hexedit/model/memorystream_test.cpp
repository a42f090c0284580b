// SPDX-License-Identifier: GPL-3.0-or-later
// The chunked buffer behind the data: every operation checked against a
// plain byte vector, with chunks small enough that edits, pointers and reads
// keep crossing their boundaries, and bytes shared with a QByteArray.
#include "base/exceptions.h"
#include "hexedit/model/hexeditorcore.h"
#include "hexedit/model/hexmemorystream.h"

#include <QBuffer>
#include <gtest/gtest.h>
#include <numeric>
#include <optional>
#include <random>
#include <utility>
#include <vector>

namespace {

std::vector<std::uint8_t> Contents(const THexMemoryStream &s) {
  std::vector<std::uint8_t> out(static_cast<size_t>(s.Size()));
  s.Read(out.data(), 0, s.Size());
  return out;
}

} // namespace

class ChunkedBuffer : public testing::TestWithParam<qint32> {};

INSTANTIATE_TEST_SUITE_P(Granularities, ChunkedBuffer, testing::Values(1, 7, 64, THexMemoryStream::DefaultGranularity));

TEST_P(ChunkedBuffer, RandomOperationsMatchAVector) {
  std::mt19937 rng(42);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  THexMemoryStream s(GetParam());
  std::vector<std::uint8_t> ref;
  std::uint8_t next = 0;
  for (int i = 0; i < 20000; ++i) {
    const int size = int(ref.size());
    switch (pick(0, 8)) {
    case 0: { // insert room and fill it
      const int pos = pick(0, size), count = pick(0, 300);
      s.InsertSpace(pos, count);
      std::vector<std::uint8_t> fill(static_cast<size_t>(count));
      for (auto &b : fill)
        b = next++;
      s.Write(fill.data(), pos, count);
      ref.insert(ref.begin() + pos, fill.begin(), fill.end());
      break;
    }
    case 1: { // remove
      const int pos = pick(0, size), count = pick(0, size - pos);
      s.RemoveSpace(pos, count);
      ref.erase(ref.begin() + pos, ref.begin() + pos + count);
      break;
    }
    case 2: { // contiguous pointer anywhere, written through
      const int pos = pick(0, size), count = pick(0, size - pos);
      std::uint8_t *p = s.DataPointer(pos, count);
      for (int k = 0; k < count; ++k) {
        ASSERT_EQ(p[k], ref[size_t(pos + k)]) << i;
        p[k] = ref[size_t(pos + k)] = next++;
      }
      break;
    }
    case 3: { // overlapping move
      const int count = pick(0, size), from = pick(0, size - count), to = pick(0, size - count);
      s.MoveRaw(from, to, count);
      std::vector<std::uint8_t> moved(ref.begin() + from, ref.begin() + from + count);
      std::copy(moved.begin(), moved.end(), ref.begin() + to);
      break;
    }
    case 4: { // resize at the end; new bytes are written before being read
      const int newSize = pick(0, size + 200);
      s.SetSize(newSize);
      ref.resize(size_t(newSize));
      if (newSize > size) {
        std::vector<std::uint8_t> fill(size_t(newSize - size), next++);
        s.Write(fill.data(), size, newSize - size);
        std::fill(ref.begin() + size, ref.end(), fill.empty() ? 0 : fill[0]);
      }
      break;
    }
    case 5: { // single bytes; now and then bytes shared with a QByteArray
      if (size > 0) {
        const int pos = pick(0, size - 1);
        ASSERT_EQ(s.ByteAt(pos), ref[size_t(pos)]);
      }
      if (pick(0, 20) == 0) {
        QByteArray shared(pick(0, 400), '\0');
        for (auto &b : shared)
          b = char(next++);
        const int offset = pick(0, int(shared.size())), count = pick(0, int(shared.size()) - offset);
        s.AppendShared(shared, offset, count);
        ref.insert(ref.end(), shared.begin() + offset, shared.begin() + offset + count);
        shared.fill('\xEE'); // the owner writing: the buffer keeps its bytes
      }
      break;
    }
    case 6: { // a range set aside, removed, written over and put back elsewhere
      const int pos = pick(0, size), count = pick(0, size - pos);
      const std::optional<THexMemoryStream::TKept> kept = s.Keep(pos, count);
      std::vector<std::uint8_t> aside(ref.begin() + pos, ref.begin() + pos + count);
      s.RemoveSpace(pos, count);
      ref.erase(ref.begin() + pos, ref.begin() + pos + count);
      if (!ref.empty()) {
        const int at = pick(0, int(ref.size()) - 1);
        s.Write(&next, at, 1);
        ref[size_t(at)] = next++;
      }
      const int to = pick(0, int(ref.size()));
      if (kept) {
        ASSERT_EQ(kept->Size(), count);
        s.InsertKept(to, *kept);
      } else {
        s.InsertSpace(to, count);
        s.Write(aside.data(), to, count);
      }
      ref.insert(ref.begin() + to, aside.begin(), aside.end());
      break;
    }
    default: { // read a window straddling wherever the gap is
      const int pos = pick(0, size), count = pick(0, size - pos);
      std::vector<std::uint8_t> out(static_cast<size_t>(count));
      s.Read(out.data(), pos, count);
      ASSERT_TRUE(std::equal(out.begin(), out.end(), ref.begin() + pos)) << i;
      break;
    }
    }
    ASSERT_EQ(s.Size(), int(ref.size()));
    if (i % 500 == 0) {
      ASSERT_EQ(Contents(s), ref) << i;
    }
  }
  EXPECT_EQ(Contents(s), ref);
}

TEST(ChunkedBufferFixed, WriteFromItsOwnPointerAcrossChunks) {
  // A source taken from DataPointer stays valid even when the destination
  // straddles chunks.
  THexMemoryStream s(8);
  s.SetSize(100);
  std::vector<std::uint8_t> init(100);
  for (int i = 0; i < 100; ++i)
    init[size_t(i)] = std::uint8_t(i);
  s.Write(init.data(), 0, 100);
  s.InsertSpace(50, 10); // a chunk of its own at 50..59
  s.RemoveSpace(50, 10);
  s.RemoveSpace(48, 0);
  ASSERT_GT(s.ChunkCount(), 1);
  const std::uint8_t *src = s.DataPointer(0, 10);
  s.Write(src, 45, 10);
  const auto out = Contents(s);
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(out[size_t(45 + i)], i);
  EXPECT_EQ(out[55], 55);
}

TEST(ChunkedBufferFixed, RangeErrorsCarryTheFixedText) {
  THexMemoryStream s;
  s.SetSize(10);
  for (auto [pos, count] : {std::pair{-1, 0}, {11, 0}, {5, 6}}) {
    try {
      s.RemoveSpace(pos, count);
      ADD_FAILURE() << pos << "," << count;
    } catch (const EHexEditor &e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Data position/length out of data bounds"));
    }
  }
  EXPECT_THROW(s.InsertSpace(11, 1), EHexEditor);
  EXPECT_THROW(s.InsertSpace(0, -1), EHexEditor);
  EXPECT_EQ(s.Size(), 10);
}

TEST(ChunkedBufferFixed, LargeRemovalGivesMemoryBack) {
  THexMemoryStream s;
  s.SetSize(100 << 20);
  s.RemoveSpace(1 << 20, 98 << 20);
  EXPECT_EQ(s.Size(), 2 << 20);
  EXPECT_LT(s.Capacity(), qint64(8) << 20);
}

namespace {

std::vector<std::uint8_t> Counting(int size) {
  std::vector<std::uint8_t> v(static_cast<size_t>(size));
  std::iota(v.begin(), v.end(), std::uint8_t(0));
  return v;
}

} // namespace

TEST(ChunkedBufferFixed, EditsAcrossChunkBoundaries) {
  // Bytes 0..39 in chunks of at most 8 (granularity 8, appended in pieces).
  THexMemoryStream s(8);
  const auto bytes = Counting(40);
  for (int at = 0; at < 40; at += 8) {
    s.SetSize(at + 8);
    s.Write(bytes.data() + at, at, 8);
  }
  ASSERT_EQ(s.ChunkCount(), 5);
  // Removing 6..33 cuts into the chunks at both ends and drops those between.
  s.RemoveSpace(6, 28);
  EXPECT_EQ(Contents(s), (std::vector<std::uint8_t>{0, 1, 2, 3, 4, 5, 34, 35, 36, 37, 38, 39}));
  // An insert at a chunk boundary and one inside a chunk, written across.
  s.InsertSpace(6, 3);
  s.InsertSpace(1, 2);
  const std::uint8_t mark[] = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4};
  s.Write(mark, 1, 2);
  s.Write(mark + 2, 8, 3);
  EXPECT_EQ(Contents(s),
            (std::vector<std::uint8_t>{0, 0xA0, 0xA1, 1, 2, 3, 4, 5, 0xA2, 0xA3, 0xA4, 34, 35, 36, 37, 38, 39}));
  // Reads and single bytes across every boundary.
  std::uint8_t window[6];
  s.Read(window, 6, 6);
  EXPECT_EQ(std::vector<std::uint8_t>(window, window + 6), (std::vector<std::uint8_t>{4, 5, 0xA2, 0xA3, 0xA4, 34}));
  EXPECT_EQ(s.ByteAt(10), 0xA4);
  EXPECT_EQ(s.ByteAt(11), 34);
}

TEST(ChunkedBufferFixed, DataPointerOverABoundaryJoinsTheChunks) {
  THexMemoryStream s(4);
  const auto bytes = Counting(32);
  s.SetSize(32);
  s.Write(bytes.data(), 0, 32);
  s.InsertSpace(16, 1); // 0..15 | new | 16..31
  s.Fill(16, 1, 0xFF);
  const int before = s.ChunkCount();
  ASSERT_GE(before, 3);
  std::uint8_t *p = s.DataPointer(14, 5);
  EXPECT_EQ(std::vector<std::uint8_t>(p, p + 5), (std::vector<std::uint8_t>{14, 15, 0xFF, 16, 17}));
  EXPECT_EQ(s.ChunkCount(), before); // split at both ends, joined in between
  p[2] = 0x77;                       // written through
  EXPECT_EQ(s.ByteAt(16), 0x77);
  // The joined range stays one chunk for the next pointer into it.
  EXPECT_EQ(s.DataPointer(15, 2), p + 1);
  std::vector<std::uint8_t> expected = bytes;
  expected.insert(expected.begin() + 16, 0x77);
  EXPECT_EQ(Contents(s), expected);
}

TEST(ChunkedBufferFixed, ABlockInsertMovesNothingBehindIt) {
  // A megabyte into the middle of 64 MiB: the bytes in front and behind stay
  // where they were; only the new megabyte is new memory.
  THexMemoryStream s;
  constexpr qint32 MiB = 1 << 20;
  s.SetSize(64 * MiB);
  s.Fill(0, 64 * MiB, 0x11);
  s.Fill(32 * MiB, 1, 0x22);
  const std::uint8_t *front = std::as_const(s).DataPointer(0, 16);
  const std::uint8_t *back = std::as_const(s).DataPointer(32 * MiB, 16);
  const qint64 capacity = s.Capacity();
  s.InsertSpace(32 * MiB, MiB);
  s.Fill(32 * MiB, MiB, 0x33);
  EXPECT_EQ(std::as_const(s).DataPointer(0, 16), front);
  EXPECT_EQ(std::as_const(s).DataPointer(33 * MiB, 16), back);
  EXPECT_EQ(s.ByteAt(33 * MiB), 0x22);
  EXPECT_EQ(s.ByteAt(33 * MiB - 1), 0x33);
  EXPECT_LE(s.Capacity(), capacity + MiB + 4096);
  s.RemoveSpace(32 * MiB, MiB); // the undo
  EXPECT_EQ(std::as_const(s).DataPointer(32 * MiB, 16), back);
  EXPECT_EQ(s.ByteAt(32 * MiB), 0x22);
  EXPECT_EQ(s.Size(), 64 * MiB);
}

TEST(ChunkedBufferFixed, SharedBytesAreCopiedOnlyWhereWritten) {
  constexpr qint32 Granularity = 64;
  QByteArray owner(1000, '\0');
  for (int i = 0; i < 1000; ++i)
    owner[i] = char(i % 251);
  const QByteArray original = owner;
  THexMemoryStream s(Granularity);
  s.AppendShared(owner, 100, 800);
  EXPECT_EQ(s.Capacity(), 0);
  EXPECT_EQ(std::as_const(s).DataPointer(0, 800), reinterpret_cast<const std::uint8_t *>(owner.constData()) + 100);
  // One byte written: one piece of the granularity copied, the owner intact.
  const std::uint8_t x = 0xEE;
  s.Write(&x, 400, 1);
  EXPECT_EQ(s.ByteAt(400), 0xEE);
  EXPECT_LE(s.Capacity(), Granularity);
  EXPECT_EQ(owner, original);
  // The owner writing detaches: the buffer keeps the bytes it had.
  owner[101] = 'Z';
  EXPECT_EQ(s.ByteAt(1), std::uint8_t(101 % 251));
  // A writable pointer over shared bytes is a copy too.
  std::uint8_t *p = s.DataPointer(700, 10);
  p[0] = 0x55;
  EXPECT_EQ(original[800], char(800 % 251));
  EXPECT_EQ(s.ByteAt(700), 0x55);
  // Raw data belongs to its caller: copied at once.
  const QByteArray raw = QByteArray::fromRawData(original.constData(), 10);
  s.AppendShared(raw, 0, 10);
  EXPECT_NE(std::as_const(s).DataPointer(800, 10), reinterpret_cast<const std::uint8_t *>(original.constData()));
  EXPECT_EQ(s.ByteAt(809), std::uint8_t(9));
}

TEST(ChunkedBufferFixed, WritingSharedBytesFromThemselves) {
  // The source lies in the shared bytes the write replaces.
  QByteArray owner(256, '\0');
  for (int i = 0; i < 256; ++i)
    owner[i] = char(i);
  THexMemoryStream s(16);
  s.AppendShared(owner, 0, 256);
  owner = QByteArray(); // the buffer holds the only reference now
  const std::uint8_t *src = std::as_const(s).DataPointer(0, 256);
  s.Write(src + 8, 0, 248);
  EXPECT_EQ(s.Capacity(), 256);
  const auto out = Contents(s);
  for (int i = 0; i < 248; ++i)
    ASSERT_EQ(out[size_t(i)], std::uint8_t(i + 8)) << i;
  EXPECT_EQ(out[248], 248);
  EXPECT_EQ(out[255], 255);
}

// ---------------------------------------------------------------- the core

TEST(ChunkedCore, LoadingABufferSharesItsBytesAndEditsStayApart) {
  QByteArray image(100000, '\0');
  for (int i = 0; i < image.size(); ++i)
    image[i] = char(i * 7);
  const QByteArray before = image;
  THexEditorCore core(4096);
  {
    QBuffer stream;
    stream.setData(image);
    stream.open(QIODevice::ReadOnly);
    core.LoadFromStream(stream);
  }
  // No copy: the core reads the image's own bytes.
  EXPECT_EQ(std::as_const(core).DataPointer(50000, 100),
            reinterpret_cast<const std::uint8_t *>(image.constData()) + 50000);
  // An edit on the core leaves the image alone, and one on the image the core.
  const std::uint8_t x = 0x99;
  core.ReplaceRange(&x, 60000, 1, 1);
  core.InsertData("abc", 3, 70000);
  image[10] = 'Q';
  EXPECT_EQ(image.mid(11), before.mid(11));
  EXPECT_EQ(core.ByteAt(10), std::uint8_t(before[10]));
  EXPECT_EQ(core.ByteAt(60000), 0x99);
  // Undo brings back the image's bytes.
  core.Undo();
  core.Undo();
  std::vector<std::uint8_t> all(static_cast<size_t>(core.DataSize()));
  core.ReadData(all.data(), 0, core.DataSize());
  EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(all.data()), qsizetype(all.size())), before);
}

TEST(ChunkedCore, FindAndSaveAcrossChunks) {
  // Small chunks: the pattern is written across the seams that inserts and
  // copies of the shared bytes leave.
  THexEditorCore core(8);
  QByteArray data(300, '.');
  QBuffer in(&data);
  in.open(QIODevice::ReadOnly);
  core.LoadFromStream(in);
  QByteArray expected = data;
  for (int at : {10, 50, 120, 121, 200}) {
    core.InsertData("x", 1, at);
    expected.insert(at, 'x');
  }
  core.ReplaceRange("needle", 117, 6, 6);
  expected.replace(117, 6, "needle");
  EXPECT_GT(core.DataSize(), 0);
  EXPECT_EQ(core.Find("needle", 6, 0, core.DataSize() - 1, false), 117);
  EXPECT_EQ(core.Find("needle", 6, 118, core.DataSize() - 1, false), -1);
  EXPECT_EQ(core.Find(".x.", 3, 0, core.DataSize() - 1, false), 9);
  QByteArray saved;
  QBuffer out(&saved);
  out.open(QIODevice::WriteOnly);
  core.SaveToStream(out);
  EXPECT_EQ(saved, expected);
}

TEST(ChunkedCore, UndoneLargeInsertIsSetAsideForTheRedo) {
  // Granularity 16: an undone insert of 16 bytes or more keeps its bytes in
  // the buffer's memory instead of copying them into the redo record.
  THexEditorCore core(16);
  QByteArray data(100, '.');
  QBuffer in(&data);
  in.open(QIODevice::ReadOnly);
  core.LoadFromStream(in);
  QByteArray block(40, '\0');
  for (int i = 0; i < 40; ++i)
    block[i] = char('A' + i % 26);
  core.InsertData(block.constData(), 40, 30);
  core.Undo();
  ASSERT_NE(core.UndoStorage().RedoData(), nullptr);
  EXPECT_EQ(core.UndoStorage().RedoData()->Size(), 40);
  // The record reads as if the bytes were in it: header (size field 29 + 40),
  // the 40 bytes, ten bookmarks and the selection.
  const auto r = core.UndoStorage().RedoBytes();
  ASSERT_EQ(r.size(), 29u + 40 + 80 + 12);
  const auto le32 = [&r](size_t at) {
    return std::uint32_t(r[at]) | std::uint32_t(r[at + 1]) << 8 | std::uint32_t(r[at + 2]) << 16 |
           std::uint32_t(r[at + 3]) << 24;
  };
  EXPECT_EQ(le32(0), 29u + 40);
  EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(r.data() + 29), 40), block);
  EXPECT_EQ(le32(69), 0xFFFFFFFFu); // bookmark 0 unset
  // Redo puts the very bytes back; writing over them later leaves what a
  // second undo and redo bring back intact.
  ASSERT_TRUE(core.Redo());
  QByteArray expected = data;
  expected.insert(30, block);
  const auto contents = [&core] {
    QByteArray out(core.DataSize(), '\0');
    core.ReadData(out.data(), 0, core.DataSize());
    return out;
  };
  EXPECT_EQ(contents(), expected);
  const std::uint8_t x = '#';
  core.ReplaceRange(&x, 35, 1, 1);
  expected[35] = '#';
  EXPECT_EQ(contents(), expected);
  core.Undo(); // the overwrite
  core.Undo(); // the insert, again set aside
  EXPECT_EQ(contents(), data);
  ASSERT_TRUE(core.Redo());
  expected[35] = block[5];
  EXPECT_EQ(contents(), expected);
}
