// SPDX-License-Identifier: GPL-3.0-or-later
// What the main window takes from a drop: a file, and nothing else.
#include "app/mainwindow.h"
#include "tools/modulebuilder.h"
#include "windowfixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

using modulebuilder::Build;
using modulebuilder::TModuleOptions;

namespace {

class WindowDrop : public TWindowTest {
protected:
  // Dragged over the window and let go: whether the window took the drag
  // and the drop.
  std::pair<bool, bool> Drop(const QStringList &paths) {
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString &path : paths)
      urls << QUrl::fromLocalFile(path);
    mime.setUrls(urls);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &drop);
    // The file is opened once the drop is over.
    QCoreApplication::processEvents();
    return {enter.isAccepted(), drop.isAccepted()};
  }
};

} // namespace

TEST_F(WindowDrop, DraggedFolderIsRefusedWithNoDropEffect) {
  const auto first = Build(TModuleOptions{});
  const QString file = Write("first.mod", first.Image);
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.mod")));
  const QString folder = dir.filePath(QStringLiteral("folder.mod"));
  EXPECT_EQ(Drop({file}), std::make_pair(true, true));
  EXPECT_EQ(ShownTitle(), QStringLiteral("Tarvel - first.mod"));

  // The first dropped item decides: a folder, or a path that is gone.
  const QStringList refused[] = {{folder}, {folder, file}, {dir.filePath(QStringLiteral("gone.mod"))}};
  for (const QStringList &paths : refused) {
    SCOPED_TRACE(paths.join(QLatin1Char(' ')).toStdString());
    EXPECT_EQ(Drop(paths), std::make_pair(false, false));
    EXPECT_EQ(ShownTitle(), QStringLiteral("Tarvel - first.mod"));
    EXPECT_EQ(window.Document().Image(), first.Image);
  }
  EXPECT_TRUE(errors.isEmpty());
}
