// SPDX-License-Identifier: GPL-3.0-or-later
// The program's version and the name of the running system, as the about
// box shows them.
#pragma once

#include <QString>

namespace sysname {

// Windows' platform ids of its version data.
enum class TPlatform { Win32s, Windows9x, NT, Other };

// The version data Windows reports to a process.
struct TWindowsVersion {
  TPlatform platform = TPlatform::NT;
  int major = 0;
  int minor = 0;
  int build = 0;
  bool workstation = true;
  bool is64 = false; // the system, not the program
};

// " x64" on a 64-bit system, else " x32".
[[nodiscard]] QString BitnessSuffix(bool is64);
// The Windows name of a version, followed by the bitness suffix; "Windows"
// when the version is not in the naming table.
[[nodiscard]] QString WindowsName(const TWindowsVersion &version);
// A system's own pretty name with the bitness suffix.
[[nodiscard]] QString OtherSystemName(const QString &prettyName, bool is64);
// Whether a CPU architecture name (QSysInfo's) is a 64-bit one.
[[nodiscard]] bool Is64BitArchitecture(const QString &architecture);
// The running system: its Windows name on Windows, its pretty name elsewhere.
[[nodiscard]] QString WindowsName();

// "major.minor.release.build" of four 16-bit parts.
[[nodiscard]] QString FormatFileVersion(unsigned major, unsigned minor, unsigned release, unsigned build);
// The program's version as set in the build.
[[nodiscard]] QString FileVersionText();

} // namespace sysname
