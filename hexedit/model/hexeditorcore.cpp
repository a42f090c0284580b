// SPDX-License-Identifier: GPL-3.0-or-later
// The hex editor's headless core: data, document and notifications.
#include "hexedit/model/hexeditorcore.h"

#include "base/bytestream.h"
#include "base/directwrite.h"
#include "base/exceptions.h"
#include "base/filecheck.h"
#include "base/filemapping.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using filecheck::CannotOpen;
using filecheck::TooLarge;

} // namespace

THexEditorCore::THexEditorCore() {
  undo_.Reset(true);
  SyncTranslator();
}

THexEditorCore::THexEditorCore(qint32 bufferGranularity) : data_(bufferGranularity) {
  undo_.Reset(true);
  SyncTranslator();
}

THexEditorCore::~THexEditorCore() = default;

// ---------------------------------------------------------------- data access

std::uint8_t THexEditorCore::ByteAt(qint32 position) const { return data_.ByteAt(position); }

void THexEditorCore::SetByteAt(qint32 position, std::uint8_t value) {
  const auto operation = Operation();
  WriteRaw(&value, position, 1);
  Changed({position, 1, 1});
}

void THexEditorCore::ReadData(void *dest, qint32 position, qint32 count) const { data_.Read(dest, position, count); }

void THexEditorCore::WriteData(const void *source, qint32 position, qint32 count) {
  const auto operation = Operation();
  WriteRaw(source, position, count);
  Changed({position, count, count});
}

void THexEditorCore::WriteRaw(const void *source, qint32 position, qint32 count) {
  data_.Write(source, position, count);
  if (count > 0)
    NoteData(position, position + count - 1);
}

void THexEditorCore::SetDataSize(qint64 newSize) {
  if (newSize == DataSize())
    return;
  if (newSize < 0 || newSize > THexMemoryStream::MaxSize)
    throw EHexEditor(QStringLiteral("Data position/length out of data bounds"));
  const auto operation = Operation();
  // Unclamped: in insert mode the caret may stand on the append position.
  const qint32 caret = CaretCellPosition();
  if (newSize != 0 && DataSize() != 0 && SizeFixed())
    throw EHexEditor(QStringLiteral("Cannot change fixed filesize"));
  const qint32 oldSize = DataSize();
  const auto size = qint32(newSize);
  sizeFixedOverride_ = true;
  const auto restore = qScopeGuard([this] { sizeFixedOverride_ = false; });

  if (size < oldSize)
    RecordUndo(THexUndoStorage::ukRemove, size, oldSize - size, 0);
  else
    RecordUndo(THexUndoStorage::ukAppend, oldSize, size - oldSize, 0);
  data_.SetSize(size);
  if (size > oldSize)
    data_.Fill(oldSize, size - oldSize, fillByte_);
  dataModified_ = true;
  NoteData(std::min(size, oldSize), -1);
  ExtentChanged();
  // A selection reaching past the new end would point at missing bytes.
  if (HasSelection() && selection_.Last >= size)
    DropSelection(true);
  if (caret > (InsertMode() ? size : size - 1)) {
    DropSelection(true);
    MoveCaret(size > 0 || InsertMode() ? LastCaret(inCharField_) : THexCaret{0, inCharField_, false});
  }
}

// ---------------------------------------------------------------- document

void THexEditorCore::CopyWithProgress(QIODevice &stream, qint64 count, CopyDirection direction,
                                      const QByteArray *shared, const filemapping::TMappingPtr &mapping) {
  const THexProgressKind kind = direction == CopyDirection::Load ? THexProgressKind::pkLoad : THexProgressKind::pkSave;
  int lastPercent = 255;
  bool cancel = false;
  qint64 remaining = count;
  qint32 at = data_.Position();
  while (remaining > 0) {
    const qint64 done = count - remaining;
    int percent = int(std::lround(double(done) / double(count) * 100.0));
    if (percent != lastPercent || remaining <= CopyChunk) {
      if (remaining <= CopyChunk)
        percent = 100;
      lastPercent = percent;
      if (OnProgress) {
        OnProgress(kind, ProgressName(), std::uint8_t(percent), cancel);
        if (cancel)
          throw EHexEditor(QStringLiteral("Operation cancelled"));
      }
    }
    const auto chunk = qint32(std::min<qint64>(remaining, CopyChunk));
    if (shared) {
      // The bytes are taken over, not copied; the stream is only moved on.
      data_.AppendShared(*shared, stream.pos(), chunk, mapping);
      if (!stream.seek(stream.pos() + chunk))
        throw EReadError();
    } else {
      // The chunk goes straight between the device and the buffer's chunks:
      // no intermediate copy on the way.
      for (qint32 moved = 0; moved < chunk;) {
        const qint32 from = at + moved;
        qint32 n = 0;
        if (direction == CopyDirection::Load) {
          auto *bytes = reinterpret_cast<char *>(data_.WritableAt(from, chunk - moved, n));
          n = std::min(n, chunk - moved);
          if (stream.read(bytes, n) != n)
            throw EReadError();
        } else {
          const THexMemoryStream::TPiece piece = data_.PieceAt(from);
          n = std::min(piece.Start + piece.Size - from, chunk - moved);
          if (stream.write(reinterpret_cast<const char *>(piece.Bytes + (from - piece.Start)), n) != n)
            throw EWriteError(stream.errorString().isEmpty() ? QStringLiteral("Stream write error")
                                                             : stream.errorString());
        }
        moved += n;
      }
    }
    at += chunk;
    remaining -= chunk;
  }
  data_.SetPosition(at);
}

void THexEditorCore::ResetAfterLoad(qint32 oldSize) {
  // Steps of the old data would write into the new: they go even while
  // recording is suspended.
  undo_.Clear();
  ClearMarks();
  NoteData(0, -1);
  ExtentChanged();
  dataModified_ = false;
  // A selection of the old data would point past the new one.
  DropSelection(false);
  MoveCaret(THexCaret{});
  Changed({0, oldSize, DataSize()});
}

void THexEditorCore::LoadFromStream(QIODevice &stream) {
  const qint32 oldSize = DataSize();
  const qint64 size = stream.size();
  if (size > THexMemoryStream::MaxSize)
    throw EHexEditor(TooLarge(size));
  {
    // Told at once: the view may be painted while the bytes come in.
    const auto emptied = Operation();
    data_.SetSize(0);
    NoteData(0, -1);
    ExtentChanged();
  }
  const auto operation = Operation();
  const auto wait = WaitCursor(*this);
  try {
    try {
      if (!stream.seek(0))
        throw EReadError();
      // A QByteArray behind the stream is shared rather than copied: loading
      // a document's image does not hold it twice.
      // So are bytes that lie in a file mapping, which is kept with them.
      const auto *buffer = qobject_cast<QBuffer *>(&stream);
      const auto *mapped = dynamic_cast<const TMappedBuffer *>(&stream);
      const filemapping::TMappingPtr mapping = mapped ? mapped->Mapping() : nullptr;
      const QByteArray *shared = buffer && buffer->isReadable() && !buffer->isWritable() &&
                                         (mapping || THexMemoryStream::CanShare(buffer->data()))
                                     ? &buffer->data()
                                     : nullptr;
      if (!shared)
        data_.SetSize(size);
      data_.SetPosition(0);
      CopyWithProgress(stream, size, CopyDirection::Load, shared, mapping);
      data_.SetPosition(0);
    } catch (...) {
      ResetAfterLoad(oldSize);
      throw;
    }
    ResetAfterLoad(oldSize);
  } catch (...) {
    data_.SetSize(0);
    undo_.Clear();
    hasFile_ = false;
    NoteData(0, -1);
    ExtentChanged();
    throw;
  }
}

void THexEditorCore::SaveToStream(QIODevice &stream) {
  const auto wait = WaitCursor(*this);
  data_.SetPosition(0);
  CopyWithProgress(stream, DataSize(), CopyDirection::Save);
  // Zeros standing in for bytes of a file cut short are not the data: the
  // caller must not take what was written.
  data_.RequireIntact();
}

void THexEditorCore::LoadFromFile(const QString &name) {
  filecheck::RequireReadable(name);
  {
    QFile probe(name);
    if (!probe.open(QIODevice::ReadOnly))
      throw EFOpenError(CannotOpen(name, probe.errorString()));
    // Refused before any byte is read, so the control keeps what it holds.
    if (probe.size() > THexMemoryStream::MaxSize)
      throw EFOpenError(CannotOpen(name, TooLarge(probe.size())));
  }
  bool readOnly = true;
  {
    QFile writable(name);
    readOnly = !writable.open(QIODevice::ReadWrite);
  }
  fileReadOnly_ = readOnly;

  QFile file(name);
  // Unbuffered: each chunk goes from the kernel straight into the buffer.
  if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
    throw EFOpenError(CannotOpen(name, file.errorString()));
  filecheck::RequireReadable(file);
  streamFileName_ = name;
  try {
    // A big file is mapped, not read: only the pieces written are copied.
    if (auto mapping = filemapping::TMapping::Map(file)) {
      TMappedBuffer buffer(std::move(mapping));
      LoadFromStream(buffer);
    } else {
      LoadFromStream(file);
    }
  } catch (...) {
    hasFile_ = false;
    streamFileName_.clear();
    throw;
  }
  streamFileName_.clear();
  documentName_ = name;
  hasFile_ = true;
}

void THexEditorCore::SaveToFile(const QString &name, bool clearMarks) {
  if (name == documentName_)
    CheckSaveAllowed();
  // Written beside the target and renamed over it at the end, so a failed
  // write never leaves a half-written file where the old one was.
  QSaveFile file(filecheck::WriteTarget(name));
  if (!file.open(QIODevice::WriteOnly))
    throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(name, file.errorString()));
  filecheck::KeepPermissions(file);
  streamFileName_ = name;
  try {
    // Big data goes to the disk past the page cache, straight from where
    // it lies.
    TDirectWriter direct(file, DataSize());
    SaveToStream(direct);
    if (!direct.Finish())
      throw EWriteError(QStringLiteral("Cannot write file \"%1\". %2").arg(name, direct.errorString()));
    // A write cut short by a full disk is not always reported by the
    // device: the written size decides.
    if (!file.flush() || file.size() != DataSize())
      throw EWriteError(QStringLiteral("Cannot write file \"%1\". The disk may be full.").arg(name));
    if (!file.commit())
      throw EWriteError(QStringLiteral("Cannot write file \"%1\". %2").arg(name, file.errorString()));
  } catch (...) {
    file.cancelWriting();
    streamFileName_.clear();
    throw;
  }
  streamFileName_.clear();
  hasFile_ = true;
  if (clearMarks) {
    const auto operation = Operation();
    ClearMarks();
    dataModified_ = false;
    fileReadOnly_ = false;
    documentName_ = name;
    data_.SetPosition(0);
    undo_.Reset(true);
  }
}

void THexEditorCore::NewEmptyData(const QString &title) {
  const auto operation = Operation();
  const qint32 oldSize = DataSize();
  data_.SetSize(0);
  documentName_ = title.isEmpty() ? QStringLiteral("Untitled") : title;
  undo_.Reset(true);
  DropSelection(false);
  ClearMarks();
  NoteData(0, -1);
  ExtentChanged();
  dataModified_ = false;
  fileReadOnly_ = true;
  hasFile_ = false;
  MoveCaret(THexCaret{});
  Changed({0, oldSize, 0});
}

bool THexEditorCore::CanSave() const { return dataModified_ && (DataSize() > 0 || QFileInfo::exists(documentName_)); }

void THexEditorCore::CheckSaveAllowed() const {
  if (fileReadOnly_)
    throw EFOpenError(QStringLiteral("Cannot save readonly file %1.").arg(documentName_));
}

// ---------------------------------------------------------------- switches

void THexEditorCore::SetNoSizeChange(bool value) {
  if (value == noSizeChange_)
    return;
  const auto operation = Operation();
  if (value)
    ApplyInsertMode(false);
  noSizeChange_ = value;
}

void THexEditorCore::SetAllowInsertMode(bool value) {
  if (value == allowInsertMode_)
    return;
  const auto operation = Operation();
  if (!value)
    ApplyInsertMode(false);
  allowInsertMode_ = value;
}

void THexEditorCore::SetReadOnlyView(bool value) {
  if (value == readOnlyView_)
    return;
  const auto operation = Operation();
  const bool wasInsert = InsertMode();
  readOnlyView_ = value;
  NoteParts(THexNotice::Mode);
  // The append position's row and the caret on it follow the effective
  // insert mode, which this switch changes.
  if (wasInsert != InsertMode() && DataSize() > 0) {
    ExtentChanged();
    if (!InsertMode() && caret_.Position >= DataSize())
      MoveCaret(LastCaret(caret_.InCharField));
  }
  if (wasInsert != InsertMode())
    InsertModeChanged();
}

void THexEditorCore::ApplyInsertMode(bool value) {
  if (value == insertFlag_ || !CanInsertMode())
    return;
  const auto operation = Operation();
  insertFlag_ = value;
  NoteParts(THexNotice::Mode);
  if (DataSize() > 0) {
    const bool onAppendPosition = caret_.Position >= DataSize();
    ExtentChanged();
    if (!value && onAppendPosition)
      SetSelectionStart(DataSize() - 1);
    ClearMarks();
  }
  InsertModeChanged();
}

void THexEditorCore::InsertModeChanged() {
  if (OnInsertModeChanged)
    OnInsertModeChanged();
}

// ---------------------------------------------------------------- change marks

// ---------------------------------------------------------------- notifications

void THexEditorCore::Changed(const THexChange &change) {
  const auto operation = Operation();
  lastChange_ = change;
  if (OnChange)
    OnChange();
  SelectionChanged();
}

void THexEditorCore::SelectionChanged() {
  if (loadingFromForm_)
    return;
  if (selectionChangedCount_++ == 0)
    view_->PostSelectionChanged();
}

void THexEditorCore::DeliverSelectionChanged() {
  if (selectionChangedCount_ == 0)
    return;
  const auto reset = qScopeGuard([this] { selectionChangedCount_ = 0; });
  if (OnSelectionChanged)
    OnSelectionChanged();
}

void THexEditorCore::ExtentChanged() { CutMarksBack(DataSize()); }

void THexEditorCore::ShowWaitCursor() {
  ++waitCursorDepth_;
  view_->ShowWaitCursor();
}

void THexEditorCore::RestoreCursor() {
  if (waitCursorDepth_ == 0)
    return;
  --waitCursorDepth_;
  view_->RestoreCursor();
}

// ---------------------------------------------------------------- notices

void THexEditorCore::EndOperation() {
  // The view's answer must not throw: it runs as the operation's scope
  // ends, also while an exception leaves it.
  if (--operationDepth_ > 0 || pending_.Parts == 0)
    return;
  const THexNotice notice = std::exchange(pending_, THexNotice());
  view_->Notice(notice);
}

void THexEditorCore::NoteData(qint32 first, qint32 last) {
  if (!pending_.Has(THexNotice::Data)) {
    pending_.Parts |= THexNotice::Data;
    pending_.DataFirst = first;
    pending_.DataLast = last;
    return;
  }
  pending_.DataLast = pending_.DataLast < 0 || last < 0 ? -1 : std::max(pending_.DataLast, last);
  pending_.DataFirst = std::min(pending_.DataFirst, first);
}

void THexEditorCore::NoteDisplay(qint32 first) {
  first = std::max(first, 0);
  if (!pending_.Has(THexNotice::Display)) {
    pending_.Parts |= THexNotice::Display;
    pending_.DisplayFirst = first;
  } else {
    pending_.DisplayFirst = std::min(pending_.DisplayFirst, first);
  }
}

void THexEditorCore::NoteSelection() {
  if (pending_.Has(THexNotice::Selection))
    return;
  pending_.Parts |= THexNotice::Selection;
  pending_.SelectionBefore = selection_;
}

void THexEditorCore::NoteLayout() {
  pending_.Parts |= THexNotice::Layout;
  ++layoutRevision_;
}

void THexEditorCore::CutMarksBack(qint32 position) {
  if (marks_.Length() > position)
    NoteDisplay(position);
  marks_.CutBack(position);
}

void THexEditorCore::ClearMarks() {
  if (marks_.Length() > 0)
    NoteDisplay(0);
  marks_.Clear();
}

void THexEditorCore::BookmarkChanged() {
  if (OnBookmarkChanged)
    OnBookmarkChanged();
}
