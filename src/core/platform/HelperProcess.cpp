#include "core/platform/HelperProcess.h"

#include "core/platform/Resources.h"
#include "core/platform/Shortage.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

// How often a wait for the helper looks at the stop flag, which nobody signals.
constexpr int kLookMs = 20;

// The helper's processor time in whole seconds, as the system counts it (RLIMIT_CPU).
rlim_t processorSeconds(qint64 ms)
{
    return rlim_t(std::clamp<qint64>((ms + 999) / 1000, 1, 3600));
}

// How long past that the system kills a helper that lived on past SIGXCPU (one that caught or
// blocked it): its hard limit.
constexpr rlim_t kHardPastSoftSeconds = 1;

// What the processor time the system reports as it reaps a helper (exact, in microseconds of user
// and of system time) may lack of the time it counted against the helper's limit, for a limit of
// limitMs. The system counts that time by the ticks of its clock, each charged whole to the
// process it found running, and on a busy machine the ticks' count runs ahead of the exact time,
// the more so the busier the machine: measured there, SIGXCPU at a limit of 1 s came with 0.906 s
// reported, and the SIGKILL of a hard limit of 6 s with 5.80 s. A fifth of the limit leaves room
// beyond that, and still tells a kill from outside that came well before the limit (at 1.3 s of a
// hard limit of 2 s).
qint64 reportedLessMs(qint64 limitMs)
{
    return limitMs / 5;
}

// A little after a time its owner gives the helper, in whole seconds: where the helper ends
// itself, on its own clock, should its owner no longer look at it past the backstop.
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

// A descriptor of ours moved to 3 or above, so that none of those the new process moves to its
// standard streams stands at one of their numbers already; -1 when it cannot be.
int aboveStandardStreams(int fd)
{
    if (fd < 0 || fd > STDERR_FILENO)
        return fd;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    const int error = errno;
    ::close(fd);
    errno = error;
    return moved;
}

void closeIfOpen(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// A descriptor that becomes readable once the process pid has ended; -1 on a kernel without them.
int endOf(pid_t pid)
{
#ifdef SYS_pidfd_open
    return int(::syscall(SYS_pidfd_open, pid, 0));
#else
    Q_UNUSED(pid);
    return -1;
#endif
}

// What the new process is given, all of it made before it exists.
struct Setup
{
    pid_t parent = 0;
    int channel = -1; // its standard input and output
    int nothing = -1; // its error output
    int told = -1;    // where it writes why its program could not run
    int sharedFd = -1;
    rlim_t processorSeconds = 0;
    unsigned clockSeconds = 0;
    const char *program = nullptr;
    char *const *arguments = nullptr;
    const sigset_t *signalMask = nullptr; // the starting thread's, which the helper keeps
};

// Runs in the new process until the helper's program replaces it. It shares the memory of the
// application, whose thread that started it waits meanwhile (vfork: the application's memory is
// not copied, which would hold every thread of it that touches its memory as long as the copy
// takes), so it writes nothing but its own frames, and makes only calls that are safe there.
// Every signal is blocked as it starts: one that the application catches would run the
// application's handler in the application's memory, so such a handler is undone before the
// signals are let in again.
[[noreturn]] void becomeHelper(const Setup &setup)
{
    // Killed when the thread that started it ends; and if the application ended already, it
    // does not start at all.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != setup.parent)
        ::_exit(127);
    int error = 0;
    if (::dup2(setup.channel, STDIN_FILENO) < 0 || ::dup2(setup.channel, STDOUT_FILENO) < 0 ||
        ::dup2(setup.nothing, STDERR_FILENO) < 0) {
        error = errno;
    } else {
        // The one file it reads stays open under its number; every other descriptor of the
        // application closes as the program starts, those it inherited from whatever started
        // it too.
        const int fd = setup.sharedFd;
        if (fd > STDERR_FILENO) {
            closeOnExec(STDERR_FILENO + 1, unsigned(fd) - 1);
            closeOnExec(unsigned(fd) + 1, ~0U);
            ::fcntl(fd, F_SETFD, 0);
        } else {
            closeOnExec(STDERR_FILENO + 1, ~0U);
        }
        struct sigaction byDefault = {};
        byDefault.sa_handler = SIG_DFL;
        for (int signal = 1; signal < NSIG; ++signal) {
            struct sigaction now = {};
            if (signal == SIGKILL || signal == SIGSTOP || ::sigaction(signal, nullptr, &now) != 0)
                continue;
            const bool caught = now.sa_handler != SIG_DFL && now.sa_handler != SIG_IGN;
            if (caught || signal == SIGALRM || signal == SIGXCPU || signal == SIGPIPE)
                ::sigaction(signal, &byDefault, nullptr);
        }
        ::sigprocmask(SIG_SETMASK, setup.signalMask, nullptr);
        const struct rlimit processor = {setup.processorSeconds,
                                         setup.processorSeconds + kHardPastSoftSeconds};
        ::setrlimit(RLIMIT_CPU, &processor);
        const struct rlimit noCore = {0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::alarm(setup.clockSeconds);
        ::execve(setup.program, setup.arguments, environ);
        error = errno;
    }
    if (::write(setup.told, &error, sizeof error) != ssize_t(sizeof error))
        ::_exit(126);
    ::_exit(127);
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
    closeIfOpen(m_ended);
    closeIfOpen(m_channel);
}

bool HelperProcess::start()
{
    const QFileInfo file(Resources::path(m_name));
    if (!file.isFile() || !file.isExecutable()) {
        m_missing = true;
        return false;
    }
    QList<QByteArray> words{QFile::encodeName(file.filePath())};
    for (const QString &argument : m_arguments)
        words.append(QFile::encodeName(argument));
    std::vector<char *> arguments;
    for (QByteArray &word : words)
        arguments.push_back(word.data());
    arguments.push_back(nullptr);

    int channel[2] = {-1, -1};
    int told[2] = {-1, -1};
    int nothing = -1;
    const auto closeOurs = [&] {
        for (int *fd : {&channel[0], &channel[1], &told[0], &told[1], &nothing})
            closeIfOpen(*fd);
    };
    bool made = ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel) == 0 &&
                ::pipe2(told, O_CLOEXEC) == 0 &&
                (nothing = ::open("/dev/null", O_WRONLY | O_CLOEXEC)) >= 0;
    for (int *fd : {&channel[1], &told[1], &nothing}) {
        if (made && (*fd = aboveStandardStreams(*fd)) < 0)
            made = false;
    }
    if (!made) {
        const int error = errno;
        closeOurs();
        notStarted(error);
        return false;
    }

    Setup setup;
    setup.parent = ::getpid();
    setup.channel = channel[1];
    setup.nothing = nothing;
    setup.told = told[1];
    setup.sharedFd = m_sharedFd;
    setup.processorSeconds = processorSeconds(m_limitMs);
    setup.clockSeconds = lastResortSeconds(m_backstopMs);
    setup.program = words.first().constData();
    setup.arguments = arguments.data();
    sigset_t all;
    sigset_t mask;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &mask);
    setup.signalMask = &mask;
    m_clock.start();
    const pid_t pid = ::vfork();
    if (pid == 0)
        becomeHelper(setup);
    const int forkError = errno;
    ::pthread_sigmask(SIG_SETMASK, &mask, nullptr);
    closeIfOpen(channel[1]);
    closeIfOpen(told[1]);
    closeIfOpen(nothing);
    if (pid < 0) {
        closeOurs();
        notStarted(forkError);
        return false;
    }
    m_pid = pid;
    m_channel = channel[0];
    channel[0] = -1;
    m_ended = endOf(pid);

    // Its program runs once the pipe closes with nothing in it; otherwise the error comes first.
    int error = 0;
    ssize_t got = -1;
    for (;;) {
        const qint64 left = m_backstopMs - m_clock.elapsed();
        struct pollfd answer = {told[0], POLLIN, 0};
        const int ready = left > 0 ? ::poll(&answer, 1, int(std::min<qint64>(left, INT_MAX))) : 0;
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready > 0) {
            do {
                got = ::read(told[0], &error, sizeof error);
            } while (got < 0 && errno == EINTR);
        }
        if (ready != 0 || left <= 0)
            break;
    }
    closeOurs();
    if (got == 0)
        return true;
    if (got == ssize_t(sizeof error)) {
        reap(true);
        notStarted(error);
    } else {
        // Its program did not run within the backstop (a process stopped before it began).
        m_backstopPassed = true;
        end();
    }
    return false;
}

void HelperProcess::notStarted(int error)
{
    if (isShortage(error))
        m_noRoom = true;
    else
        m_missing = true;
}

qint64 HelperProcess::timeLeft()
{
    if (m_stop && m_stop->load()) {
        m_stopped = true;
        end();
        return 0;
    }
    // Once it has ended, what it wrote is all there is, and is taken without a wait: the
    // backstop no longer counts.
    if (reap(false))
        return kLookMs;
    const qint64 left = m_backstopMs - m_clock.elapsed();
    if (left <= 0) {
        m_backstopPassed = true;
        end();
    }
    return left;
}

bool HelperProcess::reap(bool wait)
{
    if (m_reaped)
        return true;
    if (m_pid <= 0)
        return false;
    int status = 0;
    struct rusage usage = {};
    pid_t got = 0;
    do {
        got = ::wait4(m_pid, &status, wait ? 0 : WNOHANG, &usage);
    } while (got < 0 && errno == EINTR);
    if (got == 0)
        return false;
    m_reaped = true;
    m_pid = -1;
    closeIfOpen(m_ended);
    if (got < 0) {
        // Reaped by another hand, which the application never lends: nothing is known of its
        // end, as of one killed from outside.
        m_status = SIGKILL;
        return true;
    }
    m_status = status;
    m_usedMs = (qint64(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec) * 1000 +
               (qint64(usage.ru_utime.tv_usec) + usage.ru_stime.tv_usec) / 1000;
    return true;
}

bool HelperProcess::timeUp() const
{
    if (!m_reaped || m_stopped || m_backstopPassed || !WIFSIGNALED(m_status))
        return false;
    const qint64 soft = qint64(processorSeconds(m_limitMs)) * 1000;
    const qint64 hard = soft + qint64(kHardPastSoftSeconds) * 1000;
    switch (WTERMSIG(m_status)) {
    case SIGXCPU:
        return m_usedMs + reportedLessMs(soft) >= soft;
    case SIGKILL:
        return m_usedMs + reportedLessMs(hard) >= hard;
    default:
        return false;
    }
}

bool HelperProcess::endedFromOutside() const
{
    if (!m_reaped || m_stopped || m_backstopPassed || !WIFSIGNALED(m_status))
        return false;
    switch (WTERMSIG(m_status)) {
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
        // The system's kill at the hard limit on its processor time is its own work's end too.
        return !timeUp();
    default:
        return true;
    }
}

bool HelperProcess::waitForOutput(qint64 want)
{
    for (;;) {
        const qint64 left = timeLeft();
        if (left <= 0 || m_channel < 0 || m_outputEnded)
            return false;
        const qsizetype had = m_output.size();
        if (had >= want)
            return true;
        m_output.resize(qsizetype(want));
        const ssize_t got =
                ::recv(m_channel, m_output.data() + had, size_t(want - had), MSG_DONTWAIT);
        const int error = errno;
        m_output.resize(had + qsizetype(std::max<ssize_t>(got, 0)));
        if (got > 0)
            return true;
        if (got == 0 || (error != EAGAIN && error != EWOULDBLOCK && error != EINTR)) {
            // It writes no more: it is ending, and what ended it is known once it has.
            m_outputEnded = true;
            waitForEnd();
            return false;
        }
        // Nothing yet: wait for its output or its end, up to the next look at the stop flag.
        struct pollfd watched[2] = {{m_channel, POLLIN, 0}, {m_ended, POLLIN, 0}};
        ::poll(watched, m_ended >= 0 ? 2 : 1, int(std::min<qint64>(left, kLookMs)));
    }
}

std::optional<QByteArray> HelperProcess::readLine(qint64 most)
{
    for (;;) {
        const qsizetype end = m_output.indexOf('\n');
        if (end >= 0) {
            if (end > most)
                return std::nullopt;
            QByteArray line = m_output.left(end);
            m_output.remove(0, end + 1);
            return line;
        }
        // What came is part of a line: wait for the rest, up to its longest.
        if (m_output.size() > most || !waitForOutput(most + 1))
            return std::nullopt;
    }
}

bool HelperProcess::read(char *data, qint64 count)
{
    qint64 got = 0;
    for (;;) {
        const qint64 part = std::min<qint64>(m_output.size(), count - got);
        std::memcpy(data + got, m_output.constData(), size_t(part));
        m_output.remove(0, qsizetype(part));
        got += part;
        if (got == count)
            return true;
        if (!waitForOutput(count - got))
            return false;
    }
}

bool HelperProcess::request(const QByteArray &bytes)
{
    if (m_channel < 0 || reap(false))
        return false;
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t wrote = ::send(
                m_channel, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        sent += qsizetype(wrote);
    }
    return ::shutdown(m_channel, SHUT_WR) == 0;
}

bool HelperProcess::waitForEnd()
{
    while (!reap(false)) {
        const qint64 left = timeLeft();
        if (left <= 0)
            return false;
        struct pollfd ended = {m_ended, POLLIN, 0};
        ::poll(&ended, m_ended >= 0 ? 1 : 0, int(std::min<qint64>(left, kLookMs)));
    }
    return true;
}

bool HelperProcess::finishedWell()
{
    if (m_channel < 0 || !waitForEnd())
        return false;
    // It wrote nothing more than was asked for.
    char more = 0;
    if (!m_output.isEmpty() || ::recv(m_channel, &more, 1, MSG_DONTWAIT) > 0)
        return false;
    return WIFEXITED(m_status) && WEXITSTATUS(m_status) == 0;
}

void HelperProcess::end()
{
    if (m_pid <= 0 || m_reaped)
        return;
    // The system ends it at once, unless it is inside a read the disk has not answered yet.
    ::kill(m_pid, SIGKILL);
    reap(true);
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
