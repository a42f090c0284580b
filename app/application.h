// SPDX-License-Identifier: GPL-3.0-or-later
// The application object: a last line of defence that shows any exception
// reaching the event loop in the error box instead of ending the program.
#pragma once

#include <QApplication>

class TApplication : public QApplication {
  Q_OBJECT
public:
  TApplication(int &argc, char **argv);
  bool notify(QObject *receiver, QEvent *event) override;
};
