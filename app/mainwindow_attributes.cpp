// The Attributes page's handlers: the selected row's record in heAtt, the
// check-box and record writes into the module, and the row shown anew after
// each write.
#include "app/errorbox.h"
#include "app/listview.h"
#include "app/mainwindow.h"
#include "hexedit/ext/hexeditorex.h"
#include "module/attributecolumns.h"

#include <QBuffer>
#include <QScopeGuard>
#include <QTreeWidgetItem>
#include <vector>

void TfmMain::SmartListChange() {
  // A row the window itself is changing is no new selection.
  if (!refreshingRow_)
    ShowSelectedRecord();
}

void TfmMain::ShowSelectedRecord() {
  errorbox::Guard([this] {
    const std::optional<module::TAttributeEntry> entry = RowEntry(SelectedRow());
    if (!entry) {
      ShowNoRecord();
      return;
    }
    try {
      WorkStream = document_.Record(*entry);
    } catch (...) {
      // Not the previous row's record under this row's name.
      ShowNoRecord();
      throw;
    }
    QBuffer stream(&WorkStream);
    stream.open(QIODevice::ReadOnly);
    loadingRecord_ = true;
    const auto done = qScopeGuard([this] { loadingRecord_ = false; });
    heAtt->LoadFromStream(stream);
    heAtt->SetReadOnlyView(false);
  });
}

void TfmMain::ShowNoRecord() {
  if (heAtt->ReadOnlyView())
    return;
  WorkStream = QByteArray(module::AttributeRecordSize, '\0');
  QBuffer stream(&WorkStream);
  stream.open(QIODevice::ReadOnly);
  loadingRecord_ = true;
  const auto done = qScopeGuard([this] { loadingRecord_ = false; });
  heAtt->LoadFromStream(stream);
  heAtt->SetReadOnlyView(true);
}

void TfmMain::SmartListCheckChange(QTreeWidgetItem *item, bool oldChecked, bool newChecked) {
  // The decoding's own check marks must not write, nor a row the window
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
    // The whole flags word, as a check-box change shows it.
    refreshingRow_ = true;
    item->setText(module::ColumnOf(module::TAttributeField::Flags), module::FlagsWordText(flags));
    refreshingRow_ = false;
    // heAtt shows the new flags rather than stale ones that a later edit
    // there would copy back.
    if (item == SelectedRow())
      ShowSelectedRecord();
  });
}

void TfmMain::heAttChange() {
  if (loadingRecord_ || !document_.AttributesLoaded())
    return;
  errorbox::Guard([this] {
    QTreeWidgetItem *row = SelectedRow();
    const std::optional<module::TAttributeEntry> entry = RowEntry(row);
    if (!entry)
      return;
    WorkStream.clear();
    {
      QBuffer stream(&WorkStream);
      stream.open(QIODevice::WriteOnly);
      heAtt->SaveToStream(stream);
    }
    document_.WriteRecord(*entry, WorkStream);
    (void)AttributesEdited(row, entry->Index);
  });
}

bool TfmMain::AttributesEdited(QTreeWidgetItem *row, int index) {
  attributeEdits_ = true;
  moduleUnsaved_ = true;
  UpdateModified();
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
    if (onlyThisRow && Comparison)
      Comparison = module::CompareModules(document_.Image(), CompareImage);
  } catch (...) {
    onlyThisRow = false;
  }
  if (!onlyThisRow) {
    QMetaObject::invokeMethod(
        this, [this] { ReloadAttributes(); }, Qt::QueuedConnection);
    return false;
  }
  refreshingRow_ = true;
  const auto done = qScopeGuard([this] { refreshingRow_ = false; });
  DecorateRow(*row, module::DecodeEntry(document_.Attributes(), index));
  return true;
}
