// SPDX-License-Identifier: GPL-3.0-or-later
// Keyboard editing of the hex editor, driven through real key events:
// typed hex digits and characters in overwrite and insert mode, the
// navigation and editing keys, bookmarks, Tab handling and the caret.
#include "inputfixture.h"

#include <QInputMethodEvent>

using namespace inputtest;

namespace {

using P = TPlace;

struct TTypingCase {
  const char *Name;
  bool Insert;
  // When set, the first key of a byte writes its low nibble, so "7a" on 00 gives A7 rather than
  // 7A.
  bool Swap;
  // Bytes per unit. With 4, inserting at a unit start adds a whole unit of four bytes, but typing
  // inside a unit changes that byte in place.
  int Unit;
  QByteArray Data;
  TCaret Start;
  const char *Keys;
  QByteArray Expected;
  TCaret Caret;
  // Undo steps expected after the keys: one per key that changed a byte, and none when the typed
  // digit equals the one already there.
  int UndoSteps;
};

// Each case starts from a fresh load, places the caret, types its keys with QTest::keyClicks and
// then checks the bytes, the caret, the undo step count and the change marks. For example,
// "overwrite, both digits" starts at byte 0 holding 00: "7" writes the high nibble (70) and moves
// to the second digit, and "a" writes the low nibble (7A) and moves on to byte 1. That is two
// steps, one per key.
TEST_F(InputTest, TypingHexDigits) {
  // Two units of four bytes for the unit-4 cases; position 4 is the start of the second unit.
  const QByteArray eight = Hex("1011121314151617");
  // In insert mode the first digit inserts a zero-filled byte (or unit) and writes into it; the
  // second digit then changes that byte in place. So "53" at gap 1 of 00 11 22 gives 00 53 11 22.
  // With unit 4 at position 4, "5" inserts 50 00 00 00 and the caret lands on {7, Second}.
  const TTypingCase cases[] = {
      {"overwrite, first digit", false, false, 1, Hex("001122"), {0, P::First}, "7", Hex("701122"), {0, P::Second}, 1},
      {"overwrite, both digits", false, false, 1, Hex("001122"), {0, P::First}, "7a", Hex("7A1122"), {1, P::First}, 2},
      {"overwrite, swapped: low nibble first",
       false,
       true,
       1,
       Hex("001122"),
       {0, P::First},
       "7",
       Hex("071122"),
       {0, P::Second},
       1},
      {"overwrite, swapped, both digits",
       false,
       true,
       1,
       Hex("001122"),
       {0, P::First},
       "7a",
       Hex("A71122"),
       {1, P::First},
       2},
      {"overwrite, unchanged value records nothing",
       false,
       false,
       1,
       Hex("70"),
       {0, P::First},
       "7",
       Hex("70"),
       {0, P::Second},
       0},
      {"overwrite, unit 4 inside a unit",
       false,
       false,
       4,
       eight,
       {5, P::First},
       "7a",
       Hex("10111213147A1617"),
       {6, P::First},
       2},
      {"overwrite, empty data takes nothing",
       false,
       false,
       1,
       QByteArray(),
       {0, P::First},
       "7",
       QByteArray(),
       {0, P::First},
       0},
      {"overwrite, last digit stays on the last byte",
       false,
       false,
       1,
       Hex("0011"),
       {1, P::Second},
       "f",
       Hex("001F"),
       {1, P::Second},
       1},
      {"insert, digit inserts a byte",
       true,
       false,
       1,
       Hex("001122"),
       {1, P::First},
       "5",
       Hex("00501122"),
       {1, P::Second},
       1},
      {"insert, second digit changes in place",
       true,
       false,
       1,
       Hex("001122"),
       {1, P::First},
       "53",
       Hex("00531122"),
       {2, P::First},
       2},
      {"insert, swapped", true, true, 1, Hex("001122"), {1, P::First}, "5", Hex("00051122"), {1, P::Second}, 1},
      {"insert, swapped, both digits",
       true,
       true,
       1,
       Hex("001122"),
       {1, P::First},
       "53",
       Hex("00351122"),
       {2, P::First},
       2},
      {"insert, empty data appends", true, false, 1, QByteArray(), {0, P::First}, "F", Hex("F0"), {0, P::Second}, 1},
      {"insert, at the append position",
       true,
       false,
       1,
       Hex("0011"),
       {2, P::First},
       "c",
       Hex("0011C0"),
       {2, P::Second},
       1},
      {"insert, unit 4 at a unit start inserts a unit",
       true,
       false,
       4,
       eight,
       {4, P::First},
       "5",
       Hex("10111213"
           "50000000"
           "14151617"),
       {7, P::Second},
       1},
      {"insert, unit 4 swapped",
       true,
       true,
       4,
       eight,
       {4, P::First},
       "5",
       Hex("10111213"
           "05000000"
           "14151617"),
       {7, P::Second},
       1},
      {"insert, unit 4 second digit changes in place",
       true,
       false,
       4,
       eight,
       {4, P::Second},
       "5",
       Hex("1011121315151617"),
       {5, P::First},
       1},
      {"insert, unit 4 inside a unit changes in place",
       true,
       false,
       4,
       eight,
       {5, P::First},
       "9",
       Hex("1011121314951617"),
       {5, P::Second},
       1},
  };
  for (const TTypingCase &c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case starts from overwrite mode before the unit, swap and data are set, so the previous
    // case's mode does not carry into the load.
    ed->SetInsertMode(false);
    ed->SetBytesPerUnit(c.Unit);
    ed->SetSwapNibbles(c.Swap);
    Load(c.Data);
    ed->SetInsertMode(c.Insert);
    // Insert mode can be refused by the editor (see the read-only and fixed-size tests below), so
    // the case stops here if the switch did not take.
    ASSERT_EQ(ed->InsertMode(), c.Insert);
    Put(c.Start);
    QTest::keyClicks(ed, QString::fromLatin1(c.Keys));
    EXPECT_EQ(Bytes().toHex(), c.Expected.toHex());
    EXPECT_EQ(Caret(), c.Caret);
    EXPECT_EQ(ed->Core().UndoStorage().StepCount(), c.UndoSteps);
    // Change marks only in overwrite mode, only where a byte changed.
    for (qint32 p = 0; p < ed->DataSize(); ++p)
      EXPECT_EQ(ed->IsByteModified(p), !c.Insert && p < c.Data.size() && Bytes()[p] != c.Data[p]) << p;
  }
}

// Typing one character in the character field writes its byte, or in Unicode mode its two-byte
// code unit, and always records exactly one undo step.
TEST_F(InputTest, TypingCharacters) {
  struct TCase {
    const char *Name;
    bool Insert;
    bool Unicode;
    bool BigEndian;
    int Unit;
    QByteArray Data;
    qint32 Start;
    QChar Typed;
    QByteArray Expected;
    TCaret Caret;
  };
  const QByteArray eight = Hex("1011121314151617");
  // "display page byte" types U+20AC and expects byte 80, the euro sign's byte in the display code
  // page. "unicode overwrite" writes U+03A9 at position 2 little endian as A9 03, and the caret
  // stays at 2 because no unit follows. Big endian at position 0 gives 03 A9, and the caret moves
  // on to 2.
  const TCase cases[] = {
      {"overwrite", false, false, false, 1, Hex("001122"), 1, u'A', Hex("004122"), {2, P::Char}},
      {"overwrite, display page byte",
       false,
       false,
       false,
       1,
       Hex("001122"),
       0,
       QChar(0x20AC),
       Hex("801122"),
       {1, P::Char}},
      {"insert", true, false, false, 1, Hex("001122"), 1, u'A', Hex("00411122"), {2, P::Char}},
      {"insert, append position", true, false, false, 1, Hex("0011"), 2, u'z', Hex("00117A"), {3, P::Char}},
      {"insert, unit 4 pads the unit",
       true,
       false,
       false,
       4,
       eight,
       4,
       u'A',
       Hex("10111213"
           "41000000"
           "14151617"),
       {8, P::Char}},
      {"insert, unit 4 inside a unit changes in place",
       true,
       false,
       false,
       4,
       eight,
       5,
       u'A',
       Hex("1011121314411617"),
       {6, P::Char}},
      {"unicode overwrite", false, true, false, 2, Hex("00001100"), 2, QChar(0x3A9), Hex("0000A903"), {2, P::Char}},
      {"unicode overwrite, big endian",
       false,
       true,
       true,
       2,
       Hex("00001100"),
       0,
       QChar(0x3A9),
       Hex("03A91100"),
       {2, P::Char}},
      {"unicode insert", true, true, false, 2, Hex("1100"), 0, u'B', Hex("42001100"), {2, P::Char}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    ed->SetInsertMode(false);
    ed->SetUnicodeChars(false);
    // The Unicode cases load with a unit of 1 and set the unit of 2 only after Unicode characters
    // are switched on.
    ed->SetBytesPerUnit(c.Unit == 2 ? 1 : c.Unit);
    ed->SetUnicodeBigEndian(c.BigEndian);
    Load(c.Data);
    ed->SetUnicodeChars(c.Unicode);
    ed->SetBytesPerUnit(c.Unit);
    ed->SetInsertMode(c.Insert);
    Put({c.Start, P::Char});
    Type(c.Typed);
    EXPECT_EQ(Bytes().toHex(), c.Expected.toHex());
    EXPECT_EQ(Caret(), c.Caret);
    EXPECT_EQ(ed->Core().UndoStorage().StepCount(), 1);
  }
}

// With a selection in insert mode, a typed digit or character removes the selected bytes and
// inserts one new byte in their place. Both changes form a single undo step, so one Undo brings
// back all six bytes.
TEST_F(InputTest, InsertModeTypingReplacesTheSelection) {
  const struct {
    const char *Name;
    bool CharField;
    QChar Typed;
    QByteArray Expected;
  } cases[] = {
      {"hex digit", false, u'5', Hex("0050334455")},
      {"character", true, u'A', Hex("0041334455")},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    ed->SetInsertMode(false);
    Load(Hex("001122334455"));
    ed->SetInsertMode(true);
    Put({1, c.CharField ? P::Char : P::First});
    // In insert mode each Shift+Right moves the caret one gap: from gap 1 to 2 selects byte 1, and
    // on to gap 3 selects bytes 1 and 2.
    Key(Qt::Key_Right, Qt::ShiftModifier);
    Key(Qt::Key_Right, Qt::ShiftModifier); // bytes 1 and 2
    ASSERT_EQ(Selection(), std::make_pair(1, 2));
    Type(c.Typed);
    EXPECT_EQ(Bytes().toHex(), c.Expected.toHex());
    EXPECT_FALSE(ed->HasSelection());
    EXPECT_EQ(ed->Core().UndoStorage().StepCount(), 1);
    ed->Undo();
    EXPECT_EQ(Bytes().toHex(), Hex("001122334455").toHex());
  }
}

TEST_F(InputTest, UnicodeOverwriteMarksOnlyTheBytesThatDiffer) {
  Load(Hex("4100AAAA"));
  ed->SetUnicodeChars(true);
  Put({0, P::Char});
  // Only byte 0 changes, so only byte 0 is marked; byte 1 keeps its 00 and stays unmarked.
  Type(u'B'); // 41 00 -> 42 00
  EXPECT_EQ(Bytes(), Hex("4200AAAA"));
  EXPECT_TRUE(ed->IsByteModified(0));
  EXPECT_FALSE(ed->IsByteModified(1));
  EXPECT_EQ(ed->Core().UndoStorage().StepDescription(), QStringLiteral("Change byte(s)"));
}

// An input method commit string is handled like typed keys. "5e" at byte 1 overwrites 11 with 5E
// and leaves the caret on byte 2's first digit.
TEST_F(InputTest, InputMethodTextIsTypedLikeKeys) {
  Load(Hex("001122"));
  Put({1, P::First});
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("5e"));
  QApplication::sendEvent(ed, &commit);
  EXPECT_EQ(Bytes(), Hex("005E22"));
  EXPECT_EQ(Caret(), (TCaret{2, P::First}));
}

// Typing "abcd" from byte 0 makes four separate undo steps and four OnChange calls, one per
// nibble. Undo therefore takes back one digit at a time: the first Undo restores the 1 that "d"
// replaced, giving AB C1 22.
TEST_F(InputTest, OverwriteStepsAreUndoneOneKeyAtATimeAndFireOneChangeEach) {
  Load(Hex("001122"));
  int changes = 0;
  ed->Core().OnChange = [&] { ++changes; };
  Put({0, P::First});
  QTest::keyClicks(ed, QStringLiteral("abcd"));
  EXPECT_EQ(Bytes(), Hex("ABCD22"));
  EXPECT_EQ(changes, 4);
  EXPECT_EQ(ed->Core().UndoStorage().StepDescription(), QStringLiteral("Change byte(s)"));
  ed->Undo();
  EXPECT_EQ(Bytes(), Hex("ABC122"));
  ed->Undo();
  ed->Undo();
  EXPECT_EQ(Bytes(), Hex("A01122"));
  ed->Undo();
  EXPECT_EQ(Bytes(), Hex("001122"));
  EXPECT_FALSE(ed->CanUndo());
}

// In the hex field, any key that is not a hex digit (here g, z and space) fires OnInvalidKey and
// writes nothing.
TEST_F(InputTest, InvalidKeysOnlyFireOnInvalidKey) {
  Load(Hex("001122"));
  int invalid = 0;
  ed->Core().OnInvalidKey = [&] { ++invalid; };
  Put({0, P::First});
  QTest::keyClicks(ed, QStringLiteral("gz "));
  EXPECT_EQ(invalid, 3);
  Put({1, P::Char});
  // U+03A9 has no byte in the display code page, so typing it counts as a fourth invalid key.
  Type(QChar(0x3A9)); // not in the display page: no byte to write
  EXPECT_EQ(invalid, 4);
  // Control codes are masked: ignored without a word.
  Type(QChar(0x07));
  Key(Qt::Key_Escape);
  Key(Qt::Key_Return);
  EXPECT_EQ(invalid, 4);
  EXPECT_EQ(Bytes(), Hex("001122"));
  EXPECT_EQ(ed->Core().UndoStorage().StepCount(), 0);
}

// OnKeyDown receives the key code by reference and OnKeyPress the character, so a handler can swap
// the key before the editor acts on it.
TEST_F(InputTest, KeyHandlerEventsMayChangeTheKey) {
  Load(Hex("00112233"));
  ed->OnKeyDown = [](int &key, Qt::KeyboardModifiers) {
    if (key == Qt::Key_Up)
      key = Qt::Key_Right;
  };
  ed->OnKeyPress = [](char16_t &key) {
    if (key == u'x')
      key = u'e';
  };
  Put({0, P::First});
  // Up is rewritten to Right, moving from the first to the second digit. The typed "x" then
  // arrives as "e" on the low nibble, turning 00 into 0E.
  Key(Qt::Key_Up);
  EXPECT_EQ(Caret(), (TCaret{0, P::Second}));
  QTest::keyClicks(ed, QStringLiteral("x"));
  EXPECT_EQ(Bytes(), Hex("0E112233"));
}

// In overwrite mode, Delete does nothing, Ctrl+Delete removes the byte under the caret (22) and
// keeps the caret on that position, and Backspace only moves left.
TEST_F(InputTest, DeleteAndBackspace) {
  Load(Hex("0011223344"));
  Put({2, P::First});
  Key(Qt::Key_Delete); // overwrite mode: nothing
  EXPECT_EQ(Bytes(), Hex("0011223344"));
  Key(Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(Bytes(), Hex("00113344"));
  EXPECT_EQ(Caret(), (TCaret{2, P::First}));
  Key(Qt::Key_Backspace); // overwrite mode: Left
  EXPECT_EQ(Caret(), (TCaret{1, P::Second}));
  EXPECT_EQ(Bytes(), Hex("00113344"));

  ed->SetInsertMode(true);
  Put({2, P::First});
  // In insert mode at gap 2 of 00 11 33 44, Backspace removes the byte before the gap (11). Delete
  // then removes the byte after the caret's new gap 1 (33), leaving 00 44.
  Key(Qt::Key_Backspace);
  EXPECT_EQ(Bytes(), Hex("003344"));
  Key(Qt::Key_Delete);
  EXPECT_EQ(Bytes(), Hex("0044"));
  // With a selection both keys remove it.
  ed->SelectRange(0, 0);
  Key(Qt::Key_Delete);
  EXPECT_EQ(Bytes(), Hex("44"));
}

// At the append position (position 4 for four bytes) there is no byte under the caret, so neither
// Delete nor Ctrl+Delete removes anything or records an undo step. This holds for units of 1 and 2
// alike.
TEST_F(InputTest, DeleteAtTheAppendPositionRemovesNothing) {
  struct TCase {
    const char *Name;
    int Unit;
    int Key;
    Qt::KeyboardModifiers Modifiers;
  };
  const TCase cases[] = {
      {"End", 1, Qt::Key_End, Qt::NoModifier},
      {"Ctrl+End", 1, Qt::Key_End, Qt::ControlModifier},
      {"Ctrl+End, units of 2", 2, Qt::Key_End, Qt::ControlModifier},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    Load(Hex("00112233"));
    ed->SetBytesPerUnit(c.Unit);
    ed->SetInsertMode(true);
    Key(c.Key, c.Modifiers);
    ASSERT_EQ(ed->CellToPosition(ed->Col(), ed->Row()), 4);
    Key(Qt::Key_Delete);
    Key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(Bytes(), Hex("00112233"));
    EXPECT_FALSE(ed->CanUndo());
    // Load runs before SetBytesPerUnit in each case, so the unit is reset here for the next one.
    ed->SetBytesPerUnit(1);
  }
}

TEST_F(InputTest, CtrlDeleteRemovesTheSelectionInOverwriteMode) {
  Load(Hex("0011223344"));
  Put({1, P::First});
  Key(Qt::Key_Right, Qt::ShiftModifier); // selecting steps whole bytes: 1 and 2
  ASSERT_EQ(Selection(), std::make_pair(1, 2));
  // Ctrl+Delete removes the selected bytes 11 and 22 even in overwrite mode.
  Key(Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(Bytes(), Hex("003344"));
}

// A read-only view switches insert mode off. Backspace still moves the caret left, but digits,
// characters and Ctrl+Delete change no byte and record no undo step.
TEST_F(InputTest, ReadOnlyViewMovesButNeverEdits) {
  Load(Hex("001122"));
  ed->SetInsertMode(true);
  ed->SetReadOnlyView(true);
  EXPECT_FALSE(ed->InsertMode());
  Put({2, P::First});
  Key(Qt::Key_Backspace);
  EXPECT_EQ(Caret(), (TCaret{1, P::Second}));
  QTest::keyClicks(ed, QStringLiteral("ab"));
  Key(Qt::Key_Delete, Qt::ControlModifier);
  Put({0, P::Char});
  Type(u'Q');
  EXPECT_EQ(Bytes(), Hex("001122"));
  EXPECT_EQ(ed->Core().UndoStorage().StepCount(), 0);
}

// 16 bytes per row: the hex field is columns 2..33, the gap 34, characters 35..50.
TEST_F(InputTest, NavigationKeys) {
  // At 16 bytes per row, grid rows start at 2, so byte 16 is the first byte of row 3 and bytes
  // 32..39 fill half of row 4.
  Load(QByteArray(40, '\x55')); // rows 2, 3 and a part row 4 (bytes 32..39)
  struct TCase {
    const char *Name;
    bool Insert;
    TCaret From;
    int Key;
    Qt::KeyboardModifiers Modifiers;
    TCaret To;
  };
  const Qt::KeyboardModifiers none = Qt::NoModifier, ctrl = Qt::ControlModifier;
  // Horizontal moves step one digit in the hex field and one byte in the character field.
  // Ctrl+Left goes to the row start in the hex field and Ctrl+Right to the row end in the
  // character field. Down from byte 25 has no byte 41 to land on, so it stops on byte 39. Right
  // past the last byte, End and Ctrl+End reach position 40 only in insert mode.
  const TCase cases[] = {
      {"Left from a second digit", false, {5, P::Second}, Qt::Key_Left, none, {5, P::First}},
      {"Left from a first digit", false, {5, P::First}, Qt::Key_Left, none, {4, P::Second}},
      {"Left from a row start", false, {16, P::First}, Qt::Key_Left, none, {15, P::Second}},
      {"Left at 0", false, {0, P::First}, Qt::Key_Left, none, {0, P::First}},
      {"Right to the second digit", false, {5, P::First}, Qt::Key_Right, none, {5, P::Second}},
      {"Right past a row end skips the gap", false, {15, P::Second}, Qt::Key_Right, none, {16, P::First}},
      {"Right at the last byte", false, {39, P::Second}, Qt::Key_Right, none, {39, P::Second}},
      {"Right to the append position", true, {39, P::Second}, Qt::Key_Right, none, {40, P::First}},
      {"Right in the character field", false, {15, P::Char}, Qt::Key_Right, none, {16, P::Char}},
      {"Right at the last character", false, {39, P::Char}, Qt::Key_Right, none, {39, P::Char}},
      {"Left in the character field", false, {16, P::Char}, Qt::Key_Left, none, {15, P::Char}},
      {"Ctrl+Left", false, {21, P::Char}, Qt::Key_Left, ctrl, {16, P::First}},
      {"Ctrl+Right", false, {17, P::First}, Qt::Key_Right, ctrl, {31, P::Char}},
      {"Up", false, {17, P::Second}, Qt::Key_Up, none, {1, P::Second}},
      {"Up in the first row", false, {1, P::Second}, Qt::Key_Up, none, {1, P::Second}},
      {"Ctrl+Up does nothing", false, {17, P::Second}, Qt::Key_Up, ctrl, {17, P::Second}},
      {"Down", false, {1, P::Char}, Qt::Key_Down, none, {17, P::Char}},
      {"Down past the data goes to the last byte", false, {25, P::First}, Qt::Key_Down, none, {39, P::First}},
      {"Down in the last row", false, {33, P::First}, Qt::Key_Down, none, {33, P::First}},
      {"Home", false, {21, P::Second}, Qt::Key_Home, none, {16, P::First}},
      {"Home in the character field", false, {21, P::Char}, Qt::Key_Home, none, {16, P::Char}},
      {"Ctrl+Home", false, {37, P::Char}, Qt::Key_Home, ctrl, {0, P::Char}},
      {"End", false, {17, P::First}, Qt::Key_End, none, {31, P::Second}},
      {"End in the last row", false, {33, P::Char}, Qt::Key_End, none, {39, P::Char}},
      {"End in the last row, insert mode", true, {33, P::First}, Qt::Key_End, none, {40, P::First}},
      {"Ctrl+End", false, {3, P::Second}, Qt::Key_End, ctrl, {39, P::First}},
      {"Ctrl+End, insert mode", true, {3, P::Char}, Qt::Key_End, ctrl, {40, P::Char}},
      {"Tab to the characters", false, {5, P::Second}, Qt::Key_Tab, none, {5, P::Char}},
      {"Shift+Tab back", false, {5, P::Char}, Qt::Key_Backtab, Qt::ShiftModifier, {5, P::First}},
      {"Ctrl+T", false, {5, P::Char}, Qt::Key_T, ctrl, {5, P::First}},
      {"Ctrl+Tab does nothing", false, {5, P::Char}, Qt::Key_Tab, ctrl, {5, P::Char}},
  };
  // All cases share one load; each case sets its own mode and caret first.
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    ed->SetInsertMode(c.Insert);
    Put(c.From);
    Key(c.Key, c.Modifiers);
    EXPECT_EQ(Caret(), c.To);
  }
  // None of the navigation keys may change a byte.
  EXPECT_EQ(Bytes(), QByteArray(40, '\x55'));
}

// With Unicode characters the character field steps two bytes per key, so Right from 4 goes to 6.
TEST_F(InputTest, UnicodeAndSelectingStepByUnit) {
  Load(QByteArray(32, '\0'));
  ed->SetUnicodeChars(true);
  Put({4, P::Char});
  Key(Qt::Key_Right);
  EXPECT_EQ(Caret(), (TCaret{6, P::Char}));
  Key(Qt::Key_Left);
  Key(Qt::Key_Left);
  EXPECT_EQ(Caret(), (TCaret{2, P::Char}));

  ed->SetUnicodeChars(false);
  ed->SetBytesPerUnit(4);
  Put({5, P::Second});
  // With 4 bytes per unit, selecting steps a whole unit and snaps to the unit start (5 + 4 = 9
  // becomes 8). The selection spans whole units 4..11.
  Key(Qt::Key_Right, Qt::ShiftModifier); // 5 + 4 -> 9, truncated to 8
  EXPECT_EQ(Caret(), (TCaret{8, P::First}));
  EXPECT_EQ(Selection(), std::make_pair(4, 11));
  Key(Qt::Key_Right); // a plain key drops the selection and steps a digit
  EXPECT_EQ(Selection(), std::make_pair(-1, -1));
  EXPECT_EQ(Caret(), (TCaret{8, P::Second}));
}

// In overwrite mode Shift+Down from byte 3 selects 3..19, one row of 16 further, and Shift+Left
// shrinks the selection while the anchor stays at 3. In insert mode the selection lies between two
// gaps and survives plain keys until the caret moves without Shift.
TEST_F(InputTest, ShiftSelectsAndAPlainKeyDropsTheSelectionOnlyInOverwriteMode) {
  Load(QByteArray(40, '\x55'));
  Put({3, P::First});
  Key(Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(Selection(), std::make_pair(3, 19));
  Key(Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(Selection(), std::make_pair(3, 18));
  EXPECT_EQ(ed->Core().Selection().Anchor, 3);
  Key(Qt::Key_F5); // any key without modifiers drops it in overwrite mode
  EXPECT_EQ(Selection(), std::make_pair(-1, -1));
  EXPECT_EQ(Caret(), (TCaret{18, P::First}));

  ed->SetInsertMode(true);
  Put({3, P::First});
  Key(Qt::Key_Right, Qt::ShiftModifier); // insert mode: between gaps 3 and 4 lies byte 3
  EXPECT_EQ(Caret(), (TCaret{4, P::First}));
  EXPECT_EQ(Selection(), std::make_pair(3, 3));
  // Shift+Home moves the caret to gap 0, before the anchor at gap 3, so the selection turns around
  // to bytes 0..2.
  Key(Qt::Key_Home, Qt::ShiftModifier); // back past the begin: bytes 0..2
  EXPECT_EQ(Selection(), std::make_pair(0, 2));
  Key(Qt::Key_Right, Qt::ShiftModifier);
  Key(Qt::Key_Right, Qt::ShiftModifier);
  Key(Qt::Key_Right, Qt::ShiftModifier); // at the begin again: nothing selected
  EXPECT_EQ(Selection(), std::make_pair(-1, -1));
  Key(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(Selection(), std::make_pair(3, 3));
  Key(Qt::Key_F5); // a key without modifiers keeps it in insert mode...
  EXPECT_EQ(Selection(), std::make_pair(3, 3));
  Key(Qt::Key_Down); // ...until the caret moves without Shift
  EXPECT_EQ(Selection(), std::make_pair(-1, -1));
}

// 1600 bytes give 100 rows, grid rows 2..101. PageDown moves the caret down by one page less a row
// and scrolls the top row along. Ctrl+PageDown and Ctrl+PageUp move to the bottom and top visible
// rows without scrolling.
TEST_F(InputTest, PageKeys) {
  Load(QByteArray(16 * 100, '\0')); // rows 2..101
  const int visible = ed->VisibleRowCount();
  ASSERT_GT(visible, 3);
  Put({0, P::First});
  Key(Qt::Key_PageDown);
  EXPECT_EQ(ed->CurrentCell().Row, 2 + visible - 1);
  EXPECT_EQ(ed->TopRow(), 2 + visible - 1);
  Key(Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(ed->CurrentCell().Row, ed->TopRow() + visible - 1);
  Key(Qt::Key_PageUp, Qt::ControlModifier);
  EXPECT_EQ(ed->CurrentCell().Row, ed->TopRow());
  Key(Qt::Key_PageUp);
  EXPECT_EQ(ed->CurrentCell().Row, 2);
  EXPECT_EQ(ed->TopRow(), 2);
  // In the last page: the last row, never scrolled past the last full page.
  for (int i = 0; i < 30; ++i)
    Key(Qt::Key_PageDown);
  EXPECT_EQ(ed->CurrentCell().Row, 101);
  EXPECT_EQ(ed->TopRow(), ed->MaxTopRow());
  EXPECT_EQ(ed->TopRow(), 101 - visible + 1);
}

// 32 bytes fill exactly two rows, so the append position 32 needs a third row while insert mode is
// on. Switching insert mode on clears the change marks made by typing "1".
TEST_F(InputTest, InsertKeySwitchesModeDropsMarksAndLeavesTheAppendPosition) {
  Load(QByteArray(32, '\0'));
  Put({0, P::First});
  QTest::keyClicks(ed, QStringLiteral("1"));
  ASSERT_TRUE(ed->IsByteModified(0));
  Key(Qt::Key_Insert);
  EXPECT_TRUE(ed->InsertMode());
  EXPECT_EQ(ed->Core().ChangeMarks().Length(), 0);
  EXPECT_EQ(ed->RowCount(), 2 + 3); // the append position's row
  Key(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(Caret(), (TCaret{32, P::First}));
  // Shift+Insert is not the Insert key on its own, so the mode stays as it is.
  Key(Qt::Key_Insert, Qt::ShiftModifier); // not exact: nothing
  EXPECT_TRUE(ed->InsertMode());
  Key(Qt::Key_Insert);
  EXPECT_FALSE(ed->InsertMode());
  EXPECT_EQ(ed->RowCount(), 2 + 2);
  // Leaving insert mode with the caret on the append position pulls it back to the last byte, 31,
  // and the extra row goes away.
  EXPECT_EQ(Caret(), (TCaret{31, P::First}));
  ed->SetAllowInsertMode(false);
  // With insert mode disallowed, the Insert key no longer switches the mode.
  Key(Qt::Key_Insert);
  EXPECT_FALSE(ed->InsertMode());
}

// Ctrl+Shift+digit sets that bookmark at the caret, or clears it when it already points there, and
// each of these fires OnBookmarkChanged once. Ctrl+digit jumps to the bookmark. Neither
// combination types the digit.
TEST_F(InputTest, BookmarkKeys) {
  Load(QByteArray(40, '\0'));
  int changes = 0;
  ed->Core().OnBookmarkChanged = [&] { ++changes; };
  Put({21, P::Char});
  Key(Qt::Key_3, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(ed->Bookmark(3), (THexBookmark{21, true}));
  Put({2, P::First});
  Key(Qt::Key_3, Qt::ControlModifier);
  EXPECT_EQ(Caret(), (TCaret{21, P::Char}));
  Key(Qt::Key_3, Qt::ControlModifier | Qt::ShiftModifier); // same place again: cleared
  EXPECT_EQ(ed->Bookmark(3).Position, -1);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(Bytes(), QByteArray(40, '\0')); // the digits typed nothing

  Put({39, P::First});
  Key(Qt::Key_7, Qt::ControlModifier | Qt::ShiftModifier);
  // Shrinking the data to 30 bytes leaves bookmark 7 at 39, past the end. Jumping to it clears it
  // and leaves the caret where it was.
  ed->SetDataSize(30);
  Put({0, P::First});
  Key(Qt::Key_7, Qt::ControlModifier); // past the data: cleared, caret stays
  EXPECT_EQ(ed->Bookmark(7).Position, -1);
  EXPECT_EQ(Caret(), (TCaret{0, P::First}));
}

// Without wanted tabs, Tab moves the focus on to the fixture's other widget and leaves the caret
// alone. Ctrl+T still switches between the fields.
TEST_F(InputTest, TabMovesTheFocusOnWhenNotWanted) {
  Load(QByteArray(8, '\0'));
  Put({2, P::First});
  ed->SetWantTabs(false);
  Key(Qt::Key_Tab);
  EXPECT_TRUE(other->hasFocus());
  EXPECT_EQ(Caret(), (TCaret{2, P::First}));
  ed->setFocus();
  Key(Qt::Key_T, Qt::ControlModifier);
  EXPECT_EQ(Caret(), (TCaret{2, P::Char}));
  EXPECT_TRUE(ed->hasFocus());
}

TEST_F(InputTest, CaretFollowsTheCellAndTheFocus) {
  Load(QByteArray(16 * 100, '\0'));
  Put({17, P::Second});
  const THexCell cell = ed->CurrentCell();
  const QRect r = ed->CellRect(cell.Col, cell.Row);
  // The caret covers the top-left of its cell, one character wide and two pixels shorter than a
  // character.
  EXPECT_EQ(ed->CaretRect(), QRect(r.topLeft(), QSize(ed->CW(), ed->CH() - 2)));
  EXPECT_FALSE(ed->CaretInCharField());
  Key(Qt::Key_Tab);
  EXPECT_TRUE(ed->CaretInCharField());

  // Scrolled away: the caret goes off-screen, and comes back with its cell.
  ed->SetTopRow(50);
  EXPECT_TRUE(ed->CaretRect().isEmpty());
  ed->SetTopRow(2);
  EXPECT_FALSE(ed->CaretRect().isEmpty());

  // A Shift press starts a selection, and losing the focus ends it and hides the caret. The caret
  // comes back with the focus.
  Key(Qt::Key_Shift, Qt::ShiftModifier);
  other->setFocus();
  EXPECT_FALSE(ed->Core().IsSelecting());
  EXPECT_TRUE(ed->CaretRect().isEmpty());
  ed->setFocus();
  EXPECT_FALSE(ed->CaretRect().isEmpty());
}

// SetNoSizeChange switches insert mode off, so "9" overwrites the high nibble of 00 and the data
// keeps its two bytes.
TEST_F(InputTest, FixedSizeTypesInOverwriteMode) {
  Load(Hex("0011"));
  ed->SetInsertMode(true);
  ed->SetNoSizeChange(true);
  EXPECT_FALSE(ed->InsertMode());
  Put({0, P::First});
  QTest::keyClicks(ed, QStringLiteral("9"));
  EXPECT_EQ(Bytes(), Hex("9011"));
}

} // namespace
