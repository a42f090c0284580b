// SPDX-License-Identifier: GPL-3.0-or-later
// Small helpers shared by the tests.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstdint>
#include <optional>
#include <random>

namespace testutil {

// Module sums written out here rather than taken from the code under test:
// the little-endian 32-bit word sum of a "ROYL" module, the byte sum of an
// older one.
inline std::uint32_t WordSum(const QByteArray &b) {
  std::uint32_t s = 0;
  for (qsizetype i = 0; i + 4 <= b.size(); i += 4)
    s += qFromLittleEndian<quint32>(b.constData() + i);
  return s;
}

inline std::uint8_t ByteSum(const QByteArray &b) {
  std::uint8_t s = 0;
  for (char c : b)
    s = std::uint8_t(s + std::uint8_t(c));
  return s;
}

inline QByteArray RandomBytes(qsizetype size, std::uint32_t seed = 1) {
  std::mt19937 rng(seed);
  QByteArray bytes(size, '\0');
  for (auto &b : bytes)
    b = char(rng() & 0xFF);
  return bytes;
}

inline void WriteFile(const QString &path, const QByteArray &bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
    throw std::runtime_error("cannot write test file");
}

// The first line of each message: a read error says on its second line
// what was wrong and where.
inline QStringList FirstLines(const QStringList &messages) {
  QStringList out;
  for (const QString &m : messages)
    out << m.section(QLatin1Char('\n'), 0, 0);
  return out;
}

inline QByteArray ReadFile(const QString &path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    return {};
  return f.readAll();
}

// Standard output of a program that ran and exited with 0; nothing else.
inline std::optional<QByteArray> ToolOutput(const QString &program, const QStringList &args) {
  QProcess process;
  process.start(program, args);
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    return std::nullopt;
  return process.readAllStandardOutput();
}

// A PDF file's page count and its text laid out as on the page, through
// poppler's pdfinfo and pdftotext; nothing when either fails.
struct TPdf {
  int Pages = 0;
  QString Text;
};
inline std::optional<TPdf> ReadPdf(const QString &path) {
  const std::optional<QByteArray> info = ToolOutput(QStringLiteral("pdfinfo"), {path});
  const std::optional<QByteArray> text =
      ToolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
  if (!info || !text)
    return std::nullopt;
  TPdf pdf;
  pdf.Text = QString::fromUtf8(*text);
  for (const QByteArray &line : info->split('\n'))
    if (line.startsWith("Pages:"))
      pdf.Pages = line.mid(6).trimmed().toInt();
  return pdf;
}

} // namespace testutil
