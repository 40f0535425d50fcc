#include "core/media/DecodeGate.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace {

struct Gate
{
    std::mutex mutex;
    std::condition_variable changed;
    qint64 held = 0;
    quint64 nextTicket = 0;
    std::deque<quint64> waiting;
};

Gate &gate()
{
    static Gate theGate;
    return theGate;
}

} // namespace

DecodeGate::Pass::Pass(qint64 cost, const std::shared_ptr<const std::atomic_bool> &stop)
    : m_cost(std::clamp<qint64>(cost, 0, Budget))
{
    Gate &g = gate();
    std::unique_lock lock(g.mutex);
    const quint64 ticket = g.nextTicket++;
    g.waiting.push_back(ticket);
    for (;;) {
        if (g.waiting.front() == ticket && g.held + m_cost <= Budget) {
            g.waiting.pop_front();
            g.held += m_cost;
            m_held = true;
            break;
        }
        if (stop && stop->load()) {
            g.waiting.erase(std::find(g.waiting.begin(), g.waiting.end(), ticket));
            break;
        }
        // The stop flag is a plain flag that nobody signals: it is looked at this often.
        g.changed.wait_for(lock, std::chrono::milliseconds(20));
    }
    lock.unlock();
    // The next in line may fit too, or may now be first.
    g.changed.notify_all();
}

DecodeGate::Pass::~Pass()
{
    if (!m_held)
        return;
    Gate &g = gate();
    {
        std::lock_guard lock(g.mutex);
        g.held -= m_cost;
    }
    g.changed.notify_all();
}
