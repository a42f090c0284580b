// The gap buffer behind the data: every operation checked against a plain
// byte vector, wherever the gap happens to lie.
#include "hexedit/model/exceptions.h"
#include "hexedit/model/hexmemorystream.h"

#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

std::vector<std::uint8_t> Contents(const THexMemoryStream &s) {
  std::vector<std::uint8_t> out(static_cast<size_t>(s.Size()));
  s.Read(out.data(), 0, s.Size());
  return out;
}

} // namespace

TEST(GapBuffer, RandomOperationsMatchAVector) {
  std::mt19937 rng(42);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  THexMemoryStream s;
  std::vector<std::uint8_t> ref;
  std::uint8_t next = 0;
  for (int i = 0; i < 20000; ++i) {
    const int size = int(ref.size());
    switch (pick(0, 7)) {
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
    case 5: { // single bytes
      if (size > 0) {
        const int pos = pick(0, size - 1);
        ASSERT_EQ(s.ByteAt(pos), ref[size_t(pos)]);
      }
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

TEST(GapBuffer, WriteFromItsOwnPointerAcrossTheGap) {
  // Write copies around the gap, so a source taken from DataPointer stays
  // valid even when the destination straddles the gap.
  THexMemoryStream s;
  s.SetSize(100);
  std::vector<std::uint8_t> init(100);
  for (int i = 0; i < 100; ++i)
    init[size_t(i)] = std::uint8_t(i);
  s.Write(init.data(), 0, 100);
  s.InsertSpace(50, 10); // gap now behind position 60
  s.RemoveSpace(50, 10);
  const std::uint8_t *src = s.DataPointer(0, 10);
  s.Write(src, 45, 10);
  const auto out = Contents(s);
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(out[size_t(45 + i)], i);
  EXPECT_EQ(out[55], 55);
}

TEST(GapBuffer, RangeErrorsCarryTheFixedText) {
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

TEST(GapBuffer, LargeRemovalGivesMemoryBack) {
  THexMemoryStream s;
  s.SetSize(100 << 20);
  s.RemoveSpace(1 << 20, 98 << 20);
  EXPECT_EQ(s.Size(), 2 << 20);
  EXPECT_LT(s.Capacity(), qint64(8) << 20);
}
