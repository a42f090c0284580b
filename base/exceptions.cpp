// SPDX-License-Identifier: GPL-3.0-or-later
// The text an exception is shown with.
#include "base/exceptions.h"

#include <new>

QString MessageOf(const std::exception &error) {
  if (const auto *own = dynamic_cast<const Exception *>(&error))
    return own->Message();
  if (dynamic_cast<const std::bad_alloc *>(&error))
    return QStringLiteral("Out of memory");
  return QString::fromUtf8(error.what());
}
