// SPDX-License-Identifier: GPL-3.0-or-later
// Find, Find Next and Replace of the "Hex" page: the dialogs collect the
// input, the hex editor's search engine does the work.
#include "app/errorbox.h"
#include "app/hexpage.h"
#include "app/progressfeedback.h"
#include "base/exceptions.h"
#include "hexedit/ext/hexeditorex.h"
#include "hexedit/model/replace.h"

#include <QAction>
#include <algorithm>

namespace {

const QString NoMatch = QStringLiteral("No match found.");

} // namespace

void THexPage::Find() {
  errorbox::Guard([this] {
    if (!ExecuteFindDialog(FindRec, window()))
      return;
    if (!FindRec.IsText)
      FindRec.FindData = heData->HexTextToBytes(FindRec.FindText);
    if (FindRec.FindData.isEmpty())
      return;
    acEditFindNext->setEnabled(true);
    FindNext();
  });
}

void THexPage::FindNext() {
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
      CheckSearchUnits(heData->Core(), pattern);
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

void THexPage::Replace() {
  errorbox::Guard([this] {
    TReplaceRec &rec = ReplaceRec;
    if (!ExecuteReplaceDialog(rec, window()))
      return;
    if (!rec.FindIsText)
      rec.FindData = heData->HexTextToBytes(rec.FindText);
    if (!rec.ReplaceIsText && !rec.ReplaceText.isEmpty())
      rec.ReplaceData = heData->HexTextToBytes(rec.ReplaceText);
    const QByteArray pattern = heData->PrepareSearchData(rec.FindData, rec.IgnoreCase, rec.FindIsText);
    const QByteArray replacement = heData->PrepareSearchData(rec.ReplaceData, false, rec.ReplaceIsText);
    qint32 count = 0;
    {
      // One piece of work for the progress dialog: each search reports how
      // far into the data it is, which only grows from one replacement to
      // the next.
      TProgressFeedback::TScope busy(progress_);
      count = ::Replace(heData->Core(), pattern, replacement, rec.ReplaceAll, rec.IgnoreCase);
    }
    if (count == 0)
      throw Exception(NoMatch);
    if (rec.ReplaceAll)
      errorbox::Inform(QStringLiteral("%1 replacemets.").arg(count));
  });
}
