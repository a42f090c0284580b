// SPDX-License-Identifier: GPL-3.0-or-later
// The extended control's clipboard: copy, cut and paste through the
// application's clipboard, where the bytes of a paste go, which formats it
// takes, and what the clipboard keeps when the control goes away.
#include "../view/inputfixture.h"
#include "base/bytestream.h"
#include "base/exceptions.h"
#include "hexedit/ext/formatseldialog.h"
#include "hexedit/ext/qtdataobject.h"
#include "hexedit/model/hexmimedata.h"
#include "testutil.h"

#include <QCheckBox>
#include <QClipboard>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtEndian>

using namespace inputtest;
using namespace hexclip;

namespace {

// The application-wide clipboard is shared by every test, so SetUp empties it.
QClipboard &Clip() { return *QGuiApplication::clipboard(); }

void PutText(const QString &text) { Clip().setText(text); }

// setMimeData hands the object to the clipboard, which owns and deletes it from then on.
void PutMime(std::initializer_list<std::pair<const char *, QByteArray>> formats) {
  auto *mime = new QMimeData;
  for (const auto &[type, data] : formats)
    mime->setData(QLatin1StringView(type), data);
  Clip().setMimeData(mime);
}

// The MIME type under which the control's own clipboard format travels.
QString PrivateType() { return MimeTypeOfFormat(EditorFormats().Editor); }

class Clipboard : public InputTest {
protected:
  // LastChosenFormat is static and survives between tests, so it is reset here to keep an earlier
  // dialog choice from steering this test.
  void SetUp() override {
    InputTest::SetUp();
    Clip().clear();
    TFormatSelDialog::LastChosenFormat = -1;
  }
  void Select(qint32 from, qint32 to) {
    ed->SetSelectionStart(from);
    ed->SetSelectionEnd(to);
  }
  // Answers the next format dialog: the entry of the given format, the hex
  // box, and OK; the entries it offered are recorded.
  void AnswerDialog(TClipFormat format, bool hex) {
    // PasteFromClipboard blocks in the modal dialog, so the answer is queued to run once the
    // dialog's event loop turns; a failed ASSERT there only leaves the lambda.
    QTimer::singleShot(0, [this, format, hex] {
      auto *dialog = qobject_cast<TFormatSelDialog *>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      offered.clear();
      for (int i = 0; i < dialog->lbFormats->count(); ++i) {
        offered << dialog->lbFormats->item(i)->text();
        // Entries are matched by their display name, the same text the dialog shows.
        if (dialog->lbFormats->item(i)->text() == TFormatSelDialog::FormatName(format))
          dialog->lbFormats->setCurrentRow(i);
      }
      dialog->cbHexText->setChecked(hex);
      dialog->btOK->click();
    });
  }
  QStringList offered;
};

} // namespace

// ---------------------------------------------------------------- copy and cut

TEST_F(Clipboard, CopyPutsTheSelectionOnTheClipboard) {
  // The selection 1 to 3 is inclusive, giving 41 00 42. As raw text the copy stops at the zero
  // byte, which leaves "A", while the private block still ends with all three bytes.
  Load(Hex("0041004200"));
  Select(1, 3);
  ed->SetClipboardAsHexText(false);
  ASSERT_TRUE(ed->CanCopy());
  EXPECT_TRUE(ed->CopyToClipboard());
  EXPECT_TRUE(ed->IsClipboardOwner());
  const QMimeData *mime = Clip().mimeData();
  ASSERT_NE(mime, nullptr);
  EXPECT_EQ(mime->text(), QStringLiteral("A"));
  EXPECT_EQ(mime->data(PrivateType()), Hex("485845440100010003000000410042"));
  ASSERT_NE(ed->ClipboardDataObject(), nullptr);
  EXPECT_EQ(ed->ClipboardDataObject()->Bytes(), Hex("410042"));
  EXPECT_EQ(ed->ClipboardDataObject()->DescriptorName(), QStringLiteral("Dump of Untitled.bin"));

  // A later edit does not change the copy; hex text and swapped digits are
  // taken at the time of the copy.
  ed->SetClipboardAsHexText(true);
  ed->SetSwapNibbles(true);
  // Swapped nibbles at copy time give "140024" for 41 00 42; turning the swap off and changing
  // byte 1 afterwards leave the clipboard as it was.
  EXPECT_TRUE(ed->CopyToClipboard());
  ed->SetSwapNibbles(false);
  ed->SetByteAt(1, 0x99);
  EXPECT_EQ(Clip().mimeData()->text(), QStringLiteral("140024"));
  // Every wait cursor raised during the copy must have been lowered again.
  EXPECT_EQ(ed->Core().WaitCursorDepth(), 0);
}

TEST_F(Clipboard, NothingSelectedCopiesNothing) {
  Load(Hex("414243"));
  PutText(QStringLiteral("keep"));
  EXPECT_FALSE(ed->CanCopy());
  EXPECT_FALSE(ed->CopyToClipboard());
  EXPECT_FALSE(ed->CutToClipboard());
  EXPECT_EQ(Clip().text(), QStringLiteral("keep"));
  EXPECT_FALSE(ed->IsClipboardOwner());
  EXPECT_EQ(ed->DataSize(), 3);
}

TEST_F(Clipboard, CutCopiesAndRemovesWithItsOwnUndoStep) {
  // Removing bytes 1 and 2 leaves 00 33 44, and the file-contents format carries the removed bytes
  // raw.
  Load(Hex("0011223344"));
  Select(1, 2);
  ASSERT_TRUE(ed->CanCut());
  EXPECT_TRUE(ed->CutToClipboard());
  EXPECT_EQ(Bytes(), Hex("003344"));
  EXPECT_EQ(Clip().mimeData()->data(MimeTypeOfFormat(EditorFormats().FileContents)), Hex("1122"));
  EXPECT_EQ(ed->Core().UndoStorage().StepDescription(), QStringLiteral("Cut to clipboard"));
  ed->Undo();
  EXPECT_EQ(Bytes(), Hex("0011223344"));

  Select(0, 1);
  // With a fixed size, copying is still allowed but cutting is not, because a cut would shrink the
  // data; a read-only view also blocks cutting.
  ed->SetNoSizeChange(true);
  EXPECT_TRUE(ed->CanCopy());
  EXPECT_FALSE(ed->CanCut());
  ed->SetNoSizeChange(false);
  ed->SetReadOnlyView(true);
  EXPECT_FALSE(ed->CanCut());
  EXPECT_FALSE(ed->CutToClipboard());
  EXPECT_EQ(Bytes(), Hex("0011223344"));
}

// ---------------------------------------------------------------- paste placement

TEST_F(Clipboard, PastedHexTextFollowsTheEdgeCases) {
  ed->SetClipboardAsHexText(true);
  // Non-hex characters are skipped, and digits pair across them ("4 1-4z2" gives 41 42); a lone
  // last digit is dropped, and line breaks are ignored.
  const std::pair<QString, QByteArray> cases[] = {
      {QStringLiteral("4 1-4z2"), Hex("4142")},
      {QStringLiteral("ABC"), Hex("AB")},
      {QStringLiteral("ab cd\nEF"), Hex("ABCDEF")},
  };
  for (const auto &[text, expected] : cases) {
    Load({});
    PutText(text);
    EXPECT_TRUE(ed->CanPaste());
    EXPECT_EQ(ed->PasteFormat(), cfText);
    EXPECT_TRUE(ed->PasteFromClipboard()) << text.toStdString();
    EXPECT_EQ(Bytes(), expected) << text.toStdString();
  }
  // Swapped digits read the low digit first.
  Load({});
  ed->SetSwapNibbles(true);
  // With swapped nibbles the first digit is the low one, so "21" becomes 0x12.
  PutText(QStringLiteral("21"));
  EXPECT_TRUE(ed->PasteFromClipboard());
  EXPECT_EQ(Bytes(), Hex("12"));
  // No hex digit pair: nothing to paste.
  Load(Hex("00"));
  // A single digit makes no byte, so the paste fails and leaves no undo step.
  PutText(QStringLiteral("xyz 7"));
  EXPECT_FALSE(ed->PasteFromClipboard());
  EXPECT_EQ(Bytes(), Hex("00"));
  EXPECT_EQ(ed->Core().UndoStorage().StepCount(), 0);
}

TEST_F(Clipboard, TextWithoutHexIsTheDisplayPageBytes) {
  ed->SetClipboardAsHexText(false);
  Load({});
  // With hex text off, each character becomes its byte in the display code page: spaces and digits
  // stay characters (20 34 31), and the unmappable CJK character becomes 3f.
  PutText(QStringLiteral("A\u00b0 41\u20ac\u4e00"));
  EXPECT_TRUE(ed->PasteFromClipboard());
  // The degree sign and the euro are in the page; the CJK character is not.
  EXPECT_EQ(Bytes(), Hex("41b0203431803f"));
}

// One placement scenario: Unit is bytes per unit, a Selection of -1 means none, and the two After
// fields are the selection and caret the paste must leave.
struct TPlacementCase {
  const char *Name;
  int Unit;
  bool Insert;
  bool NoSizeChange;
  std::pair<qint32, qint32> Selection; // -1: none
  TCaret Caret;
  QByteArray Pasted;
  QByteArray Expected;
  std::pair<qint32, qint32> SelectionAfter;
  TCaret CaretAfter;
};

TEST_F(Clipboard, PasteGoesToTheCaretOrOverTheSelection) {
  const QByteArray ten = Hex("00010203040506070809");
  // The pasted bytes end up selected with the caret on their last byte. With unit 4 and the caret
  // at 6, only whole units go in, starting at 4, so six pasted bytes shrink to four. With a fixed
  // size, bytes past the end, or past the selection, are dropped.
  const TPlacementCase cases[] = {
      {"inserts at the caret",
       1,
       false,
       false,
       {-1, -1},
       {2, TPlace::First},
       Hex("aabb"),
       Hex("0001aabb0203040506070809"),
       {2, 3},
       {3, TPlace::First}},
      {"keeps the caret's field",
       1,
       false,
       false,
       {-1, -1},
       {1, TPlace::Char},
       Hex("aa"),
       Hex("00aa0102030405060708 09"),
       {1, 1},
       {1, TPlace::Char}},
      {"replaces the selection",
       1,
       false,
       false,
       {3, 6},
       {6, TPlace::First},
       Hex("aabb"),
       Hex("000102aabb0708 09"),
       {3, 4},
       {4, TPlace::First}},
      {"whole units only, from the start of the caret's unit",
       4,
       false,
       false,
       {-1, -1},
       {6, TPlace::First},
       Hex("aabbccddeeff"),
       Hex("00010203aabbccdd0405060708 09"),
       {4, 7},
       {7, TPlace::First}},
      {"fixed size overwrites at the caret",
       1,
       false,
       true,
       {-1, -1},
       {2, TPlace::First},
       Hex("aabb"),
       Hex("0001aabb040506070809"),
       {2, 3},
       {3, TPlace::First}},
      {"fixed size cuts at the end",
       1,
       false,
       true,
       {-1, -1},
       {6, TPlace::First},
       Hex("a1a2a3a4a5a6a7a8a9aa"),
       Hex("000102030405a1a2a3a4"),
       {6, 9},
       {9, TPlace::First}},
      {"fixed size replaces only the selection",
       1,
       false,
       true,
       {1, 2},
       {2, TPlace::First},
       Hex("aabbcc"),
       Hex("00aabb03040506070809"),
       {1, 2},
       {2, TPlace::First}},
      {"fixed size, short paste shrinks the selection",
       1,
       false,
       true,
       {1, 4},
       {4, TPlace::First},
       Hex("aa"),
       Hex("00aa0203040506070809"),
       {1, 1},
       {1, TPlace::First}},
      {"insert mode at the append position appends",
       1,
       true,
       false,
       {-1, -1},
       {10, TPlace::First},
       Hex("aa"),
       Hex("00010203040506070809aa"),
       {10, 10},
       {10, TPlace::First}},
  };
  for (const TPlacementCase &c : cases) {
    SCOPED_TRACE(c.Name);
    // Reset to free size and unit 1 before loading, so the previous case's settings cannot
    // constrain the ten loaded bytes.
    ed->SetNoSizeChange(false);
    ed->SetBytesPerUnit(1);
    Load(ten);
    ed->SetBytesPerUnit(c.Unit);
    ed->SetInsertMode(c.Insert);
    ed->SetNoSizeChange(c.NoSizeChange);
    Put(c.Caret);
    if (c.Selection.first >= 0)
      ed->SelectRange(c.Selection.first, c.Selection.second);
    Clip().setMimeData(new THexMimeData(std::make_shared<THexDataObject>(c.Pasted, QString(), false, false)));
    EXPECT_TRUE(ed->PasteFromClipboard());
    EXPECT_EQ(Bytes(), c.Expected);
    EXPECT_EQ(Selection(), c.SelectionAfter);
    EXPECT_EQ(Caret(), c.CaretAfter);
    EXPECT_EQ(ed->Core().UndoStorage().StepDescription(), QStringLiteral("Paste from clipboard"));
    EXPECT_EQ(ed->Core().WaitCursorDepth(), 0);
  }
}

// With a fixed size, the caret at 6 falls inside the unit 4 to 7, so the four bytes overwrite 04
// to 07 and the size stays 10.
TEST_F(Clipboard, ACaretBetweenUnitsMovesBeforePasting) {
  Load(Hex("00010203040506070809"));
  ed->SetBytesPerUnit(4);
  ed->SetNoSizeChange(true);
  Put({6, TPlace::First});
  ASSERT_EQ(Caret(), (TCaret{6, TPlace::First}));
  Clip().setMimeData(new THexMimeData(std::make_shared<THexDataObject>(Hex("aabbccdd"), QString(), false, false)));
  EXPECT_TRUE(ed->PasteFromClipboard());
  EXPECT_EQ(Bytes(), Hex("00010203aabbccdd0809"));
  EXPECT_EQ(ed->DataSize(), 10);
}

// ---------------------------------------------------------------- formats

TEST_F(Clipboard, CopyAndPasteBetweenEditorsUseThePrivateFormat) {
  // Hex text is also on the clipboard here, yet the second editor takes the private format and
  // opens no dialog.
  Load(Hex("00ff00"));
  ed->SelectAll();
  ed->SetClipboardAsHexText(true);
  ASSERT_TRUE(ed->CopyToClipboard());
  THexEditorEx second(&window);
  EXPECT_TRUE(second.CanPaste());
  EXPECT_EQ(second.PasteFormat(), EditorFormats().Editor);
  EXPECT_TRUE(second.PasteFromClipboard());
  EXPECT_TRUE(QApplication::activeModalWidget() == nullptr);
  QByteArray pasted(second.DataSize(), '\0');
  second.ReadData(pasted.data(), 0, second.DataSize());
  EXPECT_EQ(pasted, Hex("00ff00"));
}

TEST_F(Clipboard, WhatCanBePasted) {
  Load(Hex("00"));
  PutText(QStringLiteral("41"));
  EXPECT_TRUE(ed->CanPaste());
  ed->SetSupportsOtherClipFormats(false);
  EXPECT_FALSE(ed->CanPaste()) << "plain text is another format";
  EXPECT_FALSE(ed->PasteFromClipboard());
  // Plain text and the registry hex block both count as other formats. The block's payload is
  // inserted at caret 0 before the existing 00.
  PutMime({{"application/x-qt-windows-mime;value=\"RegEdit_HexData\"", Hex("0100000041")}});
  EXPECT_FALSE(ed->CanPaste());
  ed->SetSupportsOtherClipFormats(true);
  EXPECT_TRUE(ed->CanPaste());
  EXPECT_EQ(ed->PasteFormat(), EditorFormats().RegEditHexData);
  EXPECT_TRUE(ed->PasteFromClipboard());
  EXPECT_EQ(Bytes(), Hex("4100"));

  ed->SetReadOnlyView(true);
  EXPECT_FALSE(ed->CanPaste());
  ed->SetReadOnlyView(false);
  // With a fixed size, a paste needs bytes to overwrite, so empty data refuses it.
  ed->SetNoSizeChange(true);
  EXPECT_TRUE(ed->CanPaste());
  Load({});
  EXPECT_FALSE(ed->CanPaste()) << "nothing to overwrite";
  ed->SetNoSizeChange(false);
  EXPECT_TRUE(ed->CanPaste());
  Clip().clear();
  EXPECT_FALSE(ed->CanPaste());
  // Types that no table entry maps leave nothing to paste.
  PutMime({{"image/x-unknown", "x"}, {"text/x-other", "y"}});
  EXPECT_FALSE(ed->CanPaste());
}

TEST_F(Clipboard, SeveralFormatsAskTheUserAndTheBoxDecidesThatPaste) {
  Load({});
  ed->SetClipboardAsHexText(true);
  // Several text formats open the dialog. Its list orders them Text, Rich Text Format, HTML
  // Format, whatever order the clipboard holds them in.
  PutMime({{"text/html", "<b>4142</b>"}, {"text/plain", "4142"}, {"text/rtf", "{\\rtf1 x}"}});
  AnswerDialog(cfText, false);
  EXPECT_TRUE(ed->PasteFromClipboard());
  EXPECT_EQ(offered,
            (QStringList{QStringLiteral("Text"), QStringLiteral("Rich Text Format"), QStringLiteral("HTML Format")}));
  // The unticked box makes the characters '4','1','4','2' the bytes.
  EXPECT_EQ(Bytes(), QByteArray("4142")) << "the box was unticked: the characters themselves";
  EXPECT_TRUE(ed->ClipboardAsHexText()) << "the box decides one paste, not the control's setting";
  EXPECT_EQ(TFormatSelDialog::LastChosenFormat, cfText);

  // Ticked while the control's setting is off: this paste reads hex digits.
  Load({});
  ed->SetClipboardAsHexText(false);
  AnswerDialog(cfText, true);
  EXPECT_TRUE(ed->PasteFromClipboard());
  EXPECT_EQ(Bytes(), Hex("4142"));
  EXPECT_FALSE(ed->ClipboardAsHexText());
  ed->SetClipboardAsHexText(true);

  Load({});
  // A ticked box has no effect on HTML, which is always taken as text.
  AnswerDialog(EditorFormats().Html, true);
  EXPECT_TRUE(ed->PasteFromClipboard());
  EXPECT_EQ(Bytes(), QByteArray("<b>4142</b>")) << "HTML is read as text, never as hex";
  EXPECT_TRUE(ed->ClipboardAsHexText());
  EXPECT_EQ(ed->PasteFormat(), EditorFormats().Html);

  // Cancelled: nothing happens.
  QTimer::singleShot(0, [] { qobject_cast<TFormatSelDialog *>(QApplication::activeModalWidget())->reject(); });
  EXPECT_FALSE(ed->PasteFromClipboard());
  EXPECT_EQ(Bytes(), QByteArray("<b>4142</b>"));
  EXPECT_EQ(ed->Core().WaitCursorDepth(), 0);
}

// Unticking "Hex text" once used to switch the control to raw characters
// for good: a later copy cut the text at the first zero byte and a later
// paste of hex digits inserted the digit characters.
TEST_F(Clipboard, UntickedHexTextBoxDoesNotChangeLaterCopiesAndPastes) {
  Load({});
  ed->SetClipboardAsHexText(true);
  PutMime({{"text/plain", "4142"}, {"text/rtf", "{\\rtf1 x}"}});
  AnswerDialog(cfText, false);
  ASSERT_TRUE(ed->PasteFromClipboard());
  ASSERT_EQ(Bytes(), QByteArray("4142"));

  // Hex text is on again, so the zero byte no longer cuts the copy short.
  Load(Hex("410042"));
  Select(0, 2);
  ASSERT_TRUE(ed->CopyToClipboard());
  EXPECT_EQ(Clip().mimeData()->text(), QStringLiteral("410042")) << "all three bytes as hex digits";

  Load({});
  // Hex text still applies to a later paste, so "DE AD" gives the two bytes.
  PutText(QStringLiteral("DE AD"));
  ASSERT_TRUE(ed->PasteFromClipboard());
  EXPECT_EQ(Bytes(), Hex("DEAD"));
}

TEST_F(Clipboard, AFileListPastesTheFirstFile) {
  QTemporaryDir dir;
  const QString first = dir.filePath(QStringLiteral("one.bin"));
  const QString second = dir.filePath(QStringLiteral("two.bin"));
  testutil::WriteFile(first, Hex("0001fffe"));
  testutil::WriteFile(second, Hex("55"));
  auto *mime = new QMimeData;
  // The file list outranks the text also on the clipboard, and only the first file's bytes are
  // pasted.
  mime->setUrls({QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)});
  mime->setText(QStringLiteral("4142"));
  Clip().setMimeData(mime);
  Load({});
  EXPECT_TRUE(ed->CanPaste());
  EXPECT_EQ(ed->PasteFormat(), cfHDrop);
  EXPECT_TRUE(ed->PasteFromClipboard());
  EXPECT_EQ(Bytes(), Hex("0001fffe"));

  // Links to anything but files are no file list.
  auto *web = new QMimeData;
  web->setUrls({QUrl(QStringLiteral("https://example.org/x.bin"))});
  Clip().setMimeData(web);
  // With other formats off, the web link alone gives nothing pasteable.
  ed->SetSupportsOtherClipFormats(false);
  EXPECT_FALSE(ed->CanPaste());

  // A copied folder has no bytes: neither its contents nor its path's text
  // is pasted.
  ed->SetSupportsOtherClipFormats(true);
  auto *folder = new QMimeData;
  folder->setUrls({QUrl::fromLocalFile(dir.path())});
  folder->setText(QStringLiteral("4142"));
  // The text "4142" is refused along with the folder.
  Clip().setMimeData(folder);
  EXPECT_FALSE(ed->CanPaste());
  EXPECT_FALSE(ed->PasteFromClipboard());
  EXPECT_EQ(Bytes(), Hex("0001fffe"));

  // A file that cannot be read raises, and the data stays.
  auto *gone = new QMimeData;
  gone->setUrls({QUrl::fromLocalFile(dir.filePath(QStringLiteral("gone.bin")))});
  Clip().setMimeData(gone);
  // A missing file raises EFOpenError; the data is left unchanged and the wait cursor is balanced.
  EXPECT_THROW(ed->PasteFromClipboard(), EFOpenError);
  EXPECT_EQ(Bytes(), Hex("0001fffe"));
  EXPECT_EQ(ed->Core().WaitCursorDepth(), 0);
}

TEST_F(Clipboard, APicturePastesAsABitmapFile) {
  QImage picture(3, 2, QImage::Format_RGB32);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x)
      picture.setPixel(x, y, qRgb(40 * x, 100 * y, 7));
  // A picture pastes as a BMP file: "BM", its little-endian size at offset 2, and more than the 54
  // header bytes, decoding back to the same pixels.
  Clip().setImage(picture);
  Load({});
  EXPECT_TRUE(ed->CanPaste());
  EXPECT_EQ(ed->PasteFormat(), cfBitmap);
  EXPECT_TRUE(ed->PasteFromClipboard());
  const QByteArray bmp = Bytes();
  ASSERT_GT(bmp.size(), 54);
  EXPECT_EQ(bmp.left(2), QByteArray("BM"));
  EXPECT_EQ(qFromLittleEndian<quint32>(bmp.constData() + 2), quint32(bmp.size()));
  const QImage back = QImage::fromData(bmp, "BMP");
  ASSERT_FALSE(back.isNull());
  EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), picture);
}

// Both text/plain entries collapse into the one text format, and image/png is not listed. A text
// block fetched from the object carries a trailing zero byte.
TEST_F(Clipboard, TheDataObjectOfQtListsWhatTheTableMaps) {
  auto *mime = new QMimeData;
  mime->setData(QStringLiteral("text/plain"), "x");
  mime->setData(QStringLiteral("text/plain;charset=utf-8"), "x");
  mime->setData(QStringLiteral("image/png"), "not read");
  mime->setData(MimeTypeOfFormat(EditorFormats().FileContents), "c");
  const std::unique_ptr<QMimeData> owner(mime);
  TQtDataObject object(mime);
  const TFormatEnum listed(object);
  std::vector<TClipFormat> formats;
  for (const TFormatEtc &f : listed.Formats())
    formats.push_back(f.Format);
  EXPECT_EQ(formats, (std::vector<TClipFormat>{cfText, EditorFormats().FileContents}));
  TStgMedium medium;
  EXPECT_EQ(object.GetData(GlobalFormat(cfBitmap), medium), ResultInvalidFormat);
  EXPECT_EQ(object.GetData(GlobalFormat(cfText), medium), ResultOk);
  EXPECT_EQ(medium.Global, QByteArray("x", 2)) << "a text block ends in a zero byte";
}

// ---------------------------------------------------------------- lifetime

TEST_F(Clipboard, TheClipboardIsEmptiedOrKeptWhenTheControlGoes) {
  // Without flushing, deleting the owner empties the clipboard. With flushing, it leaves five
  // formats, keeping the hex text and the private block unchanged.
  for (const bool flush : {false, true}) {
    auto *owner = new THexEditorEx(&window);
    owner->SetFlushClipboardAtShutDown(flush);
    owner->SetClipboardAsHexText(true);
    LoadFromBytes(*owner, Hex("410042"));
    owner->SelectAll();
    ASSERT_TRUE(owner->CopyToClipboard());
    const QByteArray privateBlock = Clip().mimeData()->data(PrivateType());
    delete owner;
    const QMimeData *left = Clip().mimeData();
    if (!flush) {
      EXPECT_TRUE(!left || left->formats().isEmpty());
      continue;
    }
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->formats().size(), 5);
    EXPECT_EQ(left->text(), QStringLiteral("410042"));
    EXPECT_EQ(left->data(PrivateType()), privateBlock);
  }
}

// ReleaseClipboard clears the clipboard only while this control owns it; someone else's text
// stays.
TEST_F(Clipboard, AControlReleasesOnlyItsOwnCopy) {
  Load(Hex("01"));
  ed->SelectAll();
  ASSERT_TRUE(ed->CopyToClipboard());
  PutText(QStringLiteral("someone else"));
  EXPECT_FALSE(ed->IsClipboardOwner());
  ed->ReleaseClipboard(false);
  EXPECT_EQ(Clip().text(), QStringLiteral("someone else"));
  ASSERT_TRUE(ed->CopyToClipboard());
  ed->ReleaseClipboard(false);
  EXPECT_FALSE(ed->IsClipboardOwner());
  EXPECT_TRUE(Clip().text().isEmpty());
}

// ---------------------------------------------------------------- properties

TEST(HexEditorEx, PropertiesStartAtTheirDefaults) {
  THexEditorEx ed;
  EXPECT_TRUE(ed.CreateBackup());
  EXPECT_EQ(ed.BackupExtension(), QStringLiteral(".bak"));
  EXPECT_FALSE(ed.OleDragDrop());
  EXPECT_FALSE(ed.ClipboardAsHexText());
  EXPECT_FALSE(ed.FlushClipboardAtShutDown());
  EXPECT_TRUE(ed.SupportsOtherClipFormats());
  EXPECT_EQ(ed.PrintOptions().MarginLeft(), 20);
  EXPECT_EQ(ed.PrintOptions().MarginTop(), 15);
  EXPECT_EQ(ed.PrintOptions().MarginRight(), 25);
  EXPECT_EQ(ed.PrintOptions().MarginBottom(), 25);
  EXPECT_TRUE(ed.PrintOptions().PageHeader().isEmpty());
  EXPECT_TRUE(ed.PrintOptions().PageFooter().isEmpty());
  EXPECT_EQ(ed.PrintOptions().Flags(), 6);
  EXPECT_EQ(ed.PrintFont(), ed.font());
  EXPECT_TRUE(ed.UseEditorFontForPrinting());
  EXPECT_EQ(ed.OffsetPopupMenu(), nullptr);
  EXPECT_TRUE(ed.ZoomOnWheel());
  EXPECT_FALSE(bool(ed.OnQueryPublicProperty));
  EXPECT_EQ(ed.ClipboardDataObject(), nullptr);
  // Turning other formats off narrows the accepted list from 17 formats to 2.
  EXPECT_EQ(ed.AcceptedFormats().size(), 17u);
  ed.SetSupportsOtherClipFormats(false);
  EXPECT_EQ(ed.AcceptedFormats().size(), 2u);
}

TEST(HexEditorEx, StoredPropertiesKeepWhatIsSet) {
  THexEditorEx ed;
  QFont print(QStringLiteral("Courier New"));
  print.setPixelSize(15);
  ed.SetPrintFont(print);
  EXPECT_EQ(ed.PrintFont(), print);
  EXPECT_FALSE(ed.UseEditorFontForPrinting());
  ed.SetUseEditorFontForPrinting(true);
  EXPECT_EQ(ed.PrintFont(), print);

  THexPrintOptions options;
  options.SetMargin(1, 1);
  options.SetMargin(2, 2);
  options.SetMargin(3, 3);
  options.SetMargin(9, 4); // any other index is the bottom margin
  options.SetPageText(0, QStringLiteral("head"));
  options.SetPageText(1, QStringLiteral("foot"));
  options.SetFlags(PrintFlagBit(pfIncludeRuler));
  ed.SetPrintOptions(options);
  EXPECT_EQ(ed.PrintOptions(), options);
  EXPECT_EQ(ed.PrintOptions().MarginBottom(), 4);
  EXPECT_EQ(ed.PrintOptions().PageFooter(), QStringLiteral("foot"));
  EXPECT_EQ(ed.PrintOptions().Flags(), 32);

  auto *menu = new QMenu;
  ed.SetOffsetPopupMenu(menu);
  EXPECT_EQ(ed.OffsetPopupMenu(), menu);
  // Deleting the menu clears the control's pointer to it.
  delete menu;
  EXPECT_EQ(ed.OffsetPopupMenu(), nullptr);
  ed.SetCreateBackup(false);
  ed.SetBackupExtension(QStringLiteral(".old"));
  ed.SetOleDragDrop(true);
  ed.SetZoomOnWheel(false);
  EXPECT_FALSE(ed.CreateBackup());
  EXPECT_EQ(ed.BackupExtension(), QStringLiteral(".old"));
  EXPECT_TRUE(ed.OleDragDrop());
  EXPECT_FALSE(ed.ZoomOnWheel());
}
