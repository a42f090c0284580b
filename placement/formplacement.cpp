// SPDX-License-Identifier: GPL-3.0-or-later
// Window placement persistence.
#include "placement/formplacement.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScopeGuard>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <limits>

using namespace placement;

namespace {

// The value names inside the section's group; Flags, ShowCmd, MinMaxPos and NormPos hold Windows
// placement numbers as text, and the two position values are also written under a second name that
// carries the screen resolution.
const QString FormVersionName = QStringLiteral("FormVersion");
const QString FlagsName = QStringLiteral("Flags");
const QString ShowCmdName = QStringLiteral("ShowCmd");
const QString PixelsPerInchName = QStringLiteral("PixelsPerInch");
const QString MinMaxPosName = QStringLiteral("MinMaxPos");
const QString NormPosName = QStringLiteral("NormPos");
const QString VisibleName = QStringLiteral("Visible");
const QString ActiveControlName = QStringLiteral("ActiveControl");

// An unquoted "1,2,3,4" written by hand reads back as a list.
QString ValueText(const QVariant &value) {
  // QSettings reads an unquoted comma list in an INI file back as a string list; joining it with
  // commas restores the "1,2,3,4" text that ParseFourInts and toInt expect, so a hand-edited value
  // reads like a written one.
  if (value.typeId() == QMetaType::QStringList)
    return value.toStringList().join(QLatin1Char(','));
  return value.toString();
}

// Falls back to the primary screen; when there is no screen at all, the two helpers below give 96
// dots per inch and an empty size.
QScreen *ScreenOf(const QWidget *form) {
  QScreen *screen = form->screen();
  return screen ? screen : QGuiApplication::primaryScreen();
}

// Saved as PixelsPerInch; a restore takes stored positions only when the stored number equals this
// one, so a placement saved at 96 is ignored at 144.
int PixelsPerInch(const QWidget *form) {
  const QScreen *screen = ScreenOf(form);
  return screen ? qRound(screen->logicalDotsPerInch()) : 96;
}

// The whole screen, not its available area; it only forms the resolution part of value names, e.g.
// NormPos(1920x1080).
QSize Resolution(const QWidget *form) {
  const QScreen *screen = ScreenOf(form);
  return screen ? screen->geometry().size() : QSize();
}

// Null until the window manager has framed the window, which is why SetWindowPlacement may have to
// fit the window again later.
QMargins FrameMargins(const QWidget *form) {
  const QWindow *window = form->windowHandle();
  return window ? window->frameMargins() : QMargins();
}

// Available areas leave out task bars and docks; FitOnScreen keeps the frame within them.
QList<QRect> AvailableScreens() {
  QList<QRect> areas;
  for (const QScreen *screen : QGuiApplication::screens())
    areas << screen->availableGeometry();
  return areas;
}

// Equal minimum and maximum sizes or the fixed-size dialog hint make a form not sizeable, and a
// restore then takes only the stored place, not the stored size.
bool Sizeable(const QWidget *form) {
  return form->minimumSize() != form->maximumSize() && !(form->windowFlags() & Qt::MSWindowsFixedSizeDialogHint);
}

} // namespace

// Only a top-level window starts with state and position options; a child widget starts with none.
// The form is the parent, so the component goes with it, and the event filter sees show and close
// before the form does.
TFormPlacement::TFormPlacement(QWidget *form) : QObject(form), form_(form) {
  if (form && form->isWindow())
    Options = TPlacementOption::fpState | TPlacementOption::fpPosition;
  if (form)
    form->installEventFilter(this);
}

TFormPlacement::~TFormPlacement() {
  if (form_)
    form_->removeEventFilter(this);
  if (frameWatched_)
    frameWatched_->removeEventFilter(this);
}

// With IniSection empty, a form of class TfmMain gives the group "TfmMain"; with no form and no
// IniSection the group name is empty.
QString TFormPlacement::SectionName() const {
  if (!IniSection.isEmpty() || !form_)
    return IniSection;
  return QString::fromLatin1(form_->metaObject()->className());
}

// The store's name comes from IniFileName, else the application name, else the executable's base
// name. Only prLocalMachine selects the system scope; every other root uses the user scope.
std::unique_ptr<QSettings> TFormPlacement::OpenStore() const {
  QString application = IniFileName;
  if (application.isEmpty())
    application = QCoreApplication::applicationName();
  if (application.isEmpty())
    application = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
  const QSettings::Scope scope =
      RegistryRoot == TPlacementRegRoot::prLocalMachine ? QSettings::SystemScope : QSettings::UserScope;
  std::unique_ptr<QSettings> store;
#ifdef Q_OS_WIN
  if (UseRegistry) {
    // The key sits right under the root, as the registry layout has it.
    const QString root = scope == QSettings::SystemScope ? QStringLiteral("HKEY_LOCAL_MACHINE\\")
                                                         : QStringLiteral("HKEY_CURRENT_USER\\");
    const QString key = IniFileName.isEmpty() ? QStringLiteral("Software\\") + application : IniFileName;
    store = std::make_unique<QSettings>(root + key, QSettings::NativeFormat);
  }
#endif
  // Every platform except Windows with UseRegistry opens the store by organisation and application
  // name, in native format with UseRegistry and as INI otherwise.
  if (!store)
    store = std::make_unique<QSettings>(UseRegistry ? QSettings::NativeFormat : QSettings::IniFormat, scope,
                                        QStringLiteral("Tarvel"), application);
  // Each call returns a new store already inside the group, so callers read and write plain value
  // names.
  store->beginGroup(SectionName());
  return store;
}

// ---------------------------------------------------------------- hooks

bool TFormPlacement::eventFilter(QObject *watched, QEvent *event) {
  // Expose events reach this filter only from the QWindow that SetWindowPlacement watches; they
  // start the deferred frame check and are never consumed.
  if (form_ && watched == form_->windowHandle() && event->type() == QEvent::Expose) {
    CheckFrameOnScreen();
    return false;
  }
  if (watched != form_ || destroyed_)
    return false;
  // Only shows made by the application restore; spontaneous ones from the window system do not.
  // Restoring before the form's own show handler lets that handler see the restored geometry.
  if (event->type() == QEvent::Show && !event->spontaneous()) {
    if (Active)
      RestoreFormPlacement();
    return false; // the form's own show handler runs next
  }
  // The close is sent to the form again while resendingClose_ lets that second pass through to the
  // form's handler; the guard clears the flag when the block ends. Returning true stops the first
  // delivery, so the handler runs only once, and only a close it accepted is saved.
  if (event->type() == QEvent::Close && !resendingClose_) {
    // The form's own close handler decides first whether it may close.
    {
      resendingClose_ = true;
      const auto resent = qScopeGuard([this] { resendingClose_ = false; });
      QCoreApplication::sendEvent(form_, event);
    }
    if (event->isAccepted() && Active && form_ && form_->isWindow())
      SaveFormPlacement();
    return true;
  }
  return false;
}

// A second call does nothing; savingAtDestroy_ makes the save write Visible as "1".
void TFormPlacement::FormDestroy() {
  if (destroyed_)
    return;
  if (Active && !saveDone_) {
    savingAtDestroy_ = true;
    const auto saved = qScopeGuard([this] { savingAtDestroy_ = false; });
    SaveFormPlacement();
  }
  destroyed_ = true;
}

// ---------------------------------------------------------------- runs

void TFormPlacement::RestoreFormPlacement() {
  if (!form_)
    return;
  // A new restore allows FormDestroy to save again unless a close saves first.
  saveDone_ = false;
  errors_.clear();
  const std::unique_ptr<QSettings> store = OpenStore();
  // A missing FormVersion reads as 0, so with Version 0 the values are always read; a higher
  // Version ignores stores written with a lower one.
  if (ReadInt(*store, FormVersionName, 0) >= Version) {
    ReadPlacementValues(*store);
    restoreDone_ = true;
    if (OnRestorePlacement)
      OnRestorePlacement();
    if (Options & TPlacementOption::fpActiveControl) {
      const QString name = ValueText(store->value(ActiveControlName));
      // The control is looked up by object name among all descendants and gets focus only if it is
      // enabled and can take focus.
      QWidget *control = name.isEmpty() ? nullptr : form_->findChild<QWidget *>(name);
      if (control && control->isEnabled() && control->focusPolicy() != Qt::NoFocus)
        control->setFocus();
    }
  }
  // A store that is too old still counts as restored, so the following save is allowed and writes
  // the current version.
  restoreDone_ = true;
  // Windows keeps a maximized window's frame just off the screen; here the
  // window manager places maximized windows, so nothing is adjusted.
  ReportErrors(*store);
}

void TFormPlacement::SaveFormPlacement() {
  // An active component saves only after a restore, so a form closed before it was ever shown does
  // not overwrite the store with defaults; an inactive one saves at any time.
  if (!form_ || (!restoreDone_ && Active))
    return;
  errors_.clear();
  const std::unique_ptr<QSettings> store = OpenStore();
  store->setValue(FormVersionName, QString::number(Version));
  WritePlacementValues(*store);
  if (OnSavePlacement)
    OnSavePlacement();
  saveDone_ = true;
  // Writing now makes status() report write errors for ReportErrors.
  store->sync();
  ReportErrors(*store);
}

// The store's status joins the errors ReadInt collected during the run; a report is shown at most
// once in the component's lifetime, repeats being dropped.
void TFormPlacement::ReportErrors(const QSettings &store) {
  switch (store.status()) {
  case QSettings::NoError:
    break;
  case QSettings::AccessError:
    errors_ << QStringLiteral("The settings file cannot be read or written.");
    break;
  case QSettings::FormatError:
    errors_ << QStringLiteral("The settings file is not in the expected format.");
    break;
  }
  if (errors_.isEmpty())
    return;
  const QString report = QStringLiteral("Window placement settings in %1:\n%2")
                             .arg(QDir::toNativeSeparators(store.fileName()), errors_.join(QLatin1Char('\n')));
  errors_.clear();
  if (shownReports_.contains(report))
    return;
  shownReports_ << report;
  if (OnError)
    OnError(report);
  else
    QMessageBox::critical(form_, QCoreApplication::applicationName(), report);
}

// ---------------------------------------------------------------- values

int TFormPlacement::ReadInt(QSettings &store, const QString &name, int fallback) {
  // A missing value gives the fallback silently; a present non-number records an error and gives
  // the fallback too. " 12 " reads as 12, "12px" is an error.
  const QVariant value = store.value(name);
  if (!value.isValid())
    return fallback;
  const QString text = ValueText(value);
  bool ok = false;
  const int number = text.trimmed().toInt(&ok);
  if (ok)
    return number;
  errors_ << QStringLiteral("The value \"%1\" of %2 is not a number.").arg(text, name);
  return fallback;
}

std::optional<QString> TFormPlacement::ReadResolutionValue(QSettings &store, const QString &name) {
  // For NormPos on a 1920x1080 screen, NormPos(1920x1080) is tried before NormPos, so a value
  // saved at this resolution wins over the latest one saved at another.
  for (const QString &key : {ResolutionName(name, Resolution(form_)), name}) {
    const QVariant value = store.value(key);
    if (value.isValid())
      return ValueText(value);
  }
  return std::nullopt;
}

void TFormPlacement::ReadPlacementValues(QSettings &store) {
  if (!(Options & (TPlacementOption::fpState | TPlacementOption::fpPosition)))
    return;
  // Unstored numbers keep the current placement. A window not yet visible gets SW_HIDE, which
  // ShowState maps to Default, so SetWindowPlacement then leaves its state alone.
  TWindowPlacement p = GetWindowPlacement();
  if (!form_->windowHandle() || !form_->windowHandle()->isVisible())
    p.showCmd = SW_HIDE;
  if (Options & TPlacementOption::fpPosition) {
    p.flags = ReadInt(store, FlagsName, p.flags);
    const std::optional<QString> minMax = ReadResolutionValue(store, MinMaxPosName);
    if (minMax) {
      const auto n = ParseFourInts(*minMax);
      p.minX = n[0].value_or(0);
      p.minY = n[1].value_or(0);
      p.maxX = n[2].value_or(0);
      p.maxY = n[3].value_or(0);
    }
    const std::optional<QString> norm = ReadResolutionValue(store, NormPosName);
    if (norm) {
      // Missing or bad numbers keep the form's current edges: "10,20" on a form at 0,0 sized
      // 800x600 gives 10,20,800,600.
      const auto n = ParseFourInts(*norm);
      const QRect g = form_->geometry();
      p.normalPosition = {n[0].value_or(g.left()), n[1].value_or(g.top()), n[2].value_or(g.left() + g.width()),
                          n[3].value_or(g.top() + g.height())};
    }
    const int ppi = PixelsPerInch(form_);
    // A missing PixelsPerInch reads as the current value and so counts as a match.
    if ((minMax || norm) && ReadInt(store, PixelsPerInchName, ppi) == ppi) {
      if (!Sizeable(form_)) {
        // Only the place is taken; the form keeps its own size, also far
        // out at the end of the numbers.
        TRectL &n = p.normalPosition;
        // Keeps left plus width within int: a left of INT_MAX with width 300 becomes INT_MAX -
        // 300, so right is INT_MAX without overflow.
        n.left = std::min(n.left, std::numeric_limits<int>::max() - form_->width());
        n.top = std::min(n.top, std::numeric_limits<int>::max() - form_->height());
        n.right = n.left + form_->width();
        n.bottom = n.top + form_->height();
      }
      // An empty or inverted rectangle (right not greater than left) is not applied.
      if (p.normalPosition.right > p.normalPosition.left)
        SetWindowPlacement(p);
    }
  }
  if (Options & TPlacementOption::fpState) {
    // A missing ShowCmd reads as 0, which maps to Default and so shows the window normal below.
    const TShowState state = ShowState(ReadInt(store, ShowCmdName, 0));
    if (state == TShowState::Minimized) {
      // Shown first, maximized when it is to come back maximized (the
      // state stays under the minimized one); minimizing waits until the
      // window is up.
      form_->setWindowState(p.flags & WPF_RESTORETOMAXIMIZED ? Qt::WindowMaximized : Qt::WindowNoState);
      // The pointer copy makes the late minimize do nothing if the form is gone; returning here
      // skips the update.
      QTimer::singleShot(0, form_, [form = form_] {
        if (form)
          form->setWindowState(form->windowState() | Qt::WindowMinimized);
      });
      return;
    }
    form_->setWindowState(state == TShowState::Maximized ? Qt::WindowMaximized : Qt::WindowNoState);
  }
  form_->update();
}

void TFormPlacement::WritePlacementValues(QSettings &store) {
  if (Options & (TPlacementOption::fpState | TPlacementOption::fpPosition))
    WriteWindowPlacement(store);
  // Visible is "1" only for the save made from FormDestroy, "0" for a save on close or a direct
  // call.
  store.setValue(VisibleName, savingAtDestroy_ ? QStringLiteral("1") : QStringLiteral("0"));
  if (Options & TPlacementOption::fpActiveControl) {
    const QWidget *control = form_->focusWidget();
    // Without a focused, named widget, the ActiveControl value already in the store is kept.
    if (control && !control->objectName().isEmpty())
      store.setValue(ActiveControlName, control->objectName());
  }
}

void TFormPlacement::WriteWindowPlacement(QSettings &store) {
  const TWindowPlacement p = GetWindowPlacement();
  store.setValue(FlagsName, QString::number(p.flags));
  store.setValue(ShowCmdName, QString::number(p.showCmd));
  store.setValue(PixelsPerInchName, QString::number(PixelsPerInch(form_)));
  const QSize resolution = Resolution(form_);
  const QString minMax = FormatFourInts(p.minX, p.minY, p.maxX, p.maxY);
  const QString norm =
      FormatFourInts(p.normalPosition.left, p.normalPosition.top, p.normalPosition.right, p.normalPosition.bottom);
  // Each position goes under the resolution name and the plain name: the next restore at this
  // resolution prefers the first, any other resolution without its own value takes the latest.
  store.setValue(ResolutionName(MinMaxPosName, resolution), minMax);
  store.setValue(MinMaxPosName, minMax);
  store.setValue(ResolutionName(NormPosName, resolution), norm);
  store.setValue(NormPosName, norm);
}

// ---------------------------------------------------------------- placement

void TFormPlacement::CheckFrameOnScreen() {
  QWindow *window = form_->windowHandle();
  // Runs once per SetWindowPlacement, after the window is exposed and framed.
  if (!frameCheckPending_ || !window || !window->isExposed())
    return;
  const QMargins frame = window->frameMargins();
  if (frame.isNull())
    return; // not framed (yet)
  frameCheckPending_ = false;
  // A maximized window is placed by the window manager; its geometry
  // changes under the check while it goes back to normal.
  if (frame == assumedFrame_ || form_->windowState() != Qt::WindowNoState)
    return;
  const QRect g = form_->geometry();
  const QRect fitted =
      FitOnScreen({g.left(), g.top(), g.left() + g.width(), g.top() + g.height()}, frame, AvailableScreens());
  if (fitted != g)
    form_->setGeometry(fitted);
}

// Minimized wins over maximized, adding WPF_RESTORETOMAXIMIZED when both are set; full screen is
// saved as maximized. A form at 100,50 sized 800x600 gives the normal rectangle 100,50,900,650.
TWindowPlacement TFormPlacement::GetWindowPlacement() const {
  TWindowPlacement p;
  const Qt::WindowStates state = form_->windowState();
  if (state & Qt::WindowMinimized) {
    p.showCmd = SW_SHOWMINIMIZED;
    if (state & (Qt::WindowMaximized | Qt::WindowFullScreen))
      p.flags |= WPF_RESTORETOMAXIMIZED;
  } else if (state & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
    p.showCmd = SW_SHOWMAXIMIZED;
  }
  QRect normal = form_->normalGeometry();
  if (!normal.isValid())
    normal = form_->geometry();
  p.normalPosition = {normal.left(), normal.top(), normal.left() + normal.width(), normal.top() + normal.height()};
  return p;
}

void TFormPlacement::SetWindowPlacement(const TWindowPlacement &p) {
  // A place on a monitor that is gone now, a size from a larger one or a
  // title bar above the screen would leave the window unreachable.
  assumedFrame_ = FrameMargins(form_);
  // The frame known now is null for an unframed window, and then the client rectangle alone is
  // fitted.
  const QRect rect = FitOnScreen(p.normalPosition, assumedFrame_, AvailableScreens());
  // A window not yet shown has no frame; the first time it is shown with
  // one, the frame is checked again.
  if (QWindow *window = form_->windowHandle()) {
    // The QWindow gets this filter once; later calls only set the check pending again.
    frameCheckPending_ = true;
    if (frameWatched_ != window) {
      window->installEventFilter(this);
      frameWatched_ = window;
    }
  }
  const Qt::WindowStates state = form_->windowState();
  // A maximized window goes to normal, takes the fitted geometry and is maximized again, so
  // un-maximizing brings back the fitted rectangle.
  if (state & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) {
    // Only a normal window takes a geometry as its restored rectangle.
    form_->setWindowState(Qt::WindowNoState);
    form_->setGeometry(rect);
    form_->setWindowState(state);
  } else {
    form_->setGeometry(rect);
  }
  // Default, from SW_HIDE or an unknown number, keeps the state set above.
  switch (ShowState(p.showCmd)) {
  case TShowState::Normal:
    form_->setWindowState(Qt::WindowNoState);
    break;
  case TShowState::Maximized:
    form_->setWindowState(Qt::WindowMaximized);
    break;
  case TShowState::Minimized:
    form_->setWindowState(p.flags & WPF_RESTORETOMAXIMIZED ? Qt::WindowMinimized | Qt::WindowMaximized
                                                           : Qt::WindowMinimized);
    break;
  case TShowState::Default:
    break;
  }
}
