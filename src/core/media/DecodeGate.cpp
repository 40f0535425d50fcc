#include "core/media/DecodeGate.h"

#include "core/platform/WorkerThreads.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <list>
#include <mutex>

namespace {

using Hold = DecodeGate::Hold;

// What the grid's reads may hold together.
constexpr qint64 kGridPart = DecodeGate::Budget - DecodeGate::WindowsShare;

struct Waiter
{
    quint64 ticket = 0;
    bool grid = false;
    Hold hold = Hold::Decode;
    qint64 cost = 0;
};

struct Gate
{
    std::mutex mutex;
    std::condition_variable changed;
    qint64 windows = 0; // held by the windows' reads
    qint64 grid = 0;    // held by the grid's reads, its helpers included
    qint64 helpers = 0; // held by the grid's helpers
    quint64 nextTicket = 0;
    std::list<Waiter> waiting; // in the order they came
};

Gate &gate()
{
    static Gate theGate;
    return theGate;
}

// Whether the bytes of w fit beside those held now, the helpers' share aside.
bool roomFor(const Gate &g, const Waiter &w)
{
    if (g.windows + g.grid + w.cost > DecodeGate::Budget)
        return false;
    if (!w.grid)
        return true;
    // A picture that alone needs more than the grid's part takes it once the grid holds nothing
    // else.
    return w.cost > kGridPart ? g.grid == 0 : g.grid + w.cost <= kGridPart;
}

bool helpersShareFor(const Gate &g, const Waiter &w)
{
    return !w.grid || w.hold != Hold::Helper || g.helpers + w.cost <= DecodeGate::HelpersShare;
}

// Whether w takes its bytes now: they fit, and nobody waits whom it must let go first.
bool mayGo(const Gate &g, const Waiter &w)
{
    if (!roomFor(g, w) || !helpersShareFor(g, w))
        return false;
    for (const Waiter &e : g.waiting) {
        if (e.ticket == w.ticket)
            continue;
        if (!e.grid) {
            // A window's read goes before every read of the grid, and in its turn among the
            // windows' reads.
            if (w.grid || e.ticket < w.ticket)
                return false;
            continue;
        }
        if (!w.grid || e.ticket > w.ticket)
            continue;
        // The grid's reads in their turn, but a helper that waits for the helpers' share alone
        // is passed by the grid's ordinary pictures.
        if (w.hold == Hold::Decode && e.hold == Hold::Helper && roomFor(g, e) &&
            !helpersShareFor(g, e))
            continue;
        return false;
    }
    return true;
}

} // namespace

DecodeGate::Pass::Pass(qint64 cost, const std::shared_ptr<const std::atomic_bool> &stop, Hold hold)
    : m_cost(std::clamp<qint64>(cost, 0, Budget))
    , m_grid(WorkerThreads::currentPool() == WorkerThreads::Pool::Grid)
    , m_hold(hold)
{
    Gate &g = gate();
    std::unique_lock lock(g.mutex);
    const auto me =
            g.waiting.insert(g.waiting.end(), Waiter{g.nextTicket++, m_grid, m_hold, m_cost});
    for (;;) {
        if (mayGo(g, *me)) {
            g.waiting.erase(me);
            (m_grid ? g.grid : g.windows) += m_cost;
            if (m_grid && m_hold == Hold::Helper)
                g.helpers += m_cost;
            m_held = true;
            break;
        }
        if (stop && stop->load()) {
            g.waiting.erase(me);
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
        (m_grid ? g.grid : g.windows) -= m_cost;
        if (m_grid && m_hold == Hold::Helper)
            g.helpers -= m_cost;
    }
    g.changed.notify_all();
}

qint64 DecodeGate::held()
{
    Gate &g = gate();
    std::lock_guard lock(g.mutex);
    return g.windows + g.grid;
}

int DecodeGate::waiting()
{
    Gate &g = gate();
    std::lock_guard lock(g.mutex);
    return int(g.waiting.size());
}
