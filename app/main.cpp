// Tarvel's entry point: the batch modes of the command line, else the main
// window.
#include "app/application.h"
#include "app/cli.h"
#include "app/errorbox.h"
#include "app/mainwindow.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <memory>
#include <vector>

int main(int argc, char **argv) {
  {
    // The batch modes are decided and run before any GUI object exists, so
    // they need no display. The core application gets its own copy of the
    // arguments: it may take some out, and the window's application needs
    // them all.
    int coreArgc = argc;
    std::vector<char *> coreArgv(argv, argv + argc);
    coreArgv.push_back(nullptr);
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
      arguments << QString::fromLocal8Bit(argv[i]);
    // A report is laid out with fonts, which need a GUI application; the
    // offscreen platform gives it one without a display.
    std::unique_ptr<QCoreApplication> core;
    if (cli::NeedsFonts(arguments)) {
      qputenv("QT_QPA_PLATFORM", "offscreen");
      core = std::make_unique<QGuiApplication>(coreArgc, coreArgv.data());
    } else {
      core = std::make_unique<QCoreApplication>(coreArgc, coreArgv.data());
    }
    QCoreApplication::setApplicationName(QStringLiteral("tarvel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TARVEL_VERSION));
    if (const std::optional<int> status = cli::RunBatch(QCoreApplication::arguments()))
      return *status;
  }

  TApplication app(argc, argv);
  QCommandLineParser parser;
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("Module file to open at start."),
                               QStringLiteral("[file]"));
  parser.process(app);

  TfmMain window;
  window.show();
  const QStringList files = parser.positionalArguments();
  if (!files.isEmpty())
    errorbox::Guard([&] { window.OpenModule(files.constFirst()); });
  return app.exec();
}
