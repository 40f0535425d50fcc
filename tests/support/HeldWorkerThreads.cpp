#include "support/HeldWorkerThreads.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include <unistd.h>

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

bool pdfHelperRuns()
{
    const QByteArray ofThisProcess = "\nPPid:\t" + QByteArray::number(::getpid()) + '\n';
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile status(QStringLiteral("/proc/%1/status").arg(entry));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = status.readAll();
        // One that has ended and waits to be reaped runs no more.
        if (text.startsWith("Name:\tpdfpage\n") && text.contains(ofThisProcess) &&
            !text.contains("\nState:\tZ"))
            return true;
    }
    return false;
}
