// SPDX-License-Identifier: GPL-3.0-or-later
// A main window whose file dialogs, questions and error box are answered by
// the test: the next file to open or save and the next answer to a question
// about unsaved changes are set beforehand; errors, proposed file names and
// questions are recorded.
#pragma once

#include "app/attributespage.h"
#include "app/errorbox.h"
#include "app/mainwindow.h"
#include "hexedit/ext/hexeditorex.h"
#include "testutil.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QWindow>
#include <gtest/gtest.h>
#include <optional>

// Every byte an editor holds.
inline QByteArray EditorBytes(const THexEditorEx &editor) {
  QByteArray out(editor.DataSize(), '\0');
  editor.ReadData(out.data(), 0, editor.DataSize());
  return out;
}

class TWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    errorbox::SetSink([this](const QString &m) { errors << m; });
    window.PromptOpenFile = [this](const QString &proposed) {
      proposals << proposed;
      return nextOpen;
    };
    window.PromptSaveFile = [this](const QString &proposed) {
      proposals << proposed;
      return nextSave;
    };
    // The report's case fields dialog: what it was offered, and the answer.
    window.tsSetting->PromptCaseFields = [this](const module::TCaseFields &remembered) {
      offeredCaseFields << remembered;
      return nextCaseFields;
    };
    window.PromptUnsavedChanges = [this](const QString &text, bool canSave) {
      questions << text;
      saveOffered << canSave;
      return nextAnswer;
    };
  }
  void TearDown() override { errorbox::SetSink({}); }

  QString Write(const char *name, const QByteArray &bytes) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    testutil::WriteFile(path, bytes);
    return path;
  }

  // The title as the window manager shows it, the modified mark put in
  // by Qt itself.
  QString ShownTitle() {
    (void)window.winId();
    return window.windowHandle()->title();
  }

  QTemporaryDir dir;
  TfmMain window;
  QStringList errors;
  QStringList proposals;
  QStringList questions;
  QList<bool> saveOffered;
  QString nextOpen;
  QString nextSave;
  QList<module::TCaseFields> offeredCaseFields;
  std::optional<module::TCaseFields> nextCaseFields = module::TCaseFields{};
  TUnsavedAnswer nextAnswer = TUnsavedAnswer::Discard;
};
