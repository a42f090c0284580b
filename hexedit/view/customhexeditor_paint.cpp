// SPDX-License-Identifier: GPL-3.0-or-later
// Painting of the hex editor control: the text cells (corner, ruler,
// gutter), the data cells with their colours, frames and grid lines, the
// bands beside and below the grid, the gutter edges and the caret.
//
// Without an OnDrawCell handler the characters of a row are collected by
// colour and drawn as glyph runs once the row's cells are filled; what shows
// is the same as one clipped character per cell, since only glyphs that stay
// inside their character box take this way (the others are drawn one by one
// with their own clip).
#include "hexedit/view/customhexeditor.h"

#include "hexedit/model/hexlayout.h"
#include "hexedit/view/hexcolors.h"
#include "hexedit/view/hexpaint.h"

#include <QFocusEvent>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QPainter>
#include <QScopeGuard>
#include <QStyleHints>
#include <QTimerEvent>
#include <array>
#include <limits>
#include <optional>

namespace {
constexpr quint32 NoGlyph = std::numeric_limits<quint32>::max();

// Corrections of a mirrored painter until the returned guard goes (nothing
// without mirroring):
// - Upright: text and icons read left to right in a mirrored grid too, so
//   they are drawn without the mirroring, at the visual place of their box
//   (THexGrid::VisualRect).
// - PenShift: a pen drawn without antialiasing covers the pixel right of a
//   coordinate, which the mirroring turns into the pixel left of the
//   mirrored one; lines and outlines move back by that pixel.
enum class TMirrorFix { Upright, PenShift };

[[nodiscard]] auto FixMirror(QPainter &painter, bool mirrored, TMirrorFix kind) {
  if (mirrored) {
    painter.save();
    if (kind == TMirrorFix::Upright)
      painter.resetTransform();
    else
      painter.translate(1, 0);
  }
  return qScopeGuard([&painter, mirrored] {
    if (mirrored)
      painter.restore();
  });
}
} // namespace

struct TCustomHexEditor::TPaintContext {
  TGridDrawInfo info;
  QRect dirty;
  bool focused = false;
  qint32 dataSize = 0;
  int lastCol = 0;
  std::vector<int> colX; // left edge of each visible column, -1 when not shown
  std::array<QChar, 256> display{};
  const char *digits = nullptr;
  QColor fontColor;

  // Characters of the current row waiting to be drawn, one run per colour.
  struct TRun {
    QRgb color;
    QList<quint32> glyphs;
    QList<QPointF> positions;
  };
  std::vector<TRun> runs;
  bool batch = true;                       // false while a handler draws: everything in cell order
  std::vector<THexBackgroundRange> ranges; // of the row being drawn, kept for its memory
};

void TCustomHexEditor::BackgroundRangesChanged() { viewport()->update(); }

quint32 TCustomHexEditor::GlyphOf(QChar ch) {
  quint32 &slot = glyphs_[ch.unicode()];
  if (slot != 0)
    return slot;
  slot = NoGlyph;
  if (!rawFont_.isValid() || !rawFont_.supportsCharacter(ch))
    return slot;
  const QList<quint32> indexes = rawFont_.glyphIndexesForString(QString(ch));
  if (indexes.size() != 1 || indexes[0] == 0)
    return slot;
  // Only a glyph that stays inside its character box may skip the clip.
  const QRectF bounds = rawFont_.boundingRect(indexes[0]);
  if (bounds.left() < -0.5 || bounds.right() > cw_ + 0.5 || ascent_ + bounds.bottom() > ch_ + 0.5)
    return slot;
  slot = indexes[0] == NoGlyph ? NoGlyph : indexes[0];
  return slot;
}

void TCustomHexEditor::DrawSingleChar(QPainter &painter, const QRect &box, QChar ch, const QColor &color) {
  if (ch.isNull())
    return;
  const auto upright = FixMirror(painter, Mirrored(), TMirrorFix::Upright);
  painter.save();
  painter.setClipRect(VisualRect(box));
  painter.setPen(color);
  QFont f = font();
  if (UnicodeChars()) {
    // A wide character shrinks until it fits the cell, down to size 1.
    const bool pixels = f.pixelSize() > 0;
    int size = pixels ? f.pixelSize() : f.pointSize();
    while (size >= 2 && QFontMetrics(f).horizontalAdvance(ch) > cw_) {
      --size;
      if (pixels)
        f.setPixelSize(size);
      else
        f.setPointSize(size);
    }
    painter.setFont(f);
  }
  painter.drawText(VisualRect(box), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, QString(ch));
  painter.restore();
}

void TCustomHexEditor::Paint(QPainter &painter, const QRect &dirty) {
  TPaintContext pc;
  pc.info = CalcDrawInfo();
  pc.dirty = dirty;
  pc.focused = hasFocus();
  pc.dataSize = DataSize();
  pc.lastCol = GridColCount() - 1;
  pc.batch = !OnDrawCell;
  pc.fontColor = palette().color(QPalette::Text);
  const THexTranslator &translator = core_->Translator();
  for (int b = 0; b < 256; ++b)
    pc.display[std::size_t(b)] = translator.DataByteToDisplay(std::uint8_t(b));
  pc.digits = translator.HexDigits();
  pc.colX.assign(std::size_t(std::max(0, GridColCount())), -1);
  {
    int x = 0;
    for (int col = 0; col < FixedCols() && col < GridColCount(); ++col) {
      pc.colX[std::size_t(col)] = x;
      x += ColWidth(col);
    }
    x = pc.info.Horz.FixedBoundary;
    for (int col = pc.info.Horz.FirstGridCell; col <= pc.info.Horz.LastVisibleCell; ++col) {
      pc.colX[std::size_t(col)] = x;
      x += ColWidth(col);
    }
  }
  // Painting reads state; the field recorded per cell lasts for the cell only.
  const bool savedField = core_->PositionInCharField();

  PaintTextCells(painter, pc);
  int y = pc.info.Vert.FixedBoundary;
  for (int row = pc.info.Vert.FirstGridCell; row <= pc.info.Vert.LastVisibleCell; ++row) {
    const int h = RowHeight(row);
    if (h > 0 && y < dirty.bottom() + 1 && y + h > dirty.top())
      PaintDataRow(painter, pc, row, y, h);
    y += h;
  }
  PaintBands(painter, pc);

  core_->SetPositionInCharField(savedField);
  paintedPosition_ = -1;
  paintedPositionInHex_ = false;
  paintedPositionSelected_ = false;

  if (pc.focused && caretOn_ && !caretRect_.isEmpty())
    hexpaint::DrawCaret(painter, caretRect_.topLeft(), caretShape_);
}

// ---------------------------------------------------------------- characters

void TCustomHexEditor::PutChar(QPainter &painter, TPaintContext &pc, QChar ch, const QRect &box, const QColor &color) {
  if (ch.isNull() || box.isEmpty())
    return;
  const quint32 glyph = pc.batch ? GlyphOf(ch) : NoGlyph;
  if (glyph == NoGlyph) {
    DrawSingleChar(painter, box, ch, color);
    return;
  }
  const QRgb rgb = color.rgba();
  auto run =
      std::find_if(pc.runs.begin(), pc.runs.end(), [rgb](const TPaintContext::TRun &r) { return r.color == rgb; });
  if (run == pc.runs.end()) {
    pc.runs.push_back({rgb, {}, {}});
    run = pc.runs.end() - 1;
  }
  run->glyphs.append(glyph);
  run->positions.append(QPointF(VisualRect(box).left(), box.top() + ascent_));
}

void TCustomHexEditor::FlushChars(QPainter &painter, TPaintContext &pc) {
  const auto upright = FixMirror(painter, Mirrored(), TMirrorFix::Upright);
  for (TPaintContext::TRun &run : pc.runs) {
    if (run.glyphs.isEmpty())
      continue;
    QGlyphRun glyphs;
    glyphs.setRawFont(rawFont_);
    glyphs.setGlyphIndexes(run.glyphs);
    glyphs.setPositions(run.positions);
    painter.setPen(QColor::fromRgba(run.color));
    painter.drawGlyphRun(QPointF(0, 0), glyphs);
    run.glyphs.clear();
    run.positions.clear();
  }
}

// ---------------------------------------------------------------- text cells

void TCustomHexEditor::PaintTextCell(QPainter &painter, TPaintContext &pc, int col, int row, const QRect &cell,
                                     QString text, const QColor &brush, const QColor &textBackground,
                                     const QColor &textColor) {
  const QRect box = col == 0 ? cell : hexpaint::CharBox(cell, cw_);
  if (OnDrawCell) {
    paintedPosition_ = -1;
    paintedPositionInHex_ = false;
    paintedPositionSelected_ = false;
    bool defaultDraw = true;
    OnDrawCell(painter, col, row, text, box, defaultDraw);
    if (!defaultDraw)
      return;
  }
  if (col == 0) {
    painter.fillRect(cell, brush);
    const auto upright = FixMirror(painter, Mirrored(), TMirrorFix::Upright);
    hexpaint::DrawGutterText(painter, VisualRect(cell), text, {brush, textBackground, textColor}, Mirrored());
    return;
  }
  painter.fillRect(cell, brush);
  if (text.isEmpty())
    return;
  // The text background lies behind the text only, which in a character
  // box is the box.
  painter.fillRect(box, textBackground);
  if (text.size() == 1)
    PutChar(painter, pc, text[0], box, textColor);
  else if (!text.trimmed().isEmpty()) {
    const auto upright = FixMirror(painter, Mirrored(), TMirrorFix::Upright);
    painter.save();
    painter.setClipRect(VisualRect(box));
    painter.setPen(textColor);
    painter.drawText(VisualRect(box), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, text);
    painter.restore();
  }
}

void TCustomHexEditor::PaintTextCells(QPainter &painter, TPaintContext &pc) {
  const THexColors &c = *colors_;
  const auto &horz = pc.info.Horz;
  const auto &vert = pc.info.Vert;
  const int caretCol = Col();
  const int caretRow = Row();
  const auto visibleRows = [&](int from, int to, auto &&each) {
    for (int row = from; row <= to; ++row) {
      const int h = RowHeight(row);
      if (h <= 0)
        continue;
      each(row);
    }
  };
  const auto cellOf = [&](int col, int row) { return CellRect(col, row); };

  if (showRuler_) {
    // Mirrored, each label still reads left to right: its characters go to
    // the mirrored places within the label's columns.
    const int unit = UsedRulerBytesPerUnit();
    const int charLabel = std::max(1, UnicodeChars() ? unit / 2 : unit);
    const auto rulerIndex = [this](int index, int group) {
      return Mirrored() ? hexlayout::MirroredInGroup(index, group) : index;
    };
    const int caretPlace = ShownDigitColumn(caretCol);
    // Corner cells, then the ruler over the visible scrolling columns.
    visibleRows(0, std::min(1, GridRowCount() - 1), [&](int row) {
      for (int col = 0; col < 2 && col < GridColCount(); ++col) {
        const QRect cell = cellOf(col, row);
        if (cell.width() > 0 && cell.intersects(pc.dirty))
          PaintTextCell(painter, pc, col, row, cell, QString(), c.OffsetBackground(), c.OffsetBackground(), c.Offset());
      }
      for (int col = horz.FirstGridCell; col <= horz.LastVisibleCell; ++col) {
        const QRect cell = cellOf(col, row);
        if (cell.width() <= 0 || !cell.intersects(pc.dirty))
          continue;
        QString text;
        if (col == GapColumn())
          text = QStringLiteral("  ");
        else if (IsCharColumn(col))
          text = QString(hexlayout::RulerChar(charRuler_, rulerIndex(col - FirstCharColumn(), charLabel)));
        else
          text = QString(hexlayout::RulerChar(hexRuler_, rulerIndex(col - hexlayout::FirstDataColumn, 2 * unit)));
        const bool current = col == caretPlace;
        PaintTextCell(painter, pc, col, row, cell, text, c.OffsetBackground(),
                      current ? c.CurrentOffsetBackground() : c.OffsetBackground(),
                      current ? c.CurrentOffset() : c.Offset());
      }
      FlushChars(painter, pc);
    });
  }

  // The gutter: offsets with their bookmark icons; the spacer only carries a
  // grid line.
  visibleRows(vert.FirstGridCell, vert.LastVisibleCell, [&](int row) {
    const QRect gutter = cellOf(0, row);
    if (gutter.width() > 0 && gutter.intersects(pc.dirty)) {
      const qint64 start = hexlayout::RowStart(row, BytesPerRow());
      const bool current = row == caretRow;
      const QColor back = current ? c.CurrentOffsetBackground() : c.OffsetBackground();
      PaintTextCell(painter, pc, 0, row, gutter, GetOffsetText(start), back, back,
                    current ? c.CurrentOffset() : c.Offset());
      for (int n = 0; n < BookmarkCount; ++n) {
        const THexBookmark &mark = Bookmark(n);
        if (mark.Position >= 0 && RowOfPosition(mark.Position) == row) {
          const auto upright = FixMirror(painter, Mirrored(), TMirrorFix::Upright);
          const QRect icon = VisualRect(QRect(hexpaint::BookmarkIconPos(gutter), QSize(10, 10)));
          bookmarkIcons_.Draw(painter, icon.x(), icon.y(), n + (mark.InCharField ? 10 : 0));
        }
      }
    }
    if (drawGridLines_) {
      const QRect spacer = cellOf(1, row);
      if (spacer.width() > 0) {
        const auto shift = FixMirror(painter, Mirrored(), TMirrorFix::PenShift);
        painter.setPen(c.Grid());
        painter.drawLine(spacer.left(), spacer.bottom(), spacer.right(), spacer.bottom());
      }
    }
  });
}

// ---------------------------------------------------------------- data cells

void TCustomHexEditor::PaintDataRow(QPainter &painter, TPaintContext &pc, int row, int y, int height) {
  const THexColors &c = *colors_;
  const auto &horz = pc.info.Horz;
  const int bpr = BytesPerRow();
  const bool unicode = UnicodeChars();
  const bool swap = SwapNibbles();
  const int gap = GapColumn();
  const int firstChar = FirstCharColumn();
  const int lastHex = LastHexColumn();
  const int caretCol = Col();
  const int caretRow = Row();
  const bool caretInChar = caretInCharField_;
  const THexTranslator &translator = core_->Translator();

  const qint64 rowStart = hexlayout::RowStart(row, bpr);
  std::array<std::uint8_t, 257> bytes{};
  const qint64 available = std::clamp<qint64>(pc.dataSize - rowStart, 0, bpr);
  if (available > 0)
    ReadData(bytes.data(), qint32(rowStart), qint32(available));

  hexpaint::TCellState state;
  state.Focused = pc.focused;
  state.HideSelection = hideSelection_;
  state.GraySelectionIfNotFocused = graySelectionIfNotFocused_;
  const qint32 selLast = core_->Selection().Last;

  // The other field's frame mirrors the caret while focused.
  int mirrorCol = -1;
  if (pc.focused && row == caretRow && caretCol >= hexlayout::FirstDataColumn) {
    mirrorCol = OtherFieldColumn(caretCol);
    if (IsCharColumn(caretCol))
      mirrorCol += unicode ? 3 : 1; // the frame is drawn by the unit's last digit
  }

  const auto cellLeft = [&](int col) { return pc.colX[std::size_t(col)]; };

  // The drop marker goes over the drop cell's character once it is drawn.
  std::optional<std::pair<QRect, QColor>> marker;

  // The host's backgrounds of this row, and the run of framed cells being
  // collected; a run ends at a cell that is not framed or not adjacent.
  std::vector<THexBackgroundRange> &ranges = pc.ranges;
  ranges.clear();
  if (OnGetBackgroundRanges && available > 0)
    OnGetBackgroundRanges(rowStart, available, ranges);
  // The first colour of the ranges holding a byte, and whether any frames it.
  const auto backgroundOf = [&](qint64 p, bool &framed) {
    QColor color;
    for (const THexBackgroundRange &r : ranges)
      if (p >= r.First && p < r.First + r.Count) {
        if (!color.isValid())
          color = r.Color;
        framed = framed || r.Framed;
      }
    return color;
  };
  std::vector<QRect> frames;
  const auto frameCell = [&](const QRect &cell) {
    if (!frames.empty() && frames.back().right() + 1 == cell.left())
      frames.back().setRight(cell.right());
    else
      frames.push_back(cell);
  };

  // First pass: fills and characters.
  for (int col = horz.FirstGridCell; col <= horz.LastVisibleCell; ++col) {
    const int w = ColWidth(col);
    if (w <= 0 || col == gap)
      continue;
    const QRect cell(cellLeft(col), y, w, height);
    if (!cell.intersects(pc.dirty))
      continue;
    const bool inChar = col >= firstChar;
    const qint64 offset = inChar ? qint64(col - firstChar) * (unicode ? 2 : 1) : hexlayout::ByteOfHexColumn(col);
    const qint32 p = qint32(std::min<qint64>(rowStart + offset, std::numeric_limits<qint32>::max()));
    paintedPosition_ = p;
    paintedPositionInHex_ = !inChar;
    core_->SetPositionInCharField(inChar);
    state.InHex = !inChar;
    state.Active = inChar == caretInChar;
    state.EdgeColumn = col == pc.lastCol || col == lastHex;
    // Cells past the data have nothing of their own to draw, and no
    // byte to show the hook.
    if (p >= pc.dataSize)
      continue;
    const std::uint8_t b = bytes[std::size_t(offset)];
    QChar ch;
    if (!inChar) {
      // Mirrored, the cell shows the byte's other digit (the digits keep
      // their order).
      const bool high = hexlayout::IsSecondDigit(ShownDigitColumn(col)) == swap;
      ch = QLatin1Char(pc.digits[high ? b >> 4 : b & 15]);
    } else if (unicode) {
      const std::uint8_t second = pc.dataSize - p >= 2 ? bytes[std::size_t(offset + 1)] : 0;
      ch = translator.UnitToDisplay(translator.UnitFromBytes(b, second));
    } else {
      ch = pc.display[b];
    }
    state.Changed = IsByteModified(p) || (unicode && inChar && IsByteModified(p + 1));
    state.OddGroup = inChar || hexpaint::IsOddColumnGroup(col, BytesPerColumn());
    bool framed = false;
    state.Tint = ranges.empty() ? QColor() : backgroundOf(p, framed);
    if (framed)
      frameCell(cell);
    state.Selected = IsSelected(p);
    state.LastSelected = p == selLast;
    paintedPositionSelected_ = state.Selected;
    hexpaint::TCellColors colors = hexpaint::CellColors(state, c, pc.fontColor);
    if (!state.Changed && !state.Selected && DiffersFromReference(p, b))
      colors.TextBackground = referenceBackground_;
    const QRect box = hexpaint::CharBox(cell, cw_);
    if (OnDrawCell) {
      QString text(ch);
      bool defaultDraw = true;
      OnDrawCell(painter, col, row, text, box, defaultDraw);
      if (!defaultDraw)
        continue;
      ch = text.isEmpty() ? QChar() : text[0];
    }
    if (colors.Brush == colors.TextBackground) {
      painter.fillRect(cell, colors.Brush);
    } else {
      painter.fillRect(cell, colors.Brush);
      painter.fillRect(box, colors.TextBackground);
    }
    PutChar(painter, pc, ch, box, colors.Text);
    if (dragMarker_ && col == dropCell_.Col && row == dropCell_.Row)
      marker = {cell, colors.Text};
  }
  FlushChars(painter, pc);
  if (!frames.empty()) {
    painter.save();
    painter.setPen(pc.fontColor);
    painter.setBrush(Qt::NoBrush);
    for (const QRect &frame : frames)
      painter.drawRect(frame.adjusted(0, 0, -1, -1));
    painter.restore();
  }
  if (marker)
    hexpaint::DrawDropMarker(painter, marker->first, marker->second);

  // Second pass: frames and grid lines over the finished cells.
  const auto shift = FixMirror(painter, Mirrored(), TMirrorFix::PenShift);
  const QColor grid = c.Grid();
  for (int col = horz.FirstGridCell; col <= horz.LastVisibleCell; ++col) {
    const int w = ColWidth(col);
    if (w <= 0)
      continue;
    const QRect cell(cellLeft(col), y, w, height);
    if (!cell.intersects(pc.dirty))
      continue;
    if (col == gap) {
      if (drawGridLines_) {
        painter.setPen(grid);
        painter.drawLine(cell.left(), cell.top(), cell.left(), cell.bottom() - 1);
        painter.drawLine(cell.left(), cell.bottom(), cell.right(), cell.bottom());
      }
      continue;
    }
    if (pc.focused) {
      if (col == mirrorCol && IsCharColumn(col)) {
        hexpaint::DrawPositionFrame(painter, hexpaint::CharBox(cell, cw_), focusFrame_, c.CursorFrame(), this);
      } else if (col == mirrorCol) {
        const int firstDigit = OtherFieldColumn(caretCol);
        const int left = cellLeft(firstDigit) >= 0 ? cellLeft(firstDigit) : cell.left();
        const QRect frame(left, cell.top(), cell.left() + cw_ - left, cell.height());
        hexpaint::DrawPositionFrame(painter, frame, focusFrame_, c.CursorFrame(), this);
      }
    } else if (showPositionIfNotFocused_ && col == ShownDigitColumn(caretCol) && row == caretRow) {
      hexpaint::DrawPositionFrame(painter, hexpaint::CharBox(cell, cw_), focusFrame_, c.NonFocusCursorFrame(), this);
    }
    if (drawGridLines_) {
      painter.setPen(grid);
      if (col == pc.lastCol)
        painter.drawLine(cell.right(), cell.top(), cell.right(), cell.bottom() - 1);
      painter.drawLine(cell.left(), cell.bottom(), cell.right(), cell.bottom());
    }
  }
}

// ---------------------------------------------------------------- bands and edges

void TCustomHexEditor::PaintBands(QPainter &painter, const TPaintContext &pc) {
  const THexColors &c = *colors_;
  const auto &horz = pc.info.Horz;
  const auto &vert = pc.info.Vert;
  const int fixedHeight = RowHeight(0) + RowHeight(1);
  const int gutter = GridColCount() > 0 ? ColWidth(0) : 0;
  if (horz.GridBoundary < horz.GridExtent) {
    const int w = horz.GridExtent - horz.GridBoundary;
    painter.fillRect(QRect(horz.GridBoundary, 0, w, vert.GridBoundary), c.Background());
    painter.fillRect(QRect(horz.GridBoundary, 0, w, std::min(fixedHeight, vert.GridBoundary)), c.OffsetBackground());
  }
  if (vert.GridBoundary < vert.GridExtent) {
    const int h = vert.GridExtent - vert.GridBoundary;
    painter.fillRect(QRect(gutter + 1, vert.GridBoundary, horz.GridExtent - gutter - 1, h), c.Background());
    painter.fillRect(QRect(0, vert.GridBoundary, gutter + 1, h), c.OffsetBackground());
  }
  hexpaint::TEdgeInput edge;
  edge.GutterWidth = gutter;
  edge.FixedHeight = fixedHeight;
  edge.ClientWidth = horz.GridExtent;
  edge.ClientHeight = vert.GridExtent;
  edge.ShowRuler = showRuler_;
  edge.DrawGutter3D = drawGutter3D_;
  edge.DrawGridLines = drawGridLines_;
  const QPalette &pal = palette();
  edge.Shadow = pal.color(QPalette::Active, QPalette::Dark);
  edge.Highlight = pal.color(QPalette::Active, QPalette::Light);
  edge.Grid = c.Grid();
  const auto shift = FixMirror(painter, Mirrored(), TMirrorFix::PenShift);
  hexpaint::DrawGutterEdges(painter, edge);
}

// ---------------------------------------------------------------- caret

void TCustomHexEditor::SetCaretRect(const QRect &rect) {
  // A moved caret shows at once and starts its blink over.
  const bool wasOff = !caretOn_;
  caretOn_ = true;
  if (rect == caretRect_) {
    if (wasOff)
      InvalidateRect(caretRect_);
    return;
  }
  InvalidateRect(caretRect_);
  caretRect_ = rect;
  InvalidateRect(caretRect_);
  RestartCaretBlink();
}

void TCustomHexEditor::RebuildCaret() {
  caretShape_ = hexpaint::CaretShape(caretKind_, cw_, ch_, ReadOnlyView(), InsertMode());
  caretOn_ = true;
  RestartCaretBlink();
  InvalidateRect(caretRect_);
}

void TCustomHexEditor::RestartCaretBlink() {
  const int flash = QGuiApplication::styleHints()->cursorFlashTime();
  if (flash > 0 && hasFocus())
    caretTimer_.start(flash / 2, this);
  else
    caretTimer_.stop();
}

void TCustomHexEditor::timerEvent(QTimerEvent *event) {
  if (event->timerId() != caretTimer_.timerId()) {
    THexGrid::timerEvent(event);
    return;
  }
  if (!hasFocus()) {
    caretTimer_.stop();
    caretOn_ = true;
    return;
  }
  caretOn_ = !caretOn_;
  InvalidateRect(caretRect_);
}
