// SPDX-License-Identifier: GPL-3.0-or-later
// The core's character translation switches and its search.
#include "hexedit/model/hexeditorcore.h"

#include "base/exceptions.h"

void THexEditorCore::SyncTranslator() {
  // The core keeps these switches itself (undo restores them directly);
  // the translator follows each change.
  translator_.SetUnicodeChars(false);
  translator_.SetTranslation(translation_);
  translator_.SetUnicodeChars(unicodeChars_);
  translator_.SetUnicodeBigEndian(unicodeBigEndian_);
}

void THexEditorCore::SetSwapNibbles(bool value) {
  const auto operation = Operation();
  if (translator_.SetSwapNibbles(value))
    NoteDisplay(0);
}

void THexEditorCore::SetHexLowerCase(bool value) {
  const auto operation = Operation();
  // Offsets and ruler texts follow the digit case.
  if (translator_.SetHexLowerCase(value))
    NoteLayout();
}

void THexEditorCore::SetMaskChar(char value) {
  const auto operation = Operation();
  if (translator_.SetMaskChar(value))
    NoteDisplay(0);
}

QByteArray THexEditorCore::HexTextToBytes(const QString &text) const {
  return ::HexTextToBytes(QStringView(text), translator_.SwapNibbles());
}

QByteArray THexEditorCore::PrepareSearchData(const QByteArray &text, bool ignoreCase, bool isText) {
  return ::PrepareSearchData(Translator(), text, ignoreCase, isText, searchTables_);
}

qint32 THexEditorCore::Find(const void *pattern, qint32 count, qint32 start, qint32 end, bool ignoreCase) {
  if (!HexFindWindowFits(DataSize(), count, start, end))
    return -1;
  const auto wait = WaitCursor(*this);
  THexFindProgress progress;
  if (findProgress_ && OnProgress)
    progress = [this](int percent) {
      // A handler's Cancel does not stop a search: the scan always finishes.
      bool cancel = false;
      OnProgress(THexProgressKind::pkFind, DocumentName(), std::uint8_t(percent), cancel);
      return false;
    };
  // The buffer's chunks are searched where they lie: nothing is joined.
  const THexPieceSource pieces = [this](qint64 position) {
    const THexMemoryStream::TPiece piece = data_.PieceAt(qint32(position));
    return THexDataPiece{piece.Start, {piece.Bytes, size_t(piece.Size)}};
  };
  return HexFind(DataSize(), pieces, {static_cast<const std::uint8_t *>(pattern), size_t(count)}, start, end,
                 searchTables_.For(ignoreCase), progress);
}
