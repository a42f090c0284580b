// SPDX-License-Identifier: GPL-3.0-or-later
// The batch modes, run as the built program with no usable display.
#include "app/cli.h"
#include "app/errorbox.h"
#include "app/mainwindow.h"
#include "fixedmodule.h"
#include "testutil.h"
#include "tools/modulebuilder.h"

#include <QAction>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtEndian>
#include <gtest/gtest.h>
#include <sys/stat.h>

using modulebuilder::Build;
using modulebuilder::TAttribute;
using modulebuilder::TModuleOptions;

namespace {

// Runs the built tarvel program as a child process with no usable display and checks each batch
// mode: attribute export, check, checksum fixing, diff and report. Modules come either from the
// module builder, which can break the checksum, cut a section short or edit single attributes, or
// from the fixed module with its known expected text. Run captures the exit code and both output
// streams. The tests expect exit code 0 for success, 1 for a module that cannot be read or whose
// checksum is wrong, and 2 for wrong usage; diff instead returns 1 for "differs" and 2 for an
// unreadable file. Some tests also call cli::RunBatch and cli::WindowFile in-process, or open a
// TfmMain window, so the batch output can be compared with what the window itself produces.
struct TRun {
  int Code = -1;
  QByteArray Out;
  QByteArray Err;
};

// A table with a temperature, an unused entry and a name outside ASCII.
std::vector<TAttribute> MixedAttributes() {
  // Starts from the realistic table. Later tests rely on its order: 0xF0 is its last entry.
  auto attrs = modulebuilder::RealisticAttributes();
  // A default TAttribute at index 3 is the unused entry. Both exports are expected to drop it,
  // which is why the row counts below are the table size less one.
  attrs.insert(attrs.begin() + 3, TAttribute{});
  // The raw value packs three 16-bit fields: 39 in bits 0–15, 21 in bits 16–31 and 50 in bits
  // 32–47.
  attrs.push_back({231, 0x0022, 40, 38, (std::uint64_t(50) << 32) | (std::uint64_t(21) << 16) | 39, 0, 0});
  // The JSON test reads this entry back with threshold 45 and raw (7 << 48) | 40, so the sixth
  // field lands in the raw value's top 16 bits. Value 40 at or below threshold 45 is what makes it
  // failing.
  attrs.push_back({0xBE, 0x0022, 40, 38, 40, 7, 45}); // failing: drawn red, exported as ever
  return attrs;
}

// What the window's label says of a wrong checksum, worked out from the
// format: the newer generation's field is the word at 12 and the words sum
// to 0 when it is right; the older one's is the byte at 3 and the bytes sum
// to 0.
QByteArray WrongChecksum(const QByteArray &image) {
  // Both generations keep the same rule: the whole image sums to zero when the field is right.
  // "computed" is therefore the field value that would make the sum zero.
  std::uint32_t stored = 0;
  std::uint32_t computed = 0;
  int digits = 8;
  // On the ROYL path, any tail shorter than four bytes is left out of the word sum, because the
  // loop stops at the last whole word.
  if (image.startsWith("ROYL")) {
    std::uint32_t sum = 0;
    for (qsizetype i = 0; i + 4 <= image.size(); i += 4)
      sum += qFromLittleEndian<quint32>(image.constData() + i);
    stored = qFromLittleEndian<quint32>(image.constData() + 12);
    // The sum includes the stored field, so stored - sum is what the field needs to hold. For
    // example, stored 5 with a total of 3 gives computed 2, and the other words then sum to -2.
    computed = stored - sum;
  } else {
    std::uint8_t sum = 0;
    // The byte sum wraps modulo 256 through the uint8_t cast, in the same way the word sum wraps
    // modulo 2^32.
    for (char c : image)
      sum = std::uint8_t(sum + std::uint8_t(c));
    stored = std::uint8_t(image[3]);
    // The result is cast back to a byte so that computed stays within 0–255 and prints as two
    // digits.
    computed = std::uint8_t(stored - sum);
    digits = 2;
  }
  // The helper only describes a wrong checksum. Calling it on a correct image is a test failure in
  // itself.
  EXPECT_NE(stored, computed);
  // Produces upper-case hex, zero-padded to eight digits for ROYL and two for the older
  // generation; for example, 0x3A becomes "3A" and 0x1F becomes "0000001F".
  auto hex = [digits](std::uint32_t v) { return QByteArray::number(v, 16).toUpper().rightJustified(digits, '0'); };
  return "checksum wrong: stored " + hex(stored) + ", computed " + hex(computed);
}

// The checksum field of a module as a save leaves it.
QByteArray ChecksumField(const QByteArray &image) {
  // Reads the field where WrongChecksum reads it, little-endian at offset 12 for ROYL, so that
  // both helpers print the same digits for the same value.
  if (image.startsWith("ROYL"))
    return QByteArray::number(qFromLittleEndian<quint32>(image.constData() + 12), 16).toUpper().rightJustified(8, '0');
  return QByteArray::number(std::uint8_t(image[3]), 16).toUpper().rightJustified(2, '0');
}

// Every test gets a fresh fixture, so the temporary directory and the files written into it are
// removed after each test.
class CommandLine : public ::testing::Test {
protected:
  // By default on a platform that does not exist: a batch mode that made a
  // GUI application would fail here, as it would without a display.
  TRun Run(const QStringList &args, const QString &platform = QStringLiteral("no-such-platform")) {
    // Works by environment alone: the platform plugin is forced and both display variables are
    // removed, so the child cannot fall back to a real X11 or Wayland session.
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    process.setProcessEnvironment(env);
    process.start(exe, args);
    TRun run;
    // A hung child is killed after 30 s. The run then keeps Code -1 and empty output, so the
    // test's own expectations fail as well as this one.
    if (!process.waitForFinished(30000)) {
      process.kill();
      process.waitForFinished();
      ADD_FAILURE() << "tarvel did not finish: " << args.join(QLatin1Char(' ')).toStdString();
      return run;
    }
    // A crash gives Code -1. That cannot collide with the tested exit codes 0, 1 and 2.
    run.Code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Out = process.readAllStandardOutput();
    run.Err = process.readAllStandardError();
    return run;
  }

  // Returns the full path inside the temporary directory. Writing the same name again overwrites
  // the file, and several tests rely on that to reuse "b.mod" or "fixed.mod".
  QString Write(const char *name, const QByteArray &bytes) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    testutil::WriteFile(path, bytes);
    return path;
  }

  // What "Copy" of the window puts on the clipboard for the file.
  QString WindowCopy(const QString &path, bool decimal) {
    // Turns any error box the window would show into a test failure, so a module the window cannot
    // open fails the test instead of waiting on a dialog.
    errorbox::SetSink([](const QString &m) { ADD_FAILURE() << m.toStdString(); });
    // This needs the test binary's own GUI application object. Unlike Run, it does not start a
    // child process.
    TfmMain window;
    window.OpenModule(path);
    // The window starts in the mode the last one left behind.
    if (window.miHexValue->isChecked() == decimal)
      window.miHexValue->trigger();
    // The copied text is taken after the mode switch, so it reflects the requested hex or decimal
    // mode.
    window.miCopy->trigger();
    // Resets the sink so later tests in the same process do not report into this test.
    errorbox::SetSink({});
    return QGuiApplication::clipboard()->text();
  }

  // TARVEL_EXE is set at build time to the built program's path.
  const QString exe = QStringLiteral(TARVEL_EXE);
  QTemporaryDir dir;
};

} // namespace

// Both generations of the fixed module must export byte for byte the stored hex and decimal texts.
TEST_F(CommandLine, ExportOfTheFixedModuleInBothModes) {
  // Reuses one file name, so each pass overwrites the previous image.
  for (const QByteArray &image : {fixedmodule::Royl(), fixedmodule::Older()}) {
    const QString path = Write("fixed.mod", image);
    const TRun hex = Run({QStringLiteral("--export-attributes"), path});
    EXPECT_EQ(hex.Code, 0) << hex.Err.toStdString();
    EXPECT_EQ(hex.Out, QByteArray(fixedmodule::HexExport));
    const TRun dec = Run({QStringLiteral("--export-attributes"), QStringLiteral("--decimal"), path});
    EXPECT_EQ(dec.Code, 0) << dec.Err.toStdString();
    EXPECT_EQ(dec.Out, QByteArray(fixedmodule::DecimalExport));
  }
}

// Export has no text of its own: in each mode it must equal what the window's Copy puts on the
// clipboard, for a ROYL and an older module alike.
TEST_F(CommandLine, ExportGivesTheWindowsCopyTextInBothModes) {
  for (bool royl : {true, false}) {
    TModuleOptions options;
    options.Royl = royl;
    // Each generation gets its own section version. The ROYL one is also the version the check
    // tests label VESK2.
    options.SectionVersion = royl ? 1280 : 0x100;
    options.Attributes = MixedAttributes();
    const QString path = Write(royl ? "royl.mod" : "older.mod", Build(options).Image);
    for (bool decimal : {false, true}) {
      QStringList args{QStringLiteral("--export-attributes")};
      if (decimal)
        args << QStringLiteral("--decimal");
      const TRun run = Run(args << path);
      EXPECT_EQ(run.Code, 0) << run.Err.toStdString();
      EXPECT_TRUE(run.Err.isEmpty()) << run.Err.toStdString();
      const QString expected = WindowCopy(path, decimal);
      // The line count equals the table size less one, the same count the JSON export gives once
      // the unused entry is dropped.
      EXPECT_EQ(expected.count(QLatin1Char('\n')), int(options.Attributes.size()) - 1);
      EXPECT_EQ(run.Out, expected.toUtf8()) << royl << decimal;
      // The attribute name outside ASCII must come out as UTF-8 bytes, whatever the locale of the
      // child.
      EXPECT_TRUE(run.Out.contains("HDA Temperature %\xC3\xB8"
                                   "C at WrCom"))
          << "UTF-8";
    }
  }
}

// The JSON export holds the same rows as the text export, with numbers as numbers and the raw
// value both as an integer and as its rendered string.
TEST_F(CommandLine, ExportAsJson) {
  TModuleOptions options;
  options.Attributes = MixedAttributes();
  const TRun run =
      Run({QStringLiteral("--export-attributes"), QStringLiteral("--json"), Write("21.mod", Build(options).Image)});
  ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(run.Out, &error);
  ASSERT_EQ(error.error, QJsonParseError::NoError) << run.Out.toStdString();
  const QJsonArray rows = doc.object().value(QStringLiteral("attributes")).toArray();
  // The unused entry is dropped here too: 21 table entries give 20 rows.
  ASSERT_EQ(rows.size(), int(options.Attributes.size()) - 1);
  const QJsonObject last = rows.last().toObject();
  EXPECT_EQ(last.value(QStringLiteral("id")).toInt(), 0xBE);
  EXPECT_EQ(last.value(QStringLiteral("name")).toString(), QStringLiteral("AirFlow Temperature (WDC)"));
  EXPECT_EQ(last.value(QStringLiteral("thresh")).toInt(), 45);
  EXPECT_EQ(last.value(QStringLiteral("raw")).toObject().value(QStringLiteral("value")).toInteger(),
            (qint64(7) << 48) | 40);
  EXPECT_EQ(last.value(QStringLiteral("raw")).toObject().value(QStringLiteral("string")).toString(),
            QString::fromUtf8("40°C"));
  // 0xF0 sits at index 18 of the table after the insertion, and becomes row 17 once the unused
  // entry is skipped.
  const QJsonObject hidden = rows[17].toObject(); // 0xF0, after the unused entry
  EXPECT_EQ(hidden.value(QStringLiteral("id")).toInt(), 0xF0);
  EXPECT_EQ(hidden.value(QStringLiteral("flags")).toObject().value(QStringLiteral("value")).toInt(), 0xB2);
  // The flags object carries both the raw value and the decoded hidden state, so a reader need not
  // know which bit means hidden.
  EXPECT_TRUE(hidden.value(QStringLiteral("flags")).toObject().value(QStringLiteral("hidden")).toBool());
}

// Each way of being unreadable ends with status 1 and an empty standard output in both formats, so
// a script never gets half a table.
TEST_F(CommandLine, UndecodableFilesFailWithNothingOnStandardOutput) {
  TModuleOptions pastEnd;
  // A length of 0x100000 bytes runs the attribute section far past the end of the built image.
  pastEnd.AttributeSectionLength = 0x100000;
  const std::pair<const char *, QByteArray> cases[] = {
      {"pastend.mod", Build(pastEnd).Image},
      {"short.mod", QByteArray("ROYL")},
      {"empty.mod", QByteArray()},
  };
  // Both formats are used because text and JSON output are produced separately, and neither may
  // print before the file is known to decode.
  for (const auto &[name, bytes] : cases) {
    for (const char *format : {"--decimal", "--json"}) {
      const TRun run = Run({QStringLiteral("--export-attributes"), QString::fromLatin1(format), Write(name, bytes)});
      EXPECT_EQ(run.Code, 1) << name;
      EXPECT_TRUE(run.Out.isEmpty()) << name;
      EXPECT_TRUE(run.Err.contains("Stream read error")) << name << ": " << run.Err.toStdString();
    }
  }
  // A missing file is reported by name rather than as a stream error.
  const TRun missing = Run({QStringLiteral("--export-attributes"), dir.filePath(QStringLiteral("missing.mod"))});
  EXPECT_EQ(missing.Code, 1);
  EXPECT_TRUE(missing.Out.isEmpty());
  EXPECT_TRUE(missing.Err.contains("missing.mod")) << missing.Err.toStdString();

  // No attribute section, or one shorter than its header: an empty list.
  TModuleOptions shortSection;
  // Twelve bytes is too short for the section's header. That is not an error: it gives status 0
  // and no rows.
  shortSection.AttributeSectionLength = 12;
  const TRun empty = Run({QStringLiteral("--export-attributes"), Write("shortsection.mod", Build(shortSection).Image)});
  EXPECT_EQ(empty.Code, 0);
  EXPECT_TRUE(empty.Out.isEmpty());
}

// Check prints one line, made of the generation, the label and the checksum state, and its status
// is 1 when the checksum is wrong.
TEST_F(CommandLine, CheckNamesGenerationLabelAndChecksum) {
  struct Case {
    const char *name;
    bool royl;
    std::uint16_t directoryVersion;
    bool fix;
    const char *line; // without the checksum's own words when it is wrong
    int code;
  } cases[] = {
      {"royl-ok.mod", true, 1280, true, "ROYL VESK2 checksum ok", 0},
      {"royl-bad.mod", true, 1280, false, "ROYL VESK2 ", 1},
      {"older-ok.mod", false, 1279, true, "older STD checksum ok", 0},
      {"older-bad.mod", false, 0x100, false, "older STD ", 1},
  };
  for (const Case &c : cases) {
    TModuleOptions options;
    options.Royl = c.royl;
    options.DirectoryVersion = c.directoryVersion;
    options.FixChecksum = c.fix;
    if (!c.fix)
      options.TrailingBytes = 5; // a non-zero sum once the checksum field is zero
    const QByteArray image = Build(options).Image;
    const TRun run = Run({QStringLiteral("--check"), Write(c.name, image)});
    EXPECT_EQ(run.Code, c.code) << c.name;
    // For the bad cases, the expected line is built with WrongChecksum from the same image, so the
    // digits follow the format rather than being hard-coded.
    EXPECT_EQ(run.Out, QByteArray(c.line) + (c.fix ? "" : WrongChecksum(image)) + "\n") << c.name;
  }
  // The fixed module as it is, and with its checksum one off: stored one
  // more than the sum asks for.
  for (const QByteArray &image : {fixedmodule::Royl(), fixedmodule::Older()}) {
    // The older fixed module is labelled VESK2, unlike the built older modules, so the label comes
    // from the module's content and not from its generation alone.
    const bool royl = image.startsWith("ROYL");
    const QByteArray right = royl ? "ROYL VESK2 checksum ok\n" : "older VESK2 checksum ok\n";
    EXPECT_EQ(Run({QStringLiteral("--check"), Write("fixed.mod", image)}).Out, right);
    QByteArray wrong = image;
    // Whatever value the field now holds, the rest of the image still sums to minus the original
    // field. So computed is the original field, which is what ChecksumField(image) returns.
    wrong[royl ? 12 : 3] = char(wrong[royl ? 12 : 3] + 1);
    const TRun bad = Run({QStringLiteral("--check"), Write("fixed.mod", wrong)});
    EXPECT_EQ(bad.Code, 1);
    const QByteArray field = ChecksumField(image);
    const QByteArray oneMore = royl ? QByteArray::number(qFromLittleEndian<quint32>(wrong.constData() + 12), 16)
                                          .toUpper()
                                          .rightJustified(8, '0')
                                    : QByteArray::number(std::uint8_t(wrong[3]), 16).toUpper().rightJustified(2, '0');
    // The wrong line is the right line with "ok" replaced, so the generation and label must stay
    // unchanged.
    EXPECT_EQ(bad.Out, QByteArray(right).replace("ok", "wrong: stored " + oneMore + ", computed " + field));
    EXPECT_EQ(WrongChecksum(wrong), "checksum wrong: stored " + oneMore + ", computed " + field);
  }
  // Three bytes cannot be decoded. Nothing goes to standard output, and something must go to
  // standard error.
  const TRun unreadable = Run({QStringLiteral("--check"), Write("junk.mod", QByteArray("abc"))});
  EXPECT_EQ(unreadable.Code, 1);
  EXPECT_TRUE(unreadable.Out.isEmpty());
  EXPECT_FALSE(unreadable.Err.isEmpty());
}

// The error output must name the file, the section, its offset, its length and the module size, so
// the user can see why the window would refuse the file.
TEST_F(CommandLine, CheckDecodesWhatTheWindowDecodesAndSaysWhyNot) {
  // Cut short: section 10 runs past the end, the checksum is repaired.
  TModuleOptions pastEnd;
  pastEnd.AttributeSectionLength = 0x100000;
  const auto built = Build(pastEnd);
  const TRun run = Run({QStringLiteral("--check"), Write("cut.mod", built.Image)});
  EXPECT_EQ(run.Code, 1);
  EXPECT_TRUE(run.Out.isEmpty()) << run.Out.toStdString();
  const QString path = dir.filePath(QStringLiteral("cut.mod"));
  // Section 10 is SectionOffsets[9], because the message counts from one. 1048576 is the 0x100000
  // set above.
  const QString expected =
      QStringLiteral("tarvel: %1: Stream read error\n"
                     "section 10 (offset 0x%2, 1048576 bytes) ends past the end of the %3-byte module\n")
          .arg(path, QString::number(built.SectionOffsets[9], 16).toUpper())
          .arg(built.Image.size());
  EXPECT_EQ(QString::fromLocal8Bit(run.Err), expected);
}

// A FIFO must not be opened as a module or replaced by an output file. Opening one for reading
// without a writer would block, and Run's 30 s limit would report that.
TEST_F(CommandLine, SpecialFilesAreNeitherReadNorReplaced) {
  const QString fifo = dir.filePath(QStringLiteral("fifo"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString in = Write("ok.mod", Build(TModuleOptions{}).Image);
  // --check must refuse the FIFO with a message that names its file type.
  const TRun read = Run({QStringLiteral("--check"), fifo});
  EXPECT_EQ(read.Code, 1);
  EXPECT_TRUE(read.Err.contains("It is a FIFO, not a regular file.")) << read.Err.toStdString();
  // The input is a valid module, so the only reason to fail is the FIFO given as output.
  const TRun write = Run({QStringLiteral("--fix-checksum"), in, QStringLiteral("-o"), fifo});
  EXPECT_EQ(write.Code, 1);
  EXPECT_TRUE(write.Err.contains("nothing was written")) << write.Err.toStdString();
  // lstat, which does not follow links, shows the path is still a FIFO and was not renamed over by
  // a regular file.
  struct stat st {};
  ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// --fix-checksum must produce the same bytes the builder makes when it sets the checksum itself,
// either to a new file or in place.
TEST_F(CommandLine, FixChecksumWritesACorrectedCopyOrInPlace) {
  for (bool royl : {true, false}) {
    TModuleOptions options;
    options.Royl = royl;
    options.FixChecksum = false;
    options.TrailingBytes = 3;
    const QByteArray image = Build(options).Image;
    const QString in = Write("in.mod", image);
    const QString out = dir.filePath(QStringLiteral("out.mod"));
    const TRun run = Run({QStringLiteral("--fix-checksum"), in, QStringLiteral("-o"), out});
    EXPECT_EQ(run.Code, 0) << run.Err.toStdString();
    // The builder sums the file on its own.
    options.FixChecksum = true;
    // Only the checksum field differs from the unfixed image, so the comparison checks both the
    // field's value and that nothing else moved.
    const QByteArray expected = Build(options).Image;
    ASSERT_NE(expected, image);
    EXPECT_EQ(testutil::ReadFile(out), expected);
    // Says what it wrote, in the window's digits.
    EXPECT_EQ(run.Out, out.toUtf8() + ": checksum set to " + ChecksumField(expected) + "\n");
    EXPECT_EQ(ChecksumField(expected).size(), royl ? 8 : 2);
    EXPECT_EQ(testutil::ReadFile(in), image); // the input is left alone

    // In place, the output path is the input path and the corrected bytes replace the original.
    // The long option --output is tested here alongside -o.
    const TRun inPlace = Run({QStringLiteral("--fix-checksum"), in, QStringLiteral("--output"), in});
    EXPECT_EQ(inPlace.Code, 0) << inPlace.Err.toStdString();
    EXPECT_EQ(testutil::ReadFile(in), expected);
  }

  // The fixed module with a wrong field comes back byte for byte.
  for (const QByteArray &image : {fixedmodule::Royl(), fixedmodule::Older()}) {
    QByteArray wrong = image;
    if (image.startsWith("ROYL"))
      wrong.replace(12, 4, "\xEE\xEE\xEE\xEE");
    else
      wrong[3] = '\xEE';
    const QString out = dir.filePath(QStringLiteral("fixed-out.mod"));
    const TRun run = Run({QStringLiteral("--fix-checksum"), Write("fixed.mod", wrong), QStringLiteral("-o"), out});
    EXPECT_EQ(run.Code, 0) << run.Err.toStdString();
    // Comparing hex strings makes a failure show the differing bytes readably.
    EXPECT_EQ(testutil::ReadFile(out).toHex(), image.toHex());
  }

  // A file the window could not open is not written.
  TModuleOptions pastEnd;
  pastEnd.AttributeSectionLength = 0x100000;
  const QString out = dir.filePath(QStringLiteral("never.mod"));
  const TRun refused =
      Run({QStringLiteral("--fix-checksum"), Write("bad.mod", Build(pastEnd).Image), QStringLiteral("-o"), out});
  EXPECT_EQ(refused.Code, 1);
  EXPECT_TRUE(refused.Err.contains("Stream read error")) << refused.Err.toStdString();
  EXPECT_FALSE(QFileInfo::exists(out));
  // A path under a missing directory cannot be written, so the fix must end with status 1 and an
  // error message.
  const TRun cannotWrite = Run({QStringLiteral("--fix-checksum"), Write("ok.mod", Build(TModuleOptions{}).Image),
                                QStringLiteral("-o"), dir.filePath(QStringLiteral("no/such/dir/out.mod"))});
  EXPECT_EQ(cannotWrite.Code, 1);
  EXPECT_FALSE(cannotWrite.Err.isEmpty());
}

// --help exits 0 and names every batch option. Each usage error exits 2 with nothing on standard
// output.
TEST_F(CommandLine, HelpAndWrongUsage) {
  const TRun help = Run({QStringLiteral("--help")});
  EXPECT_EQ(help.Code, 0);
  for (const char *word :
       {"--export-attributes", "--decimal", "--hex", "--field", "--json", "--check", "--fix-checksum", "-o"})
    EXPECT_TRUE(help.Out.contains(word)) << word;

  const QString file = Write("21.mod", Build(TModuleOptions{}).Image);
  // The cases are: no file, too many files, two modes, two formats, a format without a mode, JSON
  // with check, a fix with no output, an output with check, and an unknown option.
  const QStringList wrong[] = {
      {QStringLiteral("--export-attributes")},
      {QStringLiteral("--export-attributes"), file, file},
      {QStringLiteral("--export-attributes"), QStringLiteral("--check"), file},
      {QStringLiteral("--export-attributes"), QStringLiteral("--json"), QStringLiteral("--decimal"), file},
      {QStringLiteral("--decimal"), file},
      {QStringLiteral("--check"), QStringLiteral("--json"), file},
      {QStringLiteral("--fix-checksum"), file},
      {QStringLiteral("--check"), file, QStringLiteral("-o"), file},
      {QStringLiteral("--check"), QStringLiteral("--bogus"), file},
  };
  for (const QStringList &args : wrong) {
    const TRun run = Run(args);
    EXPECT_EQ(run.Code, 2) << args.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(run.Out.isEmpty());
    EXPECT_FALSE(run.Err.isEmpty());
  }
}

// Unknown options are rejected with the full usage text, both when no platform can start and when
// the offscreen platform works. So the decision is made before any window or GUI application.
TEST_F(CommandLine, MistypedOptionIsAUsageErrorWithOrWithoutADisplay) {
  const QString file = Write("21.mod", Build(TModuleOptions{}).Image);
  const QStringList wrong[] = {
      {QStringLiteral("--chek"), file}, {QStringLiteral("--chek")},    {file, QStringLiteral("--bogus")},
      {QStringLiteral("-x"), file},     {QStringLiteral("-platform")}, // Qt's option without its value
  };
  // The first has no display, the second one that works.
  for (const QString &platform : {QStringLiteral("no-such-platform"), QStringLiteral("offscreen")}) {
    // SCOPED_TRACE labels each failure with the platform and arguments of the case that produced
    // it.
    for (const QStringList &args : wrong) {
      SCOPED_TRACE((platform + QLatin1Char(' ') + args.join(QLatin1Char(' '))).toStdString());
      const TRun run = Run(args, platform);
      EXPECT_EQ(run.Code, 2);
      EXPECT_TRUE(run.Out.isEmpty());
      const QString err = QString::fromUtf8(run.Err);
      // Every message starts with the program name, as error output from command-line tools
      // conventionally does.
      EXPECT_TRUE(err.startsWith(QStringLiteral("tarvel: "))) << err.toStdString();
      // The usage text: every way to call it.
      for (const char *form : {"Usage: tarvel [FILE]", "tarvel --check FILE", "tarvel --fix-checksum FILE -o OUT",
                               "tarvel --diff", "tarvel --report", "tarvel --export-attributes", "--help"})
        EXPECT_TRUE(err.contains(QLatin1String(form))) << form << "\n" << err.toStdString();
    }
  }
  // Decided before any window: the old way took the mistyped option for
  // the window's.
  EXPECT_EQ(cli::RunBatch({QStringLiteral("tarvel"), QStringLiteral("--chek"), file}), 2);
}

// Qt's own options, including "-platform" with its value, -display, -reverse, -style and
// -qwindowgeometry, are left to the window, and the module file among them is still found.
TEST_F(CommandLine, QtsOwnOptionsStayAccepted) {
  const QString file = Write("21.mod", Build(TModuleOptions{}).Image);
  // Left to the window, with the file it is to open.
  const QStringList window[] = {
      {QStringLiteral("tarvel"), QStringLiteral("-platform"), QStringLiteral("xcb"), QStringLiteral("-display"),
       QStringLiteral(":0"), QStringLiteral("-reverse"), file},
      {QStringLiteral("tarvel"), file, QStringLiteral("--platform"), QStringLiteral("offscreen"),
       QStringLiteral("-style=fusion"), QStringLiteral("-qwindowgeometry"), QStringLiteral("800x600+0+0")},
      {QStringLiteral("tarvel"), QStringLiteral("-reverse")},
  };
  for (const QStringList &args : window) {
    SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
    // nullopt means no batch mode ran, so the window is to be started.
    EXPECT_EQ(cli::RunBatch(args), std::nullopt);
    // Only the first two lists contain the file. The third, with only the program name and
    // -reverse, has no file to open.
    EXPECT_EQ(cli::WindowFile(args), args.size() > 2 ? file : QString());
  }
  // Beside a batch mode they change nothing.
  const TRun run = Run({QStringLiteral("--check"), file, QStringLiteral("-reverse"), QStringLiteral("-platform"),
                        QStringLiteral("offscreen")});
  // A check with Qt options added still reads the module and ends with status 0.
  EXPECT_EQ(run.Code, 0) << run.Err.toStdString();
  EXPECT_TRUE(run.Out.endsWith(" checksum ok\n")) << run.Out.toStdString();
}

namespace {

// The realistic table with the attribute of one ID changed by edit.
template <typename Edit> QByteArray ModuleWith(std::uint8_t id, Edit edit) {
  // The default options hold the realistic table, so every entry with the given ID is edited and
  // the rest stay as they are.
  TModuleOptions options;
  for (TAttribute &a : options.Attributes)
    if (a.Id == id)
      edit(a);
  return Build(options).Image;
}

} // namespace

// A diff prints one line per changed field, then the number of bytes that differ outside the
// attribute records, then each file's checksum state. The status is 1 only when an attribute
// differs.
TEST_F(CommandLine, DiffListsWhatChangedAndExitsWithTheAnswer) {
  const QString a = Write("a.mod", Build(TModuleOptions{}).Image);
  TModuleOptions withoutLast;
  // Dropping 0xF0 also changes its entry in the threshold table, which is the one byte outside the
  // records counted in the "removed" case.
  withoutLast.Attributes.pop_back(); // F0
  TModuleOptions longer;
  // Five extra bytes differ only outside the records, so the status stays 0 while the count says
  // 5.
  longer.TrailingBytes = 5;
  const QByteArray equalTail = "0 bytes differ outside the attribute records\n";
  struct Case {
    const char *name;
    QByteArray b;
    bool decimal;
    QByteArray lines; // the difference lines, then the count of other bytes
    int code;
  } cases[] = {
      {"equal", Build(TModuleOptions{}).Image, false, equalTail, 0},
      {"raw", ModuleWith(0x05, [](TAttribute &x) { x.Raw = 40; }), false,
       "  5 Reallocated Sectors Count                raw       00000000000025 -> 00000000000028\n" + equalTail, 1},
      {"raw decimal", ModuleWith(0x05, [](TAttribute &x) { x.Raw = 40; }), true,
       "  5 Reallocated Sectors Count                raw       37 -> 40\n" + equalTail, 1},
      {"hidden", ModuleWith(0xF0, [](TAttribute &x) { x.Flags = 0x0032; }), false,
       " F0 Head Flying Hours/Write Head (Hitachi)   hidden    hidden -> shown\n" + equalTail, 1},
      {"flags decimal", ModuleWith(0x04, [](TAttribute &x) { x.Flags = 0x0033; }), true,
       "  4 Number of Spin-Up Times / Start/Stop Count flags     Pf C  S -> L  Pf C  S\n" + equalTail, 1},
      // The threshold table's copy of the removed ID is the one other byte.
      {"removed", Build(withoutLast).Image, true,
       "240 Head Flying Hours/Write Head (Hitachi)   removed\n1 byte differs outside the attribute records\n", 1},
      {"longer", Build(longer).Image, false, "5 bytes differ outside the attribute records\n", 0},
  };
  // Each case rewrites b.mod, and a.mod stays the default build for the whole loop.
  for (const Case &c : cases) {
    const QString b = Write("b.mod", c.b);
    QStringList args{QStringLiteral("--diff"), a, b};
    // --decimal goes right after --diff, so the option is accepted before the file names.
    if (c.decimal)
      args.insert(1, QStringLiteral("--decimal"));
    const TRun run = Run(args);
    EXPECT_EQ(run.Code, c.code) << c.name << ": " << run.Err.toStdString();
    EXPECT_TRUE(run.Err.isEmpty()) << c.name;
    // The two checksum lines always follow, in the order a then b, even when nothing differs.
    EXPECT_EQ(run.Out,
              c.lines + (a + QStringLiteral(": Checksum OK\n") + b + QStringLiteral(": Checksum OK\n")).toUtf8())
        << c.name;
  }
}

// The JSON diff gives a differences array with field, a and b per entry, plus a file name for each
// side.
TEST_F(CommandLine, DiffAsJsonAndItsErrors) {
  const QString a = Write("a.mod", Build(TModuleOptions{}).Image);
  // Value 200 in the default table becomes 90, the one difference expected below, printed as
  // decimal strings.
  const QString b = Write("b.mod", ModuleWith(0x01, [](TAttribute &x) { x.Value = 90; }));
  const TRun json = Run({QStringLiteral("--diff"), QStringLiteral("--json"), QStringLiteral("--decimal"), a, b});
  EXPECT_EQ(json.Code, 1) << json.Err.toStdString();
  const QJsonObject doc = QJsonDocument::fromJson(json.Out).object();
  const QJsonArray list = doc.value(QStringLiteral("differences")).toArray();
  ASSERT_EQ(list.size(), 1) << json.Out.toStdString();
  EXPECT_EQ(list[0].toObject().value(QStringLiteral("field")).toString(), QStringLiteral("value"));
  EXPECT_EQ(list[0].toObject().value(QStringLiteral("a")).toString(), QStringLiteral("200"));
  EXPECT_EQ(list[0].toObject().value(QStringLiteral("b")).toString(), QStringLiteral("90"));
  EXPECT_EQ(doc.value(QStringLiteral("b")).toObject().value(QStringLiteral("file")).toString(), b);

  // An unreadable module is a status 2 with the file named; nothing on
  // standard output.
  const QString junk = Write("junk.mod", QByteArray("ROYL"));
  const QString missing = dir.filePath(QStringLiteral("missing.mod"));
  // An unreadable side, in either position or missing, ends the diff with status 2, and the error
  // must name the bad file.
  for (const QStringList &files : {QStringList{a, junk}, QStringList{junk, a}, QStringList{a, missing}}) {
    const TRun run = Run(QStringList{QStringLiteral("--diff")} + files);
    EXPECT_EQ(run.Code, 2) << files.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(run.Out.isEmpty());
    // The bad file is whichever entry is not a.mod.
    const QString bad = files[0] == a ? files[1] : files[0];
    EXPECT_TRUE(run.Err.contains(bad.toUtf8())) << run.Err.toStdString();
  }
  // The cases are one file, three files, an output option and a second mode. Each is a usage
  // error.
  const QStringList wrong[] = {
      {QStringLiteral("--diff"), a},
      {QStringLiteral("--diff"), a, b, b},
      {QStringLiteral("--diff"), a, b, QStringLiteral("-o"), b},
      {QStringLiteral("--diff"), QStringLiteral("--check"), a, b},
  };
  for (const QStringList &args : wrong) {
    const TRun run = Run(args);
    EXPECT_EQ(run.Code, 2) << args.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(run.Out.isEmpty());
    EXPECT_FALSE(run.Err.isEmpty());
  }
}

// The report must fit 42 attributes on one page and state the checksum, the counts and each row.
TEST_F(CommandLine, ReportAsPdfAndHtml) {
  // A full table of 42 entries still fits one page; a failing, a hidden
  // attribute and a wrong checksum are told.
  TModuleOptions options;
  options.TableEntries = 42;
  options.Attributes.clear();
  // IDs 0x60 to 0x88 with raw values 0 to 40. The last raw value, 40, prints in hex as
  // 00000000000028.
  for (int i = 0; i < 41; ++i)
    options.Attributes.push_back({std::uint8_t(0x60 + i), 0x0032, 100, 100, std::uint64_t(i), 0, 0});
  // Value 40 at or below threshold 45 makes the entry failing. Its threshold prints as 2D in hex.
  options.Attributes.push_back({0xBE, 0x00A2, 40, 38, 40, 7, 45}); // failing and hidden
  options.FixChecksum = false;
  options.TrailingBytes = 5;
  const QByteArray image = Build(options).Image;
  const QString file = Write("21.mod", image);
  // Left unfixed, the field holds 0 and a save would store the negated word
  // sum of the rest.
  std::uint32_t sum = 0;
  // With the field left at 0, the image's words sum to the rest alone, and the expected computed
  // field is the negation of that sum modulo 2^32.
  for (qsizetype i = 0; i + 4 <= image.size(); i += 4)
    sum += qFromLittleEndian<quint32>(image.constData() + i);
  ASSERT_NE(sum, 0u);
  // Formatted as eight upper-case hex digits, matching the window's digits.
  const QString checksum = QStringLiteral("Checksum wrong: stored 00000000, computed %1")
                               .arg(QStringLiteral("%1").arg(0u - sum, 8, 16, QLatin1Char('0')).toUpper());

  // The date is taken both before and after the run, so a report written across midnight still
  // matches one of them.
  const QString before = QDate::currentDate().toString(Qt::ISODate);
  const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
  const TRun run = Run({QStringLiteral("--report"), QStringLiteral("--hex"), file, QStringLiteral("-o"), pdf});
  ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
  const QString after = QDate::currentDate().toString(Qt::ISODate);
  const std::optional<testutil::TPdf> read = testutil::ReadPdf(pdf);
  ASSERT_TRUE(read) << "pdfinfo or pdftotext failed (scripts/deps.sh installs poppler-utils)";
  EXPECT_EQ(read->Pages, 1);
  const QString &text = read->Text;
  for (const QString &expected :
       {QStringLiteral("21.mod"), QStringLiteral("ROYL"), QStringLiteral("VESK2: Section Ver:500"), checksum,
        QStringLiteral("Average MRR (Maxtor)"), QStringLiteral("00000000000028"), QStringLiteral("AirFlow Temperature"),
        QStringLiteral("42 attributes, 1 failing"), QStringLiteral("1 hidden")})
    EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
  EXPECT_TRUE(text.contains(before) || text.contains(after)) << text.toStdString();
  // The BE row must carry its threshold 2D and the word failing on the same line of the extracted
  // text.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("\\n\\s*BE AirFlow Temperature[^\\n]* 2D [^\\n]*failing"))
                  .match(text)
                  .hasMatch())
      << text.toStdString();
  // Every row: the ID of each of the 42 attributes starts a line.
  for (int i = 0; i < 41; ++i) {
    // The row's ID is upper-case hex without padding, so 0x60 is "60".
    const QString id = QString::number(0x60 + i, 16).toUpper();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("(^|\\n)\\s*%1\\s").arg(id)))) << i;
  }

  const QString html = dir.filePath(QStringLiteral("report.html"));
  const TRun htmlRun = Run({QStringLiteral("--report"), QStringLiteral("--decimal"), file, QStringLiteral("-o"), html});
  ASSERT_EQ(htmlRun.Code, 0) << htmlRun.Err.toStdString();
  const QString page = QString::fromUtf8(testutil::ReadFile(html));
  for (const QString &expected : {checksum, QStringLiteral("Average MRR (Maxtor)"), QString::fromUtf8("40°C"),
                                  QStringLiteral("failing, hidden"), QStringLiteral("Pf S H")})
    EXPECT_TRUE(page.contains(expected)) << expected.toStdString();
  // The HTML page must be self-contained, with no reference to any outside resource.
  for (const char *external : {"src=", "href=", "url(", "<link", "<script"})
    EXPECT_FALSE(page.contains(QLatin1String(external))) << external;
}

// The file name in the title must be escaped the same way as in the body: an "&amp;" already in
// the name is escaped again, so a reader shows the name as it is.
TEST_F(CommandLine, HtmlReportTitleEscapesTheFileNameLikeTheBody) {
  const struct {
    const char *name;
    const char *title; // as written in the page
  } cases[] = {
      {"a&amp;b.mod", "Module report: a&amp;amp;b.mod"},
      {"x<y>\".mod", "Module report: x&lt;y&gt;&quot;.mod"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = Write(c.name, Build(TModuleOptions{}).Image);
    const QString html = dir.filePath(QStringLiteral("report.html"));
    const TRun run = Run({QStringLiteral("--report"), file, QStringLiteral("-o"), html});
    ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
    const QByteArray page = testutil::ReadFile(html);
    // The title is cut out of the raw bytes, so the escaping is checked as written rather than as
    // any parser reads it.
    const qsizetype open = page.indexOf("<title>");
    const qsizetype close = page.indexOf("</title>");
    ASSERT_TRUE(open >= 0 && close > open) << page.left(400).toStdString();
    // Seven is the length of "<title>".
    EXPECT_EQ(page.mid(open + 7, close - open - 7), QByteArray(c.title));
    // Read back as a browser reads it: the file's own name.
    QTextDocument document;
    // QTextDocument undoes the escaping, and the title and body must then give the original name.
    document.setHtml(QString::fromUtf8(page));
    EXPECT_EQ(document.metaInformation(QTextDocument::DocumentTitle),
              QStringLiteral("Module report: ") + QString::fromUtf8(c.name));
    EXPECT_TRUE(document.toPlainText().contains(QString::fromUtf8(c.name)));
  }
}

// A report needs an output ending in .pdf or .html and no JSON. Breaking either rule is a usage
// error (status 2) and creates no file.
TEST_F(CommandLine, ReportErrors) {
  const QString file = Write("21.mod", Build(TModuleOptions{}).Image);
  // Neither ".txt" nor a name with no extension is accepted, and neither file may appear.
  for (const char *out : {"report.txt", "report"}) {
    const TRun run = Run({QStringLiteral("--report"), file, QStringLiteral("-o"), dir.filePath(QLatin1String(out))});
    EXPECT_EQ(run.Code, 2) << out;
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QLatin1String(out))));
  }
  // With no -o at all, the report is also a usage error.
  EXPECT_EQ(Run({QStringLiteral("--report"), file}).Code, 2);
  // --json has no meaning for a report and is rejected even with a valid PDF path.
  EXPECT_EQ(Run({QStringLiteral("--report"), QStringLiteral("--json"), file, QStringLiteral("-o"),
                 dir.filePath(QStringLiteral("r.pdf"))})
                .Code,
            2);
  const QString pdf = dir.filePath(QStringLiteral("never.pdf"));
  // A module that cannot be read gives status 1, as a decoding failure, and the PDF is never
  // created.
  const TRun unreadable =
      Run({QStringLiteral("--report"), Write("junk.mod", QByteArray("abc")), QStringLiteral("-o"), pdf});
  EXPECT_EQ(unreadable.Code, 1);
  EXPECT_TRUE(unreadable.Err.contains("Stream read error")) << unreadable.Err.toStdString();
  EXPECT_FALSE(QFileInfo::exists(pdf));
}

// Reports default to decimal, while the other modes default to hex.
TEST_F(CommandLine, ReportIsDecimalUnlessHexIsAsked) {
  TModuleOptions options;
  // In hex, 83 is 53 and 12628 is 3154. The second entry has worst 30 at or below threshold 36,
  // while its value 100 is above it.
  options.Attributes = {{0x09, 0x0032, 83, 83, 12628, 0, 0}, {0x05, 0x0033, 100, 30, 0, 0, 36}};
  const QString file = Write("21.mod", Build(options).Image);
  const QString html = dir.filePath(QStringLiteral("r.html"));
  const struct {
    QStringList options;
    const char *numbers;
    const char *power; // the row of attribute 9: ID, value, raw
  } cases[] = {
      {{}, "Numbers decimal", "9 Power-On Hours Count (POH) 83 83 0 12628"},
      {{QStringLiteral("--decimal")}, "Numbers decimal", "9 Power-On Hours Count (POH) 83 83 0 12628"},
      {{QStringLiteral("--hex")}, "Numbers hexadecimal", "9 Power-On Hours Count (POH) 53 53 00 00000000003154"},
  };
  // Each case rewrites r.html, so only the current run's page is checked.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.options.join(QLatin1Char(' ')).toStdString());
    const TRun run =
        Run(QStringList{QStringLiteral("--report")} + c.options + QStringList{file, QStringLiteral("-o"), html});
    ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
    QTextDocument page;
    page.setHtml(QString::fromUtf8(testutil::ReadFile(html)));
    // simplified() collapses the table's whitespace, so a row reads as single-spaced words.
    const QString text = page.toPlainText().simplified();
    EXPECT_TRUE(text.contains(QLatin1String(c.numbers))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String(c.power))) << text.toStdString();
    // Worst 30 at or below the threshold 36, value 100 above it.
    EXPECT_TRUE(text.contains(QStringLiteral("failed in the past"))) << text.toStdString();
  }
  // The other modes keep hex.
  const TRun exported = Run({QStringLiteral("--export-attributes"), file});
  // Export without a number option still prints hex, with its fixed column spacing.
  EXPECT_TRUE(exported.Out.contains("53   53   00 00000000003154")) << exported.Out.toStdString();
  const TRun hexExport = Run({QStringLiteral("--export-attributes"), QStringLiteral("--hex"), file});
  EXPECT_EQ(hexExport.Code, 0);
  EXPECT_EQ(hexExport.Out, exported.Out);
}

// --field adds case details to the report. Keys are matched without regard to case, and the value
// is everything after the first '=', so "Serial=S/N=42" gives "S/N=42".
TEST_F(CommandLine, ReportCaseFieldsFromTheCommandLine) {
  const QString file = Write("21.mod", Build(TModuleOptions{}).Image);
  const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
  // The model value contains HTML characters, and it must reach the PDF text unchanged.
  const TRun run = Run({QStringLiteral("--report"), QStringLiteral("--field"), QStringLiteral("MODEL=WD <Blue> & co"),
                        QStringLiteral("--field=Serial=S/N=42"), QStringLiteral("--field"),
                        QStringLiteral("technician=Bo"), file, QStringLiteral("-o"), pdf});
  ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
  const std::optional<testutil::TPdf> read = testutil::ReadPdf(pdf);
  ASSERT_TRUE(read) << "pdfinfo or pdftotext failed (scripts/deps.sh installs poppler-utils)";
  EXPECT_EQ(read->Pages, 1);
  for (const char *expected : {"Drive model", "WD <Blue> & co", "Serial number", "S/N=42", "Technician", "Bo",
                               "Legend.", "Numbers", "decimal"})
    EXPECT_TRUE(read->Text.contains(QLatin1String(expected))) << expected << "\n" << read->Text.toStdString();
  // Only the fields that were given appear. A case number was not supplied, so its label must not
  // show.
  EXPECT_FALSE(read->Text.contains(QStringLiteral("Case number")));

  // An unknown key, a missing '=', an empty key, and both --hex and --decimal are usage errors.
  const QList<QStringList> wrong = {
      {QStringLiteral("--field"), QStringLiteral("drive=WD")},
      {QStringLiteral("--field"), QStringLiteral("model")},
      {QStringLiteral("--field"), QStringLiteral("=WD")},
      {QStringLiteral("--hex"), QStringLiteral("--decimal")},
  };
  for (const QStringList &options : wrong) {
    const QString never = dir.filePath(QStringLiteral("never.pdf"));
    const TRun bad =
        Run(QStringList{QStringLiteral("--report")} + options + QStringList{file, QStringLiteral("-o"), never});
    EXPECT_EQ(bad.Code, 2) << options.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(bad.Err.contains("Usage:")) << bad.Err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(never));
  }
  // --field and --hex are report-only options, and --json cannot be combined with --hex, so each
  // of these exits with status 2.
  for (const QStringList &args :
       {QStringList{QStringLiteral("--check"), QStringLiteral("--field"), QStringLiteral("model=x"), file},
        QStringList{QStringLiteral("--check"), QStringLiteral("--hex"), file},
        QStringList{QStringLiteral("--export-attributes"), QStringLiteral("--hex"), QStringLiteral("--json"), file}})
    EXPECT_EQ(Run(args).Code, 2) << args.join(QLatin1Char(' ')).toStdString();
}
