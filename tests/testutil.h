// Small helpers shared by the tests.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <random>

namespace testutil {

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

} // namespace testutil
