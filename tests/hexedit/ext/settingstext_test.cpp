// SPDX-License-Identifier: GPL-3.0-or-later
// The settings text: its names, lines and value texts on their own, and a
// control producing and applying it (veto, case, errors, the paint lock).
#include "base/exceptions.h"
#include "hexedit/ext/hexeditorex.h"
#include "hexedit/ext/settingstext.h"
#include "hexedit/view/hexcolors.h"

#include <QGuiApplication>
#include <QPalette>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

using namespace hexsettings;

// Lets googletest print QString values in failure messages as quoted text.
static void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// --- without a control ---

TEST(SettingsNames, SixtyNineListedOnceEachIgnoringCase) {
  // Names are folded to lower case, so 69 entries giving 69 folded names shows that no two names
  // differ only in case.
  QSet<QString> folded;
  for (const char *name : PublicPropertyNames)
    folded.insert(QString::fromLatin1(name).toLower());
  EXPECT_EQ(PublicPropertyNames.size(), 69u);
  EXPECT_EQ(folded.size(), 69);
  // Lookup ignores case but nothing else: a trailing space or a missing letter makes a name
  // unlisted.
  for (const char *name : {"BYTESPERROW", "bytesperrow", "colors.offsetbackground", "Colors.OffsetBackGround",
                           "Colors.CrooshairBackground", "PRINTOPTIONS.FLAGS"})
    EXPECT_TRUE(IsListedName(QString::fromLatin1(name))) << name;
  for (const char *name : {"Name", "Align", "Font.Height", "Font.Pitch", "WantTabs", "Version", "BytesPerRow ",
                           "BytesPerRo", "Colors", "PrintOptions", "OffsetPopupMenu", ""})
    EXPECT_FALSE(IsListedName(QString::fromLatin1(name))) << name;
}

TEST(SettingsLines, SplitAtEveryLineBreakAndTheFirstEquals) {
  const std::vector<TSettingsLine> lines =
      SplitSettingsText(QStringLiteral("a=1\r\nb=2\rc=3\nno equals\n=x\nd==e=\r\n\nf=\n"));
  struct TExpected {
    int Number;
    const char *Name;
    const char *Value;
  };
  const TExpected expected[] = {{1, "a", "1"}, {2, "b", "2"},   {3, "c", "3"},
                                {5, "", "x"},  {6, "d", "=e="}, {8, "f", ""}};
  ASSERT_EQ(lines.size(), std::size(expected));
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].Number, expected[i].Number) << i;
    EXPECT_EQ(lines[i].Name, QString::fromLatin1(expected[i].Name)) << i;
    EXPECT_EQ(lines[i].Value, QString::fromLatin1(expected[i].Value)) << i;
  }
  EXPECT_TRUE(SplitSettingsText(QString()).empty());
}

TEST(SettingsValues, IntegersAreDecimalWithinSixtyFourBits) {
  // Decimal only, with an optional sign and leading zeros, over the full qint64 range; one past
  // either end fails, and so do spaces, hex prefixes and exponents.
  const std::pair<const char *, std::optional<qint64>> cases[] = {
      {"0", 0},
      {"-5", -5},
      {"+7", 7},
      {"0016", 16},
      {"9223372036854775807", std::numeric_limits<qint64>::max()},
      {"-9223372036854775808", std::numeric_limits<qint64>::min()},
      {"9223372036854775808", std::nullopt},
      {"-9223372036854775809", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {" 5", std::nullopt},
      {"5 ", std::nullopt},
      {"0x10", std::nullopt},
      {"$10", std::nullopt},
      {"1e3", std::nullopt},
      {"\xd9\xa3", std::nullopt}, // an Arabic-Indic digit is no decimal digit here
  };
  for (const auto &[text, value] : cases)
    EXPECT_EQ(ParseInteger(QString::fromUtf8(text)), value) << text;
}

// Names the three members used by the enumeration and set cases below, at indexes 0, 1 and 2.
constexpr std::array<const char *, 3> Members{"aaOne", "aaTwo", "aaThree"};

TEST(SettingsValues, EachKindTakesWhatItsPropertyTakes) {
  const TValueType boolean{TValueKind::Boolean};
  const TValueType small{TValueKind::Integer, -2, 300};
  const TValueType enumeration{TValueKind::Enumeration, 0, 0, Members};
  const TValueType set{TValueKind::Set, 0, 0, Members};
  const TValueType character{TValueKind::Char};
  const TValueType color{TValueKind::Color};
  const TValueType text{TValueKind::String};
  struct TCase {
    const TValueType &Type;
    const char *Text;
    std::optional<TValue> Value;
  };
  const auto n = [](qint64 v) { return std::optional<TValue>(v); };
  const auto s = [](const char *v) { return std::optional<TValue>(QString::fromLatin1(v)); };
  const std::optional<TValue> none;
  // Worked numbers: an enumeration name gives its index, so "AATHREE" is 2, and 3 fails with three
  // members. A set name gives bit 1 << index, so "[aaOne,aaThree]" is 1 + 4 = 5 and "[ aaTwo ,
  // aathree ]" is 2 + 4 = 6; 8 needs a fourth bit and fails. Booleans take True/False in any case
  // or 0/1, Char takes 0 to 255, Color 0 to 0xFFFFFF, and String keeps the text exactly.
  const TCase cases[] = {
      {boolean, "True", n(1)},
      {boolean, "false", n(0)},
      {boolean, "TRUE", n(1)},
      {boolean, "1", n(1)},
      {boolean, "0", n(0)},
      {boolean, "2", none},
      {boolean, "-1", none},
      {boolean, "yes", none},
      {boolean, "", none},
      {small, "-2", n(-2)},
      {small, "300", n(300)},
      {small, "301", none},
      {small, "-3", none},
      {small, "ten", none},
      {enumeration, "2", n(2)},
      {enumeration, "3", none},
      {enumeration, "aaTwo", n(1)},
      {enumeration, "AATHREE", n(2)},
      {enumeration, "aaFour", none},
      {set, "5", n(5)},
      {set, "7", n(7)},
      {set, "8", none},
      {set, "[aaOne,aaThree]", n(5)},
      {set, "[ aaTwo , aathree ]", n(6)},
      {set, "aaTwo", n(2)},
      {set, "[]", n(0)},
      {set, "", n(0)},
      {set, "[aaOne", none},
      {set, "[aaOne,aaFour]", none},
      {set, "[aaOne,]", none},
      {character, "46", n(46)},
      {character, "255", n(255)},
      {character, "256", none},
      {character, ".", none},
      {color, "16777215", n(0xFFFFFF)},
      {color, "16777216", none},
      {color, "-1", none},
      {color, "clRed", none},
      {text, "007", s("007")},
      {text, "", s("")},
      {text, " a=b ", s(" a=b ")},
      {text, "99999999999999999999", s("99999999999999999999")},
  };
  for (const TCase &c : cases)
    EXPECT_EQ(ParseValue(QString::fromLatin1(c.Text), c.Type), c.Value) << c.Text;
}

TEST(SettingsValues, TextsAreWordsForBooleansAndDecimalOtherwise) {
  // Sets and enumerations are written as numbers, not member names, so text written with names
  // reads back as numbers.
  EXPECT_EQ(ValueText(qint64(1), {TValueKind::Boolean}), QStringLiteral("True"));
  EXPECT_EQ(ValueText(qint64(0), {TValueKind::Boolean}), QStringLiteral("False"));
  EXPECT_EQ(ValueText(qint64(-1), {TValueKind::Integer}), QStringLiteral("-1"));
  EXPECT_EQ(ValueText(qint64(6), {TValueKind::Set, 0, 0, Members}), QStringLiteral("6"));
  EXPECT_EQ(ValueText(qint64(3), {TValueKind::Enumeration, 0, 0, Members}), QStringLiteral("3"));
  EXPECT_EQ(ValueText(QStringLiteral("x=1"), {TValueKind::String}), QStringLiteral("x=1"));
}

// --- a control ---

QStringList Lines(const QString &text) { return text.split(u'\n', Qt::SkipEmptyParts); }

// The value of a line of the text; none when no line has the name.
std::optional<QString> ValueOf(const QString &text, const QString &name) {
  // The name is compared exactly, including case; the value is everything after the first '='.
  for (const QString &line : Lines(text))
    if (line.section(u'=', 0, 0) == name)
      return line.section(u'=', 1);
  return std::nullopt;
}

// Packs red into the low byte, green into the middle byte and blue into the high byte: pure red is
// 255, pure blue 16711680.
QString ColorText(const QColor &c) { return QString::number(c.red() + 256 * c.green() + 65536 * c.blue()); }

TEST(SettingsText, DefaultControlWritesEveryPublicPropertyOnce) {
  THexEditorEx editor;
  const QString text = editor.GetPublicProperties();
  EXPECT_TRUE(text.endsWith(u'\n'));
  const QString buttonFace = ColorText(QGuiApplication::palette().color(QPalette::Active, QPalette::Button));
  const std::pair<const char *, QString> expected[] = {
      {"ShowRuler", QStringLiteral("False")},
      {"BytesPerRow", QStringLiteral("16")},
      {"OffsetFormat", QStringLiteral("-!10:0x|")},
      {"Colors.Grid", buttonFace},
      {"Colors.OffsetBackground", buttonFace},
      {"Colors.OddColumn", QStringLiteral("16711680")},           // blue
      {"Colors.ChangedBackground", QStringLiteral("11075583")},   // 255, 255, 168
      {"Colors.ChangedText", QStringLiteral("128")},              // maroon
      {"Colors.NonFocusCursorFrame", QStringLiteral("16776960")}, // aqua
      {"Translation", QStringLiteral("0")},
      {"CaretKind", QStringLiteral("3")},
      {"MaskChar", QStringLiteral("46")},
      {"BytesPerColumn", QStringLiteral("2")},
      {"GutterWidth", QStringLiteral("-1")},
      {"RulerBytesPerUnit", QStringLiteral("-1")},
      {"RulerNumberBase", QStringLiteral("16")},
      {"MaxUndo", QStringLiteral("1048576")},
      {"DrawGutter3D", QStringLiteral("True")},
      {"SeparateBlocksInCharField", QStringLiteral("True")},
      {"BackupExtension", QStringLiteral(".bak")},
      {"CreateBackup", QStringLiteral("True")},
      {"SupportsOtherClipFormats", QStringLiteral("True")},
      {"PrintOptions.MarginLeft", QStringLiteral("20")},
      {"PrintOptions.MarginTop", QStringLiteral("15")},
      {"PrintOptions.MarginRight", QStringLiteral("25")},
      {"PrintOptions.MarginBottom", QStringLiteral("25")},
      {"PrintOptions.PageHeader", QString()},
      {"PrintOptions.Flags", QStringLiteral("6")},
      {"UseEditorFontForPrinting", QStringLiteral("True")},
      {"ZoomOnWheel", QStringLiteral("True")},
      {"Font.Name", QStringLiteral("Courier New")},
      {"Font.Size", QStringLiteral("11")},
      {"Font.Style", QStringLiteral("0")},
      {"PrintFont.Name", QStringLiteral("Courier New")},
      {"PrintFont.Size", QStringLiteral("11")},
  };
  for (const auto &[name, value] : expected)
    EXPECT_EQ(ValueOf(text, QString::fromLatin1(name)), value) << name;
  for (const char *name : {"Name", "Align", "Font.Height", "Colors.CrooshairBackground", "Colors", "WantTabs"})
    EXPECT_FALSE(ValueOf(text, QString::fromLatin1(name))) << name;
  // Every listed name but the one that names no property, each once.
  const QStringList lines = Lines(text);
  // 68 lines are the 69 listed names minus Colors.CrooshairBackground, which is rejected as a
  // property that does not exist.
  EXPECT_EQ(lines.size(), 68);
  QSet<QString> names;
  for (const QString &line : lines) {
    EXPECT_TRUE(IsListedName(line.section(u'=', 0, 0))) << line.toStdString();
    names.insert(line.section(u'=', 0, 0).toLower());
  }
  EXPECT_EQ(names.size(), 68);
}

// One entry of the round-trip table: AlsoChanges names a second property whose value is expected
// to change as a result, as AutoBytesPerRow changes BytesPerRow.
struct TChange {
  const char *Name;
  const char *Value;    // the value written into the line
  const char *Expected; // the value read back
  const char *AlsoChanges = nullptr;
};

// A value other than the default for every property, partly in the other
// forms a line may use (member names, sets by names).
const TChange Changes[] = {
    {"Font.Charset", "0", "0"},
    {"Font.Color", "255", "255"},
    {"Font.Name", "Tarvel Test Face", "Tarvel Test Face"},
    {"Font.Size", "14", "14"},
    {"Font.Style", "[fsBold,fsUnderline]", "5"},
    {"AutoBytesPerRow", "True", "True", "BytesPerRow"},
    {"BytesPerRow", "8", "8"},
    {"BytesPerColumn", "4", "4"},
    {"Translation", "tkMac", "3"},
    {"OffsetFormat", "4%8!10:|h", "4%8!10:|h"},
    {"CaretKind", "ckLeft", "1"},
    {"Colors.Background", "66051", "66051"},
    {"Colors.ChangedBackground", "132102", "132102"},
    {"Colors.ChangedText", "198153", "198153"},
    {"Colors.CursorFrame", "264204", "264204"},
    {"Colors.Offset", "330255", "330255"},
    {"Colors.OddColumn", "396306", "396306"},
    {"Colors.EvenColumn", "462357", "462357"},
    {"Colors.CurrentOffsetBackground", "528408", "528408"},
    {"Colors.OffsetBackground", "594459", "594459"},
    {"Colors.CurrentOffset", "660510", "660510"},
    {"Colors.Grid", "726561", "726561"},
    {"Colors.NonFocusCursorFrame", "792612", "792612"},
    {"Colors.ActiveFieldBackground", "858663", "858663"},
    {"FocusFrame", "False", "False"},
    {"SwapNibbles", "true", "True"},
    {"MaskChar", "42", "42"},
    {"NoSizeChange", "1", "True"},
    {"AllowInsertMode", "False", "False"},
    {"DrawGridLines", "True", "True"},
    {"ReadOnlyView", "True", "True"},
    {"HideSelection", "True", "True"},
    {"GraySelectionIfNotFocused", "True", "True"},
    {"GutterWidth", "60", "60"},
    {"MaxUndo", "4096", "4096"},
    {"InsertMode", "True", "True"},
    {"HexLowerCase", "True", "True"},
    {"DrawGutter3D", "False", "False"},
    {"ShowRuler", "True", "True"},
    {"BytesPerUnit", "4", "4"},
    {"RulerBytesPerUnit", "2", "2"},
    {"ShowPositionIfNotFocused", "True", "True"},
    {"UnicodeChars", "True", "True", "BytesPerUnit"},
    {"UnicodeBigEndian", "True", "True"},
    {"BytesPerBlock", "8", "8"},
    {"SeparateBlocksInCharField", "False", "False"},
    {"FindProgress", "True", "True"},
    {"RulerNumberBase", "10", "10"},
    {"CreateBackup", "False", "False"},
    {"BackupExtension", "~", "~"},
    {"OleDragDrop", "True", "True"},
    {"ClipboardAsHexText", "True", "True"},
    {"FlushClipboardAtShutDown", "True", "True"},
    {"SupportsOtherClipFormats", "False", "False"},
    {"PrintOptions.MarginLeft", "1", "1"},
    {"PrintOptions.MarginTop", "-2", "-2"},
    {"PrintOptions.MarginRight", "3", "3"},
    {"PrintOptions.MarginBottom", "4", "4"},
    {"PrintOptions.PageHeader", "Page = %p", "Page = %p"},
    {"PrintOptions.PageFooter", "007", "007"},
    {"PrintOptions.Flags", "[pfSelectionOnly,pfIncludeRuler]", "33"},
    {"PrintFont.Charset", "2", "2"},
    {"PrintFont.Color", "65280", "65280"},
    {"PrintFont.Name", "Tarvel Print Face", "Tarvel Print Face"},
    {"PrintFont.Size", "9", "9"},
    {"PrintFont.Style", "2", "2"},
    {"UseEditorFontForPrinting", "False", "False"},
    {"ZoomOnWheel", "False", "False"},
};

// The text with one line's value replaced.
QString WithValue(const QString &text, const QString &name, const QString &value) {
  // Every line with exactly that name gets the new value; the lines are joined again with the
  // trailing newline the control writes.
  QStringList lines = Lines(text);
  for (QString &line : lines)
    if (line.section(u'=', 0, 0) == name)
      line = name + u'=' + value;
  return lines.join(u'\n') + u'\n';
}

TEST(SettingsText, EveryPropertyRoundTripsAndTouchesNoOther) {
  QSet<QString> covered;
  // Table values written with names read back as numbers: Font.Style "[fsBold,fsUnderline]" gives
  // 5, Translation "tkMac" gives 3, PrintOptions.Flags "[pfSelectionOnly,pfIncludeRuler]" gives
  // 33, and "1" for a boolean gives True.
  for (const TChange &c : Changes) {
    SCOPED_TRACE(c.Name);
    const QString name = QString::fromLatin1(c.Name);
    covered.insert(name.toLower());
    THexEditorEx editor;
    // Narrow enough for fewer bytes than the default when they fit the width.
    editor.resize(360, 200);
    editor.show();
    const QString before = editor.GetPublicProperties();
    ASSERT_TRUE(ValueOf(before, name));
    // A value equal to the default would prove nothing, so each table value must differ from it.
    ASSERT_NE(*ValueOf(before, name), QString::fromLatin1(c.Expected));
    editor.SetPublicProperties(WithValue(before, name, QString::fromLatin1(c.Value)));
    QString after = editor.GetPublicProperties();
    EXPECT_EQ(ValueOf(after, name), QString::fromLatin1(c.Expected));
    if (c.AlsoChanges) {
      const QString other = QString::fromLatin1(c.AlsoChanges);
      EXPECT_NE(ValueOf(after, other), ValueOf(before, other));
      // The side effect is checked and then undone in the copy of the text, so the next comparison
      // shows that no other line changed.
      after = WithValue(after, other, *ValueOf(before, other));
    }
    EXPECT_EQ(after, WithValue(before, name, QString::fromLatin1(c.Expected)));
    // The text read back gives a fresh control the same settings.
    THexEditorEx copy;
    copy.resize(360, 200);
    copy.show();
    copy.SetPublicProperties(editor.GetPublicProperties());
    EXPECT_EQ(copy.GetPublicProperties(), editor.GetPublicProperties());
  }
  // Every listed name except the one no property backs must have a table entry.
  for (const char *listed : PublicPropertyNames) {
    if (QLatin1StringView(listed) != QLatin1StringView("Colors.CrooshairBackground"))
      EXPECT_TRUE(covered.contains(QString::fromLatin1(listed).toLower())) << listed;
  }
}

TEST(SettingsText, PartsOfTheFontsReachTheirFonts) {
  THexEditorEx editor;
  // Style bits are bold 1, italic 2, underline 4 and strike-out 8, so 10 is italic plus
  // strike-out. Colour 255 is red and 16711680 is blue, in the packing ColorText uses.
  editor.SetPublicProperties(QStringLiteral("Font.Name=Tarvel Face\nFont.Size=13\nFont.Style=10\nFont.Color=255\n"
                                            "PrintFont.Size=7\nPrintFont.Style=1\nPrintFont.Color=16711680\n"));
  EXPECT_EQ(editor.font().family(), QStringLiteral("Tarvel Face"));
  EXPECT_EQ(editor.font().pointSize(), 13);
  EXPECT_FALSE(editor.font().bold());
  EXPECT_TRUE(editor.font().italic());
  EXPECT_FALSE(editor.font().underline());
  EXPECT_TRUE(editor.font().strikeOut());
  EXPECT_EQ(editor.palette().color(QPalette::Text), QColor(255, 0, 0));
  EXPECT_EQ(editor.PrintFont().pointSize(), 7);
  EXPECT_TRUE(editor.PrintFont().bold());
  EXPECT_EQ(editor.PrintFontColor(), QColor(0, 0, 255));
  // Parts of the print font are no new print font.
  EXPECT_TRUE(editor.UseEditorFontForPrinting());
}

TEST(SettingsText, PixelSizedFontsGiveTheirSizeInPoints) {
  THexEditorEx editor;
  QFont font = editor.font();
  font.setPixelSize(30);
  editor.setFont(font);
  // Points are pixels * 72 / dpi, rounded: 30 pixels at 96 dpi is 22.5, which qRound makes 23.
  const int expected = qRound(30 * 72.0 / editor.logicalDpiY());
  EXPECT_EQ(ValueOf(editor.GetPublicProperties(), QStringLiteral("Font.Size")), QString::number(expected));
}

TEST(SettingsText, TheHandlerRemovesNamesAndCannotAddAny) {
  THexEditorEx editor;
  QStringList asked;
  // The handler starts with isPublic true for each listed name and may only clear it; unlisted
  // names such as WantTabs never reach it.
  editor.OnQueryPublicProperty = [&](QObject *sender, const QString &name, bool &isPublic) {
    EXPECT_EQ(sender, &editor);
    EXPECT_TRUE(isPublic);
    asked << name;
    if (name == QStringLiteral("Font.Name"))
      isPublic = false;
    if (name == QStringLiteral("WantTabs"))
      isPublic = true;
  };
  const QString text = editor.GetPublicProperties();
  EXPECT_FALSE(ValueOf(text, QStringLiteral("Font.Name")));
  EXPECT_TRUE(ValueOf(text, QStringLiteral("Font.Size")));
  // 68 written names minus the hidden Font.Name.
  EXPECT_EQ(Lines(text).size(), 67);
  EXPECT_FALSE(asked.contains(QStringLiteral("WantTabs")));

  asked.clear();
  // The hidden Font.Name line is skipped and the unlisted WantTabs line is ignored, so only
  // BytesPerRow applies; the handler is asked in line order.
  editor.SetPublicProperties(QStringLiteral("Font.Name=Other Face\nBytesPerRow=8\nWantTabs=False\n"));
  EXPECT_EQ(editor.font().family(), QStringLiteral("Courier New"));
  EXPECT_EQ(editor.BytesPerRow(), 8);
  EXPECT_TRUE(editor.WantTabs());
  EXPECT_EQ(asked, (QStringList{QStringLiteral("Font.Name"), QStringLiteral("BytesPerRow")}));
  EXPECT_FALSE(editor.IsPublicProperty(QStringLiteral("Font.Name")));
  EXPECT_TRUE(editor.IsPublicProperty(QStringLiteral("font.size")));
}

TEST(SettingsText, NamesAndMemberNamesIgnoreCase) {
  THexEditorEx editor;
  // The later colors.offsetbackground line wins: 65535 is red 255 plus green 255, which is yellow.
  editor.SetPublicProperties(QStringLiteral("BYTESPERROW=8\nTranslation=2\ncolors.offsetbackground=255\n"
                                            "Colors.OffsetBackGround=65535\nshowruler=TRUE\ncaretkind=CKBOTTOM\n"));
  EXPECT_EQ(editor.BytesPerRow(), 8);
  EXPECT_EQ(editor.Translation(), THexTranslationKind::tkASCII);
  EXPECT_EQ(editor.Colors()->OffsetBackground(), QColor(255, 255, 0));
  EXPECT_TRUE(editor.ShowRuler());
  EXPECT_EQ(editor.CaretKind(), THexCaretKind::ckBottom);
}

TEST(SettingsText, OtherLinesAreIgnored) {
  THexEditorEx editor;
  const QString before = editor.GetPublicProperties();
  // "BytesPerRow =8" names "BytesPerRow " with a space, which is unlisted, and the unlisted
  // WantTabs keeps its default.
  editor.SetPublicProperties(QStringLiteral("no equals sign\nName=x\nAlign=alClient\nFont.Height=-40\nWantTabs=False\n"
                                            "BytesPerRow =8\n=\n\n\r\n"));
  EXPECT_EQ(editor.GetPublicProperties(), before);
  EXPECT_TRUE(editor.WantTabs());
}

struct TBadLine {
  const char *Line;
  const char *Says;
};

TEST(SettingsText, AnErrorNamesItsLineKeepsEarlierLinesAndSkipsLaterOnes) {
  // 4294967296 is 2^32; 256 is past the Char range; 16 needs a fifth style bit.
  const TBadLine cases[] = {
      {"Colors.CrooshairBackground=0", "Property Colors.CrooshairBackground does not exist"},
      {"BytesPerRow=0", "Invalid bytes per line argument"},
      {"BytesPerRow=eight", "Invalid property value"},
      {"BytesPerRow=4294967296", "Invalid property value"},
      {"BytesPerUnit=3", "Invalid bytes per unit value 3"},
      {"ShowRuler=yes", "Invalid property value"},
      {"Translation=6", "Invalid property value"},
      {"CaretKind=ckNone", "Invalid property value"},
      {"MaskChar=256", "Invalid property value"},
      {"Colors.Grid=-1", "Invalid property value"},
      {"Font.Size=0", "Invalid property value"},
      {"Font.Style=16", "Invalid property value"},
      {"PrintOptions.Flags=64", "Invalid property value"},
      {"OffsetFormat=-!11:|", "Invalid radix in offset format"},
  };
  for (const TBadLine &c : cases) {
    SCOPED_TRACE(c.Line);
    THexEditorEx editor;
    const QString before = editor.GetPublicProperties();
    const QString text = QStringLiteral("ShowRuler=True\nDrawGridLines=True\n") + QLatin1StringView(c.Line) +
                         QStringLiteral("\nBytesPerColumn=4\n");
    try {
      editor.SetPublicProperties(text);
      ADD_FAILURE() << "no error";
    } catch (const EHexEditor &e) {
      EXPECT_TRUE(e.Message().contains(QLatin1StringView(c.Says))) << e.what();
      EXPECT_TRUE(e.Message().contains(QStringLiteral("line 3"))) << e.what();
      EXPECT_TRUE(e.Message().contains(QLatin1StringView(c.Line))) << e.what();
    }
    EXPECT_TRUE(editor.ShowRuler());
    EXPECT_TRUE(editor.DrawGridLines());
    EXPECT_EQ(editor.BytesPerColumn(), 2);
    EXPECT_EQ(editor.PaintLockCount(), 0);
    // Nothing but the two earlier lines changed.
    EXPECT_EQ(editor.GetPublicProperties(),
              WithValue(WithValue(before, QStringLiteral("ShowRuler"), QStringLiteral("True")),
                        QStringLiteral("DrawGridLines"), QStringLiteral("True")));
  }
}

TEST(SettingsText, TheMessageQuotesOnlyTheStartOfALongLine) {
  THexEditorEx editor;
  // A line of 100000 digits still gives a message under 200 characters.
  const QString line = QStringLiteral("BytesPerRow=") + QString(100000, u'9');
  try {
    editor.SetPublicProperties(line);
    ADD_FAILURE() << "no error";
  } catch (const EHexEditor &e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("line 1")));
    EXPECT_LT(e.Message().size(), 200);
  }
}

// Counts the painting passes that reached the first gutter cell.
class PaintCount : public ::testing::Test {
protected:
  // Waits until the window is exposed, hooks the cell at column 0 and row 2, and forces one
  // synchronous paint to show that one pass counts exactly once before the count is reset.
  void SetUp() override {
    editor.resize(600, 300);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    editor.OnDrawCell = [this](QPainter &, int col, int row, QString &, const QRect &, bool &) {
      if (col == 0 && row == 2)
        ++passes;
    };
    editor.viewport()->repaint();
    ASSERT_EQ(passes, 1);
    passes = 0;
  }
  // Waits and then drains pending events, so deferred updates are painted before the count is
  // read.
  void Settle() {
    QTest::qWait(50);
    QCoreApplication::processEvents();
  }

  THexEditorEx editor;
  int passes = 0;
};

TEST_F(PaintCount, ApplyingATextPaintsOnceAtTheEnd) {
  // DrawGutter3D repaints at once when not locked.
  editor.SetPublicProperties(QStringLiteral("DrawGutter3D=False\nShowRuler=True\nBytesPerRow=8\nColors.Grid=255\n"
                                            "DrawGridLines=True\nFont.Size=12\nDrawGutter3D=True\n"));
  EXPECT_EQ(passes, 0);
  Settle();
  EXPECT_EQ(passes, 1);
  EXPECT_TRUE(editor.ShowRuler());
}

TEST_F(PaintCount, PaintingWaitsForTheLastLock) {
  // Locks nest and each call returns the new depth; a repaint while locked is held back until the
  // depth reaches 0.
  EXPECT_EQ(editor.BeginPaintLock(), 1);
  EXPECT_EQ(editor.BeginPaintLock(), 2);
  editor.viewport()->repaint();
  EXPECT_EQ(editor.EndPaintLock(), 1);
  Settle();
  EXPECT_EQ(passes, 0);
  EXPECT_EQ(editor.EndPaintLock(), 0);
  Settle();
  EXPECT_EQ(passes, 1);
  // An extra EndPaintLock stays at 0 rather than going below it.
  EXPECT_EQ(editor.EndPaintLock(), 0);
  EXPECT_EQ(editor.PaintLockCount(), 0);
}

TEST_F(PaintCount, AFailedTextReleasesTheLock) {
  EXPECT_THROW(editor.SetPublicProperties(QStringLiteral("ShowRuler=True\nBytesPerRow=0\n")), EHexEditor);
  EXPECT_EQ(editor.PaintLockCount(), 0);
  Settle();
  EXPECT_EQ(passes, 1);
}

TEST(PrintOptionsDefaults, NewOptionsTakeTheProcessWideMargins) {
  // A reference to process-wide margins that each options object reads when constructed, so before
  // keeps 20 and 25 while after takes 1 to 4; the defaults are restored right after, so later
  // tests see the originals.
  std::array<qint32, 4> &defaults = THexPrintOptions::DefaultMargins();
  EXPECT_EQ(defaults, (std::array<qint32, 4>{20, 15, 25, 25}));
  const THexPrintOptions before;
  const std::array<qint32, 4> saved = defaults;
  defaults = {1, 2, 3, 4};
  const THexPrintOptions after;
  defaults = saved;
  EXPECT_EQ(after.MarginLeft(), 1);
  EXPECT_EQ(after.MarginTop(), 2);
  EXPECT_EQ(after.MarginRight(), 3);
  EXPECT_EQ(after.MarginBottom(), 4);
  EXPECT_EQ(before.MarginLeft(), 20);
  EXPECT_EQ(before.MarginBottom(), 25);
}

} // namespace
