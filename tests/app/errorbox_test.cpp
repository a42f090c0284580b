// SPDX-License-Identifier: GPL-3.0-or-later
// The application's message boxes.
#include "app/errorbox.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

// Inform runs a modal box and blocks until it closes. The zero-delay timer fires inside that box's
// event loop, records its icon and text, and accepts it so Inform returns. The icon starts as
// Critical, so the check fails if the timer never ran.
TEST(ErrorBox, ExpectedConditionsArePlainMessagesWithoutAnIcon) {
  QMessageBox::Icon icon = QMessageBox::Critical;
  QString text;
  QTimer::singleShot(0, [&] {
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    icon = box->icon();
    text = box->text();
    box->accept();
  });
  errorbox::Inform(QStringLiteral("No match found."));
  EXPECT_EQ(icon, QMessageBox::NoIcon);
  EXPECT_EQ(text, QStringLiteral("No match found."));
}
