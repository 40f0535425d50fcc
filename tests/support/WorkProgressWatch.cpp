/*
 * Watches the progress dialog that a command's wait for long work shows. An application-wide event
 * filter counts the window's paints and catches the dialog's show event. A 10 ms timer, which
 * ticks only inside the wait, finds a dialog whose show was missed and runs shown once the window
 * is painted again. beforeShown swaps LongWork's waiter for one that runs an action at the first
 * wait. The free functions build held-read tests on this: hold the Windows pool, drop, push, then
 * check what the watch saw.
 */
#include "support/WorkProgressWatch.h"

#include "support/HeldWorkerThreads.h"

#include "gui/platform/WorkProgress.h"

#include <QApplication>
#include <QEvent>
#include <QPushButton>
#include <QTest>

#include <future>

WorkProgressWatch::WorkProgressWatch(QWidget *window, std::function<void(QProgressDialog *)> shown)
    : m_window(window)
    , m_shown(std::move(shown))
{
    // Filtering qApp rather than the window also sees the dialog's show event and each child
    // widget's paint.
    qApp->installEventFilter(this);
    m_clock.start();
    connect(&m_timer, &QTimer::timeout, this, &WorkProgressWatch::tick);
    m_timer.start(10);
}

WorkProgressWatch::~WorkProgressWatch()
{
    // Puts the windows' own waiter back when beforeShown's action is still pending or ended the
    // work.
    if (m_beforeEndsTheWork || m_before)
        LongWork::setWaiter(&WorkProgress::wait);
}

void WorkProgressWatch::beforeShown(std::function<void()> action, bool endsTheWork)
{
    m_before = std::move(action);
    m_beforeEndsTheWork = endsTheWork;
    // Every wait of the command goes through here; the first runs the action. The waiter is not
    // replaced while it runs: its own wait goes on through it.
    LongWork::setWaiter([this](LongWork::Progress &progress) {
        // std::exchange clears the action before it runs, so later and nested waits through this
        // waiter go straight on to WorkProgress::wait.
        if (const std::function<void()> action = std::exchange(m_before, nullptr)) {
            std::promise<void> ended;
            // The notify refers to ended on this stack frame, so it is dropped again before the
            // frame goes.
            progress.whenFinished([&ended] { ended.set_value(); });
            action();
            // The wait is capped at 2 × 20000 = 40000 ms, past the moment the test lets held work
            // go, so an unstopped work cannot hang it.
            if (m_beforeEndsTheWork) {
                // The work ends as the action stops it; a work the action failed to stop ends
                // once the test lets it go.
                ended.get_future().wait_for(std::chrono::milliseconds(2 * kHeldWorkLetGoMs));
            }
            // The windows' waiter keeps one notify, its own, from now on.
            progress.whenFinished(nullptr);
        }
        WorkProgress::wait(progress);
    });
}

bool WorkProgressWatch::eventFilter(QObject *watched, QEvent *event)
{
    // A widget's window() is never null, so once the window is destroyed (m_window null) no paint
    // is counted.
    if (event->type() == QEvent::Paint && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->window() == m_window.data())
        ++paints;
    // The moment it shows, rather than the watch's next tick, which a busy machine may delay.
    if (event->type() == QEvent::Show && shownAfterMs < 0 &&
        watched->objectName() == QStringLiteral("WorkProgress")) {
        if (auto *shown = qobject_cast<QProgressDialog *>(watched))
            noteShown(shown);
    }
    return false;
}

void WorkProgressWatch::noteShown(QProgressDialog *shown)
{
    dialog = shown;
    shownAfterMs = m_clock.elapsed();
    label = shown->labelText();
    modality = shown->windowModality();
    parent = shown->parentWidget();
    cancellable = shown->findChild<QPushButton *>() != nullptr;
    paintsWhenShown = paints;
    // Asks for a repaint so that paints can pass paintsWhenShown and tick can run shown; skipped
    // when the window was destroyed.
    if (m_window)
        m_window->update();
}

void WorkProgressWatch::tick()
{
    ++ticks;
    if (shownAfterMs < 0) {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *shown = qobject_cast<QProgressDialog *>(widget);
            if (shown && widget->objectName() == QStringLiteral("WorkProgress") &&
                widget->isVisible()) {
                noteShown(shown);
                return;
            }
        }
        return;
    }
    // The window drawn again while the work waits.
    if (m_done || paints == paintsWhenShown)
        return;
    // Marked done and stopped before shown runs, so shown runs once and the timer does not tick
    // during it.
    m_done = true;
    m_timer.stop();
    if (m_shown && dialog)
        m_shown(dialog);
}

void WorkProgressWatch::cancel()
{
    m_sinceCancel.start();
    QTest::mouseClick(dialog->findChild<QPushButton *>(), Qt::LeftButton);
}

void waitForHeldRead(QWidget *window,
                     bool cancel,
                     const QString &dropped,
                     const std::function<bool()> &drop,
                     const std::function<void()> &push,
                     const std::function<bool()> &isReading)
{
    // Holding the Windows pool keeps the read from starting until the test lets it go.
    HeldWorkerThreads held(WorkerThreads::Pool::Windows);
    QVERIFY(held.holding());
    QVERIFY(drop());
    WorkProgressWatch watch(window, [&](QProgressDialog *) {
        if (!cancel) {
            held.release();
            return;
        }
        watch.cancel();
        // After a cancel the read stays held for 20 s, so a command still waiting for it fails
        // rather than hangs.
        held.releaseAfter(WorkProgressWatch::kHeldWorkLetGoMs);
    });
    push();
    // Read as soon as push returns: the ms from the Cancel click to the command's return, or -1
    // without a cancel.
    const qint64 cancelToReturn = watch.msSinceCancel();
    const bool stillReading = isReading();
    // Let go before the checks, because a failing QVERIFY returns from here at once.
    held.release();

    QVERIFY2(watch.shownAfterHalfASecond(), qPrintable(QString::number(watch.shownAfterMs)));
    QVERIFY2(watch.drawnWhileShown(), "the window was not drawn during the read");
    QCOMPARE(watch.label, QStringLiteral("Reading \"%1\"...").arg(dropped));
    QCOMPARE(watch.modality, Qt::WindowModal);
    QVERIFY(watch.cancellable);
    if (cancel) {
        // Cancel gives the read up before it has begun: the command does not wait for it.
        QVERIFY2(cancelToReturn >= 0 && cancelToReturn < WorkProgressWatch::kCancelEndsWaitMs,
                 qPrintable(QString::number(cancelToReturn)));
        QVERIFY(!stillReading);
    }
}

void leaveWhileWaiting(QWidget *window,
                       bool destroyed,
                       bool shown,
                       const std::function<bool()> &drop,
                       const std::function<void()> &push,
                       const std::function<bool()> &readGivenUp)
{
    HeldWorkerThreads held(WorkerThreads::Pool::Windows);
    QVERIFY(held.holding());
    QVERIFY(drop());
    // With a QPointer copy, deleting a window that is already gone deletes null, and close is
    // skipped then.
    const auto leave = [window = QPointer<QWidget>(window), destroyed, &held] {
        held.releaseAfter(WorkProgressWatch::kHeldWorkLetGoMs);
        if (destroyed)
            delete window;
        else if (window)
            window->close();
    };
    WorkProgressWatch watch(window, [&](QProgressDialog *) {
        if (shown)
            leave();
    });
    bool left = false;
    if (!shown) {
        // Before the dialog can show, leaving runs from the command's first wait, and that wait
        // goes on only once the read has ended.
        watch.beforeShown(
                [&] {
                    left = true;
                    leave();
                },
                true);
    }
    push();
    const bool givenUp = readGivenUp();
    held.release();

    // Left inside the wait: the window's thread took its events there, or the wait had begun.
    QVERIFY(shown ? watch.ticks > 0 : left);
    QCOMPARE(watch.shownAfterMs >= 0, shown);
    QVERIFY(givenUp);
    QVERIFY(watch.dialog.isNull());
    QVERIFY(!QGuiApplication::overrideCursor());
}

void leaveWhileWaitingRows()
{
    QTest::addColumn<bool>("destroyed");
    QTest::addColumn<bool>("shown");
    QTest::newRow("closed before the progress shows") << false << false;
    QTest::newRow("destroyed before the progress shows") << true << false;
    QTest::newRow("closed once the progress shows") << false << true;
    QTest::newRow("destroyed once the progress shows") << true << true;
}

void readDropShortOf(QWidget *window,
                     Scarce what,
                     const std::function<bool()> &drop,
                     const std::function<void()> &push,
                     const std::function<bool()> &isReading,
                     QString &notShort)
{
    HeldWorkerThreads held(WorkerThreads::Pool::Windows);
    QVERIFY(held.holding());
    QVERIFY(drop());
    // With push, the shortage is made from shown, inside the command's wait after its progress
    // showed; otherwise it is made at once, then polled until the read ends.
    if (push) {
        WorkProgressWatch watch(window,
                                [&](QProgressDialog *) { notShort = held.releaseShortOf(what); });
        push();
        QVERIFY2(watch.shownAfterMs >= 0, "the read's progress never showed");
    } else {
        notShort = held.releaseShortOf(what);
        QTRY_VERIFY(!isReading());
    }
}
