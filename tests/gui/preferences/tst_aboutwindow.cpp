/*
 * Drives the About box through its static entry points and checks its texts, fixed frame, layout,
 * placement, closing rules and link. One start-up serves every test. Cleanup closes any box still
 * open and clears the recorded desktop requests, so each test gets a fresh box from showAbout
 * unless it keeps one itself. There is at most one box: exists and instance report the current
 * box, showAbout returns it or makes one, and Close removes it. The box is deleted only after the
 * call returns, so tests hold it in a QPointer and wait for that pointer to become null.
 */
#include "core/web/Maker.h"
#include "gui/Startup.h"
#include "gui/app/App.h"
#include "gui/mainwindow/frame/Window1.h"
#include "gui/platform/Desktop.h"
#include "gui/platform/FormLayout.h"
#include "gui/platform/Pictures.h"
#include "gui/platform/StaticText.h"
#include "gui/preferences/AboutWindow.h"
#include "support/MainWindowDriver.h"
#include "support/TestWindows.h"

#include <QCloseEvent>
#include <QEnterEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSpontaneKeyEvent>
#include <QWindow>

class TestAboutWindow : public QObject
{
    Q_OBJECT

    static void closeBox()
    {
        // With no box open there is nothing to close, so cleanup does nothing after a test that
        // closed its own box.
        if (!AboutWindow::exists())
            return;
        // The QPointer clears itself when the box is deleted, which can happen after
        // CloseAbout_Action returns; QTRY_VERIFY keeps handling events until then, so the next
        // test cannot reach the old box.
        QPointer<AboutWindow> box = AboutWindow::instance();
        box->CloseAbout_Action();
        QTRY_VERIFY(box.isNull());
    }

    // Gives the control's rectangle in the coordinates of its top-level window, however deeply it
    // is nested, so StaticText1 inside GroupBox1 still reads 55,250 and can be compared with the
    // form's places.
    static QRect windowRect(const QWidget *control)
    {
        return QRect(control->mapTo(control->window(), QPoint(0, 0)), control->size());
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A fresh data folder keeps settings left by earlier runs from changing the start-up that
        // all tests share.
        TestEnv::removeDataFolder();
        QVERIFY(Startup::start());
    }

    void cleanupTestCase() { Startup::shutDown(); }

    void cleanup()
    {
        // Runs after every test, passed or failed, so a box left open or a link request from one
        // test does not reach the next.
        closeBox();
        Desktop::clearRequests();
    }

    void texts()
    {
        AboutWindow *box = AboutWindow::showAbout();
        QVERIFY(box->isVisible());
        QCOMPARE(box->objectName(), QStringLiteral("AboutWindow"));
        QCOMPARE(App::instance()->AppTitle, QStringLiteral("VidoriumX"));
        QCOMPARE(box->windowTitle(), QStringLiteral("About VidoriumX"));
        QCOMPARE(box->StaticText0->text(), QStringLiteral("About VidoriumX\n\nVersion 1.0.0"));
        QCOMPARE(box->StaticText1->text(),
                 QStringLiteral("VidoriumX is programmed and distributed by"));
        QCOMPARE(box->StaticText2->text(), QStringLiteral("Quillsby"));
        QVERIFY(box->StaticText2->font().bold());
        QCOMPARE(box->StaticText3->text(), Maker::homePage());
        QVERIFY(Desktop::isWebAddress(Maker::homePage()));
        QCOMPARE(box->StaticText3->toolTip(), QStringLiteral("Click to go to the website"));
        QCOMPARE(box->CloseAbout->text(), QStringLiteral("Close"));
        // The update check compares five-character version texts.
        QCOMPARE(QStringLiteral(VIDORIUMX_VERSION).size(), 5);

        // No menu bar, no close button and no minimise or zoom buttons; equal minimum and maximum
        // sizes hold the frame at 456 by 500, the box width that placeOver is given below.
        QVERIFY(!box->findChild<QMenuBar *>());
        QVERIFY(!(box->windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!(box->windowFlags() & Qt::WindowMinMaxButtonsHint));
        QCOMPARE(box->size(), QSize(456, 500));
        QCOMPARE(box->minimumSize(), box->maximumSize());

        const QPixmap icon = box->Canvas1->pixmap();
        QVERIFY(!icon.isNull());
        // The icon is compared pixel by pixel, through QImage, with the picture built from the
        // image and its mask.
        QCOMPARE(icon.toImage(),
                 Pictures::pixmap(QStringLiteral("Icon_128.tif"),
                                  QStringLiteral("Icon_128_mask.jpg"))
                         .toImage());
        QCOMPARE(box->Canvas1->focusPolicy(), Qt::NoFocus);
    }

    // The box has no minimise or zoom box. A window manager that draws its buttons anyway
    // and minimises, zooms or fills the screen with the box gets it back as it was.
    void minimiseAndZoomAreUndone_data()
    {
        QTest::addColumn<int>("state");
        QTest::newRow("minimised") << int(Qt::WindowMinimized);
        QTest::newRow("zoomed") << int(Qt::WindowMaximized);
        QTest::newRow("full screen") << int(Qt::WindowFullScreen);
    }

    void minimiseAndZoomAreUndone()
    {
        QFETCH(int, state);
        AboutWindow *box = AboutWindow::showAbout();
        QVERIFY(QTest::qWaitForWindowExposed(box));
        const QRect frame = box->geometry();
        // The state is asked for directly, as a window manager would ask; QTRY_COMPARE lets the
        // events that undo it be handled, and the geometry must then be exactly the one recorded
        // before.
        box->setWindowState(Qt::WindowStates(state));
        QTRY_COMPARE(box->windowState(), Qt::WindowNoState);
        QVERIFY(box->isVisible());
        QCOMPARE(box->geometry(), frame);
    }

    void form_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("rect"); // window coordinates
        QTest::addColumn<QString>("parent");
        // GroupBox1 and CloseAbout sit directly on the box and the rest inside GroupBox1, yet
        // every rectangle is in window coordinates.
        QTest::newRow("GroupBox1") << "GroupBox1" << QRect(32, 36, 390, 380) << "AboutWindow";
        QTest::newRow("StaticText1") << "StaticText1" << QRect(55, 250, 346, 20) << "GroupBox1";
        QTest::newRow("StaticText2") << "StaticText2" << QRect(55, 295, 120, 20) << "GroupBox1";
        QTest::newRow("StaticText3") << "StaticText3" << QRect(55, 315, 308, 20) << "GroupBox1";
        QTest::newRow("Canvas1") << "Canvas1" << QRect(85, 80, 128, 128) << "GroupBox1";
        QTest::newRow("StaticText0") << "StaticText0" << QRect(245, 80, 145, 60) << "GroupBox1";
        QTest::newRow("CloseAbout") << "CloseAbout" << QRect(187, 445, 80, 20) << "AboutWindow";
    }

    void form()
    {
        QFETCH(QString, name);
        QFETCH(QRect, rect);
        QFETCH(QString, parent);
        AboutWindow *box = AboutWindow::showAbout();
        // findChild searches all descendants, so a control inside the group box is found by name
        // just like one placed on the box.
        auto *control = box->findChild<QWidget *>(name);
        QVERIFY(control);
        QCOMPARE(windowRect(control), rect);
        QCOMPARE(control->parentWidget()->objectName(), parent);
        QVERIFY(control->isVisible());
        QVERIFY(control->isEnabled());
    }

    // 56 pixels above the main window's top, centred on it; a half pixel is dropped.
    void placementRule_data()
    {
        QTest::addColumn<QPoint>("mainPos");
        QTest::addColumn<int>("mainWidth");
        QTest::addColumn<QPoint>("expected");
        // Worked through: 480 + (816 - 456) / 2 = 660 and 360 - 56 = 304; with 817 the left edge
        // is 660.5 and the half is dropped.
        QTest::newRow("default frame") << QPoint(480, 360) << 816 << QPoint(660, 304);
        QTest::newRow("odd width") << QPoint(480, 360) << 817 << QPoint(660, 304);
        // A main window narrower than the box gives a negative offset: 100 + (300 - 456) / 2 = 22,
        // and with 301 the edge of 22.5 is cut to 22.
        QTest::newRow("narrower than the box") << QPoint(100, 20) << 300 << QPoint(22, -36);
        QTest::newRow("narrower, odd") << QPoint(100, 20) << 301 << QPoint(22, -36);
        // Here the edge is -300 + 0.5 = -299.5 and comes out as -299, so the half is dropped
        // toward zero on the final edge, not floored on the offset.
        QTest::newRow("left of the screen") << QPoint(-300, 10) << 457 << QPoint(-299, -46);
    }

    void placementRule()
    {
        QFETCH(QPoint, mainPos);
        QFETCH(int, mainWidth);
        QFETCH(QPoint, expected);
        QCOMPARE(FormLayout::placeOver(mainPos, mainWidth, 456), expected);
    }

    // The box is placed from the main window's position when it is made, and only then.
    void placementFollowsMainWindow()
    {
        // The main window's width is read, not assumed; the exact points 660,304 and 300,144 are
        // checked only when it has its default width of 816.
        const MainWindowDriver main;
        const int width = main->width();

        main->move(480, 360);
        QTRY_COMPARE(main->pos(), QPoint(480, 360));
        QPointer<AboutWindow> box = AboutWindow::showAbout();
        QCOMPARE(box->pos(), FormLayout::placeOver(QPoint(480, 360), width, 456));
        if (width == 816)
            QCOMPARE(box->pos(), QPoint(660, 304));

        // A further About only brings the same box forward.
        main->move(120, 200);
        QTRY_COMPARE(main->pos(), QPoint(120, 200));
        // A second showAbout returns the same object and leaves it where it was, even though the
        // main window has moved to 120,200.
        QCOMPARE(AboutWindow::showAbout(), box.data());
        QCOMPARE(box->pos(), FormLayout::placeOver(QPoint(480, 360), width, 456));

        // After Close, the next About is a new box, placed anew.
        box->setProperty("first", true);
        QTest::mouseClick(box->CloseAbout, Qt::LeftButton);
        // exists() turns false as soon as Close is clicked, while the object itself goes only once
        // its deletion is handled.
        QVERIFY(!AboutWindow::exists());
        QTRY_VERIFY(box.isNull());
        AboutWindow *next = AboutWindow::showAbout();
        QVERIFY(!next->property("first").isValid());
        // Now placed from 120,200: at the default width, 120 + 180 = 300 and 200 - 56 = 144.
        QCOMPARE(next->pos(), FormLayout::placeOver(QPoint(120, 200), width, 456));
        if (width == 816)
            QCOMPARE(next->pos(), QPoint(300, 144));
        QCOMPARE(next->StaticText0->text(), QStringLiteral("About VidoriumX\n\nVersion 1.0.0"));
    }

    void closeShowsMainWindow()
    {
        const MainWindowDriver main;
        QPointer<AboutWindow> box = AboutWindow::showAbout();
        main->hide();
        // Close shows the main window again before the box goes, so a box shown while the main
        // window is hidden does not leave it hidden.
        QTest::mouseClick(box->CloseAbout, Qt::LeftButton);
        QVERIFY(main->isVisible());
        QVERIFY(!AboutWindow::exists());
        QTRY_VERIFY(box.isNull());
    }

    // Close is neither the default nor the cancel button, and the box has no close box.
    void keysAndWindowCloseLeaveItOpen_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
        QTest::newRow("Escape") << int(Qt::Key_Escape);
        QTest::newRow("window manager close") << 0;
    }

    void keysAndWindowCloseLeaveItOpen()
    {
        QFETCH(int, key);
        QPointer<AboutWindow> box = AboutWindow::showAbout();
        QVERIFY(QTest::qWaitForWindowExposed(box));
        // Both flags are checked, so the button is neither default from the start nor made default
        // when it takes focus.
        QVERIFY(!box->CloseAbout->isDefault());
        QVERIFY(!box->CloseAbout->autoDefault());
        if (key) {
            box->CloseAbout->setFocus();
            // Each key goes first to the focused button and then to the box, so neither the
            // button's own key handling nor any default or cancel handling on the box may close
            // it.
            QTest::keyClick(box->CloseAbout, Qt::Key(key));
            QTest::keyClick(box, Qt::Key(key));
        } else {
            // What the window manager sends (Alt+F4, say) is refused.
            QCloseEvent close;
            // Marked spontaneous so that it reads as coming from the window system rather than
            // from a close() call; the box must ignore it, which leaves isAccepted false.
            QSpontaneKeyEvent::setSpontaneous(&close);
            qApp->notify(box, &close);
            QVERIFY(!close.isAccepted());
        }
        // A box that closed would be gone once what the keys posted and its deletion are
        // handled.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!box.isNull());
        QVERIFY(box->isVisible());
        // instance() must still return this very box, so a refused close also keeps the record of
        // the single box.
        QCOMPARE(AboutWindow::instance(), box.data());
    }

    void link()
    {
        AboutWindow *box = AboutWindow::showAbout();
        QLabel *link = box->StaticText3;
        // The link look is an underlined font in pure blue; it must hold before, during and after
        // hovering and after a click, while ordinary text stays black.
        auto isBlueUnderlined = [link] {
            return link->font().underline() &&
                   link->palette().color(QPalette::WindowText) == QColor(0x00, 0x00, 0xff);
        };
        QVERIFY(isBlueUnderlined());
        QCOMPARE(box->StaticText1->palette().color(QPalette::WindowText), QColor(0, 0, 0));

        const QPointF inside(5, 5);
        // The enter event at 5,5 inside the label is sent directly, as the mouse arriving would
        // send it, and must give the pointing-hand cursor; the Leave event that follows brings
        // back the arrow.
        QEnterEvent enter(inside, link->mapTo(box, inside), link->mapToGlobal(inside));
        QApplication::sendEvent(link, &enter);
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
        QVERIFY(isBlueUnderlined());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(link, &leave);
        QCOMPARE(link->cursor().shape(), Qt::ArrowCursor);
        QVERIFY(isBlueUnderlined());

        // One click records exactly one OpenUrl request whose target is the label's own text, and
        // it leaves the box open.
        QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(5, 5));
        const QList<Desktop::Request> requests = Desktop::requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.at(0).kind, Desktop::Kind::OpenUrl);
        QCOMPARE(requests.at(0).target, link->text());
        QVERIFY(isBlueUnderlined());
        QVERIFY(AboutWindow::exists());
    }
};

VX_TEST_MAIN(TestAboutWindow)
#include "tst_aboutwindow.moc"
