// SPDX-License-Identifier: GPL-3.0-or-later
// The application's error box.
#include "app/errorbox.h"

#include "base/exceptions.h"

#include <QApplication>
#include <QMessageBox>

namespace errorbox {

namespace {
TSink &Sink() {
  static TSink sink;
  return sink;
}
TSink &MessageSink() {
  static TSink sink;
  return sink;
}
} // namespace

void SetMessageSink(TSink sink) { MessageSink() = std::move(sink); }

// When a message sink is set it takes the message and no box is shown; otherwise a modal box with
// no icon waits for Ok, titled with the application's name and owned by the active window, if
// there is one.
void Inform(const QString &message) {
  if (MessageSink()) {
    MessageSink()(message);
    return;
  }
  QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), message, QMessageBox::Ok,
                  QApplication::activeWindow());
  box.exec();
}

void SetSink(TSink sink) { Sink() = std::move(sink); }

void Show(const QString &message) {
  if (Sink()) {
    Sink()(message);
    return;
  }
  QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationName(), message);
}

// Only exceptions derived from std::exception are caught and shown through Show, so a set sink
// receives their text; any other exception still propagates to the caller.
bool Guard(const std::function<void()> &handler) {
  try {
    handler();
    return true;
  } catch (const std::exception &e) {
    Show(MessageOf(e));
  }
  return false;
}

} // namespace errorbox
