#pragma once

#include <QtGlobal>

#include <functional>
#include <optional>

// The threads on which work that may take seconds runs away from the window's thread: the
// thumbnail grid's pictures and the pictures read for a window (a drop zone, the editor's
// thumbnail). They belong to the process, not to a window, and outlive every window: a window
// or grid that goes away tells its work to stop (through the work's own stop flag) and forgets
// it, but never waits for it, so a work may go on for a while after its window is gone. Such work
// touches nothing of a window; what it shares with one it holds itself (std::shared_ptr).
//
// The process does not wait for them either: at its end (exitIfWorking), a work still running,
// a decode inside a slow file for instance, is not joined and not left to run into the
// destruction of the objects it may use; the process ends at once.
//
// A thread the system has no room to start at that moment (no process or memory to spare for it)
// says nothing of the work: the work waits in its turn, and the application's thread tries again
// to start a thread for it a while later (BackOff), and after that again as long as the system
// refuses, until one takes it up. A work started is never dropped. The pools are the process's
// own, not Qt's, which drop the work of a thread they could not start and count that thread as
// running for good.
//
//     WorkerThreads::start(WorkerThreads::Pool::Windows, [job] { job->read(); });
namespace WorkerThreads {

enum class Pool {
    Grid,    // the thumbnail grid's pictures
    Windows, // pictures read for a window, so that they never wait behind the grid's: neither
             // for a thread, nor for the decode gate's bytes (DecodeGate keeps a share of its
             // budget that the Grid pool's reads never take)
};

// Runs work on one of pool's threads, at once when one is free, else in its turn (also when no
// thread could be started for it now). Any thread.
void start(Pool pool, std::function<void()> work);

// How many threads a pool runs at once: one a core.
int maxThreadCount(Pool pool);

// The pool whose work the calling thread runs; nothing on any other thread (the window's). The
// decode gate tells the grid's reads from the others' by it.
std::optional<Pool> currentPool();

// While it lives, the work of the calling thread waits for another process (a PDF page helper
// that loads and draws a page, for up to seconds) instead of working itself: its pool may run one
// more of its works meanwhile, on a thread of its own, so that what is queued behind (the grid's
// pictures in view) is not held by a wait that takes no processor. A thread that comes back takes
// its place again; the pool starts no other work until it has one free. At most kMostAway threads
// of a pool are away at once: beyond them a thread keeps its place, so an album of such files
// never grows a pool without bound. On a thread of neither pool it does nothing.
class AwayFromPool
{
public:
    static constexpr int kMostAway = 8;

    AwayFromPool();
    ~AwayFromPool();
    AwayFromPool(const AwayFromPool &) = delete;
    AwayFromPool &operator=(const AwayFromPool &) = delete;

    // Whether the thread gave up its place: false on a thread of neither pool, or when kMostAway
    // were away already.
    bool isAway() const { return m_pool.has_value(); }

private:
    std::optional<Pool> m_pool; // set while a place of that pool is given up
    std::function<void(bool away)> m_watch;
};

// For a work that runs many items in turn on its thread and keeps its own count of the threads it
// runs on (the grid's renderer): watch is called on this thread with true when an item goes away
// from the pool (AwayFromPool) and with false when it comes back, so that the work may run one
// more of its own threads meanwhile. It holds until the work ends.
void setAwayWatch(std::function<void(bool away)> watch);

// How many times a thread came back to its pool after it was away: what a work put off for want
// of a turn (see below) waits for, as the helpers' share of the decode gate and the places away
// from the pools are given back just before. Any thread.
quint64 returns();

// For a work that runs many items in turn on its thread and can take one up again later (the
// grid's renderer): while it allows it, an item whose read would only wait for another process's
// turn (a PDF page when the grid's helpers hold their whole share of the decode gate, or when
// kMostAway threads are away already) does not wait in front of the items behind it, holding a
// thread: it gives up at once, holding nothing, and says so with putOff(). The work then learns
// from takePutOff() that its item was put off, not read, and asks for it again once a thread has
// come back (returns()). It holds until the work ends.
void allowPuttingOff(bool allowed);
bool mayPutOff();
void putOff();
// Whether the item that just ran on this thread was put off; asks once.
bool takePutOff();

// How many works started are waiting or running, in both pools. Any thread.
int working();

// Qt's own pool (QThreadPool::globalInstance()), on which Qt splits the scaling and conversion
// of a large picture and the drawing of one scaled, whatever thread asks: the window's thread as
// it draws the grid, a worker as it makes a picture. Qt starts those threads as they are first
// needed and ends each once it has been idle for half a minute, so it would start them again in
// the middle of any shortage: a thread of Qt's started with no descriptor left cannot set up its
// events, which ends the process, and one the system refuses is counted by the pool as running
// for good while the work handed to it is lost, its asker waiting for it for ever. Started all at
// once here, while there is room, and kept until the application object ends them, they are never
// started again. Called as the application starts, once its application object exists; a thread
// the system refuses even now is waited for no longer than kQtThreadsStartMs, and the pool then
// has one thread fewer. True when each of the pool's threads began.
bool keepQtPoolThreads();
constexpr int kQtThreadsStartMs = 10000;

// Called once the windows are gone: when work is still waiting or running, ends the process at
// once with code, without waiting for it and without destroying the process's static objects
// under it (standard output is flushed first). Returns when no work is left.
void exitIfWorking(int code);

} // namespace WorkerThreads
