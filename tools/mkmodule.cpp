// SPDX-License-Identifier: GPL-3.0-or-later
// tarvel-mkmodule: writes a synthetic module 21 file, for trying Tarvel out
// and for test fixtures with the edge cases a real drive rarely gives.
#include "tools/modulebuilder.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSaveFile>
#include <cstdio>

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("tarvel-mkmodule"));
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Writes a synthetic module 21 file with a SMART attribute table."));
  parser.addHelpOption();
  const QCommandLineOption older(QStringLiteral("older"),
                                 QStringLiteral("Older generation: no \"ROYL\" signature, byte checksum."));
  // The default 1280 is 0x500, the version from which the builder writes 4-byte directory entries
  // and the 32-byte section header.
  const QCommandLineOption dirVersion(QStringLiteral("dir-version"),
                                      QStringLiteral("Directory version (default 1280; below 1280: 2-byte entries)."),
                                      QStringLiteral("n"), QStringLiteral("1280"));
  const QCommandLineOption secVersion(
      QStringLiteral("section-version"),
      QStringLiteral("Attribute section version (default 1280; below 1280: short header)."), QStringLiteral("n"),
      QStringLiteral("1280"));
  const QCommandLineOption noAttr(QStringLiteral("no-attributes"), QStringLiteral("Leave out section 10."));
  // This option has no default, so EntryCount is overridden only when it is given; otherwise the
  // builder stores the real count.
  const QCommandLineOption count(QStringLiteral("entry-count"),
                                 QStringLiteral("Store this directory entry count instead of the real one."),
                                 QStringLiteral("n"));
  const QCommandLineOption trailing(QStringLiteral("trailing"), QStringLiteral("Append n bytes at the end."),
                                    QStringLiteral("n"), QStringLiteral("0"));
  const QCommandLineOption badSum(QStringLiteral("bad-checksum"), QStringLiteral("Leave the checksum field zero."));
  parser.addOptions({older, dirVersion, secVersion, noAttr, count, trailing, badSum});
  parser.addPositionalArgument(QStringLiteral("out"), QStringLiteral("File to write."));
  parser.process(app);
  // With no output path, or more than one, showHelp prints the help and exits with code 2.
  if (parser.positionalArguments().size() != 1)
    parser.showHelp(2);

  modulebuilder::TModuleOptions options;
  options.Royl = !parser.isSet(older);
  // Text that is not a number, or is above 65535, converts to 0, which selects the 2-byte entries
  // and the short header.
  options.DirectoryVersion = parser.value(dirVersion).toUShort();
  options.SectionVersion = parser.value(secVersion).toUShort();
  options.WithAttributeSection = !parser.isSet(noAttr);
  if (parser.isSet(count))
    options.EntryCount = parser.value(count).toUInt();
  options.TrailingBytes = parser.value(trailing).toInt();
  options.FixChecksum = !parser.isSet(badSum);

  const QByteArray image = modulebuilder::Build(options).Image;
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed run
  // leaves an existing file untouched.
  QSaveFile file(parser.positionalArguments().constFirst());
  // A short write counts as a failure too; the error text goes to standard error and the exit code
  // is 1.
  if (!file.open(QIODevice::WriteOnly) || file.write(image) != image.size() || !file.commit()) {
    std::fprintf(stderr, "%s\n", qPrintable(file.errorString()));
    return 1;
  }
  return 0;
}
