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
    std::function<void()> task = [work = std::move(work)]() mutable {
        // Takes what the count published.
        s_working.load(std::memory_order_acquire);
        work();
        // What the work held goes before it counts as done.
        work = nullptr;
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
