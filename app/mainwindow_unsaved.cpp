// The main window's commands that write or replace work: Save on either
// page, "Save As...", "Load From...", and the question asked before a
// gesture would lose changes that no file has received. It also keeps
// track of what is unsaved and shows it in the title.
#include "app/errorbox.h"
#include "app/mainwindow.h"
#include "app/statusbar.h"
#include "hexedit/ext/hexeditorex.h"

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>

TUnsavedAnswer AskUnsavedChanges(QWidget *parent, const QString &text, bool canSave) {
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Tarvel"), text.section(QLatin1Char('\n'), 0, 0),
                  QMessageBox::NoButton, parent);
  box.setInformativeText(text.section(QLatin1Char('\n'), 1));
  QMessageBox::StandardButtons buttons = QMessageBox::Discard | QMessageBox::Cancel;
  if (canSave)
    buttons |= QMessageBox::Save;
  box.setStandardButtons(buttons);
  // Enter never throws work away.
  box.setDefaultButton(canSave ? QMessageBox::Save : QMessageBox::Cancel);
  box.setEscapeButton(QMessageBox::Cancel);
  box.exec();
  switch (box.standardButton(box.clickedButton())) {
  case QMessageBox::Save:
    return TUnsavedAnswer::Save;
  case QMessageBox::Discard:
    return TUnsavedAnswer::Discard;
  default:
    return TUnsavedAnswer::Cancel;
  }
}

// ---------------------------------------------------------------- what is unsaved

bool TfmMain::HexPageModified() const noexcept { return heData->DataModified() || hexTainted_; }

bool TfmMain::HexPageUnsaved() const noexcept { return HexPageModified() || hexNotModule_; }

void TfmMain::HexPageSaved() {
  hexTainted_ = false;
  hexNotModule_ = false;
  hexSavedSteps_ = heData->Core().UndoStorage().StepCount();
  hexStaleRedo_ = heData->Core().UndoStorage().HasRedo();
  UpdateHexStatus();
  UpdateModified();
}

void TfmMain::HexChanged() {
  if (!syncingHex_) {
    // heData's own flag comes back with each undo or redo as it was
    // recorded, against the state of that time: across a save it says
    // nothing about the module.
    const THexUndoStorage &undo = heData->Core().UndoStorage();
    if (undo.HasRedo()) {
      // An undo (its step is still counted while the change is reported),
      // or an edit that kept no undo step.
      if (undo.StepCount() <= hexSavedSteps_)
        hexTainted_ = true;
    } else if (hexStaleRedo_) {
      // The redo of a step undone before the save, or a new edit.
      hexTainted_ = true;
    }
  }
  UpdateHexStatus();
  UpdateModified();
}

void TfmMain::UpdateModified() { setWindowModified(HexPageUnsaved() || moduleUnsaved_); }

// ---------------------------------------------------------------- questions

bool TfmMain::ConfirmUnsaved(TGesture gesture) {
  const bool hex = HexPageUnsaved();
  // "Load From..." replaces the Hex page's bytes only.
  const bool module = gesture != TGesture::LoadFrom && moduleUnsaved_;
  if (!hex && !module)
    return true;
  if (hex && module && attributeEdits_) {
    // Each page's Save writes its own bytes over the other's edits.
    const QString then = gesture == TGesture::Close ? QStringLiteral("close") : QStringLiteral("open another module");
    const QString text =
        QStringLiteral("The Hex page and the Attributes page both have unsaved changes. Saving either page discards "
                       "the other's; to keep one page's changes, cancel and save that page.\nDiscard both and %1?")
            .arg(then);
    return PromptUnsavedChanges(text, false) == TUnsavedAnswer::Discard;
  }
  const QString before = gesture == TGesture::Close  ? QStringLiteral("closing")
                         : gesture == TGesture::Open ? QStringLiteral("opening another module")
                                                     : QStringLiteral("loading another file");
  // The Hex page's Save covers a module that is unsaved only because an
  // earlier one wrote no file: the page holds the same bytes.
  QString text;
  if (hex)
    text = QStringLiteral("The Hex page has unsaved changes.\nSave them before %1?");
  else if (attributeEdits_)
    text = QStringLiteral("The Attributes page has unsaved changes.\nSave them before %1?");
  else
    text = QStringLiteral("The module has changes that no file has received.\nSave it before %1?");
  switch (PromptUnsavedChanges(text.arg(before), true)) {
  case TUnsavedAnswer::Save:
    return hex ? SaveHexPage() : SaveAttributesPage();
  case TUnsavedAnswer::Discard:
    return true;
  case TUnsavedAnswer::Cancel:
    break;
  }
  return false;
}

bool TfmMain::ConfirmSaveDrops(TPage other) {
  const QString page = other == TPage::Hex ? QStringLiteral("Hex") : QStringLiteral("Attributes");
  const QString text =
      QStringLiteral("The %1 page has unsaved changes that this save will discard.\nDiscard them and save?").arg(page);
  return PromptUnsavedChanges(text, false) == TUnsavedAnswer::Discard;
}

// ---------------------------------------------------------------- save

void TfmMain::btSaveClick() { (void)SaveHexPage(); }

bool TfmMain::SaveHexPage() {
  bool written = false;
  errorbox::Guard([&] {
    if (attributeEdits_ && !ConfirmSaveDrops(TPage::Attributes))
      return;
    // What the hex page shows becomes the module image.
    const QByteArray before = document_.Image();
    QByteArray image;
    {
      TProgressFeedback::TScope busy(progress_, QFileInfo(document_.FileName()).fileName());
      QBuffer stream(&image);
      stream.open(QIODevice::WriteOnly);
      heData->SaveToStream(stream);
    }
    const QByteArray shown = image;
    document_.SetImage(std::move(image));
    attributeEdits_ = false;
    if (document_.Image() != before)
      moduleUnsaved_ = true;
    try {
      OpenAtt();
    } catch (...) {
      // Nothing decoded: nothing to describe. The Hex page keeps its edits
      // unsaved, as no module could be made of them.
      ClearChecksumState();
      throw;
    }
    document_.UpdateChecksum();
    if (document_.Image() != before)
      moduleUnsaved_ = true;
    ShowChecksumState();
    // The page shows the module as it will be written, its checksum
    // included; its undo steps stay.
    const QByteArray &module = document_.Image();
    qsizetype first = 0;
    while (first < module.size() && module[first] == shown[first])
      ++first;
    if (first < module.size()) {
      qsizetype last = module.size() - 1;
      while (module[last] == shown[last])
        --last;
      syncingHex_ = true;
      const auto done = qScopeGuard([this] { syncingHex_ = false; });
      heData->WriteData(module.constData() + first, qint32(first), qint32(last - first + 1));
    }
    for (qint32 p = 0; p < heData->Core().ChangeMarks().Length(); ++p)
      heData->SetByteModified(p, false);
    heData->SetDataModified(false);
    heData->viewport()->update();
    HexPageSaved();

    const QString path = PromptSaveFile(QStringLiteral("21.mod"));
    if (path.isEmpty())
      return;
    document_.SaveTo(path);
    moduleUnsaved_ = false;
    written = true;
  });
  UpdateModified();
  return written;
}

void TfmMain::btSave2Click() { (void)SaveAttributesPage(); }

bool TfmMain::SaveAttributesPage() {
  bool written = false;
  errorbox::Guard([&] {
    if (HexPageUnsaved() && !ConfirmSaveDrops(TPage::Hex))
      return;
    const QString path = PromptSaveFile(QStringLiteral("21.mod"));
    if (path.isEmpty())
      return;
    const QByteArray before = document_.Image();
    document_.UpdateChecksum();
    if (document_.Image() != before)
      moduleUnsaved_ = true;
    ShowChecksumState();
    // The Hex page shows the module with the page's edits and its checksum.
    OpenHex();
    attributeEdits_ = false;
    document_.SaveTo(path);
    moduleUnsaved_ = false;
    written = true;
  });
  UpdateModified();
  return written;
}

QString TfmMain::SectionFileName() const { return cbSections->currentText().trimmed() + QStringLiteral(".bin"); }

QString TfmMain::DefaultDirectory() const {
  const QString &name = document_.FileName();
  return name.isEmpty() ? QDir::currentPath() : QFileInfo(name).absolutePath();
}

void TfmMain::acFileSaveAsExecute() {
  const QString path = PromptSaveFile(SectionFileName());
  if (path.isEmpty())
    return;
  const bool unsaved = HexPageUnsaved();
  errorbox::Guard([&] {
    TProgressFeedback::TScope busy(progress_);
    heData->SaveToFile(path, true);
    // A raw file is no module: what the page held unsaved, it still holds.
    HexPageSaved();
    hexNotModule_ = unsaved;
  });
  UpdateHexStatus();
  UpdateModified();
}

void TfmMain::miLoadFromClick() {
  const QString path = PromptOpenFile(SectionFileName());
  if (path.isEmpty() || !ConfirmUnsaved(TGesture::LoadFrom))
    return;
  const qint32 sizeBefore = heData->DataSize();
  const bool loaded = errorbox::Guard([&] {
    TProgressFeedback::TScope busy(progress_);
    heData->LoadFromFile(path);
  });
  if (loaded) {
    HexPageSaved();
    // The bytes become the module only through the page's Save.
    hexNotModule_ = true;
    btSave->setEnabled(true);
  } else if (heData->DataSize() == 0 && sizeBefore != 0) {
    // A read that failed part-way left the page empty: it shows the module
    // again rather than nothing.
    if (document_.Image().isEmpty())
      HexPageSaved();
    else
      OpenHex();
  }
  UpdateHexStatus();
  UpdateModified();
}
