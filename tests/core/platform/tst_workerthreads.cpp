// The worker threads' pools: a work that waits away from its pool (for a PDF page's helper) lets
// the pool run another in its place, but no more than AwayFromPool::kMostAway of a pool are away
// at once, so that an album of pages that wait for their helpers never grows a pool without
// bound; and each thread that comes back counts among the returns that works put off wait for.
// A work that runs items in turn hears once that one of them was put off. And a long work whose
// thread the system has no room to start waits for one, never lost, never run on its caller.

#include "core/platform/LongWork.h"
#include "core/platform/WorkerThreads.h"
#include "support/ProcessCopy.h"
#include "support/ShortOf.h"
#include "support/TestEnv.h"

#include <QMutex>
#include <QScopeGuard>
#include <QSemaphore>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <memory>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// What the works of a test did, written from the pool's threads.
struct Works
{
    QMutex mutex;
    int running = 0;
    int peak = 0;
    int away = 0;
    int mostAway = 0;
    int ended = 0;
    // Each release lets one work end.
    QSemaphore release;

    int runningNow()
    {
        QMutexLocker locked(&mutex);
        return running;
    }
    int awayNow()
    {
        QMutexLocker locked(&mutex);
        return away;
    }
    int endedSoFar()
    {
        QMutexLocker locked(&mutex);
        return ended;
    }
};

// Whether the process pid waits in a sleep of its own, as it does once it waits for room: through
// the system's calls alone, in a copy of a process.
bool sleeping(pid_t pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/wchan", int(pid));
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char in[64] = {};
    const ssize_t got = ::read(fd, in, sizeof in - 1);
    ::close(fd);
    return got > 0 && std::strstr(in, "nanosleep") != nullptr;
}

} // namespace

class TestWorkerThreads : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void awayThreadsAreBounded_data()
    {
        QTest::addColumn<int>("poolNumber");
        QTest::newRow("grid") << int(WorkerThreads::Pool::Grid);
        QTest::newRow("windows") << int(WorkerThreads::Pool::Windows);
    }

    // Works that each wait away from their pool, more than its threads and those that may be
    // away: the pool runs that many at once, and no more while the rest start as the first end.
    void awayThreadsAreBounded()
    {
        QFETCH(int, poolNumber);
        const auto pool = WorkerThreads::Pool(poolNumber);
        QTRY_COMPARE(WorkerThreads::working(), 0);
        const int most =
                WorkerThreads::maxThreadCount(pool) + WorkerThreads::AwayFromPool::kMostAway;
        const int count = most + 4;
        const quint64 returnsBefore = WorkerThreads::returns();
        auto works = std::make_shared<Works>();
        for (int k = 0; k < count; ++k) {
            WorkerThreads::start(pool, [works] {
                {
                    QMutexLocker locked(&works->mutex);
                    works->peak = std::max(works->peak, ++works->running);
                }
                {
                    const WorkerThreads::AwayFromPool away;
                    if (away.isAway()) {
                        QMutexLocker locked(&works->mutex);
                        works->mostAway = std::max(works->mostAway, ++works->away);
                    }
                    // Bounded, so that a failed test ends rather than hangs.
                    works->release.tryAcquire(1, 60000);
                    if (away.isAway()) {
                        QMutexLocker locked(&works->mutex);
                        --works->away;
                    }
                }
                QMutexLocker locked(&works->mutex);
                --works->running;
                ++works->ended;
            });
        }
        // Should a check fail, the works end before the test does.
        const auto releaseAll = qScopeGuard([works, count] {
            if (works->endedSoFar() < count)
                works->release.release(count);
        });

        QTRY_COMPARE(works->runningNow(), most);
        // Each work counts itself away a moment after it went: all of them before any ends.
        QTRY_COMPARE(works->awayNow(), WorkerThreads::AwayFromPool::kMostAway);
        // The rest start as the first end, never more at once.
        works->release.release(count);
        QTRY_COMPARE(works->endedSoFar(), count);
        QTRY_COMPARE(WorkerThreads::working(), 0);
        QCOMPARE(works->peak, most);
        QCOMPARE(works->mostAway, WorkerThreads::AwayFromPool::kMostAway);
        // Every work that was away came back.
        QVERIFY(WorkerThreads::returns() - returnsBefore >=
                quint64(WorkerThreads::AwayFromPool::kMostAway));
    }

    // Where a work allows it, an item that puts itself off is told once: asked again, and for
    // the items after it, the answer is no. Off the pools nothing is put off.
    void putOffIsToldOnce()
    {
        QTRY_COMPARE(WorkerThreads::working(), 0);
        std::promise<QList<bool>> told;
        WorkerThreads::start(WorkerThreads::Pool::Grid, [&told] {
            WorkerThreads::allowPuttingOff(true);
            QList<bool> answers{WorkerThreads::mayPutOff()};
            WorkerThreads::putOff();
            answers << WorkerThreads::takePutOff() << WorkerThreads::takePutOff();
            told.set_value(answers);
        });
        auto answers = told.get_future();
        QCOMPARE(answers.wait_for(std::chrono::seconds(60)), std::future_status::ready);
        QCOMPARE(answers.get(), (QList<bool>{true, true, false}));
        WorkerThreads::allowPuttingOff(true);
        QVERIFY(!WorkerThreads::mayPutOff());
        WorkerThreads::allowPuttingOff(false);
        QTRY_COMPARE(WorkerThreads::working(), 0);
    }

    // A long work whose thread the system has no room to start (no process for its user) is not
    // lost, nor run on its caller's thread: once the system has room again, it runs on a thread
    // of its own, its caller waiting for it meanwhile. Seen in a copy of this test, of the nobody
    // user when the test runs as root (whom the limit does not bind), short of processes until
    // a process of the same user gives them back from outside (as prlimit does), once the copy
    // waits for room.
    void longWorkWaitsForItsThread()
    {
        const CopyOutcome copy = inACopy([](const auto &untried) -> QByteArray {
            if (!becomeOrdinaryUser())
                untried("Root cannot make a process of the nobody user here, which this test "
                        "needs");
            // What the copy waits in is shown to a process of its user only while the copy may
            // be looked at, which a change of its user takes away.
            ::prctl(PR_SET_DUMPABLE, 1);
            struct rlimit processes = {};
            if (::getrlimit(RLIMIT_NPROC, &processes) != 0)
                untried("The limit on the user's processes cannot be read");
            // Made before the shortage, which it ends once the copy sleeps waiting for room.
            const pid_t waiting = ::getpid();
            const pid_t ender = ::fork();
            if (ender < 0)
                untried("No process to end the shortage");
            if (ender == 0) {
                while (!sleeping(waiting) && ::getppid() == waiting)
                    ::usleep(1000);
                ::prlimit(waiting, RLIMIT_NPROC, &processes, nullptr);
                ::_exit(0);
            }
            QByteArray wrong;
            {
                const ShortOf none(Scarce::Processes);
                if (!none.isSet()) {
                    ::kill(ender, SIGKILL);
                    ::waitpid(ender, nullptr, 0);
                    untried(none.reason().toUtf8());
                }
                LongWork::Progress progress(QStringLiteral("Working..."), false);
                std::thread::id ranOn;
                LongWork::run(progress, [&ranOn] { ranOn = std::this_thread::get_id(); });
                if (ranOn == std::thread::id())
                    wrong = "the work did not run";
                else if (ranOn == std::this_thread::get_id())
                    wrong = "the work ran on its caller's thread";
            }
            // A work that never waited for room leaves the ender looking for a wait that never
            // comes.
            if (!wrong.isEmpty())
                ::kill(ender, SIGKILL);
            ::waitpid(ender, nullptr, 0);
            return wrong;
        });
        if (copy.ended == CopyOutcome::Ended::Untried)
            QSKIP(copy.told.constData());
        QVERIFY2(copy.ended == CopyOutcome::Ended::Well, copy.told.constData());
    }
};

VX_CORE_TEST_MAIN(TestWorkerThreads)
#include "tst_workerthreads.moc"
