// Tarvel's entry point: command line, then the main window.
#include "app/application.h"
#include "app/errorbox.h"
#include "app/mainwindow.h"

#include <QCommandLineParser>

int main(int argc, char **argv) {
  TApplication app(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Editor for module 21 of a hard drive's service area: SMART attributes and raw bytes."));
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
