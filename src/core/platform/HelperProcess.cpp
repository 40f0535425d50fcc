#include "core/platform/HelperProcess.h"

#include "core/platform/Resources.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// How often a wait for the helper looks at the stop flag, which nobody signals.
constexpr int kLookMs = 20;
// How long the end of a killed helper is waited for: the system ends it at once, unless it is
// inside a read the disk has not answered yet.
constexpr int kReapMs = 5000;

// A little after a time its owner gives the helper, in whole seconds: where the system ends it
// should its owner no longer look at it, past its processor time (RLIMIT_CPU) and past the
// backstop (its own clock, which rings whether it works or waits).
unsigned lastResortSeconds(qint64 ms)
{
    return unsigned(std::clamp<qint64>(ms / 1000 + 3, 3, 3600));
}

// In the new process before its program starts: the descriptors from first to last (those that
// are open) close as the program starts. Only calls that are safe there.
void closeOnExec(unsigned first, unsigned last)
{
    if (first > last || ::close_range(first, last, CLOSE_RANGE_CLOEXEC) == 0)
        return;
    // A kernel older than 5.11: each descriptor the process may have, one by one.
    struct rlimit files = {};
    ::getrlimit(RLIMIT_NOFILE, &files);
    const rlim_t most = std::min<rlim_t>(files.rlim_cur, 1 << 20);
    for (rlim_t fd = first; fd <= last && fd < most; ++fd)
        ::fcntl(int(fd), F_SETFD, FD_CLOEXEC);
}

} // namespace

HelperProcess::HelperProcess(const QString &name,
                             const QStringList &arguments,
                             int sharedFd,
                             StopFlag stop,
                             qint64 limitMs,
                             qint64 backstopMs)
    : m_name(name)
    , m_arguments(arguments)
    , m_sharedFd(sharedFd)
    , m_stop(std::move(stop))
    , m_limitMs(limitMs)
    , m_backstopMs(backstopMs)
{}

HelperProcess::~HelperProcess()
{
    end();
}

bool HelperProcess::start()
{
    const QFileInfo file(Resources::path(m_name));
    if (!file.isFile() || !file.isExecutable()) {
        m_missing = true;
        return false;
    }
    m_process = std::make_unique<QProcess>();
    m_process->setProgram(file.filePath());
    m_process->setArguments(m_arguments);
    m_process->setStandardErrorFile(QProcess::nullDevice());
    const pid_t parent = ::getpid();
    const int fd = m_sharedFd;
    const unsigned processorSeconds = lastResortSeconds(m_limitMs);
    const unsigned clockSeconds = lastResortSeconds(m_backstopMs);
    // Runs in the new process before the helper's program replaces it: only calls that are safe
    // there.
    m_process->setChildProcessModifier([parent, fd, processorSeconds, clockSeconds] {
        // Killed when the thread that started it ends; and if the application ended already,
        // it does not start at all.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
        // The one file it reads stays open under its number; every other descriptor of the
        // application closes as the program starts, those it inherited from whatever started
        // it too.
        if (fd >= 3) {
            closeOnExec(3, unsigned(fd) - 1);
            closeOnExec(unsigned(fd) + 1, ~0U);
            ::fcntl(fd, F_SETFD, 0);
        } else {
            closeOnExec(3, ~0U);
        }
        struct sigaction byDefault = {};
        byDefault.sa_handler = SIG_DFL;
        ::sigaction(SIGALRM, &byDefault, nullptr);
        ::sigaction(SIGXCPU, &byDefault, nullptr);
        const struct rlimit processor = {processorSeconds, processorSeconds};
        ::setrlimit(RLIMIT_CPU, &processor);
        const struct rlimit noCore = {0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::alarm(clockSeconds);
    });
    m_clock.start();
    m_process->start(QIODevice::ReadWrite);
    if (!m_process->waitForStarted(int(std::max<qint64>(m_backstopMs, kLookMs)))) {
        end();
        return false;
    }
    // Read through its process id while it is ours and not yet reaped, so never another's. An
    // ordinary user reads it even though the helper is not dumpable.
    clockid_t clock = 0;
    if (::clock_getcpuclockid(pid_t(m_process->processId()), &clock) == 0)
        m_processorClock = clock;
    return true;
}

qint64 HelperProcess::timeLeft()
{
    if (m_stop && m_stop->load()) {
        m_stopped = true;
        end();
        return 0;
    }
    // Once reaped, its process id may be another's: a helper that has ended uses no more.
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_usedMs = std::max(m_usedMs, processorMs());
        if (m_usedMs >= m_limitMs) {
            m_timeUp = true;
            end();
            return 0;
        }
    }
    const qint64 left = m_backstopMs - m_clock.elapsed();
    if (left <= 0) {
        m_backstopPassed = true;
        end();
    }
    return left;
}

bool HelperProcess::endedFromOutside() const
{
    if (!m_process || m_stopped || m_timeUp || m_backstopPassed ||
        m_process->state() != QProcess::NotRunning ||
        m_process->exitStatus() != QProcess::CrashExit)
        return false;
    // Killed, its exit code is the signal.
    switch (m_process->exitCode()) {
    case SIGSEGV:
    case SIGBUS:
    case SIGFPE:
    case SIGILL:
    case SIGABRT:
    case SIGSYS:
    case SIGTRAP:
    case SIGXCPU:
        return false;
    case SIGKILL:
        // The system's limit on its processor time kills it too, should its owner have missed it.
        return m_usedMs < m_limitMs;
    default:
        return true;
    }
}

qint64 HelperProcess::processorMs() const
{
    struct timespec used = {};
    if (!m_processorClock || ::clock_gettime(*m_processorClock, &used) != 0)
        return -1;
    return qint64(used.tv_sec) * 1000 + used.tv_nsec / 1000000;
}

bool HelperProcess::waitForOutput()
{
    if (!m_process)
        return false;
    for (;;) {
        const qint64 left = timeLeft();
        if (left <= 0)
            return false;
        if (m_process->bytesAvailable() > 0)
            return true;
        if (m_process->state() == QProcess::NotRunning)
            return false;
        m_process->waitForReadyRead(int(std::min<qint64>(left, kLookMs)));
    }
}

std::optional<QByteArray> HelperProcess::readLine(qint64 most)
{
    while (waitForOutput()) {
        if (m_process->canReadLine()) {
            QByteArray line = m_process->readLine(most + 2);
            if (!line.endsWith('\n'))
                break;
            line.chop(1);
            return line;
        }
        if (m_process->bytesAvailable() > most)
            break;
        // What came is part of a line: wait for the rest.
        if (m_process->state() == QProcess::NotRunning)
            break;
        m_process->waitForReadyRead(kLookMs);
    }
    return std::nullopt;
}

bool HelperProcess::read(char *data, qint64 count)
{
    qint64 got = 0;
    while (got < count && waitForOutput()) {
        const qint64 read = m_process->read(data + got, count - got);
        if (read < 0)
            return false;
        got += read;
    }
    return got == count;
}

bool HelperProcess::request(const QByteArray &bytes)
{
    if (!m_process || m_process->state() != QProcess::Running)
        return false;
    if (m_process->write(bytes) != bytes.size())
        return false;
    m_process->closeWriteChannel();
    return true;
}

bool HelperProcess::finishedWell()
{
    while (m_process && m_process->state() != QProcess::NotRunning) {
        const qint64 left = timeLeft();
        if (left <= 0)
            return false;
        m_process->waitForFinished(int(std::min<qint64>(left, kLookMs)));
    }
    return m_process && m_process->exitStatus() == QProcess::NormalExit &&
           m_process->exitCode() == 0 && m_process->bytesAvailable() == 0;
}

void HelperProcess::end()
{
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(kReapMs);
    }
}

bool HelperProcess::confine(qint64 bytes)
{
    // What the program and its libraries take, read once, before anything else is allocated.
    static const qint64 taken = [] {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return qint64(-1);
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmSize:"))
                return line.mid(7).trimmed().split(' ').first().toLongLong() * 1024;
        }
        return qint64(-1);
    }();
    if (taken < 0 || bytes < 0)
        return false;
    if (!LimitsAddressSpace)
        return true;
    const rlim_t most = rlim_t(taken + bytes);
    const struct rlimit limit = {most, most};
    return ::setrlimit(RLIMIT_AS, &limit) == 0;
}
