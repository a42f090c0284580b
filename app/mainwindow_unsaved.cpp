// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's commands that write or replace work: Save on either
// page, and the question asked before a gesture would lose changes that no
// file has received. The title shows whether anything is unsaved.
#include "app/attributespage.h"
#include "app/errorbox.h"
#include "app/hexpage.h"
#include "app/mainwindow.h"

#include <QFileInfo>
#include <QMessageBox>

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

void TfmMain::UpdateModified() { setWindowModified(tsHex->Unsaved() || moduleUnsaved_); }

// ---------------------------------------------------------------- questions

bool TfmMain::ConfirmUnsaved(TGesture gesture) {
  const bool hex = tsHex->Unsaved();
  // "Load From..." replaces the Hex page's bytes only.
  const bool module = gesture != TGesture::LoadFrom && moduleUnsaved_;
  if (!hex && !module)
    return true;
  if (hex && module && tsSetting->Unsaved()) {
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
  else if (tsSetting->Unsaved())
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
    if (tsSetting->Unsaved() && !ConfirmSaveDrops(TPage::Attributes))
      return;
    {
      // The steps before the file dialog; their progress dialog is gone
      // before the file dialog shows.
      TProgressFeedback::TScope busy(progress_, QFileInfo(document_.FileName()).fileName(),
                                     QStringLiteral("Making the Hex page the module"));
      // What the hex page shows becomes the module image. The old image is
      // compared with below: its file mapping is kept that long.
      const filemapping::TMappingPtr keep = document_.Mapping();
      const QByteArray before = document_.Image();
      QByteArray image = tsHex->Bytes();
      const QByteArray shown = image;
      document_.SetImage(std::move(image));
      tsSetting->EditsTaken();
      if (document_.Image() != before)
        moduleUnsaved_ = true;
      try {
        OpenAtt();
      } catch (...) {
        // Nothing decoded: nothing to describe. The Hex page keeps its edits
        // unsaved, as no module could be made of them.
        tsSetting->ClearChecksum();
        throw;
      }
      {
        TProgressFeedback::TScope step(progress_, {}, QStringLiteral("Computing the checksum"));
        (void)progress_.StepProgress(0);
        document_.UpdateChecksum();
      }
      if (document_.Image() != before)
        moduleUnsaved_ = true;
      tsSetting->ShowChecksum();
      // The page shows the module as it will be written, its checksum
      // included; its undo steps stay.
      tsHex->ShowSavedModule(shown);
    }

    const QString path = PromptSaveFile(QStringLiteral("21.mod"));
    if (path.isEmpty())
      return;
    written = WriteModule(path);
  });
  UpdateModified();
  return written;
}

bool TfmMain::WriteModule(const QString &path) {
  TProgressFeedback::TScope busy(progress_, {}, QStringLiteral("Writing %1").arg(QFileInfo(path).fileName()));
  // A Cancel keeps the file as it was, and the module unsaved.
  if (!document_.SaveTo(path, [this](int percent) { return progress_.StepProgress(percent); }))
    return false;
  moduleUnsaved_ = false;
  return true;
}

void TfmMain::btSave2Click() { (void)SaveAttributesPage(); }

bool TfmMain::SaveAttributesPage() {
  bool written = false;
  errorbox::Guard([&] {
    if (tsHex->Unsaved() && !ConfirmSaveDrops(TPage::Hex))
      return;
    const QString path = PromptSaveFile(QStringLiteral("21.mod"));
    if (path.isEmpty())
      return;
    // One dialog from the checksum to the end of the write: the file name
    // was asked first, so nothing comes between the steps.
    TProgressFeedback::TScope busy(progress_, QFileInfo(document_.FileName()).fileName());
    {
      TProgressFeedback::TScope step(progress_, {}, QStringLiteral("Computing the checksum"));
      (void)progress_.StepProgress(0);
      const QByteArray before = document_.Image();
      document_.UpdateChecksum();
      if (document_.Image() != before)
        moduleUnsaved_ = true;
      tsSetting->ShowChecksum();
    }
    {
      // The Hex page shows the module with the page's edits and its checksum.
      TProgressFeedback::TScope step(progress_, {}, QStringLiteral("Showing the module on the Hex page"));
      OpenHex();
      tsSetting->EditsTaken();
    }
    written = WriteModule(path);
  });
  UpdateModified();
  return written;
}
