// SPDX-License-Identifier: GPL-3.0-or-later
// The hex editor core's buffer and document operations, headless.
#include "base/bytestream.h"
#include "base/exceptions.h"
#include "base/filemapping.h"
#include "hexedit/model/coretestutil.h"
#include "hexedit/model/hexeditorcore.h"
#include "testutil.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

using coretest::Load;
using testutil::RandomBytes;

namespace {

// Records every OnProgress call's kind, name and percent in call order, so a test can compare the
// whole sequence; cancelAt is the zero-based index of the call that sets cancel.
struct ProgressLog {
  std::vector<int> percents;
  std::vector<THexProgressKind> kinds;
  std::vector<QString> names;
  // The default -1 never equals an index, so no call cancels.
  int cancelAt = -1; // cancel on this call
  void Attach(THexEditorCore &core) {
    // The lambda captures this, so the log must stay alive for as long as the core it is attached
    // to can report progress.
    core.OnProgress = [this](THexProgressKind kind, const QString &name, std::uint8_t percent, bool &cancel) {
      kinds.push_back(kind);
      names.push_back(name);
      percents.push_back(percent);
      // The index is taken after the push, so with cancelAt 2 the third report is the one that
      // sets cancel.
      if (int(percents.size()) - 1 == cancelAt)
        cancel = true;
    };
  }
};

// Sizes the buffer by DataSize and reads from 0, so an empty document gives an empty array.
QByteArray Contents(const THexEditorCore &core) {
  QByteArray out(core.DataSize(), '\0');
  core.ReadData(out.data(), 0, core.DataSize());
  return out;
}

} // namespace

// DataPointer accepts ranges that end exactly at the size, including a zero-length range at the
// end, and each out-of-range case below must throw this exact message.
TEST(MemoryStream, BoundsAreCheckedWithTheFixedText) {
  THexMemoryStream s;
  s.SetSize(10);
  EXPECT_NO_THROW((void)s.DataPointer(0, 10));
  EXPECT_NO_THROW((void)s.DataPointer(10, 0));
  // The cases are a negative start, a range one byte too long, a byte at the end, a range
  // straddling the end (5 + 6 = 11 > 10), and a start at the largest qint32, where pos + count
  // would overflow.
  for (auto [pos, count] : {std::pair{-1, 1}, {0, 11}, {10, 1}, {5, 6}, {0x7FFFFFFF, 1}}) {
    try {
      (void)s.DataPointer(pos, count);
      // Reached only when no exception was thrown; it prints the pair that slipped through.
      ADD_FAILURE() << pos << "," << count;
    } catch (const EHexEditor &e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Data position/length out of data bounds"));
    }
  }
  // The target range is checked too: six bytes moved to 5 would end at 11, past the size of 10.
  EXPECT_THROW(s.MoveRaw(0, 5, 6), EHexEditor);
}

TEST(MemoryStream, OverlappingMovesAndGrowthKeepContents) {
  THexMemoryStream s;
  s.SetSize(8);
  const std::uint8_t init[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  s.Write(init, 0, 8);
  // This is an overlapping forward move of six bytes from 0 to 2. The expected 0,1,0,1,2,3,4,5
  // shows the move behaves like memmove; a plain front-to-back copy would give 0,1,0,1,0,1,0,1.
  s.MoveRaw(0, 2, 6);
  std::uint8_t out[8];
  s.Read(out, 0, 8);
  EXPECT_EQ(std::vector<int>(out, out + 8), (std::vector<int>{0, 1, 0, 1, 2, 3, 4, 5}));
  // Grows in steps of 97 up to 4955, so the buffer is resized many times and the first eight bytes
  // must survive each growth.
  for (int size = 9; size < 5000; size += 97)
    s.SetSize(size);
  s.Read(out, 0, 8);
  // Byte 7 held 5 after the move.
  EXPECT_EQ(out[7], 5);
}

// A fresh core is empty and unmodified and is named "---"; NewEmptyData renames it "Untitled" and
// reports FileReadOnly.
TEST(Document, NewControlState) {
  THexEditorCore core;
  EXPECT_EQ(core.DataSize(), 0);
  EXPECT_EQ(core.DocumentName(), QStringLiteral("---"));
  EXPECT_FALSE(core.InsertMode());
  EXPECT_FALSE(core.DataModified());
  core.NewEmptyData();
  EXPECT_EQ(core.DocumentName(), QStringLiteral("Untitled"));
  EXPECT_TRUE(core.FileReadOnly());
  // Version is a fixed text that cannot be set.
  const QString version = core.Version();
  EXPECT_FALSE(version.isEmpty());
  // The setter is accepted but must leave Version unchanged.
  core.SetVersion(QStringLiteral("9.9"));
  EXPECT_EQ(core.Version(), version);
}

// Loading replaces the contents with a copy of the stream, clears the modified state left by
// SetDataSize, and resets the caret to byte 0 in the first field and digit.
TEST(Document, LoadFromStreamCopiesBytesAndResetsState) {
  THexEditorCore core;
  int changes = 0;
  core.OnChange = [&] { ++changes; };
  const QByteArray bytes = RandomBytes(200000, 7);
  core.SetDataSize(5); // modified before the load
  Load(core, bytes);
  EXPECT_EQ(Contents(core), bytes);
  EXPECT_FALSE(core.DataModified());
  EXPECT_EQ(core.Caret(), (THexCaret{0, false, false}));
  // The count also spans SetDataSize, which does not call OnChange, so the single change comes
  // from the load.
  EXPECT_EQ(changes, 1);
  // A depth of 0 shows that each wait-cursor increase during the load was undone.
  EXPECT_EQ(core.WaitCursorDepth(), 0);
}

// Expected reports by size: none when empty, 100 alone for up to one CopyChunk, 0 then 100 for
// just over one chunk, and 0, 33, 100 for three chunks.
TEST(Document, ProgressFollowsThePercentRule) {
  struct Case {
    qsizetype size;
    std::vector<int> expected; // empty: check the shape only
  };
  const Case cases[] = {
      {0, {}},
      {1, {100}},
      {THexEditorCore::CopyChunk, {100}},
      {THexEditorCore::CopyChunk + 1, {0, 100}},
      {3 * THexEditorCore::CopyChunk, {0, 33, 100}},
  };
  for (const Case &c : cases) {
    // A fresh core and log for each case keep reports from earlier cases out.
    THexEditorCore core;
    ProgressLog log;
    log.Attach(core);
    Load(core, RandomBytes(c.size));
    EXPECT_EQ(log.percents, c.expected) << "size " << c.size;
  }
  // A large copy reports each rounded percentage once, ending with 100.
  THexEditorCore core;
  ProgressLog log;
  log.Attach(core);
  // With 300 chunks there are at least 100 and at most 101 reports, the last one being 100.
  Load(core, RandomBytes(300 * THexEditorCore::CopyChunk));
  ASSERT_GE(log.percents.size(), 100u);
  EXPECT_LE(log.percents.size(), 101u);
  EXPECT_EQ(log.percents.back(), 100);
  EXPECT_TRUE(std::is_sorted(log.percents.begin(), log.percents.end()));
  // adjacent_find returns end only when no two neighbours are equal; together with is_sorted, this
  // proves the sequence strictly rises.
  EXPECT_EQ(std::adjacent_find(log.percents.begin(), log.percents.end()), log.percents.end());
  EXPECT_EQ(log.kinds.front(), THexProgressKind::pkLoad);
  EXPECT_EQ(log.names.front(), QStringLiteral("---")); // no stream file name: the document name
}

// A load cancelled on its third progress report must throw, and must not keep the earlier 100
// bytes either.
TEST(Document, CancelledLoadLeavesAnEmptyControl) {
  THexEditorCore core;
  Load(core, RandomBytes(100));
  int changes = 0;
  // The handler is set after the first load, so only the cancelled load is counted.
  core.OnChange = [&] { ++changes; };
  ProgressLog log;
  log.cancelAt = 2;
  log.Attach(core);
  try {
    Load(core, RandomBytes(10 * THexEditorCore::CopyChunk));
    FAIL() << "no error";
  } catch (const EHexEditor &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Operation cancelled"));
  }
  EXPECT_EQ(core.DataSize(), 0);
  EXPECT_FALSE(core.DataModified());
  EXPECT_FALSE(core.HasFile());
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(core.WaitCursorDepth(), 0);
}

// SaveToStream writes from the device's current position, so the data follows "head" instead of
// overwriting it.
TEST(Document, SaveToStreamWritesAtTheStreamPosition) {
  THexEditorCore core;
  const QByteArray bytes = RandomBytes(70000, 3);
  Load(core, bytes);
  QByteArray out("head");
  QBuffer buffer(&out);
  buffer.open(QIODevice::ReadWrite);
  // The QBuffer opens at position 0; seeking to 4 puts the write position after the existing text.
  buffer.seek(4);
  ProgressLog log;
  log.Attach(core);
  core.SaveToStream(buffer);
  EXPECT_EQ(out, QByteArray("head") + bytes);
  EXPECT_EQ(log.kinds.front(), THexProgressKind::pkSave);
  EXPECT_EQ(log.percents.back(), 100);
}

TEST(Document, SetDataSizeFillsAndRespectsNoSizeChange) {
  THexEditorCore core;
  // New bytes take the fill byte, and the resize counts as a modification.
  core.SetDataSizeFillByte(0xAB);
  core.SetDataSize(4);
  EXPECT_EQ(Contents(core), QByteArray(4, char(0xAB)));
  EXPECT_TRUE(core.DataModified());

  // While the size is fixed, a resize from 4 to 20 must throw and leave the size at 4.
  core.SetNoSizeChange(true);
  try {
    core.SetDataSize(20);
    FAIL() << "no error";
  } catch (const EHexEditor &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Cannot change fixed filesize"));
  }
  EXPECT_EQ(core.DataSize(), 4);
  core.SetDataSize(0); // emptying and filling an empty buffer stay allowed
  core.SetDataSize(10);
  EXPECT_EQ(core.DataSize(), 10);
  EXPECT_TRUE(core.SizeFixed()); // the override is only active during the call
}

TEST(Document, InsertModeSwitches) {
  THexEditorCore core;
  core.SetInsertMode(true);
  EXPECT_TRUE(core.InsertMode());
  core.SetNoSizeChange(true);
  EXPECT_FALSE(core.InsertMode());
  core.SetInsertMode(true);
  EXPECT_FALSE(core.InsertMode());
  core.SetNoSizeChange(false);
  core.SetReadOnlyView(true);
  EXPECT_FALSE(core.InsertMode());
  core.SetReadOnlyView(false);
  core.SetAllowInsertMode(false);
  core.SetInsertMode(true);
  EXPECT_FALSE(core.InsertMode());
}

// SelectionChanged posts to the view only while no notice is pending, and Changed does not post.
// Each DeliverSelectionChanged call fires OnSelectionChanged only when a notice is pending and
// then clears it, so the next SelectionChanged posts again.
TEST(Document, SelectionChangedIsCoalescedUntilDelivered) {
  // Overrides only the post hook and counts its calls.
  struct Recorder : THexViewServices {
    int posts = 0;
    void PostSelectionChanged() override { ++posts; }
  } view;
  THexEditorCore core;
  core.SetViewServices(&view);
  int events = 0;
  core.OnSelectionChanged = [&] { ++events; };
  core.SelectionChanged();
  core.SelectionChanged();
  core.Changed();
  EXPECT_EQ(view.posts, 1);
  EXPECT_EQ(events, 0);
  core.DeliverSelectionChanged();
  core.DeliverSelectionChanged();
  EXPECT_EQ(events, 1);
  core.SelectionChanged();
  EXPECT_EQ(view.posts, 2);
  // Detaches the view so the core keeps no pointer to it.
  core.SetViewServices(nullptr);
}

// Each test gets its own temporary directory; Path builds a file name inside it.
class FileDocument : public ::testing::Test {
protected:
  QTemporaryDir dir;
  QString Path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
};

TEST_F(FileDocument, LoadAndSaveRoundTripWithFlags) {
  const QByteArray bytes = RandomBytes(150000, 9);
  testutil::WriteFile(Path("a.bin"), bytes);
  THexEditorCore core;
  ProgressLog log;
  log.Attach(core);
  core.LoadFromFile(Path("a.bin"));
  EXPECT_EQ(Contents(core), bytes);
  // After a file load, the document name is the full path, and progress reports carry the same
  // path.
  EXPECT_EQ(core.DocumentName(), Path("a.bin"));
  EXPECT_TRUE(core.HasFile());
  EXPECT_FALSE(core.FileReadOnly());
  EXPECT_EQ(log.names.front(), Path("a.bin"));

  // Shrinking the data to 10 bytes modifies the document, which makes it saveable.
  core.SetDataSize(10);
  EXPECT_TRUE(core.CanSave());
  // With the flag set, the save takes the new name and clears the modified state, so CanSave turns
  // false.
  core.SaveToFile(Path("b.bin"), true);
  EXPECT_EQ(testutil::ReadFile(Path("b.bin")), bytes.left(10));
  EXPECT_EQ(core.DocumentName(), Path("b.bin"));
  EXPECT_FALSE(core.DataModified());
  EXPECT_FALSE(core.CanSave());
}

TEST_F(FileDocument, MissingFileRaisesCannotOpen) {
  THexEditorCore core;
  try {
    core.LoadFromFile(Path("missing.bin"));
    FAIL() << "no error";
  } catch (const EFOpenError &e) {
    // Only the prefix is checked: the message continues with a reason in parentheses after a CR
    // LF.
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Cannot open ") + Path("missing.bin") + QStringLiteral(".\r\n(")))
        << e.what();
  }
}

// 2^31 bytes is one more than the largest qint32, the type these tests use for positions. The load
// must throw before any progress report and keep the old contents.
TEST_F(FileDocument, FileOfTwoGibibytesIsRefusedBeforeReading) {
  THexEditorCore core;
  const QByteArray bytes = RandomBytes(100);
  Load(core, bytes);
  {
    // The block closes the file before the load opens it.
    QFile big(Path("big.img"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(qint64(1) << 31)); // sparse: costs no disk
  }
  ProgressLog log;
  log.Attach(core);
  EXPECT_THROW(core.LoadFromFile(Path("big.img")), EFOpenError);
  EXPECT_EQ(Contents(core), bytes); // the control is as it was
  EXPECT_TRUE(log.percents.empty());
}

TEST_F(FileDocument, SavingUnderTheNameOfAReadOnlyDocumentIsRefused) {
  THexEditorCore core;
  // NewEmptyData with a path names the document after that file and, as in the test above, marks
  // it read-only.
  core.NewEmptyData(Path("ro.bin"));
  core.SetDataSize(3);
  try {
    // Saving under the document's own name throws and must not create the file.
    core.SaveToFile(Path("ro.bin"), true);
    FAIL() << "no error";
  } catch (const EFOpenError &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Cannot save readonly file %1.").arg(Path("ro.bin")));
  }
  EXPECT_FALSE(QFileInfo::exists(Path("ro.bin")));
  // With the flag clear, saving elsewhere writes all three bytes but keeps both the name and the
  // modified state.
  core.SaveToFile(Path("other.bin"), false);
  EXPECT_EQ(testutil::ReadFile(Path("other.bin")).size(), 3);
  EXPECT_EQ(core.DocumentName(), Path("ro.bin")); // without clearMarks the name stays
  EXPECT_TRUE(core.DataModified());
}

TEST_F(FileDocument, CancelledSaveLeavesThePreviousFileIntact) {
  const QByteArray old = RandomBytes(1000, 5);
  testutil::WriteFile(Path("keep.bin"), old);
  THexEditorCore core;
  Load(core, RandomBytes(5 * THexEditorCore::CopyChunk, 6));
  ProgressLog log;
  // Cancels on the third progress report of a five-chunk save.
  log.cancelAt = 2;
  log.Attach(core);
  EXPECT_THROW(core.SaveToFile(Path("keep.bin"), true), EHexEditor);
  EXPECT_EQ(testutil::ReadFile(Path("keep.bin")), old);
  // Apart from keeping the old contents, the cancelled save leaves no other file in the directory.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("keep.bin")});
  EXPECT_EQ(core.WaitCursorDepth(), 0);
}

// A big file is mapped rather than read: an edit copies only its piece, and
// a save over the same file still replaces it whole.
TEST_F(FileDocument, MappedFileEditsAndSavesOverItself) {
  // Three MapFrom lengths plus five bytes, so the file is above the mapping size.
  QByteArray bytes = RandomBytes(filemapping::MapFrom * 3 + 5, 11);
  testutil::WriteFile(Path("big.bin"), bytes);
  THexEditorCore core;
  core.LoadFromFile(Path("big.bin"));
  EXPECT_EQ(Contents(core), bytes);
  const std::uint8_t x = 0x5A;
  core.ReplaceRange(&x, 1000, 1, 1);
  // Inserting at size - 1 puts the byte before the last one, which QByteArray::insert mirrors on
  // the expected copy.
  core.InsertData(&x, 1, qint32(bytes.size()) - 1);
  bytes[1000] = char(x);
  bytes.insert(bytes.size() - 1, char(x));
  // The save target is the same file the document is mapped from.
  core.SaveToFile(Path("big.bin"), true);
  EXPECT_EQ(testutil::ReadFile(Path("big.bin")), bytes);
  EXPECT_EQ(Contents(core), bytes);
  // Again, from the mapping of the file the first save replaced.
  core.ReplaceRange(&x, 2000, 1, 1);
  bytes[2000] = char(x);
  core.SaveToFile(Path("big.bin"), true);
  EXPECT_EQ(testutil::ReadFile(Path("big.bin")), bytes);
  // Reloading from disk confirms that both saves wrote the full contents.
  core.LoadFromFile(Path("big.bin"));
  EXPECT_EQ(Contents(core), bytes);
}

TEST_F(FileDocument, MappedFileCutShortElsewhereIsNotSavedFrom) {
  const QByteArray bytes = RandomBytes(filemapping::MapFrom * 2, 12);
  testutil::WriteFile(Path("cut.bin"), bytes);
  const QByteArray old = RandomBytes(100, 13);
  testutil::WriteFile(Path("old.bin"), old);
  THexEditorCore core;
  // The file is twice MapFrom, so it is mapped; it is then cut to 8192 bytes by a separate handle.
  core.LoadFromFile(Path("cut.bin"));
  {
    QFile other(Path("cut.bin"));
    ASSERT_TRUE(other.open(QIODevice::ReadWrite));
    // Opening with ReadWrite does not truncate; resize alone cuts the file.
    ASSERT_TRUE(other.resize(8192));
  }
  const std::uint8_t x = 1;
  // The edit makes the document modified, which is why byte 0 is left out of the comparison below.
  core.ReplaceRange(&x, 0, 1, 1);
  // The view still reads every byte; the lost ones as zeros.
  const QByteArray now = Contents(core);
  EXPECT_EQ(now.mid(1, 8191), bytes.mid(1, 8191));
  EXPECT_EQ(now.mid(8192), QByteArray(bytes.size() - 8192, '\0'));
  // A save must fail with EReadError whether the target is another file or the cut file itself,
  // and must leave the document modified.
  for (const char *target : {"old.bin", "cut.bin"}) {
    SCOPED_TRACE(target);
    EXPECT_THROW(core.SaveToFile(Path(target), true), EReadError);
    EXPECT_TRUE(core.DataModified());
  }
  EXPECT_EQ(testutil::ReadFile(Path("old.bin")), old);
  // The failed save did not write the cut file back to its full length.
  EXPECT_EQ(testutil::ReadFile(Path("cut.bin")).size(), 8192);
  EXPECT_THROW((void)SavedBytes(core), EReadError);
}
