// SPDX-License-Identifier: GPL-3.0-or-later
// The extended control's clipboard: copying the selection as a data object,
// and reading a paste or a drop in the format picked for it.
#include "hexedit/ext/hexeditorex.h"

#include "hexedit/ext/formatseldialog.h"
#include "hexedit/ext/qtdataobject.h"
#include "hexedit/model/hexmimedata.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <algorithm>

using namespace hexclip;

namespace {

// Returns null when the running application is not a QGuiApplication, because
// QGuiApplication::clipboard() needs one. Callers check for that null themselves, or go through
// CanPaste or IsClipboardOwner first.
QClipboard *Clipboard() {
  return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

} // namespace

// ---------------------------------------------------------------- writing

std::shared_ptr<THexDataObject> THexEditorEx::CreateDataObject() const {
  // Read rather than pointed at: a pointer to a selection over several
  // chunks of the buffer would first join them.
  QByteArray bytes(SelLength(), Qt::Uninitialized);
  // A zero SelLength leaves the array empty and skips the read, so the data object then carries no
  // bytes.
  if (!bytes.isEmpty())
    ReadData(bytes.data(), Core().Selection().First, qint32(bytes.size()));
  // The bytes go into the data object along with the document name, the hex-text setting and the
  // nibble swap, as they stand at the moment of copying.
  return std::make_shared<THexDataObject>(std::move(bytes), DocumentName(), clipboardAsHexText_, SwapNibbles());
}

bool THexEditorEx::CopyToClipboard() {
  QClipboard *clipboard = Clipboard();
  if (!CanCopy() || !clipboard)
    return false;
  const auto wait = WaitCursor(Core());
  // Both pointers are kept so that IsClipboardOwner can later compare the clipboard's current data
  // with this exact mime object. The clipboard takes ownership of the mime object.
  clipboardDataObject_ = CreateDataObject();
  auto *mime = new THexMimeData(clipboardDataObject_);
  clipboardMime_ = mime;
  clipboard->setMimeData(mime);
  return true;
}

bool THexEditorEx::CutToClipboard() {
  // If the copy fails (nothing to copy, or no clipboard), nothing is deleted.
  if (!CanCut() || !CopyToClipboard())
    return false;
  const auto wait = WaitCursor(Core());
  DeleteSelected(QStringLiteral("Cut to clipboard"));
  return true;
}

bool THexEditorEx::IsClipboardOwner() const {
  const QClipboard *clipboard = Clipboard();
  // A copy made elsewhere replaces the clipboard's data, so this pointer comparison fails and
  // ownership lapses.
  return clipboardMime_ && clipboard && clipboard->mimeData() == clipboardMime_;
}

void THexEditorEx::ReleaseClipboard(bool flush) {
  if (!IsClipboardOwner())
    return;
  if (flush) {
    // The cast relies on CopyToClipboard having created clipboardMime_ as a THexMimeData.
    // RenderAll's plain copy replaces the control's object on the clipboard.
    std::unique_ptr<QMimeData> rendered = static_cast<const THexMimeData *>(clipboardMime_.data())->RenderAll();
    Clipboard()->setMimeData(rendered.release());
  } else {
    Clipboard()->clear();
  }
}

// ---------------------------------------------------------------- reading

bool THexEditorEx::CanPaste() {
  const QClipboard *clipboard = Clipboard();
  const QMimeData *mime = clipboard ? clipboard->mimeData() : nullptr;
  if (ReadOnlyView() || !mime)
    return false;
  TQtDataObject object(mime);
  if (QueryDataObject(object, 0, PasteSlot, EffectCopy, QPoint()) != ResultOk)
    return false;
  // With a fixed size a paste can only overwrite, so an empty document cannot take one.
  return !NoSizeChange() || DataSize() > 0;
}

bool THexEditorEx::PasteFromClipboard() {
  if (!CanPaste())
    return false;
  // Clipboard() cannot be null here, because CanPaste has already returned false when it is.
  const QMimeData *mime = Clipboard()->mimeData();
  if (!mime)
    return false;
  TQtDataObject object(mime);
  // InsertFromDataObject sets this to EffectNone on failure; the paste only looks at the result.
  std::uint32_t effect = EffectCopy;
  return InsertFromDataObject(object, 0, PasteSlot, effect, QPoint(0, 0)) == ResultOk;
}

std::vector<TClipFormat> THexEditorEx::AcceptedFormats() const {
  return hexclip::AcceptedFormats(supportsOtherClipFormats_);
}

THResult THexEditorEx::QueryDataObject(IHexDataObject &object, std::uint32_t, int slot, std::uint32_t, QPoint) {
  if (ReadOnlyView())
    return ResultFalse;
  // The chosen format is stored in the slot, so ReadSlotBytes later reads exactly the format that
  // the query accepted. A zero format means no match.
  const TClipFormat format = FirstListedFormat(AcceptedFormats(), TFormatEnum(object));
  if (!format)
    return ResultFalse;
  SlotFormatRef(slot) = format;
  return ResultOk;
}

bool THexEditorEx::ChooseDataFormat(const std::vector<TClipFormat> &accepted, IHexDataObject &object, bool &hexText,
                                    TClipFormat &format) {
  const std::vector<TClipFormat> candidates = ListedFormats(accepted, TFormatEnum(object));
  if (candidates.empty())
    return false;
  // A single candidate is taken without asking; two or more open the dialog, which can also change
  // hexText.
  if (candidates.size() == 1) {
    format = candidates.front();
    return true;
  }
  return ExecuteFormatSelDialog(candidates, format, hexText);
}

bool THexEditorEx::ExecuteFormatSelDialog(const std::vector<TClipFormat> &candidates, TClipFormat &format,
                                          bool &hexText) {
  return ::ExecuteFormatSelDialog(window(), candidates, format, hexText);
}

THResult THexEditorEx::ReadSlotBytes(IHexDataObject &object, int slot, std::uint32_t effect, QByteArray &bytes) {
  // The dialog's "Hex text" box decides this read only: the control's
  // setting also rules later copies and pastes.
  bool hexText = clipboardAsHexText_;
  // For an AlwaysAccepted format, the slot keeps the format QueryDataObject stored. Otherwise
  // ChooseDataFormat writes its choice straight into the slot.
  const bool chosen =
      AlwaysAccepted(SlotFormat(slot)) || ChooseDataFormat(AcceptedFormats(), object, hexText, SlotFormatRef(slot));
  if (!chosen)
    return ResultFail;
  const TClipFormat format = SlotFormat(slot);
  const THResult result =
      ReadFormatBytes(object, TFormatEnum(object), format, effect == EffectLink, UnicodeBigEndian(), bytes);
  // Hex text is decoded only for pastes; dropped text keeps its raw bytes.
  if (result == ResultOk && IsHexTextFormat(format) && slot == PasteSlot && hexText)
    bytes = ::HexTextToBytes(QByteArrayView(bytes), SwapNibbles());
  return result;
}

THResult THexEditorEx::InsertFromDataObject(IHexDataObject &object, std::uint32_t, int slot, std::uint32_t &effect,
                                            QPoint) {
  THResult result = ResultFail;
  {
    const auto wait = WaitCursor(Core());
    QByteArray bytes;
    result = ReadSlotBytes(object, slot, effect, bytes);
    if (result == ResultOk) {
      // The count is capped at THexMemoryStream::MaxSize and then rounded down to whole units.
      // With BytesPerUnit 2, five bytes give whole 4; one byte gives 0, which fails.
      const qint32 count = qint32(std::min<qsizetype>(bytes.size(), THexMemoryStream::MaxSize));
      const qint32 whole = count - count % BytesPerUnit();
      if (bytes.isEmpty() || whole < 1)
        result = ResultFail;
      else if (slot == PasteSlot)
        PasteBytesAtCaret(bytes, whole, QStringLiteral("Paste from clipboard"));
      else
        result = PlaceDroppedBytes(bytes, whole, effect);
    }
  }
  // Done after the wait cursor's block has ended, so the caller sees no effect for a failed
  // insert.
  if (result != ResultOk)
    effect = EffectNone;
  return result;
}

std::optional<TPasteOverResult> THexEditorEx::PasteOverFromClipboard() {
  if (!CanPaste())
    return std::nullopt;
  const QMimeData *mime = Clipboard()->mimeData();
  if (!mime)
    return std::nullopt;
  TQtDataObject object(mime);
  const auto wait = WaitCursor(Core());
  QByteArray bytes;
  // The PasteSlot read applies the dialog choice and hex-text decoding, just as a normal paste
  // does.
  if (ReadSlotBytes(object, PasteSlot, EffectCopy, bytes) != ResultOk || bytes.isEmpty())
    return std::nullopt;
  return PasteOver(Core(), bytes);
}

void THexEditorEx::PasteBytesAtCaret(const QByteArray &bytes, qint32 count, const QString &description) {
  count = std::clamp<qint32>(count, 0, qint32(bytes.size()));
  if (!HasSelection()) {
    const THexCell cell = CurrentCell();
    const bool inChar = IsCharColumn(cell.Col);
    qint32 p = std::clamp(PositionOfCell(cell.Col, cell.Row), 0, DataSize());
    // The caret snaps down to a unit boundary. With BytesPerUnit 4, p 10 becomes 8 and the caret
    // moves there.
    if (p % BytesPerUnit() != 0) {
      p -= p % BytesPerUnit();
      Core().MoveCaret(THexCaret{p, inChar, false});
    }
    if (!NoSizeChange()) {
      // At the caret cell itself: in insert mode that may be the append
      // position behind the last byte.
      InsertData(bytes.constData(), count, p, description, true);
      return;
    }
    SetSelectionStart(p);
    // The selection is cut off at the last byte. With DataSize 10, p 8 and count 5, the selection
    // covers bytes 8 to 9.
    SetSelectionEnd(std::min(DataSize() - 1, p + count - 1));
  }
  ReplaceSelected(bytes.constData(), count, description, true);
}
