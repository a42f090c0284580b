// SPDX-License-Identifier: GPL-3.0-or-later
// The "Attributes" page's writes: the selected row's record in heAtt, the
// check-box and record writes into the module, and the row shown anew after
// each write.
#include "app/attributespage.h"
#include "app/errorbox.h"
#include "app/listview.h"
#include "base/bytestream.h"
#include "hexedit/ext/hexeditorex.h"
#include "module/attributecolumns.h"

#include <QScopeGuard>
#include <QTreeWidgetItem>
#include <vector>

void TAttributesPage::SelectionChanged() {
  // A row the page itself is changing is no new selection.
  if (!refreshingRow_)
    ShowSelectedRecord();
}

void TAttributesPage::LoadRecord(const QByteArray &record) {
  WorkStream = record;
  loadingRecord_ = true;
  const auto done = qScopeGuard([this] { loadingRecord_ = false; });
  LoadFromBytes(*heAtt, WorkStream);
}

void TAttributesPage::ShowSelectedRecord() {
  errorbox::Guard([this] {
    const std::optional<module::TAttributeEntry> entry = RowEntry(SelectedRow());
    if (!entry) {
      ShowNoRecord();
      return;
    }
    QByteArray record;
    try {
      record = document_.Record(*entry);
    } catch (...) {
      // Not the previous row's record under this row's name.
      ShowNoRecord();
      throw;
    }
    LoadRecord(record);
    heAtt->SetReadOnlyView(false);
  });
}

void TAttributesPage::ShowNoRecord() {
  if (heAtt->ReadOnlyView())
    return;
  LoadRecord(QByteArray(module::AttributeRecordSize, '\0'));
  heAtt->SetReadOnlyView(true);
}

void TAttributesPage::CheckStateChanged(QTreeWidgetItem *item, bool oldChecked, bool newChecked) {
  // The decoding's own check marks must not write, nor a row the page
  // itself shows anew.
  if (refreshingRow_ || !document_.AttributesLoaded() || oldChecked == newChecked)
    return;
  errorbox::Guard([&] {
    const std::optional<module::TAttributeEntry> entry = RowEntry(item);
    if (!entry)
      return;
    const std::uint16_t flags = document_.SetHidden(*entry, !newChecked);
    if (!AttributesEdited(item, entry->Index))
      return;
    {
      // The whole flags word, as a check-box change shows it.
      refreshingRow_ = true;
      const auto done = qScopeGuard([this] { refreshingRow_ = false; });
      item->setText(module::ColumnOf(module::TAttributeField::Flags), module::FlagsWordText(flags));
    }
    // heAtt shows the new flags rather than stale ones that a later edit
    // there would copy back.
    if (item == SelectedRow())
      ShowSelectedRecord();
  });
}

void TAttributesPage::RecordEdited() {
  if (loadingRecord_ || !document_.AttributesLoaded())
    return;
  errorbox::Guard([this] {
    QTreeWidgetItem *row = SelectedRow();
    const std::optional<module::TAttributeEntry> entry = RowEntry(row);
    if (!entry)
      return;
    WorkStream = SavedBytes(*heAtt);
    document_.WriteRecord(*entry, WorkStream);
    (void)AttributesEdited(row, entry->Index);
  });
}

bool TAttributesPage::AttributesEdited(QTreeWidgetItem *row, int index) {
  edits_ = true;
  Q_EMIT Edited();
  // Decoded again, so that the row shows what a fresh decoding would. Only
  // a record that overlaps the section's header or another entry changes
  // more than its own row: then the whole list is built anew, once the
  // handler that wrote has returned.
  const module::TAttributeTable before = document_.Attributes();
  bool onlyThisRow = false;
  try {
    document_.Decode();
    const module::TAttributeTable &after = document_.Attributes();
    const auto others = [index](const module::TAttributeTable &table) {
      std::vector<module::TAttributeEntry> entries;
      for (const module::TAttributeEntry &e : table.Entries)
        if (e.Index != index)
          entries.push_back(e);
      return entries;
    };
    onlyThisRow = after.Present == before.Present && after.LongLayout == before.LongLayout &&
                  after.Version == before.Version && after.SectionOffset == before.SectionOffset &&
                  after.ValueOffset == before.ValueOffset && after.ThresholdOffset == before.ThresholdOffset &&
                  after.Label == before.Label && others(after) == others(before);
    if (onlyThisRow && Comparison) {
      // The other module's rows follow from the whole comparison: when they
      // change, the list is built anew.
      const auto added = [](const module::TModuleComparison &c) {
        std::vector<std::uint8_t> ids;
        for (const module::TAttributeDifference &d : c.Differences)
          if (d.Kind == module::TDifferenceKind::Added)
            ids.push_back(d.Id);
        return ids;
      };
      const std::vector<std::uint8_t> addedBefore = added(*Comparison);
      Comparison = module::CompareModules(document_.Image(), CompareImage);
      onlyThisRow = added(*Comparison) == addedBefore;
      ShowComparisonSummary();
    }
  } catch (...) {
    onlyThisRow = false;
  }
  if (!onlyThisRow) {
    QMetaObject::invokeMethod(
        this, [this] { Reload(); }, Qt::QueuedConnection);
    return false;
  }
  refreshingRow_ = true;
  const auto done = qScopeGuard([this] { refreshingRow_ = false; });
  DecorateRow(*row, module::DecodeEntry(document_.Attributes(), index));
  return true;
}
