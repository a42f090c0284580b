// SPDX-License-Identifier: GPL-3.0-or-later
// "Show in Hex page": from a row of the list to its record on the Hex page,
// by the context menu or a double click beside the row's check box.
#include "app/attributespage.h"
#include "app/listview.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QStyle>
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
  connect(SmartList, &QTreeWidget::itemDoubleClicked, this, [this, show](QTreeWidgetItem *item, int column) {
    // A double click on the check box is two clicks on it, not a request.
    if (column == 0) {
      const QRect cell = SmartList->visualItemRect(item);
      const int box = SmartList->style()->pixelMetric(QStyle::PM_IndicatorWidth) +
                      2 * SmartList->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 4;
      if (SmartList->viewport()->mapFromGlobal(QCursor::pos()).x() < cell.left() + box)
        return;
    }
    show();
  });
}
