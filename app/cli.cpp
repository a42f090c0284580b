// SPDX-License-Identifier: GPL-3.0-or-later
// Batch modes of the command line. They use the same decoding as the window,
// so a file exports exactly what the "Attributes" page would show and copy.
#include "app/cli.h"

#include "app/reportwriter.h"
#include "base/atomicfile.h"
#include "base/exceptions.h"
#include "module/attributecolumns.h"
#include "module/comparison.h"
#include "module/moduledocument.h"
#include "module/modulemap.h"
#include "module/report.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <cstdio>
#include <functional>
#include <new>

namespace cli {

namespace {

// Exit statuses: 0 done, 1 the file failed (cannot be read or decoded, wrong
// checksum, cannot be written), 2 the command line itself is wrong. --diff
// answers 1 for modules that differ, and 2 for one it cannot read.
constexpr int ExitFailed = 1;
// Also the status of --diff for a module it cannot read or compare and for output it cannot write.
constexpr int ExitUsage = 2;

// The message goes out in the local 8-bit encoding, prefixed with the program name, on standard
// error.
void PrintError(const QString &message) { std::fprintf(stderr, "tarvel: %s\n", message.toLocal8Bit().constData()); }

// Prints the message and the short usage, then returns ExitUsage so that a caller can return the
// call's result directly as its status.
int UsageError(const QString &message) {
  PrintError(message);
  std::fputs("Usage: tarvel [FILE]\n"
             "       tarvel --export-attributes [--decimal | --json] FILE\n"
             "       tarvel --check FILE\n"
             "       tarvel --fix-checksum FILE -o OUT\n"
             "       tarvel --diff [--decimal] [--json] A B\n"
             "       tarvel --report [--hex] [--field NAME=VALUE]... FILE -o OUT.html|OUT.pdf\n"
             "       tarvel --map [--json] FILE\n"
             "       tarvel --help | --version\n"
             "Try 'tarvel --help' for more information.\n",
             stderr);
  return ExitUsage;
}

// Everything reaches standard output at once, or a failure is reported: a
// cut-off export must not look like a finished one.
bool WriteOut(const QByteArray &bytes) {
  // A short write count or a failing flush both count as failure; the flush makes a buffered error
  // show up here rather than after a success was reported.
  if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size()) ||
      std::fflush(stdout) != 0) {
    PrintError(QStringLiteral("Cannot write to standard output."));
    return false;
  }
  return true;
}

// Runs a mode; the module's errors become a message and the status failed.
int Guarded(const QString &file, const std::function<int()> &mode, int failed = ExitFailed) {
  // Open, create and write errors already name their file and are printed as they are; any other
  // module Exception and an out-of-memory error get the file name in front. Other exception types
  // are not caught here. The failed argument lets --diff answer 2 instead of 1.
  try {
    return mode();
  } catch (const EFOpenError &e) {
    PrintError(MessageOf(e)); // names the file already
  } catch (const EFCreateError &e) {
    PrintError(MessageOf(e));
  } catch (const EWriteError &e) {
    PrintError(MessageOf(e));
  } catch (const Exception &e) {
    PrintError(file + QStringLiteral(": ") + MessageOf(e));
  } catch (const std::bad_alloc &e) {
    PrintError(file + QStringLiteral(": ") + MessageOf(e));
  }
  return failed;
}

// Open throws when the file cannot be read or decoded, and Guarded turns that into status 1. With
// json set, decimal plays no part.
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
  const module::TChecksumState state = module::ChecksumState(document.Image());
  // A wrong one in the window's words and digits, after the label.
  QString checksum = state.Right() ? QStringLiteral("checksum ok") : module::ChecksumText(state);
  checksum[0] = checksum[0].toLower();
  const module::TDirectoryInfo &info = document.Directory();
  const QString line = module::GenerationName(info.Generation) + QLatin1Char(' ') + info.Label + QLatin1Char(' ') +
                       checksum + QLatin1Char('\n');
  if (!WriteOut(line.toUtf8()))
    return ExitFailed;
  // The line is printed in both cases, but a wrong checksum still makes the status 1.
  return state.Right() ? 0 : ExitFailed;
}

int FixChecksum(const QString &file, const QString &output) {
  // Only a module the window could open and save gets a new checksum.
  module::TModuleDocument document;
  document.Open(file);
  // The checksum is set in the document before it is saved. The state printed below is read back
  // from the same image, so it shows the value that was written.
  document.UpdateChecksum();
  document.SaveTo(output);
  // The field's value in the window's digits: eight, or two for the older
  // generation's byte.
  const module::TChecksumState state = module::ChecksumState(document.Image());
  const QString line = output + QStringLiteral(": checksum set to ") +
                       module::ChecksumFieldText(state.Generation, state.Stored) + QLatin1Char('\n');
  return WriteOut(line.toUtf8()) ? 0 : ExitFailed;
}

int Diff(const QString &fileA, const QString &fileB, module::TDisplayMode mode, bool json) {
  // Each module is read and decoded on its own first, so that an error
  // names the file it belongs to.
  const QString files[2] = {fileA, fileB};
  // Opened one after the other: when A fails, B is never opened, and the error names A.
  module::TModuleDocument documents[2];
  for (int i = 0; i < 2; ++i) {
    const int status = Guarded(
        files[i],
        [&] {
          documents[i].Open(files[i]);
          return 0;
        },
        ExitUsage);
    if (status != 0)
      return status;
  }
  module::TModuleComparison comparison;
  // Both modules have decoded by now, so a failing comparison is reported under the name of A.
  const int compared = Guarded(
      fileA,
      [&] {
        comparison = module::CompareModules(documents[0].Image(), documents[1].Image());
        return 0;
      },
      ExitUsage);
  if (compared != 0)
    return compared;
  const QByteArray out = json ? module::ComparisonJson(comparison, mode, fileA, fileB)
                              : module::ComparisonText(comparison, mode, fileA, fileB).toUtf8();
  // For --diff a failed write answers 2, because 1 already means "the tables differ".
  if (!WriteOut(out))
    return ExitUsage;
  // The status follows TablesEqual alone: 0 when equal, 1 when not.
  return comparison.TablesEqual() ? 0 : ExitFailed;
}

int Report(const QString &file, const QString &output, module::TDisplayMode mode, const module::TCaseFields &fields) {
  module::TModuleDocument document;
  document.Open(file);
  // The report is stamped with the current local date and time. The case fields from the command
  // line then replace whatever Case the report was built with.
  module::TReport report = module::ModuleReport(file, document.Image(), mode, QDateTime::currentDateTime());
  report.Case = fields;
  // The HTML goes to WriteReport together with the output path; RunBatch has already checked that
  // ReportFormatOf accepts that path.
  report::WriteReport(module::ReportHtml(report), output);
  return 0;
}

// Any bytes map: a damaged module lists its problems and is no failure.
int Map(const QString &file, bool json) {
  // The map works on the raw bytes with no decoding, so only a file that cannot be read fails
  // (through Guarded). Problems in the bytes are listed in the output, and the status stays 0.
  const module::TModuleMap map = module::MapModule(atomicfile::ReadAll(file));
  return WriteOut(json ? module::MapJson(map) : module::MapText(map).toUtf8()) ? 0 : ExitFailed;
}

// The options of the batch modes, set up on a parser.
struct TOptions {
  // Help and Version are filled by the parser's own addHelpOption and addVersionOption in the
  // constructor, so they cannot have initializers here.
  QCommandLineOption Help;
  QCommandLineOption Version;
  QCommandLineOption Export{QStringLiteral("export-attributes"),
                            QStringLiteral("Write the attribute list of FILE to standard output.")};
  QCommandLineOption Decimal{QStringLiteral("decimal"),
                             QStringLiteral("Decimal display mode (the default of --report).")};
  QCommandLineOption Hex{QStringLiteral("hex"), QStringLiteral("Hex display mode (the default but for --report).")};
  QCommandLineOption Field{QStringLiteral("field"),
                           QStringLiteral("A case field of the report: model, serial, case, technician or note."),
                           QStringLiteral("NAME=VALUE")};
  QCommandLineOption Json{QStringLiteral("json"), QStringLiteral("Export, diff or map as JSON.")};
  QCommandLineOption Check{QStringLiteral("check"),
                           QStringLiteral("Print generation, directory label and checksum state of FILE.")};
  QCommandLineOption Fix{QStringLiteral("fix-checksum"),
                         QStringLiteral("Bring the checksum of FILE up to date and write it to OUT.")};
  QCommandLineOption Diff{QStringLiteral("diff"), QStringLiteral("Compare the attribute tables of A and B.")};
  QCommandLineOption Report{QStringLiteral("report"), QStringLiteral("Write a report of FILE to OUT.html or OUT.pdf.")};
  QCommandLineOption MapOption{QStringLiteral("map"), QStringLiteral("Name every byte of FILE the format explains.")};
  QCommandLineOption Output{{QStringLiteral("o"), QStringLiteral("output")},
                            QStringLiteral("Output file of --fix-checksum and --report."),
                            QStringLiteral("OUT")};
  // Qt's own options, which the window's application takes; known here so
  // that they are told apart from mistyped ones before it exists.
  QList<QCommandLineOption> QtOwn;

  // The first list takes a value ("-style fusion"), the second are plain switches. All are hidden
  // from --help, which mentions them only in the description.
  static QList<QCommandLineOption> QtOptions() {
    QList<QCommandLineOption> options;
    for (const char *name :
         {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "geometry", "qwindowtitle",
          "title", "qwindowicon", "icon", "session", "display", "name", "style", "stylesheet", "qmljsdebugger"})
      options << QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value"));
    for (const char *name : {"reverse", "widgetcount", "sync", "nograb", "dograb", "testability"})
      options << QCommandLineOption(QString::fromLatin1(name));
    for (QCommandLineOption &option : options)
      option.setFlags(QCommandLineOption::HiddenFromHelp);
    return options;
  }

  // Members are built in declaration order, so Help and Version are added to the parser before the
  // description and the other options.
  explicit TOptions(QCommandLineParser &parser)
      : Help(parser.addHelpOption()), Version(parser.addVersionOption()), QtOwn(QtOptions()) {
    parser.setApplicationDescription(
        QStringLiteral("Editor for module 21 of a hard drive's service area: SMART attributes and raw bytes.\n"
                       "Without a batch mode it opens its window, with FILE loaded if one is given.\n"
                       "\n"
                       "Batch modes (no window, no display needed):\n"
                       "  --export-attributes [--decimal | --json] FILE\n"
                       "      Writes the attribute list to standard output as UTF-8: the text that\n"
                       "      \"Copy\" of the \"Attributes\" page gives, in hex (or decimal) display\n"
                       "      mode, or the same rows as JSON (with when_failed: \"now\", \"past\"\n"
                       "      or \"\").\n"
                       "  --check FILE\n"
                       "      Decodes FILE as the window does and prints the format generation, the\n"
                       "      directory label and whether the checksum is right; when it is not,\n"
                       "      the stored and the computed checksum, as the window shows them.\n"
                       "  --fix-checksum FILE -o OUT\n"
                       "      Writes FILE with its checksum brought up to date to OUT (which may be\n"
                       "      FILE itself); OUT is replaced only once it is written whole. Prints\n"
                       "      the checksum it set.\n"
                       "  --diff [--decimal] [--json] A B\n"
                       "      Compares the attribute tables of two modules, matched by ID: one line\n"
                       "      per changed field (value, worst, threshold, raw, flags, hidden, and\n"
                       "      when_failed when a change crosses the threshold) with the texts in A\n"
                       "      and in B, and per attribute only one of them has; then\n"
                       "      the count of other bytes that differ and both checksum states.\n"
                       "      Exit status 0 equal tables, 1 different, 2 wrong usage or a module\n"
                       "      that cannot be read.\n"
                       "  --report [--hex] [--field NAME=VALUE]... FILE -o OUT.html|OUT.pdf\n"
                       "      Writes a one-page report: file, date, format, section, checksum\n"
                       "      state, the case fields and the attribute list with a legend, in\n"
                       "      decimal (--decimal, the default) or hex (--hex). NAME is one of\n"
                       "      model, serial, case, technician and note, in any letter case; give\n"
                       "      --field once per field. A PDF is Letter where the locale measures\n"
                       "      in US units, A4 elsewhere.\n"
                       "  --map [--json] FILE\n"
                       "      One line per region the format gives a meaning: offset, length, path\n"
                       "      (such as directory/entry 10/offset), value and, after \"!\", what is\n"
                       "      wrong with it; or a JSON list with the keys offset, length, path, value\n"
                       "      and problem. A damaged module maps as far as it can be read (status 0).\n"
                       "\n"
                       "--hex and --decimal go with --export-attributes, --diff and --report; the\n"
                       "first two show hex unless --decimal is given.\n"
                       "\n"
                       "Qt's own options (-platform, -display, -reverse, -style ...) are taken by the\n"
                       "window.\n"
                       "\n"
                       "Exit status: 0 done; 1 the file cannot be read or decoded, its checksum is\n"
                       "wrong (--check) or the output cannot be written; 2 wrong usage, with the\n"
                       "usage on standard error (also without a display)."));
    // "-platform xcb" and the like belong to the window: read as long options
    // they stay unknown words instead of turning into "-p -l ... -o".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Help and version are already on the parser; adding them again here would register them
    // twice.
    parser.addOptions({Export, Decimal, Hex, Json, Check, Fix, Diff, Report, MapOption, Output, Field});
    parser.addOptions(QtOwn);
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("Module file (two for --diff)."),
                                 QStringLiteral("[FILE]"));
  }
};

} // namespace

// The parse result is ignored: even a command line with an error answers whether --report was
// among the options read.
bool NeedsFonts(const QStringList &arguments) {
  QCommandLineParser parser;
  const TOptions o(parser);
  (void)parser.parse(arguments);
  return parser.isSet(o.Report);
}

// Returns an empty string on a command line that does not parse or has no file; otherwise the
// first positional argument. Callers check batch modes through RunBatch.
QString WindowFile(const QStringList &arguments) {
  QCommandLineParser parser;
  const TOptions o(parser);
  if (!parser.parse(arguments) || parser.positionalArguments().isEmpty())
    return {};
  return parser.positionalArguments().constFirst();
}

// Returns no value when the window should open, or the status to exit with. showHelp and
// showVersion end the process themselves, so nothing after them runs when --help or --version is
// given.
std::optional<int> RunBatch(const QStringList &arguments) {
  QCommandLineParser parser;
  const TOptions o(parser);
  // The whole command line, the window's part included, is read here,
  // before anything needs a display.
  if (!parser.parse(arguments))
    return UsageError(parser.errorText());
  if (parser.isSet(o.Help))
    parser.showHelp(0);
  if (parser.isSet(o.Version))
    parser.showVersion();
  // Any batch-only option counts, not just a mode, so "tarvel --json FILE" gets a usage error
  // instead of opening the window. It passes this test and then fails the mode count with modes =
  // 0.
  const bool batch = parser.isSet(o.Export) || parser.isSet(o.Check) || parser.isSet(o.Fix) || parser.isSet(o.Diff) ||
                     parser.isSet(o.Report) || parser.isSet(o.Decimal) || parser.isSet(o.Hex) || parser.isSet(o.Json) ||
                     parser.isSet(o.Output) || parser.isSet(o.Field) || parser.isSet(o.MapOption);
  // A file and Qt's own options: the window's.
  if (!batch)
    return std::nullopt;

  const bool exporting = parser.isSet(o.Export);
  const bool diff = parser.isSet(o.Diff);
  const bool report = parser.isSet(o.Report);
  const bool mapping = parser.isSet(o.MapOption);
  // Each mode adds one: "--check --map FILE" gives 2 and is refused, as is a lone "--hex FILE"
  // with 0.
  const int modes =
      int(exporting) + int(parser.isSet(o.Check)) + int(parser.isSet(o.Fix)) + int(diff) + int(report) + int(mapping);
  if (modes != 1)
    return UsageError(QStringLiteral(
        "Give exactly one of --export-attributes, --check, --fix-checksum, --diff, --report and --map."));
  // names().constFirst() is the option's only name, "decimal" or "hex", for the message.
  for (const QCommandLineOption *base : {&o.Decimal, &o.Hex})
    if (parser.isSet(*base) && !(exporting || diff || report))
      return UsageError(
          QStringLiteral("--%1 belongs to --export-attributes, --diff and --report.").arg(base->names().constFirst()));
  if (parser.isSet(o.Decimal) && parser.isSet(o.Hex))
    return UsageError(QStringLiteral("--decimal and --hex exclude each other."));
  if (parser.isSet(o.Field) && !report)
    return UsageError(QStringLiteral("--field belongs to --report."));
  module::TCaseFields fields;
  // Each --field is split at its first '=': "model=ST 1000" sets the model to "ST 1000". The name
  // is trimmed, the value is kept as given, and a later --field for the same name replaces the
  // earlier one. A word without '=' has equals = -1 and is refused.
  for (const QString &field : parser.values(o.Field)) {
    const qsizetype equals = field.indexOf(QLatin1Char('='));
    const std::optional<module::TCaseField> name =
        equals < 0 ? std::nullopt : module::CaseFieldOf(field.left(equals).trimmed());
    if (!name)
      return UsageError(QStringLiteral("--field takes NAME=VALUE, NAME one of model, serial, case, technician and "
                                       "note: \"%1\".")
                            .arg(field));
    fields[size_t(*name)] = field.mid(equals + 1);
  }
  if (parser.isSet(o.Json) && !(exporting || diff || mapping))
    return UsageError(QStringLiteral("--json belongs to --export-attributes, --diff and --map."));
  // Only the export refuses a display mode beside --json; --diff takes both and passes the mode on
  // to the JSON.
  if (exporting && (parser.isSet(o.Decimal) || parser.isSet(o.Hex)) && parser.isSet(o.Json))
    return UsageError(QStringLiteral("--%1 and --json exclude each other.")
                          .arg(parser.isSet(o.Hex) ? QStringLiteral("hex") : QStringLiteral("decimal")));
  const bool writes = parser.isSet(o.Fix) || report;
  // -o must be present exactly when the mode writes a file. Fix-checksum or report without it, or
  // any other mode with it, is a usage error.
  if (parser.isSet(o.Output) != writes)
    return UsageError(writes ? QStringLiteral("%1 needs -o OUT.")
                                   .arg(report ? QStringLiteral("--report") : QStringLiteral("--fix-checksum"))
                             : QStringLiteral("-o belongs to --fix-checksum and --report."));
  const QStringList files = parser.positionalArguments();
  // --diff takes A and B; every other mode takes one file, so "--check A B" is refused.
  if (files.size() != (diff ? 2 : 1))
    return UsageError(diff ? QStringLiteral("--diff needs two files, A and B.")
                           : QStringLiteral("Give exactly one FILE."));
  const QString &file = files.constFirst();
  // A report is read by a customer: decimal unless hex is asked for. The
  // other modes feed tools and keep hex.
  const bool decimal = report ? !parser.isSet(o.Hex) : parser.isSet(o.Decimal);
  const module::TDisplayMode mode = decimal ? module::TDisplayMode::Decimal : module::TDisplayMode::Hex;

  if (exporting)
    return Guarded(file, [&] { return ExportAttributes(file, decimal, parser.isSet(o.Json)); });
  if (parser.isSet(o.Check))
    return Guarded(file, [&] { return Check(file); });
  if (mapping)
    return Guarded(file, [&] { return Map(file, parser.isSet(o.Json)); });
  // Not wrapped in Guarded: Diff guards each module and the comparison itself, so an error names
  // the right file and answers 2.
  if (diff)
    return Diff(files[0], files[1], mode, parser.isSet(o.Json));
  // "-o ''" passes the presence test above but leaves an empty value, caught here before any file
  // is opened.
  const QString output = parser.value(o.Output);
  if (output.isEmpty())
    return UsageError(
        QStringLiteral("%1 needs -o OUT.").arg(report ? QStringLiteral("--report") : QStringLiteral("--fix-checksum")));
  if (report) {
    // The output name is checked before the module is read, so a wrong extension is a usage error
    // (2), not a failed file (1).
    if (!module::ReportFormatOf(output))
      return UsageError(QStringLiteral("--report writes OUT.html or OUT.pdf."));
    return Guarded(file, [&] { return Report(file, output, mode, fields); });
  }
  // Only --fix-checksum is left by now; OUT may be FILE itself.
  return Guarded(file, [&] { return FixChecksum(file, output); });
}

} // namespace cli
