// SPDX-License-Identifier: GPL-3.0-or-later
// Files dragged onto the main window on a real X server, from a drag source
// of the test's own with xdotool's pointer: what the source is told.
#include "x11util.h"

#include "app/errorbox.h"
#include "app/mainwindow.h"

#include <QDir>
#include <QDrag>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWindow>
#include <gtest/gtest.h>
#include <optional>

using namespace x11test;

namespace {

// Drags the paths as a file manager does once the pointer moves with the
// button down, and keeps what the drop told it.
class TFileSource : public QWidget {
public:
  QStringList Paths;
  std::optional<Qt::DropAction> Result;

protected:
  void mouseMoveEvent(QMouseEvent *event) override {
    if (!(event->buttons() & Qt::LeftButton) || Result)
      return;
    auto *mime = new QMimeData;
    QList<QUrl> urls;
    for (const QString &path : Paths)
      urls << QUrl::fromLocalFile(path);
    mime->setUrls(urls);
    QDrag drag(this);
    drag.setMimeData(mime);
    Result = drag.exec(Qt::CopyAction | Qt::LinkAction, Qt::CopyAction);
  }
};

QStringList MoveTo(QPoint at) {
  return {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("sleep"),
          QStringLiteral("0.3")};
}

} // namespace

TEST(X11WindowDrop, FolderDraggedOntoTheWindowIsRefused) {
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  QStringList errors;
  errorbox::SetSink([&](const QString &m) { errors << m; });
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.mod")));
  const QString folder = dir.filePath(QStringLiteral("folder.mod"));
  TfmMain window;
  window.setGeometry(300, 60, 837, 685);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  TFileSource source;
  source.setGeometry(20, 60, 200, 200);
  source.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&source));

  const QPoint from = source.mapToGlobal(QPoint(100, 100));
  const QPoint to = window.mapToGlobal(QPoint(400, 300));
  const struct {
    QStringList paths;
    Qt::DropAction told;
  } cases[] = {
      {{folder}, Qt::IgnoreAction},
      {{folder, dir.filePath(QStringLiteral("gone.mod"))}, Qt::IgnoreAction},
      {{dir.filePath(QStringLiteral("gone.mod"))}, Qt::IgnoreAction},
  };
  auto drag = [&](const QStringList &paths) -> std::optional<Qt::DropAction> {
    source.Paths = paths;
    source.Result.reset();
    QStringList script = MoveTo(from);
    script << QStringLiteral("mousedown") << QStringLiteral("1") << QStringLiteral("sleep") << QStringLiteral("0.3");
    script << MoveTo(from + QPoint(20, 0)) << MoveTo((from + to) / 2) << MoveTo(to + QPoint(-4, 0)) << MoveTo(to);
    script << QStringLiteral("mouseup") << QStringLiteral("1");
    const TRun run = x11test::Run(QStringLiteral("xdotool"), script);
    EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
    (void)QTest::qWaitFor([&] { return source.Result.has_value(); }, 5000);
    return source.Result;
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.paths.join(QLatin1Char(' ')).toStdString());
    EXPECT_EQ(drag(c.paths), c.told);
    EXPECT_EQ(window.windowHandle()->title(), QStringLiteral("Tarvel"));
  }
  // A module file is taken, and the source told it was copied.
  QFile file(dir.filePath(QStringLiteral("21.mod")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray(64, '\0'));
  file.close();
  EXPECT_EQ(drag({file.fileName()}), Qt::CopyAction);
  // Opened once the drop is over.
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return window.windowHandle()->title() == QStringLiteral("Tarvel - 21.mod"); }, 5000))
      << window.windowHandle()->title().toStdString();
  errorbox::SetSink({});
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}
