#include "core/platform/WorkerThreads.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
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

QThreadPool *makePool()
{
    auto *pool = new QThreadPool;
    pool->setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
    return pool;
}

// Never destroyed: a pool's destructor waits for its threads, which is what the process must
// not do at its end (Qt's own global pool is waited for by the application object, so it is not
// used either).
QThreadPool *poolOf(Pool pool)
{
    static QThreadPool *const grid = makePool();
    static QThreadPool *const windows = makePool();
    return pool == Pool::Grid ? grid : windows;
}

} // namespace

void start(Pool pool, std::function<void()> work)
{
    std::function<void()> task = [pool, work = std::move(work)]() mutable {
        // Takes what the count published.
        s_working.load(std::memory_order_acquire);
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
    // Counted once the task is made, which publishes it, and all that this thread wrote before,
    // to the thread that runs it. The pool's own lock does the same, but it is Qt's, which
    // ThreadSanitizer cannot see (Qt is not built with it), and this it can.
    s_working.fetch_add(1);
    poolOf(pool)->start(std::move(task));
}

int maxThreadCount(Pool pool)
{
    return poolOf(pool)->maxThreadCount();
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
    // Without a reservation to give back, this lets the pool run one more thread than its count
    // for as long as this one is away, which is what Qt offers a thread that goes to sleep.
    poolOf(*m_pool)->releaseThread();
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
    poolOf(*m_pool)->reserveThread();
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

void exitIfWorking(int code)
{
    if (working() == 0)
        return;
    std::fflush(nullptr);
    std::_Exit(code);
}

} // namespace WorkerThreads
