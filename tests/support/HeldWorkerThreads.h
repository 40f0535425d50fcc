#pragma once

#include "core/platform/WorkerThreads.h"
#include "support/ShortOf.h"

#include <QSemaphore>
#include <QTimer>

#include <memory>

// The time a test gives the worker threads to become idle before it starts (idleWorkerThreads):
// enough for what one test may leave running for seconds, such as the grid still decoding a
// run-length BMP of 9999 x 9999 that the test stored, on two busy cores in a Debug build.
constexpr int kWorkerThreadsIdleMs = 120000;

// What the test holds through works of its own on a worker pool, each of which waits on one gate
// once it holds its part, until the test lets them all go: on release() or when the object goes.
class HeldByWorks
{
public:
    HeldByWorks(const HeldByWorks &) = delete;
    HeldByWorks &operator=(const HeldByWorks &) = delete;

    // Whether every work took its part (within 20 s).
    bool holding() const { return m_holding; }
    void release();
    // Lets the works go while the process is short of what (ShortOf), and waits until no work is
    // left on either worker pool, taking none of the window's thread's events meanwhile: the
    // reads that waited behind the works ran short of it, and nothing of Qt's started on the
    // window's thread while the process was (GLib ends a process that has no descriptor for a
    // new thread's events). The process has what again when this returns. The empty text; else
    // why the process could not be short of it, or that the work did not end.
    QString releaseShortOf(Scarce what);

protected:
    // works: how many wait on the gate once they hold their part.
    explicit HeldByWorks(int works);
    ~HeldByWorks();
    int works() const { return m_works; }

    // Shared with the works, which may still be leaving when this object goes.
    const std::shared_ptr<QSemaphore> m_gate = std::make_shared<QSemaphore>();
    bool m_holding = false;

private:
    const int m_works;
    bool m_released = false;
};

// kMostAway places away from one of the worker pools (WorkerThreads::AwayFromPool) held by works
// of the test, which wait away from it as reads that wait for a PDF page's helper do: a work of
// that pool that would go away meanwhile keeps its place. The places are given back (each a
// return to the pool, WorkerThreads::returns()) on release() or when the object goes.
class HeldAwayPlaces : public HeldByWorks
{
public:
    explicit HeldAwayPlaces(WorkerThreads::Pool pool);
};

// The whole share of the decode gate that the grid's PDF page helpers may hold together
// (DecodeGate::HelpersShare), held as helpers hold it by one work on the grid's pool, which stays
// in its place there: a page the grid reads meanwhile finds no share for its helper, and is put
// off where its work may put it off. The share is given back on release() or when the object
// goes; the work never went away, so that is no return to the pool (WorkerThreads::returns()).
// holding() is false when helpers of a test before still held some of it after 20 s.
class HeldHelpersShare : public HeldByWorks
{
public:
    HeldHelpersShare();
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
class HeldWorkerThreads : public HeldByWorks
{
public:
    explicit HeldWorkerThreads(WorkerThreads::Pool pool);

    // Lets the threads go after ms, on a timer of the calling thread: a test that expects a
    // command to return without the work held lets it go this way, so that a command that waits
    // for it after all fails rather than hangs.
    void releaseAfter(int ms);

private:
    std::unique_ptr<QTimer> m_later;
};
