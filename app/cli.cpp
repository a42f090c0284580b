// Batch modes of the command line. They use the same decoding as the window,
// so a file exports exactly what the "Attributes" page would show and copy.
#include "app/cli.h"

#include "app/module/moduledocument.h"
#include "hexedit/model/exceptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>
#include <functional>
#include <new>

namespace cli {

namespace {

// Exit statuses: 0 done, 1 the file failed (cannot be read or decoded, wrong
// checksum, cannot be written), 2 the command line itself is wrong.
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

void PrintError(const QString &message) { std::fprintf(stderr, "tarvel: %s\n", message.toLocal8Bit().constData()); }

int UsageError(const QString &message) {
  PrintError(message);
  std::fprintf(stderr, "Try 'tarvel --help' for more information.\n");
  return ExitUsage;
}

// Everything reaches standard output at once, or a failure is reported: a
// cut-off export must not look like a finished one.
bool WriteOut(const QByteArray &bytes) {
  if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size()) ||
      std::fflush(stdout) != 0) {
    PrintError(QStringLiteral("Cannot write to standard output."));
    return false;
  }
  return true;
}

// Runs a mode; the module's errors become a message and status 1.
int Guarded(const QString &file, const std::function<int()> &mode) {
  try {
    return mode();
  } catch (const EFOpenError &e) {
    PrintError(e.Message()); // names the file already
  } catch (const EFCreateError &e) {
    PrintError(e.Message());
  } catch (const EWriteError &e) {
    PrintError(e.Message());
  } catch (const Exception &e) {
    PrintError(file + QStringLiteral(": ") + e.Message());
  } catch (const std::bad_alloc &) {
    PrintError(file + QStringLiteral(": Out of memory"));
  }
  return ExitFailed;
}

int ExportAttributes(const QString &file, bool decimal, bool json) {
  module::TModuleDocument document;
  document.Open(file);
  const module::TAttributeTable &attributes = document.Attributes();
  const QByteArray out =
      json ? module::ExportJson(attributes)
           : module::ExportText(attributes, decimal ? module::TDisplayMode::Decimal : module::TDisplayMode::Hex)
                 .toUtf8();
  return WriteOut(out) ? 0 : ExitFailed;
}

int Check(const QString &file) {
  // Decoded whole, as the window decodes it: a module the window refuses
  // is unreadable here too, not "checksum ok".
  module::TModuleDocument document;
  document.Open(file);
  const bool right = document.ChecksumIsRight();
  const module::TDirectoryInfo &info = document.Directory();
  const QString line = module::GenerationName(info.Generation) + QLatin1Char(' ') + info.Label +
                       (right ? QStringLiteral(" checksum ok\n") : QStringLiteral(" checksum wrong\n"));
  if (!WriteOut(line.toUtf8()))
    return ExitFailed;
  return right ? 0 : ExitFailed;
}

int FixChecksum(const QString &file, const QString &output) {
  // Only a module the window could open and save gets a new checksum.
  module::TModuleDocument document;
  document.Open(file);
  document.UpdateChecksum();
  document.SaveTo(output);
  return 0;
}

} // namespace

std::optional<int> RunBatch(const QStringList &arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Editor for module 21 of a hard drive's service area: SMART attributes and raw bytes.\n"
                     "Without a batch mode it opens its window, with FILE loaded if one is given.\n"
                     "\n"
                     "Batch modes (no window, no display needed):\n"
                     "  --export-attributes [--decimal | --json] FILE\n"
                     "      Writes the attribute list to standard output as UTF-8: the text that\n"
                     "      \"Copy\" of the \"Attributes\" page gives, in hex (or decimal) display\n"
                     "      mode, or the same rows as JSON.\n"
                     "  --check FILE\n"
                     "      Decodes FILE as the window does and prints the format generation, the\n"
                     "      directory label and whether the checksum is right.\n"
                     "  --fix-checksum FILE -o OUT\n"
                     "      Writes FILE with its checksum brought up to date to OUT (which may be\n"
                     "      FILE itself); OUT is replaced only once it is written whole.\n"
                     "\n"
                     "Exit status: 0 done; 1 the file cannot be read or decoded, its checksum is\n"
                     "wrong (--check) or the output cannot be written; 2 wrong usage."));
  // "-platform xcb" and the like belong to the window: read as long options
  // they stay unknown words instead of turning into "-p -l ... -o".
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  const QCommandLineOption help = parser.addHelpOption();
  const QCommandLineOption version = parser.addVersionOption();
  const QCommandLineOption exportOption(QStringLiteral("export-attributes"),
                                        QStringLiteral("Write the attribute list of FILE to standard output."));
  const QCommandLineOption decimalOption(QStringLiteral("decimal"),
                                         QStringLiteral("Export in decimal display mode instead of hex."));
  const QCommandLineOption jsonOption(QStringLiteral("json"), QStringLiteral("Export the attributes as JSON."));
  const QCommandLineOption checkOption(QStringLiteral("check"),
                                       QStringLiteral("Print generation, directory label and checksum state of FILE."));
  const QCommandLineOption fixOption(QStringLiteral("fix-checksum"),
                                     QStringLiteral("Bring the checksum of FILE up to date and write it to OUT."));
  const QCommandLineOption outputOption({QStringLiteral("o"), QStringLiteral("output")},
                                        QStringLiteral("Output file of --fix-checksum."), QStringLiteral("OUT"));
  parser.addOptions({exportOption, decimalOption, jsonOption, checkOption, fixOption, outputOption});
  parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("Module file."), QStringLiteral("[FILE]"));

  const bool parsed = parser.parse(arguments);
  const bool batch = parser.isSet(exportOption) || parser.isSet(checkOption) || parser.isSet(fixOption) ||
                     parser.isSet(decimalOption) || parser.isSet(jsonOption) || parser.isSet(outputOption);
  if (parser.isSet(help))
    parser.showHelp(0);
  if (parser.isSet(version))
    parser.showVersion();
  // Anything else, options of the windowing system included, belongs to the window.
  if (!batch)
    return std::nullopt;
  if (!parsed)
    return UsageError(parser.errorText());

  const int modes = int(parser.isSet(exportOption)) + int(parser.isSet(checkOption)) + int(parser.isSet(fixOption));
  if (modes != 1)
    return UsageError(QStringLiteral("Give exactly one of --export-attributes, --check and --fix-checksum."));
  if ((parser.isSet(decimalOption) || parser.isSet(jsonOption)) && !parser.isSet(exportOption))
    return UsageError(QStringLiteral("--decimal and --json belong to --export-attributes."));
  if (parser.isSet(decimalOption) && parser.isSet(jsonOption))
    return UsageError(QStringLiteral("--decimal and --json exclude each other."));
  if (parser.isSet(outputOption) != parser.isSet(fixOption))
    return UsageError(parser.isSet(fixOption) ? QStringLiteral("--fix-checksum needs -o OUT.")
                                              : QStringLiteral("-o belongs to --fix-checksum."));
  const QStringList files = parser.positionalArguments();
  if (files.size() != 1)
    return UsageError(QStringLiteral("Give exactly one FILE."));
  const QString file = files.constFirst();

  if (parser.isSet(exportOption))
    return Guarded(file, [&] { return ExportAttributes(file, parser.isSet(decimalOption), parser.isSet(jsonOption)); });
  if (parser.isSet(checkOption))
    return Guarded(file, [&] { return Check(file); });
  const QString output = parser.value(outputOption);
  if (output.isEmpty())
    return UsageError(QStringLiteral("--fix-checksum needs -o OUT."));
  return Guarded(file, [&] { return FixChecksum(file, output); });
}

} // namespace cli
