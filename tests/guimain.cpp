// SPDX-License-Identifier: GPL-3.0-or-later
// Entry point of the widget tests: one QApplication for the whole run.

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Every test starts with an empty settings store of its own, so no test sees
// a window placement another left behind, and none touches the user's.
class TFreshSettings : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo &) override {
    dir_.emplace();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_->path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir_->path());
  }
  void OnTestEnd(const ::testing::TestInfo &) override { dir_.reset(); }
  std::optional<QTemporaryDir> dir_;
};

} // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new TFreshSettings);
  return RUN_ALL_TESTS();
}
