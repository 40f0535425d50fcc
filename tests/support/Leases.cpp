#include "support/Leases.h"

#include <QFile>
#include <QStringList>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

std::atomic<int> g_leasesRefused = 0;

using FcntlCall = int (*)(int, int, ...);

FcntlCall systemFcntl()
{
    static const FcntlCall next = reinterpret_cast<FcntlCall>(::dlsym(RTLD_NEXT, "fcntl"));
    return next;
}

// The calling thread's capabilities, and their setting; false with errno set when they cannot be
// had.
bool threadCapabilities(__user_cap_data_struct (&data)[_LINUX_CAPABILITY_U32S_3])
{
    __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capget, &header, data) == 0;
}

bool setThreadCapabilities(__user_cap_data_struct (&data)[_LINUX_CAPABILITY_U32S_3])
{
    __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capset, &header, data) == 0;
}

constexpr quint32 kLeaseBit = quint32(1) << CAP_LEASE;
static_assert(CAP_LEASE < 32);

} // namespace

// Every other call goes on to the system's as it was made.
extern "C" int fcntl(int fd, int cmd, ...)
{
    va_list arguments;
    va_start(arguments, cmd);
    void *const argument = va_arg(arguments, void *);
    va_end(arguments);
    if (cmd == F_SETLEASE && g_leasesRefused > 0 &&
        reinterpret_cast<quintptr>(argument) != quintptr(F_UNLCK)) {
        errno = EINVAL;
        return -1;
    }
    return systemFcntl()(fd, cmd, argument);
}

NoLeases::NoLeases()
{
    ++g_leasesRefused;
}

NoLeases::~NoLeases()
{
    --g_leasesRefused;
}

bool leaseBreakPending(dev_t device, ino_t inode)
{
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return false;
    const QString file =
            QString::asprintf("%02x:%02x:%llu", major(device), minor(device), qulonglong(inode));
    for (const QByteArray &line : locks.readAll().split('\n')) {
        const QStringList fields = QString::fromLatin1(line).simplified().split(QLatin1Char(' '));
        if (fields.contains(QStringLiteral("LEASE")) &&
            fields.contains(QStringLiteral("BREAKING")) && fields.contains(file))
            return true;
    }
    return false;
}

WithoutLeaseRight::WithoutLeaseRight()
{
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (!threadCapabilities(data)) {
        m_reason = QStringLiteral("capget: ") + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    if (!(data[0].effective & kLeaseBit)) {
        m_reason = QStringLiteral("this thread has no right to lease the files of other users "
                                  "(CAP_LEASE) to give up: it is not root's");
        return;
    }
    data[0].effective &= ~kLeaseBit;
    if (!setThreadCapabilities(data)) {
        m_reason = QStringLiteral("capset: ") + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    m_set = true;
}

WithoutLeaseRight::~WithoutLeaseRight()
{
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (!m_set || !threadCapabilities(data))
        return;
    data[0].effective |= kLeaseBit;
    setThreadCapabilities(data);
}
