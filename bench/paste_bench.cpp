// SPDX-License-Identifier: GPL-3.0-or-later
// Benchmark of pasting a large text into the hex editor control: 50 MiB of
// UTF-8 text on the clipboard, once hex digits (read as bytes, as the main
// window's editors read text) and once Cyrillic, which the display code page
// lacks (pasted as characters with "Hex text" off, each one "?"). Both give
// 25 MiB of data. The target bounds the Cyrillic paste by the hex-digit
// paste of the same run: finding a character's byte in the code page may
// cost little more than reading a digit. Every paste is checked: the data
// holds exactly what the text stands for.
#include "base/bytestream.h"
#include "benchutil.h"
#include "benchwidgets.h"
#include "hexedit/ext/hexeditorex.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

using namespace benchutil;
constexpr qint64 TextSize = 50 * MiB; // UTF-8 bytes on the clipboard
constexpr qint64 PastedSize = TextSize / 2;

struct TSamples {
  TSeries hexDigits, nonLatin;
} samples;

// "DEADBEEF" over and over: two digits a byte.
QByteArray HexDigitText() {
  QByteArray text(TextSize, Qt::Uninitialized);
  static const char pattern[] = "DEADBEEF";
  for (qint64 i = 0; i < TextSize; ++i)
    text[i] = pattern[i % 8];
  return text;
}

// The Cyrillic letters U+0410..U+044F in turn, two UTF-8 bytes each.
QByteArray CyrillicText() {
  QByteArray text(TextSize, Qt::Uninitialized);
  for (qint64 i = 0; i < TextSize; i += 2) {
    const char16_t c = char16_t(0x410 + (i / 2) % 64);
    text[i] = char(0xC0 | (c >> 6));
    text[i + 1] = char(0x80 | (c & 0x3F));
  }
  return text;
}

void PutOnClipboard(const QByteArray &utf8) {
  auto *mime = new QMimeData;
  mime->setData(QStringLiteral("text/plain"), utf8);
  QGuiApplication::clipboard()->setMimeData(mime);
}

void Empty(THexEditorEx &ed) { LoadFromBytes(ed, QByteArray()); }

// Times one paste into an empty editor.
double TimedPaste(benchmark::State &state, THexEditorEx &ed, const QByteArray &text) {
  state.PauseTiming();
  Empty(ed);
  PutOnClipboard(text);
  state.ResumeTiming();
  const auto start = Clock::now();
  const bool pasted = ed.PasteFromClipboard();
  const double ms = Ms(Clock::now() - start);
  return pasted ? ms : -1;
}

bool AllBytesAre(const THexEditorEx &ed, const char *pattern, int period) {
  QByteArray data(ed.DataSize(), Qt::Uninitialized);
  ed.ReadData(data.data(), 0, ed.DataSize());
  for (qsizetype i = 0; i < data.size(); ++i)
    if (data[i] != pattern[i % period])
      return false;
  return true;
}

// The two pastes take turns, so a busy moment of the machine falls on both.
void BM_Paste50MiB(benchmark::State &state) {
  const QByteArray hex = HexDigitText();
  const QByteArray cyrillic = CyrillicText();
  THexEditorEx ed;
  for (auto _ : state) {
    ed.SetClipboardAsHexText(true);
    const double hexMs = TimedPaste(state, ed, hex);
    if (!samples.hexDigits.Check(state,
                                 hexMs >= 0 && ed.DataSize() == PastedSize && AllBytesAre(ed, "\xDE\xAD\xBE\xEF", 4),
                                 "the hex digits did not paste as their bytes"))
      return;
    samples.hexDigits.Add(hexMs);

    ed.SetClipboardAsHexText(false);
    const double cyrillicMs = TimedPaste(state, ed, cyrillic);
    if (!samples.nonLatin.Check(state, cyrillicMs >= 0 && ed.DataSize() == PastedSize && AllBytesAre(ed, "?", 1),
                                "the Cyrillic text did not paste as one \"?\" a letter"))
      return;
    samples.nonLatin.Add(cyrillicMs);
  }
}

BENCHMARK(BM_Paste50MiB)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
  RunWidgetCases(argc, argv);

  std::printf("\n");
  if (Have("paste_non_latin_text_50MB", {&samples.hexDigits, &samples.nonLatin})) {
    const double nonLatin = samples.nonLatin.Median(), hexDigits = samples.hexDigits.Median();
    Target("paste_non_latin_text_50MB", nonLatin, "ms", hexDigits, "hex-digit paste",
           "<= 1.5 x the 50 MB hex-digit paste of the same run", nonLatin <= 1.5 * hexDigits);
    std::printf("  (medians of %zu: Cyrillic %.4g ms, hex digits %.4g ms)\n", samples.nonLatin.Samples.size(), nonLatin,
                hexDigits);
  }
  return failed ? 1 : 0;
}
