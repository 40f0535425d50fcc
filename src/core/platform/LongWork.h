#pragma once

#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

// Work that can take seconds (a large movie copied to another volume) runs on a thread of its
// own, never on the thread that asked for it, which is the window's: that thread waits through
// the waiter the windows install, which keeps them drawn and shows the work's progress once it
// takes long. Without a waiter (the widget-free core on its own, its tests) the caller simply
// blocks until the work has ended.
//
// The work touches nothing the calling thread owns while it runs: not the catalogue, whose
// connection belongs to the window's thread, and no QObject of that thread.
class LongWork
{
public:
    // What the work and its waiter share: how far the work got, whether the user asked it to
    // stop, and whether it has ended. Either side may read it from its own thread.
    class Progress
    {
    public:
        // label names the work for the user; a work that is not cancellable (one that puts
        // things back after a failure) is never asked to stop.
        Progress(const QString &label, bool cancellable);
        Progress(const Progress &) = delete;
        Progress &operator=(const Progress &) = delete;

        QString label() const { return m_label; }
        bool cancellable() const { return m_cancellable; }

        // The work's side.
        void setTotal(qint64 total) { m_total = total; }
        void advance(qint64 step) { m_done += step; }
        bool cancelRequested() const { return *m_cancelRequested; }
        // The same request as a flag the work can hand on to what it calls, such as a reader
        // that polls a stop flag of its own (PictureReader).
        std::shared_ptr<const std::atomic<bool>> cancelFlag() const { return m_cancelRequested; }

        // The waiter's side.
        qint64 total() const { return m_total; }
        qint64 done() const { return m_done; }
        // Ignored unless the work is cancellable.
        void requestCancel();
        bool finished() const;
        // Calls notify once the work has ended: on the work's thread as it ends, or at once
        // when it has ended already. At most one notify is kept.
        void whenFinished(std::function<void()> notify);

    private:
        friend class LongWork;
        void finish();
        void waitUntilFinished();

        const QString m_label;
        const bool m_cancellable;
        std::atomic<qint64> m_total{0};
        std::atomic<qint64> m_done{0};
        const std::shared_ptr<std::atomic<bool>> m_cancelRequested =
                std::make_shared<std::atomic<bool>>(false);
        mutable std::mutex m_mutex;
        std::condition_variable m_ended;
        bool m_finished = false;
        std::function<void()> m_notify;
    };

    // Called on the calling thread while the work runs, to wait as that thread should (a
    // window's thread keeps its windows drawn). It may return before the work has ended;
    // run() then blocks for the rest.
    using Waiter = std::function<void(Progress &progress)>;

    // Set by the windows at start-up; an empty waiter blocks.
    static void setWaiter(Waiter waiter);

    // Runs work on a thread of its own and returns once it has ended. While the system has no
    // room to start that thread, the work and its caller wait for it (BackOff), never the work
    // run on the caller's thread.
    static void run(Progress &progress, const std::function<void()> &work);
};
