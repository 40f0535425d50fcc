#pragma once

#include "core/platform/WorkerThreads.h"

#include <QSemaphore>
#include <QTimer>

#include <atomic>
#include <memory>

// The time a test gives the worker threads to become idle before it starts (idleWorkerThreads):
// enough for what one test may leave running for seconds, such as the grid still decoding a
// run-length BMP of 9999 x 9999 that the test stored, on two busy cores in a Debug build.
constexpr int kWorkerThreadsIdleMs = 120000;

// kMostAway places away from one of the worker pools (WorkerThreads::AwayFromPool) held by works
// of the test, which wait away from it as reads that wait for a PDF page's helper do: a work of
// that pool that would go away meanwhile keeps its place. The places are given back (each a
// return to the pool, WorkerThreads::returns()) on release() or when the object goes.
class HeldAwayPlaces
{
public:
    explicit HeldAwayPlaces(WorkerThreads::Pool pool);
    ~HeldAwayPlaces();
    HeldAwayPlaces(const HeldAwayPlaces &) = delete;
    HeldAwayPlaces &operator=(const HeldAwayPlaces &) = delete;

    // Whether every place was taken (within 20 s).
    bool holding() const { return m_holding; }
    void release();

private:
    // Shared with the works, which may still be coming back when this object goes.
    const std::shared_ptr<QSemaphore> m_gate = std::make_shared<QSemaphore>();
    bool m_holding = false;
    bool m_released = false;
};

// The whole share of the decode gate that the grid's PDF page helpers may hold together
// (DecodeGate::HelpersShare), held as helpers hold it by one work on the grid's pool, which stays
// in its place there: a page the grid reads meanwhile finds no share for its helper, and is put
// off where its work may put it off. The share is given back on release() or when the object
// goes; the work never went away, so that is no return to the pool (WorkerThreads::returns()).
class HeldHelpersShare
{
public:
    HeldHelpersShare();
    ~HeldHelpersShare();
    HeldHelpersShare(const HeldHelpersShare &) = delete;
    HeldHelpersShare &operator=(const HeldHelpersShare &) = delete;

    // Whether the whole share was taken (within 20 s: helpers of a test before may still hold
    // some).
    bool holding() const { return m_holding; }
    void release();

private:
    // Shared with the work, which may still be giving the share back when this object goes.
    const std::shared_ptr<QSemaphore> m_gate = std::make_shared<QSemaphore>();
    const std::shared_ptr<std::atomic_bool> m_giveUp = std::make_shared<std::atomic_bool>(false);
    bool m_holding = false;
    bool m_released = false;
};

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
