#pragma once

#include "core/platform/WorkerThreads.h"

#include <QSemaphore>
#include <QTimer>

#include <memory>

// The time a test gives the worker threads to become idle before it starts (idleWorkerThreads):
// enough for what one test may leave running for seconds, such as the grid still decoding a
// run-length BMP of 9999 x 9999 that the test stored, on two busy cores in a Debug build.
constexpr int kWorkerThreadsIdleMs = 120000;

// Waits, taking the window's thread's events, until no work is left on either worker pool; then
// handles what those works sent to the window's thread before they ended (a read's outcome), so
// that a stray outcome has come when this returns. False when work is still left after ms.
bool idleWorkerThreads(int ms = kWorkerThreadsIdleMs);

// Every thread of one of the worker pools held by the test, so that work started meanwhile waits
// in the pool's queue: a picture read that has begun and not ended, for as long as the test likes,
// whatever the file. The threads go back to the pool on release() or when the object goes.
//
//     HeldWorkerThreads held(WorkerThreads::Pool::Windows);
//     QVERIFY(held.holding());
//     ... the read is pending ...
//     held.release();
class HeldWorkerThreads
{
public:
    explicit HeldWorkerThreads(WorkerThreads::Pool pool);
    ~HeldWorkerThreads();
    HeldWorkerThreads(const HeldWorkerThreads &) = delete;
    HeldWorkerThreads &operator=(const HeldWorkerThreads &) = delete;

    // Whether every thread of the pool was taken (within 20 s).
    bool holding() const { return m_holding; }
    void release();
    // Lets the threads go after ms, on a timer of the calling thread: a test that expects a
    // command to return without the work held lets it go this way, so that a command that waits
    // for it after all fails rather than hangs.
    void releaseAfter(int ms);

private:
    const int m_count;
    // Shared with the held threads, which may still be leaving when this object goes.
    const std::shared_ptr<QSemaphore> m_gate = std::make_shared<QSemaphore>();
    bool m_holding = false;
    bool m_released = false;
    std::unique_ptr<QTimer> m_later;
};
