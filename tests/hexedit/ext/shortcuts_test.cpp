// SPDX-License-Identifier: GPL-3.0-or-later
// The extended control's own input: shortcut keys, wheel zoom, the offset
// popup menu and the double click; and the backup made when it saves over
// its own file.
#include "../view/inputfixture.h"
#include "base/bytestream.h"
#include "base/exceptions.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <functional>
#include <sys/stat.h>

using namespace inputtest;

namespace {

// Modifier sets shared by the key and wheel tables. Each row names its exact set, so an extra Alt
// or Shift must make the control ignore the shortcut.
constexpr Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers CtrlShift = Qt::ControlModifier | Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers CtrlAlt = Qt::ControlModifier | Qt::AltModifier;

// One key press in the shortcut table: a Qt key code and exactly the modifiers held with it.
struct TStroke {
  int Key;
  Qt::KeyboardModifiers Modifiers;
};

// A row of the shortcut table: the strokes pressed in order, the bytes expected afterwards and the
// pair Selection() must return. The pair {-1, -1} means no selection.
struct TKeyCase {
  const char *Name;
  std::vector<TStroke> Strokes;
  QByteArray Bytes;
  std::pair<qint32, qint32> Selection;
};

// Lets GoogleTest print a failing case by its name instead of dumping the stroke vector and byte
// array.
void PrintTo(const TKeyCase &c, std::ostream *os) { *os << c.Name; }

// Fixture parameterised by TKeyCase. The control and the Load, Put, Key, Bytes and Selection
// helpers come from InputTest.
class ShortcutKeys : public InputTest, public ::testing::WithParamInterface<TKeyCase> {};

// Starts from 00 11 22 33 with the first digit typed over (A0 11 22 33),
// then presses the strokes.
TEST_P(ShortcutKeys, ActOnlyWithTheirExactModifiers) {
  const TKeyCase &c = GetParam();
  // The clipboard starts empty, so in "copy with alt copies nothing" the later Ctrl+V finds
  // nothing to paste and the data stays four bytes.
  QGuiApplication::clipboard()->clear();
  Load(Hex("00112233"));
  // The caret is on the first digit of byte 0, so typing A turns 00 into A0. That leaves one
  // undoable edit for the undo and redo rows.
  Put({0, TPlace::First});
  Key(Qt::Key_A);
  // ASSERT rather than EXPECT, because every row's expected bytes assume this starting state.
  ASSERT_EQ(Bytes(), Hex("a0112233"));
  for (const TStroke &s : c.Strokes)
    Key(s.Key, s.Modifiers);
  // Compares hex text so that a failure prints readable bytes.
  EXPECT_EQ(Bytes().toHex(), c.Bytes.toHex());
  EXPECT_EQ(Selection(), c.Selection);
}

// Trace of "cut": Ctrl+A selects 0..3 and Ctrl+X removes all four bytes, leaving an empty document
// and no selection. Trace of "copy and paste at the start": the copy of A0 11 22 33 is inserted in
// front of byte 0 after Home, giving eight bytes with the expected selection {0, 3}.
INSTANTIATE_TEST_SUITE_P(
    Table, ShortcutKeys,
    ::testing::Values(
        TKeyCase{"undo", {{Qt::Key_Z, Ctrl}}, Hex("00112233"), {-1, -1}},
        TKeyCase{"undo with alt does nothing", {{Qt::Key_Z, CtrlAlt}}, Hex("a0112233"), {-1, -1}},
        TKeyCase{"redo", {{Qt::Key_Z, Ctrl}, {Qt::Key_Z, CtrlShift}}, Hex("a0112233"), {-1, -1}},
        TKeyCase{"redo with nothing to redo", {{Qt::Key_Z, CtrlShift}}, Hex("a0112233"), {-1, -1}},
        TKeyCase{"redo with alt does nothing",
                 {{Qt::Key_Z, Ctrl}, {Qt::Key_Z, CtrlShift | Qt::AltModifier}},
                 Hex("00112233"),
                 {-1, -1}},
        TKeyCase{"select all", {{Qt::Key_A, Ctrl}}, Hex("a0112233"), {0, 3}},
        TKeyCase{"select all with alt does nothing", {{Qt::Key_A, CtrlAlt}}, Hex("a0112233"), {-1, -1}},
        TKeyCase{"cut", {{Qt::Key_A, Ctrl}, {Qt::Key_X, Ctrl}}, QByteArray(), {-1, -1}},
        TKeyCase{"cut with shift does nothing", {{Qt::Key_A, Ctrl}, {Qt::Key_X, CtrlShift}}, Hex("a0112233"), {0, 3}},
        TKeyCase{"copy and paste at the start",
                 {{Qt::Key_A, Ctrl}, {Qt::Key_C, Ctrl}, {Qt::Key_Home, {}}, {Qt::Key_V, Ctrl}},
                 Hex("a0112233a0112233"),
                 {0, 3}},
        TKeyCase{"copy with alt copies nothing",
                 {{Qt::Key_A, Ctrl}, {Qt::Key_C, CtrlAlt}, {Qt::Key_Home, {}}, {Qt::Key_V, Ctrl}},
                 Hex("a0112233"),
                 {-1, -1}}));

// Esc or a lock key used to drop a Ctrl+A selection without a selection
// notice: the status bar went on naming it and Ctrl+C then copied nothing.
struct TEndCase {
  // Name becomes the generated test name, so it must stay a valid identifier.
  const char *Name;
  // The action that should end the Ctrl+A selection, run on the control itself.
  std::function<void(THexEditorEx &)> End;
};

// Prints a failing case by its name, since the std::function cannot be printed.
void PrintTo(const TEndCase &c, std::ostream *os) { *os << c.Name; }

class SelectionEnd : public InputTest, public ::testing::WithParamInterface<TEndCase> {};

TEST_P(SelectionEnd, IsReportedLikeEveryOtherSelectionChange) {
  // Seven bytes: a selection of all of them is no whole number of 2-byte units.
  Load(Hex("00112233445566"));
  // Puts the caret on byte 2 before Ctrl+A selects everything.
  Put({2, TPlace::First});
  Key(Qt::Key_A, Ctrl);
  // Delivers anything Ctrl+A queued before the recorder below is installed, so only notices caused
  // by End can reach the recorded lengths.
  QCoreApplication::processEvents();
  // The selection is an inclusive first and last index, so all seven bytes read as {0, 6}.
  ASSERT_EQ(Selection(), std::make_pair(0, 6));
  // What a status bar reads when the notice arrives.
  std::vector<qint32> reported;
  // Records SelLength at the moment each notice arrives, which is what a listener such as a status
  // bar would show.
  ed->Core().OnSelectionChanged = [&] { reported.push_back(ed->SelLength()); };
  GetParam().End(*ed);
  // Lets any notice that End queued arrive before the checks.
  QCoreApplication::processEvents();
  EXPECT_FALSE(ed->HasSelection());
  // Exactly one notice, and it reads length 0. No notice would leave a listener showing the old
  // length; a second notice would report the end twice.
  EXPECT_EQ(reported, std::vector<qint32>{0});
  // CanCopy being false shows that the selection is really gone, not only unpainted.
  EXPECT_FALSE(ed->CanCopy());
}

// Sends a press and release straight to the control through QTest.
void Press(THexEditorEx &ed, Qt::Key key) { QTest::keyClick(&ed, key); }

// Each row ends the seven-byte selection a different way. "UnitTheSelectionDoesNotFill" switches
// to 2-byte units, which seven bytes do not fill evenly. "SelectionEndMinusOne" sets the end
// directly to -1. The final lambda makes each row's Name its test name.
INSTANTIATE_TEST_SUITE_P(
    Table, SelectionEnd,
    ::testing::Values(TEndCase{"Esc", [](THexEditorEx &ed) { Press(ed, Qt::Key_Escape); }},
                      TEndCase{"CapsLock", [](THexEditorEx &ed) { Press(ed, Qt::Key_CapsLock); }},
                      TEndCase{"NumLock", [](THexEditorEx &ed) { Press(ed, Qt::Key_NumLock); }},
                      TEndCase{"UnitTheSelectionDoesNotFill", [](THexEditorEx &ed) { ed.SetBytesPerUnit(2); }},
                      TEndCase{"SelectionEndMinusOne", [](THexEditorEx &ed) { ed.SetSelectionEnd(-1); }}),
    [](const ::testing::TestParamInfo<TEndCase> &param) { return std::string(param.param.Name); });

// A Ctrl+V action on the window must take the key before the control's own paste, and give the key
// back once it is disabled.
TEST_F(InputTest, WindowActionWithTheSameKeysActsInsteadOfTheControl) {
  QAction paste(&window);
  paste.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
  // Qt::WindowShortcut lets the action fire while any child of the window has focus, including ed.
  paste.setShortcutContext(Qt::WindowShortcut);
  window.addAction(&paste);
  // The action also pastes through the control, so the bytes grow on both paths; only the spy
  // count shows which path ran.
  QObject::connect(&paste, &QAction::triggered, ed, [this] { ed->PasteFromClipboard(); });
  QSignalSpy triggered(&paste, &QAction::triggered);
  QGuiApplication::clipboard()->clear();
  Load(Hex("0102"));
  ed->SelectAll();
  // Puts 01 02 on the clipboard. ASSERT is used because both pastes below depend on it.
  ASSERT_TRUE(ed->CopyToClipboard());
  Key(Qt::Key_Home);
  Key(Qt::Key_V, Ctrl);
  // One paste in front of the caret at Home turns 01 02 into 01 02 01 02.
  EXPECT_EQ(Bytes(), Hex("01020102"));
  EXPECT_EQ(triggered.count(), 1);
  // Disabled, the action leaves the key to the control.
  paste.setEnabled(false);
  Key(Qt::Key_Home);
  Key(Qt::Key_V, Ctrl);
  // The second paste is done by the control itself: the data grows to six bytes while the action's
  // count stays 1.
  EXPECT_EQ(Bytes(), Hex("010201020102"));
  EXPECT_EQ(triggered.count(), 1);
}

// ---------------------------------------------------------------- wheel

struct TWheelCase {
  // Row name, also printed by PrintTo.
  const char *Name;
  Qt::KeyboardModifiers Modifiers;
  // True sends a notch toward the user (negative angle), false sends one away.
  bool Down;
  // Value passed to SetZoomOnWheel before the event.
  bool Zoom;
  // Starting width and font size; the two Want fields give the expected values after one notch.
  int BytesPerRow;
  int FontPoints;
  int WantBytesPerRow;
  int WantFontPoints;
  bool WantScroll; // the inherited handling moved the caret or the view
};

// Prints a failing row by its name.
void PrintTo(const TWheelCase &c, std::ostream *os) { *os << c.Name; }

class WheelZoom : public InputTest, public ::testing::WithParamInterface<TWheelCase> {};

TEST_P(WheelZoom, ChangesRowWidthOrFontOrScrolls) {
  const TWheelCase &c = GetParam();
  // 8192 equal bytes give enough rows to scroll both ways from top row 4, even at 256 bytes per
  // row (32 rows).
  Load(QByteArray(8192, '\x5a'));
  ed->SetZoomOnWheel(c.Zoom);
  ed->SetBytesPerRow(c.BytesPerRow);
  QFont font = ed->font();
  font.setPointSize(c.FontPoints);
  ed->setFont(font);
  ed->SetTopRow(4);
  // The caret sits two rows below the top row. The caret position and top row are saved to tell
  // whether the inherited handling scrolled.
  Put({ed->BytesPerRow() * 6, TPlace::First});
  const qint32 position = Caret().Position;
  const int top = ed->TopRow();
  const QPoint at = ed->viewport()->rect().center();
  // One notch is an angle delta of 120. The sign picks the direction and the modifiers pick zoom,
  // font or scroll.
  QWheelEvent wheel(at, ed->viewport()->mapToGlobal(at), QPoint(), QPoint(0, c.Down ? -120 : 120), Qt::NoButton,
                    c.Modifiers, Qt::NoScrollPhase, false);
  QApplication::sendEvent(ed->viewport(), &wheel);
  // Every row expects the event to be accepted, whether it zoomed or scrolled.
  EXPECT_TRUE(wheel.isAccepted());
  EXPECT_EQ(ed->BytesPerRow(), c.WantBytesPerRow);
  EXPECT_EQ(ed->font().pointSize(), c.WantFontPoints);
  // Scrolling may move the caret, the view or both, so a change in either one counts.
  if (c.WantScroll)
    EXPECT_TRUE(Caret().Position != position || ed->TopRow() != top);
  else
    EXPECT_EQ(Caret().Position, position);
}

// Traces: "ctrl down narrows" goes from 16 to 15 bytes per row and "ctrl up widens" from 16 to 17.
// Narrowing at 1 or widening at 256 leaves the width alone and scrolls instead. Ctrl+Shift changes
// the font by one point, and shrinking at 2 points scrolls. Ctrl+Alt, a plain wheel, or zoom
// switched off all scroll.
INSTANTIATE_TEST_SUITE_P(
    Table, WheelZoom,
    ::testing::Values(TWheelCase{"ctrl down narrows", Ctrl, true, true, 16, 10, 15, 10, false},
                      TWheelCase{"ctrl up widens", Ctrl, false, true, 16, 10, 17, 10, false},
                      TWheelCase{"ctrl down at one scrolls", Ctrl, true, true, 1, 10, 1, 10, true},
                      TWheelCase{"ctrl up at 256 scrolls", Ctrl, false, true, 256, 10, 256, 10, true},
                      TWheelCase{"ctrl down without zoom scrolls", Ctrl, true, false, 16, 10, 16, 10, true},
                      TWheelCase{"ctrl alt down scrolls", CtrlAlt, true, true, 16, 10, 16, 10, true},
                      TWheelCase{"ctrl shift down shrinks the font", CtrlShift, true, true, 16, 10, 16, 9, false},
                      TWheelCase{"ctrl shift up grows the font", CtrlShift, false, true, 16, 10, 16, 11, false},
                      TWheelCase{"ctrl shift down at two points scrolls", CtrlShift, true, true, 16, 2, 16, 2, true},
                      TWheelCase{"plain down scrolls", Qt::NoModifier, true, true, 16, 10, 16, 10, true}));

// ---------------------------------------------------------------- popup

class OffsetPopup : public InputTest {
protected:
  // The ruler is shown so that there is a top band to probe. CustomContextMenu makes ordinary
  // requests emit customContextMenuRequested, which Request counts.
  void SetUp() override {
    InputTest::SetUp();
    Load(QByteArray(256, '\x11'));
    ed->SetShowRuler(true);
    ed->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is parented to ed and deleted by TearDown. A test that deletes it first sets the
    // pointer to null, so TearDown deletes nothing.
    menu = new QMenu(ed);
    menu->addAction(QStringLiteral("offsets"));
    ed->SetOffsetPopupMenu(menu);
  }
  void TearDown() override { delete menu; }
  // Whether the offset menu came up; otherwise the ordinary request must
  // have reached the control.
  bool Request(QPoint at, QContextMenuEvent::Reason reason = QContextMenuEvent::Mouse) {
    // The spy is made before the event, so it counts only this one request.
    QSignalSpy ordinary(ed, &QWidget::customContextMenuRequested);
    QContextMenuEvent event(reason, at, ed->viewport()->mapToGlobal(at));
    QApplication::sendEvent(ed->viewport(), &event);
    // Reads visibility right after the synchronous send, then hides the menu so the next Request
    // starts with it closed.
    const bool shown = menu->isVisible();
    menu->hide();
    // Exactly one outcome must happen: the offset menu with no ordinary signal, or one ordinary
    // signal and no menu.
    EXPECT_EQ(ordinary.count(), shown ? 0 : 1);
    return shown;
  }
  QMenu *menu = nullptr;
};

TEST_F(OffsetPopup, ComesUpOnTheGutterAndTheRulerOnly) {
  // Rectangle of byte 0's hex cell. Its centre serves as a point inside the data, and its y or x
  // places probes level with it in the gutter or ruler.
  const QRect hexCell = ed->CellRect(ed->PositionToCell(0, false).Col, ed->PositionToCell(0, false).Row);
  // The gutter is the first two columns and the ruler the first two rows. Probes at width-1 and
  // height-1 test their last pixel.
  const int gutterWidth = ed->ColWidth(0) + ed->ColWidth(1);
  const int rulerHeight = ed->RowHeight(0) + ed->RowHeight(1);
  // Makes sure the gutter ends before the hex cell, so the probe at gutterWidth-1 lies outside the
  // data.
  ASSERT_GT(hexCell.left(), gutterWidth - 1);
  EXPECT_TRUE(Request({2, hexCell.center().y()}));
  EXPECT_TRUE(Request({gutterWidth - 1, hexCell.center().y()}));
  EXPECT_TRUE(Request({hexCell.center().x(), 2}));
  EXPECT_TRUE(Request({hexCell.center().x(), rulerHeight - 1}));
  EXPECT_FALSE(Request(hexCell.center()));
  // A keyboard-triggered request does not bring up the offset menu, even at a gutter point.
  EXPECT_FALSE(Request({2, 2}, QContextMenuEvent::Keyboard));
}

TEST_F(OffsetPopup, DeletedMenuUnsetsTheProperty) {
  // Deleting the menu must reset the property to null. A mouse request at a gutter point then goes
  // the ordinary way.
  ASSERT_EQ(ed->OffsetPopupMenu(), menu);
  delete menu;
  // Null, so that TearDown's delete does nothing.
  menu = nullptr;
  EXPECT_EQ(ed->OffsetPopupMenu(), nullptr);
  QSignalSpy ordinary(ed, &QWidget::customContextMenuRequested);
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), ed->viewport()->mapToGlobal(QPoint(2, 2)));
  QApplication::sendEvent(ed->viewport(), &event);
  EXPECT_EQ(ordinary.count(), 1);
}

// ---------------------------------------------------------------- double click

TEST_F(InputTest, DoubleClickSelectsOneUnitThatSurvivesTheRelease) {
  Load(Hex("0011223344556677"));
  // With 2-byte units, bytes 4 and 5 form the third unit.
  ed->SetBytesPerUnit(2);
  const QPoint at = LeftHalf(ed->PositionToCell(5, true));
  // A double click at the point PositionToCell gives for byte 5 selects that byte's whole unit.
  QTest::mouseDClick(ed->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  // An extra release after the double click must not shrink or move that selection.
  QTest::mouseRelease(ed->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_EQ(Selection(), std::make_pair(4, 5));
  // The release clears the flag set by the double click.
  EXPECT_FALSE(ed->DoubleClickSelected());
}

TEST_F(InputTest, DoubleClickFlagLastsUntilTheRelease) {
  Load(Hex("00112233"));
  const QPoint at = LeftHalf(ed->PositionToCell(2, false));
  // Only the double-click event is sent, with no press before it and no release after, so the flag
  // can be observed between the two.
  QMouseEvent press(QEvent::MouseButtonDblClick, at, ed->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(ed->viewport(), &press);
  EXPECT_TRUE(ed->DoubleClickSelected());
  // With 1-byte units the unit is byte 2 alone.
  EXPECT_EQ(Selection(), std::make_pair(2, 2));
  QTest::mouseRelease(ed->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_FALSE(ed->DoubleClickSelected());
  EXPECT_EQ(Selection(), std::make_pair(2, 2));
}

// ---------------------------------------------------------------- backups

class Backup : public ::testing::Test {
protected:
  // Each test starts with data.bin holding "old" in a fresh temporary directory, which is removed
  // together with the fixture.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    name = dir.filePath(QStringLiteral("data.bin"));
    Write(name, "old");
  }
  // A failed ASSERT here only returns from this helper, not from the calling test.
  static void Write(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
  }
  // Gives "<missing>" when the file cannot be opened, so a missing file never compares equal to
  // empty content.
  static QByteArray Read(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  // Loads the file and types over its first byte.
  void LoadAndChange() {
    // Byte 0 is overwritten with 'n', so "old" becomes "nld" and the document counts as modified.
    ed.LoadFromFile(name);
    ed.WriteData("n", 0, 1);
  }
  // Permission bits through stat, which follows a symbolic link to its target. Returns -1 when
  // stat fails.
  static int Mode(const QString &path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
  }
  // Returns the message of the EHexEditor thrown by SaveToFile, or an empty string when the save
  // succeeds.
  QString SaveError() {
    try {
      ed.SaveToFile(name, true);
    } catch (const EHexEditor &e) {
      return e.Message();
    }
    return {};
  }
  QTemporaryDir dir;
  QString name;
  THexEditorEx ed;
};

// Trace: data.bin holds "old" and data.bin.bak holds "older". After the save, data.bin is "nld"
// and the backup holds the replaced content "old".
TEST_F(Backup, SaveOverTheOwnFileReplacesTheOldBackup) {
  Write(name + ".bak", "older");
  LoadAndChange();
  EXPECT_TRUE(ed.DataModified());
  ed.SaveToFile(name, true);
  EXPECT_EQ(Read(name), "nld");
  EXPECT_EQ(Read(name + ".bak"), "old");
}

// The extension is appended to the full name, giving data.bin.orig, and no .bak file is made.
TEST_F(Backup, AppendsTheExtensionTheControlIsGiven) {
  ed.SetBackupExtension(QStringLiteral(".orig"));
  LoadAndChange();
  ed.SaveToFile(name, true);
  EXPECT_EQ(Read(name + ".orig"), "old");
  EXPECT_FALSE(QFile::exists(name + ".bak"));
}

// Three saves and none leaves a backup: one to another name, one of an unchanged reload, and one
// with backups switched off. Only the two data files remain.
TEST_F(Backup, NoneForAnotherNameAnUnchangedDocumentOrWhenSwitchedOff) {
  LoadAndChange();
  const QString other = dir.filePath(QStringLiteral("other.bin"));
  ed.SaveToFile(other, true);
  EXPECT_EQ(Read(other), "nld");

  // Reloading drops the change, so this save writes an unchanged document.
  ed.LoadFromFile(name);
  ed.SaveToFile(name, true);

  LoadAndChange();
  ed.SetCreateBackup(false);
  ed.SaveToFile(name, true);
  EXPECT_EQ(Read(name), "nld");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot),
            QStringList({QStringLiteral("data.bin"), QStringLiteral("other.bin")}));
}

TEST_F(Backup, UndeletableBackupStopsTheSave) {
  // A directory with something in it cannot be removed as a file.
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("data.bin.bak/inside")));
  LoadAndChange();
  // The expected message is "Cannot delete previous backup <path>. (" followed by a reason and
  // ")".
  const QString error = SaveError();
  EXPECT_TRUE(error.startsWith(QStringLiteral("Cannot delete previous backup %1. (").arg(name + ".bak")))
      << error.toStdString();
  EXPECT_TRUE(error.endsWith(')')) << error.toStdString();
  // The failed save leaves the file's old content in place.
  EXPECT_EQ(Read(name), "old");
}

TEST_F(Backup, UnrenamableFileStopsTheSave) {
  // The backup name would lie inside the data file, which is no folder.
  ed.SetBackupExtension(QStringLiteral("/inside"));
  LoadAndChange();
  const QString error = SaveError();
  EXPECT_TRUE(error.startsWith(QStringLiteral("Cannot create backup %1. (").arg(name + "/inside")))
      << error.toStdString();
  // Longer than the form with empty parentheses, so some reason text stands inside them.
  EXPECT_GT(error.size(), QStringLiteral("Cannot create backup %1. ()").arg(name + "/inside").size())
      << error.toStdString();
  EXPECT_EQ(Read(name), "old");
}

// The old file used to be renamed to the backup: the saved file came back
// with default permission bits (644 for a 600 file).
TEST_F(Backup, SavedFileAndBackupKeepThePermissionBits) {
  // The file is set to 0600 before loading; both the saved file and its backup must keep that
  // mode.
  ASSERT_EQ(::chmod(QFile::encodeName(name).constData(), 0600), 0);
  LoadAndChange();
  ed.SaveToFile(name, true);
  EXPECT_EQ(Read(name), "nld");
  EXPECT_EQ(Read(name + ".bak"), "old");
  EXPECT_EQ(Mode(name), 0600);
  EXPECT_EQ(Mode(name + ".bak"), 0600);
}

// Saving over a symbolic link used to turn the backup into the link and the
// link into a regular file, leaving the file it led to unchanged.
TEST_F(Backup, ThroughALinkTheTargetIsWrittenAndTheBackupLiesBesideTheLink) {
  // Moves the data into real/ and puts a symbolic link to it at the old name.
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("real")));
  const QString target = dir.filePath(QStringLiteral("real/data.bin"));
  ASSERT_TRUE(QFile::rename(name, target));
  ASSERT_TRUE(QFile::link(target, name));
  LoadAndChange();
  ed.SaveToFile(name, true);
  // The link is still a link to the same target, and the target holds the new content.
  EXPECT_TRUE(QFileInfo(name).isSymLink());
  EXPECT_EQ(QFileInfo(name).symLinkTarget(), target);
  EXPECT_EQ(Read(target), "nld");
  // The backup is a regular file beside the link holding the old content, and none is made beside
  // the target.
  EXPECT_FALSE(QFileInfo(name + ".bak").isSymLink());
  EXPECT_EQ(Read(name + ".bak"), "old");
  EXPECT_FALSE(QFile::exists(target + ".bak"));

  // Again: the previous backup is replaced, the link still stays.
  ed.WriteData("m", 0, 1);
  ed.SaveToFile(name, true);
  EXPECT_TRUE(QFileInfo(name).isSymLink());
  EXPECT_EQ(Read(target), "mld");
  // The backup now holds the previous save, "nld".
  EXPECT_EQ(Read(name + ".bak"), "nld");
}

// Here the link data.bin leads to data.bin.bak, the backup's own name. The save fails with the
// delete-backup message and the target keeps "old".
TEST_F(Backup, ALinkLeadingToTheBackupNameStopsTheSave) {
  const QString target = name + ".bak";
  ASSERT_TRUE(QFile::rename(name, target));
  ASSERT_TRUE(QFile::link(target, name));
  LoadAndChange();
  EXPECT_TRUE(SaveError().startsWith(QStringLiteral("Cannot delete previous backup %1. (").arg(target)));
  EXPECT_EQ(Read(target), "old");
}

// WriteData turns DataModified on after bytes are loaded unmodified.
TEST(WriteData, SetsDataModified) {
  THexEditorEx ed;
  LoadFromBytes(ed, QByteArray("abc"));
  ASSERT_FALSE(ed.DataModified());
  ed.WriteData("z", 1, 1);
  EXPECT_TRUE(ed.DataModified());
}

} // namespace
