#include "core/platform/LongWork.h"

#include "core/platform/BackOff.h"

#include <chrono>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

namespace {

LongWork::Waiter &installedWaiter()
{
    static LongWork::Waiter waiter;
    return waiter;
}

} // namespace

LongWork::Progress::Progress(const QString &label, bool cancellable)
    : m_label(label)
    , m_cancellable(cancellable)
{}

void LongWork::Progress::requestCancel()
{
    if (m_cancellable)
        *m_cancelRequested = true;
}

bool LongWork::Progress::finished() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_finished;
}

void LongWork::Progress::whenFinished(std::function<void()> notify)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_finished) {
        m_notify = std::move(notify);
        return;
    }
    lock.unlock();
    if (notify)
        notify();
}

void LongWork::Progress::finish()
{
    {
        // Under the lock, so that a waiter that sees the work finished knows its notify has
        // run and may let go of what the notify reaches.
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_finished = true;
        if (m_notify)
            std::exchange(m_notify, nullptr)();
    }
    m_ended.notify_all();
}

void LongWork::Progress::waitUntilFinished()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_ended.wait(lock, [this] { return m_finished; });
}

void LongWork::setWaiter(Waiter waiter)
{
    installedWaiter() = std::move(waiter);
}

void LongWork::run(Progress &progress, const std::function<void()> &work)
{
    const auto body = [&progress, &work] {
        work();
        progress.finish();
    };
    // A thread the system has no room to start now (no process or memory to spare) is asked
    // for again a while later, and after a longer while again for as long as it is refused: the
    // work waits for one, and so does its caller.
    std::optional<std::thread> worker;
    for (BackOff wait; !worker;) {
        try {
            worker.emplace(body);
        } catch (const std::system_error &) {
            std::this_thread::sleep_for(std::chrono::milliseconds(wait.next()));
        }
    }
    if (const Waiter &waiter = installedWaiter())
        waiter(progress);
    // Whatever the waiter did, nothing the work uses goes before the work has ended.
    progress.waitUntilFinished();
    worker->join();
}
