// SPDX-License-Identifier: GPL-3.0-or-later
// The "Attributes" page: layout, the decoded list with its comparison
// marks, the checksum state, and the rows handed to the clipboard and the
// report.
#include "app/attributespage.h"

#include "app/casefieldsdialog.h"
#include "app/editorlook.h"
#include "app/errorbox.h"
#include "app/listview.h"
#include "app/reportwriter.h"
#include "hexedit/ext/hexeditorex.h"
#include "module/attributecolumns.h"
#include "module/report.h"

#include <QAction>
#include <QClipboard>
#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// The table position of a row's entry, kept on the row itself.
constexpr int EntryIndexRole = Qt::UserRole + 1;
// Set on a row the comparison marks: where F8 stops.
constexpr int DiffersRole = Qt::UserRole + 2;

// Cells that differ from the compared module: bold on this pale highlight.
const QColor ComparedBackground(0xFF, 0xE8, 0xA0);
// Failed in the past: apart from the failing-now red, as the report draws it.
const QColor FailedInPastColor(0xB0, 0x50, 0x00);
// The other module's attributes, which this module does not have.
const QColor OtherModuleColor(0x80, 0x80, 0x80);

// Bold marks a field whose value differs; italic marks a cell of an attribute the other module
// lacks. The highlight is set either way, and tip goes below any tooltip already on the cell, such
// as a failing note, rather than replacing it.
void MarkCell(QTreeWidgetItem &item, int column, const QString &tip, bool bold) {
  QFont font = item.font(column);
  font.setBold(bold);
  font.setItalic(!bold);
  item.setFont(column, font);
  item.setBackground(column, ComparedBackground);
  const QString before = item.toolTip(column);
  item.setToolTip(column, before.isEmpty() ? tip : before + QLatin1Char('\n') + tip);
}

} // namespace

TAttributesPage::TAttributesPage(module::TModuleDocument &document, QWidget *parent)
    : QWidget(parent), document_(document) {
  splitter = new QSplitter(Qt::Vertical, this);
  splitter->setHandleWidth(3);
  splitter->setChildrenCollapsible(false);

  // Titles, widths and alignments come from module::AttributeColumns, so the header, the rows, the
  // clipboard text and the report share one column order.
  SmartList = new TListView(splitter);
  SmartList->setObjectName(QStringLiteral("SmartList"));
  SmartList->setFont(PixelFont(QStringLiteral("Tahoma"), 16, QFont::SansSerif));
  QStringList titles;
  std::vector<int> widths;
  for (const module::TAttributeColumn &column : module::AttributeColumns) {
    titles << QLatin1StringView(column.Title);
    widths.push_back(column.Width);
  }
  SmartList->setHeaderLabels(titles);
  // A column with no alignment keeps the header's default; only non-zero alignments are set.
  for (int c = 0; c < module::AttributeColumnCount; ++c)
    if (const Qt::Alignment alignment = module::AttributeColumns[c].Alignment)
      SmartList->headerItem()->setTextAlignment(c, alignment);
  SmartList->SetDesignWidths(std::move(widths));
  SmartList->FitColumns();
  SmartList->setContextMenuPolicy(Qt::CustomContextMenu);

  heAtt = new THexEditorEx(splitter);
  heAtt->setObjectName(QStringLiteral("heAtt"));
  ConfigureHexEditor(*heAtt);
  heAtt->SetShowRuler(false);
  heAtt->setMinimumHeight(31);
  // No scroll bars: the record editor shows one record in the strip the splitter leaves it.
  heAtt->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  heAtt->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  heAtt->setContextMenuPolicy(Qt::NoContextMenu);
  splitter->addWidget(SmartList);
  splitter->addWidget(heAtt);
  // Only the list grows when the page is resized; the record editor keeps its height.
  splitter->setStretchFactor(0, 1);
  splitter->setStretchFactor(1, 0);
  // The record editor starts one row high; the list takes the rest.
  splitter->setSizes({10000, 31});

  auto *panel = new QWidget(this);
  panel->setFixedHeight(41);
  lbl1 = new QLabel(QStringLiteral("ID -FLG- VL WR ---------RAW--------"), panel);
  lbl1->setFont(PixelFont(QStringLiteral("Courier New"), 16, QFont::TypeWriter));
  // The tooltip explains the abbreviations in lbl1's header text.
  lbl1->setToolTip(QStringLiteral("ID - номер атрибута\n"
                                  "FLG - флаги атрибута\n"
                                  "VL - Value - текущее значение атрибута в условных единицах.\n"
                                  "WR - Worst - наихудшее значение атрибута за все время эксплуатации.\n"
                                  "TR - Threshold - пороговое значение атрибута.\n"
                                  "RAW - нормализованное значение атрибута."));
  // A very long duration, so the multi-line legend stays up while it is read.
  lbl1->setToolTipDuration(1000000);
  la1 = new QLabel(panel);
  laChecksum = new QLabel(panel);
  laChecksum->setObjectName(QStringLiteral("laChecksum"));
  laChecksum->setToolTip(QStringLiteral("The checksum of the module as it was opened or last saved."));
  btOpen2 = new QPushButton(QStringLiteral("Open"), panel);
  btSave2 = new QPushButton(QStringLiteral("Save"), panel);
  // Stays disabled until ShowAttributes finds a decoded attribute section.
  btSave2->setEnabled(false);
  auto *row = new QHBoxLayout(panel);
  row->setContentsMargins(4, 2, 4, 2);
  row->addWidget(lbl1);
  row->addSpacing(12);
  // The section label with the checksum state beneath it.
  auto *labels = new QVBoxLayout;
  labels->setContentsMargins(0, 0, 0, 0);
  labels->setSpacing(0);
  labels->addWidget(la1);
  labels->addWidget(laChecksum);
  row->addLayout(labels);
  row->addStretch(1);
  row->addWidget(btSave2);
  row->addWidget(btOpen2);

  auto *page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(0);
  // Above the list while comparing; a long file name is cut rather than
  // widening the window.
  laCompare = new QLabel(this);
  laCompare->setObjectName(QStringLiteral("laCompare"));
  laCompare->setContentsMargins(4, 2, 4, 2);
  laCompare->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  laCompare->setStyleSheet(QStringLiteral("background: #FFE8A0;"));
  laCompare->hide();
  page->addWidget(laCompare);
  page->addWidget(splitter, 1);
  page->addWidget(panel);

  CreateMenu();
  heAtt->SetDataSize(module::AttributeRecordSize);
  // A record is 12 bytes: no edit may insert or remove one.
  heAtt->SetNoSizeChange(true);
  // Until a row is selected there is no record to type into.
  heAtt->SetReadOnlyView(true);
  // eventFilter sees heAtt's key presses first, so Ctrl+Delete can be refused before the editor
  // handles it.
  heAtt->installEventFilter(this);
}

void TAttributesPage::CreateMenu() {
  pmSmart = new QMenu(this);
  miCopy = pmSmart->addAction(QStringLiteral("Copy"));
  miHexValue = pmSmart->addAction(QStringLiteral("Hex Value"));
  miHexValue->setCheckable(true);
  // Checked at start, so DisplayMode is Hex until the user unchecks it.
  miHexValue->setChecked(true);
  pmSmart->addSeparator();
  miCompare = pmSmart->addAction(QStringLiteral("Compare with..."));
  miCompare->setCheckable(true);
  // Compare and Export wait for ModuleShown; ModuleClosed disables them again.
  miCompare->setEnabled(false);
  miExportReport = pmSmart->addAction(QStringLiteral("Export report..."));
  miExportReport->setEnabled(false);
  CreateShowInHex();
  pmSmart->addSeparator();
  miAbout = pmSmart->addAction(QStringLiteral("About"));

  acNextDifference = new QAction(QStringLiteral("Next Difference"), this);
  acNextDifference->setShortcut(Qt::Key_F8);
  acPreviousDifference = new QAction(QStringLiteral("Previous Difference"), this);
  acPreviousDifference->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F8));
  for (QAction *action : {acNextDifference, acPreviousDifference}) {
    // Scoped to this page and its children, so F8 fires only while the page has the focus; both
    // actions stay disabled until ShowComparisonSummary finds a comparison.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    action->setEnabled(false);
    addAction(action);
  }
  // A shortcut has no use for the bool telling whether a differing row was found.
  connect(acNextDifference, &QAction::triggered, this, [this] { (void)NextDifference(); });
  connect(acPreviousDifference, &QAction::triggered, this, [this] { (void)PreviousDifference(); });
  // exec blocks until the dialog closes; anything but Accepted gives nullopt, which makes
  // ExportReport stop.
  PromptCaseFields = [this](const module::TCaseFields &remembered) -> std::optional<module::TCaseFields> {
    TCaseFieldsDialog dialog(this, remembered);
    if (dialog.exec() != QDialog::Accepted)
      return std::nullopt;
    return dialog.Fields();
  };
  // The request's point is in viewport coordinates, so it is mapped from the viewport, not from
  // the list, before the menu pops up.
  connect(SmartList, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &at) { pmSmart->popup(SmartList->viewport()->mapToGlobal(at)); });
}

bool TAttributesPage::eventFilter(QObject *watched, QEvent *event) {
  // Ctrl+Delete removes a byte; the record editor's fixed size would refuse
  // it with an error about undo storage. Refused quietly instead.
  if (watched == heAtt && event->type() == QEvent::KeyPress) {
    const auto *key = static_cast<QKeyEvent *>(event);
    // Returning true swallows only Ctrl+Delete; plain Delete and every other key reach heAtt.
    if (key->key() == Qt::Key_Delete && key->modifiers().testFlag(Qt::ControlModifier))
      return true;
  }
  return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- the module

void TAttributesPage::ModuleClosed() {
  // Everything tied to the previous module goes: ClearComparison also hides the banner and emits
  // an empty ComparedWith, so the Hex page drops its marks too.
  SmartList->ScrollToLeftEdge();
  edits_ = false;
  ClearComparison();
  ClearChecksum();
  miCompare->setEnabled(false);
  miExportReport->setEnabled(false);
}

void TAttributesPage::ModuleShown() {
  miCompare->setEnabled(true);
  miExportReport->setEnabled(true);
}

void TAttributesPage::ClearChecksum() {
  ModuleChecksum.reset();
  laChecksum->clear();
  laChecksum->setStyleSheet(QString());
  // Empty text with right set to true, so a listener shows no checksum and no red state.
  Q_EMIT ChecksumChanged(QString(), true);
}

void TAttributesPage::ShowChecksum() {
  // Computed from the image as it is at this moment, which is why it is called right after opening
  // or saving.
  ModuleChecksum = module::ChecksumState(document_.Image());
  laChecksum->setText(module::ChecksumText(*ModuleChecksum));
  // Red text only when the checksum is not right.
  laChecksum->setStyleSheet(ModuleChecksum->Right() ? QString() : QStringLiteral("color: red;"));
  Q_EMIT ChecksumChanged(laChecksum->text(), ModuleChecksum->Right());
}

void TAttributesPage::Open() {
  // The rows go before decoding, so a failed decode never leaves the previous module's rows on
  // show.
  SmartList->ClearRows();
  try {
    document_.Decode();
  } catch (...) {
    // On failure the section label still shows what the document reports, and the error is
    // rethrown; Reload catches it with errorbox::Guard.
    la1->setText(document_.Label());
    // Nothing decoded is there to save from the attribute list.
    btSave2->setEnabled(false);
    throw;
  }
  ShowAttributes();
}

void TAttributesPage::Reload() {
  // The same module decoded again: the selected entry stays selected.
  const QTreeWidgetItem *selected = SelectedRow();
  // The entry's table index, not the row position, identifies the selection, since the rows are
  // rebuilt and rows of the other module may shift.
  const QVariant index = selected ? selected->data(0, EntryIndexRole) : QVariant();
  // Guard shows a decode error in the error box instead of throwing; the selection is then looked
  // for among whatever rows were built.
  errorbox::Guard([this] { Open(); });
  if (!index.isValid())
    return;
  // An index no longer in the list leaves nothing selected.
  for (int r = 0; r < SmartList->topLevelItemCount(); ++r) {
    QTreeWidgetItem *item = SmartList->topLevelItem(r);
    if (item->data(0, EntryIndexRole) == index) {
      SmartList->setCurrentItem(item);
      return;
    }
  }
}

void TAttributesPage::ShowAttributes() {
  SmartList->ClearRows();
  la1->setText(document_.Label());
  // No section, or one too short for its header: an empty list, and
  // nothing for the page's Save to write from it.
  btSave2->setEnabled(document_.AttributesLoaded());
  if (!document_.AttributesLoaded())
    return;
  // The marks follow the module as it is now decoded.
  if (Comparison)
    Comparison = module::CompareModules(document_.Image(), CompareImage);
  // Order matters: this module's rows first, the other module's rows after them, then the counts,
  // all from the Comparison just recomputed.
  FillAttributeList();
  AddOtherModuleRows();
  ShowComparisonSummary();
  SmartList->FitColumns();
}

void TAttributesPage::FillAttributeList() {
  // A hidden entry's row starts unchecked; DecorateRow fills in everything else.
  for (const module::TAttributeEntry &entry : document_.Attributes().Entries) {
    const module::TAttributeCells cells = AttributeCells(entry, DisplayMode());
    SmartList->AddRow(QStringList(cells.begin(), cells.end()), !entry.Hidden(),
                      [&](QTreeWidgetItem &item) { DecorateRow(item, entry); });
  }
}

void TAttributesPage::DecorateRow(QTreeWidgetItem &item, const module::TAttributeEntry &entry) {
  const module::TDisplayMode mode = DisplayMode();
  // The cells are computed again here so that DecorateRow alone can refresh an existing row.
  const module::TAttributeCells cells = AttributeCells(entry, mode);
  item.setData(0, EntryIndexRole, entry.Index);
  // A record cut off by the end of the module before its flags cannot
  // take the hidden bit.
  const bool flagsInImage = entry.RecordOffset + 3 <= document_.Image().size();
  item.setFlags(flagsInImage ? item.flags() | Qt::ItemIsUserCheckable : item.flags() & ~Qt::ItemIsUserCheckable);
  item.setCheckState(0, entry.Hidden() ? Qt::Unchecked : Qt::Checked);
  QString failingTip;
  QVariant failingColor;
  // Failing now wins over failed in the past; an entry that is neither gets no colour and no tip.
  if (entry.Failing()) {
    failingTip = QStringLiteral("Failing now: the value %1 is at or below the threshold %2.")
                     .arg(entry.Value)
                     .arg(entry.Threshold);
    failingColor = QBrush(Qt::red);
  } else if (entry.FailedInPast()) {
    failingTip = QStringLiteral("Failed in the past: the worst value %1 is at or below the threshold %2; the value "
                                "%3 is above it now.")
                     .arg(entry.Worst)
                     .arg(entry.Threshold)
                     .arg(entry.Value);
    failingColor = QBrush(FailedInPastColor);
  }
  // Cleared first, so a row that no longer differs is passed over by F8.
  item.setData(0, DiffersRole, QVariant());
  for (int c = 0; c < module::AttributeColumnCount; ++c) {
    item.setText(c, cells[c]);
    if (const Qt::Alignment alignment = module::AttributeColumns[c].Alignment)
      item.setTextAlignment(c, alignment);
    // What an earlier state of the row set goes; the list's own look returns.
    item.setData(c, Qt::FontRole, QVariant());
    item.setData(c, Qt::BackgroundRole, QVariant());
    // A null QVariant removes an earlier colour, so a row that stopped failing turns back to the
    // list's colour.
    item.setData(c, Qt::ForegroundRole, failingColor);
    item.setData(c, Qt::ToolTipRole, failingTip.isEmpty() ? QVariant() : QVariant(failingTip));
  }
  if (!Comparison)
    return;
  // What the compared module says about this entry.
  for (const module::TAttributeDifference &d : Comparison->Differences) {
    // Only differences whose side in this module is this entry; Added ones have no A and get rows
    // of their own in AddOtherModuleRows.
    if (!d.A || d.A->Index != entry.Index)
      continue;
    // The entry is missing from the other module: every cell of the row is marked, in italic.
    if (d.Kind == module::TDifferenceKind::Removed) {
      for (int c = 0; c < module::AttributeColumnCount; ++c)
        MarkCell(item, c, QStringLiteral("other module: no attribute with this ID"), false);
    } else if (const int column = module::ColumnOf(d.Field); column >= 0) {
      MarkCell(item, column, QStringLiteral("other module: ") + module::FieldText(*d.B, d.Field, mode), true);
    } else {
      // A field with no column marks nothing and leaves DiffersRole unset, so F8 does not stop for
      // it.
      continue;
    }
    item.setData(0, DiffersRole, true);
  }
}

module::TDisplayMode TAttributesPage::DisplayMode() const {
  // Read from the menu item each time, so toggling Hex Value and rebuilding the list changes every
  // text.
  return miHexValue->isChecked() ? module::TDisplayMode::Hex : module::TDisplayMode::Decimal;
}

std::optional<module::TAttributeEntry> TAttributesPage::RowEntry(const QTreeWidgetItem *item) const {
  // The entry is decoded afresh from the document by the row's stored index, so it reflects the
  // module's current bytes, not the row's texts.
  if (!item || !document_.AttributesLoaded())
    return std::nullopt;
  const QVariant index = item->data(0, EntryIndexRole);
  if (!index.isValid())
    return std::nullopt;
  return module::DecodeEntry(document_.Attributes(), index.toInt());
}

QTreeWidgetItem *TAttributesPage::SelectedRow() const {
  const QList<QTreeWidgetItem *> selected = SmartList->selectedItems();
  // With several rows selected, only the first counts.
  return selected.isEmpty() ? nullptr : selected.constFirst();
}

std::optional<module::TAttributeEntry> TAttributesPage::SelectedEntry() const { return RowEntry(SelectedRow()); }

// Rows from AddOtherModuleRows carry no entry index; that is what tells them apart.
bool TAttributesPage::IsOwnRow(const QTreeWidgetItem *item) const { return item->data(0, EntryIndexRole).isValid(); }

// ---------------------------------------------------------------- clipboard, comparison and report

void TAttributesPage::CopyList() {
  // The texts go as shown, in the current display mode; rows of the other module are left out.
  std::vector<module::TAttributeCells> rows;
  for (int r = 0; r < SmartList->topLevelItemCount(); ++r) {
    const QTreeWidgetItem *item = SmartList->topLevelItem(r);
    if (!IsOwnRow(item))
      continue;
    module::TAttributeCells cells;
    for (int c = 0; c < module::AttributeColumnCount; ++c)
      cells[c] = item->text(c);
    rows.push_back(std::move(cells));
  }
  QGuiApplication::clipboard()->setText(module::ExportText(rows));
}

void TAttributesPage::ClearComparison() {
  // The list is not rebuilt here: ToggleComparison reloads afterwards, and ModuleClosed comes
  // before a fresh list.
  Comparison.reset();
  CompareImage.clear();
  CompareFile.clear();
  miCompare->setChecked(false);
  ShowComparisonSummary();
}

void TAttributesPage::AddOtherModuleRows() {
  if (!Comparison)
    return;
  const module::TDisplayMode mode = DisplayMode();
  const QString tip = QStringLiteral("Only in the other module: this module has no attribute with this ID.");
  for (const module::TAttributeDifference &d : Comparison->Differences) {
    if (d.Kind != module::TDifferenceKind::Added)
      continue;
    // d.B is the other module's entry; this module has none behind the row.
    const module::TAttributeCells cells = AttributeCells(*d.B, mode);
    // Shown, never edited: no check box, no entry of this module behind it.
    SmartList->AddRow(QStringList(cells.begin(), cells.end()), false, [&](QTreeWidgetItem &item) {
      item.setFlags(item.flags() & ~Qt::ItemIsUserCheckable);
      // A null check state removes the check box altogether, not just the tick.
      item.setData(0, Qt::CheckStateRole, QVariant());
      // F8 stops on these rows too.
      item.setData(0, DiffersRole, true);
      for (int c = 0; c < module::AttributeColumnCount; ++c) {
        if (const Qt::Alignment alignment = module::AttributeColumns[c].Alignment)
          item.setTextAlignment(c, alignment);
        QFont font = item.font(c);
        font.setItalic(true);
        item.setFont(c, font);
        item.setForeground(c, OtherModuleColor);
        item.setBackground(c, ComparedBackground);
        item.setToolTip(c, tip);
      }
    });
  }
}

void TAttributesPage::ShowComparisonSummary() {
  acNextDifference->setEnabled(Comparison.has_value());
  acPreviousDifference->setEnabled(Comparison.has_value());
  laCompare->setVisible(Comparison.has_value());
  // Emitted on every refresh: the compared image, or empty bytes when there is none.
  Q_EMIT ComparedWith(Comparison ? CompareImage : QByteArray());
  if (!Comparison) {
    laCompare->clear();
    laCompare->setToolTip(QString());
    return;
  }
  const int cells = module::DifferingCells(*Comparison);
  int onlyHere = 0;
  int onlyThere = 0;
  for (const module::TAttributeDifference &d : Comparison->Differences) {
    onlyHere += d.Kind == module::TDifferenceKind::Removed;
    onlyThere += d.Kind == module::TDifferenceKind::Added;
  }
  // With 3 differing cells, one Removed and two Added, the text reads "3 differing cells, 1 only
  // here, 2 only there"; exactly one cell gives the singular.
  QString counts = cells == 1 ? QStringLiteral("1 differing cell") : QStringLiteral("%1 differing cells").arg(cells);
  if (onlyHere > 0)
    counts += QStringLiteral(", %1 only here").arg(onlyHere);
  if (onlyThere > 0)
    counts += QStringLiteral(", %1 only there").arg(onlyThere);
  // Only the file name goes in the banner; the full path is in its tooltip.
  laCompare->setText(QStringLiteral("Compared with %1: %2").arg(QFileInfo(CompareFile).fileName(), counts));
  laCompare->setToolTip(QStringLiteral("%1\nF8 / Shift+F8: next / previous differing row").arg(CompareFile));
}

bool TAttributesPage::NextDifference() { return SelectDifference(1); }
bool TAttributesPage::PreviousDifference() { return SelectDifference(-1); }

bool TAttributesPage::SelectDifference(int step) {
  const int count = SmartList->topLevelItemCount();
  if (!Comparison || count == 0)
    return false;
  QTreeWidgetItem *selected = SelectedRow();
  // With no selection the search starts just outside the list: forward from -1 reaches row 0
  // first, backward from count reaches the last row first.
  const int from = selected ? SmartList->indexOfTopLevelItem(selected) : (step > 0 ? -1 : count);
  for (int k = 1; k <= count; ++k) {
    // Adding count before the second modulo keeps the row non-negative going backward: count 5,
    // from 0, step -1, k 1 gives ((-1 % 5) + 5) % 5 = 4. k runs up to count, so the selected row
    // itself is checked last.
    const int r = ((from + step * k) % count + count) % count;
    QTreeWidgetItem *item = SmartList->topLevelItem(r);
    if (item->data(0, DiffersRole).toBool()) {
      SmartList->setCurrentItem(item);
      SmartList->scrollToItem(item);
      return true;
    }
  }
  return false;
}

void TAttributesPage::ToggleComparison() {
  // The item is checked while a comparison is shown: choosing it then
  // clears the marks.
  const bool wanted = miCompare->isChecked();
  const bool shown = Comparison.has_value();
  ClearComparison();
  // The item was unchecked, or a comparison was already shown: the comparison ends and Reload
  // redraws the list without marks.
  if (!wanted || shown) {
    Reload();
    return;
  }
  const QString path = PromptOpenFile(QString());
  // On cancel nothing is compared and ClearComparison has left the item unchecked.
  if (path.isEmpty())
    return;
  // Open or compare errors go to the error box; the fields are assigned only after both succeed,
  // so a failure leaves no comparison set.
  errorbox::Guard([&] {
    module::TModuleDocument other;
    other.Open(path);
    module::TModuleComparison comparison = module::CompareModules(document_.Image(), other.Image());
    // Kept after other is gone: in memory of its own, not in other's mapping.
    CompareImage = other.OwnedImage();
    CompareFile = path;
    Comparison = std::move(comparison);
    miCompare->setChecked(true);
    // Open decodes again and rebuilds the list, so ShowAttributes recomputes Comparison and draws
    // its marks.
    Open();
  });
}

void TAttributesPage::ExportReport() {
  // ShowChecksum sets it for a shown module and ModuleClosed clears it; with no checksum there is
  // no report.
  if (!ModuleChecksum)
    return;
  const std::optional<module::TCaseFields> fields = PromptCaseFields(casefields::Remembered());
  if (!fields)
    return;
  // Remembered before the save prompt, so the fields are kept even when saving is cancelled.
  casefields::Remember(*fields);
  module::TReport report;
  report.Mode = DisplayMode();
  report.Case = *fields;
  report.FileName = QFileInfo(document_.FileName()).fileName();
  report.Date = QDateTime::currentDateTime();
  report.Generation = module::GenerationOf(document_.Image());
  report.SectionLabel = la1->text();
  report.Checksum = *ModuleChecksum;
  // The list as it is shown: its texts, its check boxes.
  for (int r = 0; r < SmartList->topLevelItemCount(); ++r) {
    const QTreeWidgetItem *item = SmartList->topLevelItem(r);
    if (!IsOwnRow(item))
      continue;
    module::TReportRow row;
    for (int c = 0; c < module::AttributeColumnCount; ++c)
      row.Cells[c] = item->text(c);
    const std::optional<module::TAttributeEntry> entry = RowEntry(item);
    // A row whose entry cannot be decoded is reported as never failed.
    row.WhenFailed = entry ? entry->WhenFailed() : module::TWhenFailed::Never;
    // Hidden follows the check box as shown, not the decoded flags.
    row.Hidden = item->checkState(0) != Qt::Checked;
    report.Rows.push_back(std::move(row));
  }
  if (Comparison) {
    module::TReportComparison comparison;
    comparison.OtherFile = QFileInfo(CompareFile).fileName();
    comparison.DifferingCells = module::DifferingCells(*Comparison);
    for (const module::TAttributeDifference &d : Comparison->Differences)
      if (d.Kind == module::TDifferenceKind::Added)
        comparison.OnlyInOther << module::IdText(d.Id, report.Mode).trimmed() + QLatin1Char(' ') +
                                      module::AttributeName(d.Id);
    report.Comparison = std::move(comparison);
  }
  const QString base = QFileInfo(document_.FileName()).completeBaseName();
  // The proposed name is the module's base name with .pdf; a file with no base name proposes
  // "21.pdf".
  const QString path = PromptSaveFile((base.isEmpty() ? QStringLiteral("21") : base) + QStringLiteral(".pdf"));
  if (path.isEmpty())
    return;
  // An error writing the report goes to the error box rather than out of ExportReport.
  errorbox::Guard([&] { report::WriteReport(module::ReportHtml(report), path); });
}
