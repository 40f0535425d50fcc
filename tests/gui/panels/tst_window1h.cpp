#include "gui/Startup.h"
#include "gui/app/MenuBar1.h"
#include "gui/app/WindowExtensions.h"
#include "gui/mainwindow/frame/Window1.h"
#include "gui/panels/Window1h.h"
#include "support/MainWindowDriver.h"
#include "support/TestWindows.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QSlider>
#include <QTimer>

namespace {

// How long a test waits for the notice's two-second tick: room for a busy machine, where the
// tick comes late but never early.
constexpr int kTickWait = 30000;

void closeNotice()
{
    if (!Window1h::exists())
        return;
    QPointer<Window1h> notice = Window1h::instance();
    notice->close();
    QTRY_VERIFY(notice.isNull());
}

QRect contentRect(const QWidget *control)
{
    return QRect(control->mapTo(
                         control->window()->findChild<QWidget *>(QStringLiteral("Window1hContent")),
                         QPoint(0, 0)),
                 control->size());
}

} // namespace

class TestWindow1h : public QObject
{
    Q_OBJECT

    QPoint m_mainAt;
    QSize m_mainSize;

private Q_SLOTS:
    void initTestCase()
    {
        TestEnv::removeDataFolder();
        QVERIFY(Startup::start());
        const MainWindowDriver main;
        QVERIFY(QTest::qWaitForWindowExposed(main));
        m_mainAt = main->pos();
        m_mainSize = main->size();
    }

    void cleanupTestCase() { Startup::shutDown(); }

    void cleanup()
    {
        closeNotice();
        const MainWindowDriver main;
        main->resize(m_mainSize);
        main->move(m_mainAt);
    }

    void text_data()
    {
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<QString>("text");
        QTest::newRow("a.mov") << "a.mov"
                               << "\"a.mov\" trashed...";
        QTest::newRow("blanks") << "My Holiday 2026.mp4"
                                << "\"My Holiday 2026.mp4\" trashed...";
        QTest::newRow("quotes in the name") << "say \"hi\".m4v"
                                            << "\"say \"hi\".m4v\" trashed...";
        QTest::newRow("accents") << QString::fromUtf8("été à Zürich.mkv")
                                 << QString::fromUtf8("\"été à Zürich.mkv\" trashed...");
        QTest::newRow("markup stays text") << "<b>x</b> & y.avi"
                                           << "\"<b>x</b> & y.avi\" trashed...";
    }

    void text()
    {
        QFETCH(QString, displayName);
        QFETCH(QString, text);
        QCOMPARE(Window1h::trashedText(displayName), text);
        Window1h *notice = Window1h::showTrashed(displayName);
        QCOMPARE(notice->StaticText1->text(), text);
        QCOMPARE(notice->StaticText1->textFormat(), Qt::PlainText);
    }

    void form()
    {
        Window1h *notice = Window1h::instance();
        QCOMPARE(notice->objectName(), QStringLiteral("Window1h"));
        QCOMPARE(notice->windowTitle(), QStringLiteral("VidoriumX"));
        QCOMPARE(notice->content()->size(), QSize(260, 60));
        QCOMPARE(notice->content()->minimumSize(), QSize(260, 60));
        QCOMPARE(notice->content()->maximumSize(), QSize(1920, 1200));
        QVERIFY(notice->isVisible());
        QCOMPARE(WindowExtensions::opacity(notice), 1.0f);
        // It does not take the keyboard from the main window (the offscreen platform
        // activates every window it shows, so only the request can be seen here).
        QVERIFY(notice->testAttribute(Qt::WA_ShowWithoutActivating));

        QLabel *label = notice->findChild<QLabel *>(QStringLiteral("StaticText1"));
        QCOMPARE(label, notice->StaticText1);
        QVERIFY(label->text().isEmpty());
        QCOMPARE(contentRect(label), QRect(20, 20, 220, 20));
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0xFF, 0xFF, 0xFF));
        QCOMPARE(label->font().pixelSize(), 10);
        QVERIFY(!label->wordWrap());
        QVERIFY(label->alignment() & Qt::AlignLeft);

        // A two-second timer that repeats and runs from the notice's creation.
        QTimer *timer = notice->findChild<QTimer *>(QStringLiteral("Timer1"));
        QCOMPARE(timer, notice->Timer1);
        QCOMPARE(timer->interval(), 2000);
        QVERIFY(!timer->isSingleShot());
        QCOMPARE(timer->timerType(), Qt::PreciseTimer);
        QVERIFY(timer->isActive());
    }

    void placement_data()
    {
        QTest::addColumn<QPoint>("mainAt");
        QTest::addColumn<int>("mainWidth");
        QTest::addColumn<QPoint>("noticeAt");
        QTest::newRow("example") << QPoint(100, 200) << 816 << QPoint(922, 200);
        QTest::newRow("settings' default place") << QPoint(480, 360) << 816 << QPoint(1302, 360);
        QTest::newRow("wider main window") << QPoint(0, 40) << 1000 << QPoint(1006, 40);
        QTest::newRow("narrowest main window") << QPoint(30, 25) << 410 << QPoint(446, 25);
    }

    // Level with the main window's top, 6 pixels right of its right edge; placed once,
    // when it opens.
    void placement()
    {
        QFETCH(QPoint, mainAt);
        QFETCH(int, mainWidth);
        QFETCH(QPoint, noticeAt);
        const MainWindowDriver main;
        main->resize(mainWidth, main->height());
        main->move(mainAt);
        QTRY_COMPARE(main->width(), mainWidth);
        QCOMPARE(main->pos(), mainAt);

        Window1h *notice = Window1h::showTrashed(QStringLiteral("a.mov"));
        QCOMPARE(notice->pos(), noticeAt);

        main->move(mainAt + QPoint(50, 70));
        QCOMPARE(Window1h::showTrashed(QStringLiteral("b.mov"))->pos(), noticeAt);
    }

    // A notice whose place would put its right edge off the screen is moved in just as far
    // as it must to stand whole on it, still level with the main window's top: here the main
    // window stands at 480,360, grown to 1000 pixels on the 1600 x 1200 screen.
    void placementMovedInToStandWhole()
    {
        const MainWindowDriver main;
        main->resize(1000, main->height());
        main->move(480, 360);
        QTRY_COMPARE(main->width(), 1000);
        const QRect screen = main->screen()->availableGeometry();
        QCOMPARE(screen, QRect(0, 0, 1600, 1200));

        Window1h *notice = Window1h::showTrashed(QStringLiteral("a.mov"));
        const QRect frame = notice->frameGeometry();
        QVERIFY(QRect(QPoint(1486, 360), frame.size()).right() > screen.right());
        QCOMPARE(frame.topRight(), QPoint(screen.right(), 360));
    }

    // The tick dims the notice to the floor and closes it; the closed notice is destroyed.
    void tickDimsAndCloses()
    {
        QPointer<Window1h> notice = Window1h::showTrashed(QStringLiteral("a.mov"));
        notice->Timer1_Action();
        QCOMPARE(notice->Slider1->value(), 0);
        QCOMPARE(WindowExtensions::opacity(notice), 0.1f);
        QVERIFY(notice->isClosed());
        QVERIFY(!notice->isVisible());
        QVERIFY(!notice->Timer1->isActive());
        QVERIFY(!Window1h::exists());
        QTRY_VERIFY(notice.isNull());
    }

    // Left alone, the notice closes at the first tick, two seconds after it was made.
    void closesOnTheFirstTick()
    {
        QElapsedTimer clock;
        clock.start();
        QPointer<Window1h> notice = Window1h::showTrashed(QStringLiteral("a.mov"));
        QVERIFY(notice->isVisible());
        QSignalSpy ticks(notice->Timer1, &QTimer::timeout);
        QTRY_VERIFY_WITH_TIMEOUT(notice.isNull(), kTickWait);
        QCOMPARE(ticks.size(), 1);
        QVERIFY2(clock.elapsed() >= 1990, qPrintable(QString::number(clock.elapsed())));
    }

    // A second trash while the notice is open replaces its text in place; the notice
    // still closes at the first tick counted from its creation: the timer runs on as it was.
    void touchedAgainWhileOpen()
    {
        const MainWindowDriver main;
        main->move(QPoint(100, 200));
        QElapsedTimer clock;
        clock.start();
        QPointer<Window1h> notice = Window1h::showTrashed(QStringLiteral("a.mov"));
        const QPoint at = notice->pos();
        QTimer *timer = notice->Timer1;
        QSignalSpy ticks(timer, &QTimer::timeout);

        // Touched again once half the time to the tick has run.
        QTRY_VERIFY_WITH_TIMEOUT(timer->remainingTime() < 1000, kTickWait);
        QVERIFY(!notice.isNull());
        const int remaining = timer->remainingTime();
        main->move(QPoint(300, 300));
        QCOMPARE(Window1h::showTrashed(QStringLiteral("b.mov")), notice.data());
        QCOMPARE(notice->StaticText1->text(), QStringLiteral("\"b.mov\" trashed..."));
        QCOMPARE(notice->pos(), at);
        QCOMPARE(WindowExtensions::opacity(notice), 1.0f);
        // Started again, it would have its two seconds ahead of it once more.
        QVERIFY(timer->isActive());
        QVERIFY2(timer->remainingTime() <= remaining,
                 qPrintable(QStringLiteral("%1 ms left, %2 before")
                                    .arg(timer->remainingTime())
                                    .arg(remaining)));

        QTRY_VERIFY_WITH_TIMEOUT(notice.isNull(), kTickWait);
        QCOMPARE(ticks.size(), 1);
        QVERIFY2(clock.elapsed() >= 1990, qPrintable(QString::number(clock.elapsed())));
    }

    // Closed by its close box before the tick: nothing fires on it afterwards, and the
    // next trash makes a new notice, placed anew, with a timer of its own.
    void closedEarly()
    {
        const MainWindowDriver main;
        main->move(QPoint(100, 200));
        QPointer<Window1h> first = Window1h::showTrashed(QStringLiteral("a.mov"));
        // Part of the first notice's time has run, so a timer taken over would tick early.
        QTRY_VERIFY_WITH_TIMEOUT(first->Timer1->remainingTime() < 1500, kTickWait);
        QSignalSpy firstTicks(first->Timer1, &QTimer::timeout);
        QVERIFY(first->close());
        QVERIFY(!Window1h::exists());

        // Touched again before the closed one is gone: a new notice, not the closing one.
        main->move(QPoint(150, 260));
        QElapsedTimer clock;
        clock.start();
        QPointer<Window1h> second = Window1h::showTrashed(QStringLiteral("b.mov"));
        QVERIFY(second.data() != first.data());
        QCOMPARE(second->pos(), QPoint(150 + 816 + 6, 260));
        QCOMPARE(second->StaticText1->text(), QStringLiteral("\"b.mov\" trashed..."));
        QCOMPARE(WindowExtensions::opacity(second), 1.0f);
        QSignalSpy secondTicks(second->Timer1, &QTimer::timeout);
        QTRY_VERIFY(first.isNull());

        // The first notice's timer went with it; the second closes two seconds after
        // it was made.
        QTRY_VERIFY_WITH_TIMEOUT(second.isNull(), kTickWait);
        QCOMPARE(firstTicks.size(), 0);
        QCOMPARE(secondTicks.size(), 1);
        QVERIFY2(clock.elapsed() >= 1990, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!Window1h::exists());
    }

    // Closed twice, or ticked after closing: nothing happens the second time.
    void closedTwice()
    {
        QPointer<Window1h> notice = Window1h::showTrashed(QStringLiteral("a.mov"));
        notice->close();
        notice->Timer1_Action();
        notice->close();
        QTRY_VERIFY(notice.isNull());
        QVERIFY(!Window1h::exists());
    }

    // Widening the notice widens the label (20 pixels from each side edge) and keeps it
    // at its distance from the bottom; at the form's width a long name is cut.
    void resizing()
    {
        Window1h *notice = Window1h::showTrashed(
                QStringLiteral("A rather long movie file name that does not fit the notice.mov"));
        QLabel *label = notice->StaticText1;
        QCOMPARE(label->width(), 220);
        QVERIFY(label->sizeHint().width() > label->width());

        notice->resize(notice->size() + QSize(100, 40));
        QTRY_COMPARE(notice->content()->size(), QSize(360, 100));
        QCOMPARE(contentRect(label), QRect(20, 60, 320, 20));

        notice->resize(notice->size() - QSize(100, 40));
        QTRY_COMPARE(notice->content()->size(), QSize(260, 60));
        QCOMPARE(contentRect(label), QRect(20, 20, 220, 20));
    }

    // The bar follows the panel rule from the moment the notice shows, before it is ever
    // brought to the front; File > Close is not the notice's.
    void menus()
    {
        Window1h *notice = Window1h::instance();
        QVERIFY(!MenuBar1::item(notice, QStringLiteral("MovieMenu2"))->isVisible());
        for (const char *name : {"FileQuit", "AlbumEdit", "HelpPrefs", "FileClose"})
            QVERIFY2(!MenuBar1::item(notice, QLatin1String(name))->isEnabled(), name);
        QVERIFY(!MenuBar1::isBound(notice, QStringLiteral("FileClose")));
    }
};

VX_TEST_MAIN(TestWindow1h)
#include "tst_window1h.moc"
