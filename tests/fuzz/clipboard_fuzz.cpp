// SPDX-License-Identifier: GPL-3.0-or-later
// The reading side of the clipboard: whatever another program offers, in
// any mix of formats and payloads, pasted into an editor in any state.
// Checked: each format's bytes keep to what its layout allows; a paste that
// fails leaves the data, the modified flag and the undo steps as they were;
// one that succeeds adds one undo step, keeps the bytes before and behind
// the replaced place (and the size, with the size fixed), and undo and redo
// give back exactly the bytes before and after it.
#include "base/bytestream.h"
#include "base/exceptions.h"
#include "fuzzcheck.h"
#include "hexedit/ext/hexeditorex.h"
#include "hexedit/ext/qtdataobject.h"
#include "hexedit/model/clipformats.h"
#include "hexedit/model/dataobject.h"

#include <QApplication>
#include <QMimeData>
#include <array>
#include <cstring>

using namespace hexclip;

namespace {

QApplication &App() {
  static int argc = 1;
  static char name[] = "clipboard_fuzz";
  static char *argv[] = {name, nullptr};
  static QApplication *app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  return *app;
}

// Answers the format question from the fuzz input instead of a dialog.
class TFuzzEditor : public THexEditorEx {
public:
  explicit TFuzzEditor(fuzz::TInput &in) : in_(in) {}
  bool ExecuteFormatSelDialog(const std::vector<TClipFormat> &candidates, TClipFormat &format, bool &hexText) override {
    const int pick = in_.Below(int(candidates.size()) + 1);
    if (pick == int(candidates.size()))
      return false; // cancelled
    format = candidates[std::size_t(pick)];
    hexText = in_.Byte() & 1;
    return true;
  }

private:
  fuzz::TInput &in_;
};

QByteArray Contents(const THexEditorCore &editor) {
  QByteArray out(editor.DataSize(), '\0');
  if (!out.isEmpty())
    editor.ReadData(out.data(), 0, editor.DataSize());
  return out;
}

QByteArray Payload(fuzz::TInput &in) {
  const std::uint8_t *bytes = nullptr;
  const std::size_t n = in.Take(std::size_t(in.Below(48)), bytes);
  QByteArray payload(reinterpret_cast<const char *>(bytes), qsizetype(n));
  // Now and then a well-formed header of the editor's own block.
  if (in.Byte() < 32) {
    QByteArray header(12, '\0');
    const std::uint32_t words[3] = {EditorBlockMagic, EditorBlockVersion, std::uint32_t(in.Below(64))};
    std::memcpy(header.data(), words, sizeof words);
    payload.prepend(header);
  }
  return payload;
}

// The bytes a format may give, by its layout alone.
void CheckMediumBytes(const QByteArray &payload, fuzz::TInput &in) {
  const TEditorFormats &f = EditorFormats();
  static const std::array<TClipFormat, 8> formats{cfText, cfOemText, cfUnicodeText, cfTiff,
                                                  cfRiff, cfWave,    f.Editor,      f.RegEditHexData};
  const TClipFormat format = formats[std::size_t(in.Below(int(formats.size())))];
  const bool bigEndian = in.Byte() & 1;
  const auto *p = reinterpret_cast<const std::uint8_t *>(payload.constData());
  const QByteArray got = MediumToBytes(p, nullptr, format, bigEndian, payload.size());
  const qsizetype zero = payload.indexOf('\0');
  if (format == cfText || format == cfOemText) {
    FUZZ_CHECK(got == payload.left(zero < 0 ? payload.size() : zero));
  } else if (format == cfUnicodeText) {
    FUZZ_CHECK(got.size() % 2 == 0 && got.size() <= payload.size());
    for (qsizetype i = 0; i < got.size(); i += 2) {
      FUZZ_CHECK(got[i] != 0 || got[i + 1] != 0);
      const int lo = bigEndian ? 1 : 0;
      FUZZ_CHECK(got[i] == payload[i + lo] && got[i + 1] == payload[i + 1 - lo]);
    }
  } else if (format == f.Editor || format == f.RegEditHexData) {
    // The bytes behind the header, never more than the header counts.
    const qsizetype header = format == f.Editor ? 12 : 4;
    FUZZ_CHECK(got.isEmpty() || got == payload.mid(header, got.size()));
    if (!got.isEmpty()) {
      std::uint32_t count = 0;
      std::memcpy(&count, payload.constData() + header - 4, 4);
      FUZZ_CHECK(quint64(got.size()) <= count);
    }
  } else {
    FUZZ_CHECK(got == payload);
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  App();
  fuzz::TInput in(data, size);

  const std::uint8_t *initial = nullptr;
  const std::size_t n = in.Take(std::size_t(in.Below(40)), initial);
  TFuzzEditor editor(in);
  LoadFromBytes(editor, QByteArray(reinterpret_cast<const char *>(initial), qsizetype(n)));
  const std::uint8_t switches = in.Byte();
  editor.SetClipboardAsHexText(switches & 1);
  editor.SetSupportsOtherClipFormats(switches & 2);
  editor.SetNoSizeChange(switches & 4);
  try {
    editor.SetUnicodeChars(switches & 8);
  } catch (const EHexEditor &) {
    // Odd-sized data has no unicode mode; the switch stays off.
  }
  editor.SetUnicodeBigEndian(switches & 16);
  editor.SetSwapNibbles(switches & 32);
  editor.SetInsertMode(switches & 64);
  const qint32 dataSize = editor.DataSize();
  if (dataSize > 0 && (in.Byte() & 1))
    editor.SelectRange(in.Below(dataSize), in.Below(dataSize));
  else
    editor.SetCaretPosition(in.Below(dataSize + 1), THexSeekOrigin::soBeginning);

  // What the other program offers: a few MIME types with payloads. File
  // lists are left out: they name files, not bytes.
  static const std::array<QString, 9> types{
      QStringLiteral("text/plain"),
      QStringLiteral("text/html"),
      QStringLiteral("text/rtf"),
      QStringLiteral("application/x-qt-image"),
      MimeTypeOfFormat(EditorFormats().Editor),
      MimeTypeOfFormat(EditorFormats().RegEditHexData),
      MimeTypeOfFormat(cfUnicodeText),
      MimeTypeOfFormat(cfDib),
      MimeTypeOfFormat(cfLocale),
  };
  QMimeData mime;
  const int offered = in.Below(4);
  for (int i = 0; i < offered; ++i) {
    const QString &type = types[std::size_t(in.Below(int(types.size())))];
    const QByteArray payload = Payload(in);
    mime.setData(type, payload);
    CheckMediumBytes(payload, in);
  }

  const QByteArray before = Contents(editor.Core());
  const bool modifiedBefore = editor.DataModified();
  const int stepsBefore = editor.Core().UndoStorage().StepCount();
  const bool selected = editor.HasSelection();
  const qint32 from = selected ? editor.Core().Selection().First : editor.CaretPosition();
  const qint32 to = selected ? editor.Core().Selection().Last + 1 : from;

  TQtDataObject object(&mime);
  THResult result = ResultFail;
  // As a paste asks first: with the size fixed there must be bytes to overwrite.
  const bool canPaste = !editor.NoSizeChange() || editor.DataSize() > 0;
  if (canPaste && editor.QueryDataObject(object, 0, THexEditorEx::PasteSlot, EffectCopy, QPoint()) == ResultOk) {
    std::uint32_t effect = EffectCopy;
    result = editor.InsertFromDataObject(object, 0, THexEditorEx::PasteSlot, effect, QPoint());
    FUZZ_CHECK((result == ResultOk) == (effect != EffectNone));
  }
  const QByteArray after = Contents(editor.Core());
  if (result != ResultOk) {
    FUZZ_CHECK(after == before);
    FUZZ_CHECK(editor.DataModified() == modifiedBefore);
    FUZZ_CHECK(editor.Core().UndoStorage().StepCount() == stepsBefore);
    return 0;
  }
  FUZZ_CHECK(editor.Core().UndoStorage().StepCount() == stepsBefore + 1);
  if (editor.NoSizeChange())
    FUZZ_CHECK(after.size() == before.size());
  if (editor.BytesPerUnit() == 1) {
    FUZZ_CHECK(after.left(from) == before.left(from));
    const qsizetype behind = before.size() - to;
    if (!editor.NoSizeChange()) {
      FUZZ_CHECK(after.size() > from + behind);
      FUZZ_CHECK(after.right(behind) == before.right(behind));
    }
  }
  editor.Undo();
  FUZZ_CHECK(Contents(editor.Core()) == before);
  FUZZ_CHECK(editor.Redo());
  FUZZ_CHECK(Contents(editor.Core()) == after);
  return 0;
}
