// How the window's thread waits for long work (LongWork through WorkProgress, as the start-up
// installs it): the windows drawn, no input taken before the progress shows, the progress after
// half a second with how far the work got, its Cancel, Escape and close button, and the window it
// shows over going during the wait. The work is a loop of the test's own that runs until the test
// lets it end or it sees the cancel.

#include "core/platform/LongWork.h"
#include "core/platform/ToolRunner.h"
#include "gui/platform/WorkProgress.h"
#include "support/TestWindows.h"
#include "support/WorkProgressWatch.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QPushButton>
#include <QStandardPaths>
#include <QtEndian>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

// A work that runs until it is released or asked to stop, or until it has run for ms (20 s: a
// test that never lets it end fails rather than hangs). Asked to stop, it takes stopMs to end, as
// a copy that finishes writing its part does.
struct HeldWork
{
    std::atomic<bool> released = false;
    std::atomic<bool> sawCancel = false;
    int stopMs = 0;

    std::function<void()> body(LongWork::Progress &progress, int ms = 20000)
    {
        return [this, &progress, ms] {
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
            while (!released && std::chrono::steady_clock::now() < end) {
                if (progress.cancelRequested()) {
                    sawCancel = true;
                    std::this_thread::sleep_for(std::chrono::milliseconds(stopMs));
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        };
    }
};

// The mouse buttons' presses and releases that the application has taken from the X server,
// whatever became of them then (a window blocked by a modal dialog drops them).
class XButtonEvents : public QAbstractNativeEventFilter
{
public:
    XButtonEvents() { QAbstractEventDispatcher::instance()->installNativeEventFilter(this); }
    ~XButtonEvents() override
    {
        if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance())
            dispatcher->removeNativeEventFilter(this);
    }

    int presses = 0;
    int releases = 0;

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        // An X event starts with its type (the top bit marks one sent by another client): a core
        // button event, or the X Input 2 one that Qt asks for, a generic event whose own type
        // follows its length.
        constexpr quint8 kButtonPress = 4;
        constexpr quint8 kButtonRelease = 5;
        constexpr quint8 kGenericEvent = 35;
        const auto *bytes = static_cast<const uchar *>(message);
        int kind = bytes[0] & 0x7f;
        if (kind == kGenericEvent)
            kind = qFromUnaligned<quint16>(bytes + 8);
        if (kind == kButtonPress)
            ++presses;
        else if (kind == kButtonRelease)
            ++releases;
        return false;
    }
};

} // namespace

class TestWorkProgress : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> m_window;
    QPushButton *m_button = nullptr;
    int m_clicks = 0;

    // The window in front, which the progress shows over, active.
    bool activate(QWidget *window)
    {
        window->show();
        window->activateWindow();
        return QTest::qWaitForWindowActive(window);
    }

private Q_SLOTS:
    void initTestCase()
    {
        LongWork::setWaiter(&WorkProgress::wait);
        m_window = std::make_unique<QWidget>();
        m_window->setObjectName(QStringLiteral("Window"));
        m_window->resize(300, 200);
        m_button = new QPushButton(QStringLiteral("Again"), m_window.get());
        m_button->setGeometry(50, 50, 200, 60);
        connect(m_button, &QPushButton::clicked, this, [this] { ++m_clicks; });
        QVERIFY(activate(m_window.get()));
    }

    void cleanupTestCase()
    {
        m_window.reset();
        LongWork::setWaiter(nullptr);
    }

    void init()
    {
        m_clicks = 0;
        QVERIFY(activate(m_window.get()));
    }

    // Work that ends within half a second shows nothing; work that goes on shows its progress
    // after half a second (not at once, not after seconds), window-modal over the window in
    // front, named as the work is, while the window goes on being drawn.
    void showsAfterHalfASecond_data()
    {
        QTest::addColumn<int>("workMs"); // 0: until the progress has shown
        QTest::addColumn<bool>("shown");
        QTest::newRow("a work of 100 ms") << 100 << false;
        QTest::newRow("a work that goes on") << 0 << true;
    }

    void showsAfterHalfASecond()
    {
        QFETCH(int, workMs);
        QFETCH(bool, shown);
        HeldWork work;
        LongWork::Progress progress(QStringLiteral("Working..."), true);
        WorkProgressWatch watch(m_window.get(), [&](QProgressDialog *) { work.released = true; });
        LongWork::run(progress, work.body(progress, workMs > 0 ? workMs : 20000));

        QVERIFY2(watch.ticks > 0, "the window's thread took no events during the work");
        if (!shown) {
            QCOMPARE(watch.shownAfterMs, -1);
            return;
        }
        QVERIFY2(watch.shownAfterHalfASecond(), qPrintable(QString::number(watch.shownAfterMs)));
        QVERIFY(watch.drawnWhileShown());
        QCOMPARE(watch.label, QStringLiteral("Working..."));
        QCOMPARE(watch.modality, Qt::WindowModal);
        QCOMPARE(watch.parent, m_window.get());
        QVERIFY(watch.cancellable);
        QVERIFY(!work.sawCancel);
        // The dialog goes with the wait.
        QVERIFY(watch.dialog.isNull());
    }

    // The bar shows how far the work got, kept up to date while it runs; a work that does not
    // know how much it has to do (the read of a picture) shows a busy bar.
    void barShowsHowFarTheWorkGot_data()
    {
        QTest::addColumn<qint64>("total"); // 0: unknown
        QTest::newRow("a total of 4,000 bytes") << qint64(4000);
        QTest::newRow("a total of 16 GB") << qint64(16) * 1024 * 1024 * 1024;
        QTest::newRow("a total unknown") << qint64(0);
    }

    void barShowsHowFarTheWorkGot()
    {
        QFETCH(qint64, total);
        HeldWork work;
        LongWork::Progress progress(QStringLiteral("Working..."), true);
        progress.setTotal(total);
        progress.advance(total / 4);
        QList<int> range;
        int atFirst = -1;
        bool keptUpToDate = false;
        WorkProgressWatch watch(m_window.get(), [&](QProgressDialog *dialog) {
            range = {dialog->minimum(), dialog->maximum()};
            atFirst = dialog->value();
            if (total > 0) {
                progress.advance(total / 2);
                keptUpToDate = QTest::qWaitFor([&] { return dialog->value() == 750; });
            }
            work.released = true;
        });
        LongWork::run(progress, work.body(progress));

        QVERIFY(watch.shownAfterMs >= 0);
        if (total == 0) {
            // Busy: no steps at all.
            QCOMPARE(range, QList<int>({0, 0}));
            return;
        }
        QCOMPARE(range, QList<int>({0, 1000}));
        QCOMPARE(atFirst, 250);
        QVERIFY2(keptUpToDate, "the bar did not follow the work");
    }

    // Escape on the progress cancels as its Cancel button does, whether it reaches the dialog
    // through its Cancel's shortcut (the dialog the active window, as for a user) or as a key of
    // the dialog itself (another window active, as before the dialog's own activation has come),
    // and so does its close button: the work is asked to stop and the
    // wait ends with it, the dialog gone. A work that must not stop shows no Cancel, and Escape
    // and the close button leave its progress where it is.
    void escapeCancelsLikeCancel_data()
    {
        QTest::addColumn<bool>("cancellable");
        QTest::addColumn<QString>("answer");
        QTest::newRow("Cancel") << true << "Cancel";
        QTest::newRow("Escape") << true << "Escape";
        QTest::newRow("Escape, the dialog not the active window") << true << "Escape to the dialog";
        QTest::newRow("close button") << true << "close";
        QTest::newRow("Escape on a work that must not stop") << false << "Escape";
        QTest::newRow("Escape, the dialog not the active window, on a work that must not stop")
                << false << "Escape to the dialog";
        QTest::newRow("close button, on a work that must not stop") << false << "close";
    }

    void escapeCancelsLikeCancel()
    {
        QFETCH(bool, cancellable);
        QFETCH(QString, answer);
        HeldWork work;
        LongWork::Progress progress(QStringLiteral("Working..."), cancellable);
        bool active = true;
        bool stayed = false;
        WorkProgressWatch watch(m_window.get(), [&](QProgressDialog *dialog) {
            if (answer == QLatin1String("Cancel")) {
                QTest::mouseClick(dialog->findChild<QPushButton *>(), Qt::LeftButton);
            } else if (answer == QLatin1String("Escape")) {
                // A user's key goes to the window that is active.
                active = QTest::qWaitForWindowActive(dialog);
                QTest::keyClick(dialog, Qt::Key_Escape);
            } else if (answer == QLatin1String("Escape to the dialog")) {
                // Another window active: the Cancel's shortcut, a window's, does not apply.
                QWidget elsewhere;
                elsewhere.resize(100, 100);
                active = activate(&elsewhere);
                QTest::keyClick(dialog, Qt::Key_Escape);
            } else {
                dialog->close();
            }
            // What the answer did, it did as it was handled.
            stayed = dialog->isVisible() && !dialog->wasCanceled();
            // A work that does not stop is let go once its progress has been seen to stay.
            if (!cancellable)
                work.released = true;
        });
        LongWork::run(progress, work.body(progress));

        QVERIFY(watch.shownAfterMs >= 0);
        QVERIFY2(active, "the window meant to be active never became so");
        QCOMPARE(watch.cancellable, cancellable);
        QCOMPARE(stayed, !cancellable);
        QCOMPARE(progress.cancelRequested(), cancellable);
        QCOMPARE(bool(work.sawCancel), cancellable);
        QVERIFY(watch.dialog.isNull());
    }

    // The progress is a child of the window in front, and goes with it should that window be
    // destroyed during the wait: the wait ends as cancelled, the work asked to stop, however long
    // the work then takes to end (the wait's own timers outlive the progress). A work that must not
    // stop goes on, its progress shown again over the window now in front.
    void windowGoesDuringTheWait_data()
    {
        QTest::addColumn<bool>("cancellable");
        QTest::addColumn<int>("stopMs"); // how long the work takes to end once asked to stop
        QTest::newRow("a work that may stop") << true << 0;
        QTest::newRow("a work that may stop, and takes 300 ms to") << true << 300;
        QTest::newRow("a work that must not stop") << false << 0;
    }

    void windowGoesDuringTheWait()
    {
        QFETCH(bool, cancellable);
        QFETCH(int, stopMs);
        auto *front = new QWidget;
        front->setObjectName(QStringLiteral("Front"));
        front->resize(200, 100);
        QVERIFY(activate(front));
        HeldWork work;
        work.stopMs = stopMs;
        LongWork::Progress progress(QStringLiteral("Working..."), cancellable);
        bool shownAgain = false;
        WorkProgressWatch watch(m_window.get(), [&](QProgressDialog *dialog) {
            const QPointer<QProgressDialog> first(dialog);
            delete front;
            if (cancellable)
                return;
            // The work goes on; its progress shows again.
            shownAgain = QTest::qWaitFor([&first] {
                for (QWidget *widget : QApplication::topLevelWidgets()) {
                    if (widget->objectName() == QStringLiteral("WorkProgress") &&
                        widget->isVisible() && widget != first)
                        return true;
                }
                return false;
            });
            work.released = true;
        });
        LongWork::run(progress, work.body(progress));

        QVERIFY(watch.shownAfterMs >= 0);
        QVERIFY(watch.parent == front);
        QVERIFY(watch.dialog.isNull());
        QCOMPARE(progress.cancelRequested(), cancellable);
        QCOMPARE(bool(work.sawCancel), cancellable);
        QCOMPARE(shownAgain, !cancellable);
    }

    // A click made while the work runs, before its progress shows, is not taken while the work
    // runs: no second command starts under the first. Nor afterwards: the application takes it
    // from the X server once the progress holds the window, which then drops it. Real input on X
    // (tst_workprogress_x11): a click sent by code would go straight to its widget.
    void inputBeforeTheProgressShowsStartsNoCommand()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("Needs real input on an X server: run by tst_workprogress_x11 under Xvfb");
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("Needs xdotool to send real input");
        const auto click = [this] {
            const QPoint at = m_button->mapToGlobal(m_button->rect().center());
            return ToolRunner::run(QStringLiteral("xdotool"),
                                   {QStringLiteral("mousemove"),
                                    QString::number(at.x()),
                                    QString::number(at.y()),
                                    QStringLiteral("click"),
                                    QStringLiteral("1")});
        };
        // Without work, the click is the button's.
        ToolRunner::Result sent = click();
        QVERIFY2(sent.finished && sent.exitCode == 0, qPrintable(sent.output));
        QTRY_COMPARE(m_clicks, 1);
        m_clicks = 0;

        const XButtonEvents buttons;
        HeldWork work;
        LongWork::Progress progress(QStringLiteral("Working..."), true);
        bool clickTaken = false;
        int clicksWhenTaken = -1;
        WorkProgressWatch watch(m_window.get(), [&](QProgressDialog *) {
            clickTaken = QTest::qWaitFor(
                    [&] { return buttons.presses > 0 && buttons.releases > 0; }, 20000);
            clicksWhenTaken = m_clicks;
            work.released = true;
        });
        watch.beforeShown([&] { sent = click(); });
        LongWork::run(progress, work.body(progress));

        QVERIFY2(sent.finished && sent.exitCode == 0, qPrintable(sent.output));
        QVERIFY(watch.shownAfterMs >= 0);
        QVERIFY2(clickTaken, "the click never reached the application");
        QCOMPARE(clicksWhenTaken, 0);
        QCOMPARE(m_clicks, 0);
    }
};

VX_TEST_MAIN(TestWorkProgress)
#include "tst_workprogress.moc"
