// SPDX-License-Identifier: GPL-3.0-or-later
// The extended control's settings text: its table of published properties
// with their getters and setters, and the paint lock that applying a text
// holds.
#include "base/exceptions.h"
#include "hexedit/ext/hexeditorex.h"
#include "hexedit/ext/settingstext.h"
#include "hexedit/view/hexcolors.h"

#include <QScopeGuard>
#include <type_traits>

using namespace hexsettings;

namespace {

// One property of the text: its full dotted name, what it takes, and how it
// is read and written.
struct TPublicProperty {
  // FindProperty matches this name case-insensitively; GetPublicProperties writes it exactly as
  // spelled here.
  const char *Name;
  // ParseValue reads a line's text by this type, and ValueText writes the value by it.
  TValueType Type;
  TValue (*Get)(const THexEditorEx &);
  // A setter may throw Exception; SetPublicProperties reports that as an invalid value for the
  // line.
  void (*Set)(THexEditorEx &, const TValue &);
};

// Names for the Translation enumeration, handed to its TValueType. The value itself travels as the
// enum's integer through ToValue and FromValue.
constexpr std::array<const char *, 6> TranslationNames{"tkAsIs", "tkDos8", "tkASCII", "tkMac", "tkBCD", "tkCustom"};
constexpr std::array<const char *, 4> CaretKindNames{"ckFull", "ckLeft", "ckBottom", "ckAuto"};
// These names follow the bit order FontStyleMask uses: bold 1, italic 2, underline 4, strike-out
// 8.
constexpr std::array<const char *, 4> FontStyleNames{"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};
constexpr std::array<const char *, 6> PrintFlagNames{"pfSelectionOnly",      "pfSelectionBold",   "pfMonochrome",
                                                     "pfUseBackgroundColor", "pfCurrentViewOnly", "pfIncludeRuler"};

// Larger fonts only make cells of thousands of pixels; the wheel's zoom
// stops at 2 points at the other end.
constexpr qint32 MaxFontPoints = 1000;

constexpr TValueType Boolean{TValueKind::Boolean};
constexpr TValueType Integer{TValueKind::Integer};
// Limited to 0..255; used for both charsets and RulerNumberBase.
constexpr TValueType Byte{TValueKind::Integer, 0, 255};
constexpr TValueType Char{TValueKind::Char};
constexpr TValueType Color{TValueKind::Color};
constexpr TValueType Text{TValueKind::String};
// SetFontPoints passes the integer to setPointSize as it is, so this range is the only bound on a
// font size.
constexpr TValueType FontSize{TValueKind::Integer, 1, MaxFontPoints};
constexpr TValueType FontStyle{TValueKind::Set, 0, 0, FontStyleNames};

// Where a property lives: the control itself or one of its objects.
struct TSelf {
  static THexEditorEx &Of(THexEditorEx &e) { return e; }
  static const THexEditorEx &Of(const THexEditorEx &e) { return e; }
};
struct TColorsOf {
  // Colors() yields a mutable object even from a const control, so this one Of serves both getter
  // and setter.
  static THexColors &Of(const THexEditorEx &e) { return *e.Colors(); }
};
struct TPrintOptionsOf {
  static THexPrintOptions &Of(THexEditorEx &e) { return e.PrintOptions(); }
  static const THexPrintOptions &Of(const THexEditorEx &e) { return e.PrintOptions(); }
};

template <class> struct TSetterArg;
// Takes the property's type from the setter's parameter and strips const and reference; a const
// QColor & parameter gives QColor.
template <class C, class A> struct TSetterArg<void (C::*)(A)> { using Type = std::remove_cvref_t<A>; };
// Needed because noexcept is part of a member function's type, so the specialization above does
// not match noexcept setters.
template <class C, class A> struct TSetterArg<void (C::*)(A) noexcept> { using Type = std::remove_cvref_t<A>; };

// Packs red into the low byte, then green, then blue, and drops alpha. For example, red 0x12,
// green 0x34 and blue 0x56 give 0x563412.
qint64 ColorValue(const QColor &c) { return qint64(c.red()) | qint64(c.green()) << 8 | qint64(c.blue()) << 16; }
// Undoes ColorValue; any bits above the low 24 are ignored.
QColor ValueColor(qint64 v) { return QColor(int(v & 0xFF), int(v >> 8 & 0xFF), int(v >> 16 & 0xFF)); }

// A char goes through uint8_t, so a char above 127 becomes 128..255 instead of a negative number.
// Bools, enums and integers become qint64.
template <class T> TValue ToValue(const T &v) {
  if constexpr (std::is_same_v<T, QString>)
    return v;
  else if constexpr (std::is_same_v<T, QColor>)
    return ColorValue(v);
  else if constexpr (std::is_same_v<T, char>)
    return qint64(std::uint8_t(v));
  else
    return qint64(v);
}

template <class T> T FromValue(const TValue &v) {
  if constexpr (std::is_same_v<T, QString>) {
    return std::get<QString>(v);
  } else {
    // std::get throws std::bad_variant_access if the value holds the other alternative.
    const qint64 n = std::get<qint64>(v);
    // Any nonzero number reads as true, a char keeps only its low byte, and enums and integers are
    // cast directly.
    if constexpr (std::is_same_v<T, QColor>)
      return ValueColor(n);
    else if constexpr (std::is_same_v<T, bool>)
      return n != 0;
    else if constexpr (std::is_same_v<T, char>)
      return char(std::uint8_t(n));
    else
      return static_cast<T>(n);
  }
}

// A property reached through a getter and a setter of its owner.
template <class Owner, auto Get, auto Set> constexpr TPublicProperty Prop(const char *name, TValueType type) {
  using T = typename TSetterArg<decltype(Set)>::Type;
  // The getter's result is converted to T first, for example an enum or a narrower integer. The
  // two captureless lambdas decay to the function pointers the struct holds.
  return {name, type, [](const THexEditorEx &e) { return ToValue<T>(T((Owner::Of(e).*Get)())); },
          [](THexEditorEx &e, const TValue &v) { (Owner::Of(e).*Set)(FromValue<T>(v)); }};
}

template <auto Get, auto Set> constexpr TPublicProperty Own(const char *name, TValueType type) {
  return Prop<TSelf, Get, Set>(name, type);
}
template <auto Get, auto Set> constexpr TPublicProperty Colour(const char *name) {
  return Prop<TColorsOf, Get, Set>(name, Color);
}
template <auto Get, auto Set> constexpr TPublicProperty Printing(const char *name, TValueType type) {
  return Prop<TPrintOptionsOf, Get, Set>(name, type);
}

// --- the two fonts: the control's own and the print font ---

template <bool Print> QFont FontOf(const THexEditorEx &e) { return Print ? e.PrintFont() : e.font(); }

template <bool Print> void PutFont(THexEditorEx &e, const QFont &f) {
  if constexpr (Print) {
    // Changing a part of the print font is no new print font: the switch
    // to the editor's font stays as it is.
    const bool useEditorFont = e.UseEditorFontForPrinting();
    // SetPrintFont may change the use-editor-font flag, so the flag is saved before the call and
    // restored after it.
    e.SetPrintFont(f);
    e.SetUseEditorFontForPrinting(useEditorFont);
  } else {
    e.setFont(f);
  }
}

template <bool Print> TValue FontName(const THexEditorEx &e) { return FontOf<Print>(e).family(); }
template <bool Print> void SetFontName(THexEditorEx &e, const TValue &v) {
  QFont f = FontOf<Print>(e);
  f.setFamily(std::get<QString>(v));
  PutFont<Print>(e, f);
}

// Pixel-sized fonts are counted in points at the screen's resolution.
template <bool Print> TValue FontPoints(const THexEditorEx &e) {
  const QFont f = FontOf<Print>(e);
  // pointSizeF is not positive for a pixel-sized font. For example, 16 px at a logical 96 dpi
  // gives 16 × 72 / 96 = 12 points.
  return qint64(f.pointSizeF() > 0 ? qRound(f.pointSizeF()) : qRound(f.pixelSize() * 72.0 / e.logicalDpiY()));
}
template <bool Print> void SetFontPoints(THexEditorEx &e, const TValue &v) {
  QFont f = FontOf<Print>(e);
  // setPointSize is always used, so writing a size turns a pixel-sized font into a point-sized
  // one.
  f.setPointSize(int(std::get<qint64>(v)));
  PutFont<Print>(e, f);
}

template <bool Print> TValue FontStyleMask(const THexEditorEx &e) {
  const QFont f = FontOf<Print>(e);
  return qint64(f.bold() ? 1 : 0) | (f.italic() ? 2 : 0) | (f.underline() ? 4 : 0) | (f.strikeOut() ? 8 : 0);
}
template <bool Print> void SetFontStyleMask(THexEditorEx &e, const TValue &v) {
  const qint64 mask = std::get<qint64>(v);
  QFont f = FontOf<Print>(e);
  // Each of the four styles is set or cleared, so a mask of 0 removes all of them.
  f.setBold(mask & 1);
  f.setItalic(mask & 2);
  f.setUnderline(mask & 4);
  f.setStrikeOut(mask & 8);
  PutFont<Print>(e, f);
}

template <bool Print>
constexpr std::array<TPublicProperty, 3> FontParts(const char *name, const char *size, const char *style) {
  // Three entries over the same font, for name, size and style; each setter rereads the current
  // font before changing its part.
  return {{{name, Text, FontName<Print>, SetFontName<Print>},
           {size, FontSize, FontPoints<Print>, SetFontPoints<Print>},
           {style, FontStyle, FontStyleMask<Print>, SetFontStyleMask<Print>}}};
}

using E = THexEditorEx;
using C = TCustomHexEditor;
using H = THexColors;
using P = THexPrintOptions;

// In the order the properties are declared: the toolkit's font first, then
// the grid control's, then the extended control's own.
const std::vector<TPublicProperty> &PublishedProperties() {
  // Built once, on first call. The order here is both the output order of GetPublicProperties and
  // the search order of FindProperty.
  static const std::vector<TPublicProperty> table = [] {
    // The constexpr arrays are spliced into the list by element, so each font keeps its position
    // among the other entries.
    constexpr auto screenFont = FontParts<false>("Font.Name", "Font.Size", "Font.Style");
    constexpr auto printFont = FontParts<true>("PrintFont.Name", "PrintFont.Size", "PrintFont.Style");
    return std::vector<TPublicProperty>{
        Own<&E::FontCharset, &E::SetFontCharset>("Font.Charset", Byte),
        Own<&E::FontColor, &E::SetFontColor>("Font.Color", Color),
        screenFont[0],
        screenFont[1],
        screenFont[2],
        Own<&C::AutoBytesPerRow, &C::SetAutoBytesPerRow>("AutoBytesPerRow", Boolean),
        Own<&C::BytesPerRow, &C::SetBytesPerRow>("BytesPerRow", Integer),
        Own<&C::BytesPerColumn, &C::SetBytesPerColumn>("BytesPerColumn", Integer),
        Own<&C::Translation, &C::SetTranslation>("Translation", {TValueKind::Enumeration, 0, 0, TranslationNames}),
        Own<&C::OffsetFormat, &C::SetOffsetFormat>("OffsetFormat", Text),
        Own<&C::CaretKind, &C::SetCaretKind>("CaretKind", {TValueKind::Enumeration, 0, 0, CaretKindNames}),
        Colour<&H::Background, &H::SetBackground>("Colors.Background"),
        Colour<&H::ChangedBackground, &H::SetChangedBackground>("Colors.ChangedBackground"),
        Colour<&H::ChangedText, &H::SetChangedText>("Colors.ChangedText"),
        Colour<&H::CursorFrame, &H::SetCursorFrame>("Colors.CursorFrame"),
        Colour<&H::Offset, &H::SetOffset>("Colors.Offset"),
        Colour<&H::OddColumn, &H::SetOddColumn>("Colors.OddColumn"),
        Colour<&H::EvenColumn, &H::SetEvenColumn>("Colors.EvenColumn"),
        Colour<&H::CurrentOffsetBackground, &H::SetCurrentOffsetBackground>("Colors.CurrentOffsetBackground"),
        Colour<&H::OffsetBackground, &H::SetOffsetBackground>("Colors.OffsetBackground"),
        Colour<&H::CurrentOffset, &H::SetCurrentOffset>("Colors.CurrentOffset"),
        Colour<&H::Grid, &H::SetGrid>("Colors.Grid"),
        Colour<&H::NonFocusCursorFrame, &H::SetNonFocusCursorFrame>("Colors.NonFocusCursorFrame"),
        Colour<&H::ActiveFieldBackground, &H::SetActiveFieldBackground>("Colors.ActiveFieldBackground"),
        Own<&C::FocusFrame, &C::SetFocusFrame>("FocusFrame", Boolean),
        Own<&C::SwapNibbles, &C::SetSwapNibbles>("SwapNibbles", Boolean),
        Own<&C::MaskChar, &C::SetMaskChar>("MaskChar", Char),
        Own<&C::NoSizeChange, &C::SetNoSizeChange>("NoSizeChange", Boolean),
        Own<&C::AllowInsertMode, &C::SetAllowInsertMode>("AllowInsertMode", Boolean),
        Own<&C::DrawGridLines, &C::SetDrawGridLines>("DrawGridLines", Boolean),
        Own<&C::ReadOnlyView, &C::SetReadOnlyView>("ReadOnlyView", Boolean),
        Own<&C::HideSelection, &C::SetHideSelection>("HideSelection", Boolean),
        Own<&C::GraySelectionIfNotFocused, &C::SetGraySelectionIfNotFocused>("GraySelectionIfNotFocused", Boolean),
        Own<&C::GutterWidth, &C::SetGutterWidth>("GutterWidth", Integer),
        Own<&C::MaxUndo, &C::SetMaxUndo>("MaxUndo", Integer),
        Own<&C::InsertMode, &C::SetInsertMode>("InsertMode", Boolean),
        Own<&C::HexLowerCase, &C::SetHexLowerCase>("HexLowerCase", Boolean),
        Own<&C::DrawGutter3D, &C::SetDrawGutter3D>("DrawGutter3D", Boolean),
        Own<&C::ShowRuler, &C::SetShowRuler>("ShowRuler", Boolean),
        Own<&C::BytesPerUnit, &C::SetBytesPerUnit>("BytesPerUnit", Integer),
        Own<&C::RulerBytesPerUnit, &C::SetRulerBytesPerUnit>("RulerBytesPerUnit", Integer),
        Own<&C::ShowPositionIfNotFocused, &C::SetShowPositionIfNotFocused>("ShowPositionIfNotFocused", Boolean),
        Own<&C::UnicodeChars, &C::SetUnicodeChars>("UnicodeChars", Boolean),
        Own<&C::UnicodeBigEndian, &C::SetUnicodeBigEndian>("UnicodeBigEndian", Boolean),
        Own<&C::BytesPerBlock, &C::SetBytesPerBlock>("BytesPerBlock", Integer),
        Own<&C::SeparateBlocksInCharField, &C::SetSeparateBlocksInCharField>("SeparateBlocksInCharField", Boolean),
        Own<&C::FindProgress, &C::SetFindProgress>("FindProgress", Boolean),
        Own<&C::RulerNumberBase, &C::SetRulerNumberBase>("RulerNumberBase", Byte),
        Own<&E::CreateBackup, &E::SetCreateBackup>("CreateBackup", Boolean),
        Own<&E::BackupExtension, &E::SetBackupExtension>("BackupExtension", Text),
        Own<&E::OleDragDrop, &E::SetOleDragDrop>("OleDragDrop", Boolean),
        Own<&E::ClipboardAsHexText, &E::SetClipboardAsHexText>("ClipboardAsHexText", Boolean),
        Own<&E::FlushClipboardAtShutDown, &E::SetFlushClipboardAtShutDown>("FlushClipboardAtShutDown", Boolean),
        Own<&E::SupportsOtherClipFormats, &E::SetSupportsOtherClipFormats>("SupportsOtherClipFormats", Boolean),
        Printing<&P::MarginLeft, &P::SetMarginLeft>("PrintOptions.MarginLeft", Integer),
        Printing<&P::MarginTop, &P::SetMarginTop>("PrintOptions.MarginTop", Integer),
        Printing<&P::MarginRight, &P::SetMarginRight>("PrintOptions.MarginRight", Integer),
        Printing<&P::MarginBottom, &P::SetMarginBottom>("PrintOptions.MarginBottom", Integer),
        Printing<&P::PageHeader, &P::SetPageHeader>("PrintOptions.PageHeader", Text),
        Printing<&P::PageFooter, &P::SetPageFooter>("PrintOptions.PageFooter", Text),
        Printing<&P::Flags, &P::SetFlags>("PrintOptions.Flags", {TValueKind::Set, 0, 0, PrintFlagNames}),
        Own<&E::PrintFontCharset, &E::SetPrintFontCharset>("PrintFont.Charset", Byte),
        Own<&E::PrintFontColor, &E::SetPrintFontColor>("PrintFont.Color", Color),
        printFont[0],
        printFont[1],
        printFont[2],
        Own<&E::UseEditorFontForPrinting, &E::SetUseEditorFontForPrinting>("UseEditorFontForPrinting", Boolean),
        Own<&E::ZoomOnWheel, &E::SetZoomOnWheel>("ZoomOnWheel", Boolean),
    };
  }();
  return table;
}

const TPublicProperty *FindProperty(QStringView name) {
  for (const TPublicProperty &p : PublishedProperties())
    if (name.compare(QLatin1StringView(p.Name), Qt::CaseInsensitive) == 0)
      return &p;
  return nullptr;
}

} // namespace

// The font colour is stored as the palette's Text colour.
QColor THexEditorEx::FontColor() const { return palette().color(QPalette::Text); }

void THexEditorEx::SetFontColor(const QColor &value) {
  QPalette pal = palette();
  pal.setColor(QPalette::Text, value);
  // The palette is copied, changed and set back in full, because palette() gives only a copy.
  setPalette(pal);
}

bool THexEditorEx::IsPublicProperty(const QString &name) {
  if (!IsListedName(name))
    return false;
  // A listed name is public unless the OnQueryPublicProperty handler sets isPublic to false.
  bool isPublic = true;
  if (OnQueryPublicProperty)
    OnQueryPublicProperty(this, name, isPublic);
  return isPublic;
}

QString THexEditorEx::GetPublicProperties() {
  QString text;
  for (const TPublicProperty &p : PublishedProperties())
    if (IsPublicProperty(QLatin1StringView(p.Name)))
      text += QLatin1StringView(p.Name) + u'=' + ValueText(p.Get(*this), p.Type) + u'\n';
  return text;
}

void THexEditorEx::SetPublicProperties(const QString &text) {
  // The lock is held across all setters so the view repaints once at the end. The scope guard
  // releases it even when a Raise call throws.
  BeginPaintLock();
  const auto unlock = qScopeGuard([this] { EndPaintLock(); });
  for (const TSettingsLine &line : SplitSettingsText(text)) {
    // A name that IsListedName rejects, or that the handler hides, is skipped without error.
    // RaiseUnknownProperty is reached only for a name that passes that check yet has no table
    // entry.
    if (!IsPublicProperty(line.Name))
      continue;
    const TPublicProperty *property = FindProperty(line.Name);
    if (!property)
      RaiseUnknownProperty(line);
    const std::optional<TValue> value = ParseValue(line.Value, property->Type);
    // An empty optional means the text did not parse as the property's type.
    if (!value)
      RaiseInvalidValue(line);
    try {
      property->Set(*this, *value);
    } catch (const Exception &e) {
      // Only Exception is caught here, and its message is reported against the line; other
      // exception types pass through unchanged.
      RaiseInvalidValue(line, e.Message());
    }
  }
}

int THexEditorEx::EndPaintLock() {
  // The count never drops below zero; an extra call at zero still asks for a repaint.
  if (paintLockCount_ > 0)
    --paintLockCount_;
  // With nested locks, the first EndPaintLock leaves the count at 1 and repaints nothing; only the
  // outermost one repaints.
  if (paintLockCount_ == 0)
    viewport()->update();
  return paintLockCount_;
}

void THexEditorEx::Paint(QPainter &painter, const QRect &dirty) {
  // While the lock is held, paints are skipped entirely; the update in EndPaintLock redraws the
  // view afterwards.
  if (paintLockCount_ > 0)
    return;
  TCustomHexEditor::Paint(painter, dirty);
}
