// The extended control: its properties and the clipboard.
#include "hexedit/ext/hexeditorex.h"

#include "base/exceptions.h"
#include "base/filecheck.h"
#include "hexedit/ext/formatseldialog.h"
#include "hexedit/ext/qtdataobject.h"
#include "hexedit/model/hexmimedata.h"
#include "hexedit/view/keymodifiers.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDrag>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QSaveFile>
#include <algorithm>

using namespace hexclip;

namespace {

QClipboard *Clipboard() {
  return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

constexpr Qt::KeyboardModifiers CtrlShift = Qt::ControlModifier | Qt::ShiftModifier;

constexpr int MinBytesPerRow = 1;
constexpr int MaxBytesPerRow = 256;
constexpr qreal MinFontPoints = 2;

bool IsShortcutKey(int key, Qt::KeyboardModifiers shift) {
  shift = keymodifiers::Held(shift);
  if (shift == Qt::ControlModifier)
    return key == Qt::Key_A || key == Qt::Key_C || key == Qt::Key_X || key == Qt::Key_V || key == Qt::Key_Z;
  return shift == CtrlShift && key == Qt::Key_Z;
}

} // namespace

THexEditorEx::THexEditorEx(QWidget *parent)
    : TCustomHexEditor(parent), printFont_(font()), printFontColor_(FontColor()) {}

THexEditorEx::~THexEditorEx() {
  // Nothing may escape a destructor; the clipboard keeps what it has.
  try {
    ReleaseClipboard(flushClipboardAtShutDown_);
  } catch (...) {
  }
}

void THexEditorEx::SetOffsetPopupMenu(QMenu *menu) {
  offsetPopupMenu_ = menu;
  if (menu)
    menu->setLayoutDirection(layoutDirection());
}

void THexEditorEx::SetPrintFont(const QFont &value) {
  printFont_ = value;
  useEditorFontForPrinting_ = false;
}

// ---------------------------------------------------------------- writing

std::shared_ptr<THexDataObject> THexEditorEx::CreateDataObject() const {
  // Read rather than pointed at: a pointer to a selection over several
  // chunks of the buffer would first join them.
  QByteArray bytes(SelLength(), Qt::Uninitialized);
  if (!bytes.isEmpty())
    ReadData(bytes.data(), SelStart(), qint32(bytes.size()));
  return std::make_shared<THexDataObject>(std::move(bytes), DocumentName(), clipboardAsHexText_, SwapNibbles());
}

bool THexEditorEx::CopyToClipboard() {
  QClipboard *clipboard = Clipboard();
  if (!CanCopy() || !clipboard)
    return false;
  const TWaitCursor wait(*this);
  clipboardDataObject_ = CreateDataObject();
  auto *mime = new THexMimeData(clipboardDataObject_);
  clipboardMime_ = mime;
  clipboard->setMimeData(mime);
  return true;
}

bool THexEditorEx::CutToClipboard() {
  if (!CanCut() || !CopyToClipboard())
    return false;
  const TWaitCursor wait(*this);
  DeleteSelected(QStringLiteral("Cut to clipboard"));
  return true;
}

bool THexEditorEx::IsClipboardOwner() const {
  const QClipboard *clipboard = Clipboard();
  return clipboardMime_ && clipboard && clipboard->mimeData() == clipboardMime_;
}

void THexEditorEx::ReleaseClipboard(bool flush) {
  if (!IsClipboardOwner())
    return;
  if (flush) {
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
  return !NoSizeChange() || DataSize() > 0;
}

bool THexEditorEx::PasteFromClipboard() {
  if (!CanPaste())
    return false;
  const QMimeData *mime = Clipboard()->mimeData();
  if (!mime)
    return false;
  TQtDataObject object(mime);
  std::uint32_t effect = EffectCopy;
  return InsertFromDataObject(object, 0, PasteSlot, effect, QPoint(0, 0)) == ResultOk;
}

std::vector<TClipFormat> THexEditorEx::AcceptedFormats() const {
  return hexclip::AcceptedFormats(supportsOtherClipFormats_);
}

THResult THexEditorEx::QueryDataObject(IHexDataObject &object, std::uint32_t, int slot, std::uint32_t, QPoint) {
  if (ReadOnlyView())
    return ResultFalse;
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

THResult THexEditorEx::InsertFromDataObject(IHexDataObject &object, std::uint32_t, int slot, std::uint32_t &effect,
                                            QPoint) {
  THResult result = ResultFail;
  {
    const TWaitCursor wait(*this);
    QByteArray bytes;
    TClipFormat format = SlotFormat(slot);
    // The dialog's "Hex text" box decides this paste only: the control's
    // setting also rules later copies and pastes.
    bool hexText = clipboardAsHexText_;
    const bool chosen = format == EditorFormats().Editor || format == cfHDrop ||
                        ChooseDataFormat(AcceptedFormats(), object, hexText, SlotFormatRef(slot));
    if (chosen) {
      format = SlotFormat(slot);
      result = ReadFormatBytes(object, TFormatEnum(object), format, effect == EffectLink, UnicodeBigEndian(), bytes);
      if (result == ResultOk && (format == cfText || format == cfOemText) && slot == PasteSlot && hexText)
        bytes = ::HexTextToBytes(QByteArrayView(bytes), SwapNibbles());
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
  if (result != ResultOk)
    effect = EffectNone;
  return result;
}

void THexEditorEx::PasteBytesAtCaret(const QByteArray &bytes, qint32 count, const QString &description) {
  count = std::clamp<qint32>(count, 0, qint32(bytes.size()));
  if (!HasSelection()) {
    const THexCell cell = CurrentCell();
    const bool inChar = IsCharColumn(cell.Col);
    qint32 p = std::clamp(PositionOfCell(cell.Col, cell.Row), 0, DataSize());
    if (p % BytesPerUnit() != 0) {
      p -= p % BytesPerUnit();
      MoveCurrentCell(PositionToCell(p, inChar));
    }
    if (!NoSizeChange()) {
      // At the caret cell itself: in insert mode that may be the append
      // position behind the last byte.
      InsertData(bytes.constData(), count, p, description, true);
      return;
    }
    SetSelectionStart(p);
    SetSelectionEnd(std::min(DataSize() - 1, p + count - 1));
  }
  ReplaceSelected(bytes.constData(), count, description, true);
}

// ---------------------------------------------------------------- drag and drop

void THexEditorEx::SetOleDragDrop(bool value) {
  if (value == oleDragDrop_)
    return;
  oleDragDrop_ = value;
  dropTarget_.SetRegistered(value);
}

THResult THexEditorEx::DropEffectFor(std::uint32_t keyState, std::uint32_t &effect) const {
  if (dragActive_) {
    // From this control: a move unless Ctrl asks for a copy.
    effect = ReadOnlyView() || (keyState & hexdnd::KeyControl) ? EffectCopy : EffectMove;
  } else {
    effect = (keyState & hexdnd::KeyShift) && !ReadOnlyView() ? EffectMove : EffectCopy;
    // Moving files means taking their names.
    if (DropFormat() == cfHDrop && effect == EffectMove)
      effect = EffectLink;
  }
  return ResultOk;
}

void THexEditorEx::TrackDropMarker(QPoint point) {
  const THexCell under = MouseCoord(point);
  // Past the last column or row the marker stays on the last one.
  THexCell cell{under.Col < 0 ? ColCount() - 1 : std::max(under.Col, hexlayout::FirstDataColumn),
                under.Row < 0 ? RowCount() - 1 : std::clamp(under.Row, hexlayout::FirstDataRow, RowCount() - 1)};
  qint32 p = CellToPosition(cell.Col, cell.Row);
  if (DropsAfterCell(point, under, cell))
    p += UnicodeChars() && IsCharColumn(cell.Col) ? 2 : 1;
  p = std::clamp(p, 0, DataSize());
  if (IsSelected(p))
    p = SelStart();
  p -= p % BytesPerUnit();
  if (under.Row >= 0) {
    if (under.Row <= TopRow() && under.Row >= hexlayout::FirstDataRow + 1)
      SetTopRow(TopRow() - 1);
    else if (under.Row >= TopRow() + VisibleRowCount() - 1 && under.Row < RowCount() - 1)
      SetTopRow(TopRow() + 1);
  }
  if (under.Col >= 0) {
    if (under.Col <= LeftCol() && under.Col >= hexlayout::FirstDataColumn + 1)
      SetLeftCol(LeftCol() - 1);
    else if (under.Col >= LeftCol() + VisibleColCount() - 1 && under.Col < ColCount() - 1)
      SetLeftCol(LeftCol() + 1);
  }
  ShowDropMarker(PositionToCell(p, PositionInCharField()));
}

bool THexEditorEx::DropsAfterCell(QPoint point, THexCell under, THexCell cell) const {
  // Past the end of the row, or on the blank part of a cell beside its
  // byte's character (the space after a column group, the row's last
  // byte): the drop goes after that byte.
  if (under.Col < 0)
    return true;
  if (cell.Col == GapColumn() || (!IsCharColumn(cell.Col) && !hexlayout::IsSecondDigit(cell.Col)))
    return false;
  const QRect column = CellRect(cell.Col, 0);
  return column.width() > 0 && point.x() >= column.x() + CW();
}

qint32 THexEditorEx::DropPosition() const {
  if (!DragMarkerShown())
    return -1;
  const qint32 p = PositionOfCell(DropCell().Col, DropCell().Row);
  return p - p % BytesPerUnit();
}

THResult THexEditorEx::PlaceDroppedBytes(const QByteArray &bytes, qint32 count, std::uint32_t effect) {
  qint32 p = DropPosition();
  if (p < 0)
    return ResultFail;
  const QString dropped = QStringLiteral("Data dropped");
  const char *source = bytes.constData();
  if (dragActive_ && effect == EffectMove) {
    // Out of the selection and in again: the size is the same in the end.
    selfMoveDone_ = true;
    SetSizeChangeAllowed(true);
    struct Restore {
      THexEditorEx &editor;
      ~Restore() { editor.SetSizeChangeAllowed(false); }
    } restore{*this};
    if (SelStart() < p)
      p -= SelLength();
    DeleteSelected(QString());
    if (p >= DataSize())
      AppendData(source, count, dropped, true);
    else
      InsertData(source, count, p, dropped, true);
  } else if (p >= DataSize()) {
    if (!NoSizeChange())
      AppendData(source, count, dropped, true);
  } else if (!NoSizeChange()) {
    if (IsSelected(p))
      ReplaceSelected(source, count, dropped, true);
    else
      InsertData(source, count, p, dropped, true);
  } else if (IsSelected(p)) {
    ReplaceSelected(source, count, dropped, true);
  } else {
    ReplaceRange(source, p, count, count, dropped, false);
  }
  return ResultOk;
}

namespace {

QPoint GlobalPoint(const QAbstractScrollArea &area, const QDropEvent &event) {
  return area.viewport()->mapToGlobal(event.position().toPoint());
}

// The control's answer to a drag event: accepted with the effect, or not.
void Answer(QDropEvent &event, THResult result, std::uint32_t effect) {
  if (result == ResultOk && effect != EffectNone) {
    event.setDropAction(Qt::DropAction(effect));
    event.accept();
  } else {
    event.setDropAction(Qt::IgnoreAction);
    event.ignore();
  }
}

} // namespace

void THexEditorEx::dragEnterEvent(QDragEnterEvent *event) {
  TQtDataObject object(event->mimeData());
  std::uint32_t effect = std::uint32_t(event->possibleActions().toInt());
  const THResult result = dropTarget_.DragEnter(object, hexdnd::KeyStateOf(event->buttons(), event->modifiers()),
                                                GlobalPoint(*this, *event), effect);
  Answer(*event, result, effect);
}

void THexEditorEx::dragMoveEvent(QDragMoveEvent *event) {
  std::uint32_t effect = std::uint32_t(event->possibleActions().toInt());
  const THResult result = dropTarget_.DragOver(hexdnd::KeyStateOf(event->buttons(), event->modifiers()),
                                               GlobalPoint(*this, *event), effect);
  Answer(*event, result, effect);
}

void THexEditorEx::dragLeaveEvent(QDragLeaveEvent *event) {
  dropTarget_.DragLeave();
  event->accept();
}

void THexEditorEx::dropEvent(QDropEvent *event) {
  TQtDataObject object(event->mimeData());
  std::uint32_t effect = std::uint32_t(event->possibleActions().toInt());
  const THResult result = dropTarget_.Drop(object, hexdnd::KeyStateOf(event->buttons(), event->modifiers()),
                                           GlobalPoint(*this, *event), effect);
  Answer(*event, result, effect);
}

void THexEditorEx::MouseDown(Qt::MouseButton button, QPoint point, bool doubleClick) {
  TCustomHexEditor::MouseDown(button, point, doubleClick);
  if (oleDragDrop_ && button == Qt::LeftButton && IsOverSelection(point) && !IsSelecting()) {
    dragPending_ = true;
    dragActive_ = false;
    dragStartPoint_ = point;
  }
}

void THexEditorEx::mouseMoveEvent(QMouseEvent *event) {
  TCustomHexEditor::mouseMoveEvent(event);
  const QPoint point = GridPoint(event->position().toPoint());
  if (!oleDragDrop_ || !(event->buttons() & Qt::LeftButton) || dragActive_ || !dragPending_ ||
      !IsOverSelection(point) || IsSelecting())
    return;
  const QPoint moved = point - dragStartPoint_;
  if (std::abs(moved.x()) >= hexdnd::DragThreshold || std::abs(moved.y()) >= hexdnd::DragThreshold)
    StartDrag();
}

void THexEditorEx::StartDrag() {
  dragPending_ = false;
  dragActive_ = true;
  selfMoveDone_ = false;
  // The press started a drag, not a click that drops the selection.
  ClearPressOnSelection();
  struct Reset {
    THexEditorEx &editor;
    ~Reset() {
      editor.dragActive_ = false;
      editor.selfMoveDone_ = false;
      editor.HideDropMarker();
    }
  } reset{*this};
  const std::shared_ptr<THexDataObject> object = CreateDataObject();
  const Qt::DropActions allowed = ReadOnlyView() ? Qt::CopyAction : Qt::CopyAction | Qt::MoveAction;
  std::uint32_t effect = std::uint32_t(ExecDrag(new THexMimeData(object), allowed));
  if (object->PerformedEffect())
    effect = *object->PerformedEffect();
  if (effect != EffectMove)
    return;
  // Ends a mouse handler: what goes wrong is shown, not passed on.
  try {
    if (selfMoveDone_)
      RecordMultiUndo(2, QStringLiteral("Data moved"));
    else
      DeleteSelected(QString()); // the bytes went to another program
  } catch (...) {
    hexdnd::HandleException(std::current_exception());
  }
}

Qt::DropAction THexEditorEx::ExecDrag(QMimeData *mime, Qt::DropActions allowed) {
  // Qt deletes the drag and its data once the loop has ended.
  auto *drag = new QDrag(this);
  drag->setMimeData(mime);
  return drag->exec(allowed, Qt::CopyAction);
}

// ---------------------------------------------------------------- keys

bool THexEditorEx::event(QEvent *event) {
  // A shortcut key reaches KeyDown unless an action of the window claims
  // it; then the action alone acts, so one keystroke never acts twice.
  if (event->type() == QEvent::ShortcutOverride) {
    const auto *key = static_cast<QKeyEvent *>(event);
    if (IsShortcutKey(key->key(), key->modifiers()) && !ClaimedByAction(key->keyCombination())) {
      event->accept();
      return true;
    }
  }
  return TCustomHexEditor::event(event);
}

bool THexEditorEx::ClaimedByAction(QKeyCombination key) const {
  const QKeySequence sequence(key);
  for (const QWidget *w = this; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
    for (const QAction *action : w->actions())
      if (action->isEnabled() && action->shortcuts().contains(sequence) &&
          (w == this || action->shortcutContext() != Qt::WidgetShortcut))
        return true;
  }
  return false;
}

void THexEditorEx::KeyDown(int &key, Qt::KeyboardModifiers shift) {
  TCustomHexEditor::KeyDown(key, shift);
  shift = keymodifiers::Held(shift);
  if (shift == Qt::ControlModifier) {
    switch (key) {
    case Qt::Key_A:
      SelectAll();
      break;
    case Qt::Key_C:
      if (CanCopy())
        CopyToClipboard();
      break;
    case Qt::Key_X:
      if (CanCut())
        CutToClipboard();
      break;
    case Qt::Key_V:
      if (CanPaste())
        PasteFromClipboard();
      break;
    case Qt::Key_Z:
      if (CanUndo())
        Undo();
      break;
    default:
      break;
    }
  } else if (shift == CtrlShift && key == Qt::Key_Z && CanRedo()) {
    Redo();
  }
}

// ---------------------------------------------------------------- wheel

bool THexEditorEx::ZoomRow(int step) {
  const int next = BytesPerRow() + step;
  if (next < MinBytesPerRow || next > MaxBytesPerRow)
    return false;
  SetBytesPerRow(next);
  viewport()->update();
  return true;
}

bool THexEditorEx::ZoomFont(int step) {
  QFont f = font();
  // Pixel-sized fonts are counted in points at the screen's resolution.
  const qreal points = f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize() * 72.0 / logicalDpiY();
  if (step < 0 && points <= MinFontPoints)
    return false;
  f.setPointSizeF(std::max(MinFontPoints, qreal(qRound(points)) + step));
  setFont(f);
  return true;
}

bool THexEditorEx::DoMouseWheelDown(Qt::KeyboardModifiers modifiers) {
  if (zoomOnWheel_) {
    const Qt::KeyboardModifiers shift = keymodifiers::Held(modifiers);
    if ((shift == Qt::ControlModifier && ZoomRow(-1)) || (shift == CtrlShift && ZoomFont(-1)))
      return true;
  }
  return TCustomHexEditor::DoMouseWheelDown(modifiers);
}

bool THexEditorEx::DoMouseWheelUp(Qt::KeyboardModifiers modifiers) {
  if (zoomOnWheel_) {
    const Qt::KeyboardModifiers shift = keymodifiers::Held(modifiers);
    if ((shift == Qt::ControlModifier && ZoomRow(1)) || (shift == CtrlShift && ZoomFont(1)))
      return true;
  }
  return TCustomHexEditor::DoMouseWheelUp(modifiers);
}

// ---------------------------------------------------------------- mouse

bool THexEditorEx::viewportEvent(QEvent *event) {
  if (event->type() == QEvent::ContextMenu) {
    const auto *request = static_cast<QContextMenuEvent *>(event);
    // A request from the keyboard has no point on the grid.
    const QPoint point =
        request->reason() == QContextMenuEvent::Keyboard ? QPoint(-1, -1) : VisualPoint(request->pos());
    if (PopupOffsetMenu(point)) {
      event->accept();
      return true;
    }
  }
  return TCustomHexEditor::viewportEvent(event);
}

bool THexEditorEx::PopupOffsetMenu(QPoint point) {
  if (!offsetPopupMenu_)
    return false;
  const bool inGutter = point.x() >= 0 && point.x() < ColWidth(0) + ColWidth(1);
  const bool inRuler = point.y() >= 0 && point.y() < RowHeight(0) + RowHeight(1);
  if (!inGutter && !inRuler)
    return false;
  SetSelecting(false);
  GridMouseUp();
  offsetPopupMenu_->popup(viewport()->mapToGlobal(VisualPoint(point)));
  return true;
}

void THexEditorEx::mouseDoubleClickEvent(QMouseEvent *event) {
  TCustomHexEditor::mouseDoubleClickEvent(event);
  QPoint point = GridPoint(event->position().toPoint());
  const THexCell cell = AdjustMousePoint(point);
  if (cell.Col < 0 || cell.Row < 0)
    return;
  const qint32 position = CellToPosition(cell.Col, cell.Row);
  if (position >= 0 && position < DataSize()) {
    SelectRange(position, position);
    doubleClickSelected_ = true;
    ClearPressOnSelection();
  }
}

void THexEditorEx::mouseReleaseEvent(QMouseEvent *event) {
  if (doubleClickSelected_) {
    doubleClickSelected_ = false;
    ClearPressOnSelection();
  }
  TCustomHexEditor::mouseReleaseEvent(event);
  if (dragActive_) {
    dragActive_ = false;
    dragPending_ = false;
  }
}

// ---------------------------------------------------------------- saving

namespace {

// Copies the file's bytes to the backup, which gets its permission bits and
// time of last change. The copy is written beside the backup name and put
// in place at the end, so a failed copy leaves no half backup. Returns the
// error text, empty on success.
QString CopyForBackup(const QString &from, const QString &backup) {
  QFile source(from);
  if (!source.open(QIODevice::ReadOnly))
    return source.errorString();
  const QDateTime changed = source.fileTime(QFileDevice::FileModificationTime);
  QSaveFile copy(backup);
  if (!copy.open(QIODevice::WriteOnly) || !copy.setPermissions(source.permissions()))
    return copy.errorString();
  QByteArray chunk(1 << 20, Qt::Uninitialized);
  for (;;) {
    const qint64 got = source.read(chunk.data(), chunk.size());
    if (got < 0) {
      copy.cancelWriting();
      return source.errorString();
    }
    if (got == 0)
      break;
    if (copy.write(chunk.constData(), got) != got) {
      const QString error = copy.errorString();
      copy.cancelWriting();
      return error;
    }
  }
  if (!copy.commit())
    return copy.errorString();
  // Only a nicety: the backup names the old version's date as well.
  QFile stamped(backup);
  if (stamped.open(QIODevice::Append))
    stamped.setFileTime(changed, QFileDevice::FileModificationTime);
  return {};
}

} // namespace

void THexEditorEx::CheckSaveAllowed() {
  TCustomHexEditor::CheckSaveAllowed();
  if (!createBackup_ || !CanSave() || !QFile::exists(DocumentName()))
    return;
  // The backup is a copy, not the old file renamed: the saved file then
  // replaces the old one in place and keeps its permission bits, and
  // through a link the link stays and its target is written. The copy lies
  // beside the name the document has, a link's name included.
  const QString target = filecheck::WriteTarget(DocumentName());
  const QString backup = DocumentName() + backupExtension_;
  const QFileInfo oldInfo(backup);
  // A link may lead to the very file that has the backup's name.
  if (!oldInfo.isSymLink() && oldInfo.exists() && oldInfo.canonicalFilePath() == target)
    throw EHexEditor(QStringLiteral("Cannot delete previous backup %1. (It is the file being saved.)").arg(backup));
  QFile old(backup);
  if ((oldInfo.exists() || oldInfo.isSymLink()) && !old.remove())
    throw EHexEditor(QStringLiteral("Cannot delete previous backup %1. (%2)").arg(backup, old.errorString()));
  if (const QString error = CopyForBackup(target, backup); !error.isEmpty())
    throw EHexEditor(QStringLiteral("Cannot create backup %1. (%2)").arg(backup, error));
}

void THexEditorEx::WriteData(const void *source, qint32 position, qint32 count) {
  TCustomHexEditor::WriteData(source, position, count);
  SetDataModified(true);
}
