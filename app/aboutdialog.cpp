// SPDX-License-Identifier: GPL-3.0-or-later
// The about box.
#include "app/aboutdialog.h"

#include "app/appresources.h"
#include "app/errorbox.h"
#include "app/systemname.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace {

// The caption's first part; Create appends " - " and the running system's name to it.
const QString CaptionTitle = QStringLiteral("Tarvel Module 21");
const QString VersionText = QStringLiteral("Program version: ");
const QString PurposeText = QStringLiteral("Editor for module 21 (SMART attributes) of a drive's service area.");
const QString HintText = QStringLiteral("Open a module 21 file, change its SMART attributes or its bytes and save it "
                                        "back with an updated checksum.");
const QString DocumentationText = QStringLiteral("Click the picture for the docs");

// The program's icon, doubled, on a transparent picture.
QPixmap Picture() {
  // 104 by 80 pixels matches the geometry the constructor gives Image1, so the label shows the
  // picture as drawn; the icon fills a 64 by 64 square, 20 pixels from the left and 8 from the
  // top.
  QPixmap picture(104, 80);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  // The icon is scaled into the 64 by 64 square with smooth filtering rather than nearest-pixel
  // sampling.
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawPixmap(QRect(20, 8, 64, 64), QPixmap(QStringLiteral(":/app/tarvel.png")));
  return picture;
}

// Makes an 8-point label at a fixed position in parent and sizes it to its text; parent owns the
// label through Qt's parent-child tree, so the caller only keeps the pointer.
QLabel *RunTimeLabel(QWidget *parent, int left, int top, bool bold, const QString &text) {
  auto *label = new QLabel(parent);
  QFont font = label->font();
  font.setPointSize(8);
  font.setBold(bold);
  label->setFont(font);
  label->setText(text);
  label->move(left, top);
  // The box has no layout, so the label is sized here, after its font and text are both set.
  label->adjustSize();
  return label;
}

} // namespace

// The flags keep the box on top, with a title bar, system menu and close button;
// CustomizeWindowHint drops the other default title-bar buttons.
TdlgAbout::TdlgAbout(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint |
                          Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
  // The icon paths below need the resources registered first; InitAppResources registers them only
  // once, however many boxes are made.
  InitAppResources();
  QFont font(QStringLiteral("Tahoma"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(13);
  setFont(font);
  // Every child is placed by absolute geometry, not by a layout, so the size is fixed to match.
  setFixedSize(521, 110);
  setWindowIcon(QIcon(QStringLiteral(":/app/tarvel.png")));

  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(9, 17, 104, 80);
  Image1->setPixmap(Picture());
  Image1->setCursor(Qt::PointingHandCursor);
  // QLabel has no click signal: the dialog's eventFilter turns a left-button release on the
  // picture into Image1Click.
  Image1->installEventFilter(this);

  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  OKBtn->setGeometry(242, 78, 75, 24);
  // Enter closes the box through OKBtnClick.
  OKBtn->setDefault(true);
  connect(OKBtn, &QPushButton::clicked, this, &TdlgAbout::OKBtnClick);

  btWdc = new QPushButton(style()->standardIcon(QStyle::SP_DriveHDIcon), QStringLiteral("Warranty"), this);
  btWdc->setObjectName(QStringLiteral("btWdc"));
  btWdc->setGeometry(401, 70, 107, 34);
  btWdc->setCursor(Qt::PointingHandCursor);
  btWdc->setToolTip(QStringLiteral("WDC Warranty Check for End User"));
  // Not auto-default, so focusing this button does not take Enter away from OK.
  btWdc->setAutoDefault(false);
  connect(btWdc, &QPushButton::clicked, this, &TdlgAbout::btWdcClick);
}

// The constructor builds the fixed controls; Create adds what depends on the running program and
// system, so a box made by the constructor alone has null Label1 to Label3 and an empty FormHint.
TdlgAbout *TdlgAbout::Create(QWidget *parent) {
  auto *box = new TdlgAbout(parent);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->Label1 = RunTimeLabel(box, 180, 10, true, VersionText + sysname::FileVersionText());
  box->Label2 = RunTimeLabel(box, 122, 35, false, PurposeText);
  box->Label3 = RunTimeLabel(box, 170, 58, true, DocumentationText);
  box->setWindowTitle(CaptionTitle + QStringLiteral(" - ") + sysname::WindowsName());
  box->FormHint = HintText;
  // The tooltip shows the full local path the click will open.
  box->Image1->setToolTip(DocumentationUrl().toString());
  return box;
}

QUrl TdlgAbout::DocumentationUrl() {
  // Resolved against the executable's folder, not the working directory, so the relative
  // DocumentationAddress holds wherever the program is started; cleanPath folds away the ".."
  // step.
  const QDir programDir(QCoreApplication::applicationDirPath());
  return QUrl::fromLocalFile(QDir::cleanPath(programDir.absoluteFilePath(QString::fromLatin1(DocumentationAddress))));
}

QUrl TdlgAbout::WarrantyCheckUrl() { return QUrl(QString::fromLatin1(WarrantyCheckAddress)); }

void TdlgAbout::OKBtnClick() { accept(); }

// A browser that cannot be started is no error of Tarvel's.
void TdlgAbout::Image1Click() { (void)QDesktopServices::openUrl(DocumentationUrl()); }

// As with the picture, the result of openUrl is discarded.
void TdlgAbout::btWdcClick() { (void)QDesktopServices::openUrl(WarrantyCheckUrl()); }

// The hint Create set, shown in the error box's informational form.
void TdlgAbout::FormDblClick() { errorbox::Inform(FormHint); }

bool TdlgAbout::eventFilter(QObject *watched, QEvent *event) {
  // Only a left release inside the picture counts, so pressing on it and dragging off before
  // releasing opens nothing; a handled release is consumed.
  if (watched == Image1 && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton &&
      Image1->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint())) {
    Image1Click();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TdlgAbout::mouseDoubleClickEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton)
    FormDblClick();
  // The base handler still runs after the hint, so Qt's own double-click handling goes on.
  QDialog::mouseDoubleClickEvent(event);
}

void TdlgAbout::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  // Centred on the parent's screen when there is a parent, else on the primary screen; either may
  // be null, hence the check.
  const QScreen *screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
  if (screen) {
    // frameGeometry includes the window frame, so the whole window is centred in the screen's
    // available area; done after the base showEvent, when the frame is known.
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
}
