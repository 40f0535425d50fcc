#include "gui/platform/BackgroundRead.h"

#include "core/platform/WorkerThreads.h"

#include <QEvent>
#include <QWidget>

#include <mutex>

// What a read shares with its worker thread, which holds it too: the stop flag, and the object
// its result goes to while the read is still wanted. The worker hands the result over under the
// lock, so the object cannot go in between; once it has gone, the result is dropped.
struct BackgroundRead::Job
{
    std::mutex mutex;
    BackgroundRead *owner = nullptr; // null once the read is stopped
    std::shared_ptr<std::atomic_bool> stop = std::make_shared<std::atomic_bool>(false);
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
        QMetaObject::invokeMethod(
                job->owner,
                [owner = job->owner, job, result = std::move(result)] {
                    owner->arrive(job, result);
                },
                Qt::QueuedConnection);
    });
}

void BackgroundRead::arrive(const std::shared_ptr<Job> &job, const std::any &result)
{
    // A read stopped after its result was on its way.
    if (job != m_job)
        return;
    m_job.reset();
    // The cursor is the arrow again before any message the result brings.
    m_busy.reset();
    const std::function<void(const std::any &)> done = std::move(m_done);
    m_done = nullptr;
    done(result);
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
