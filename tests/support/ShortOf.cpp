#include "support/ShortOf.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Whether the process holds capability in its effective set, as the system lists it.
bool holds(int capability)
{
    QFile status(QStringLiteral("/proc/self/status"));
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
        if (::getuid() == 0 || holds(CAP_SYS_RESOURCE) || holds(CAP_SYS_ADMIN)) {
            m_reason = QStringLiteral("Root, or a process that may pass the limit on a user's "
                                      "processes, starts processes beyond it: this needs an "
                                      "ordinary user");
            return;
        }
        scarce.rlim_cur = 1;
    } else {
        constexpr int kLeft = 3;
        int free = 0;
        rlim_t fd = 0;
        for (; fd < m_before.rlim_cur; ++fd) {
            if (::fcntl(int(fd), F_GETFD) == -1 && ++free == kLeft)
                break;
        }
        if (fd >= m_before.rlim_cur) {
            m_reason = QStringLiteral("The process has fewer descriptors left to open already");
            return;
        }
        scarce.rlim_cur = fd + 1;
    }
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
    return what == Scarce::Processes ? RLIMIT_NPROC : RLIMIT_NOFILE;
}

QString ShortOf::nameOf(Scarce what)
{
    return what == Scarce::Processes ? QStringLiteral("processes") : QStringLiteral("descriptors");
}

Scarce ShortOf::named(const QString &name)
{
    return name == nameOf(Scarce::Descriptors) ? Scarce::Descriptors : Scarce::Processes;
}

bool becomeOrdinaryUser()
{
    constexpr long kNobody = 65534;
    if (::syscall(SYS_getuid) != 0)
        return true;
    return ::syscall(SYS_setgroups, 0, nullptr) == 0 &&
           ::syscall(SYS_setresgid, kNobody, kNobody, kNobody) == 0 &&
           ::syscall(SYS_setresuid, kNobody, kNobody, kNobody) == 0;
}

QString folderForAnyUser()
{
    static QTemporaryDir made(QDir::tempPath() + QStringLiteral("/vidoriumx-shared-XXXXXX"));
    const QFile::Permissions anyUserReads = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                            QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                            QFile::ExeOther;
    if (!made.isValid() || !QFile::setPermissions(made.path(), anyUserReads))
        return QString();
    return made.path();
}
