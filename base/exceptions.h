// SPDX-License-Identifier: GPL-3.0-or-later
// Exception classes raised by the hex editor and the module model. Every
// error carries a ready-to-show message; the application's error box shows
// whatever reaches the event loop, and MessageOf gives the text of any
// exception the same way wherever it is shown.
#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

class Exception : public std::exception {
public:
  explicit Exception(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}
  [[nodiscard]] const QString &Message() const noexcept { return message_; }
  [[nodiscard]] const char *what() const noexcept override { return utf8_.constData(); }

private:
  QString message_;
  QByteArray utf8_;
};

// The hex editor control's own errors, with fixed English texts.
class EHexEditor : public Exception {
  using Exception::Exception;
};

// Stream failures of in-memory and file streams.
class EStreamError : public Exception {
  using Exception::Exception;
};
class EReadError : public EStreamError {
public:
  EReadError() : EStreamError(QStringLiteral("Stream read error")) {}
  // The same text with a second line saying what was wrong and where.
  explicit EReadError(const QString &detail) : EStreamError(QStringLiteral("Stream read error\n") + detail) {}
};
class EWriteError : public EStreamError {
public:
  EWriteError() : EStreamError(QStringLiteral("Stream write error")) {}
  using EStreamError::EStreamError;
};

// A file could not be opened or created.
class EFOpenError : public EStreamError {
  using EStreamError::EStreamError;
};
class EFCreateError : public EStreamError {
  using EStreamError::EStreamError;
};

// The text an exception is shown with, the same in the error box, on the
// command line and for a failed drop: an Exception's own message, "Out of
// memory" for a failed allocation, what() of any other.
[[nodiscard]] QString MessageOf(const std::exception &error);
