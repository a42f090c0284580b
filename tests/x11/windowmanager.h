// SPDX-License-Identifier: GPL-3.0-or-later
// A window manager on the tests' X server, for what only one shows: frames
// and title bars, where a restored window lands, minimizing and restoring.
#pragma once

#include <QProcess>
#include <QTemporaryDir>

namespace x11test {

class TWindowManager {
public:
  TWindowManager() = default;
  TWindowManager(const TWindowManager &) = delete;
  TWindowManager &operator=(const TWindowManager &) = delete;
  ~TWindowManager();

  // Starts openbox, leaving a 40-pixel strip at the bottom of the screen
  // as a panel would, so that the available area differs from the screen,
  // and waits until it frames windows. A window manager already running is
  // kept and used instead. Returns whether windows get frames.
  [[nodiscard]] bool Start();
  void Stop();

private:
  QProcess process_;
  QTemporaryDir dir_;
};

} // namespace x11test
