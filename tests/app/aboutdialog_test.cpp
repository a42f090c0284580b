// SPDX-License-Identifier: GPL-3.0-or-later
// The about box: its layout, texts, addresses and how it opens and closes.
#include "app/aboutdialog.h"
#include "app/errorbox.h"
#include "app/mainwindow.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSysInfo>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Receives the addresses the box asks the desktop to open.
class TUrlRecorder : public QObject {
  Q_OBJECT
public:
  // Addresses in the order the slot received them, so index 0 is the first click and index 1 the
  // second.
  QList<QUrl> opened;
public Q_SLOTS:
  // QDesktopServices::setUrlHandler calls its handler by method name, so Open has to be a slot for
  // the recorder to receive anything.
  void Open(const QUrl &url) { opened << url; }
};

class AboutBox : public ::testing::Test {
protected:
  void SetUp() override {
    // Every https and file address the box asks the desktop to open goes to recorder instead, so
    // the clicks can be checked without starting any other program.
    for (const char *scheme : {"https", "file"})
      QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &recorder, "Open");
    // Messages the error box would show are collected in messages instead, which lets the
    // double-click test read the hint text.
    errorbox::SetMessageSink([this](const QString &m) { messages << m; });
  }
  // The handlers and the sink point into this fixture, so they are removed here; otherwise a later
  // test would call into a destroyed recorder or list.
  void TearDown() override {
    for (const char *scheme : {"https", "file"})
      QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    errorbox::SetMessageSink({});
    // box is a QPointer, so if the box already freed itself on close it reads null here and the
    // delete does nothing.
    delete box;
  }

  // A QPointer, so when the box deletes itself on close (WA_DeleteOnClose) this turns null instead
  // of dangling, which the tests check with isNull.
  QPointer<TdlgAbout> box = TdlgAbout::Create(nullptr);
  TUrlRecorder recorder;
  QStringList messages;
};

// The suffix the caption must end with: any architecture string that contains "64", such as
// "x86_64" or "arm64", gives " x64"; anything else, such as "i386", gives " x32".
QString ExpectedSystemName() {
  const QString arch = QSysInfo::currentCpuArchitecture();
  return QSysInfo::prettyProductName() +
         (arch.contains(QLatin1String("64")) ? QStringLiteral(" x64") : QStringLiteral(" x32"));
}

} // namespace

TEST_F(AboutBox, FormLayoutAndDesignValues) {
  EXPECT_EQ(box->size(), QSize(521, 110));
  // Equal minimum and maximum sizes keep the user from resizing the box.
  EXPECT_EQ(box->minimumSize(), box->maximumSize());
  EXPECT_EQ(box->font().family(), QStringLiteral("Tahoma"));
  EXPECT_EQ(box->font().pixelSize(), 13);
  EXPECT_TRUE(box->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(box->testAttribute(Qt::WA_DeleteOnClose));
  EXPECT_EQ(box->Image1->geometry(), QRect(9, 17, 104, 80));
  // The picture is the program's icon on a transparent ground.
  const QImage picture = box->Image1->pixmap().toImage();
  // ASSERT rather than EXPECT, so the pixel reads below never fall outside a smaller image.
  ASSERT_EQ(picture.size(), QSize(104, 80));
  // Corner (0,0) fully transparent, centre (52,40) of the 104x80 picture fully opaque.
  EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(picture.pixel(52, 40)), 255);
  EXPECT_FALSE(box->windowIcon().isNull());
  EXPECT_EQ(box->Image1->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(box->OKBtn->geometry(), QRect(242, 78, 75, 24));
  EXPECT_EQ(box->OKBtn->text(), QStringLiteral("OK"));
  EXPECT_TRUE(box->OKBtn->isDefault());
  EXPECT_EQ(box->btWdc->geometry(), QRect(401, 70, 107, 34));
  EXPECT_EQ(box->btWdc->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(box->btWdc->toolTip(), QStringLiteral("WDC Warranty Check for End User"));
}

TEST_F(AboutBox, RunTimeLabelsCaptionAndVersion) {
  // Each label with its expected top-left corner and weight, checked in one loop; the x coordinate
  // tags any failure.
  const struct {
    QLabel *label;
    QPoint at;
    bool bold;
  } labels[] = {{box->Label1, {180, 10}, true}, {box->Label2, {122, 35}, false}, {box->Label3, {170, 58}, true}};
  for (const auto &l : labels) {
    ASSERT_NE(l.label, nullptr);
    EXPECT_EQ(l.label->pos(), l.at);
    EXPECT_EQ(l.label->font().bold(), l.bold) << l.at.x();
    EXPECT_EQ(l.label->font().pointSize(), 8);
    EXPECT_FALSE(l.label->text().isEmpty());
    // Each label's right edge within the box's 521-pixel width, so no text runs past the border.
    EXPECT_LE(l.label->geometry().right(), box->width()) << l.label->text().toStdString();
  }
  // TARVEL_VERSION is a string literal that joins the space at compile time, so Label1 must end
  // with one space and the version.
  EXPECT_TRUE(box->Label1->text().endsWith(QStringLiteral(" " TARVEL_VERSION))) << box->Label1->text().toStdString();
  const QString caption = box->windowTitle();
  EXPECT_TRUE(caption.endsWith(QStringLiteral(" - ") + ExpectedSystemName())) << caption.toStdString();
  EXPECT_TRUE(caption.startsWith(QStringLiteral("Tarvel"))) << caption.toStdString();
  // Hints are off for the box itself and on for the two clickable elements.
  EXPECT_TRUE(box->toolTip().isEmpty());
  EXPECT_FALSE(box->Image1->toolTip().isEmpty());
}

TEST_F(AboutBox, PictureAndButtonOpenTheirAddresses) {
  box->show();
  // The picture is clicked before the button, so opened[0] is the picture's address and opened[1]
  // the button's.
  QTest::mouseClick(box->Image1, Qt::LeftButton);
  QTest::mouseClick(box->btWdc, Qt::LeftButton);
  ASSERT_EQ(recorder.opened.size(), 2);
  // The documentation lies relative to the executable: its directory, one level up, then
  // share/doc/tarvel; cleanPath removes the "..".
  const QUrl documentation = QUrl::fromLocalFile(
      QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/doc/tarvel/README.md")));
  EXPECT_EQ(recorder.opened[0], documentation);
  EXPECT_EQ(recorder.opened[1], QUrl(QStringLiteral("https://support-en.wd.com/app/warrantystatusweb")));
  EXPECT_TRUE(box->isVisible()); // opening an address leaves the box open
}

TEST_F(AboutBox, DoubleClickShowsTheHint) {
  box->show();
  // (60,104) is on the form itself: the picture spans y 17 to 97, so the double-click reaches the
  // box and not Image1.
  QTest::mouseDClick(box, Qt::LeftButton, {}, QPoint(60, 104));
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages[0], box->FormHint);
  EXPECT_TRUE(messages[0].contains(QStringLiteral("module 21")));
}

TEST_F(AboutBox, CentredOnTheScreenAndClosedByEscapeAndOk) {
  box->show();
  const QPoint centre = box->screen()->availableGeometry().center();
  // The frame's centre may differ from the screen's available centre by at most 2 pixels in x and
  // y together, allowing for rounding.
  EXPECT_LE((box->frameGeometry().center() - centre).manhattanLength(), 2);
  QTest::keyClick(box, Qt::Key_Escape);
  EXPECT_FALSE(box->isVisible());
  // A box with WA_DeleteOnClose is freed by a deferred delete, so posted delete events must run
  // before the QPointer turns null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(box.isNull()); // freed when closed

  // A fresh box for the OK path; TearDown deletes it if an assertion stops the test before it
  // frees itself.
  box = TdlgAbout::Create(nullptr);
  int result = -1;
  // finished carries the result code, and OK must end the box with QDialog::Accepted.
  QObject::connect(box, &QDialog::finished, [&](int r) { result = r; });
  box->show();
  QTest::mouseClick(box->OKBtn, Qt::LeftButton);
  EXPECT_EQ(result, QDialog::Accepted);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(box.isNull());
}

// A plain test: no URL handlers or message sink are installed for it.
TEST(AboutCommand, OpensAModalBoxThatFreesItself) {
  TfmMain window;
  QPointer<TdlgAbout> seen;
  bool shown = false;
  QWidget *owner = nullptr;
  // trigger enters the modal box's event loop, and this zero-delay timer runs inside that loop to
  // inspect and close the box; closing any other modal widget instead keeps the test from waiting
  // forever.
  QTimer::singleShot(0, [&] {
    seen = qobject_cast<TdlgAbout *>(QApplication::activeModalWidget());
    if (seen) {
      shown = seen->isVisible();
      owner = seen->parentWidget();
      seen->OKBtn->click();
    } else if (QWidget *other = QApplication::activeModalWidget()) {
      other->close();
    }
  });
  // Returns only once the modal loop has ended, so shown and owner are set by now.
  window.miAbout->trigger();
  EXPECT_TRUE(shown);
  EXPECT_EQ(owner, &window);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(seen.isNull()); // each box frees itself; the window keeps none
}

#include "aboutdialog_test.moc"
