// The hex page's tools on the main window: the status bar, go to offset and
// the data inspector. They follow heData's notifications (change, selection,
// insert mode) and the attribute list's; nothing polls.
#include "app/errorbox.h"
#include "app/gotodialog.h"
#include "app/listview.h"
#include "app/mainwindow.h"
#include "app/statusbar.h"
#include "app/valuespanel.h"
#include "hexedit/ext/hexeditorex.h"
#include "hexedit/model/numbertext.h"

#include <QAction>
#include <QMenu>
#include <QSettings>
#include <QTabWidget>
#include <algorithm>

namespace {

// The inspector's settings live beside the window's own.
constexpr const char *InspectorVisibleKey = "Inspector/Visible";
// Read at startup to restore the inspector's byte order, and written back whenever the panel
// reports a change in it.
constexpr const char *InspectorBigEndianKey = "Inspector/BigEndian";

// Each call opens a fresh QSettings store under fixed organization and application names, and
// returns fallback when the key was never written.
QVariant ReadSetting(const char *key, const QVariant &fallback) {
  return QSettings(QStringLiteral("Tarvel"), QStringLiteral("Tarvel")).value(QLatin1String(key), fallback);
}

// The temporary QSettings is destroyed at the end of the statement, which writes the value out
// right away.
void WriteSetting(const char *key, const QVariant &value) {
  QSettings(QStringLiteral("Tarvel"), QStringLiteral("Tarvel")).setValue(QLatin1String(key), value);
}

} // namespace

// sbMain must exist before any of heData's callbacks below can fire, since each of them writes to
// it. The three calls at the end give the status bar its first contents, because no notification
// has arrived yet.
void TfmMain::CreateHexTools() {
  sbMain = new TMainStatusBar(this);
  setStatusBar(sbMain);

  // A window shortcut, so Ctrl+G reaches the action from any control in the window, including both
  // hex editors.
  acGotoOffset = new QAction(QStringLiteral("Go to Offset..."), this);
  acGotoOffset->setStatusTip(QStringLiteral("Move the caret to an offset"));
  acGotoOffset->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
  acGotoOffset->setShortcutContext(Qt::WindowShortcut);
  addAction(acGotoOffset);
  miInspector = new QAction(QStringLiteral("Data Inspector"), this);
  miInspector->setStatusTip(QStringLiteral("Show or hide the values at the caret"));
  miInspector->setCheckable(true);
  PopupMenu2->addSeparator();
  PopupMenu2->addActions({acGotoOffset, miInspector});
  connect(acGotoOffset, &QAction::triggered, this, &TfmMain::acGotoOffsetExecute);
  connect(miInspector, &QAction::triggered, this, &TfmMain::miInspectorClick);

  // Cancelling yields no offset. Only an accepted dialog stores its text, so the next dialog opens
  // with the last offset the user actually went to.
  PromptGotoOffset = [this](qint64 caret, qint64 dataSize) -> std::optional<qint64> {
    TGotoDialog dialog(this, caret, dataSize, lastGotoText_);
    if (dialog.exec() != QDialog::Accepted)
      return std::nullopt;
    lastGotoText_ = dialog.Text();
    return dialog.Offset();
  };

  // Hidden unless the user showed it: the page looks as it always did.
  const bool visible = ReadSetting(InspectorVisibleKey, false).toBool();
  miInspector->setChecked(visible);
  pnInspector->setVisible(visible);
  pnInspector->SetBigEndian(ReadSetting(InspectorBigEndianKey, false).toBool());
  pnInspector->OnByteOrderChanged = [](bool bigEndian) { WriteSetting(InspectorBigEndianKey, bigEndian); };

  heData->Core().OnChange = [this] { HexChanged(); };
  // A new caret or selection changes both the status bar's position and the values the inspector
  // reads at the caret.
  heData->Core().OnSelectionChanged = [this] {
    UpdateHexStatus();
    pnInspector->Refresh();
  };
  heData->Core().OnInsertModeChanged = [this] { UpdateHexStatus(); };
  connect(pgcMain, &QTabWidget::currentChanged, this, &TfmMain::ShowPageStatus);
  connect(SmartList, &TListView::Changed, this, &TfmMain::UpdateAttributeStatus);
  UpdateHexStatus();
  UpdateAttributeStatus();
  ShowPageStatus();
}

void TfmMain::UpdateHexStatus() {
  THexStatus status = HexStatusOf(heData->Core());
  // heData's own flag does not follow an undo or redo across a save.
  status.Modified = HexPageModified();
  sbMain->ShowHexStatus(status);
}

void TfmMain::UpdateAttributeStatus() {
  const std::optional<module::TAttributeEntry> entry = RowEntry(SelectedRow());
  sbMain->ShowAttribute(entry ? QStringLiteral("Attribute %1 (%2): %3")
                                    .arg(entry->Id)
                                    .arg(HexNumberText(entry->Id), module::AttributeName(entry->Id))
                              : QString());
}

void TfmMain::ShowPageStatus() {
  sbMain->ShowPage(pgcMain->currentWidget() == tsHex ? TStatusPage::Hex : TStatusPage::Attributes);
}

// With no data there is no cell to move to. In insert mode the caret may stand one past the last
// byte. For 16 bytes, an offset of 20 becomes 16 in insert mode and 15 otherwise, and a negative
// offset becomes 0.
void TfmMain::GotoOffset(qint64 offset) {
  if (heData->DataSize() == 0)
    return;
  const qint64 last = heData->InsertMode() ? heData->DataSize() : heData->DataSize() - 1;
  // The caret stays in the character column if it was already there.
  const bool inCharField = heData->IsCharColumn(heData->CurrentCell().Col);
  const THexCell cell = heData->PositionToCell(qint32(std::clamp<qint64>(offset, 0, last)), inCharField);
  heData->DropSelection(true);
  heData->FocusCell(cell.Col, cell.Row, true);
}

void TfmMain::acGotoOffsetExecute() {
  errorbox::Guard([this] {
    // The caret moves on the hex page, so that is where the user looks.
    pgcMain->setCurrentWidget(tsHex);
    // The dialog is given the current caret and data size, so it can show where the caret is and
    // how far it can go.
    const THexStatus status = HexStatusOf(heData->Core());
    const std::optional<qint64> target = PromptGotoOffset(status.Caret, status.Size);
    if (!target)
      return;
    GotoOffset(*target);
    heData->setFocus();
  });
}

// On triggered, a checkable action has already flipped its state, so isChecked is the new
// visibility; it is saved so the next start restores it.
void TfmMain::miInspectorClick() {
  const bool visible = miInspector->isChecked();
  pnInspector->setVisible(visible);
  WriteSetting(InspectorVisibleKey, visible);
}
