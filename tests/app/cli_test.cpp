// The batch modes, run as the built program with no usable display.
#include "app/errorbox.h"
#include "app/mainwindow.h"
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
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <sys/stat.h>

using modulebuilder::Build;
using modulebuilder::TAttribute;
using modulebuilder::TModuleOptions;

namespace {

struct TRun {
  int Code = -1;
  QByteArray Out;
  QByteArray Err;
};

// A table with a temperature, an unused entry and a name outside ASCII.
std::vector<TAttribute> MixedAttributes() {
  auto attrs = modulebuilder::RealisticAttributes();
  attrs.insert(attrs.begin() + 3, TAttribute{});
  attrs.push_back({231, 0x0022, 40, 38, (std::uint64_t(50) << 32) | (std::uint64_t(21) << 16) | 39, 0, 0});
  attrs.push_back({0xBE, 0x0022, 40, 38, 40, 7, 45}); // failing: drawn red, exported as ever
  return attrs;
}

class CommandLine : public ::testing::Test {
protected:
  void SetUp() override {
    exe = qEnvironmentVariable("TARVEL_EXE");
    if (exe.isEmpty())
      GTEST_SKIP() << "TARVEL_EXE is not set: run through ctest";
  }

  TRun Run(const QStringList &args) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A window would need this platform, which does not exist: a batch mode
    // that made a GUI application would fail here.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    process.setProcessEnvironment(env);
    process.start(exe, args);
    TRun run;
    if (!process.waitForFinished(30000)) {
      process.kill();
      process.waitForFinished();
      ADD_FAILURE() << "tarvel did not finish: " << args.join(QLatin1Char(' ')).toStdString();
      return run;
    }
    run.Code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Out = process.readAllStandardOutput();
    run.Err = process.readAllStandardError();
    return run;
  }

  QString Write(const char *name, const QByteArray &bytes) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    testutil::WriteFile(path, bytes);
    return path;
  }

  // What "Copy" of the window puts on the clipboard for the file.
  QString WindowCopy(const QString &path, bool decimal) {
    errorbox::SetSink([](const QString &m) { ADD_FAILURE() << m.toStdString(); });
    TfmMain window;
    window.OpenModule(path);
    if (decimal)
      window.miHexValue->trigger();
    window.miCopy->trigger();
    errorbox::SetSink({});
    return QGuiApplication::clipboard()->text();
  }

  QString exe;
  QTemporaryDir dir;
};

} // namespace

TEST_F(CommandLine, ExportGivesTheWindowsCopyTextInBothModes) {
  if (!QGuiApplication::clipboard())
    GTEST_SKIP() << "no clipboard on this platform";
  for (bool royl : {true, false}) {
    TModuleOptions options;
    options.Royl = royl;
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
      EXPECT_EQ(expected.count(QLatin1Char('\n')), int(options.Attributes.size()) - 1);
      EXPECT_EQ(run.Out, expected.toUtf8()) << royl << decimal;
      EXPECT_TRUE(run.Out.contains("HDA Temperature %\xC3\xB8" "C at WrCom")) << "UTF-8";
    }
  }
}

TEST_F(CommandLine, ExportAsJson) {
  TModuleOptions options;
  options.Attributes = MixedAttributes();
  const TRun run = Run({QStringLiteral("--export-attributes"), QStringLiteral("--json"),
                        Write("21.mod", Build(options).Image)});
  ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(run.Out, &error);
  ASSERT_EQ(error.error, QJsonParseError::NoError) << run.Out.toStdString();
  const QJsonArray rows = doc.object().value(QStringLiteral("attributes")).toArray();
  ASSERT_EQ(rows.size(), int(options.Attributes.size()) - 1);
  const QJsonObject last = rows.last().toObject();
  EXPECT_EQ(last.value(QStringLiteral("id")).toInt(), 0xBE);
  EXPECT_EQ(last.value(QStringLiteral("name")).toString(), QStringLiteral("AirFlow Temperature (WDC)"));
  EXPECT_EQ(last.value(QStringLiteral("thresh")).toInt(), 45);
  EXPECT_EQ(last.value(QStringLiteral("raw")).toObject().value(QStringLiteral("value")).toInteger(),
            (qint64(7) << 48) | 40);
  EXPECT_EQ(last.value(QStringLiteral("raw")).toObject().value(QStringLiteral("string")).toString(),
            QString::fromUtf8("40°C"));
  const QJsonObject hidden = rows[17].toObject(); // 0xF0, after the unused entry
  EXPECT_EQ(hidden.value(QStringLiteral("id")).toInt(), 0xF0);
  EXPECT_EQ(hidden.value(QStringLiteral("flags")).toObject().value(QStringLiteral("value")).toInt(), 0xB2);
  EXPECT_TRUE(hidden.value(QStringLiteral("flags")).toObject().value(QStringLiteral("hidden")).toBool());
}

TEST_F(CommandLine, UndecodableFilesFailWithNothingOnStandardOutput) {
  TModuleOptions pastEnd;
  pastEnd.AttributeSectionLength = 0x100000;
  const std::pair<const char *, QByteArray> cases[] = {
      {"pastend.mod", Build(pastEnd).Image},
      {"short.mod", QByteArray("ROYL")},
      {"empty.mod", QByteArray()},
  };
  for (const auto &[name, bytes] : cases) {
    for (const char *format : {"--decimal", "--json"}) {
      const TRun run = Run({QStringLiteral("--export-attributes"), QString::fromLatin1(format), Write(name, bytes)});
      EXPECT_EQ(run.Code, 1) << name;
      EXPECT_TRUE(run.Out.isEmpty()) << name;
      EXPECT_TRUE(run.Err.contains("Stream read error")) << name << ": " << run.Err.toStdString();
    }
  }
  const TRun missing = Run({QStringLiteral("--export-attributes"), dir.filePath(QStringLiteral("missing.mod"))});
  EXPECT_EQ(missing.Code, 1);
  EXPECT_TRUE(missing.Out.isEmpty());
  EXPECT_TRUE(missing.Err.contains("missing.mod")) << missing.Err.toStdString();

  // No attribute section, or one shorter than its header: an empty list.
  TModuleOptions shortSection;
  shortSection.AttributeSectionLength = 12;
  const TRun empty = Run({QStringLiteral("--export-attributes"), Write("shortsection.mod", Build(shortSection).Image)});
  EXPECT_EQ(empty.Code, 0);
  EXPECT_TRUE(empty.Out.isEmpty());
}

TEST_F(CommandLine, CheckNamesGenerationLabelAndChecksum) {
  struct Case {
    const char *name;
    bool royl;
    std::uint16_t directoryVersion;
    bool fix;
    const char *line;
    int code;
  } cases[] = {
      {"royl-ok.mod", true, 1280, true, "ROYL VESK2 checksum ok\n", 0},
      {"royl-bad.mod", true, 1280, false, "ROYL VESK2 checksum wrong\n", 1},
      {"older-ok.mod", false, 1279, true, "older STD checksum ok\n", 0},
      {"older-bad.mod", false, 0x100, false, "older STD checksum wrong\n", 1},
  };
  for (const Case &c : cases) {
    TModuleOptions options;
    options.Royl = c.royl;
    options.DirectoryVersion = c.directoryVersion;
    options.FixChecksum = c.fix;
    if (!c.fix)
      options.TrailingBytes = 5; // a non-zero sum once the checksum field is zero
    const TRun run = Run({QStringLiteral("--check"), Write(c.name, Build(options).Image)});
    EXPECT_EQ(run.Code, c.code) << c.name;
    EXPECT_EQ(run.Out, QByteArray(c.line)) << c.name;
  }
  const TRun unreadable = Run({QStringLiteral("--check"), Write("junk.mod", QByteArray("abc"))});
  EXPECT_EQ(unreadable.Code, 1);
  EXPECT_TRUE(unreadable.Out.isEmpty());
  EXPECT_FALSE(unreadable.Err.isEmpty());
}

TEST_F(CommandLine, CheckDecodesWhatTheWindowDecodesAndSaysWhyNot) {
  // Cut short: section 10 runs past the end, the checksum is repaired.
  TModuleOptions pastEnd;
  pastEnd.AttributeSectionLength = 0x100000;
  const auto built = Build(pastEnd);
  const TRun run = Run({QStringLiteral("--check"), Write("cut.mod", built.Image)});
  EXPECT_EQ(run.Code, 1);
  EXPECT_TRUE(run.Out.isEmpty()) << run.Out.toStdString();
  const QString path = dir.filePath(QStringLiteral("cut.mod"));
  const QString expected = QStringLiteral("tarvel: %1: Stream read error\n"
                                          "section 10 (offset 0x%2, 1048576 bytes) ends past the end of the %3-byte module\n")
                               .arg(path, QString::number(built.SectionOffsets[9], 16).toUpper())
                               .arg(built.Image.size());
  EXPECT_EQ(QString::fromLocal8Bit(run.Err), expected);
}

TEST_F(CommandLine, SpecialFilesAreNeitherReadNorReplaced) {
  const QString fifo = dir.filePath(QStringLiteral("fifo"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString in = Write("ok.mod", Build(TModuleOptions{}).Image);
  const TRun read = Run({QStringLiteral("--check"), fifo});
  EXPECT_EQ(read.Code, 1);
  EXPECT_TRUE(read.Err.contains("It is a FIFO, not a regular file.")) << read.Err.toStdString();
  const TRun write = Run({QStringLiteral("--fix-checksum"), in, QStringLiteral("-o"), fifo});
  EXPECT_EQ(write.Code, 1);
  EXPECT_TRUE(write.Err.contains("nothing was written")) << write.Err.toStdString();
  struct stat st {};
  ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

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
    const QByteArray fixed = testutil::ReadFile(out);
    EXPECT_TRUE(module::ChecksumIsRight(fixed));
    QByteArray expected = image;
    module::UpdateChecksum(expected, true);
    EXPECT_EQ(fixed, expected);
    EXPECT_EQ(testutil::ReadFile(in), image); // the input is left alone

    const TRun inPlace = Run({QStringLiteral("--fix-checksum"), in, QStringLiteral("--output"), in});
    EXPECT_EQ(inPlace.Code, 0) << inPlace.Err.toStdString();
    EXPECT_EQ(testutil::ReadFile(in), expected);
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
  const TRun cannotWrite = Run({QStringLiteral("--fix-checksum"), Write("ok.mod", Build(TModuleOptions{}).Image),
                                QStringLiteral("-o"), dir.filePath(QStringLiteral("no/such/dir/out.mod"))});
  EXPECT_EQ(cannotWrite.Code, 1);
  EXPECT_FALSE(cannotWrite.Err.isEmpty());
}

TEST_F(CommandLine, HelpAndWrongUsage) {
  const TRun help = Run({QStringLiteral("--help")});
  EXPECT_EQ(help.Code, 0);
  for (const char *word : {"--export-attributes", "--decimal", "--json", "--check", "--fix-checksum", "-o"})
    EXPECT_TRUE(help.Out.contains(word)) << word;

  const QString file = Write("21.mod", Build(TModuleOptions{}).Image);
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
