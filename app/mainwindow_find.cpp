// Find, Find Next and Replace of the "Hex" page.
#include "app/errorbox.h"
#include "app/mainwindow.h"
#include "base/exceptions.h"
#include "hexedit/ext/hexeditorex.h"

#include <QAction>
#include <optional>

namespace {

const QString NoMatch = QStringLiteral("No match found.");

bool WholeUnits(const QByteArray &bytes, int unit) { return unit <= 1 || bytes.size() % unit == 0; }

} // namespace

void TfmMain::acEditFindExecute() {
  errorbox::Guard([this] {
    if (!ExecuteFindDialog(FindRec, this))
      return;
    if (!FindRec.IsText)
      FindRec.FindData = heData->HexTextToBytes(FindRec.FindText);
    if (FindRec.FindData.isEmpty())
      return;
    acEditFindNext->setEnabled(true);
    acEditFindNextExecute();
  });
}

void TfmMain::acEditFindNextExecute() {
  errorbox::Guard([this] {
    if (FindRec.FindData.isEmpty())
      return;
    qint32 start = std::max(0, heData->CaretPosition());
    // A one-byte match is selected with the caret on it: go past it.
    if (FindRec.FindData.size() == 1 && heData->SelLength() == 1)
      ++start;
    qint32 position = -1;
    QByteArray pattern;
    if (start < heData->DataSize()) {
      pattern = heData->PrepareSearchData(FindRec.FindData, FindRec.IgnoreCase, FindRec.IsText);
      if (!WholeUnits(pattern, heData->BytesPerUnit())) {
        errorbox::Show(QStringLiteral("Size of data to search for must be a multiple of Bytes per unit"));
        return;
      }
      TProgressFeedback::TScope busy(progress_);
      position =
          heData->Find(pattern.constData(), qint32(pattern.size()), start, heData->DataSize() - 1, FindRec.IgnoreCase);
    }
    if (position < 0) {
      errorbox::Inform(NoMatch);
      return;
    }
    heData->SetSelectionStart(position + qint32(pattern.size()) - 1);
    heData->SetSelectionEnd(position);
  });
}

void TfmMain::acEditReplaceExecute() {
  errorbox::Guard([this] {
    TReplaceRec &rec = ReplaceRec;
    if (!ExecuteReplaceDialog(rec, this))
      return;
    if (!rec.FindIsText)
      rec.FindData = heData->HexTextToBytes(rec.FindText);
    if (!rec.ReplaceIsText && !rec.ReplaceText.isEmpty())
      rec.ReplaceData = heData->HexTextToBytes(rec.ReplaceText);
    const QByteArray pattern = heData->PrepareSearchData(rec.FindData, rec.IgnoreCase, rec.FindIsText);
    const QByteArray replacement = heData->PrepareSearchData(rec.ReplaceData, false, rec.ReplaceIsText);
    qint32 start = rec.ReplaceAll ? 0 : std::max(0, heData->CaretPosition());
    int count = 0;
    if (!WholeUnits(pattern, heData->BytesPerUnit())) {
      errorbox::Show(QStringLiteral("Size of data to search for must be a multiple of Bytes per unit"));
      return;
    }
    if (!WholeUnits(replacement, heData->BytesPerUnit())) {
      errorbox::Show(QStringLiteral("Size of replacement data must be a multiple of Bytes per unit"));
      return;
    }
    // One piece of work for the dialog: each search reports how far into
    // the data it is, which only grows from one replacement to the next.
    std::optional<TProgressFeedback::TScope> busy(std::in_place, progress_);
    // An empty pattern matches nothing (the search needs at least a byte).
    while (!pattern.isEmpty()) {
      const qint32 position =
          heData->Find(pattern.constData(), qint32(pattern.size()), start, heData->DataSize() - 1, rec.IgnoreCase);
      if (position < 0)
        break;
      ++count;
      heData->SetSelectionStart(position);
      heData->SetSelectionEnd(position + qint32(pattern.size()) - 1);
      if (!replacement.isEmpty())
        heData->ReplaceSelected(replacement.constData(), qint32(replacement.size()), QString(), false);
      else
        heData->DeleteSelected();
      // The next search starts behind the replacement, so a replacement
      // that contains the pattern is not replaced again.
      start = position + qint32(replacement.size());
      if (!rec.ReplaceAll)
        break;
    }
    busy.reset();
    if (count == 0)
      throw Exception(NoMatch);
    if (rec.ReplaceAll)
      errorbox::Inform(QStringLiteral("%1 replacemets.").arg(count));
  });
}
