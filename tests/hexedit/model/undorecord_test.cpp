// SPDX-License-Identifier: GPL-3.0-or-later
// The undo record layout on hand-made records: field offsets, the optional
// parts and the texts a step stands for.
#include "hexedit/model/undorecord.h"

#include <gtest/gtest.h>
#include <vector>

using namespace undorecord;

TEST(UndoRecord, HeaderFieldsLieAtTheirOffsetsLittleEndian) {
  THeader h;
  h.Flags = (1u << ukReplace) | ufInsert;
  h.Caret = 0x01020304;
  h.Position = -1;
  h.Count = 7;
  h.SecondCount = 0x100;
  h.Translation = 3;
  h.BytesPerUnit = 2;
  std::vector<std::uint8_t> bytes(HeaderSize, 0xEE);
  PutHeader(bytes.data(), 40, h);
  const std::vector<std::uint8_t> expected = {40,   0,    0,    0,    0x08, 0x00, 0x02, 0x00, 0x04, 0x03,
                                              0x02, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 7,    0,    0,    0,
                                              0x00, 0x01, 0x00, 0x00, 3,    2,    0,    0,    0};
  EXPECT_EQ(bytes, expected);
  const THeader back = GetHeader(bytes.data());
  EXPECT_EQ(back.Kind(), ukReplace);
  EXPECT_EQ(back.Caret, h.Caret);
  EXPECT_EQ(back.Position, -1);
  EXPECT_EQ(back.SecondCount, 0x100);
  EXPECT_EQ(back.Translation, 3);
  EXPECT_EQ(back.BytesPerUnit, 2);
  EXPECT_EQ(MinRecordSize, 34);
  EXPECT_EQ(KindOfFlags(0), 11);
  EXPECT_EQ(KindOfFlags(ufModified | (1u << ukGroup) | (1u << ukAllSaved)), ukGroup);
}

TEST(UndoRecord, StepTextComesFromTheGroupTextTheDescriptionOrTheKind) {
  // Remove step of 2 bytes with description "ab" and a selection:
  // 29 header + 2 data + 2 text + 4 length + 12 selection + 4 size = 53.
  std::vector<std::uint8_t> rec(53, 0);
  THeader h;
  h.Flags = (1u << ukRemove) | ufDescription | ufSelection;
  PutHeader(rec.data(), 53, h);
  rec[31] = 'a';
  rec[32] = 'b';
  Put32(rec.data() + 33, 2);
  PutSelection(rec.data() + 37, {5, 9, 9});
  Put32(rec.data() + 49, 53);
  EXPECT_EQ(StepText(rec), QStringLiteral("ab"));
  const TStep step = ParseStep(rec);
  ASSERT_NE(step.Selection, nullptr);
  EXPECT_EQ(GetSelection(step.Selection).End, 9);
  EXPECT_EQ(step.Data, rec.data() + HeaderSize);

  // A group keeps its text behind a length byte; without a description a
  // step stands for its kind's default text.
  std::vector<std::uint8_t> group(MinRecordSize + 2, 0);
  h.Flags = 1u << ukGroup;
  PutHeader(group.data(), qint32(group.size()), h);
  group[29] = 2;
  group[30] = 'x';
  group[31] = 'y';
  EXPECT_EQ(StepText(group), QStringLiteral("xy"));
  group[29] = 0;
  EXPECT_EQ(StepText(group), QStringLiteral("Multiple modification"));
  EXPECT_EQ(ParseStep(group).Selection, nullptr);
}
