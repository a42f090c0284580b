// The main window: layout, start-up and the file commands.
#include "app/mainwindow.h"

#include "app/aboutdialog.h"
#include "app/appresources.h"
#include "app/errorbox.h"
#include "app/listview.h"
#include "app/reportwriter.h"
#include "app/statusbar.h"
#include "app/valuespanel.h"
#include "base/exceptions.h"
#include "hexedit/ext/hexeditorex.h"
#include "hexedit/view/hexcolors.h"
#include "module/attributecolumns.h"
#include "module/report.h"
#include "placement/formplacement.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>
#include <map>

namespace {

QFont PixelFont(const QString &family, int pixels, QFont::StyleHint hint) {
  QFont font(family);
  font.setStyleHint(hint);
  font.setPixelSize(pixels);
  return font;
}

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

// The first dropped item that is a local file.
QString FirstLocalFile(const QMimeData *mime) {
  if (!mime || !mime->hasUrls())
    return {};
  for (const QUrl &url : mime->urls())
    if (url.isLocalFile())
      return url.toLocalFile();
  return {};
}

} // namespace

TfmMain::TfmMain(QWidget *parent) : QMainWindow(parent) {
  // "[*]" is where the title shows unsaved changes.
  setWindowTitle(QStringLiteral("Tarvel[*]"));
  InitAppResources();
  setWindowIcon(QIcon(QStringLiteral(":/app/tarvel.png")));
  setFont(PixelFont(QStringLiteral("Tahoma"), 16, QFont::SansSerif));
  setGeometry(257, 108, 837, 685);
  setWindowFlags(windowFlags() | Qt::WindowContextHelpButtonHint);

  pgcMain = new QTabWidget(this);
  setCentralWidget(pgcMain);
  CreateHexPage();
  CreateAttributesPage();
  CreateMenus();
  CreateHexTools();
  pgcMain->setCurrentWidget(tsSetting);
  frmplcmnt1 = new TFormPlacement(this);
  frmplcmnt1->UseRegistry = true;
  frmplcmnt1->IniFileName = QStringLiteral("Tarvel");
  frmplcmnt1->OnError = errorbox::Show;

  PromptOpenFile = [this](const QString &proposed) {
    return QFileDialog::getOpenFileName(this, QString(), QDir(DefaultDirectory()).filePath(proposed));
  };
  // The dialog asks before it replaces an existing file.
  PromptSaveFile = [this](const QString &proposed) {
    return QFileDialog::getSaveFileName(this, QString(), QDir(DefaultDirectory()).filePath(proposed));
  };
  PromptUnsavedChanges = [this](const QString &text, bool canSave) { return AskUnsavedChanges(this, text, canSave); };
  FormCreate();
}

TfmMain::~TfmMain() {
  frmplcmnt1->FormDestroy();
  FormDestroy();
}

void TfmMain::ConfigureHexEditor(THexEditorEx *editor) {
  editor->SetBytesPerRow(16);
  editor->SetBytesPerColumn(1);
  editor->SetTranslation(THexTranslationKind::tkASCII);
  editor->SetOffsetFormat(QStringLiteral("-!10:0x|"));
  editor->SetClipboardAsHexText(true);
  editor->SetOleDragDrop(false);
  editor->SetBackupExtension(QStringLiteral(".bak"));
  editor->SetFocusFrame(true);
  editor->SetDrawGridLines(false);
  editor->setFont(PixelFont(QStringLiteral("Courier New"), 16, QFont::TypeWriter));
  // Stored with the form: the editor's font stays the one printed with.
  editor->SetPrintFont(PixelFont(QStringLiteral("Courier New"), 15, QFont::TypeWriter));
  editor->SetUseEditorFontForPrinting(true);
  THexPrintOptions print;
  print.SetMarginLeft(20);
  print.SetMarginTop(15);
  print.SetMarginRight(25);
  print.SetMarginBottom(25);
  print.SetFlags(PrintFlagBit(pfSelectionBold) | PrintFlagBit(pfMonochrome));
  editor->SetPrintOptions(print);
  // The system colours (window, button face, shadow, highlight) are the
  // set's defaults; the fixed ones are named here.
  THexColors colors;
  colors.SetChangedBackground(QColor(0xFF, 0xFF, 0xA8));
  colors.SetChangedText(QColor(128, 0, 0));
  colors.SetCursorFrame(QColor(0, 0, 128));
  colors.SetOffset(QColor(0, 0, 0));
  colors.SetOddColumn(QColor(0, 0, 255));
  colors.SetEvenColumn(QColor(0, 0, 128));
  colors.SetNonFocusCursorFrame(QColor(0, 255, 255));
  editor->SetColors(&colors);
}

void TfmMain::CreateHexPage() {
  tsHex = new QWidget;
  heData = new THexEditorEx(tsHex);
  heData->setObjectName(QStringLiteral("heData"));
  ConfigureHexEditor(heData);
  heData->OnProgress = [this](THexProgressKind kind, const QString &name, std::uint8_t percent, bool &cancel) {
    progress_.Progress(kind, name, percent, cancel);
  };
  heData->SetFindProgress(true);
  heData->SetShowRuler(true);

  auto *panel = new QWidget(tsHex);
  panel->setFixedHeight(28);
  btOpen = new QPushButton(QStringLiteral("Open"), panel);
  btSave = new QPushButton(QStringLiteral("Save"), panel);
  btSave->setEnabled(false);
  // Never filled: their texts only name the default file of Save As and
  // Load From.
  cbSections = new QComboBox(panel);
  cbSections->setEditable(true);
  cbSections->setEditText(QStringLiteral("Select Section"));
  cbSections->setVisible(false);
  cbSections->setEnabled(false);
  cbSub = new QComboBox(panel);
  cbSub->setEditable(true);
  cbSub->setEditText(QStringLiteral("Sub Section"));
  cbSub->setVisible(false);
  cbSub->setEnabled(false);
  auto *row = new QHBoxLayout(panel);
  row->setContentsMargins(2, 2, 2, 2);
  row->addWidget(cbSections);
  row->addWidget(cbSub);
  row->addStretch(1);
  row->addWidget(btSave);
  row->addWidget(btOpen);

  auto *page = new QVBoxLayout(tsHex);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(0);
  auto *editorRow = new QHBoxLayout;
  editorRow->setSpacing(0);
  editorRow->addWidget(heData, 1);
  pnInspector = new TInspectorPanel(*heData, tsHex);
  pnInspector->setVisible(false); // until the settings are read
  editorRow->addWidget(pnInspector);
  page->addLayout(editorRow, 1);
  page->addWidget(panel);
  pgcMain->addTab(tsHex, QStringLiteral("Hex"));

  connect(btOpen, &QPushButton::clicked, this, &TfmMain::btOpenClick);
  connect(btSave, &QPushButton::clicked, this, &TfmMain::btSaveClick);
}

void TfmMain::CreateAttributesPage() {
  tsSetting = new QWidget;
  splitter = new QSplitter(Qt::Vertical, tsSetting);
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
  ConfigureHexEditor(heAtt);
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

  auto *panel = new QWidget(tsSetting);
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

  auto *page = new QVBoxLayout(tsSetting);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(0);
  page->addWidget(splitter, 1);
  page->addWidget(panel);
  pgcMain->addTab(tsSetting, QStringLiteral("Attributes"));

  connect(btOpen2, &QPushButton::clicked, this, &TfmMain::btOpen2Click);
  connect(btSave2, &QPushButton::clicked, this, &TfmMain::btSave2Click);
  connect(SmartList, &TListView::Changed, this, &TfmMain::SmartListChange);
  connect(SmartList, &TListView::CheckStateChanged, this, &TfmMain::SmartListCheckChange);
  heAtt->OnChange = [this] { heAttChange(); };
}

void TfmMain::CreateMenus() {
  auto makeAction = [this](const QString &text, const QString &hint, const QKeySequence &key) {
    auto *action = new QAction(text, this);
    action->setStatusTip(hint);
    action->setToolTip(hint);
    if (!key.isEmpty())
      action->setShortcut(key);
    return action;
  };
  // Ctrl+C belongs to the hex page; the actions' shortcuts work anywhere in
  // the window and act on heData.
  miCopy1 = makeAction(QStringLiteral("Copy"), QString(), QKeySequence(Qt::CTRL | Qt::Key_C));
  miCopy1->setShortcutContext(Qt::WidgetShortcut);
  heData->addAction(miCopy1);
  acEditPaste = makeAction(QStringLiteral("Paste"), QStringLiteral("Paste clipboard contents"),
                           QKeySequence(Qt::CTRL | Qt::Key_V));
  acEditFind =
      makeAction(QStringLiteral("Find..."), QStringLiteral("Find text or data"), QKeySequence(Qt::CTRL | Qt::Key_F));
  acEditReplace = makeAction(QStringLiteral("Replace..."), QStringLiteral("Replace data or text"),
                             QKeySequence(Qt::CTRL | Qt::Key_H));
  acFileSaveAs = makeAction(QStringLiteral("Save As..."), QStringLiteral("Save file under a different name"), {});
  miLoadFrom = makeAction(QStringLiteral("Load From..."), QString(), {});
  acEditFindNext = makeAction(QStringLiteral("Find Next"), QStringLiteral("Repeat most recent find action"),
                              QKeySequence(Qt::Key_F3));
  for (QAction *action : {acEditPaste, acEditFind, acEditReplace, acEditFindNext}) {
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
  }

  PopupMenu2 = new QMenu(this);
  PopupMenu2->addActions({miCopy1, acEditPaste, acEditFind, acEditReplace, acFileSaveAs, miLoadFrom});
  heData->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(heData, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &at) { PopupMenu2->popup(heData->mapToGlobal(at)); });
  acEditFindNext->setEnabled(false); // until a first find
  connect(miCopy1, &QAction::triggered, this, &TfmMain::miCopy1Click);
  connect(acEditPaste, &QAction::triggered, this, &TfmMain::acEditPasteExecute);
  connect(acEditFind, &QAction::triggered, this, &TfmMain::acEditFindExecute);
  connect(acEditFindNext, &QAction::triggered, this, &TfmMain::acEditFindNextExecute);
  connect(acEditReplace, &QAction::triggered, this, &TfmMain::acEditReplaceExecute);
  connect(acFileSaveAs, &QAction::triggered, this, &TfmMain::acFileSaveAsExecute);
  connect(miLoadFrom, &QAction::triggered, this, &TfmMain::miLoadFromClick);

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
  pmSmart->addSeparator();
  miAbout = pmSmart->addAction(QStringLiteral("About"));
  connect(SmartList, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &at) { pmSmart->popup(SmartList->viewport()->mapToGlobal(at)); });
  connect(miCopy, &QAction::triggered, this, &TfmMain::miCopyClick);
  connect(miHexValue, &QAction::triggered, this, &TfmMain::miHexValueClick);
  connect(miCompare, &QAction::triggered, this, &TfmMain::miCompareClick);
  connect(miExportReport, &QAction::triggered, this, &TfmMain::miExportReportClick);
  connect(miAbout, &QAction::triggered, this, &TfmMain::miAboutClick);
}

// ---------------------------------------------------------------- lifecycle

void TfmMain::FormCreate() {
  document_.Clear();
  WorkStream.clear();
  heAtt->SetDataSize(12);
  // A record is 12 bytes: no edit may insert or remove one.
  heAtt->SetNoSizeChange(true);
  // Until a row is selected there is no record to type into.
  heAtt->SetReadOnlyView(true);
  heAtt->installEventFilter(this);
  setAcceptDrops(true);
}

bool TfmMain::FormCloseQuery() {
  if (!ConfirmUnsaved(TGesture::Close))
    return false;
  document_.Unbind();
  return true;
}

void TfmMain::FormClose() { document_.Unbind(); }

void TfmMain::FormDestroy() {
  document_.Clear();
  WorkStream.clear();
  setAcceptDrops(false);
}

bool TfmMain::eventFilter(QObject *watched, QEvent *event) {
  // Ctrl+Delete removes a byte; the record editor's fixed size would refuse
  // it with an error about undo storage. Refused quietly instead.
  if (watched == heAtt && event->type() == QEvent::KeyPress) {
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Delete && key->modifiers().testFlag(Qt::ControlModifier))
      return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

void TfmMain::closeEvent(QCloseEvent *event) {
  if (!FormCloseQuery()) {
    event->ignore();
    return;
  }
  FormClose();
  event->accept();
}

void TfmMain::miAboutClick() { TdlgAbout::Create(this)->exec(); }

// ---------------------------------------------------------------- open

void TfmMain::OpenModule(const QString &path) {
  TProgressFeedback::TScope busy(progress_, QFileInfo(path).fileName());
  // A file that cannot be read leaves the previous module whole; one that
  // can becomes the module even when decoding fails, so that its bytes can
  // be repaired on the Hex page. The decoding error is shown by the caller.
  document_.Read(path);
  SmartList->ScrollToLeftEdge();
  // From here on everything describes the new module, also when it cannot
  // be decoded: nothing of the previous one is left on show.
  attributeEdits_ = false;
  moduleUnsaved_ = false;
  ClearComparison();
  ClearChecksumState();
  miCompare->setEnabled(false);
  miExportReport->setEnabled(false);
  OpenHex();
  OpenAtt();
  ShowChecksumState();
  miCompare->setEnabled(true);
  miExportReport->setEnabled(true);
}

void TfmMain::ClearChecksumState() {
  ModuleChecksum.reset();
  laChecksum->clear();
  laChecksum->setStyleSheet(QString());
  sbMain->ShowChecksum(QString(), true);
}

void TfmMain::ShowChecksumState() {
  ModuleChecksum = module::ChecksumState(document_.Image());
  laChecksum->setText(module::ChecksumText(*ModuleChecksum));
  laChecksum->setStyleSheet(ModuleChecksum->Right() ? QString() : QStringLiteral("color: red;"));
  sbMain->ShowChecksum(laChecksum->text(), ModuleChecksum->Right());
}

void TfmMain::OpenHex() {
  QBuffer stream;
  stream.setData(document_.Image());
  stream.open(QIODevice::ReadOnly);
  heData->LoadFromStream(stream);
  btSave->setEnabled(true);
  HexPageSaved();
}

void TfmMain::OpenAtt() {
  SmartList->ClearRows();
  UpdateCaption();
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

void TfmMain::ReloadAttributes() {
  // The same module decoded again: the selected entry stays selected.
  const QTreeWidgetItem *selected = SelectedRow();
  const QVariant index = selected ? selected->data(0, EntryIndexRole) : QVariant();
  errorbox::Guard([this] { OpenAtt(); });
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

void TfmMain::UpdateCaption() {
  // With nothing loaded the caption keeps naming the program alone.
  if (!document_.FileName().isEmpty())
    setWindowTitle(QStringLiteral("Tarvel - ") + QFileInfo(document_.FileName()).fileName() + QStringLiteral("[*]"));
}

void TfmMain::ShowAttributes() {
  SmartList->ClearRows();
  UpdateCaption();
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

void TfmMain::FillAttributeList() {
  for (const module::TAttributeEntry &entry : document_.Attributes().Entries) {
    const module::TAttributeCells cells = AttributeCells(entry, DisplayMode());
    SmartList->AddRow(QStringList(cells.begin(), cells.end()), !entry.Hidden(),
                      [&](QTreeWidgetItem &item) { DecorateRow(item, entry); });
  }
}

void TfmMain::DecorateRow(QTreeWidgetItem &item, const module::TAttributeEntry &entry) {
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

module::TDisplayMode TfmMain::DisplayMode() const {
  return miHexValue->isChecked() ? module::TDisplayMode::Hex : module::TDisplayMode::Decimal;
}

std::optional<module::TAttributeEntry> TfmMain::RowEntry(const QTreeWidgetItem *item) const {
  if (!item || !document_.AttributesLoaded())
    return std::nullopt;
  const QVariant index = item->data(0, EntryIndexRole);
  if (!index.isValid())
    return std::nullopt;
  return module::DecodeEntry(document_.Attributes(), index.toInt());
}

QTreeWidgetItem *TfmMain::SelectedRow() const {
  const QList<QTreeWidgetItem *> selected = SmartList->selectedItems();
  return selected.isEmpty() ? nullptr : selected.constFirst();
}

void TfmMain::OpenWithDialog() {
  const QString path = PromptOpenFile(QString());
  if (path.isEmpty() || !ConfirmUnsaved(TGesture::Open))
    return;
  OpenModule(path);
}

void TfmMain::btOpenClick() {
  errorbox::Guard([this] { OpenWithDialog(); });
}

void TfmMain::btOpen2Click() { btOpenClick(); }

void TfmMain::WMDropFiles(const QStringList &paths) {
  if (paths.isEmpty())
    return;
  DroppedPath = paths.constFirst();
  // A folder or a path that does not exist changes nothing.
  if (!QFileInfo(DroppedPath).isFile() || !ConfirmUnsaved(TGesture::Open))
    return;
  errorbox::Guard([this] { OpenModule(DroppedPath); });
}

void TfmMain::dragEnterEvent(QDragEnterEvent *event) {
  // A folder or a path that is gone would open nothing: no drop effect.
  if (QFileInfo(FirstLocalFile(event->mimeData())).isFile())
    event->acceptProposedAction();
}

void TfmMain::dropEvent(QDropEvent *event) {
  const QString path = FirstLocalFile(event->mimeData());
  if (!QFileInfo(path).isFile())
    return;
  event->acceptProposedAction();
  // Opened once the drop is over: a question about unsaved changes must not
  // keep the program the file came from waiting.
  QMetaObject::invokeMethod(
      this, [this, path] { WMDropFiles({path}); }, Qt::QueuedConnection);
}

// ---------------------------------------------------------------- attributes page

void TfmMain::miHexValueClick() { ReloadAttributes(); }

void TfmMain::miCopyClick() {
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

// ---------------------------------------------------------------- hex page clipboard

void TfmMain::miCopy1Click() {
  errorbox::Guard([this] { (void)heData->CopyToClipboard(); });
}

void TfmMain::acEditPasteExecute() {
  errorbox::Guard([this] { (void)heData->PasteFromClipboard(); });
}

// ---------------------------------------------------------------- comparison and report

void TfmMain::ClearComparison() {
  Comparison.reset();
  CompareImage.clear();
  miCompare->setChecked(false);
}

void TfmMain::miCompareClick() {
  // The item is checked while a comparison is shown: choosing it then
  // clears the marks.
  const bool wanted = miCompare->isChecked();
  const bool shown = Comparison.has_value();
  ClearComparison();
  if (!wanted || shown) {
    ReloadAttributes();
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
    OpenAtt();
  });
}

void TfmMain::miExportReportClick() {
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
