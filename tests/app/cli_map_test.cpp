// SPDX-License-Identifier: GPL-3.0-or-later
// --map run as the built program without a display: text and JSON of the
// hand-laid module, a damaged one, an unreadable file and wrong usage.
#include "fixedmodule.h"
#include "testutil.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// Code stays -1 when the program timed out or did not exit normally; Out and Err hold standard
// output and standard error.
struct TMapRun {
  int Code = -1;
  QByteArray Out;
  QByteArray Err;
};

TMapRun RunTarvel(const QStringList &args) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // A platform Qt cannot load and no DISPLAY make any attempt to open a window fail, so --map must
  // run without a GUI.
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
  env.remove(QStringLiteral("DISPLAY"));
  process.setProcessEnvironment(env);
  process.start(QStringLiteral(TARVEL_EXE), args);
  TMapRun run;
  // Waits up to 30 seconds; on timeout the process is killed and reaped, and the run with Code -1
  // is returned.
  if (!process.waitForFinished(30000)) {
    process.kill();
    process.waitForFinished();
    ADD_FAILURE() << "tarvel did not finish";
    return run;
  }
  // A crash gives -1 rather than an exit code.
  run.Code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.Out = process.readAllStandardOutput();
  run.Err = process.readAllStandardError();
  return run;
}

} // namespace

TEST(CommandLineMap, TextAndJsonOfTheFixedModule) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("21.mod"));
  testutil::WriteFile(path, fixedmodule::Royl());
  const TMapRun text = RunTarvel({QStringLiteral("--map"), path});
  ASSERT_EQ(text.Code, 0) << text.Err.toStdString();
  const QList<QByteArray> lines = text.Out.split('\n');
  // Each text line is tab separated into offset, length, region path and value; the first line is
  // the header.
  EXPECT_EQ(lines.first(), QByteArray("0x0\t16\theader\tROYL"));
  // Entry 10's offset field at 0x80 points to 0x90, printed in hex and decimal.
  EXPECT_TRUE(lines.contains("0x80\t4\tdirectory/entry 10/offset\t0x90 (144)"));
  // The literal is split so the byte escape does not take the following C as one more hex digit.
  EXPECT_TRUE(lines.contains("0xCF\t6\tsection 10/value table/attribute C2/raw\t55/20/45\xC2\xB0"
                             "C"));

  const TMapRun json = RunTarvel({QStringLiteral("--map"), QStringLiteral("--json"), path});
  ASSERT_EQ(json.Code, 0) << json.Err.toStdString();
  // The JSON output is one array with an object per region, carrying offset, length, path, value
  // and problem.
  const QJsonArray regions = QJsonDocument::fromJson(json.Out).array();
  ASSERT_EQ(regions.size(), lines.size() - 1); // the text ends in a newline
  bool found = false;
  for (const QJsonValue &v : regions) {
    const QJsonObject o = v.toObject();
    if (o[QStringLiteral("path")].toString() != QStringLiteral("section 10/threshold table/attribute 05/threshold"))
      continue;
    found = true;
    EXPECT_EQ(o[QStringLiteral("offset")].toInteger(), 0xF1);
    EXPECT_EQ(o[QStringLiteral("length")].toInteger(), 1);
    EXPECT_EQ(o[QStringLiteral("value")].toString(), QStringLiteral("36"));
    // An empty problem string means the region read without fault.
    EXPECT_EQ(o[QStringLiteral("problem")].toString(), QString());
  }
  EXPECT_TRUE(found);
}

TEST(CommandLineMap, DamagedUnreadableAndWrongUsage) {
  QTemporaryDir dir;
  // Section 10 said to run 200h bytes: listed with its problem, status 0.
  QByteArray damaged = fixedmodule::Royl();
  // Writes 0x200 little-endian at 0x84, the four bytes after entry 10's offset field at 0x80.
  qToLittleEndian<quint32>(0x200, damaged.data() + 0x84);
  const QString path = dir.filePath(QStringLiteral("damaged.mod"));
  testutil::WriteFile(path, damaged);
  const TMapRun run = RunTarvel({QStringLiteral("--map"), path});
  EXPECT_EQ(run.Code, 0) << run.Err.toStdString();
  // From 0x90 (144), 512 bytes end at 656 (0x290), beyond the 302-byte file, so the section line
  // carries that problem after "!".
  EXPECT_TRUE(run.Out.contains("\tsection 10\tattributes, 512 bytes\t! the section ends at 0x290 (656), past the end "
                               "of the 302-byte module\n"));

  const TMapRun missing = RunTarvel({QStringLiteral("--map"), dir.filePath(QStringLiteral("none.mod"))});
  // A file that cannot be read exits with 1, nothing on standard output and a message on standard
  // error.
  EXPECT_EQ(missing.Code, 1);
  EXPECT_TRUE(missing.Out.isEmpty());
  EXPECT_FALSE(missing.Err.isEmpty());

  // No path, two paths, and --map with --check or --decimal all count as wrong usage: exit status
  // 2 and no output.
  for (const QStringList &args :
       {QStringList{QStringLiteral("--map")}, QStringList{QStringLiteral("--map"), path, path},
        QStringList{QStringLiteral("--map"), QStringLiteral("--check"), path},
        QStringList{QStringLiteral("--map"), QStringLiteral("--decimal"), path}}) {
    const TMapRun wrong = RunTarvel(args);
    EXPECT_EQ(wrong.Code, 2) << args.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(wrong.Out.isEmpty());
  }
}
