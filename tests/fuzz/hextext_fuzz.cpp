// SPDX-License-Identifier: GPL-3.0-or-later
// Hex text and the code page translations. Checked: bytes written as hex
// text read back to themselves (either nibble order), the hex reader keeps
// exactly the digit pairs a plain scan finds, and translating to the display
// page and back returns every byte that has a display character.
#include "fuzzcheck.h"
#include "hexedit/model/codepages.h"
#include "hexedit/model/translation.h"

#include <span>
#include <vector>

namespace {

int Nibble(std::uint8_t c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  fuzz::TInput in(data, size);
  const bool swap = in.Byte() & 1;
  const auto kind = THexTranslationKind(in.Below(int(THexTranslationKind::tkCustom)));
  const std::uint8_t *bytes = nullptr;
  const std::size_t n = in.Rest(bytes);
  const std::span<const std::uint8_t> source(bytes, n);

  // Bytes to text and back.
  const QByteArray text = BytesToHexText(source, swap);
  FUZZ_CHECK(std::size_t(text.size()) == 2 * n);
  const QByteArray back = HexTextToBytes(QByteArrayView(text), swap);
  FUZZ_CHECK(back == QByteArrayView(reinterpret_cast<const char *>(bytes), qsizetype(n)));
  FUZZ_CHECK(HexTextToBytes(QString::fromLatin1(text), swap) == back);

  // Arbitrary text: the digits two by two, everything else skipped.
  QByteArray expected;
  int high = -1;
  for (const std::uint8_t c : source) {
    const int d = Nibble(c);
    if (d < 0)
      continue;
    if (high < 0) {
      high = d;
      continue;
    }
    expected.append(char(swap ? (d << 4) | high : (high << 4) | d));
    high = -1;
  }
  const QByteArrayView raw(reinterpret_cast<const char *>(bytes), qsizetype(n));
  FUZZ_CHECK(HexTextToBytes(raw, swap) == expected);
  FUZZ_CHECK(HexTextToBytes(QString::fromLatin1(raw), swap) == expected);

  // Data to display and back.
  std::vector<std::uint8_t> shown(n), restored(n);
  TranslateToAnsi(kind, bytes, shown.data(), qsizetype(n));
  TranslateFromAnsi(kind, shown.data(), restored.data(), qsizetype(n));
  for (std::size_t i = 0; i < n; ++i)
    if (HasDisplayChar(kind, bytes[i]))
      FUZZ_CHECK(restored[i] == bytes[i]);
  // The display page through Unicode and back.
  const QString unicode = codepages::AnsiToString(raw);
  FUZZ_CHECK(codepages::StringToAnsi(unicode) == raw.toByteArray());
  return 0;
}
