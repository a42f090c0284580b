// SPDX-License-Identifier: GPL-3.0-or-later
// Saves from the window show what they do: the progress dialog names each
// long step in the order the save takes them, is gone before the file
// dialog, moves while the file is written, keeps the window's input
// blocked, and a Cancel during the write leaves the file as it was.
#include "app/listview.h"
#include "app/progressfeedback.h"
#include "tools/modulebuilder.h"
#include "windowfixture.h"

#include <QApplication>
#include <QDir>
#include <QProgressDialog>
#include <QTreeWidgetItem>
#include <algorithm>
#include <functional>
#include <vector>

namespace {

struct TShown {
  QString label;
  int value;
};

class SaveSteps : public TWindowTest {
protected:
  void SetUp() override {
    TWindowTest::SetUp();
    modulebuilder::TModuleOptions options;
    // Several of the write's blocks (8 MiB each).
    options.TrailingBytes = 20 << 20;
    image = modulebuilder::Build(options).Image;
    nextOpen = Write("21.mod", image);
    window.btOpen2Click();
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    // Every look at the clock is a second later: the dialog shows at once.
    window.Feedback().Clock = [this] { return now += 1000; };
    window.Feedback().Shown = [this](QProgressDialog &dialog) {
      shown.push_back({dialog.labelText(), dialog.value()});
      // Modal to the window: its input is blocked while the dialog shows,
      // so no edit can come between the steps of a save.
      modal = modal && dialog.windowModality() == Qt::WindowModal && dialog.parentWidget() == &window;
      writeVisible = writeVisible || (dialog.labelText().startsWith(QStringLiteral("Writing")) && dialog.isVisible());
      if (cancelWriteAt >= 0 && dialog.labelText().startsWith(QStringLiteral("Writing")) &&
          dialog.value() >= cancelWriteAt)
        dialog.cancel();
    };
    const auto prompt = window.PromptSaveFile;
    window.PromptSaveFile = [this, prompt](const QString &proposed) {
      dialogAtFilePrompt = window.Feedback().Dialog() != nullptr;
      labelsBeforePrompt = Labels();
      return prompt(proposed);
    };
    nextSave = dir.filePath(QStringLiteral("out.mod"));
  }
  void TearDown() override {
    window.Feedback().Shown = {};
    window.Feedback().Clock = {};
    TWindowTest::TearDown();
  }
  // The labels shown, each once in the order they came.
  [[nodiscard]] QStringList Labels() const {
    QStringList labels;
    for (const TShown &s : shown)
      if (labels.isEmpty() || labels.back() != s.label)
        labels << s.label;
    return labels;
  }
  [[nodiscard]] std::vector<int> WriteValues() const {
    std::vector<int> values;
    for (const TShown &s : shown)
      if (s.label == QStringLiteral("Writing out.mod"))
        values.push_back(s.value);
    return values;
  }

  QByteArray image;
  qint64 now = 0;
  std::vector<TShown> shown;
  bool modal = true;
  bool writeVisible = false;
  int cancelWriteAt = -1;
  bool dialogAtFilePrompt = true;
  QStringList labelsBeforePrompt;
};

} // namespace

TEST_F(SaveSteps, EachPageNamesItsStepsAndTheWriteMoves) {
  struct Case {
    const char *name;
    std::function<void(TfmMain &)> save;
    QStringList beforePrompt, all;
  };
  const Case cases[] = {
      {"Hex page",
       [](TfmMain &w) { w.btSaveClick(); },
       {QStringLiteral("Making the Hex page the module"), QStringLiteral("Computing the checksum")},
       {QStringLiteral("Making the Hex page the module"), QStringLiteral("Computing the checksum"),
        QStringLiteral("Writing out.mod")}},
      // The file name comes first on this page.
      {"Attributes page",
       [](TfmMain &w) { w.btSave2Click(); },
       {},
       {QStringLiteral("Computing the checksum"), QStringLiteral("Showing the module on the Hex page"),
        QStringLiteral("Writing out.mod")}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    shown.clear();
    writeVisible = false;
    QFile::remove(nextSave);
    c.save(window);
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(testutil::ReadFile(nextSave), image);
    EXPECT_FALSE(dialogAtFilePrompt);
    EXPECT_EQ(labelsBeforePrompt, c.beforePrompt);
    EXPECT_EQ(Labels(), c.all);
    // 20 MiB and a little in blocks of 8 MiB: from 0 % through 39 % and
    // 79 % to 100 %.
    const std::vector<int> values = WriteValues();
    ASSERT_EQ(values.size(), 4u);
    EXPECT_EQ(values.front(), 0);
    EXPECT_EQ(values.back(), 100);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_GT(values[1], 30);
    EXPECT_LT(values[2], 90);
    EXPECT_TRUE(modal);
    EXPECT_TRUE(writeVisible);
    EXPECT_EQ(window.Feedback().Dialog(), nullptr);
    EXPECT_FALSE(window.ModuleUnsaved());
  }
}

TEST_F(SaveSteps, CancelDuringTheWriteLeavesTheFileAsItWas) {
  const QByteArray old("the file as it was");
  for (const bool hexPage : {true, false}) {
    SCOPED_TRACE(hexPage ? "Hex page" : "Attributes page");
    testutil::WriteFile(nextSave, old);
    shown.clear();
    cancelWriteAt = 30;
    if (hexPage) {
      window.btSaveClick();
    } else {
      // A hidden flag changed: the module the save makes differs from the
      // file opened, and stays unsaved.
      QTreeWidgetItem *row = window.SmartList->topLevelItem(0);
      row->setCheckState(0, row->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
      window.btSave2Click();
      EXPECT_TRUE(window.ModuleUnsaved());
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(testutil::ReadFile(nextSave), old);
    // Nothing left beside it: the two modules and the file kept.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
    const std::vector<int> values = WriteValues();
    ASSERT_FALSE(values.empty());
    EXPECT_LT(values.back(), 100);
    EXPECT_EQ(window.Feedback().Dialog(), nullptr);
  }
}

// The module (20 MiB) lies in a mapping of its file. Cut short by another
// program, it is not saved from on either page, and the edits stay unsaved.
TEST_F(SaveSteps, AModuleCutShortElsewhereIsNotSaved) {
  const std::uint8_t x = 0x42;
  window.heData->Core().ReplaceRange(&x, 100, 1, 1);
  ASSERT_TRUE(window.HexPageUnsaved());
  {
    QFile other(dir.filePath(QStringLiteral("21.mod")));
    ASSERT_TRUE(other.open(QIODevice::ReadWrite));
    ASSERT_TRUE(other.resize(1 << 20));
  }
  window.btSaveClick();
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].contains(QStringLiteral("cut short by another program"))) << errors[0].toStdString();
  EXPECT_FALSE(QFile::exists(nextSave));
  EXPECT_TRUE(window.HexPageUnsaved());
  errors.clear();
  window.btSave2Click();
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].contains(QStringLiteral("cut short by another program"))) << errors[0].toStdString();
  EXPECT_FALSE(QFile::exists(nextSave));
}

// The compared module is kept after the file it was mapped from is closed:
// the Hex page's tints still read it.
TEST_F(SaveSteps, ABigComparedModuleOutlivesItsFile) {
  QByteArray other = image;
  other[200] = char(other[200] ^ 0xFF);
  nextOpen = Write("other.mod", other);
  window.miCompare->trigger();
  ASSERT_TRUE(window.miCompare->isChecked());
  QFile::remove(nextOpen);
  window.heData->resize(800, 600);
  (void)window.heData->viewport()->grab();
  window.heData->SetByteAt(200, quint8(other[200]));
  (void)window.heData->viewport()->grab();
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}
