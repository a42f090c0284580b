// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's file commands, driven through its handlers and buttons.
#include "app/errorbox.h"
#include "app/listview.h"
#include "app/mainwindow.h"
#include "hexedit/ext/hexeditorex.h"
#include "testutil.h"
#include "tools/modulebuilder.h"
#include "windowfixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QtEndian>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <tuple>

using modulebuilder::Build;
using modulebuilder::TModuleOptions;

using testutil::WordSum;

namespace {

// Fixture for the window's file commands. The window, the temporary folder `dir`, the captured
// `errors` and `proposals`, and the answers `nextOpen` and `nextSave` that the next open or save
// prompt returns all come from TWindowTest.
class MainWindow : public TWindowTest {
protected:
  // Opens through the real Open button. The prompt hands back whatever `nextOpen` holds, so an
  // empty string plays the part of a cancelled dialog.
  void OpenByButton(const QString &path) {
    nextOpen = path;
    QTest::mouseClick(window.btOpen2, Qt::LeftButton);
  }
};

} // namespace

// A fresh window before any file is opened. The 12-byte record editor already holds a record,
// while the data editor, the section table and the loaded attributes are all empty.
TEST_F(MainWindow, StartsOnTheAttributesPageWithNothingLoaded) {
  EXPECT_EQ(ShownTitle(), QStringLiteral("Tarvel"));
  EXPECT_EQ(window.pgcMain->currentWidget(), window.tsSetting);
  EXPECT_EQ(window.pgcMain->tabText(0), QStringLiteral("Hex"));
  EXPECT_EQ(window.pgcMain->tabText(1), QStringLiteral("Attributes"));
  EXPECT_FALSE(window.btSave->isEnabled());
  EXPECT_FALSE(window.btSave2->isEnabled());
  EXPECT_EQ(window.heAtt->DataSize(), 12);
  EXPECT_EQ(window.heData->DataSize(), 0);
  EXPECT_EQ(window.Document().SectionTable(), module::TSectionTable{});
  EXPECT_EQ(window.cbSections->currentText(), QStringLiteral("Select Section"));
  EXPECT_FALSE(window.cbSections->isVisibleTo(&window));
  EXPECT_EQ(window.lbl1->text(), QStringLiteral("ID -FLG- VL WR ---------RAW--------"));
  EXPECT_FALSE(window.Document().AttributesLoaded());
  // Nothing to decode yet: the caption keeps naming the program alone.
  window.miHexValue->trigger();
  // Toggling Hex Value with no module redecodes nothing and reports exactly one error, whose first
  // line is "Stream read error".
  EXPECT_EQ(testutil::FirstLines(errors), QStringList{QStringLiteral("Stream read error")});
  EXPECT_EQ(ShownTitle(), QStringLiteral("Tarvel"));
}

// A default-built module opened by the button fills both the document and the Hex page's editor.
// It also puts the file name in the caption and enables Save, and the editor starts unmodified.
TEST_F(MainWindow, OpenLoadsTheModuleIntoTheHexPage) {
  const auto built = Build(TModuleOptions{});
  OpenByButton(Write("21.mod", built.Image));
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(window.Document().Image(), built.Image);
  EXPECT_EQ(EditorBytes(*window.heData), built.Image);
  EXPECT_EQ(ShownTitle(), QStringLiteral("Tarvel - 21.mod"));
  EXPECT_TRUE(window.btSave->isEnabled());
  // The attribute section's label replaces the directory's.
  EXPECT_EQ(window.la1->text(), QStringLiteral("VESK2: Section Ver:500"));
  // One entry of the decoded section table is enough to show that the directory was parsed at the
  // offsets the builder laid out.
  EXPECT_EQ(window.Document().SectionTable().Offsets[9], built.SectionOffsets[9]);
  EXPECT_FALSE(window.heData->DataModified());
}

// The empty path stands for a cancelled dialog: the loaded module, the caption and the error list
// all stay as they were.
TEST_F(MainWindow, CancelledOpenChangesNothing) {
  const auto built = Build(TModuleOptions{});
  OpenByButton(Write("21.mod", built.Image));
  OpenByButton(QString());
  EXPECT_EQ(window.Document().Image(), built.Image);
  EXPECT_EQ(ShownTitle(), QStringLiteral("Tarvel - 21.mod"));
  EXPECT_TRUE(errors.isEmpty());
}

// There are two kinds of failure. Bytes that can be read but not decoded replace the module and
// stay on the Hex page for repair. Paths that cannot be read at all leave the current module
// untouched.
TEST_F(MainWindow, UndecodableFilesBecomeTheModuleUnreadableOnesChangeNothing) {
  const auto built = Build(TModuleOptions{});
  OpenByButton(Write("21.mod", built.Image));
  ASSERT_TRUE(window.btSave2->isEnabled());

  // A 64-byte hand-made header that begins with the ROYL signature, with a 16-bit value written
  // little-endian at byte 6.
  QByteArray pastEnd(64, '\0');
  qToLittleEndian<quint32>(module::RoylSignature, pastEnd.data());
  qToLittleEndian<quint16>(0x4000, pastEnd.data() + 6);
  // An entry count near the 32-bit signed limit, with no attribute section. The directory still
  // decodes, so the label keeps the directory's "VESK2" text instead of being replaced.
  TModuleOptions huge;
  huge.EntryCount = 0x7FFFFFF0;
  huge.OtherSections = 1;
  huge.WithAttributeSection = false;
  // Each case gives the file name, its bytes, and the text expected in `la1` afterwards. Only the
  // huge module decodes far enough to name its directory.
  const std::tuple<const char *, QByteArray, const char *> cases[] = {
      {"empty.mod", QByteArray(), ""},
      {"three.mod", QByteArray("abc"), ""},
      {"pastend.mod", pastEnd, ""},
      {"huge.mod", Build(huge).Image, "VESK2"},
  };
  // The error list is cleared per case, so each file must raise its single error on its own.
  for (const auto &[name, bytes, label] : cases) {
    errors.clear();
    OpenByButton(Write(name, bytes));
    // Shown once; the bytes are there to be repaired on the Hex page.
    EXPECT_EQ(testutil::FirstLines(errors), QStringList{QStringLiteral("Stream read error")}) << name;
    // The undecodable bytes become the document's image and the Hex page's content. The attribute
    // list stays empty and only the Hex page's Save stays enabled.
    EXPECT_EQ(window.Document().Image(), bytes) << name;
    EXPECT_EQ(EditorBytes(*window.heData), bytes) << name;
    EXPECT_EQ(window.SmartList->topLevelItemCount(), 0) << name;
    EXPECT_FALSE(window.Document().AttributesLoaded()) << name;
    EXPECT_FALSE(window.btSave2->isEnabled()) << name;
    EXPECT_TRUE(window.btSave->isEnabled()) << name;
    EXPECT_EQ(window.la1->text(), QString::fromLatin1(label)) << name;
    EXPECT_EQ(ShownTitle(), QStringLiteral("Tarvel - ") + QString::fromLatin1(name)) << name;
  }

  // What cannot be read at all leaves the module whole.
  OpenByButton(Write("21.mod", built.Image));
  // The table of the good module is kept so each failed open can be checked against it.
  const module::TSectionTable table = window.Document().SectionTable();
  const QString bigFile = dir.filePath(QStringLiteral("big.mod"));
  {
    QFile big(bigFile);
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // Grows the file to 1 << 31 bytes, that is 2 GiB, without writing its contents.
    ASSERT_TRUE(big.resize(qint64(1) << 31)); // sparse: 2 GiB
  }
  // These four paths are a missing file, a folder, the zero device and the 2 GiB file. Each must
  // raise exactly one error and leave the document, editor, table, attributes, list and caption as
  // the good module had them.
  for (const QString &path :
       {dir.filePath(QStringLiteral("missing.mod")), dir.path(), QStringLiteral("/dev/zero"), bigFile}) {
    errors.clear();
    OpenByButton(path);
    EXPECT_EQ(errors.size(), 1) << path.toStdString();
    EXPECT_EQ(window.Document().Image(), built.Image) << path.toStdString();
    EXPECT_EQ(EditorBytes(*window.heData), built.Image) << path.toStdString();
    EXPECT_EQ(window.Document().SectionTable(), table) << path.toStdString();
    EXPECT_TRUE(window.Document().AttributesLoaded()) << path.toStdString();
    EXPECT_GT(window.SmartList->topLevelItemCount(), 0) << path.toStdString();
    EXPECT_EQ(ShownTitle(), QStringLiteral("Tarvel - 21.mod")) << path.toStdString();
  }
}

// Drops go through WMDropFiles directly and then through a real drag-and-drop event sequence.
TEST_F(MainWindow, DropOpensOnlyTheFirstFileAndIgnoresFoldersAndMissingPaths) {
  // A module in the older, non-ROYL form. Its label prints the section version 0xA5 as three hex
  // digits, "0A5".
  TModuleOptions olderOptions;
  olderOptions.Royl = false;
  olderOptions.DirectoryVersion = 1279;
  olderOptions.SectionVersion = 0xA5;
  const auto first = Build(olderOptions);
  const QString a = Write("first.mod", first.Image);
  const QString b = Write("second.mod", Build(TModuleOptions{}).Image);
  // Of two dropped paths only the first is opened.
  window.WMDropFiles({a, b});
  EXPECT_EQ(window.Document().Image(), first.Image);
  EXPECT_EQ(ShownTitle(), QStringLiteral("Tarvel - first.mod"));
  EXPECT_EQ(window.la1->text(), QStringLiteral("STD: Section Ver:0A5"));

  // A dropped folder or a missing path is skipped silently: the document stays and no error is
  // raised.
  window.WMDropFiles({dir.path()});
  window.WMDropFiles({dir.filePath(QStringLiteral("nothing.mod"))});
  EXPECT_EQ(window.Document().Image(), first.Image);
  EXPECT_TRUE(errors.isEmpty());

  // The editors take no drops of their own: a drop over them reaches the window.
  for (const THexEditorEx *editor : {window.heData, window.heAtt}) {
    EXPECT_FALSE(editor->OleDragDrop());
    EXPECT_FALSE(editor->viewport()->acceptDrops());
  }
  EXPECT_TRUE(window.acceptDrops());

  // Through the real drop event: the first local file of the drop.
  QMimeData mime;
  // The URLs are listed as b then a, so the event path must open second.mod, the first local file.
  mime.setUrls({QUrl::fromLocalFile(b), QUrl::fromLocalFile(a)});
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  // The window must accept the drag-enter event, or a real drag would never go on to deliver the
  // drop.
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&window, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QCoreApplication::sendEvent(&window, &drop);
  // Opened once the drop is over.
  QCoreApplication::processEvents();
  // The caption names the file that was first in the drop's URL list.
  EXPECT_EQ(ShownTitle(), QStringLiteral("Tarvel - second.mod"));
}

// Both module forms are saved from the Hex page after an edit, and each must come out with a
// correct checksum.
TEST_F(MainWindow, SaveFromTheHexPageWritesAZeroSumModule) {
  for (bool royl : {true, false}) {
    TModuleOptions options;
    options.Royl = royl;
    OpenByButton(Write("21.mod", Build(options).Image));
    // Writing one byte at offset 200 is enough to invalidate the builder's checksum.
    window.heData->SetByteAt(200, 0x5A); // any edit breaks the sum
    nextSave = dir.filePath(QStringLiteral("out.mod"));
    QTest::mouseClick(window.btSave, Qt::LeftButton);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    // The save prompt proposes the module's own file name.
    EXPECT_EQ(proposals.last(), QStringLiteral("21.mod"));
    const QByteArray saved = testutil::ReadFile(nextSave);
    // The file on disk, the document image and the edited byte all agree, so the checksum fix was
    // applied to the image itself before it was written.
    EXPECT_EQ(saved, window.Document().Image());
    EXPECT_EQ(std::uint8_t(saved[200]), 0x5A);
    EXPECT_TRUE(module::ChecksumIsRight(saved)) << (royl ? "ROYL" : "older");
    if (royl) {
      // For ROYL modules the check is also stated directly: the image's words add up to zero.
      EXPECT_EQ(WordSum(saved), 0u);
    }
  }
}

// The builder leaves the checksum wrong here, so the open succeeds with a bad sum.
TEST_F(MainWindow, CancelledSaveStillUpdatesTheChecksumInTheImage) {
  TModuleOptions options;
  options.FixChecksum = false;
  const QByteArray image = Build(options).Image;
  OpenByButton(Write("21.mod", image));
  ASSERT_FALSE(module::ChecksumIsRight(window.Document().Image()));
  // An empty `nextSave` cancels the dialog. The checksum must already have been fixed in the image
  // by then.
  nextSave.clear();
  window.btSaveClick();
  EXPECT_TRUE(module::ChecksumIsRight(window.Document().Image()));
  // The repaired image now differs from the bytes on disk.
  EXPECT_NE(window.Document().Image(), image);
  // The hex page shows the module it now is, checksum included.
  EXPECT_EQ(EditorBytes(*window.heData), window.Document().Image());
}

// A failed write must not leave a truncated file behind: the target's earlier contents must
// survive.
TEST_F(MainWindow, FailedWriteLeavesThePreviousFileIntact) {
  OpenByButton(Write("21.mod", Build(TModuleOptions{}).Image));
  const QByteArray old = testutil::RandomBytes(100);
  nextSave = Write("target.mod", old);
  // The file size limit makes the write fail part-way, as a full disk would.
  struct rlimit saved {};
  getrlimit(RLIMIT_FSIZE, &saved);
  // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of killing the test
  // process.
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit tight = saved;
  // Only the soft limit is lowered, to 512 bytes, so it can be raised back to the saved value.
  tight.rlim_cur = 512;
  setrlimit(RLIMIT_FSIZE, &tight);
  window.btSaveClick();
  // The limit and the signal handler are restored before any expectation runs, so the test's own
  // file reads are unaffected.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);
  EXPECT_EQ(errors.size(), 1);
  // The target still holds its 100 random bytes, so the save never overwrote it in place.
  EXPECT_EQ(testutil::ReadFile(nextSave), old);
  EXPECT_TRUE(module::ChecksumIsRight(window.Document().Image())); // the image keeps its update
}

// Save As and Load From move raw bytes between a file and the Hex page's editor without touching
// the module.
TEST_F(MainWindow, SaveAsAndLoadFromMoveTheHexPageBytesOnly) {
  const auto built = Build(TModuleOptions{});
  OpenByButton(Write("21.mod", built.Image));
  nextSave = dir.filePath(QStringLiteral("section.bin"));
  window.acFileSaveAs->trigger();
  // The proposed name is the section box's text from the first test, "Select Section", plus
  // ".bin".
  EXPECT_EQ(proposals.last(), QStringLiteral("Select Section.bin"));
  EXPECT_EQ(testutil::ReadFile(nextSave), built.Image);

  // Load From replaces only the editor's bytes. The document keeps the module that was opened.
  const QByteArray raw = testutil::RandomBytes(777, 4);
  nextOpen = Write("raw.bin", raw);
  window.miLoadFrom->trigger();
  EXPECT_EQ(proposals.last(), QStringLiteral("Select Section.bin"));
  EXPECT_EQ(EditorBytes(*window.heData), raw);
  EXPECT_EQ(window.Document().Image(), built.Image);

  // Errors are shown and the command ends.
  nextOpen = dir.filePath(QStringLiteral("missing.bin"));
  window.miLoadFrom->trigger();
  EXPECT_EQ(errors.size(), 1);
  EXPECT_EQ(EditorBytes(*window.heData), raw);
}

// Bytes loaded into the Hex page become the module when Save decodes them.
TEST_F(MainWindow, LoadFromThenSaveMakesThatFileTheModule) {
  OpenByButton(Write("21.mod", Build(TModuleOptions{}).Image));
  TModuleOptions other;
  other.Royl = false;
  const QByteArray otherImage = Build(other).Image;
  nextOpen = Write("other.bin", otherImage);
  window.miLoadFrom->trigger();
  nextSave = dir.filePath(QStringLiteral("new.mod"));
  window.btSaveClick();
  EXPECT_TRUE(errors.isEmpty());
  // The label now describes the loaded older-form image. Only Royl was changed, so the directory
  // and section versions keep their defaults: "VESK2" and 500.
  EXPECT_EQ(window.la1->text(), QStringLiteral("VESK2: Section Ver:500"));
  // The saved file keeps the loaded image's size and gets a correct checksum.
  EXPECT_EQ(testutil::ReadFile(nextSave).size(), otherImage.size());
  EXPECT_TRUE(module::ChecksumIsRight(testutil::ReadFile(nextSave)));
}

// Bytes that cannot be decoded are still taken as the document's image. Save then stops with the
// decode error, before the checksum and before any save dialog.
TEST_F(MainWindow, SaveOfUndecodableHexBytesStopsBeforeTheChecksum) {
  OpenByButton(Write("21.mod", Build(TModuleOptions{}).Image));
  nextOpen = Write("junk.bin", QByteArray("abc"));
  window.miLoadFrom->trigger();
  nextSave = dir.filePath(QStringLiteral("never.mod"));
  proposals.clear();
  window.btSaveClick();
  EXPECT_EQ(testutil::FirstLines(errors), QStringList{QStringLiteral("Stream read error")});
  EXPECT_EQ(window.Document().Image(), QByteArray("abc"));
  EXPECT_TRUE(proposals.isEmpty()); // no save dialog
  EXPECT_FALSE(QFileInfo::exists(nextSave));
  EXPECT_FALSE(window.Document().AttributesLoaded());
}

// The save dialog as the user meets it: in the folder of the module, on
// "21.mod", and asking before it replaces a file that exists.
TEST(SaveDialog, ProposesTheModuleFolderAndAsksBeforeReplacingAFile) {
  // Errors are collected through the errorbox sink, since this test has no fixture.
  QStringList errors;
  errorbox::SetSink([&](const QString &m) { errors << m; });
  // The sink is reset when the scope ends, even if an ASSERT returns early.
  const auto unsink = qScopeGuard([] { errorbox::SetSink({}); });
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("drive")));
  const QString folder = QDir(dir.path()).absoluteFilePath(QStringLiteral("drive"));
  const QString path = folder + QStringLiteral("/21.mod");
  const QByteArray image = Build(TModuleOptions{}).Image;
  testutil::WriteFile(path, image);
  // A window of its own outside the fixture, so btSave2Click goes through the file dialog and
  // message box the user sees.
  TfmMain window;
  window.OpenModule(path);
  // Unchecking the first row's hide box is the change that gives Save something to write.
  window.SmartList->topLevelItem(0)->setCheckState(0, Qt::Unchecked); // something to save

  QStringList directories, proposed, replaceQuestions;
  QList<bool> confirms;
  // The file dialog and the replace question each block in their own modal loop. This timer runs
  // inside those loops every 20 ms and answers whichever one is active.
  QTimer answer;
  answer.setInterval(20);
  QObject::connect(&answer, &QTimer::timeout, [&] {
    QWidget *modal = QApplication::activeModalWidget();
    if (auto *box = qobject_cast<QMessageBox *>(modal)) {
      // No first: the dialog stays open. Then Yes.
      replaceQuestions << box->text();
      // The first replace question is answered No, which must keep the file dialog open. The
      // second is answered Yes.
      box->button(replaceQuestions.size() == 1 ? QMessageBox::No : QMessageBox::Yes)->click();
    } else if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
      directories << dialog->directory().absolutePath();
      proposed << dialog->selectedFiles().value(0);
      // Records whether the dialog was left set to confirm overwrites.
      confirms << !dialog->testOption(QFileDialog::DontConfirmOverwrite);
      // Queued: the question it may ask needs this timer again.
      QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    }
  });
  answer.start();
  window.btSave2Click();
  answer.stop();

  // The dialog opened in the module's folder, proposed the module's own path, and kept overwrite
  // confirmation on.
  ASSERT_FALSE(directories.isEmpty());
  EXPECT_EQ(directories.first(), folder);
  EXPECT_EQ(proposed.first(), path);
  EXPECT_TRUE(confirms.first());
  // Two questions mean the No kept the dialog open and the timer accepted it a second time. The
  // question text starts with the file name.
  ASSERT_EQ(replaceQuestions.size(), 2);
  EXPECT_TRUE(replaceQuestions.first().startsWith(QStringLiteral("21.mod already exists.")))
      << replaceQuestions.first().toStdString();
  // Replaced only after the second answer: the hidden bit and a right sum.
  const QByteArray saved = testutil::ReadFile(path);
  // The file was replaced: it differs from the original and carries a correct sum. The window is
  // no longer marked modified.
  EXPECT_NE(saved, image);
  EXPECT_TRUE(module::ChecksumIsRight(saved));
  EXPECT_FALSE(window.isWindowModified());
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}
