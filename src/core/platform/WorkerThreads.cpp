#include "core/platform/WorkerThreads.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace WorkerThreads {
namespace {

std::atomic_int s_working{0};
thread_local std::optional<Pool> t_pool;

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
    s_working.fetch_add(1);
    poolOf(pool)->start([pool, work = std::move(work)]() mutable {
        t_pool = pool;
        work();
        // What the work held goes before it counts as done.
        work = nullptr;
        t_pool.reset();
        s_working.fetch_sub(1);
    });
}

int maxThreadCount(Pool pool)
{
    return poolOf(pool)->maxThreadCount();
}

std::optional<Pool> currentPool()
{
    return t_pool;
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
