// SPDX-License-Identifier: GPL-3.0-or-later
// The menu bar: each item runs the handler of the command it stands for,
// the editors keep their own keys, Paste Over, the keys that switch pages
// and parts, and the choices a new window remembers.
#include "app/attributespage.h"
#include "app/listview.h"
#include "app/statusbar.h"
#include "app/structurepanel.h"
#include "app/valuespanel.h"
#include "hexedit/ext/hexeditorex.h"
#include "tools/modulebuilder.h"
#include "windowfixture.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <memory>

using modulebuilder::Build;

namespace {

// Keeps the text before the first tab and drops every '&'. For example, "&Undo\tCtrl+Z" becomes
// "Undo".
QString Plain(QString text) { return text.section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&')); }

// The item at "Menu/Item", or "Menu/Submenu/Item", by its text without
// mnemonic and key text.
QAction *Item(const TfmMain &window, const QString &path) {
  // Matches each path segment against the current action list, with separators skipped and the
  // last match winning. It returns nullptr as soon as a segment is not found, and steps into a
  // submenu only when the match has one.
  const QStringList names = path.split(QLatin1Char('/'));
  QList<QAction *> actions = window.menuBar()->actions();
  QAction *found = nullptr;
  for (const QString &name : names) {
    found = nullptr;
    for (QAction *a : actions)
      if (!a->isSeparator() && Plain(a->text()) == name)
        found = a;
    if (!found)
      return nullptr;
    if (found->menu())
      actions = found->menu()->actions();
  }
  return found;
}

// Full texts, mnemonics and key text included, with "-" for each separator.
QStringList Texts(const QMenu *menu) {
  QStringList texts;
  for (const QAction *a : menu->actions())
    texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
  return texts;
}

// The fixture replaces the window's prompts with recorders and opens a default module in a shown,
// active window.
class MenuBar : public TWindowTest {
public:
  // Each prompt records which dialog was asked and with what proposal. The open and save prompts
  // return `nextOpen` and `nextSave`.
  void SetUp() override {
    TWindowTest::SetUp();
    // Which dialog was asked, with the proposed name.
    window.PromptOpenFile = [this](const QString &proposed) {
      asked << QStringLiteral("open:") + proposed;
      return nextOpen;
    };
    window.PromptSaveFile = [this](const QString &proposed) {
      asked << QStringLiteral("save:") + proposed;
      return nextSave;
    };
    // Go to Offset always answers with no offset, so the caret never moves.
    window.PromptGotoOffset = [this](qint64, qint64) -> std::optional<qint64> {
      asked << QStringLiteral("goto");
      return std::nullopt;
    };
    errorbox::SetMessageSink([this](const QString &m) { messages << m; });
    // The clipboard is cleared so Copy checks see only what the test put there.
    QGuiApplication::clipboard()->clear();
    image = Build({}).Image;
    modulePath = Write("21.mod", image);
    window.OpenModule(modulePath);
    // Focus checks and key clicks below need the window shown and active.
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  // The message sink is reset before the base teardown destroys the window.
  void TearDown() override {
    errorbox::SetMessageSink({});
    TWindowTest::TearDown();
  }
  // Emitting the parent menu's aboutToShow runs the code that updates items as if the menu opened.
  // The item must then be enabled, or the test stops.
  void Trigger(const QString &path) {
    QAction *item = Item(window, path);
    ASSERT_NE(item, nullptr) << path.toStdString();
    // As the menu would show it.
    if (auto *menu = qobject_cast<QMenu *>(item->parent()))
      Q_EMIT menu->aboutToShow();
    ASSERT_TRUE(item->isEnabled()) << path.toStdString();
    item->trigger();
  }
  // The Hex page is made current first, since an editor on a hidden page cannot take focus.
  void FocusHexEditor() {
    window.pgcMain->setCurrentWidget(window.tsHex);
    window.heData->setFocus();
    ASSERT_TRUE(window.heData->hasFocus());
  }
  void SelectFirstRow() {
    window.SmartList->setCurrentItem(window.SmartList->topLevelItem(0));
    window.SmartList->setFocus();
    ASSERT_TRUE(window.SmartList->hasFocus());
  }

  // The opened module's bytes and the path it was written to.
  QByteArray image;
  QString modulePath;
  // Entries of the form "open:<proposal>", "save:<proposal>" or "goto", in the order they were
  // asked.
  QStringList asked;
  // Messages reported through the errorbox message sink, such as a missing recent file.
  QStringList messages;
};

TEST_F(MenuBar, HasTheConventionalMenusWithMnemonicsAndKeys) {
  QStringList titles;
  for (const QAction *a : window.menuBar()->actions())
    titles << a->text();
  EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "&View", "&Help"}));
  EXPECT_EQ(Texts(window.mmFile), (QStringList{"&Open...", "&Save", "Save &As...", "&Load From...", "-", "Open &Recent",
                                               "-", "&Compare with...", "&Export Report...", "-", "&Quit"}));
  EXPECT_EQ(Texts(window.mmEdit),
            (QStringList{"&Undo\tCtrl+Z", "&Redo\tCtrl+Shift+Z", "-", "Cu&t\tCtrl+X", "&Copy\tCtrl+C", "&Paste\tCtrl+V",
                         "Paste &Over\tCtrl+B", "-", "Select &All\tCtrl+A", "-", "&Find...\tCtrl+F", "Find &Next\tF3",
                         "R&eplace...\tCtrl+H", "&Go to Offset...\tCtrl+G"}));
  EXPECT_EQ(Texts(window.mmView),
            (QStringList{"&Hex Page", "&Attributes Page", "Ne&xt Page", "Pre&vious Page", "Next &Part",
                         "Previous P&art", "-", "Hex &Value", "&Data Inspector", "&Structure", "Structure &Tints", "-",
                         "Next Di&fference\tF8", "Previous Diff&erence\tShift+F8"}));
  EXPECT_EQ(Texts(window.mmHelp), (QStringList{"&About Tarvel..."}));
  // These items carry real shortcuts, not only key text.
  const std::pair<const char *, QKeySequence> keys[] = {
      {"File/Open...", QKeySequence(Qt::CTRL | Qt::Key_O)},
      {"File/Save", QKeySequence(Qt::CTRL | Qt::Key_S)},
      {"File/Quit", QKeySequence(Qt::CTRL | Qt::Key_Q)},
      {"View/Hex Page", QKeySequence(Qt::ALT | Qt::Key_1)},
      {"View/Attributes Page", QKeySequence(Qt::ALT | Qt::Key_2)},
      {"View/Next Page", QKeySequence(Qt::CTRL | Qt::Key_Tab)},
      {"View/Previous Page", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab)},
      {"View/Next Part", QKeySequence(Qt::Key_F6)},
  };
  for (const auto &[path, key] : keys)
    EXPECT_EQ(Item(window, QString::fromLatin1(path))->shortcut(), key) << path;
  // The editors' keys show as text only: no window shortcut takes them.
  for (const char *path : {"Edit/Undo", "Edit/Redo", "Edit/Cut", "Edit/Copy", "Edit/Paste", "Edit/Select All"})
    EXPECT_TRUE(Item(window, QString::fromLatin1(path))->shortcuts().isEmpty()) << path;
  // Paste Over also shows its key in the text, yet it keeps a real Ctrl+B shortcut.
  EXPECT_EQ(window.acEditPasteOver->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_B));
}

TEST_F(MenuBar, TheDesignedSizeGrowsByTheMenuBarOnly) {
  TfmMain fresh;
  // Only the menu bar's hint height is added to the 837 by 685 design size.
  EXPECT_EQ(fresh.size(), QSize(837, 685 + fresh.menuBar()->sizeHint().height()));
}

// Declared early so MenuItems::Run can take it before its definition.
struct TMenuCase;

class MenuItems : public MenuBar {
public:
  // The table reaches the fixture's members through these.
  TfmMain &Window() { return window; }
  QStringList &Asked() { return asked; }
  QString &NextOpen() { return nextOpen; }
  QString &NextSave() { return nextSave; }
  QByteArray &Image() { return image; }
  // Lets a case's lambda write a file into the fixture's temporary folder.
  QString WritePath(const char *name, const QByteArray &bytes) { return Write(name, bytes); }
  void Run(const TMenuCase &c);
};

// Each item and what its handler does that no other handler does.
struct TMenuCase {
  const char *path;
  // Optional setup run before the item is triggered.
  std::function<void(MenuItems &)> before;
  // Must be set: Run calls it for every case.
  std::function<void(MenuItems &)> check;
};

// Clearing `asked` first means each check sees only its own prompt. Cases share the window, so
// each one starts from the state the previous case left behind.
void MenuItems::Run(const TMenuCase &c) {
  SCOPED_TRACE(c.path);
  asked.clear();
  if (c.before)
    c.before(*this);
  Trigger(QString::fromLatin1(c.path));
  c.check(*this);
}

// Items whose handler opens a modal dialog: the action they stand for is
// triggered, with the window's handler held off.
TEST_F(MenuItems, StandInsTriggerTheActionTheyStandFor) {
  const std::pair<const char *, QAction *> cases[] = {
      {"Edit/Find...", window.acEditFind},
      {"Edit/Find Next", window.acEditFindNext},
      {"Edit/Replace...", window.acEditReplace},
      {"Help/About Tarvel...", window.miAbout},
  };
  // Enabled by hand before the loop, since Trigger asserts that each item is enabled.
  window.acEditFindNext->setEnabled(true);
  for (const auto &[path, action] : cases) {
    SCOPED_TRACE(path);
    // Cutting every connection from the action to the window keeps the modal handler from running.
    // The spy then counts that the item fired its action exactly once.
    QObject::disconnect(action, &QAction::triggered, &window, nullptr);
    QSignalSpy spy(action, &QAction::triggered);
    Trigger(QString::fromLatin1(path));
    EXPECT_EQ(spy.count(), 1);
  }
}

TEST_F(MenuItems, RunTheirHandlers) {
  const QString other = WritePath("other.mod", Build({}).Image);
  // The first case opens other.mod, which is why later proposals such as "other.pdf" come from
  // that name.
  const TMenuCase cases[] = {
      {"File/Open...", [&](MenuItems &t) { t.NextOpen() = other; },
       [&](MenuItems &t) {
         EXPECT_EQ(t.Asked(), QStringList{"open:"});
         EXPECT_EQ(t.Window().Document().FileName(), other);
         // Cleared so later open prompts act as cancelled.
         t.NextOpen().clear();
       }},
      {"File/Save", [&](MenuItems &t) { t.Window().pgcMain->setCurrentWidget(t.Window().tsSetting); },
       [](MenuItems &t) { EXPECT_EQ(t.Asked(), QStringList{"save:21.mod"}); }},
      {"File/Save",
       [](MenuItems &t) {
         t.FocusHexEditor();
         // Typing "5a" at the caret at offset 0 sets the first byte to 0x5A and leaves the Hex
         // page unsaved.
         QTest::keyClicks(t.Window().heData, QStringLiteral("5a"));
         ASSERT_TRUE(t.Window().HexPageUnsaved());
         // An empty file is written only to get a writable path to save to.
         t.NextSave() = t.WritePath("saved.mod", {});
       },
       [](MenuItems &t) {
         EXPECT_EQ(t.Asked(), QStringList{"save:21.mod"});
         // The Hex page's Save made its bytes the module.
         EXPECT_FALSE(t.Window().HexPageUnsaved());
         EXPECT_EQ(t.Window().Document().Image().at(0), char(0x5A));
         t.NextSave().clear();
       }},
      {"File/Save As...", {}, [](MenuItems &t) { EXPECT_EQ(t.Asked(), QStringList{"save:Select Section.bin"}); }},
      {"File/Load From...", {}, [](MenuItems &t) { EXPECT_EQ(t.Asked(), QStringList{"open:Select Section.bin"}); }},
      {"File/Compare with...",
       {},
       [](MenuItems &t) {
         EXPECT_EQ(t.Asked(), QStringList{"open:"});
         // Cancelling the Compare prompt leaves the item unchecked.
         EXPECT_FALSE(t.Window().miCompare->isChecked());
       }},
      {"File/Export Report...", {}, [](MenuItems &t) { EXPECT_EQ(t.Asked(), QStringList{"save:other.pdf"}); }},
      {"Edit/Go to Offset...", {}, [](MenuItems &t) { EXPECT_EQ(t.Asked(), QStringList{"goto"}); }},
      {"View/Hex Page", {}, [](MenuItems &t) { EXPECT_EQ(t.Window().pgcMain->currentWidget(), t.Window().tsHex); }},
      {"View/Attributes Page",
       {},
       [](MenuItems &t) { EXPECT_EQ(t.Window().pgcMain->currentWidget(), t.Window().tsSetting); }},
      {"View/Next Page", {}, [](MenuItems &t) { EXPECT_EQ(t.Window().pgcMain->currentWidget(), t.Window().tsHex); }},
      {"View/Previous Page",
       {},
       [](MenuItems &t) { EXPECT_EQ(t.Window().pgcMain->currentWidget(), t.Window().tsSetting); }},
      {"View/Hex Value",
       {},
       [](MenuItems &t) {
         // Hex Value starts checked, so one trigger switches the list to decimal.
         EXPECT_FALSE(t.Window().miHexValue->isChecked());
         // The first attribute of the built module has ID 1, value 200.
         EXPECT_EQ(t.Window().SmartList->topLevelItem(0)->text(2), QStringLiteral("200"));
       }},
      {"View/Data Inspector", {}, [](MenuItems &t) { EXPECT_FALSE(t.Window().pnInspector->isHidden()); }},
      {"View/Structure", {}, [](MenuItems &t) { EXPECT_FALSE(t.Window().pnStructure->isHidden()); }},
      {"View/Structure Tints", {}, [](MenuItems &t) { EXPECT_FALSE(t.Window().miStructureTints->isChecked()); }},
  };
  for (const TMenuCase &c : cases)
    Run(c);
}

TEST_F(MenuItems, EditItemsActOnTheFocusedControl) {
  // The cases run in order on the same editor. Paste Over writes A1 B2 at byte 4, Undo removes it,
  // Redo puts it back, then Paste and Cut act on the start.
  const TMenuCase cases[] = {
      {"Edit/Select All", [](MenuItems &t) { t.FocusHexEditor(); },
       [](MenuItems &t) { EXPECT_EQ(t.Window().heData->SelLength(), t.Window().heData->DataSize()); }},
      {"Edit/Copy",
       [](MenuItems &t) {
         t.FocusHexEditor();
         // SelectRange includes both ends, so (0, 1) covers two bytes.
         t.Window().heData->SelectRange(0, 1);
       },
       [](MenuItems &t) {
         const QByteArray &bytes = t.Image();
         // Copy writes two uppercase hex digits per byte with no separator. For example, 0x1F and
         // 0x0A give "1F0A".
         EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("%1%2")
                                                             .arg(quint8(bytes[0]), 2, 16, QLatin1Char('0'))
                                                             .arg(quint8(bytes[1]), 2, 16, QLatin1Char('0'))
                                                             .toUpper());
       }},
      {"Edit/Paste Over",
       [](MenuItems &t) {
         t.FocusHexEditor();
         QGuiApplication::clipboard()->setText(QStringLiteral("A1B2"));
         // A one-byte selection, yet both pasted bytes are written, and the data size stays the
         // same.
         t.Window().heData->SelectRange(4, 4);
       },
       [](MenuItems &t) {
         const QByteArray bytes = EditorBytes(*t.Window().heData);
         EXPECT_EQ(bytes.size(), t.Image().size());
         EXPECT_EQ(bytes.mid(4, 2), QByteArray("\xA1\xB2"));
       }},
      {"Edit/Undo", [](MenuItems &t) { t.FocusHexEditor(); },
       [](MenuItems &t) { EXPECT_EQ(EditorBytes(*t.Window().heData), t.Image()); }},
      {"Edit/Redo",
       {},
       [](MenuItems &t) { EXPECT_EQ(EditorBytes(*t.Window().heData).mid(4, 2), QByteArray("\xA1\xB2")); }},
      {"Edit/Paste",
       [](MenuItems &t) {
         QGuiApplication::clipboard()->setText(QStringLiteral("C3"));
         // With byte 0 selected, Paste puts 0xC3 there.
         t.Window().heData->SelectRange(0, 0);
       },
       [](MenuItems &t) { EXPECT_EQ(t.Window().heData->ByteAt(0), 0xC3); }},
      {"Edit/Cut", [](MenuItems &t) { t.Window().heData->SelectRange(0, 1); },
       [](MenuItems &t) { EXPECT_EQ(t.Window().heData->DataSize(), t.Image().size() - 2); }},
      // On the list, Copy exports its text as the list's own Copy does.
      {"Edit/Copy",
       [](MenuItems &t) {
         // On the Attributes page with the list focused, Copy must put the row's text on the
         // clipboard, including the attribute name.
         t.Window().pgcMain->setCurrentWidget(t.Window().tsSetting);
         t.SelectFirstRow();
       },
       [](MenuItems &t) {
         const QString shown = QGuiApplication::clipboard()->text();
         EXPECT_TRUE(shown.contains(QStringLiteral("Raw Read Error Count"))) << shown.toStdString();
         QGuiApplication::clipboard()->clear();
         // The list's own Copy item must give exactly the same text.
         t.Window().miCopy->trigger();
         EXPECT_EQ(QGuiApplication::clipboard()->text(), shown);
       }},
  };
  for (const TMenuCase &c : cases)
    Run(c);
  // The list has nothing to undo, cut or paste.
  Q_EMIT window.mmEdit->aboutToShow();
  // With the list focused, the editor-only Edit items are disabled once the menu updates.
  EXPECT_FALSE(Item(window, QStringLiteral("Edit/Undo"))->isEnabled());
  EXPECT_FALSE(Item(window, QStringLiteral("Edit/Cut"))->isEnabled());
  EXPECT_FALSE(Item(window, QStringLiteral("Edit/Paste"))->isEnabled());
}

TEST_F(MenuItems, QuitClosesTheWindow) {
  Trigger(QStringLiteral("File/Quit"));
  EXPECT_FALSE(window.isVisible());
}

// Typing "11" leaves the Hex page unsaved. Answering Cancel to the single question keeps the
// window open.
TEST_F(MenuItems, QuitAsksBeforeUnsavedChangesAreLost) {
  FocusHexEditor();
  QTest::keyClicks(window.heData, QStringLiteral("11"));
  nextAnswer = TUnsavedAnswer::Cancel;
  Trigger(QStringLiteral("File/Quit"));
  EXPECT_EQ(questions.size(), 1);
  EXPECT_TRUE(window.isVisible());
}

// ---------------------------------------------------------------- the editors' own keys

TEST_F(MenuBar, EditKeysStillReachTheFocusedEditor) {
  // The record editor: typing, then Ctrl+Z, Ctrl+Shift+Z, Ctrl+A and Ctrl+C.
  SelectFirstRow();
  // A row must be selected first so the record editor holds that row's 12 bytes.
  window.heAtt->setFocus();
  ASSERT_TRUE(window.heAtt->hasFocus());
  const QByteArray record = EditorBytes(*window.heAtt);
  QTest::keyClicks(window.heAtt, QStringLiteral("f"));
  ASSERT_NE(EditorBytes(*window.heAtt), record);
  QTest::keyClick(window.heAtt, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(EditorBytes(*window.heAtt), record);
  QTest::keyClick(window.heAtt, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  // Redo brings back the typed nibble: the high half of byte 0 becomes F and the low half is kept.
  // For example, 0x01 becomes 0xF1.
  EXPECT_EQ(quint8(EditorBytes(*window.heAtt)[0]), 0xF0 | (quint8(record[0]) & 0x0F));
  QTest::keyClick(window.heAtt, Qt::Key_A, Qt::ControlModifier);
  // Ctrl+A selects all 12 bytes, and Ctrl+C gives 24 hex digits.
  EXPECT_EQ(window.heAtt->SelLength(), 12);
  QTest::keyClick(window.heAtt, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text().size(), 24);
  // The Hex page's editor: Ctrl+X cuts from it.
  FocusHexEditor();
  // The inclusive range 0 to 3 is four bytes, so Ctrl+X shrinks the data by four.
  window.heData->SelectRange(0, 3);
  QTest::keyClick(window.heData, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(window.heData->DataSize(), image.size() - 4);
  QTest::keyClick(window.heData, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(EditorBytes(*window.heData), image);
}

// ---------------------------------------------------------------- Paste Over

TEST_F(MenuBar, PasteOverAtTheEndOfTheDataCutsAndSaysHowMany) {
  FocusHexEditor();
  // The caret is two bytes before the end and the clipboard holds four bytes. Two are written, two
  // are cut, and the size never changes.
  window.GotoOffset(image.size() - 2);
  QGuiApplication::clipboard()->setText(QStringLiteral("AABBCCDD"));
  QTest::keyClick(window.heData, Qt::Key_B, Qt::ControlModifier);
  QByteArray expected = image;
  expected[image.size() - 2] = char(0xAA);
  expected[image.size() - 1] = char(0xBB);
  EXPECT_EQ(EditorBytes(*window.heData), expected);
  EXPECT_EQ(window.sbMain->currentMessage(), QStringLiteral("Pasted over 2 bytes; 2 past the end were cut."));
  // The whole paste is one undo step with its own name, so one Ctrl+Z restores the image.
  EXPECT_EQ(window.heData->Core().UndoStorage().StepDescription(), QStringLiteral("Paste over"));
  EXPECT_TRUE(window.HexPageUnsaved());
  QTest::keyClick(window.heData, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(EditorBytes(*window.heData), image);
}

TEST_F(MenuBar, PasteOverASelectionIsNotLimitedByIt) {
  FocusHexEditor();
  // The range is given in reverse order, yet it still starts at byte 8. The three space-separated
  // bytes then run past the two-byte selection into byte 10.
  window.heData->SelectRange(9, 8);
  QGuiApplication::clipboard()->setText(QStringLiteral("01 02 03"));
  window.acEditPasteOver->trigger();
  QByteArray expected = image;
  expected.replace(8, 3, QByteArray("\x01\x02\x03"));
  EXPECT_EQ(EditorBytes(*window.heData), expected);
  EXPECT_EQ(window.sbMain->currentMessage(), QStringLiteral("Pasted over 3 bytes."));
  // In the Hex page's context menu, after Paste.
  const QList<QAction *> items = window.PopupMenu2->actions();
  ASSERT_GE(items.size(), 3);
  EXPECT_EQ(items[1], window.acEditPaste);
  EXPECT_EQ(items[2], window.acEditPasteOver);
}

TEST_F(MenuBar, PasteOverInTheRecordEditorKeepsItsTwelveBytes) {
  SelectFirstRow();
  window.heAtt->setFocus();
  // From byte 10 only two of the three clipboard bytes fit, so the record keeps its 12 bytes.
  window.heAtt->SelectRange(10, 10);
  QGuiApplication::clipboard()->setText(QStringLiteral("EEEEEE"));
  QTest::keyClick(window.heAtt, Qt::Key_B, Qt::ControlModifier);
  const QByteArray record = EditorBytes(*window.heAtt);
  EXPECT_EQ(record.size(), 12);
  EXPECT_EQ(record.mid(10), QByteArray("\xEE\xEE"));
  // It went into the module as any record edit does, not into heData.
  EXPECT_TRUE(window.AttributesPageUnsaved());
  EXPECT_EQ(EditorBytes(*window.heData), image);
}

// ---------------------------------------------------------------- keys from anywhere

TEST_F(MenuBar, PageKeysWorkWhileAHexEditorHasTheFocus) {
  // Alt+2 and Alt+1 switch pages even from inside an editor, and each page's main control takes
  // the focus.
  FocusHexEditor();
  QTest::keyClick(window.heData, Qt::Key_2, Qt::AltModifier);
  EXPECT_EQ(window.pgcMain->currentWidget(), window.tsSetting);
  EXPECT_TRUE(window.SmartList->hasFocus());
  QTest::keyClick(window.SmartList, Qt::Key_1, Qt::AltModifier);
  EXPECT_EQ(window.pgcMain->currentWidget(), window.tsHex);
  EXPECT_TRUE(window.heData->hasFocus());
  QTest::keyClick(window.heData, Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(window.pgcMain->currentWidget(), window.tsSetting);
  SelectFirstRow();
  window.heAtt->setFocus();
  // Ctrl+Shift+Tab arrives either as Backtab with Shift or as Tab with Shift. Both forms must go
  // to the previous page from the record editor.
  QTest::keyClick(window.heAtt, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(window.pgcMain->currentWidget(), window.tsHex);
  window.heAtt->setFocus();
  window.pgcMain->setCurrentWidget(window.tsSetting);
  window.heAtt->setFocus();
  QTest::keyClick(window.heAtt, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(window.pgcMain->currentWidget(), window.tsHex);
}

TEST_F(MenuBar, TheEditorKeepsTabAndCtrlPageKeys) {
  FocusHexEditor();
  const bool inChar = window.heData->Core().PositionInCharField();
  // Plain Tab stays in the editor and switches between the hex and character fields.
  QTest::keyClick(window.heData, Qt::Key_Tab);
  EXPECT_NE(window.heData->Core().PositionInCharField(), inChar);
  EXPECT_TRUE(window.heData->hasFocus());
  window.GotoOffset(0x40);
  // Ctrl+PageDown and Ctrl+PageUp move the caret and leave the page unchanged.
  QTest::keyClick(window.heData, Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(window.pgcMain->currentWidget(), window.tsHex);
  EXPECT_NE(window.heData->Core().CaretPosition(), 0x40);
  QTest::keyClick(window.heData, Qt::Key_PageUp, Qt::ControlModifier);
  EXPECT_EQ(window.pgcMain->currentWidget(), window.tsHex);
}

TEST_F(MenuBar, F6MovesThroughThePagesParts) {
  SelectFirstRow();
  // On the Attributes page F6 cycles list, record editor, Open button, list. Shift+F6 goes the
  // other way.
  QTest::keyClick(window.SmartList, Qt::Key_F6);
  EXPECT_TRUE(window.heAtt->hasFocus());
  QTest::keyClick(window.heAtt, Qt::Key_F6);
  EXPECT_EQ(QApplication::focusWidget(), window.btOpen2);
  QTest::keyClick(window.btOpen2, Qt::Key_F6);
  EXPECT_TRUE(window.SmartList->hasFocus());
  QTest::keyClick(window.SmartList, Qt::Key_F6, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), window.btOpen2);

  // The Hex page: the editor, the inspector while shown, the buttons.
  FocusHexEditor();
  // On the Hex page F6 goes from the editor to the Open button. Each shown panel adds a stop in
  // between, the inspector before the structure panel.
  QTest::keyClick(window.heData, Qt::Key_F6);
  EXPECT_EQ(QApplication::focusWidget(), window.btOpen);
  window.miInspector->trigger();
  window.heData->setFocus();
  QTest::keyClick(window.heData, Qt::Key_F6);
  EXPECT_TRUE(window.pnInspector->isAncestorOf(QApplication::focusWidget()));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
  EXPECT_EQ(QApplication::focusWidget(), window.btOpen);
  QTest::keyClick(window.btOpen, Qt::Key_F6);
  EXPECT_TRUE(window.heData->hasFocus());
  // The Structure panel, while shown, after the inspector.
  window.miStructure->trigger();
  QTest::keyClick(window.heData, Qt::Key_F6);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
  EXPECT_TRUE(window.pnStructure->isAncestorOf(QApplication::focusWidget()));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
  EXPECT_EQ(QApplication::focusWidget(), window.btOpen);
}

TEST_F(MenuBar, SpaceTogglesTheCurrentRowsHideBox) {
  SelectFirstRow();
  QTreeWidgetItem *row = window.SmartList->topLevelItem(0);
  // The first row starts checked. Space unchecks it, which writes the entry as hidden into the
  // module.
  ASSERT_EQ(row->checkState(0), Qt::Checked);
  QTest::keyClick(window.SmartList, Qt::Key_Space);
  EXPECT_EQ(row->checkState(0), Qt::Unchecked);
  // Written into the module as a click on the box would.
  EXPECT_TRUE(window.AttributesPageUnsaved());
  ASSERT_TRUE(window.tsSetting->SelectedEntry());
  EXPECT_TRUE(window.tsSetting->SelectedEntry()->Hidden());
  // A second Space checks the box again.
  QTest::keyClick(window.SmartList, Qt::Key_Space);
  EXPECT_EQ(window.SmartList->topLevelItem(0)->checkState(0), Qt::Checked);
}

// ---------------------------------------------------------------- remembered choices

QStringList RecentPaths(const TfmMain &window) {
  // Only actions with non-empty data are counted, so separators and command items are left out.
  QStringList paths;
  for (const QAction *a : window.mmOpenRecent->actions())
    if (!a->data().toString().isEmpty())
      paths << a->data().toString();
  return paths;
}

TEST_F(MenuBar, RecentFilesSurviveARestartAndDropAMissingOne) {
  const QString second = Write("second.mod", image);
  window.OpenModule(second);
  // The newest file comes first, and a new window reads the same list back. Entries are numbered
  // from "1 ".
  EXPECT_EQ(RecentPaths(window), (QStringList{second, modulePath}));
  auto restarted = std::make_unique<TfmMain>();
  EXPECT_EQ(RecentPaths(*restarted), (QStringList{second, modulePath}));
  EXPECT_EQ(Plain(restarted->mmOpenRecent->actions()[0]->text()).left(2), QStringLiteral("1 "));

  ASSERT_TRUE(QFile::remove(modulePath));
  const QList<QAction *> items = restarted->mmOpenRecent->actions();
  ASSERT_EQ(items[1]->data().toString(), modulePath);
  // Choosing a recent file that was deleted raises one "no longer exists" message. The entry is
  // dropped and nothing is opened.
  items[1]->trigger();
  EXPECT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages.value(0).contains(QStringLiteral("no longer exists"))) << messages.value(0).toStdString();
  EXPECT_EQ(RecentPaths(*restarted), QStringList{second});
  EXPECT_TRUE(restarted->Document().FileName().isEmpty());
  // What is there opens, and goes to the head of the list.
  restarted->OpenRecent(second);
  EXPECT_EQ(restarted->Document().FileName(), second);
  restarted.reset();
  restarted = std::make_unique<TfmMain>();
  EXPECT_EQ(RecentPaths(*restarted), QStringList{second});
  // Clear empties the list and disables the submenu.
  Item(*restarted, QStringLiteral("File/Open Recent/Clear"))->trigger();
  EXPECT_TRUE(RecentPaths(*restarted).isEmpty());
  EXPECT_FALSE(restarted->mmOpenRecent->isEnabled());
}

TEST_F(MenuBar, ARecentModuleAsksBeforeUnsavedChangesAreLost) {
  const QString second = Write("second.mod", image);
  window.OpenModule(second);
  FocusHexEditor();
  QTest::keyClicks(window.heData, QStringLiteral("11"));
  // Cancel at the question keeps the current module and its unsaved bytes.
  nextAnswer = TUnsavedAnswer::Cancel;
  window.OpenRecent(modulePath);
  EXPECT_EQ(questions.size(), 1);
  EXPECT_EQ(window.Document().FileName(), second);
  EXPECT_TRUE(window.HexPageUnsaved());
  // Discard lets the recent file open and moves it to the head of the list.
  nextAnswer = TUnsavedAnswer::Discard;
  window.OpenRecent(modulePath);
  EXPECT_EQ(window.Document().FileName(), modulePath);
  EXPECT_EQ(RecentPaths(window), (QStringList{modulePath, second}));
}

TEST(RememberedChoices, KeepsTheEightMostRecentOnceEach) {
  TRememberedChoices choices;
  // Adding nine files keeps eight and drops /m/1.mod, the oldest. Re-adding /m/5.mod moves it to
  // the front without a duplicate: 5, 9, 8, 7, 6, 4, 3, 2.
  for (int i = 1; i <= 9; ++i)
    choices.AddRecentFile(QStringLiteral("/m/%1.mod").arg(i));
  choices.AddRecentFile(QStringLiteral("/m/5.mod"));
  EXPECT_EQ(choices.RecentFiles(), (QStringList{"/m/5.mod", "/m/9.mod", "/m/8.mod", "/m/7.mod", "/m/6.mod", "/m/4.mod",
                                                "/m/3.mod", "/m/2.mod"}));
}

TEST_F(MenuBar, TheHexOrDecimalChoiceIsRemembered) {
  EXPECT_TRUE(window.miHexValue->isChecked());
  // Turning Hex Value off must carry over to a new window, whose list then shows decimal values.
  Trigger(QStringLiteral("View/Hex Value"));
  TfmMain restarted;
  EXPECT_FALSE(restarted.miHexValue->isChecked());
  restarted.OpenModule(modulePath);
  // ID 1, value 200 in decimal.
  EXPECT_EQ(restarted.SmartList->topLevelItem(0)->text(2), QStringLiteral("200"));
  // Turned back on so later windows start checked again, as a new window confirms.
  restarted.miHexValue->trigger();
  EXPECT_TRUE(TfmMain().miHexValue->isChecked());
}

TEST_F(MenuBar, OpenStartsInTheFolderItLastChoseFrom) {
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("drive7")));
  // A file opened from a subfolder makes that folder the next window's starting folder.
  nextOpen = Write("drive7/21.mod", image);
  QTest::mouseClick(window.btOpen2, Qt::LeftButton);
  ASSERT_EQ(window.Document().FileName(), nextOpen);
  TfmMain restarted;
  EXPECT_EQ(restarted.OpenDirectory(), dir.filePath(QStringLiteral("drive7")));
  // A folder that is gone is not proposed.
  ASSERT_TRUE(QDir(dir.filePath(QStringLiteral("drive7"))).removeRecursively());
  // Once that folder is removed, the current directory is proposed instead.
  EXPECT_EQ(restarted.OpenDirectory(), QDir::currentPath());
}

} // namespace
