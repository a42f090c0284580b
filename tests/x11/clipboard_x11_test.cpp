// SPDX-License-Identifier: GPL-3.0-or-later
// The clipboard on a real X server against xclip, a program that is not
// Tarvel: what a copy offers, what a paste takes, and that the data goes
// when Tarvel does.
#include "x11util.h"

#include "app/mainwindow.h"
#include "app/statusbar.h"
#include "base/bytestream.h"
#include "hexedit/ext/formatseldialog.h"
#include "hexedit/ext/hexeditorex.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace x11test;

namespace {

// Target name under which xclip sees the editor's own clipboard format; the copy tests compare
// what it returns with fixed bytes.
const QString Private = QStringLiteral("application/x-qt-windows-mime;value=\"THexEditorEx Clipboard Format\"");

// Four target names in the same form as Private. The first one equals Private, so indexes 1 to 3
// below pick FileGroupDescriptor, FileContents and RegEdit_HexData.
QStringList PrivateTargets() {
  QStringList targets;
  for (const char *name : {"THexEditorEx Clipboard Format", "FileGroupDescriptor", "FileContents", "RegEdit_HexData"})
    targets << QStringLiteral("application/x-qt-windows-mime;value=\"%1\"").arg(QLatin1StringView(name));
  return targets;
}

// Lists the targets the clipboard owner offers, one per line of xclip's output. SkipEmptyParts
// drops the empty piece after the last newline. A nonzero xclip exit gives an empty list, so
// callers cannot tell a failed xclip from an owner that offers nothing.
QStringList Targets() {
  const TRun run = Xclip({QStringLiteral("-o"), QStringLiteral("-t"), QStringLiteral("TARGETS")});
  if (run.ExitCode != 0)
    return {};
  return QString::fromLatin1(run.Output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// One target's bytes. A nonzero exit is recorded as a failure, but the output is still returned,
// so the caller's own comparison reports the mismatch too.
QByteArray Target(const QString &target) {
  const TRun run = Xclip({QStringLiteral("-o"), QStringLiteral("-t"), target});
  EXPECT_EQ(run.ExitCode, 0) << target.toStdString() << ": " << run.Errors.toStdString();
  return run.Output;
}

// The whole document, read through ReadData into a buffer of DataSize bytes.
QByteArray Bytes(const THexEditorEx &editor) {
  QByteArray out(editor.DataSize(), '\0');
  editor.ReadData(out.data(), 0, editor.DataSize());
  return out;
}

// Each test gets a fresh main window. SetUp stops the test unless Qt runs on the xcb platform,
// because xclip needs the same X server.
class X11Clipboard : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")); }
  // Ctrl+V is sent to heData, so it must hold the focus. In the file-list test the pasted bytes
  // land before the byte already there.
  void PasteInto(const QByteArray &start) {
    ShowWithHexData(window, start);
    ASSERT_TRUE(window.heData->hasFocus());
    QTest::keyClick(window.heData, Qt::Key_V, Qt::ControlModifier);
  }
  TfmMain window;
};

} // namespace

// Hex text must be on first, so that the bytes 41 00 42 are offered as the text "410042" under
// both text targets.
TEST_F(X11Clipboard, ACopyReachesOtherPrograms) {
  ShowWithHexData(window, QByteArray("\x41\x00\x42", 3));
  ASSERT_TRUE(window.heData->ClipboardAsHexText());
  window.heData->SelectAll();
  QTest::keyClick(window.heData, Qt::Key_C, Qt::ControlModifier);
  ASSERT_TRUE(window.heData->IsClipboardOwner());

  const QStringList targets = Targets();
  EXPECT_TRUE(targets.contains(QStringLiteral("text/plain"))) << targets.join(QLatin1Char(' ')).toStdString();
  EXPECT_TRUE(targets.contains(QStringLiteral("UTF8_STRING")));
  for (const QString &target : PrivateTargets())
    EXPECT_TRUE(targets.contains(target)) << target.toStdString();
  EXPECT_EQ(Target(QStringLiteral("text/plain")), QByteArray("410042"));
  EXPECT_EQ(Target(QStringLiteral("UTF8_STRING")), QByteArray("410042"));
  EXPECT_EQ(Target(Private), QByteArray::fromHex("485845440100010003000000410042"));
  EXPECT_EQ(Target(PrivateTargets()[2]), QByteArray("\x41\x00\x42", 3));
  EXPECT_EQ(Target(PrivateTargets()[3]), QByteArray::fromHex("03000000410042"));
  // Only the size of the FileGroupDescriptor target is checked.
  EXPECT_EQ(Target(PrivateTargets()[1]).size(), 336);

  // With hex text off, the text is the raw characters. The expected "A" shows that it stops at the
  // zero byte after 0x41.
  window.heData->SetClipboardAsHexText(false);
  QTest::keyClick(window.heData, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(Target(QStringLiteral("text/plain")), QByteArray("A"));
}

// Unticking "Hex text" in the format dialog once used to make every later
// copy send the raw characters (cut at the first zero byte) and every later
// paste of hex digits insert the digit characters.
TEST_F(X11Clipboard, TheHexTextBoxOfTheFormatDialogDecidesOnePasteOnly) {
  // Text and HTML are both on offer. The timer below expects a TFormatSelDialog to be the active
  // modal widget 200 ms after the paste starts.
  auto *offer = new QMimeData;
  offer->setText(QStringLiteral("4142"));
  offer->setHtml(QStringLiteral("<b>x</b>"));
  QGuiApplication::clipboard()->setMimeData(offer);
  // The timer is started before the paste because the paste does not return while the modal dialog
  // is up. The lambda runs in the dialog's event loop, and its ASSERT_NE leaves only the lambda.
  QTimer::singleShot(200, [] {
    auto *dialog = qobject_cast<TFormatSelDialog *>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    for (int i = 0; i < dialog->lbFormats->count(); ++i)
      if (dialog->lbFormats->item(i)->text() == QStringLiteral("Text"))
        dialog->lbFormats->setCurrentRow(i);
    // Choosing Text with hex text unticked inserts the characters "4142" rather than the bytes 41
    // 42.
    dialog->cbHexText->setChecked(false);
    dialog->btOK->click();
  });
  PasteInto({});
  ASSERT_EQ(Bytes(*window.heData), QByteArray("4142")) << "this paste: the characters";
  // The dialog's choice does not change the editor's setting.
  EXPECT_TRUE(window.heData->ClipboardAsHexText());

  ShowWithHexData(window, QByteArray("\x41\x00\x42", 3));
  window.heData->SelectAll();
  QTest::keyClick(window.heData, Qt::Key_C, Qt::ControlModifier);
  // A later copy is still hex text.
  EXPECT_EQ(Target(QStringLiteral("text/plain")), QByteArray("410042"));

  // Ownership moves to xclip asynchronously, so the test waits until Qt reads the new text. "DE
  // AD" then pastes as the two bytes DE AD, with the blank skipped.
  XclipPut(QStringLiteral("UTF8_STRING"), "DE AD");
  ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::clipboard()->text() == QStringLiteral("DE AD"); }, 10000));
  PasteInto({});
  EXPECT_EQ(Bytes(*window.heData), QByteArray::fromHex("DEAD"));
}

// Esc after Ctrl+A used to leave "Selected ..." in the status bar while
// Ctrl+C then copied nothing.
TEST_F(X11Clipboard, ASelectionEndedByEscIsGoneFromTheStatusBarAndCopiesNothing) {
  // A known earlier clipboard content shows whether the Ctrl+C below copied anything: it must
  // still read "before".
  XclipPut(QStringLiteral("UTF8_STRING"), "before");
  ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::clipboard()->text() == QStringLiteral("before"); }, 10000));
  ShowWithHexData(window, QByteArray("\x41\x00\x42", 3));
  QTest::keyClick(window.heData, Qt::Key_A, Qt::ControlModifier);
  // Lets the selection change reach the status bar before its label is checked.
  QCoreApplication::processEvents();
  ASSERT_TRUE(window.sbMain->lbSelection->text().startsWith(QStringLiteral("Selected")));
  QTest::keyClick(window.heData, Qt::Key_Escape);
  QCoreApplication::processEvents();
  EXPECT_FALSE(window.sbMain->lbSelection->text().startsWith(QStringLiteral("Selected")))
      << window.sbMain->lbSelection->text().toStdString();
  QTest::keyClick(window.heData, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(Target(QStringLiteral("UTF8_STRING")), QByteArray("before"));
}

// "4 1-4z2" keeps only its hex digits 4, 1, 4, 2, giving 41 42. In "ABC" the unpaired last digit
// is dropped, giving AB.
TEST_F(X11Clipboard, TextFromAnotherProgramIsReadAsHexDigits) {
  const std::pair<QByteArray, QByteArray> cases[] = {
      {"4 1-4z2", QByteArray::fromHex("4142")},
      {"ABC", QByteArray::fromHex("AB")},
  };
  for (const auto &[text, expected] : cases) {
    XclipPut(QStringLiteral("UTF8_STRING"), text);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::clipboard()->text().toUtf8() == text; }, 10000))
        << text.toStdString();
    PasteInto({});
    EXPECT_EQ(Bytes(*window.heData), expected) << text.toStdString();
  }
}

// Only the first listed file is pasted. Its name holds a blank, so the encoded URL has to be
// decoded back to the path.
TEST_F(X11Clipboard, AFileListFromAnotherProgramPastesTheFirstFile) {
  QTemporaryDir dir;
  const QString first = dir.filePath(QStringLiteral("first file.bin"));
  const QString second = dir.filePath(QStringLiteral("second.bin"));
  for (const auto &[path, bytes] :
       {std::pair{first, QByteArray("\x00\x01\xfe\xff", 4)}, std::pair{second, QByteArray("second")}}) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  // The two URIs are each ended by CRLF, as text/uri-list lists them.
  XclipPut(QStringLiteral("text/uri-list"),
           QUrl::fromLocalFile(first).toEncoded() + "\r\n" + QUrl::fromLocalFile(second).toEncoded() + "\r\n");
  ASSERT_TRUE(WaitForClipboardFormat(QStringLiteral("text/uri-list")));
  PasteInto(QByteArray("\x55", 1));
  EXPECT_EQ(Bytes(*window.heData), QByteArray("\x00\x01\xfe\xff\x55", 5));
}

// A PNG from xclip is pasted as a complete BMP file.
TEST_F(X11Clipboard, APictureFromAnotherProgramPastesAsABitmapFile) {
  QImage picture(5, 3, QImage::Format_RGB32);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      picture.setPixel(x, y, qRgb(50 * x, 80 * y, 200 - 10 * x));
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(picture.save(&buffer, "PNG"));
  XclipPut(QStringLiteral("image/png"), png);
  ASSERT_TRUE(WaitForClipboardFormat(QStringLiteral("image/png")));
  PasteInto({});
  const QByteArray bmp = Bytes(*window.heData);
  // 54 bytes is the 14-byte file header plus the 40-byte info header, so anything longer holds
  // pixels.
  ASSERT_GT(bmp.size(), 54);
  EXPECT_EQ(bmp.left(2), QByteArray("BM"));
  // The file-size field at offset 2 must equal the pasted length.
  EXPECT_EQ(qFromLittleEndian<quint32>(bmp.constData() + 2), quint32(bmp.size()));
  const QImage back = QImage::fromData(bmp, "BMP");
  ASSERT_FALSE(back.isNull());
  // Decoded again, the bitmap must match the original pixels.
  EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), picture);
}

// A fresh editor is made for each flush setting and deleted while the window lives on. After
// deletion the private target stays only when flushing was asked for, and then it still reads the
// same bytes.
TEST_F(X11Clipboard, TheDataGoesWithTheEditorUnlessFlushed) {
  for (const bool flush : {false, true}) {
    auto *editor = new THexEditorEx(&window);
    editor->SetFlushClipboardAtShutDown(flush);
    editor->SetClipboardAsHexText(true);
    LoadFromBytes(*editor, QByteArray("\x41\x00\x42", 3));
    editor->SelectAll();
    ASSERT_TRUE(editor->CopyToClipboard());
    ASSERT_TRUE(Targets().contains(Private));
    delete editor;
    const QStringList targets = Targets();
    EXPECT_EQ(targets.contains(Private), flush) << targets.join(QLatin1Char(' ')).toStdString();
    if (flush) {
      EXPECT_EQ(Target(QStringLiteral("text/plain")), QByteArray("410042"));
      EXPECT_EQ(Target(Private), QByteArray::fromHex("485845440100010003000000410042"));
    }
  }
}

// Runs this test program itself as a second process with --copy-and-wait. It prints "copied", then
// waits for a line on its input before exiting, so the offer can be checked while it runs and
// again after it has gone.
TEST_F(X11Clipboard, NothingIsOfferedAfterTarvelExits) {
  QProcess tarvel;
  tarvel.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--copy-and-wait")});
  ASSERT_TRUE(tarvel.waitForStarted(5000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return tarvel.canReadLine(); }, 20000))
      << tarvel.readAllStandardError().toStdString();
  ASSERT_EQ(tarvel.readLine(), QByteArray("copied\n"));
  EXPECT_TRUE(Targets().contains(Private)) << "offered while it runs";
  EXPECT_EQ(Target(QStringLiteral("text/plain")), QByteArray("410042"));
  tarvel.write("\n");
  ASSERT_TRUE(QTest::qWaitFor([&] { return tarvel.state() == QProcess::NotRunning; }, 20000));
  EXPECT_EQ(tarvel.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(tarvel.exitCode(), 0) << tarvel.readAllStandardError().toStdString();
  const TRun after = Xclip({QStringLiteral("-o"), QStringLiteral("-t"), QStringLiteral("TARGETS")});
  // Passes if xclip fails or if the target list no longer names the editor's format.
  EXPECT_FALSE(after.ExitCode == 0 && after.Output.contains("THexEditorEx")) << after.Output.toStdString();
  EXPECT_NE(Xclip({QStringLiteral("-o"), QStringLiteral("-t"), QStringLiteral("text/plain")}).Output,
            QByteArray("410042"));
}
