#include "support/HeldWorkerThreads.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

HeldWorkerThreads::HeldWorkerThreads(WorkerThreads::Pool pool)
    : m_count(WorkerThreads::maxThreadCount(pool))
{
    auto taken = std::make_shared<QSemaphore>();
    for (int i = 0; i < m_count; ++i) {
        WorkerThreads::start(pool, [gate = m_gate, taken] {
            taken->release();
            gate->acquire();
        });
    }
    m_holding = taken->tryAcquire(m_count, 20000);
}

HeldWorkerThreads::~HeldWorkerThreads()
{
    release();
}

void HeldWorkerThreads::releaseAfter(int ms)
{
    m_later = std::make_unique<QTimer>();
    m_later->setSingleShot(true);
    QObject::connect(m_later.get(), &QTimer::timeout, [this] { release(); });
    m_later->start(ms);
}

void HeldWorkerThreads::release()
{
    if (m_released)
        return;
    m_released = true;
    m_gate->release(m_count);
}

bool idleWorkerThreads(int ms)
{
    if (!QTest::qWaitFor([] { return WorkerThreads::working() == 0; }, ms))
        return false;
    // A work posts its outcome before it counts as ended: it is among the posted events now.
    QCoreApplication::sendPostedEvents();
    return true;
}
