// SPDX-License-Identifier: GPL-3.0-or-later
// The progress dialog of long work: shown only after half a second, fed by
// the control's percentages, with Cancel where the work can stop, and the
// wait cursor for as long as the work runs.
#include "app/progressfeedback.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

class ProgressFeedback : public ::testing::Test {
protected:
  void SetUp() override {
    feedback.Clock = [this] { return now; };
  }
  bool Report(THexProgressKind kind, int percent) {
    bool cancel = false;
    feedback.Progress(kind, QStringLiteral("big.bin"), std::uint8_t(percent), cancel);
    return cancel;
  }
  static bool WaitCursor() {
    return QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
  }

  QWidget window;
  TProgressFeedback feedback{&window};
  qint64 now = 1000;
};

} // namespace

TEST_F(ProgressFeedback, AppearsAfterHalfASecondAndCancelStopsLoading) {
  {
    TProgressFeedback::TScope busy(feedback);
    EXPECT_TRUE(WaitCursor());
    now += 499;
    EXPECT_FALSE(Report(THexProgressKind::pkLoad, 30));
    EXPECT_EQ(feedback.Dialog(), nullptr);
    now += 1;
    EXPECT_FALSE(Report(THexProgressKind::pkLoad, 40));
    ASSERT_NE(feedback.Dialog(), nullptr);
    EXPECT_EQ(feedback.Dialog()->value(), 40);
    EXPECT_EQ(feedback.Dialog()->labelText(), QStringLiteral("Loading big.bin"));
    QPushButton *cancel = feedback.Dialog()->findChild<QPushButton *>();
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    EXPECT_TRUE(Report(THexProgressKind::pkLoad, 50));
  }
  EXPECT_FALSE(WaitCursor());
  EXPECT_EQ(feedback.Dialog(), nullptr);
}

TEST_F(ProgressFeedback, SearchesHaveNoCancelAndShortWorkNoDialog) {
  {
    TProgressFeedback::TScope busy(feedback);
    now += 100;
    EXPECT_FALSE(Report(THexProgressKind::pkSave, 100)); // done before the half second
    EXPECT_EQ(feedback.Dialog(), nullptr);
  }
  {
    TProgressFeedback::TScope busy(feedback);
    now += 800;
    EXPECT_FALSE(Report(THexProgressKind::pkFind, 70));
    ASSERT_NE(feedback.Dialog(), nullptr);
    EXPECT_EQ(feedback.Dialog()->labelText(), QStringLiteral("Searching"));
    EXPECT_EQ(feedback.Dialog()->findChild<QPushButton *>(), nullptr);
    feedback.Dialog()->cancel();
    EXPECT_FALSE(Report(THexProgressKind::pkFind, 80)); // a search always finishes
  }
  EXPECT_EQ(feedback.Dialog(), nullptr);
  EXPECT_FALSE(WaitCursor());
}

TEST_F(ProgressFeedback, TheScopesSubjectNamesWorkOnAnUnnamedStream) {
  {
    TProgressFeedback::TScope busy(feedback, QStringLiteral("21.mod"));
    now += 600;
    EXPECT_FALSE(Report(THexProgressKind::pkLoad, 10));
    ASSERT_NE(feedback.Dialog(), nullptr);
    EXPECT_EQ(feedback.Dialog()->labelText(), QStringLiteral("Loading 21.mod"));
    {
      TProgressFeedback::TScope inner(feedback);
      EXPECT_FALSE(Report(THexProgressKind::pkSave, 20));
      EXPECT_EQ(feedback.Dialog()->labelText(), QStringLiteral("Saving 21.mod"));
    }
  }
  // The next piece of work without a subject shows the control's own name.
  TProgressFeedback::TScope busy(feedback);
  now += 600;
  EXPECT_FALSE(Report(THexProgressKind::pkLoad, 10));
  ASSERT_NE(feedback.Dialog(), nullptr);
  EXPECT_EQ(feedback.Dialog()->labelText(), QStringLiteral("Loading big.bin"));
}
