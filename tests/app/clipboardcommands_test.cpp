// SPDX-License-Identifier: GPL-3.0-or-later
// The hex page's Copy and Paste: the menu, the keys, which editor they act
// on, and how both editors of the window are set up for the clipboard.
#include "base/bytestream.h"
#include "hexedit/ext/hexeditorex.h"
#include "tools/modulebuilder.h"
#include "windowfixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QTabWidget>
#include <QTest>

namespace {

// The fixture shows and activates the window, so shortcuts and focus behave as they do for a user.
// Each test starts with an empty clipboard, so a copy check passes only if the command itself
// wrote the text.
class ClipboardCommands : public TWindowTest {
protected:
  void SetUp() override {
    TWindowTest::SetUp();
    QGuiApplication::clipboard()->clear();
    window.show();
    window.activateWindow();
    // An editor becomes the focus widget only while its window is active, so ShowHexPage's focus
    // assertion depends on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  void LoadHex(const QByteArray &bytes) { LoadFromBytes(*window.heData, bytes); }
  // Puts the hex tab in front and gives heData the focus. The assertion stops a test early if the
  // key clicks would go to some other widget.
  void ShowHexPage() {
    window.pgcMain->setCurrentWidget(window.tsHex);
    window.heData->setFocus();
    ASSERT_TRUE(window.heData->hasFocus());
  }
};

} // namespace

TEST_F(ClipboardCommands, BothEditorsAreSetUpForTheClipboard) {
  // Both editors must match. ClipboardAsHexText is the setting under which Copy writes hex digits
  // rather than raw bytes, as the next test shows.
  for (const THexEditorEx *editor : {window.heData, window.heAtt}) {
    EXPECT_TRUE(editor->ClipboardAsHexText());
    EXPECT_FALSE(editor->OleDragDrop());
    EXPECT_EQ(editor->BackupExtension(), QStringLiteral(".bak"));
    EXPECT_TRUE(editor->CreateBackup());
    EXPECT_TRUE(editor->ZoomOnWheel());
    EXPECT_EQ(editor->OffsetPopupMenu(), nullptr);
    EXPECT_EQ(editor->PrintFont().family(), QStringLiteral("Courier New"));
    EXPECT_EQ(editor->PrintFont().pixelSize(), 15);
    EXPECT_TRUE(editor->UseEditorFontForPrinting());
    const THexPrintOptions &print = editor->PrintOptions();
    EXPECT_EQ(print.MarginLeft(), 20);
    EXPECT_EQ(print.MarginTop(), 15);
    EXPECT_EQ(print.MarginRight(), 25);
    EXPECT_EQ(print.MarginBottom(), 25);
    EXPECT_EQ(print.Flags(), 6);
  }
  // Only the first two context-menu items are pinned here.
  const QList<QAction *> items = window.PopupMenu2->actions();
  ASSERT_GE(items.size(), 2);
  EXPECT_EQ(items[0], window.miCopy1);
  EXPECT_EQ(items[0]->text(), QStringLiteral("Copy"));
  EXPECT_EQ(items[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
  EXPECT_EQ(items[1], window.acEditPaste);
  EXPECT_EQ(items[1]->text(), QStringLiteral("Paste"));
  EXPECT_EQ(items[1]->statusTip(), QStringLiteral("Paste clipboard contents"));
  EXPECT_EQ(items[1]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_V));
}

// With 41 00 42 all selected, Ctrl+C and miCopy1 each write "410042". Every byte becomes two hex
// digits with no separator, and the zero byte does not cut the text short.
TEST_F(ClipboardCommands, CopyPutsTheSelectionAsHexText) {
  LoadHex(QByteArray("\x41\x00\x42", 3));
  ShowHexPage();
  window.heData->SelectAll();
  QTest::keyClick(window.heData, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("410042"));
  // Clearing between the two commands keeps the menu item's result from being mistaken for the
  // key's.
  QGuiApplication::clipboard()->clear();
  window.miCopy1->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("410042"));
  EXPECT_TRUE(errors.isEmpty());
}

// Right after loading nothing is selected, so neither the key nor the menu item may replace the
// marker text.
TEST_F(ClipboardCommands, CopyWithNothingSelectedLeavesTheClipboard) {
  LoadHex(QByteArray("\x41\x00\x42", 3));
  ShowHexPage();
  QGuiApplication::clipboard()->setText(QStringLiteral("as it was"));
  QTest::keyClick(window.heData, Qt::Key_C, Qt::ControlModifier);
  window.miCopy1->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("as it was"));
}

// heData keeps a full selection while Ctrl+C goes to heAtt on the settings page. The test only
// requires that heData's bytes, "410042", do not reach the clipboard; it does not check what heAtt
// does with the key.
TEST_F(ClipboardCommands, CtrlCOnTheAttributesPageIsNotTheHexPagesCopy) {
  LoadHex(QByteArray("\x41\x00\x42", 3));
  window.heData->SelectAll();
  window.pgcMain->setCurrentWidget(window.tsSetting);
  window.heAtt->setFocus();
  QGuiApplication::clipboard()->setText(QStringLiteral("as it was"));
  QTest::keyClick(window.heAtt, Qt::Key_C, Qt::ControlModifier);
  EXPECT_NE(QGuiApplication::clipboard()->text(), QStringLiteral("410042"));
}

// The caret is at 0, so Ctrl+V with "ab" inserts byte 0xAB in front of 00 01. Exactly three bytes
// afterwards shows that one key press pasted once.
TEST_F(ClipboardCommands, OneCtrlVPastesOnceIntoTheHexPage) {
  LoadHex(QByteArray("\x00\x01", 2));
  ShowHexPage();
  QGuiApplication::clipboard()->setText(QStringLiteral("ab"));
  QTest::keyClick(window.heData, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(EditorBytes(*window.heData), QByteArray("\xab\x00\x01", 3));
  // The pasted byte stays selected: the menu's Paste replaces it.
  QGuiApplication::clipboard()->setText(QStringLiteral("cd"));
  // The menu's Paste with "cd" then overwrites the selected byte, so the size stays at three.
  window.acEditPaste->trigger();
  EXPECT_EQ(EditorBytes(*window.heData), QByteArray("\xcd\x00\x01", 3));
  EXPECT_TRUE(errors.isEmpty());
}

// Loads a built module, then sends Ctrl+V to heAtt. The two bytes from "c0 de" (the space between
// them is accepted) are inserted at heData's position 0. heAtt, the page shown and
// Document().Image() stay as they were.
TEST_F(ClipboardCommands, CtrlVOnTheAttributesPageChangesTheHexPageOnly) {
  const auto built = modulebuilder::Build(modulebuilder::TModuleOptions{});
  nextOpen = Write("21.mod", built.Image);
  window.btOpen2Click();
  ASSERT_TRUE(errors.isEmpty());
  window.pgcMain->setCurrentWidget(window.tsSetting);
  window.heAtt->setFocus();
  ASSERT_TRUE(window.heAtt->hasFocus());
  const QByteArray record = EditorBytes(*window.heAtt);
  // With the selection start at 0, the pasted bytes land in front of the whole image, which is
  // what the expected data assumes.
  window.heData->SetSelectionStart(0);
  QGuiApplication::clipboard()->setText(QStringLiteral("c0 de"));
  QTest::keyClick(window.heAtt, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(EditorBytes(*window.heData), QByteArray("\xc0\xde", 2) + built.Image);
  EXPECT_EQ(EditorBytes(*window.heAtt), record);
  EXPECT_EQ(window.Document().Image(), built.Image);
  EXPECT_EQ(window.pgcMain->currentWidget(), window.tsSetting);
}

// Neither clipboard content is taken: mime data of an unknown type with no text, then plain text
// the paste does not read as bytes. The single zero byte must survive, and no error is reported.
TEST_F(ClipboardCommands, PasteOfNothingSuitableDoesNothingAndSaysNothing) {
  LoadHex(QByteArray("\x00", 1));
  ShowHexPage();
  // QClipboard::setMimeData takes ownership of the object, so it is not deleted here.
  auto *mime = new QMimeData;
  mime->setData(QStringLiteral("application/x-unknown"), "x");
  QGuiApplication::clipboard()->setMimeData(mime);
  window.acEditPaste->trigger();
  QGuiApplication::clipboard()->setText(QStringLiteral("no digits"));
  window.acEditPaste->trigger();
  EXPECT_EQ(EditorBytes(*window.heData), QByteArray("\x00", 1));
  EXPECT_TRUE(errors.isEmpty());
}
