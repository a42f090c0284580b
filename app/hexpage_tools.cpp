// SPDX-License-Identifier: GPL-3.0-or-later
// The "Hex" page's tools: go to offset and the data inspector, whose
// settings live beside the window's own.
#include "app/errorbox.h"
#include "app/hexpage.h"
#include "app/valuespanel.h"
#include "hexedit/ext/hexeditorex.h"

#include <QAction>
#include <QSettings>
#include <algorithm>

namespace {

constexpr const char *InspectorVisibleKey = "Inspector/Visible";
constexpr const char *InspectorBigEndianKey = "Inspector/BigEndian";

QVariant ReadSetting(const char *key, const QVariant &fallback) {
  return QSettings(QStringLiteral("Tarvel"), QStringLiteral("Tarvel")).value(QLatin1String(key), fallback);
}

void WriteSetting(const char *key, const QVariant &value) {
  QSettings(QStringLiteral("Tarvel"), QStringLiteral("Tarvel")).setValue(QLatin1String(key), value);
}

} // namespace

void THexPage::ReadInspectorSettings() {
  // Hidden unless the user showed it: the page looks as it always did.
  const bool visible = ReadSetting(InspectorVisibleKey, false).toBool();
  miInspector->setChecked(visible);
  pnInspector->setVisible(visible);
  pnInspector->SetBigEndian(ReadSetting(InspectorBigEndianKey, false).toBool());
  pnInspector->OnByteOrderChanged = [](bool bigEndian) { WriteSetting(InspectorBigEndianKey, bigEndian); };
}

void THexPage::ShowInspector(bool visible) {
  pnInspector->setVisible(visible);
  WriteSetting(InspectorVisibleKey, visible);
}

void THexPage::GotoOffset(qint64 offset) {
  if (heData->DataSize() == 0)
    return;
  const qint64 last = heData->InsertMode() ? heData->DataSize() : heData->DataSize() - 1;
  const bool inCharField = heData->IsCharColumn(heData->CurrentCell().Col);
  const THexCell cell = heData->PositionToCell(qint32(std::clamp<qint64>(offset, 0, last)), inCharField);
  heData->DropSelection(true);
  heData->FocusCell(cell.Col, cell.Row, true);
}

void THexPage::AskGotoOffset() {
  errorbox::Guard([this] {
    // The caret moves on this page, so that is where the user looks.
    Q_EMIT ShowRequested();
    const THexStatus status = HexStatusOf(heData->Core());
    const std::optional<qint64> target = PromptGotoOffset(status.Caret, status.Size);
    if (!target)
      return;
    GotoOffset(*target);
    heData->setFocus();
  });
}

void THexPage::ShowComparedBytes(const QByteArray &other) {
  // Pale blue: apart from the pale yellow of the page's own changes.
  heData->SetReferenceBytes(other, QColor(0xC8, 0xE4, 0xFF));
}
