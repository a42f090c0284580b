// SPDX-License-Identifier: GPL-3.0-or-later
// The hex editor's colour set.
#include "hexedit/view/hexcolors.h"

#include <QGuiApplication>
#include <QPalette>

THexColors::THexColors(QObject *parent) : QObject(parent) {
  // The window, button-face, -shadow and -highlight system colours are read
  // from the application palette once, when the set is made.
  const QPalette palette = QGuiApplication::palette();
  // Background and ActiveFieldBackground both start as the active palette's Base colour, and Grid
  // and OffsetBackground both start as its Button colour; the other defaults are fixed colours.
  background_ = palette.color(QPalette::Active, QPalette::Base);
  changedBackground_ = QColor(255, 255, 168);
  changedText_ = QColor(128, 0, 0);
  cursorFrame_ = QColor(0, 0, 128);
  offset_ = QColor(0, 0, 0);
  oddColumn_ = QColor(0, 0, 255);
  evenColumn_ = QColor(0, 0, 128);
  currentOffsetBackground_ = palette.color(QPalette::Active, QPalette::Dark);
  offsetBackground_ = palette.color(QPalette::Active, QPalette::Button);
  currentOffset_ = palette.color(QPalette::Active, QPalette::Light);
  grid_ = palette.color(QPalette::Active, QPalette::Button);
  nonFocusCursorFrame_ = QColor(0, 255, 255);
  activeFieldBackground_ = palette.color(QPalette::Active, QPalette::Base);
}

// Writes and emits Changed only when the colour really differs, so setting a colour to its current
// value, or assigning an identical set, emits nothing and so triggers no repaint.
void THexColors::Store(QColor &slot, const QColor &value) {
  if (slot == value)
    return;
  slot = value;
  Q_EMIT Changed();
}

// Each setter signals on its own, so a source that differs in k colours emits Changed k times,
// anywhere from 0 to 13, and a listener reacting to an early signal sees the set only partly
// copied.
void THexColors::Assign(const QObject *source) {
  const auto *other = qobject_cast<const THexColors *>(source);
  if (!other || other == this)
    return;
  SetBackground(other->Background());
  SetChangedText(other->ChangedText());
  SetCursorFrame(other->CursorFrame());
  SetNonFocusCursorFrame(other->NonFocusCursorFrame());
  SetOffset(other->Offset());
  SetOddColumn(other->OddColumn());
  SetEvenColumn(other->EvenColumn());
  SetChangedBackground(other->ChangedBackground());
  SetCurrentOffsetBackground(other->CurrentOffsetBackground());
  SetCurrentOffset(other->CurrentOffset());
  SetOffsetBackground(other->OffsetBackground());
  SetActiveFieldBackground(other->ActiveFieldBackground());
  SetGrid(other->Grid());
}
