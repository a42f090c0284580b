// SPDX-License-Identifier: GPL-3.0-or-later
// The published hex editor control: what the windows place on their forms.
// It adds data exchange with other programs through the clipboard (and,
// later, drag and drop) and the settings of printing, backups and zooming.
#pragma once

#include "hexedit/ext/hexdragdrop.h"
#include "hexedit/ext/printoptions.h"
#include "hexedit/model/dataobject.h"
#include "hexedit/model/pasteover.h"
#include "hexedit/view/customhexeditor.h"

#include <QFont>
#include <QMenu>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QDrag;
class QMimeData;

// OnQueryPublicProperty: the control, a full dotted property name, and
// whether the settings text may carry it.
using THexQueryPublicPropertyEvent = std::function<void(QObject *sender, const QString &propertyName, bool &isPublic)>;

class THexEditorEx : public TCustomHexEditor, private IHexDropSite {
  Q_OBJECT
public:
  // Slots of the format fields: a drop and a paste can be under way at once.
  static constexpr int DropSlot = 0;
  static constexpr int PasteSlot = 1;

  explicit THexEditorEx(QWidget *parent = nullptr);
  ~THexEditorEx() override;

  // --- published properties ---
  [[nodiscard]] bool CreateBackup() const noexcept { return createBackup_; }
  void SetCreateBackup(bool value) noexcept { createBackup_ = value; }
  [[nodiscard]] const QString &BackupExtension() const noexcept { return backupExtension_; }
  void SetBackupExtension(const QString &value) { backupExtension_ = value; }
  [[nodiscard]] bool OleDragDrop() const noexcept { return oleDragDrop_; }
  // Drops are accepted, and drags started, only while it is on.
  void SetOleDragDrop(bool value);
  // Plain text on the clipboard is hex digits, in both directions.
  [[nodiscard]] bool ClipboardAsHexText() const noexcept { return clipboardAsHexText_; }
  void SetClipboardAsHexText(bool value) noexcept { clipboardAsHexText_ = value; }
  // At destruction, leave the copied data on the clipboard.
  [[nodiscard]] bool FlushClipboardAtShutDown() const noexcept { return flushClipboardAtShutDown_; }
  void SetFlushClipboardAtShutDown(bool value) noexcept { flushClipboardAtShutDown_ = value; }
  // Accept foreign formats besides the private one and file lists.
  [[nodiscard]] bool SupportsOtherClipFormats() const noexcept { return supportsOtherClipFormats_; }
  void SetSupportsOtherClipFormats(bool value) noexcept { supportsOtherClipFormats_ = value; }
  [[nodiscard]] const THexPrintOptions &PrintOptions() const noexcept { return printOptions_; }
  [[nodiscard]] THexPrintOptions &PrintOptions() noexcept { return printOptions_; }
  void SetPrintOptions(const THexPrintOptions &value) { printOptions_.Assign(value); }
  [[nodiscard]] const QFont &PrintFont() const noexcept { return printFont_; }
  // Also stops printing with the editor's font.
  void SetPrintFont(const QFont &value);
  // What a font carries besides QFont's own: its character set number (kept
  // for the settings text; glyphs are chosen by Unicode) and its colour. The
  // screen font's colour is the control's text colour.
  [[nodiscard]] int FontCharset() const noexcept { return fontCharset_; }
  void SetFontCharset(int value) noexcept { fontCharset_ = value; }
  [[nodiscard]] QColor FontColor() const;
  void SetFontColor(const QColor &value);
  [[nodiscard]] int PrintFontCharset() const noexcept { return printFontCharset_; }
  void SetPrintFontCharset(int value) noexcept { printFontCharset_ = value; }
  [[nodiscard]] const QColor &PrintFontColor() const noexcept { return printFontColor_; }
  void SetPrintFontColor(const QColor &value) { printFontColor_ = value; }
  [[nodiscard]] bool UseEditorFontForPrinting() const noexcept { return useEditorFontForPrinting_; }
  void SetUseEditorFontForPrinting(bool value) noexcept { useEditorFontForPrinting_ = value; }
  // Not owned; none again when the menu is destroyed.
  [[nodiscard]] QMenu *OffsetPopupMenu() const noexcept { return offsetPopupMenu_; }
  void SetOffsetPopupMenu(QMenu *menu);
  [[nodiscard]] bool ZoomOnWheel() const noexcept { return zoomOnWheel_; }
  void SetZoomOnWheel(bool value) noexcept { zoomOnWheel_ = value; }
  THexQueryPublicPropertyEvent OnQueryPublicProperty;

  // --- settings text ---
  // The name is listed (ignoring case) and OnQueryPublicProperty leaves it
  // public.
  [[nodiscard]] virtual bool IsPublicProperty(const QString &name);
  // One "name=value" line per public property, each ended by a line break.
  [[nodiscard]] virtual QString GetPublicProperties();
  // Applies the lines in order under a paint lock. A line with a public name
  // that names no property, or whose value its property rejects, raises
  // EHexEditor naming the line: the lines before it stay applied, the rest
  // are not. Lines without "=" and other names are ignored.
  virtual void SetPublicProperties(const QString &text);
  // While the count is above 0 the control paints nothing; ending the last
  // lock repaints it whole. Both return the new count.
  int BeginPaintLock() noexcept { return ++paintLockCount_; }
  int EndPaintLock();
  [[nodiscard]] int PaintLockCount() const noexcept { return paintLockCount_; }

  // Set by a double click that selected a unit, cleared by the next release.
  [[nodiscard]] bool DoubleClickSelected() const noexcept { return doubleClickSelected_; }

  // The shortcut keys, after the inherited key handling.
  void KeyDown(int &key, Qt::KeyboardModifiers shift) override;
  // Copies the file at DocumentName (through a link, its target) to
  // DocumentName plus BackupExtension before it is written over.
  void CheckSaveAllowed() override;
  void WriteData(const void *source, qint32 position, qint32 count) override;

  // --- clipboard ---
  [[nodiscard]] bool CanCopy() const noexcept { return DataSize() > 0 && SelLength() > 0; }
  [[nodiscard]] bool CanCut() const noexcept { return CanCopy() && !ReadOnlyView() && !NoSizeChange(); }
  [[nodiscard]] bool CanPaste();
  bool CopyToClipboard();
  bool CutToClipboard();
  bool PasteFromClipboard();
  // The clipboard's bytes, read as PasteFromClipboard reads them, written
  // over the data from the caret or the selection start without changing
  // its size (PasteOver); nothing when the clipboard offers no bytes.
  std::optional<TPasteOverResult> PasteOverFromClipboard();
  // The clipboard holds this control's last copy.
  [[nodiscard]] bool IsClipboardOwner() const;
  // Gives up this control's copy: flushed, the clipboard keeps every format
  // of it; otherwise the clipboard is emptied.
  void ReleaseClipboard(bool flush);
  // The data object of the last copy; null before the first.
  [[nodiscard]] const std::shared_ptr<hexclip::THexDataObject> &ClipboardDataObject() const noexcept {
    return clipboardDataObject_;
  }
  // A new data object over the selected bytes, as a copy or a drag makes it.
  [[nodiscard]] std::shared_ptr<hexclip::THexDataObject> CreateDataObject() const;

  // --- reading a paste or a drop ---
  [[nodiscard]] std::vector<hexclip::TClipFormat> AcceptedFormats() const;
  // The format picked for a slot: PasteFormat or DropFormat.
  [[nodiscard]] hexclip::TClipFormat SlotFormat(int slot) const { return slotFormats_.at(slot); }
  [[nodiscard]] hexclip::TClipFormat PasteFormat() const { return SlotFormat(PasteSlot); }
  [[nodiscard]] hexclip::TClipFormat DropFormat() const { return SlotFormat(DropSlot); }
  // Stores the first accepted format the object lists in the slot.
  hexclip::THResult QueryDataObject(hexclip::IHexDataObject &object, std::uint32_t keyState, int slot,
                                    std::uint32_t effect, QPoint point);
  // Reads the object in the slot's format (asking the user when several
  // fit) and pastes or drops the bytes. effect is set to none on failure.
  hexclip::THResult InsertFromDataObject(hexclip::IHexDataObject &object, std::uint32_t keyState, int slot,
                                         std::uint32_t &effect, QPoint point);
  // Reads the object in the slot's format (asking the user when several
  // fit), hex text turned into bytes for a paste.
  hexclip::THResult ReadSlotBytes(hexclip::IHexDataObject &object, int slot, std::uint32_t effect, QByteArray &bytes);
  bool ChooseDataFormat(const std::vector<hexclip::TClipFormat> &accepted, hexclip::IHexDataObject &object,
                        bool &hexText, hexclip::TClipFormat &format);
  // Asks the user which of several formats to read; replaceable where no
  // one can answer.
  virtual bool ExecuteFormatSelDialog(const std::vector<hexclip::TClipFormat> &candidates, hexclip::TClipFormat &format,
                                      bool &hexText);
  // Replaces the selection by the bytes, or inserts them at the caret
  // (overwrites there with NoSizeChange), on whole units.
  void PasteBytesAtCaret(const QByteArray &bytes, qint32 count, const QString &description);

  // --- drag and drop ---
  // The drag-start state: a press on the selection makes a drag pending;
  // moving far enough starts it; SelfMoveDone says a move landed in this
  // control's own data while its drag ran.
  [[nodiscard]] bool DragPending() const noexcept { return dragPending_; }
  [[nodiscard]] bool DragActive() const noexcept { return dragActive_; }
  [[nodiscard]] QPoint DragStartPoint() const noexcept { return dragStartPoint_; }
  [[nodiscard]] bool SelfMoveDone() const noexcept { return selfMoveDone_; }
  [[nodiscard]] THexDropTarget &DropTarget() noexcept { return dropTarget_; }
  // The effect a drop would have with these keys held.
  hexclip::THResult DropEffectFor(std::uint32_t keyState, std::uint32_t &effect) const override;
  // Moves the drop marker to the place under a client point (in the
  // grid's own, unmirrored coordinates), scrolling one row and one column
  // when the point lies at an edge of the scrolling area.
  void TrackDropMarker(QPoint point);
  // The data position of the drop cell, on a whole unit; -1 while no
  // marker is shown.
  [[nodiscard]] qint32 DropPosition() const;

protected:
  bool event(QEvent *event) override;
  void Paint(QPainter &painter, const QRect &dirty) override;
  bool viewportEvent(QEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  bool DoMouseWheelDown(Qt::KeyboardModifiers modifiers) override;
  bool DoMouseWheelUp(Qt::KeyboardModifiers modifiers) override;
  void MouseDown(Qt::MouseButton button, QPoint point, bool doubleClick) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dragMoveEvent(QDragMoveEvent *event) override;
  void dragLeaveEvent(QDragLeaveEvent *event) override;
  void dropEvent(QDropEvent *event) override;
  // Runs the modal drag loop with the data and returns the effect it ended
  // with; IgnoreAction when it was cancelled. Tests replace it to play the
  // drop without a real drag.
  virtual Qt::DropAction ExecDrag(QMimeData *mime, Qt::DropActions allowed);
  // The offset menu for a point on the gutter or the ruler; false leaves
  // the request to the ordinary popup menu.
  bool PopupOffsetMenu(QPoint point);

  // Where dropped bytes go: at DropPosition, replacing the selection when
  // that lies in it, or moving the selection within this control.
  hexclip::THResult PlaceDroppedBytes(const QByteArray &bytes, qint32 count, std::uint32_t effect);

private:
  // The drop site of the drop target: the drop slot, and points on the
  // screen taken to the grid.
  void SetDropsAccepted(bool on) override;
  hexclip::THResult QueryDrop(hexclip::IHexDataObject &object, std::uint32_t keyState, std::uint32_t effect,
                              QPoint point) override;
  void TrackDropMarkerAt(QPoint point) override;
  void RemoveDropMarker() override { HideDropMarker(); }
  hexclip::THResult InsertDrop(hexclip::IHexDataObject &object, std::uint32_t keyState, std::uint32_t &effect,
                               QPoint point) override;

  [[nodiscard]] hexclip::TClipFormat &SlotFormatRef(int slot) { return slotFormats_.at(slot); }
  // The zoom steps: false when the change is not possible.
  [[nodiscard]] bool ClaimedByAction(QKeyCombination key) const;
  // A drop at the point goes after the byte of the cell it was put on.
  [[nodiscard]] bool DropsAfterCell(QPoint point, THexCell under, THexCell cell) const;
  bool ZoomRow(int step);
  bool ZoomFont(int step);
  // Drags the selection; returns when the drag loop has ended.
  void StartDrag();

  bool createBackup_ = true;
  QString backupExtension_ = QStringLiteral(".bak");
  bool oleDragDrop_ = false;
  bool clipboardAsHexText_ = false;
  bool flushClipboardAtShutDown_ = false;
  bool supportsOtherClipFormats_ = true;
  THexPrintOptions printOptions_;
  QFont printFont_;
  bool useEditorFontForPrinting_ = true;
  // DEFAULT_CHARSET, as fonts are made.
  int fontCharset_ = 1;
  int printFontCharset_ = 1;
  QColor printFontColor_;
  int paintLockCount_ = 0;
  QPointer<QMenu> offsetPopupMenu_;
  bool zoomOnWheel_ = true;
  bool doubleClickSelected_ = false;

  std::shared_ptr<hexclip::THexDataObject> clipboardDataObject_;
  // What was handed to the clipboard; the clipboard owns and may delete it.
  QPointer<QMimeData> clipboardMime_;
  std::array<hexclip::TClipFormat, 2> slotFormats_{};

  bool dragPending_ = false;
  bool dragActive_ = false;
  QPoint dragStartPoint_;
  bool selfMoveDone_ = false;
  THexDropTarget dropTarget_{*this};
};
