// How the window's thread waits for long work (LongWork through WorkProgress, as the start-up
// installs it): the windows drawn, no input taken before the progress shows, the progress after
// half a second, and its Cancel and Escape. The work is a loop of the test's own that runs until
// the test lets it end.

#include "core/platform/LongWork.h"
#include "core/platform/ToolRunner.h"
#include "gui/platform/WorkProgress.h"
#include "support/TestWindows.h"
#include "support/WorkProgressWatch.h"

#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

// A work that runs until it is released or asked to stop, or until it has run for ms (20 s: a
// test that never lets it end fails rather than hangs).
struct HeldWork
{
    std::atomic<bool> released = false;
    std::atomic<bool> sawCancel = false;

    std::function<void()> body(LongWork::Progress &progress, int ms = 20000)
    {
        return [this, &progress, ms] {
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
            while (!released && std::chrono::steady_clock::now() < end) {
                if (progress.cancelRequested()) {
                    sawCancel = true;
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        };
    }
};

} // namespace

class TestWorkProgress : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> m_window;
    QPushButton *m_button = nullptr;
    int m_clicks = 0;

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
        m_window->show();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }

    void cleanupTestCase()
    {
        m_window.reset();
        LongWork::setWaiter(nullptr);
    }

    void init() { m_clicks = 0; }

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
        QVERIFY2(watch.shownAfterMs >= 400 && watch.shownAfterMs < 2500,
                 qPrintable(QString::number(watch.shownAfterMs)));
        QVERIFY(watch.drawnWhileShown());
        QCOMPARE(watch.label, QStringLiteral("Working..."));
        QCOMPARE(watch.modality, Qt::WindowModal);
        QCOMPARE(watch.parent, m_window.get());
        QVERIFY(watch.cancellable);
        QVERIFY(!work.sawCancel);
        // The dialog goes with the wait.
        QVERIFY(watch.dialog.isNull() || !watch.dialog->isVisible());
    }

    // Escape on the progress cancels as its Cancel button does: the work is asked to stop and
    // the wait ends with it. A work that must not stop part-way shows no Cancel, and Escape
    // leaves its progress where it is.
    void escapeCancelsLikeCancel_data()
    {
        QTest::addColumn<bool>("cancellable");
        QTest::addColumn<bool>("escape"); // else the Cancel button
        QTest::newRow("Cancel") << true << false;
        QTest::newRow("Escape") << true << true;
        QTest::newRow("Escape on a work that must not stop") << false << true;
    }

    void escapeCancelsLikeCancel()
    {
        QFETCH(bool, cancellable);
        QFETCH(bool, escape);
        HeldWork work;
        LongWork::Progress progress(QStringLiteral("Working..."), cancellable);
        bool stayedAfterEscape = false;
        WorkProgressWatch watch(m_window.get(), [&](QProgressDialog *dialog) {
            if (escape)
                QTest::keyClick(dialog, Qt::Key_Escape);
            else
                QTest::mouseClick(dialog->findChild<QPushButton *>(), Qt::LeftButton);
            // A work that does not stop is let go once its progress has been seen to stay.
            QTimer::singleShot(300, dialog, [&, dialog] {
                stayedAfterEscape = dialog->isVisible();
                work.released = true;
            });
        });
        LongWork::run(progress, work.body(progress));

        QVERIFY(watch.shownAfterMs >= 0);
        QCOMPARE(watch.cancellable, cancellable);
        QCOMPARE(progress.cancelRequested(), cancellable);
        QCOMPARE(bool(work.sawCancel), cancellable);
        if (!cancellable)
            QVERIFY(stayedAfterEscape);
    }

    // A click made while the work runs, before its progress shows, is not taken while the work
    // runs: no second command starts under the first. Nor afterwards: it reaches the window once
    // the progress holds it. Real input on X (tst_workprogress_x11): a click sent by code would go
    // straight to its widget.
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

        HeldWork work;
        LongWork::Progress progress(QStringLiteral("Working..."), true);
        int clicksWhenShown = -1;
        WorkProgressWatch watch(m_window.get(), [&](QProgressDialog *) {
            // Room for the click to come in, had it been let through.
            QTest::qWait(100);
            clicksWhenShown = m_clicks;
            work.released = true;
        });
        watch.beforeShown([&] { sent = click(); });
        LongWork::run(progress, work.body(progress));

        QVERIFY2(sent.finished && sent.exitCode == 0, qPrintable(sent.output));
        QVERIFY(watch.shownAfterMs >= 0);
        QCOMPARE(clicksWhenShown, 0);
        QCOMPARE(m_clicks, 0);
        QTest::qWait(300);
        QCOMPARE(m_clicks, 0);
    }
};

VX_TEST_MAIN(TestWorkProgress)
#include "tst_workprogress.moc"
