// SPDX-License-Identifier: GPL-3.0-or-later
// The hex editor's settings text, applied to a real control. Checked: a text
// applied whole leaves the control as its lines applied one by one up to the
// first refused one; a refused line changes nothing and an accepted one reads
// back as written (or in its plain decimal or True/False form), except where
// the property itself ignores or normalises the value; the lock is always
// released; and the produced text applies without error to the control and
// to a fresh one, giving the same text again.
#include "base/exceptions.h"
#include "fuzzcheck.h"
#include "hexedit/ext/hexeditorex.h"
#include "hexedit/ext/settingstext.h"

#include <QApplication>
#include <QHash>
#include <memory>
#include <optional>

namespace {

QApplication &App() {
  static int argc = 1;
  static char name[] = "settings_fuzz";
  static char *argv[] = {name, nullptr};
  static std::unique_ptr<QApplication> app = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
      qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QApplication>(argc, argv);
  }();
  return *app;
}

// Values the fuzzer would be slow to find byte by byte.
const char *const Words[] = {"True",
                             "false",
                             "tkMac",
                             "CKLEFT",
                             "[fsBold,fsItalic]",
                             "[pfMonochrome]",
                             "-!10:0x|",
                             "4%8!10:|h",
                             "",
                             "+8",
                             "2147483648",
                             "-2147483649",
                             "16777216",
                             "[pfFoo]",
                             "Courier New",
                             "0016",
                             "9223372036854775808"};

// The input as a settings text: raw, or built from listed names (in
// mangled case at times) with numbers, words or raw bytes as values.
QString BuildText(fuzz::TInput &in) {
  if (in.Byte() & 1) {
    const std::uint8_t *rest = nullptr;
    const std::size_t n = in.Rest(rest);
    return QString::fromUtf8(reinterpret_cast<const char *>(rest), qsizetype(std::min<std::size_t>(n, 4096)));
  }
  QString text;
  while (!in.Empty()) {
    const std::uint8_t kind = in.Byte();
    QString name = QString::fromLatin1(hexsettings::PublicPropertyNames[size_t(in.Below(69))]);
    if (kind & 0x08)
      name = name.toUpper();
    QString value;
    switch (kind & 0x03) {
    case 0:
      value = QString::number(std::int16_t(in.Word()));
      break;
    case 1:
      value = QString::number(std::int32_t(in.Word() | std::uint32_t(in.Word()) << 16));
      break;
    case 2:
      value = QString::fromLatin1(Words[in.Below(int(std::size(Words)))]);
      break;
    default: {
      const std::uint8_t *raw = nullptr;
      const std::size_t n = in.Take(in.Below(16), raw);
      value = QString::fromLatin1(reinterpret_cast<const char *>(raw), qsizetype(n));
    }
    }
    text += (kind & 0x10 ? QString() : name + u'=') + value;
    text += (kind & 0x60) == 0x20   ? QStringLiteral("\r\n")
            : (kind & 0x60) == 0x40 ? QStringLiteral("\r")
                                    : QStringLiteral("\n");
  }
  return text;
}

// The text's lines, split here on its own rather than by the code under test.
QStringList SplitLines(const QString &text) {
  QStringList lines;
  QString line;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' || text[i] == u'\n') {
      lines << line;
      line.clear();
      if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
        ++i;
    } else {
      line += text[i];
    }
  }
  lines << line;
  return lines;
}

// name (lower case) -> value of a produced text; each name once.
QHash<QString, QString> Values(const QString &text) {
  QHash<QString, QString> values;
  FUZZ_CHECK(text.isEmpty() || text.endsWith(u'\n'));
  for (const QString &line : SplitLines(text)) {
    if (line.isEmpty())
      continue;
    const qsizetype eq = line.indexOf(u'=');
    FUZZ_CHECK(eq > 0);
    const QString name = line.left(eq).toLower();
    FUZZ_CHECK(!values.contains(name));
    values.insert(name, line.mid(eq + 1));
  }
  return values;
}

std::optional<qint64> Decimal(const QString &text) {
  bool ok = false;
  const qint64 v = text.toLongLong(&ok, 10);
  const bool plain = !text.isEmpty() && !text[0].isSpace() && !text.back().isSpace();
  return ok && plain ? std::optional<qint64>(v) : std::nullopt;
}

// An accepted line's value as the property reads it back.
bool ReadsBack(const QString &name, const QString &written, const QString &read, const QString &before) {
  if (read == written)
    return true;
  const QString lower = name.toLower();
  // Ignored while insert mode is impossible / while the width decides.
  if ((lower == u"insertmode" || lower == u"bytesperrow") && read == before)
    return true;
  if (const std::optional<qint64> n = Decimal(written)) {
    if (lower == u"rulernumberbase" && (*n < 2 || *n > 16))
      return read == u"16";
    if (read == u"True" || read == u"False")
      return read == (*n == 1 ? u"True" : u"False") && (*n == 0 || *n == 1);
    return read == QString::number(*n);
  }
  if (read == u"True" || read == u"False")
    return written.compare(read, Qt::CaseInsensitive) == 0;
  // Member names come back as ordinals or bit masks.
  return Decimal(read).has_value();
}

void Configure(THexEditorEx &editor, std::uint8_t veto) {
  if (veto == 0)
    return;
  editor.OnQueryPublicProperty = [veto](QObject *, const QString &name, bool &isPublic) {
    for (int i = 0; i < 8; ++i)
      if ((veto >> i & 1) &&
          name.compare(QLatin1StringView(hexsettings::PublicPropertyNames[size_t(i * 7)]), Qt::CaseInsensitive) == 0)
        isPublic = false;
  };
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  App();
  fuzz::TInput in(data, size);
  const std::uint8_t veto = in.Byte();
  const QString text = BuildText(in);

  // Whole.
  THexEditorEx whole;
  Configure(whole, veto);
  bool wholeFailed = false;
  try {
    whole.SetPublicProperties(text);
  } catch (const EHexEditor &) {
    wholeFailed = true;
  }
  FUZZ_CHECK(whole.PaintLockCount() == 0);

  // Line by line.
  THexEditorEx single;
  Configure(single, veto);
  bool singleFailed = false;
  for (const QString &line : SplitLines(text)) {
    const QString before = single.GetPublicProperties();
    try {
      single.SetPublicProperties(line);
    } catch (const EHexEditor &e) {
      singleFailed = true;
      FUZZ_CHECK(e.Message().contains(QStringLiteral("line 1")));
      FUZZ_CHECK(single.GetPublicProperties() == before);
      break;
    }
    const qsizetype eq = line.indexOf(u'=');
    const QString name = line.left(eq);
    if (eq < 0 || !single.IsPublicProperty(name)) {
      FUZZ_CHECK(single.GetPublicProperties() == before);
      continue;
    }
    const QHash<QString, QString> now = Values(single.GetPublicProperties());
    const auto read = now.constFind(name.toLower());
    FUZZ_CHECK(read != now.constEnd());
    FUZZ_CHECK(ReadsBack(name, line.mid(eq + 1), *read, Values(before).value(name.toLower())));
  }
  FUZZ_CHECK(single.PaintLockCount() == 0);
  FUZZ_CHECK(wholeFailed == singleFailed);
  const QString produced = whole.GetPublicProperties();
  FUZZ_CHECK(produced == single.GetPublicProperties());

  // The produced text applies to the control itself and to a fresh one.
  Values(produced);
  whole.SetPublicProperties(produced);
  FUZZ_CHECK(whole.GetPublicProperties() == produced);
  THexEditorEx fresh;
  Configure(fresh, veto);
  fresh.SetPublicProperties(produced);
  FUZZ_CHECK(fresh.GetPublicProperties() == produced);
  return 0;
}
