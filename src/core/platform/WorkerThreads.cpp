#include "core/platform/WorkerThreads.h"

#include "core/platform/BackOff.h"
#include "core/platform/QueuedCall.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace WorkerThreads {
namespace {

std::atomic_int s_working{0};
thread_local std::optional<Pool> t_pool;
thread_local std::function<void(bool away)> t_awayWatch;
thread_local bool t_mayPutOff = false;
thread_local bool t_putOff = false;
std::atomic<quint64> s_returns{0};
// The threads of each pool away from it (AwayFromPool), by pool.
std::atomic_int s_away[2];

std::atomic_int &awayOf(Pool pool)
{
    return s_away[pool == Pool::Grid ? 0 : 1];
}

// How long a thread without work waits for one before it ends.
constexpr std::chrono::seconds kIdleLife(30);

// One pool: its threads, and the works that wait for one. Everything under mutex (a standard
// mutex, which thread checkers see through).
struct Threads
{
    std::mutex mutex;
    std::condition_variable workCame;
    std::deque<std::function<void()>> waiting;           // works not yet begun, in their turn
    int most = std::max(1, QThread::idealThreadCount()); // works run at once, less those away
    int running = 0;  // threads running a work, less those away from the pool
    int idle = 0;     // threads waiting for a work
    int starting = 0; // threads started that have not yet looked for a work
};

// Never destroyed: the threads of a pool wait on it until the process ends, which does not wait
// for them.
Threads &threadsOf(Pool pool)
{
    static Threads *const grid = new Threads;
    static Threads *const windows = new Threads;
    return pool == Pool::Grid ? *grid : *windows;
}

// Tries again, on the application's thread, to start the threads the system refused for want of
// room: a while after each refusal, as long as works wait for them (BackOff).
class Retry : public QObject
{
    Q_OBJECT

public:
    Retry()
        : m_timer(this)
    {
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &Retry::tryAgain);
    }

    // Asked by the thread whose start was refused; the try comes after the wait now due.
    Q_INVOKABLE void later();

private:
    void tryAgain();

    QTimer m_timer;
    BackOff m_backOff;
};

// The one Retry, on the application's thread; none in a process without an application, whose
// works then wait for the next start.
Retry *retry()
{
    static Retry *const made = [] {
        if (!QCoreApplication::instance())
            return static_cast<Retry *>(nullptr);
        auto *made = new Retry;
        made->moveToThread(QCoreApplication::instance()->thread());
        return made;
    }();
    return made;
}

void serve(Pool pool);

// Starts threads for the works of threads that may begin now, beside the threads that wait for
// one or are about to look; false when the system refused a thread meanwhile. Under the pool's
// lock.
bool dispatchLocked(Pool pool, Threads &threads)
{
    const qsizetype mayBegin =
            std::min<qsizetype>(threads.waiting.size(), qsizetype(threads.most) - threads.running);
    if (mayBegin <= 0)
        return true;
    if (threads.idle > 0)
        threads.workCame.notify_all();
    for (qsizetype k = threads.idle + threads.starting; k < mayBegin; ++k) {
        try {
            std::thread(serve, pool).detach();
        } catch (const std::system_error &) {
            // No process or memory to spare for a thread now: the works wait in their turn.
            if (Retry *const again = retry())
                QueuedCall::post(again, "later");
            return false;
        }
        ++threads.starting;
    }
    return true;
}

void Retry::later()
{
    if (!m_timer.isActive())
        m_timer.start(m_backOff.next());
}

void Retry::tryAgain()
{
    bool refused = false;
    for (const Pool pool : {Pool::Grid, Pool::Windows}) {
        Threads &threads = threadsOf(pool);
        const std::lock_guard lock(threads.mutex);
        refused = !dispatchLocked(pool, threads) || refused;
    }
    // A refusal again has asked for the next try, a longer wait away.
    if (!refused)
        m_backOff.reset();
}

// A thread of the pool: takes the works in their turn while the pool may run one more, and ends
// once it has waited kIdleLife for one.
void serve(Pool pool)
{
    Threads &threads = threadsOf(pool);
    std::unique_lock lock(threads.mutex);
    --threads.starting;
    for (;;) {
        ++threads.idle;
        const bool came = threads.workCame.wait_for(lock, kIdleLife, [&threads] {
            return !threads.waiting.empty() && threads.running < threads.most;
        });
        --threads.idle;
        if (!came)
            return;
        std::function<void()> work = std::move(threads.waiting.front());
        threads.waiting.pop_front();
        ++threads.running;
        lock.unlock();
        work();
        // What the work held goes before the thread looks for the next.
        work = nullptr;
        lock.lock();
        --threads.running;
    }
}

} // namespace

void start(Pool pool, std::function<void()> work)
{
    std::function<void()> task = [pool, work = std::move(work)]() mutable {
        t_pool = pool;
        work();
        // What the work held goes before it counts as done.
        work = nullptr;
        t_awayWatch = nullptr;
        t_mayPutOff = false;
        t_putOff = false;
        t_pool.reset();
        s_working.fetch_sub(1);
    };
    s_working.fetch_add(1);
    Threads &threads = threadsOf(pool);
    const std::lock_guard lock(threads.mutex);
    threads.waiting.push_back(std::move(task));
    dispatchLocked(pool, threads);
}

int maxThreadCount(Pool pool)
{
    Threads &threads = threadsOf(pool);
    const std::lock_guard lock(threads.mutex);
    return threads.most;
}

std::optional<Pool> currentPool()
{
    return t_pool;
}

AwayFromPool::AwayFromPool()
{
    if (!t_pool)
        return;
    std::atomic_int &away = awayOf(*t_pool);
    int now = away.load();
    do {
        if (now >= kMostAway)
            return;
    } while (!away.compare_exchange_weak(now, now + 1));
    m_pool = t_pool;
    // The pool runs one more of its works than its count for as long as this one is away.
    {
        Threads &threads = threadsOf(*m_pool);
        const std::lock_guard lock(threads.mutex);
        --threads.running;
        dispatchLocked(*m_pool, threads);
    }
    // Kept, so that the work hears of the return from the very watch it heard the going from.
    m_watch = t_awayWatch;
    if (m_watch)
        m_watch(true);
}

AwayFromPool::~AwayFromPool()
{
    if (!m_pool)
        return;
    if (m_watch)
        m_watch(false);
    {
        // Back in its place, which the pool gives no other work until one is free.
        Threads &threads = threadsOf(*m_pool);
        const std::lock_guard lock(threads.mutex);
        ++threads.running;
    }
    awayOf(*m_pool).fetch_sub(1);
    s_returns.fetch_add(1);
}

quint64 returns()
{
    return s_returns.load();
}

void allowPuttingOff(bool allowed)
{
    t_mayPutOff = allowed;
}

bool mayPutOff()
{
    return t_mayPutOff && t_pool.has_value();
}

void putOff()
{
    t_putOff = true;
}

bool takePutOff()
{
    return std::exchange(t_putOff, false);
}

void setAwayWatch(std::function<void(bool away)> watch)
{
    t_awayWatch = std::move(watch);
}

int working()
{
    return s_working.load();
}

bool keepQtPoolThreads()
{
    // Each start holds its thread until all have begun, so that each begins on a thread of its
    // own: a pool starts a thread only while none of its own is free. What they share is no
    // capture of theirs: a work handed to a thread the pool has already reaches it under Qt's own
    // lock, which thread checkers cannot see in the system's Qt; ours, which they see, orders it.
    struct Starts
    {
        std::mutex mutex;
        std::condition_variable changed;
        quint64 round = 0;
        quint64 released = 0;
        int begun = 0;
    };
    // Never destroyed: a start that the wait below gave up on may begin at any later time.
    static Starts &starts = *new Starts;
    QThreadPool *const pool = QThreadPool::globalInstance();
    pool->setExpiryTimeout(-1);
    const int count = pool->maxThreadCount();
    {
        const std::lock_guard lock(starts.mutex);
        ++starts.round;
        starts.begun = 0;
    }
    for (int k = 0; k < count; ++k) {
        pool->start([] {
            std::unique_lock lock(starts.mutex);
            const quint64 round = starts.round;
            ++starts.begun;
            starts.changed.notify_all();
            starts.changed.wait(lock, [round] { return starts.released >= round; });
        });
    }
    std::unique_lock lock(starts.mutex);
    const bool all = starts.changed.wait_for(lock,
                                             std::chrono::milliseconds(kQtThreadsStartMs),
                                             [count] { return starts.begun >= count; });
    starts.released = starts.round;
    starts.changed.notify_all();
    return all;
}

void exitIfWorking(int code)
{
    if (working() == 0)
        return;
    std::fflush(nullptr);
    std::_Exit(code);
}

} // namespace WorkerThreads

#include "WorkerThreads.moc"
