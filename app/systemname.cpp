// SPDX-License-Identifier: GPL-3.0-or-later
// Naming the running system and the program's version.
#include "app/systemname.h"

#include <QSysInfo>

#ifdef Q_OS_WIN
#include <QOperatingSystemVersion>
#endif

namespace sysname {

// Both suffixes begin with a space, so callers append them straight after a system name.
QString BitnessSuffix(bool is64) { return is64 ? QStringLiteral(" x64") : QStringLiteral(" x32"); }

namespace {

// The first matching row of the naming table.
QString WindowsBaseName(const TWindowsVersion &v) {
  // Any case the table leaves unmatched ends at the generic "Windows": Windows9x versions other
  // than the three listed, NT 5 and 6 minors beyond those listed, NT majors other than 3, 4, 5, 6
  // and 10, and Other.
  switch (v.platform) {
  case TPlatform::Win32s:
    return QStringLiteral("Win32s");
  case TPlatform::Windows9x:
    // Windows 95 needs only major 4 and build 950, and Windows 98 also needs minor 10 and build
    // 1998; Windows Me is told by minor 90 alone.
    if (v.major == 4 && v.build == 950)
      return QStringLiteral("Windows 95");
    if (v.major == 4 && v.minor == 10 && v.build == 1998)
      return QStringLiteral("Windows 98");
    if (v.minor == 90)
      return QStringLiteral("Windows Me");
    break;
  case TPlatform::NT:
    switch (v.major) {
    case 3:
      return QStringLiteral("Windows NT 3.51");
    case 4:
      return QStringLiteral("Windows NT 4.0");
    case 5:
      switch (v.minor) {
      case 0:
        return QStringLiteral("Windows 2000");
      case 1:
        return QStringLiteral("Windows XP");
      case 2:
        return QStringLiteral("Windows Server 2003");
      }
      break;
    case 6:
      switch (v.minor) {
      case 0:
        // The same version number names a client or a server edition by the workstation flag.
        return v.workstation ? QStringLiteral("Windows Vista") : QStringLiteral("Windows Server 2008");
      case 1:
        return v.workstation ? QStringLiteral("Windows 7") : QStringLiteral("Windows Server 2008 R2");
      case 2:
        return v.workstation ? QStringLiteral("Windows 8") : QStringLiteral("Windows Server 2012");
      case 3:
        return v.workstation ? QStringLiteral("Windows 8.1") : QStringLiteral("Windows Server 2012 R2");
      }
      break;
    case 10:
      // Servers are split by build with strict comparisons: build 17763 is not above 17763, so it
      // names Server 2019; 17764 names 2022, and 14393 names 2016.
      if (v.workstation)
        return v.build >= 22000 ? QStringLiteral("Windows 11") : QStringLiteral("Windows 10");
      if (v.build > 17763)
        return QStringLiteral("Windows Server 2022");
      if (v.build > 14393)
        return QStringLiteral("Windows Server 2019");
      return QStringLiteral("Windows Server 2016");
    }
    break;
  case TPlatform::Other:
    break;
  }
  return QStringLiteral("Windows");
}

} // namespace

QString WindowsName(const TWindowsVersion &version) { return WindowsBaseName(version) + BitnessSuffix(version.is64); }

QString OtherSystemName(const QString &prettyName, bool is64) { return prettyName + BitnessSuffix(is64); }

// Any name containing "64" counts (such as x86_64 or arm64), plus two 64-bit names that lack it.
bool Is64BitArchitecture(const QString &architecture) {
  return architecture.contains(QLatin1String("64")) || architecture == QLatin1String("s390x") ||
         architecture == QLatin1String("sparcv9");
}

QString WindowsName() {
  const bool is64 = Is64BitArchitecture(QSysInfo::currentCpuArchitecture());
#ifdef Q_OS_WIN
  const QOperatingSystemVersion os = QOperatingSystemVersion::current();
  TWindowsVersion version;
  // The platform is always NT here, and the version's micro part supplies the build number
  // compared above.
  version.platform = TPlatform::NT;
  version.major = os.majorVersion();
  version.minor = os.minorVersion();
  version.build = os.microVersion();
  // Qt names server editions by their year ("2019") instead of "10".
  version.workstation = !QSysInfo::productVersion().startsWith(QLatin1String("20"));
  version.is64 = is64;
  return WindowsName(version);
#else
  // Off Windows, the system's own pretty name takes the same bitness suffix.
  return OtherSystemName(QSysInfo::prettyProductName(), is64);
#endif
}

QString FormatFileVersion(unsigned major, unsigned minor, unsigned release, unsigned build) {
  return QStringLiteral("%1.%2.%3.%4").arg(major).arg(minor).arg(release).arg(build);
}

QString FileVersionText() {
  // The build's patch and tweak values fill the release and build places.
  return FormatFileVersion(TARVEL_VERSION_MAJOR, TARVEL_VERSION_MINOR, TARVEL_VERSION_PATCH, TARVEL_VERSION_TWEAK);
}

} // namespace sysname
