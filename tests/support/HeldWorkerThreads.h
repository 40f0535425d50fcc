#pragma once

#include "core/platform/WorkerThreads.h"

#include <QSemaphore>

#include <memory>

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

private:
    const int m_count;
    // Shared with the held threads, which may still be leaving when this object goes.
    const std::shared_ptr<QSemaphore> m_gate = std::make_shared<QSemaphore>();
    bool m_holding = false;
    bool m_released = false;
};
