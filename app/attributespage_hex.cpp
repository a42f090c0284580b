// SPDX-License-Identifier: GPL-3.0-or-later
// "Show in Hex page": from a row of the list to its record on the Hex page,
// by the context menu or a double click on the row outside the ID column
// with its check box.
#include "app/attributespage.h"
#include "app/listview.h"

#include <QAction>
#include <QMenu>
#include <QTreeWidgetItem>

void TAttributesPage::CreateShowInHex() {
  miShowInHex = pmSmart->addAction(QStringLiteral("Show in Hex page"));
  miShowInHex->setStatusTip(QStringLiteral("Select the attribute's 12-byte record on the Hex page"));
  const auto show = [this] {
    if (const std::optional<module::TAttributeEntry> entry = SelectedEntry())
      Q_EMIT ShowInHexRequested(entry->Index);
  };
  connect(miShowInHex, &QAction::triggered, this, show);
  connect(pmSmart, &QMenu::aboutToShow, this, [this] { miShowInHex->setEnabled(SelectedEntry().has_value()); });
  // The ID column holds the check box: a double click there is two clicks
  // on it (or near it), not a request.
  connect(SmartList, &QTreeWidget::itemDoubleClicked, this, [show](QTreeWidgetItem *, int column) {
    if (column != 0)
      show();
  });
}
