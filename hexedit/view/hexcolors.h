// SPDX-License-Identifier: GPL-3.0-or-later
// The hex editor's colour set: the 13 colour roles its painting uses, with
// their defaults. The control owns one and repaints on Changed.
#pragma once

#include <QColor>
#include <QObject>

// A QObject so that each colour is a Q_PROPERTY that can be read and written by name; every
// property maps to one getter and setter pair below.
class THexColors : public QObject {
  Q_OBJECT
  Q_PROPERTY(QColor Background READ Background WRITE SetBackground)
  Q_PROPERTY(QColor ChangedBackground READ ChangedBackground WRITE SetChangedBackground)
  Q_PROPERTY(QColor ChangedText READ ChangedText WRITE SetChangedText)
  Q_PROPERTY(QColor CursorFrame READ CursorFrame WRITE SetCursorFrame)
  Q_PROPERTY(QColor Offset READ Offset WRITE SetOffset)
  Q_PROPERTY(QColor OddColumn READ OddColumn WRITE SetOddColumn)
  Q_PROPERTY(QColor EvenColumn READ EvenColumn WRITE SetEvenColumn)
  Q_PROPERTY(QColor CurrentOffsetBackground READ CurrentOffsetBackground WRITE SetCurrentOffsetBackground)
  Q_PROPERTY(QColor OffsetBackground READ OffsetBackground WRITE SetOffsetBackground)
  Q_PROPERTY(QColor CurrentOffset READ CurrentOffset WRITE SetCurrentOffset)
  Q_PROPERTY(QColor Grid READ Grid WRITE SetGrid)
  Q_PROPERTY(QColor NonFocusCursorFrame READ NonFocusCursorFrame WRITE SetNonFocusCursorFrame)
  Q_PROPERTY(QColor ActiveFieldBackground READ ActiveFieldBackground WRITE SetActiveFieldBackground)
public:
  // Defaults; the system colours come from the application palette.
  explicit THexColors(QObject *parent = nullptr);

  // Copies all 13 colours through the setters when source is a THexColors;
  // anything else (or nothing) is ignored.
  void Assign(const QObject *source);

  // Getters return the stored colour by value; setters pass theirs to Store, which writes and
  // emits Changed only on a difference, so for example SetGrid(Grid()) emits nothing.
  [[nodiscard]] QColor Background() const { return background_; }
  void SetBackground(const QColor &value) { Store(background_, value); }
  [[nodiscard]] QColor ChangedBackground() const { return changedBackground_; }
  void SetChangedBackground(const QColor &value) { Store(changedBackground_, value); }
  [[nodiscard]] QColor ChangedText() const { return changedText_; }
  void SetChangedText(const QColor &value) { Store(changedText_, value); }
  [[nodiscard]] QColor CursorFrame() const { return cursorFrame_; }
  void SetCursorFrame(const QColor &value) { Store(cursorFrame_, value); }
  [[nodiscard]] QColor Offset() const { return offset_; }
  void SetOffset(const QColor &value) { Store(offset_, value); }
  [[nodiscard]] QColor OddColumn() const { return oddColumn_; }
  void SetOddColumn(const QColor &value) { Store(oddColumn_, value); }
  [[nodiscard]] QColor EvenColumn() const { return evenColumn_; }
  void SetEvenColumn(const QColor &value) { Store(evenColumn_, value); }
  [[nodiscard]] QColor CurrentOffsetBackground() const { return currentOffsetBackground_; }
  void SetCurrentOffsetBackground(const QColor &value) { Store(currentOffsetBackground_, value); }
  [[nodiscard]] QColor OffsetBackground() const { return offsetBackground_; }
  void SetOffsetBackground(const QColor &value) { Store(offsetBackground_, value); }
  [[nodiscard]] QColor CurrentOffset() const { return currentOffset_; }
  void SetCurrentOffset(const QColor &value) { Store(currentOffset_, value); }
  [[nodiscard]] QColor Grid() const { return grid_; }
  void SetGrid(const QColor &value) { Store(grid_, value); }
  [[nodiscard]] QColor NonFocusCursorFrame() const { return nonFocusCursorFrame_; }
  void SetNonFocusCursorFrame(const QColor &value) { Store(nonFocusCursorFrame_, value); }
  [[nodiscard]] QColor ActiveFieldBackground() const { return activeFieldBackground_; }
  void SetActiveFieldBackground(const QColor &value) { Store(activeFieldBackground_, value); }

Q_SIGNALS:
  // A colour changed; for Background the control takes it as its own colour.
  void Changed();

private:
  // The only write path the setters use; the constructor assigns the fields directly, so building
  // a set never emits Changed.
  void Store(QColor &slot, const QColor &value);

  // Besides the data cells, this also fills the bands right of and below the grid in PaintBands,
  // outside the gutter and ruler strips.
  QColor background_;
  QColor changedBackground_;
  QColor changedText_;
  QColor cursorFrame_;
  // Text colour of the gutter offsets and ruler labels, except on the caret's row or ruler column,
  // where CurrentOffset is used instead.
  QColor offset_;
  QColor oddColumn_;
  QColor evenColumn_;
  // Fills the caret row's whole gutter cell, but in the ruler only the character box of the caret
  // column's label; the ruler cell around it keeps OffsetBackground.
  QColor currentOffsetBackground_;
  // Fills the corner cells, the gutter and the ruler, and in PaintBands the strips that continue
  // them past the grid.
  QColor offsetBackground_;
  QColor currentOffset_;
  // Pen for the grid lines of the data cells and the spacer column, and the grid colour handed to
  // the gutter edges.
  QColor grid_;
  // Frames the caret's character box when the control is unfocused and showPositionIfNotFocused_
  // is set; while focused, the mirrored frame uses CursorFrame.
  QColor nonFocusCursorFrame_;
  QColor activeFieldBackground_;
};
