// SPDX-License-Identifier: GPL-3.0-or-later
// The remembered choices in the store the window placement and the data
// inspector use.
#include "app/rememberedchoices.h"

#include <QFileInfo>
#include <QSettings>

namespace {

constexpr const char *HexValuesKey = "Choices/HexValues";
constexpr const char *OpenFolderKey = "Choices/OpenFolder";
constexpr const char *RecentFilesKey = "Choices/RecentFiles";

// The store is opened afresh on every call, so no value is cached between reads and writes.
QSettings Store() { return QSettings(QStringLiteral("Tarvel"), QStringLiteral("Tarvel")); }

QString Absolute(const QString &path) { return QFileInfo(path).absoluteFilePath(); }

} // namespace

bool TRememberedChoices::HexValues() const { return Store().value(QLatin1String(HexValuesKey), true).toBool(); }

void TRememberedChoices::SetHexValues(bool hex) { Store().setValue(QLatin1String(HexValuesKey), hex); }

QString TRememberedChoices::OpenFolder() const { return Store().value(QLatin1String(OpenFolderKey)).toString(); }

void TRememberedChoices::SetOpenFolder(const QString &folder) {
  Store().setValue(QLatin1String(OpenFolderKey), folder);
}

// The stored list is cleaned on every read: empty entries and repeats go and it is cut to
// MaxRecentFiles, so even a hand-edited store gives at most that many.
QStringList TRememberedChoices::RecentFiles() const {
  QStringList paths = Store().value(QLatin1String(RecentFilesKey)).toStringList();
  paths.removeAll(QString());
  paths.removeDuplicates();
  return paths.mid(0, MaxRecentFiles);
}

// The absolute form makes a relative and an absolute path to one file the same entry. An earlier
// copy is removed before prepending: adding B to [A, B, C] gives [B, A, C].
void TRememberedChoices::AddRecentFile(const QString &path) {
  const QString absolute = Absolute(path);
  QStringList paths = RecentFiles();
  paths.removeAll(absolute);
  paths.prepend(absolute);
  WriteRecentFiles(paths.mid(0, MaxRecentFiles));
}

void TRememberedChoices::RemoveRecentFile(const QString &path) {
  QStringList paths = RecentFiles();
  // Entries are stored absolute, so the path is made absolute before comparing or it would not
  // match.
  paths.removeAll(Absolute(path));
  WriteRecentFiles(paths);
}

void TRememberedChoices::ClearRecentFiles() { WriteRecentFiles({}); }

void TRememberedChoices::WriteRecentFiles(const QStringList &paths) {
  Store().setValue(QLatin1String(RecentFilesKey), paths);
}
