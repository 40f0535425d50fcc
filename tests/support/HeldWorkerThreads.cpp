/*
 * Holds worker-pool capacity for tests by starting works that signal a local semaphore once they
 * hold their part, then block on m_gate. Each constructor waits up to 20 s for every work to
 * signal, and m_holding records whether all did. release() gives the gate one permit per work,
 * runs at most once, and also runs from the destructor.
 */
#include "support/HeldWorkerThreads.h"

#include "core/media/DecodeGate.h"
#include "core/media/PictureReader.h"

#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

HeldByWorks::HeldByWorks(int works)
    : m_works(works)
{}

HeldByWorks::~HeldByWorks()
{
    release();
}

void HeldByWorks::release()
{
    if (m_released)
        return;
    m_released = true;
    // Each blocked acquire() takes exactly one permit, so works() permits let every work return.
    m_gate->release(m_works);
}

QString HeldByWorks::releaseShortOf(Scarce what)
{
    const ShortOf shortOf(what);
    if (!shortOf.isSet()) {
        release();
        return shortOf.reason();
    }
    release();
    QDeadlineTimer ended(TestEnv::untilCTestEndsMs());
    // Sleeps rather than taking events; the ShortOf stays in force until it is destroyed on
    // return.
    while (WorkerThreads::working() > 0) {
        if (ended.hasExpired())
            return QStringLiteral("The works did not end");
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return QString();
}

HeldWorkerThreads::HeldWorkerThreads(WorkerThreads::Pool pool)
    : HeldByWorks(WorkerThreads::maxThreadCount(pool))
{
    auto taken = std::make_shared<QSemaphore>();
    for (int i = 0; i < works(); ++i) {
        WorkerThreads::start(pool, [gate = m_gate, taken] {
            // Signalled before blocking, so the count reaches works() only once every pool thread
            // is occupied.
            taken->release();
            gate->acquire();
        });
    }
    m_holding = taken->tryAcquire(works(), 20000);
}

void HeldWorkerThreads::releaseAfter(int ms)
{
    m_later = std::make_unique<QTimer>();
    m_later->setSingleShot(true);
    QObject::connect(m_later.get(), &QTimer::timeout, [this] { release(); });
    m_later->start(ms);
}

HeldAwayPlaces::HeldAwayPlaces(WorkerThreads::Pool pool)
    : HeldByWorks(WorkerThreads::AwayFromPool::kMostAway)
{
    auto away = std::make_shared<QSemaphore>();
    for (int i = 0; i < works(); ++i) {
        WorkerThreads::start(pool, [gate = m_gate, away] {
            const WorkerThreads::AwayFromPool place;
            // Only a work that really went away counts toward holding().
            if (place.isAway())
                away->release();
            gate->acquire();
        });
    }
    m_holding = away->tryAcquire(works(), 20000);
}

HeldHelpersShare::HeldHelpersShare()
    : HeldByWorks(1)
{
    // Set once the share was not had in time: a pass the work still waits for is given up.
    const auto giveUp = std::make_shared<std::atomic_bool>(false);
    auto taken = std::make_shared<QSemaphore>();
    WorkerThreads::start(WorkerThreads::Pool::Grid, [gate = m_gate, giveUp, taken] {
        std::vector<std::unique_ptr<DecodeGate::Pass>> helpers;
        // Takes passes until one more would exceed the share: a share of three helpers' bytes
        // gives three passes.
        for (qint64 held = 0; held + PictureReader::PdfHelperBytes <= DecodeGate::HelpersShare;
             held += PictureReader::PdfHelperBytes) {
            helpers.push_back(std::make_unique<DecodeGate::Pass>(
                    PictureReader::PdfHelperBytes, giveUp, DecodeGate::Hold::Helper));
            // A pass not granted ends the work without signalling taken, so holding() stays false.
            if (!helpers.back()->held())
                return;
        }
        taken->release();
        gate->acquire();
    });
    m_holding = taken->tryAcquire(1, 20000);
    // A pass still waiting gives up, so the work can end.
    if (!m_holding)
        giveUp->store(true);
}

bool idleWorkerThreads(int ms)
{
    // qWaitFor keeps processing events while it polls.
    if (!QTest::qWaitFor([] { return WorkerThreads::working() == 0; }, ms))
        return false;
    // A work posts its outcome before it counts as ended: it is among the posted events now.
    QCoreApplication::sendPostedEvents();
    return true;
}
