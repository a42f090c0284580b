// SPDX-License-Identifier: GPL-3.0-or-later
// The look the main window's pages share.
#include "app/editorlook.h"

#include "hexedit/ext/hexeditorex.h"
#include "hexedit/view/hexcolors.h"

QFont PixelFont(const QString &family, int pixels, QFont::StyleHint hint) {
  QFont font(family);
  font.setStyleHint(hint);
  font.setPixelSize(pixels);
  return font;
}

void ConfigureHexEditor(THexEditorEx &editor) {
  editor.SetBytesPerRow(16);
  editor.SetBytesPerColumn(1);
  editor.SetTranslation(THexTranslationKind::tkASCII);
  editor.SetOffsetFormat(QStringLiteral("-!10:0x|"));
  editor.SetClipboardAsHexText(true);
  editor.SetOleDragDrop(false);
  editor.SetBackupExtension(QStringLiteral(".bak"));
  editor.SetFocusFrame(true);
  editor.SetDrawGridLines(false);
  editor.setFont(PixelFont(QStringLiteral("Courier New"), 16, QFont::TypeWriter));
  // Stored with the form: the editor's font stays the one printed with.
  editor.SetPrintFont(PixelFont(QStringLiteral("Courier New"), 15, QFont::TypeWriter));
  editor.SetUseEditorFontForPrinting(true);
  THexPrintOptions print;
  print.SetMarginLeft(20);
  print.SetMarginTop(15);
  print.SetMarginRight(25);
  print.SetMarginBottom(25);
  print.SetFlags(PrintFlagBit(pfSelectionBold) | PrintFlagBit(pfMonochrome));
  editor.SetPrintOptions(print);
  // The system colours (window, button face, shadow, highlight) are the
  // set's defaults; the fixed ones are named here.
  THexColors colors;
  colors.SetChangedBackground(QColor(0xFF, 0xFF, 0xA8));
  colors.SetChangedText(QColor(128, 0, 0));
  colors.SetCursorFrame(QColor(0, 0, 128));
  colors.SetOffset(QColor(0, 0, 0));
  colors.SetOddColumn(QColor(0, 0, 255));
  colors.SetEvenColumn(QColor(0, 0, 128));
  colors.SetNonFocusCursorFrame(QColor(0, 255, 255));
  editor.SetColors(&colors);
}
