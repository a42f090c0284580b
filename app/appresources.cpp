// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/appresources.h"

#include <QtGlobal>

void InitAppResources() {
  // The function-local static runs Q_INIT_RESOURCE once only, thread-safely.
  static const bool done = [] {
    Q_INIT_RESOURCE(app);
    return true;
  }();
  (void)done;
}
