// SPDX-License-Identifier: GPL-3.0-or-later
// Scrolling by rows or columns moves the pixels already painted and repaints
// only what the move uncovers; what shows is what a full repaint draws.
#include "inputfixture.h"

#include <QPaintEvent>
#include <QScreen>
#include <QWindow>

using namespace inputtest;

namespace {

// Collects the regions the viewport is asked to paint.
class TPaintRecorder : public QObject {
public:
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::Paint)
      painted += static_cast<QPaintEvent *>(event)->region();
    return false;
  }
  [[nodiscard]] qint64 Area() const {
    qint64 area = 0;
    for (const QRect &r : painted)
      area += qint64(r.width()) * r.height();
    return area;
  }
  QRegion painted;
};

class Scrolling : public InputTest {
protected:
  // The viewport as the window shows it now.
  QImage Shown() const {
    const QPoint at = ed->viewport()->mapTo(&window, QPoint(0, 0));
    const QSize size = ed->viewport()->size();
    return window.windowHandle()
        ->screen()
        ->grabWindow(window.winId(), at.x(), at.y(), size.width(), size.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  }
  QImage Fresh() const { return ed->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
  // Whatever earlier changes left to paint is painted first.
  void Settle() {
    for (int round = 0; round < 10; ++round) {
      recorder.painted = QRegion();
      QTest::qWait(20);
      if (recorder.painted.isEmpty())
        break;
    }
    recorder.painted = QRegion();
  }
  void TearDown() override { ed->viewport()->removeEventFilter(&recorder); }
  TPaintRecorder recorder;
};

} // namespace

TEST_F(Scrolling, AOneRowScrollRepaintsOneRowAndShowsWhatAFullRepaintDraws) {
  QByteArray bytes(64 * 1024, '\0');
  for (int i = 0; i < bytes.size(); ++i)
    bytes[i] = char(i * 7 + i / 16);
  Load(bytes);
  ed->SetShowRuler(true);
  Put({0x35, TPlace::Second});
  ed->SelectRange(0x50, 0x8F);
  const int row = ed->DefaultRowHeight();
  const qint64 rowArea = qint64(row) * ed->viewport()->width();

  ed->viewport()->installEventFilter(&recorder);
  Settle();
  // Down, down, up: the caret row moves up and back; the selection too.
  for (int step : {1, 1, -1}) {
    recorder.painted = QRegion();
    const int top = ed->TopRow();
    ed->SetTopRow(top + step);
    ASSERT_EQ(ed->TopRow(), top + step);
    QApplication::processEvents();
    EXPECT_GT(recorder.Area(), 0) << step;
    EXPECT_LE(recorder.Area(), 2 * rowArea) << step;
    EXPECT_EQ(Shown(), Fresh()) << "after scrolling by " << step;
  }
}

TEST_F(Scrolling, AOneColumnScrollRepaintsOneColumnAndShowsWhatAFullRepaintDraws) {
  QByteArray bytes(4096, '\0');
  for (int i = 0; i < bytes.size(); ++i)
    bytes[i] = char(i * 13 + i / 32);
  Load(bytes);
  ed->SetShowRuler(true);
  ed->SetBytesPerRow(64); // far wider than the view
  Put({0x12, TPlace::Second});
  ed->SelectRange(0x05, 0x4A);
  ASSERT_GT(ed->MaxLeftCol(), ed->LeftCol() + 2);
  const int height = ed->viewport()->height();

  ed->viewport()->installEventFilter(&recorder);
  // A mirrored grid moves its columns the other way.
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    ed->setLayoutDirection(direction);
    ed->SetLeftCol(0);
    Settle();
    // Right, right, left: the caret, the selection and the ruler move along.
    for (int step : {1, 1, -1}) {
      recorder.painted = QRegion();
      const int left = ed->LeftCol();
      const int moved = ed->ColWidth(step > 0 ? left : left - 1);
      ed->SetLeftCol(left + step);
      ASSERT_EQ(ed->LeftCol(), left + step);
      QApplication::processEvents();
      EXPECT_GT(recorder.Area(), 0) << step << " " << direction;
      EXPECT_LE(recorder.Area(), 2 * qint64(moved) * height + qint64(ed->CW()) * ed->DefaultRowHeight())
          << step << " " << direction;
      EXPECT_EQ(Shown(), Fresh()) << "after scrolling by " << step << " " << direction;
    }
  }
}
