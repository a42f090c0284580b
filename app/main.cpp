// SPDX-License-Identifier: GPL-3.0-or-later
// Tarvel's entry point: the batch modes of the command line, else the main
// window.
#include "app/application.h"
#include "app/cli.h"
#include "app/errorbox.h"
#include "app/mainwindow.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <memory>

int main(int argc, char **argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i)
    arguments << QString::fromLocal8Bit(argv[i]);
  QString file;
  {
    // The command line is read, and the batch modes run, before any GUI
    // object exists, so none of that needs a display. This application
    // gets the program's name only: Qt's own options on the command line
    // (-platform) are the window's and must not choose its platform.
    int coreArgc = 1;
    char *coreArgv[] = {argv[0], nullptr};
    // A report is laid out with fonts, which need a GUI application; the
    // offscreen platform gives it one without a display.
    std::unique_ptr<QCoreApplication> core;
    if (cli::NeedsFonts(arguments)) {
      qputenv("QT_QPA_PLATFORM", "offscreen");
      core = std::make_unique<QGuiApplication>(coreArgc, coreArgv);
    } else {
      core = std::make_unique<QCoreApplication>(coreArgc, coreArgv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("tarvel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TARVEL_VERSION));
    if (const std::optional<int> status = cli::RunBatch(arguments))
      return *status;
    file = cli::WindowFile(arguments);
  }

  TApplication app(argc, argv);
  TfmMain window;
  window.show();
  if (!file.isEmpty())
    errorbox::Guard([&] { window.OpenModule(file); });
  return app.exec();
}
