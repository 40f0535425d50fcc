/*
 * Keeps a test process short of one resource by lowering a soft rlimit while a ShortOf lives. It
 * also gives forked copies their tools: dropping root for the nobody ids, a temporary folder other
 * users can enter, and a seccomp filter that fails chosen calls. The constructor either sets the
 * limit and marks m_set, or leaves it as it was with m_reason saying why. The destructor restores
 * the saved limit only in the first case.
 */
#include "support/ShortOf.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/capability.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace {

// Whether the process holds capability in its effective set, as the system lists it.
bool holds(int capability)
{
    QFile status(QStringLiteral("/proc/self/status"));
    // An unreadable status counts as holding the capability, which makes the Processes case give
    // up.
    if (!status.open(QIODevice::ReadOnly))
        return true;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("CapEff:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> capability) & 1;
    }
    return true;
}

} // namespace

ShortOf::ShortOf(Scarce what)
    : m_what(what)
{
    const Resource resource = resourceOf(what);
    if (::getrlimit(resource, &m_before) != 0) {
        m_reason = QStringLiteral("The process's limit on %1 cannot be read").arg(nameOf(what));
        return;
    }
    struct rlimit scarce = m_before;
    if (what == Scarce::Processes) {
        // Root and these capabilities are exempt from RLIMIT_NPROC, so lowering it would hold
        // nothing back.
        if (::getuid() == 0 || holds(CAP_SYS_RESOURCE) || holds(CAP_SYS_ADMIN)) {
            m_reason = QStringLiteral("Root, or a process that may pass the limit on a user's "
                                      "processes, starts processes beyond it: this needs an "
                                      "ordinary user");
            return;
        }
        // The user already runs at least this process, so with a limit of 1 any further fork
        // fails.
        scarce.rlim_cur = 1;
    } else {
        // Descriptors leaves three numbers openable below the limit, and Opens none. The loop
        // stops at the unused descriptor after those left.
        const int left = what == Scarce::Descriptors ? 3 : 0;
        int free = 0;
        rlim_t fd = 0;
        for (; fd < m_before.rlim_cur; ++fd) {
            // F_GETFD fails on an unused number. With 0-9 open, Descriptors stops at 13, so 10-12
            // stay openable; Opens stops at 10.
            if (::fcntl(int(fd), F_GETFD) == -1 && free++ == left)
                break;
        }
        // With no such free number under the current limit, the process is already that short.
        if (fd >= m_before.rlim_cur) {
            m_reason = QStringLiteral("The process has fewer descriptors left to open already");
            return;
        }
        // Below the free descriptor after the last that may be opened.
        scarce.rlim_cur = fd;
    }
    // Only the soft limit drops and the hard one stays, so the destructor can raise it back
    // without privilege.
    if (::setrlimit(resource, &scarce) != 0) {
        m_reason = QStringLiteral("The process's limit on %1 cannot be set").arg(nameOf(what));
        return;
    }
    m_set = true;
}

ShortOf::~ShortOf()
{
    if (m_set)
        ::setrlimit(resourceOf(m_what), &m_before);
}

ShortOf::Resource ShortOf::resourceOf(Scarce what)
{
    // Descriptors and Opens both lower RLIMIT_NOFILE; they differ only in how many numbers stay
    // free.
    return what == Scarce::Processes ? RLIMIT_NPROC : RLIMIT_NOFILE;
}

QString ShortOf::nameOf(Scarce what)
{
    switch (what) {
    case Scarce::Processes:
        return QStringLiteral("processes");
    case Scarce::Descriptors:
        return QStringLiteral("descriptors");
    case Scarce::Opens:
        return QStringLiteral("opens");
    }
    return QString();
}

Scarce ShortOf::named(const QString &name)
{
    // Any other name, the empty one included, means Processes.
    for (const Scarce what : {Scarce::Descriptors, Scarce::Opens}) {
        if (name == nameOf(what))
            return what;
    }
    return Scarce::Processes;
}

bool becomeOrdinaryUser()
{
    constexpr long kNobody = 65534;
    // A process that is not root is left as it is and counts as done.
    if (::syscall(SYS_getuid) != 0)
        return true;
    // Groups and gid go before the uid, since once the uid is no longer 0 those calls would be
    // refused.
    return ::syscall(SYS_setgroups, 0, nullptr) == 0 &&
           ::syscall(SYS_setresgid, kNobody, kNobody, kNobody) == 0 &&
           ::syscall(SYS_setresuid, kNobody, kNobody, kNobody) == 0;
}

QString folderForAnyUser()
{
    // Made once per process and kept until it exits.
    static QTemporaryDir made(QDir::tempPath() + QStringLiteral("/vidoriumx-shared-XXXXXX"));
    // The owner may write, and others may read and enter, so a copy running as nobody can reach
    // files placed here.
    const QFile::Permissions anyUserReads = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                            QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                            QFile::ExeOther;
    // Empty when the folder could not be made or opened to others.
    if (!made.isValid() || !QFile::setPermissions(made.path(), anyUserReads))
        return QString();
    return made.path();
}

// Installs a seccomp filter on the calling thread that fails each listed call with error and lets
// every other call through. It returns an empty string when the filter is set, or else the reason
// it is not.
QString refuseCalls(const QList<long> &calls, int error)
{
#if defined(__x86_64__)
    constexpr __u32 kArchitecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    constexpr __u32 kArchitecture = AUDIT_ARCH_AARCH64;
#else
    Q_UNUSED(calls);
    Q_UNUSED(error);
    return QStringLiteral("The system's calls are refused on x86-64 and ARM64 alone");
#endif
#if defined(__x86_64__) || defined(__aarch64__)
    // Calls of another architecture's numbering go through: the process makes none.
    std::vector<sock_filter> filter{
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArchitecture, 1, 0),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr))};
    for (const long call : calls) {
        // On a match the next instruction returns the error; otherwise the jump skips it to the
        // next test.
        filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __u32(call), 0, 1));
        filter.push_back(
                BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (__u32(error) & SECCOMP_RET_DATA)));
    }
    // A call that matched no listed number is allowed.
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
    // A process that is not root may set a filter only once it can gain no rights it lacks.
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
        return QStringLiteral("The system does not let this process filter its calls (seccomp)");
    return QString();
#endif
}
