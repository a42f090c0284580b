// The "Attributes" page: layout, the decoded list with its comparison
// marks, the checksum state, and the rows handed to the clipboard and the
// report.
#include "app/attributespage.h"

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

// Cells that differ from the compared module: bold on this pale highlight.
const QColor ComparedBackground(0xFF, 0xE8, 0xA0);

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
  heAtt->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  heAtt->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  heAtt->setContextMenuPolicy(Qt::NoContextMenu);
  splitter->addWidget(SmartList);
  splitter->addWidget(heAtt);
  splitter->setStretchFactor(0, 1);
  splitter->setStretchFactor(1, 0);
  // The record editor starts one row high; the list takes the rest.
  splitter->setSizes({10000, 31});

  auto *panel = new QWidget(this);
  panel->setFixedHeight(41);
  lbl1 = new QLabel(QStringLiteral("ID -FLG- VL WR ---------RAW--------"), panel);
  lbl1->setFont(PixelFont(QStringLiteral("Courier New"), 16, QFont::TypeWriter));
  lbl1->setToolTip(QStringLiteral("ID - номер атрибута\n"
                                  "FLG - флаги атрибута\n"
                                  "VL - Value - текущее значение атрибута в условных единицах.\n"
                                  "WR - Worst - наихудшее значение атрибута за все время эксплуатации.\n"
                                  "TR - Threshold - пороговое значение атрибута.\n"
                                  "RAW - нормализованное значение атрибута."));
  lbl1->setToolTipDuration(1000000);
  la1 = new QLabel(panel);
  laChecksum = new QLabel(panel);
  laChecksum->setObjectName(QStringLiteral("laChecksum"));
  laChecksum->setToolTip(QStringLiteral("The checksum of the module as it was opened or last saved."));
  btOpen2 = new QPushButton(QStringLiteral("Open"), panel);
  btSave2 = new QPushButton(QStringLiteral("Save"), panel);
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
  page->addWidget(splitter, 1);
  page->addWidget(panel);

  CreateMenu();
  heAtt->SetDataSize(module::AttributeRecordSize);
  // A record is 12 bytes: no edit may insert or remove one.
  heAtt->SetNoSizeChange(true);
  // Until a row is selected there is no record to type into.
  heAtt->SetReadOnlyView(true);
  heAtt->installEventFilter(this);
}

void TAttributesPage::CreateMenu() {
  pmSmart = new QMenu(this);
  miCopy = pmSmart->addAction(QStringLiteral("Copy"));
  miHexValue = pmSmart->addAction(QStringLiteral("Hex Value"));
  miHexValue->setCheckable(true);
  miHexValue->setChecked(true);
  pmSmart->addSeparator();
  miCompare = pmSmart->addAction(QStringLiteral("Compare with..."));
  miCompare->setCheckable(true);
  miCompare->setEnabled(false);
  miExportReport = pmSmart->addAction(QStringLiteral("Export report..."));
  miExportReport->setEnabled(false);
  CreateShowInHex();
  pmSmart->addSeparator();
  miAbout = pmSmart->addAction(QStringLiteral("About"));
  connect(SmartList, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &at) { pmSmart->popup(SmartList->viewport()->mapToGlobal(at)); });
}

bool TAttributesPage::eventFilter(QObject *watched, QEvent *event) {
  // Ctrl+Delete removes a byte; the record editor's fixed size would refuse
  // it with an error about undo storage. Refused quietly instead.
  if (watched == heAtt && event->type() == QEvent::KeyPress) {
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Delete && key->modifiers().testFlag(Qt::ControlModifier))
      return true;
  }
  return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- the module

void TAttributesPage::ModuleClosed() {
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
  Q_EMIT ChecksumChanged(QString(), true);
}

void TAttributesPage::ShowChecksum() {
  ModuleChecksum = module::ChecksumState(document_.Image());
  laChecksum->setText(module::ChecksumText(*ModuleChecksum));
  laChecksum->setStyleSheet(ModuleChecksum->Right() ? QString() : QStringLiteral("color: red;"));
  Q_EMIT ChecksumChanged(laChecksum->text(), ModuleChecksum->Right());
}

void TAttributesPage::Open() {
  SmartList->ClearRows();
  try {
    document_.Decode();
  } catch (...) {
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
  const QVariant index = selected ? selected->data(0, EntryIndexRole) : QVariant();
  errorbox::Guard([this] { Open(); });
  if (!index.isValid())
    return;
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
  FillAttributeList();
  SmartList->FitColumns();
}

void TAttributesPage::FillAttributeList() {
  for (const module::TAttributeEntry &entry : document_.Attributes().Entries) {
    const module::TAttributeCells cells = AttributeCells(entry, DisplayMode());
    SmartList->AddRow(QStringList(cells.begin(), cells.end()), !entry.Hidden(),
                      [&](QTreeWidgetItem &item) { DecorateRow(item, entry); });
  }
}

void TAttributesPage::DecorateRow(QTreeWidgetItem &item, const module::TAttributeEntry &entry) {
  const module::TDisplayMode mode = DisplayMode();
  const module::TAttributeCells cells = AttributeCells(entry, mode);
  item.setData(0, EntryIndexRole, entry.Index);
  // A record cut off by the end of the module before its flags cannot
  // take the hidden bit.
  const bool flagsInImage = entry.RecordOffset + 3 <= document_.Image().size();
  item.setFlags(flagsInImage ? item.flags() | Qt::ItemIsUserCheckable : item.flags() & ~Qt::ItemIsUserCheckable);
  item.setCheckState(0, entry.Hidden() ? Qt::Unchecked : Qt::Checked);
  const QString failingTip = entry.Failing()
                                 ? QStringLiteral("Failing now: the value %1 is at or below the threshold %2.")
                                       .arg(entry.Value)
                                       .arg(entry.Threshold)
                                 : QString();
  for (int c = 0; c < module::AttributeColumnCount; ++c) {
    item.setText(c, cells[c]);
    if (const Qt::Alignment alignment = module::AttributeColumns[c].Alignment)
      item.setTextAlignment(c, alignment);
    // What an earlier state of the row set goes; the list's own look returns.
    item.setData(c, Qt::FontRole, QVariant());
    item.setData(c, Qt::BackgroundRole, QVariant());
    item.setData(c, Qt::ForegroundRole, entry.Failing() ? QVariant(QBrush(Qt::red)) : QVariant());
    item.setData(c, Qt::ToolTipRole, failingTip.isEmpty() ? QVariant() : QVariant(failingTip));
  }
  if (!Comparison)
    return;
  // What the compared module says about this entry.
  for (const module::TAttributeDifference &d : Comparison->Differences) {
    if (!d.A || d.A->Index != entry.Index)
      continue;
    if (d.Kind == module::TDifferenceKind::Removed) {
      for (int c = 0; c < module::AttributeColumnCount; ++c)
        MarkCell(item, c, QStringLiteral("other module: no attribute with this ID"), false);
    } else {
      MarkCell(item, module::ColumnOf(d.Field),
               QStringLiteral("other module: ") + module::FieldText(*d.B, d.Field, mode), true);
    }
  }
}

module::TDisplayMode TAttributesPage::DisplayMode() const {
  return miHexValue->isChecked() ? module::TDisplayMode::Hex : module::TDisplayMode::Decimal;
}

std::optional<module::TAttributeEntry> TAttributesPage::RowEntry(const QTreeWidgetItem *item) const {
  if (!item || !document_.AttributesLoaded())
    return std::nullopt;
  const QVariant index = item->data(0, EntryIndexRole);
  if (!index.isValid())
    return std::nullopt;
  return module::DecodeEntry(document_.Attributes(), index.toInt());
}

QTreeWidgetItem *TAttributesPage::SelectedRow() const {
  const QList<QTreeWidgetItem *> selected = SmartList->selectedItems();
  return selected.isEmpty() ? nullptr : selected.constFirst();
}

std::optional<module::TAttributeEntry> TAttributesPage::SelectedEntry() const { return RowEntry(SelectedRow()); }

// ---------------------------------------------------------------- clipboard, comparison and report

void TAttributesPage::CopyList() {
  std::vector<module::TAttributeCells> rows;
  for (int r = 0; r < SmartList->topLevelItemCount(); ++r) {
    const QTreeWidgetItem *item = SmartList->topLevelItem(r);
    module::TAttributeCells cells;
    for (int c = 0; c < module::AttributeColumnCount; ++c)
      cells[c] = item->text(c);
    rows.push_back(std::move(cells));
  }
  QGuiApplication::clipboard()->setText(module::ExportText(rows));
}

void TAttributesPage::ClearComparison() {
  Comparison.reset();
  CompareImage.clear();
  miCompare->setChecked(false);
}

void TAttributesPage::ToggleComparison() {
  // The item is checked while a comparison is shown: choosing it then
  // clears the marks.
  const bool wanted = miCompare->isChecked();
  const bool shown = Comparison.has_value();
  ClearComparison();
  if (!wanted || shown) {
    Reload();
    return;
  }
  const QString path = PromptOpenFile(QString());
  if (path.isEmpty())
    return;
  errorbox::Guard([&] {
    module::TModuleDocument other;
    other.Open(path);
    module::TModuleComparison comparison = module::CompareModules(document_.Image(), other.Image());
    CompareImage = other.Image();
    Comparison = std::move(comparison);
    miCompare->setChecked(true);
    Open();
  });
}

void TAttributesPage::ExportReport() {
  if (!ModuleChecksum)
    return;
  module::TReport report;
  report.FileName = QFileInfo(document_.FileName()).fileName();
  report.Date = QDateTime::currentDateTime();
  report.Generation = module::GenerationOf(document_.Image());
  report.SectionLabel = la1->text();
  report.Checksum = *ModuleChecksum;
  // The list as it is shown: its texts, its check boxes.
  for (int r = 0; r < SmartList->topLevelItemCount(); ++r) {
    const QTreeWidgetItem *item = SmartList->topLevelItem(r);
    module::TReportRow row;
    for (int c = 0; c < module::AttributeColumnCount; ++c)
      row.Cells[c] = item->text(c);
    const std::optional<module::TAttributeEntry> entry = RowEntry(item);
    row.Failing = entry && entry->Failing();
    row.Hidden = item->checkState(0) != Qt::Checked;
    report.Rows.push_back(std::move(row));
  }
  const QString base = QFileInfo(document_.FileName()).completeBaseName();
  const QString path = PromptSaveFile((base.isEmpty() ? QStringLiteral("21") : base) + QStringLiteral(".pdf"));
  if (path.isEmpty())
    return;
  errorbox::Guard([&] { report::WriteReport(module::ReportHtml(report), path); });
}
