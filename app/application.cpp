// The application object.
#include "app/application.h"

#include "app/errorbox.h"

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv) {
  setOrganizationName(QStringLiteral("Tarvel"));
  setApplicationName(QStringLiteral("Tarvel"));
  setApplicationVersion(QStringLiteral(TARVEL_VERSION));
}

bool TApplication::notify(QObject *receiver, QEvent *event) {
  bool result = false;
  errorbox::Guard([&] { result = QApplication::notify(receiver, event); });
  return result;
}
