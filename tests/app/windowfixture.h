// A main window whose file dialogs and error box are answered by the test:
// the next file to open or save is set beforehand, errors and proposed file
// names are recorded.
#pragma once

#include "app/errorbox.h"
#include "app/mainwindow.h"
#include "testutil.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
  }
  void TearDown() override { errorbox::SetSink({}); }

  QString Write(const char *name, const QByteArray &bytes) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    testutil::WriteFile(path, bytes);
    return path;
  }

  QTemporaryDir dir;
  TfmMain window;
  QStringList errors;
  QStringList proposals;
  QString nextOpen;
  QString nextSave;
};
