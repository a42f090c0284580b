// SPDX-License-Identifier: GPL-3.0-or-later
// The user's choices that outlive a run, kept in the settings store beside
// the window placement: the attribute list's hex or decimal display, the
// folder the last Open dialog chose from, and the recently opened modules.
#pragma once

#include <QString>
#include <QStringList>

class TRememberedChoices {
public:
  static constexpr int MaxRecentFiles = 8;

  // Hex until the user chose decimal.
  [[nodiscard]] bool HexValues() const;
  void SetHexValues(bool hex);

  // Empty until a module was opened with the dialog.
  [[nodiscard]] QString OpenFolder() const;
  void SetOpenFolder(const QString &folder);

  // The most recent first, as absolute paths, at most MaxRecentFiles.
  [[nodiscard]] QStringList RecentFiles() const;
  // Puts path at the head of the list, once.
  void AddRecentFile(const QString &path);
  void RemoveRecentFile(const QString &path);
  void ClearRecentFiles();

private:
  void WriteRecentFiles(const QStringList &paths);
};
