#pragma once

#include "gui/platform/BusyCursor.h"

#include <QObject>

#include <any>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

class QWidget;

// A read that may take seconds (a picture file) done for a window on one of the worker threads
// (WorkerThreads), so that the window goes on drawing and taking events meanwhile. The busy
// cursor shows from the start of the read until its result is back on the window's thread.
//
// One read at a time: a new read stops the one before, whose result then never arrives. A read
// is stopped too when the window of the control it serves is hidden (closed), and when this
// object goes, which it does with that control (it is the control's child). Stopping sets the
// read's stop flag and forgets the read; nothing ever waits for it. Only a command that needs
// the read's result (a store of the picture dropped) waits for it, through finish().
//
// Everything here is called on the GUI thread. Only the read function runs on a worker thread:
// it must touch no widget and nothing that the window owns.
//
//     m_read->start([path](const BackgroundRead::StopFlag &stop) { return read(path, stop); },
//                   [this](const QImage &picture) { show(picture); });
class BackgroundRead : public QObject
{
    Q_OBJECT

public:
    // The flag a read is given; set once its result is no longer wanted.
    using StopFlag = std::shared_ptr<const std::atomic_bool>;

    explicit BackgroundRead(QWidget *control);
    ~BackgroundRead() override;

    // Runs read(stop) on a worker thread, then done(its result) here, unless the read was
    // stopped meanwhile. Returns at once.
    template<typename Read, typename Done>
    void start(Read read, Done done)
    {
        using Result = std::decay_t<std::invoke_result_t<Read &, const StopFlag &>>;
        startRead([read = std::move(read)](const StopFlag &stop) { return std::any(read(stop)); },
                  [done = std::move(done)](const std::any &result) {
                      done(std::any_cast<const Result &>(result));
                  });
    }

    // Stops the read in progress, if any: its result never arrives.
    void stop();
    // Whether a read has been started and its result has not arrived yet.
    bool isReading() const;

    // Waits for the read in progress, if any, as long work is waited for (LongWork): the windows
    // stay drawn, taking no input, and once the read has taken half a second its progress shows,
    // named label, with a Cancel. The read's result is then handled here (done), before this
    // returns, and does not arrive again later. A read that a later one took the place of
    // meanwhile is waited for in its turn. True when there was no read or its result has been
    // handled; false when the read ended without it: the user cancelled the wait, which stops the
    // read, or the read was stopped (the window closed, or this object went: then nothing of it
    // may be touched any more).
    bool finish(const QString &label);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    // Called by a read that has ended (QueuedCall): hands on the result of the read in progress,
    // if it has ended.
    void arrive();

private:
    struct Job;

    void startRead(std::function<std::any(const StopFlag &)> read,
                   std::function<void(const std::any &)> done);
    // Hands the ended read's result to its done.
    void deliver(const std::shared_ptr<Job> &job);
    // Stops the read in progress, if any, and forgets it; the cursor stays as it is.
    void forget();

    QWidget *m_control;
    std::shared_ptr<Job> m_job;
    std::function<void(const std::any &)> m_done;
    std::optional<BusyCursor> m_busy;
    // Set while finish() waits: the result is then handed on by finish(), not on arrival.
    bool m_finishing = false;
};
