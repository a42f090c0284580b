// SPDX-License-Identifier: GPL-3.0-or-later
// TFormPlacement: remembers where a window was, how large and how it was
// shown. It restores the stored placement when the window is shown and
// stores it when the window closes or is destroyed.
//
// The store is QSettings with the organisation "Tarvel", the application
// IniFileName and a group named after the section (the form's class name
// when IniSection is empty), so the main window's values live under
// Tarvel/Tarvel, group TfmMain. Every value is text, in the formats of the
// Windows registry values it stands in for.
#pragma once

#include "placement/placementvalues.h"

#include <QFlags>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class QSettings;
class QWindow;

enum class TPlacementOption { fpState = 0x1, fpPosition = 0x2, fpActiveControl = 0x4 };
Q_DECLARE_FLAGS(TPlacementOptions, TPlacementOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TPlacementOptions)

// Only the current user's store and the machine-wide one exist off Windows;
// the other roots read and write the current user's.
enum class TPlacementRegRoot { prCurrentUser, prLocalMachine, prCurrentConfig, prClassesRoot, prUsers, prDynData };

class TFormPlacement : public QObject {
  Q_OBJECT
public:
  // Hooks the form's show and close events. The form's destructor calls
  // FormDestroy first, as its destroy handler would.
  explicit TFormPlacement(QWidget *form);
  ~TFormPlacement() override;

  // --- settings ---
  bool Active = true;
  QString IniFileName;
  QString IniSection;
  TPlacementOptions Options;
  bool UseRegistry = false;
  TPlacementRegRoot RegistryRoot = TPlacementRegRoot::prCurrentUser;
  int Version = 0;
  std::function<void()> OnSavePlacement;
  std::function<void()> OnRestorePlacement;
  // Shows a run's settings errors; the application hands its error box.
  // Without one a plain critical message box shows them.
  std::function<void(const QString &report)> OnError;

  [[nodiscard]] bool RestoreDone() const { return restoreDone_; }
  [[nodiscard]] bool SaveDone() const { return saveDone_; }
  [[nodiscard]] bool SavingAtDestroy() const { return savingAtDestroy_; }
  [[nodiscard]] QWidget *Form() const { return form_; }
  // The group the values are kept in.
  [[nodiscard]] QString SectionName() const;
  // A new store opened on this component's file and positioned in its group.
  [[nodiscard]] std::unique_ptr<QSettings> OpenStore() const;

  // The restore and save runs; each opens and closes the store itself and
  // reports its settings errors through OnError instead of raising.
  void RestoreFormPlacement();
  void SaveFormPlacement();
  // The form's destroy handler: saves unless a save has run since the last
  // restore.
  void FormDestroy();

  // Read or write the placement values in an open store.
  virtual void ReadPlacementValues(QSettings &store);
  virtual void WritePlacementValues(QSettings &store);

  // The window's placement as Windows would report it, and applying one.
  [[nodiscard]] placement::TWindowPlacement GetWindowPlacement() const;
  void SetWindowPlacement(const placement::TWindowPlacement &p);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  int ReadInt(QSettings &store, const QString &name, int fallback);
  // The value under the name with the current resolution, else under the
  // plain name; empty when neither exists.
  std::optional<QString> ReadResolutionValue(QSettings &store, const QString &name);
  void WriteWindowPlacement(QSettings &store);
  void ReportErrors(const QSettings &store);
  // Once the window manager has framed the restored window: the frame as
  // it really is goes on the screen too.
  void CheckFrameOnScreen();

  QPointer<QWidget> form_;
  QPointer<QWindow> frameWatched_;
  QMargins assumedFrame_;
  bool frameCheckPending_ = false;
  bool restoreDone_ = false;
  bool saveDone_ = false;
  bool savingAtDestroy_ = false;
  bool destroyed_ = false;
  bool resendingClose_ = false;
  // Problems of the current run, reported together when it ends; a report
  // once shown is not shown again.
  QStringList errors_;
  QStringList shownReports_;
};
