// SPDX-License-Identifier: GPL-3.0-or-later
// The text an exception is shown with: one rule for the error box, the
// command line and a failed drop.
#include "base/exceptions.h"

#include <gtest/gtest.h>
#include <new>
#include <stdexcept>

namespace {

QString Shown(const std::exception &error) { return MessageOf(error); }

} // namespace

TEST(MessageOf, OwnExceptionsShowTheirMessageAndOthersTheirWhat) {
  const QString umlauts = QStringLiteral("Datei \u00fcberschrieben");
  EXPECT_EQ(Shown(Exception(umlauts)), umlauts);
  EXPECT_EQ(Shown(EHexEditor(QStringLiteral("Invalid hex text"))), QStringLiteral("Invalid hex text"));
  EXPECT_EQ(Shown(EReadError()), QStringLiteral("Stream read error"));
  EXPECT_EQ(Shown(EReadError(QStringLiteral("the file is 3 bytes"))),
            QStringLiteral("Stream read error\nthe file is 3 bytes"));
  EXPECT_EQ(Shown(EWriteError()), QStringLiteral("Stream write error"));
  EXPECT_EQ(Shown(EFCreateError(QStringLiteral("Cannot create file \"a\"."))),
            QStringLiteral("Cannot create file \"a\"."));
  EXPECT_EQ(Shown(std::bad_alloc()), QStringLiteral("Out of memory"));
  // A foreign exception's what() is taken as UTF-8.
  EXPECT_EQ(Shown(std::runtime_error("caf\xc3\xa9")), QStringLiteral("caf\u00e9"));
}

TEST(MessageOf, AnExceptionsWhatIsItsMessageInUtf8) {
  const Exception error(QStringLiteral("\u00c5 and \u00df"));
  EXPECT_STREQ(error.what(), "\xc3\x85 and \xc3\x9f");
}
