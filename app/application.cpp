// SPDX-License-Identifier: GPL-3.0-or-later
// The application object.
#include "app/application.h"

#include "app/errorbox.h"
#include "hexedit/ext/hexdragdrop.h"

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv) {
  setOrganizationName(QStringLiteral("Tarvel"));
  setApplicationName(QStringLiteral("Tarvel"));
  setApplicationVersion(QStringLiteral(TARVEL_VERSION));
  // The desktop entry's name, so that a Wayland desktop matches the windows
  // to the entry (its StartupWMClass does that on X11).
  setDesktopFileName(QStringLiteral("org.example.tarvel"));
  // A failed drop into a hex editor shows in the same error box as the
  // errors that reach the event loop.
  hexdnd::SetExceptionHandler(
      [](std::exception_ptr error) { errorbox::Guard([&] { std::rethrow_exception(error); }); });
}

bool TApplication::notify(QObject *receiver, QEvent *event) {
  bool result = false;
  errorbox::Guard([&] { result = QApplication::notify(receiver, event); });
  return result;
}
