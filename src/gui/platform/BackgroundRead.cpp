#include "gui/platform/BackgroundRead.h"

#include "core/platform/LongWork.h"
#include "core/platform/QueuedCall.h"
#include "core/platform/WorkerThreads.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

// How often a wait for a read looks whether the user cancelled it.
constexpr std::chrono::milliseconds kCancelLookMs(20);

} // namespace

// What a read shares with its worker thread, which holds it too: the stop flag, the object its
// result goes to while the read is still wanted, and the result once the read has ended. The
// worker hands the result over under the lock, so the object cannot go in between; once it has
// gone, the result is dropped.
struct BackgroundRead::Job
{
    std::mutex mutex;
    // Told when the read ends and when it is stopped.
    std::condition_variable changed;
    BackgroundRead *owner = nullptr; // null once the read is stopped
    std::optional<std::any> result;  // set once the read has ended, while it is wanted
    std::shared_ptr<std::atomic_bool> stop = std::make_shared<std::atomic_bool>(false);

    bool ended()
    {
        const std::lock_guard lock(mutex);
        return result.has_value();
    }

    // Blocks until the read has ended or been stopped, or the user cancelled the wait.
    void waitUntilEnded(const LongWork::Progress &progress)
    {
        std::unique_lock lock(mutex);
        while (!result && owner && !progress.cancelRequested())
            changed.wait_for(lock, kCancelLookMs);
    }
};

BackgroundRead::BackgroundRead(QWidget *control)
    : QObject(control)
    , m_control(control)
{}

BackgroundRead::~BackgroundRead()
{
    stop();
}

void BackgroundRead::startRead(std::function<std::any(const StopFlag &)> read,
                               std::function<void(const std::any &)> done)
{
    // The cursor stays busy from the read stopped here to the one that takes its place.
    forget();
    auto job = std::make_shared<Job>();
    job->owner = this;
    m_job = job;
    m_done = std::move(done);
    if (!m_busy)
        m_busy.emplace();
    // Installed again on every read: the control may have been placed in another window since.
    m_control->window()->installEventFilter(this);

    WorkerThreads::start(WorkerThreads::Pool::Windows, [job, read = std::move(read)] {
        std::any result = read(job->stop);
        const std::lock_guard lock(job->mutex);
        if (!job->owner)
            return;
        job->result = std::move(result);
        job->changed.notify_all();
        // The window's thread finds the result in the job, under this lock.
        QueuedCall::post(job->owner, "arrive");
    });
}

void BackgroundRead::arrive()
{
    // Nothing when the read was stopped after its result was on its way, or when finish() hands
    // the result on. A read that took the place of another may have ended before the call of the
    // one it replaced arrives: that call hands on its result, and its own call finds nothing.
    const std::shared_ptr<Job> job = m_job;
    if (!job || m_finishing || !job->ended())
        return;
    deliver(job);
}

void BackgroundRead::deliver(const std::shared_ptr<Job> &job)
{
    std::any result;
    {
        const std::lock_guard lock(job->mutex);
        result = std::move(*job->result);
    }
    m_job.reset();
    // The cursor is the arrow again before any message the result brings.
    m_busy.reset();
    const std::function<void(const std::any &)> done = std::move(m_done);
    m_done = nullptr;
    done(result);
}

bool BackgroundRead::finish(const QString &label)
{
    const QPointer<BackgroundRead> alive(this);
    bool waited = false;
    while (m_job) {
        waited = true;
        const std::shared_ptr<Job> job = m_job;
        LongWork::Progress progress(label, true);
        m_finishing = true;
        LongWork::run(progress, [&job, &progress] { job->waitUntilEnded(progress); });
        if (!alive)
            return false;
        m_finishing = false;
        // Stopped meanwhile, or another read took its place: that one is waited for in turn.
        if (job != m_job)
            continue;
        if (progress.cancelRequested()) {
            stop();
            return false;
        }
        deliver(job);
        return true;
    }
    return !waited;
}

void BackgroundRead::stop()
{
    forget();
    m_busy.reset();
}

void BackgroundRead::forget()
{
    if (m_job) {
        const std::lock_guard lock(m_job->mutex);
        m_job->owner = nullptr;
        m_job->stop->store(true);
        m_job->changed.notify_all();
    }
    m_job.reset();
    m_done = nullptr;
}

bool BackgroundRead::isReading() const
{
    return m_job != nullptr;
}

bool BackgroundRead::eventFilter(QObject *watched, QEvent *event)
{
    // A window that is closed is hidden first; a minimised one stays visible to Qt.
    if (event->type() == QEvent::Hide && watched == m_control->window() &&
        !m_control->window()->isVisible())
        stop();
    return QObject::eventFilter(watched, event);
}
