// SPDX-License-Identifier: GPL-3.0-or-later
// The bash completion as bash-completion runs it: the options come from the
// built program's --help, file arguments from the folder the shell is in.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Sources bash-completion and the completion, then completes the command
// line given as words, the last one being the word under the cursor.
const char *const CompleteScript = R"(
source /usr/share/bash-completion/bash_completion || exit 3
source "$1" || exit 3
cd "$2" || exit 3
shift 2
COMP_WORDS=("$@")
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
COMP_LINE="${COMP_WORDS[*]}"
COMP_POINT=${#COMP_LINE}
_tarvel tarvel "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
printf '%s\n' "${COMPREPLY[@]}"
)";

struct TCompletionCase {
  const char *Name;
  QStringList Words;
  QStringList Expected; // sorted
};

class Completion : public testing::TestWithParam<TCompletionCase> {};

TEST_P(Completion, OffersWhatTheWordCanBecome) {
  // A folder with a module of each suffix case, another file and a folder.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const char *name : {"a.mod", "upper.MOD", "notes.txt"}) {
    QFile file(dir.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));

  QProcess bash;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The built program answers "tarvel --help".
  env.insert(QStringLiteral("PATH"), QFileInfo(QStringLiteral(TARVEL_EXE)).absolutePath() + QLatin1Char(':') +
                                         env.value(QStringLiteral("PATH")));
  bash.setProcessEnvironment(env);
  bash.start(QStringLiteral("bash"), QStringList{QStringLiteral("--norc"), QStringLiteral("--noprofile"),
                                                 QStringLiteral("-c"), QString::fromLatin1(CompleteScript),
                                                 QStringLiteral("bash"), QStringLiteral(TARVEL_COMPLETION), dir.path()}
                                         << GetParam().Words);
  ASSERT_TRUE(bash.waitForFinished(60000));
  ASSERT_EQ(bash.exitCode(), 0) << bash.readAllStandardError().constData();
  QStringList offered = QString::fromUtf8(bash.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  offered.sort();
  // Joined, so that a failure prints words rather than characters.
  EXPECT_EQ(offered.join(QLatin1Char(' ')).toStdString(), GetParam().Expected.join(QLatin1Char(' ')).toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    BashCompletion, Completion,
    testing::Values(TCompletionCase{"LongOptionFromHelp", {"tarvel", "--ex"}, {"--export-attributes"}},
                    TCompletionCase{"OptionWithAnArgument", {"tarvel", "--fix"}, {"--fix-checksum"}},
                    TCompletionCase{"SeveralOptions", {"tarvel", "--d"}, {"--decimal", "--diff"}},
                    // Module files and folders only, whichever case the suffix has.
                    TCompletionCase{"ModuleFile", {"tarvel", "--check", ""}, {"a.mod", "sub", "upper.MOD"}},
                    TCompletionCase{"ModulePrefix", {"tarvel", "a"}, {"a.mod"}},
                    // The output may be any file.
                    TCompletionCase{"OutputFile",
                                    {"tarvel", "--fix-checksum", "a.mod", "-o", ""},
                                    {"a.mod", "notes.txt", "sub", "upper.MOD"}}),
    [](const testing::TestParamInfo<TCompletionCase> &info) { return std::string(info.param.Name); });

} // namespace
