#include "support/HeldWorkerThreads.h"

#include "core/media/DecodeGate.h"
#include "core/media/PictureReader.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

#include <vector>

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

HeldAwayPlaces::HeldAwayPlaces(WorkerThreads::Pool pool)
{
    constexpr int places = WorkerThreads::AwayFromPool::kMostAway;
    auto away = std::make_shared<QSemaphore>();
    for (int i = 0; i < places; ++i) {
        WorkerThreads::start(pool, [gate = m_gate, away] {
            const WorkerThreads::AwayFromPool place;
            if (place.isAway())
                away->release();
            gate->acquire();
        });
    }
    m_holding = away->tryAcquire(places, 20000);
}

HeldAwayPlaces::~HeldAwayPlaces()
{
    release();
}

void HeldAwayPlaces::release()
{
    if (m_released)
        return;
    m_released = true;
    m_gate->release(WorkerThreads::AwayFromPool::kMostAway);
}

HeldHelpersShare::HeldHelpersShare()
{
    auto taken = std::make_shared<QSemaphore>();
    WorkerThreads::start(WorkerThreads::Pool::Grid, [gate = m_gate, giveUp = m_giveUp, taken] {
        std::vector<std::unique_ptr<DecodeGate::Pass>> helpers;
        for (qint64 held = 0; held + PictureReader::PdfHelperBytes <= DecodeGate::HelpersShare;
             held += PictureReader::PdfHelperBytes) {
            helpers.push_back(std::make_unique<DecodeGate::Pass>(
                    PictureReader::PdfHelperBytes, giveUp, DecodeGate::Hold::Helper));
            if (!helpers.back()->held())
                return;
        }
        taken->release();
        gate->acquire();
    });
    m_holding = taken->tryAcquire(1, 20000);
    if (!m_holding)
        m_giveUp->store(true);
}

HeldHelpersShare::~HeldHelpersShare()
{
    release();
}

void HeldHelpersShare::release()
{
    if (m_released)
        return;
    m_released = true;
    m_giveUp->store(true);
    m_gate->release();
}

bool idleWorkerThreads(int ms)
{
    if (!QTest::qWaitFor([] { return WorkerThreads::working() == 0; }, ms))
        return false;
    // A work posts its outcome before it counts as ended: it is among the posted events now.
    QCoreApplication::sendPostedEvents();
    return true;
}
