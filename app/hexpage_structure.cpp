// SPDX-License-Identifier: GPL-3.0-or-later
// The "Hex" page's Structure panel: its place beside the editor, its two
// switches in the context menu (remembered like the inspector's) and the
// way to an attribute's record.
#include "app/hexpage.h"
#include "app/structurepanel.h"
#include "hexedit/ext/hexeditorex.h"

#include <QAction>
#include <QBoxLayout>
#include <QMenu>
#include <QSettings>

namespace {

constexpr const char *StructureVisibleKey = "Structure/Visible";
constexpr const char *StructureTintsKey = "Structure/Tints";

QSettings Settings() { return QSettings(QStringLiteral("Tarvel"), QStringLiteral("Tarvel")); }

} // namespace

void THexPage::CreateStructure(QBoxLayout &editorRow) {
  pnStructure = new TStructurePanel(*heData, this);
  pnStructure->setObjectName(QStringLiteral("pnStructure"));
  editorRow.addWidget(pnStructure);
  miStructure = new QAction(QStringLiteral("Structure"), this);
  miStructure->setStatusTip(QStringLiteral("Show or hide the names of the module's bytes"));
  miStructure->setCheckable(true);
  miStructureTints = new QAction(QStringLiteral("Structure Tints"), this);
  miStructureTints->setStatusTip(QStringLiteral("Tint the header, the directory and each attribute record"));
  miStructureTints->setCheckable(true);
  PopupMenu2->addActions({miStructure, miStructureTints});
  connect(miStructure, &QAction::toggled, this, &THexPage::ShowStructure);
  connect(miStructureTints, &QAction::toggled, this, &THexPage::ShowStructureTints);
  // The panel may be shown or hidden from elsewhere (a View menu): the
  // item and the setting follow.
  connect(pnStructure, &TStructurePanel::PanelVisibilityChanged, this, [this](bool visible) {
    miStructure->setChecked(visible);
    Settings().setValue(QLatin1String(StructureVisibleKey), visible);
  });

  // Hidden unless the user showed it, the tints on unless switched off.
  const bool visible = Settings().value(QLatin1String(StructureVisibleKey), false).toBool();
  const bool tints = Settings().value(QLatin1String(StructureTintsKey), true).toBool();
  pnStructure->setVisible(visible);
  pnStructure->SetTintsShown(tints);
  miStructure->setChecked(visible);
  miStructureTints->setChecked(tints);
}

void THexPage::ShowStructure(bool visible) { pnStructure->SetPanelVisible(visible); }

void THexPage::ShowStructureTints(bool shown) {
  pnStructure->SetTintsShown(shown);
  miStructureTints->setChecked(shown);
  Settings().setValue(QLatin1String(StructureTintsKey), shown);
}

void THexPage::RemapStructure() {
  if (pnStructure)
    pnStructure->RemapSoon();
}

bool THexPage::SelectAttributeRecord(int entryIndex) {
  pnStructure->Remap(true);
  const int region = module::RecordRegion(pnStructure->Map(), entryIndex);
  if (region < 0)
    return false;
  Q_EMIT ShowRequested();
  pnStructure->PickRegion(region);
  heData->setFocus();
  return true;
}
