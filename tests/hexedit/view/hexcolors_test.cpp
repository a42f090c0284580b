// SPDX-License-Identifier: GPL-3.0-or-later
// The colour set: defaults, change notification, assignment.
#include "hexedit/view/hexcolors.h"

#include <QGuiApplication>
#include <QMetaProperty>
#include <QPalette>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Palette-derived defaults are checked against the application palette as it stands when the test
// runs, so they hold only while nothing changes that palette between construction and the check.
TEST(HexColors, Defaults) {
  const THexColors colors;
  const QPalette palette = QGuiApplication::palette();
  EXPECT_EQ(colors.Background(), palette.color(QPalette::Base));
  EXPECT_EQ(colors.ChangedBackground(), QColor(255, 255, 168));
  EXPECT_EQ(colors.ChangedText(), QColor(128, 0, 0));
  EXPECT_EQ(colors.CursorFrame(), QColor(0, 0, 128));
  EXPECT_EQ(colors.Offset(), QColor(0, 0, 0));
  EXPECT_EQ(colors.OddColumn(), QColor(0, 0, 255));
  EXPECT_EQ(colors.EvenColumn(), QColor(0, 0, 128));
  EXPECT_EQ(colors.CurrentOffsetBackground(), palette.color(QPalette::Dark));
  EXPECT_EQ(colors.OffsetBackground(), palette.color(QPalette::Button));
  EXPECT_EQ(colors.CurrentOffset(), palette.color(QPalette::Light));
  EXPECT_EQ(colors.Grid(), palette.color(QPalette::Button));
  EXPECT_EQ(colors.NonFocusCursorFrame(), QColor(0, 255, 255));
  EXPECT_EQ(colors.ActiveFieldBackground(), palette.color(QPalette::Base));
}

TEST(HexColors, PublishedInOrder) {
  const QMetaObject &meta = THexColors::staticMetaObject;
  QStringList names;
  // Starting at propertyOffset skips the properties inherited from QObject, so only the thirteen
  // colours are listed, in their declared order.
  for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
    names << QString::fromLatin1(meta.property(i).name());
  EXPECT_EQ(names, (QStringList{"Background", "ChangedBackground", "ChangedText", "CursorFrame", "Offset", "OddColumn",
                                "EvenColumn", "CurrentOffsetBackground", "OffsetBackground", "CurrentOffset", "Grid",
                                "NonFocusCursorFrame", "ActiveFieldBackground"}));
}

TEST(HexColors, ChangedFiresOnlyForRealChanges) {
  THexColors colors;
  QSignalSpy spy(&colors, &THexColors::Changed);
  // Writing back the value already held must not emit Changed; only the later write of a different
  // colour counts.
  colors.SetOddColumn(colors.OddColumn());
  EXPECT_EQ(spy.count(), 0);
  colors.SetOddColumn(Qt::green);
  EXPECT_EQ(colors.OddColumn(), QColor(Qt::green));
  EXPECT_EQ(spy.count(), 1);
}

TEST(HexColors, AssignCopiesAllThirteen) {
  THexColors source, target;
  const QMetaObject &meta = THexColors::staticMetaObject;
  for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
    meta.property(i).write(&source, QColor(i, 2 * i, 3 * i));
  QSignalSpy spy(&target, &THexColors::Changed);
  target.Assign(&source);
  for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
    EXPECT_EQ(meta.property(i).read(&target).value<QColor>(), QColor(i, 2 * i, 3 * i)) << meta.property(i).name();
  // One Changed per property, so Assign goes through the setters one colour at a time rather than
  // emitting once for the whole set.
  EXPECT_EQ(spy.count(), 13);

  // Anything that is not a colour set leaves it alone.
  QTimer notColors;
  // A QObject of another type and a null pointer are both ignored: nothing is copied and no signal
  // fires.
  target.Assign(&notColors);
  target.Assign(nullptr);
  EXPECT_EQ(target.Grid(), source.Grid());
  EXPECT_EQ(spy.count(), 13);
}

} // namespace
