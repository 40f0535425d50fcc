/*
 * Watches and steers this process's children through Linux /proc and signals, and measures PDF
 * page helpers' processor time. pdfPageHelpers finds the helpers, and the other functions act on a
 * pid. PageTimeLimit swaps the reader's limit for a scope, and with reapedChildrenMs it backs
 * pageHelperMs, which times one page's draw.
 */
#include "support/PageHelpers.h"

#include "core/media/PictureReader.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

QList<qint64> pdfPageHelpers(qint64 parent)
{
    // Each thread's children are its own: the helpers are started on the worker threads.
    QList<qint64> found;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(parent);
    for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(tasks + QStringLiteral("/%1/children").arg(task));
        if (!children.open(QIODevice::ReadOnly))
            continue;
        // The children file lists pids separated by spaces. An empty last entry fails to parse and
        // is skipped.
        for (const QByteArray &pid : children.readAll().split(' ')) {
            bool number = false;
            const qint64 id = pid.trimmed().toLongLong(&number);
            QFile status(QStringLiteral("/proc/%1/status").arg(id));
            if (!number || !status.open(QIODevice::ReadOnly))
                continue;
            const QByteArray text = status.readAll();
            // Only children whose name is exactly pdfpage and that are not zombies count.
            if (text.startsWith("Name:\tpdfpage\n") && !text.contains("\nState:\tZ"))
                found.append(id);
        }
    }
    return found;
}

namespace {

// The state letter of the process (R, S, T, Z...), as /proc gives it; 0 when it cannot be read.
char stateOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    // The name, in parentheses, may hold anything: the state follows its last parenthesis.
    const qsizetype end = text.lastIndexOf(')');
    // The state is two bytes past the last ')', after one space: "12 (a) b) S 1 ..." gives 'S'.
    return end >= 0 && end + 2 < text.size() ? text.at(end + 2) : 0;
}

} // namespace

bool stopProcess(qint64 pid)
{
    // SIGSTOP takes effect asynchronously, so /proc is polled for 'T' for up to 20 s.
    return ::kill(pid_t(pid), SIGSTOP) == 0 &&
           QTest::qWaitFor([pid] { return stateOf(pid) == 'T'; }, 20000);
}

bool signalProcess(qint64 pid, int signal)
{
    // SIGCONT follows so that a stopped process acts on the signal. SIGKILL reaches a stopped
    // process anyway.
    return ::kill(pid_t(pid), signal) == 0 &&
           (signal == SIGKILL || ::kill(pid_t(pid), SIGCONT) == 0);
}

bool processRunning(qint64 pid)
{
    const char state = stateOf(pid);
    return state != 0 && state != 'Z';
}

bool signalPending(qint64 pid, int signal)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The signals pending for the whole process, a bit each, the first signal lowest.
        if (line.startsWith("ShdPnd:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    }
    return false;
}

bool processReaped(qint64 pid)
{
    // A zombie keeps its /proc entry, so only a reaped process has none.
    return !QFile::exists(QStringLiteral("/proc/%1").arg(pid));
}

PageTimeLimit::PageTimeLimit(qint64 limitMs)
    : m_before(PictureReader::pdfLimitMs())
{
    PictureReader::setPdfLimitMs(limitMs);
}

PageTimeLimit::~PageTimeLimit()
{
    PictureReader::setPdfLimitMs(m_before);
}

qint64 reapedChildrenMs()
{
    struct rusage children = {};
    ::getrusage(RUSAGE_CHILDREN, &children);
    // With user time 1 s 250000 µs and system time 0 s 750000 µs, this gives 1000 + 1000 = 2000
    // ms.
    return (qint64(children.ru_utime.tv_sec) + children.ru_stime.tv_sec) * 1000 +
           (qint64(children.ru_utime.tv_usec) + children.ru_stime.tv_usec) / 1000;
}

std::optional<qint64> pageHelperMs(const QString &path, const QSize &target)
{
    const PageTimeLimit measured(PictureReader::PdfBackstopMs);
    // Any other child reaped during the read adds to the difference too.
    const qint64 before = reapedChildrenMs();
    // A picture of any other size than target counts as not drawn.
    if (PictureReader(path).read(target).size() != target)
        return std::nullopt;
    return reapedChildrenMs() - before;
}
