// SPDX-License-Identifier: GPL-3.0-or-later
// The extended control: its properties, shortcut keys, zooming, the offset
// menu and backups. The clipboard and drag and drop have files of their own.
#include "hexedit/ext/hexeditorex.h"

#include "base/exceptions.h"
#include "base/filecheck.h"
#include "hexedit/view/keymodifiers.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMouseEvent>
#include <QSaveFile>
#include <algorithm>

namespace {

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
  Core().SetSelecting(false);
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
      QString error = copy.errorString();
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
