// Tarvel's entry point: command line, then the main window.
#include "app/application.h"
#include "app/errorbox.h"
#include "app/mainwindow.h"

#include <QCommandLineParser>

namespace {

void SetUpParser(QCommandLineParser &parser) {
  parser.setApplicationDescription(
      QStringLiteral("Editor for module 21 of a hard drive's service area: SMART attributes and raw bytes."));
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("Module file to open at start."),
                               QStringLiteral("[file]"));
}

void NameApplication() {
  QCoreApplication::setOrganizationName(QStringLiteral("Tarvel"));
  QCoreApplication::setApplicationName(QStringLiteral("Tarvel"));
  QCoreApplication::setApplicationVersion(QStringLiteral(TARVEL_VERSION));
}

} // namespace

int main(int argc, char **argv) {
  {
    // The command line is read before any window system is touched, so
    // --help and --version work without a display.
    QCoreApplication core(argc, argv);
    NameApplication();
    QCommandLineParser parser;
    SetUpParser(parser);
    parser.parse(core.arguments());
    if (parser.isSet(QStringLiteral("help")))
      parser.showHelp(0);
    if (parser.isSet(QStringLiteral("version")))
      parser.showVersion();
  }

  // The application object strips Qt's own options (-style fusion ...), so
  // the file is read from what it leaves.
  TApplication app(argc, argv);
  QCommandLineParser parser;
  SetUpParser(parser);
  parser.parse(app.arguments());
  const QStringList files = parser.positionalArguments();
  TfmMain window;
  window.show();
  if (!files.isEmpty())
    errorbox::Guard([&] { window.OpenModule(files.constFirst()); });
  return app.exec();
}
