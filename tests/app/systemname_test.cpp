// SPDX-License-Identifier: GPL-3.0-or-later
// The naming of the running system and the program's version.
#include "app/systemname.h"

#include <gtest/gtest.h>

using sysname::TPlatform;
using sysname::TWindowsVersion;

namespace {

// Each row is checked twice, once per bitness, so the expected name here carries no " x64" or "
// x32" suffix.
struct TNameCase {
  // The platform is weighed first: the Win32s row with 4.0.950 still gives "Win32s", and the Other
  // row with Windows 10's numbers gives plain "Windows".
  TPlatform platform;
  // Rows at a boundary differ in one number only, e.g. build 21999 is "Windows 10" and 22000 is
  // "Windows 11", and a server's 17763 is 2019 while 17764 is 2022.
  int major, minor, build;
  // False marks a server; the table names it apart on NT 6.0 to 6.3 and 10.0 (6.1 is "Windows 7"
  // or "Windows Server 2008 R2"), while NT 4.0 and 6.4 give one name either way.
  bool workstation;
  // "Windows" alone is what the table expects for a version no row names, such as NT 5.3, 6.4, 7.0
  // or 11.0.
  const char *name;
};

// Every row of the naming table, its boundaries and versions no row names.
const TNameCase NameCases[] = {
    {TPlatform::Win32s, 3, 11, 0, true, "Win32s"},
    {TPlatform::Win32s, 4, 0, 950, false, "Win32s"}, // the platform decides before anything else
    {TPlatform::Windows9x, 4, 0, 950, true, "Windows 95"},
    {TPlatform::Windows9x, 4, 3, 950, true, "Windows 95"},
    {TPlatform::Windows9x, 4, 10, 1998, true, "Windows 98"},
    {TPlatform::Windows9x, 4, 10, 2222, true, "Windows"}, // only build 1998 is named 98
    {TPlatform::Windows9x, 4, 90, 3000, true, "Windows Me"},
    {TPlatform::Windows9x, 5, 90, 3000, true, "Windows Me"},
    {TPlatform::Windows9x, 5, 0, 950, true, "Windows"},
    {TPlatform::NT, 3, 51, 1057, true, "Windows NT 3.51"},
    {TPlatform::NT, 4, 0, 1381, false, "Windows NT 4.0"},
    {TPlatform::NT, 5, 0, 2195, true, "Windows 2000"},
    {TPlatform::NT, 5, 1, 2600, true, "Windows XP"},
    {TPlatform::NT, 5, 2, 3790, false, "Windows Server 2003"},
    {TPlatform::NT, 5, 3, 0, true, "Windows"},
    {TPlatform::NT, 6, 0, 6002, true, "Windows Vista"},
    {TPlatform::NT, 6, 0, 6002, false, "Windows Server 2008"},
    {TPlatform::NT, 6, 1, 7601, true, "Windows 7"},
    {TPlatform::NT, 6, 1, 7601, false, "Windows Server 2008 R2"},
    {TPlatform::NT, 6, 2, 9200, true, "Windows 8"},
    {TPlatform::NT, 6, 2, 9200, false, "Windows Server 2012"},
    {TPlatform::NT, 6, 3, 9600, true, "Windows 8.1"},
    {TPlatform::NT, 6, 3, 9600, false, "Windows Server 2012 R2"},
    {TPlatform::NT, 6, 4, 9841, true, "Windows"},
    {TPlatform::NT, 6, 4, 9841, false, "Windows"},
    {TPlatform::NT, 7, 0, 0, true, "Windows"},
    {TPlatform::NT, 10, 0, 19045, true, "Windows 10"},
    {TPlatform::NT, 10, 0, 21999, true, "Windows 10"},
    {TPlatform::NT, 10, 0, 22000, true, "Windows 11"},
    {TPlatform::NT, 10, 0, 26100, true, "Windows 11"},
    {TPlatform::NT, 10, 0, 14392, false, "Windows Server 2016"},
    {TPlatform::NT, 10, 0, 14393, false, "Windows Server 2016"},
    {TPlatform::NT, 10, 0, 14394, false, "Windows Server 2019"},
    {TPlatform::NT, 10, 0, 17763, false, "Windows Server 2019"},
    {TPlatform::NT, 10, 0, 17764, false, "Windows Server 2022"},
    {TPlatform::NT, 11, 0, 30000, true, "Windows"},
    {TPlatform::Other, 10, 0, 19045, true, "Windows"},
};

} // namespace

// Every row runs as 32-bit and as 64-bit, so a name that drops or doubles the suffix fails on each
// row.
TEST(WindowsName, NamesEveryRowOfTheTableWithTheBitnessSuffix) {
  for (const TNameCase &c : NameCases) {
    for (const bool is64 : {false, true}) {
      // The bitness is the last member, after the workstation flag, in the order the table's rows
      // follow.
      const TWindowsVersion version{c.platform, c.major, c.minor, c.build, c.workstation, is64};
      // The suffix goes on every name, the bare fallback too: 4.10.1998 on 32 bits gives "Windows
      // 98 x32".
      const QString expected = QString::fromLatin1(c.name) + (is64 ? QStringLiteral(" x64") : QStringLiteral(" x32"));
      // With one loop over all rows, the message is what shows which platform and version broke.
      EXPECT_EQ(sysname::WindowsName(version), expected)
          << int(c.platform) << ' ' << c.major << '.' << c.minor << '.' << c.build << " workstation " << c.workstation;
    }
  }
}

// A name from outside, such as a Linux release string, passes through unchanged and only gains the
// same suffix.
TEST(WindowsName, OtherSystemsKeepTheirOwnNameWithTheSameSuffix) {
  EXPECT_EQ(sysname::OtherSystemName(QStringLiteral("Debian GNU/Linux 12 (bookworm)"), true),
            QStringLiteral("Debian GNU/Linux 12 (bookworm) x64"));
  EXPECT_EQ(sysname::OtherSystemName(QStringLiteral("Debian GNU/Linux 12 (bookworm)"), false),
            QStringLiteral("Debian GNU/Linux 12 (bookworm) x32"));
}

// "s390x" and "sparcv9" hold no "64", so a plain search for "64" would not pass this list.
TEST(WindowsName, SixtyFourBitArchitectures) {
  for (const char *arch : {"x86_64", "arm64", "ia64", "mips64", "power64", "riscv64", "s390x", "sparcv9"})
    EXPECT_TRUE(sysname::Is64BitArchitecture(QString::fromLatin1(arch))) << arch;
  // Several of these are prefixes of a 64-bit name above ("arm", "mips", "power", "s390",
  // "sparc"), and "riscv32" must stay 32-bit despite sharing "riscv".
  for (const char *arch : {"i386", "arm", "mips", "power", "riscv32", "s390", "sparc"})
    EXPECT_FALSE(sysname::Is64BitArchitecture(QString::fromLatin1(arch))) << arch;
}

// The four parts are printed in decimal with dots and no padding: 0 stays one digit and 65535 is
// printed in full.
TEST(FileVersionText, FourDecimalPartsAsSetInTheBuild) {
  EXPECT_EQ(sysname::FormatFileVersion(1, 2, 3, 4), QStringLiteral("1.2.3.4"));
  // This holds only while TARVEL_VERSION has four dot-separated parts, as the comment above says.
  EXPECT_EQ(sysname::FormatFileVersion(65535, 0, 10, 65535), QStringLiteral("65535.0.10.65535"));
  // The project's version has four parts, so its text is the version itself.
  EXPECT_EQ(sysname::FileVersionText(), QStringLiteral(TARVEL_VERSION));
}
