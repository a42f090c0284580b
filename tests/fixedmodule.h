// SPDX-License-Identifier: GPL-3.0-or-later
// A module 21 file laid out byte by byte from the file format, with what it
// is known to hold: its checksum, labels and the attribute rows in both
// display modes. Nothing here comes from the program or the fixture builder.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace fixedmodule {

// 302 bytes, built from the layout tables of the format. Section 10 has
// five entries: ID 5, an unused one (its threshold 63h is never shown), C2h
// (temperature words 55/20/45), F0h (hidden, extra byte 3) and 4 (flag word
// 0132h). The last two bytes are no whole word and stay out of the sum.
inline const char RoylHex[] =
    "524F594C1500180000000000D80F35630000000000000000" // header: signature, module 21, directory at 18h, checksum
    "000500000000000000000000000000000000000000000000000000000A000000" // directory: version 0500h, count 10
    "8800000008000000"                                                 // entry 0
    "0000000000000000000000000000000000000000000000000000000000000000" // entries 1 to 4, absent
    "0000000000000000000000000000000000000000000000000000000000000000" // entries 5 to 8, absent
    "900000009C000000"                                                 // entry 9: section 10
    "0100112233445566"                                                 // section 1
    "0005000000000000200000003E00000000000000000000005E0000003E000000" // section 10 header
    "1000"                                                             // value table
    "053300646425000000000000"
    "000000000000000000000000"
    "C222006F612D001400370000"
    "F0B20064FD02010000000003"
    "043201646400000100000000"
    "1000" // threshold table
    "052400000000000000000000"
    "006300000000000000000000"
    "C20000000000000000000000"
    "F00000000000000000000000"
    "041400000000000000000000"
    "ABCD"; // two trailing bytes

inline QByteArray Royl() { return QByteArray::fromHex(RoylHex); }

// The word at 0Ch that makes the 32-bit word sum 0, and the bytes it is
// stored as.
inline constexpr std::uint32_t RoylChecksum = 0x63350FD8;
inline const char RoylChecksumBytes[] = "\xD8\x0F\x35\x63";

// The same file in the older generation: bytes 0..15 are 15h 00h 00h 73h and
// twelve zeros; the byte at 3 makes the byte sum 0. The directory stays at
// 24 (18h) as that generation always has it.
inline QByteArray Older() {
  QByteArray b = Royl();
  b.replace(0, 16, QByteArray::fromHex("15000073000000000000000000000000"));
  return b;
}
inline constexpr std::uint8_t OlderChecksum = 0x73;

inline constexpr std::uint32_t AttributeSectionOffset = 0x90;
inline constexpr std::uint32_t AttributeSectionLength = 0x9C;
inline constexpr std::uint32_t ValueTableOffset = 0xB0; // file offset
inline const char DirectoryLabel[] = "VESK2";
inline const char SectionLabel[] = "VESK2: Section Ver:500";

// The eight cells of each row: ID, Name, Value, Worst, Thresh, RAW, Health,
// Flags (UTF-8).
using TRow = std::vector<const char *>;
inline const std::vector<TRow> HexRows = {
    {"  5", "Reallocated Sectors Count", "64", "64", "24", "00000000000025", "**********", "0033"},
    {" C2", "HDA Temperature °C (Cur/Max/Min)", "6F", "61", "00", "0000370014002D", "******", "0022"},
    {" F0", "Head Flying Hours/Write Head (Hitachi)", "64", "FD", "00", "03000000000102", "*****", "00B2"},
    {"  4", "Number of Spin-Up Times / Start/Stop Count", "64", "64", "14", "00000000010000", "**********", "0032"},
};
inline const std::vector<TRow> DecimalRows = {
    {"  5", "Reallocated Sectors Count", "100", "100", "36", "37", "**********", "L  Pf C  S  "},
    {"194", "HDA Temperature °C (Cur/Max/Min)", "111", "97", "0", "55/20/45°C", "******", "Pf S  "},
    {"240", "Head Flying Hours/Write Head (Hitachi)", "100", "253", "0", "3/0/0/258", "*****", "Pf C  S  H  "},
    {"  4", "Number of Spin-Up Times / Start/Stop Count", "100", "100", "20", "65536", "**********", "Pf C  S  "},
};
// Entry positions of the rows (entry 1 is unused) and which are hidden.
inline const int RowEntries[] = {0, 2, 3, 4};
inline const bool RowHidden[] = {false, false, true, false};

inline QStringList Cells(const TRow &row) {
  QStringList cells;
  for (const char *cell : row)
    cells << QString::fromUtf8(cell);
  return cells;
}

// The text export ("Copy") in both modes.
inline const char HexExport[] =
    "   5 Reallocated Sectors Count                  64   64   24 00000000000025 ********** 0033\n"
    "  C2 HDA Temperature `C (Cur/Max/Min)           6F   61   00 0000370014002D ******     0022\n"
    "  F0 Head Flying Hours/Write Head (Hitachi)     64   FD   00 03000000000102 *****      00B2\n"
    "   4 Number of Spin-Up Times / Start/Stop Cou   64   64   14 00000000010000 ********** 0032\n";
inline const char DecimalExport[] =
    "   5 Reallocated Sectors Count                 100  100   36             37 ********** L  Pf C  S  \n"
    " 194 HDA Temperature `C (Cur/Max/Min)          111   97    0     55/20/45`C ******     Pf S  \n"
    " 240 Head Flying Hours/Write Head (Hitachi)    100  253    0      3/0/0/258 *****      Pf C  S  H  \n"
    "   4 Number of Spin-Up Times / Start/Stop Cou  100  100   20          65536 ********** Pf C  S  \n";

} // namespace fixedmodule
