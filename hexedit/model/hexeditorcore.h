// The hex editor's headless core: the data buffer, change marks, document
// state and the operations on them. The widget derives from it and supplies
// the few view services the core needs; tests drive the core directly.
#pragma once

#include "hexedit/model/changemarks.h"
#include "hexedit/model/hexmemorystream.h"
#include "hexedit/model/hextypes.h"
#include "hexedit/model/undostorage.h"

#include <QString>
#include <cstdint>

class QIODevice;

// What the core asks of whatever shows it. A headless core uses the no-op
// default; the widget repaints, moves its grid and posts events.
class THexViewServices {
public:
  virtual ~THexViewServices() = default;
  virtual void Repaint() {}
  // Row or column count changed: recompute the layout.
  virtual void GridSizeChanged() {}
  // The current cell was moved by the core.
  virtual void CurrentCellChanged(bool /*scrollIntoView*/) {}
  // Queue one delivery of DeliverSelectionChanged.
  virtual void PostSelectionChanged() {}
  virtual void ShowWaitCursor() {}
  virtual void RestoreCursor() {}
};

class THexEditorCore {
public:
  THexEditorCore();
  virtual ~THexEditorCore();
  THexEditorCore(const THexEditorCore &) = delete;
  THexEditorCore &operator=(const THexEditorCore &) = delete;

  void SetViewServices(THexViewServices *services) noexcept { view_ = services ? services : &nullView_; }

  // --- data access ---
  [[nodiscard]] qint32 DataSize() const noexcept { return data_.Size(); }
  void SetDataSize(qint64 newSize);
  [[nodiscard]] std::uint8_t ByteAt(qint32 position) const;
  void SetByteAt(qint32 position, std::uint8_t value);
  void ReadData(void *dest, qint32 position, qint32 count) const;
  virtual void WriteData(const void *source, qint32 position, qint32 count);
  [[nodiscard]] std::uint8_t *DataPointer(qint32 position, qint32 count) { return data_.DataPointer(position, count); }
  [[nodiscard]] const std::uint8_t *DataPointer(qint32 position, qint32 count) const {
    return data_.DataPointer(position, count);
  }

  // --- document ---
  void LoadFromStream(QIODevice &stream);
  void SaveToStream(QIODevice &stream);
  void LoadFromFile(const QString &name);
  void SaveToFile(const QString &name, bool clearMarks);
  void NewEmptyData(const QString &title = QString());
  [[nodiscard]] bool CanSave() const;
  virtual void CheckSaveAllowed();

  [[nodiscard]] const QString &DocumentName() const noexcept { return documentName_; }
  void SetDocumentName(const QString &name) { documentName_ = name; }
  [[nodiscard]] bool HasFile() const noexcept { return hasFile_; }
  [[nodiscard]] bool FileReadOnly() const noexcept { return fileReadOnly_; }
  [[nodiscard]] bool DataModified() const noexcept { return dataModified_; }
  void SetDataModified(bool value) noexcept { dataModified_ = value; }
  [[nodiscard]] std::uint8_t DataSizeFillByte() const noexcept { return fillByte_; }
  void SetDataSizeFillByte(std::uint8_t value) noexcept { fillByte_ = value; }

  // --- editing switches ---
  [[nodiscard]] bool NoSizeChange() const noexcept { return noSizeChange_; }
  void SetNoSizeChange(bool value);
  [[nodiscard]] bool AllowInsertMode() const noexcept { return allowInsertMode_; }
  void SetAllowInsertMode(bool value);
  [[nodiscard]] bool ReadOnlyView() const noexcept { return readOnlyView_; }
  void SetReadOnlyView(bool value);
  [[nodiscard]] bool SizeFixed() const noexcept { return noSizeChange_ && !sizeFixedOverride_; }
  [[nodiscard]] bool CanInsertMode() const noexcept { return !SizeFixed() && allowInsertMode_ && !readOnlyView_; }
  // The effective insert mode: the user's choice where insert mode is possible.
  [[nodiscard]] bool InsertMode() const noexcept { return insertFlag_ && CanInsertMode(); }
  virtual void SetInsertMode(bool value);
  [[nodiscard]] qint32 MaxUndo() const noexcept { return maxUndo_; }
  void SetMaxUndo(qint32 value) noexcept { maxUndo_ = value; }

  // --- change marks ---
  [[nodiscard]] bool IsByteModified(qint32 position) const noexcept;
  void SetByteModified(qint32 position, bool value);
  [[nodiscard]] const THexChangeMarks &ChangeMarks() const noexcept { return marks_; }

  // --- grid geometry the model depends on ---
  [[nodiscard]] int BytesPerRow() const noexcept { return bytesPerRow_; }
  [[nodiscard]] int ColCount() const noexcept { return colCount_; }
  [[nodiscard]] int RowCount() const noexcept { return rowCount_; }
  [[nodiscard]] const THexCell &CurrentCell() const noexcept { return currentCell_; }

  // --- selection ---
  [[nodiscard]] bool HasSelection() const noexcept { return selStart_ >= 0; }
  void DropSelection(bool repaint);

  // --- undo ---
  [[nodiscard]] const THexUndoStorage &UndoStorage() const noexcept { return undo_; }
  void ClearUndo() { undo_.Reset(true); }

  // --- notifications ---
  virtual void Changed();
  virtual void SelectionChanged();
  // Runs the coalesced OnSelectionChanged; called when the posted event arrives.
  void DeliverSelectionChanged();
  // Recomputes row and column counts from DataSize, cutting marks back first.
  void UpdateGridSize();
  void ShowWaitCursor();
  void RestoreCursor();
  [[nodiscard]] int WaitCursorDepth() const noexcept { return waitCursorDepth_; }

  // --- events ---
  THexNotifyEvent OnChange;
  THexNotifyEvent OnSelectionChanged;
  THexNotifyEvent OnBookmarkChanged;
  THexProgressEvent OnProgress;

  // Chunk of the stream copy; progress is reported at most once per chunk.
  static constexpr qint32 CopyChunk = 61440;

protected:
  void MoveCurrentCell(THexCell cell, bool scrollIntoView = true);
  [[nodiscard]] THexViewServices &View() noexcept { return *view_; }

private:
  enum class CopyDirection { Load, Save };
  void CopyWithProgress(QIODevice &stream, qint64 count, CopyDirection direction);
  [[nodiscard]] QString ProgressName() const { return streamFileName_.isEmpty() ? documentName_ : streamFileName_; }
  void ResetAfterLoad();

  THexViewServices nullView_;
  THexViewServices *view_ = &nullView_;

  THexMemoryStream data_;
  THexChangeMarks marks_;
  THexUndoStorage undo_;
  bool dataModified_ = false;
  QString documentName_ = QStringLiteral("---");
  QString streamFileName_;
  bool hasFile_ = false;
  bool fileReadOnly_ = true;
  std::uint8_t fillByte_ = 0;
  bool sizeFixedOverride_ = false;

  bool insertFlag_ = false;
  bool allowInsertMode_ = true;
  bool noSizeChange_ = false;
  bool readOnlyView_ = false;
  qint32 maxUndo_ = 1048576;

  int bytesPerRow_ = 16;
  int colCount_ = 3 * 16 + 3;
  int rowCount_ = 3;
  THexCell currentCell_;
  bool isSelecting_ = false;
  qint32 selStart_ = -1, selEnd_ = -1, selAnchor_ = -1, selBegin_ = -1;

  int selectionChangedCount_ = 0;
  int waitCursorDepth_ = 0;
};
