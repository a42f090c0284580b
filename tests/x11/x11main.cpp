// SPDX-License-Identifier: GPL-3.0-or-later
// Entry point of the tests on a real X server. With --copy-and-wait the
// program is instead a Tarvel window that copies three bytes, says so on
// standard output and closes when a line arrives on standard input: the
// tests start it to see what the clipboard offers after Tarvel is gone.
#include "x11util.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  if (argc > 1 && qstrcmp(argv[1], "--copy-and-wait") == 0)
    return x11test::CopyAndWait();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
