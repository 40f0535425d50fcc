/*
 * Replaces the process's fcntl so that read leases can be refused while any NoLeases lives,
 * passing every other call on to the next fcntl the dynamic linker finds. It reads /proc/locks to
 * tell whether a file has a lease, a breaking lease or a waiter on a flock, and uses that to pace
 * a writer thread started against a lease. WithoutLeaseRight drops CAP_LEASE from the calling
 * thread's effective set and raises it again when it dies. OpenHeldAtItsCheck runs a fanotify
 * permission listener on its own thread that holds the writer thread's open until letWriterGo
 * answers it, and allows other opens at once.
 */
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
#include <poll.h>
#include <sys/fanotify.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// A count rather than a flag, so that NoLeases may nest: leases stay refused until the last one is
// destroyed. Atomic because fcntl may be called from any thread.
std::atomic<int> g_leasesRefused = 0;

using FcntlCall = int (*)(int, int, ...);

FcntlCall systemFcntl()
{
    // RTLD_NEXT finds the fcntl that comes after this one in lookup order, the C library's. It is
    // looked up once, on the first call.
    static const FcntlCall next = reinterpret_cast<FcntlCall>(::dlsym(RTLD_NEXT, "fcntl"));
    return next;
}

// The calling thread's capabilities, and their setting; false with errno set when they cannot be
// had.
bool threadCapabilities(__user_cap_data_struct (&data)[_LINUX_CAPABILITY_U32S_3])
{
    // A version 3 header with pid 0 names the calling thread. Capabilities 0 to 31 live in
    // data[0], which is why only that word is touched below.
    __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capget, &header, data) == 0;
}

bool setThreadCapabilities(__user_cap_data_struct (&data)[_LINUX_CAPABILITY_U32S_3])
{
    __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capset, &header, data) == 0;
}

// The static_assert keeps CAP_LEASE inside the first 32-bit word, the only one this mask is
// applied to.
constexpr quint32 kLeaseBit = quint32(1) << CAP_LEASE;
static_assert(CAP_LEASE < 32);

} // namespace

// Every other call goes on to the system's as it was made.
extern "C" int fcntl(int fd, int cmd, ...)
{
    va_list arguments;
    va_start(arguments, cmd);
    // The one optional argument is carried as a pointer-sized value and forwarded to the system's
    // fcntl unchanged.
    void *const argument = va_arg(arguments, void *);
    va_end(arguments);
    // Only taking a lease is refused. F_UNLCK still goes through, so a lease taken before a
    // NoLeases was made can be given back. For example, F_SETLEASE with F_RDLCK returns -1 with
    // errno EINVAL.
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

namespace {

// The lines of the system's list of locks about a file, each split in its fields.
QList<QStringList> locksOn(dev_t device, ino_t inode)
{
    QList<QStringList> found;
    // When /proc/locks cannot be read, the list is empty, so all three queries below answer false.
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return found;
    // /proc/locks names a file as major:minor:inode, the device numbers in hex with at least two
    // digits and the inode in decimal. For example, device 8:1 and inode 1234 give "08:01:1234".
    const QString file =
            QString::asprintf("%02x:%02x:%llu", major(device), minor(device), qulonglong(inode));
    for (const QByteArray &line : locks.readAll().split('\n')) {
        // simplified collapses runs of spaces, so split yields one field per column. contains
        // matches whole fields, so inode 12 does not match a line about inode 123.
        const QStringList fields = QString::fromLatin1(line).simplified().split(QLatin1Char(' '));
        if (fields.contains(file))
            found << fields;
    }
    return found;
}

} // namespace

bool leaseBreakPending(dev_t device, ino_t inode)
{
    for (const QStringList &fields : locksOn(device, inode)) {
        if (fields.contains(QStringLiteral("LEASE")) && fields.contains(QStringLiteral("BREAKING")))
            return true;
    }
    return false;
}

std::future<bool> openForWritingOnLease(const QString &path,
                                        const QByteArray &bytes,
                                        const struct stat &file,
                                        std::chrono::milliseconds limit,
                                        bool *waited)
{
    // The open runs on its own thread because it blocks while the lease is being broken. path and
    // bytes are captured by value, since the thread may outlive this call.
    std::future<bool> program = std::async(std::launch::async, [path, bytes] {
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        // wrote is true only when every byte went out at offset 0; a failed close makes the result
        // false as well.
        const bool wrote = ::pwrite(fd, bytes.constData(), size_t(bytes.size()), 0) == bytes.size();
        return ::close(fd) == 0 && wrote;
    });
    const auto until = std::chrono::steady_clock::now() + limit;
    // Checks once each millisecond. *waited is set on every pass, so it holds the last check's
    // answer. The loop stops when the lease shows breaking, when the writer ends without having
    // waited, or when the limit passes.
    while (!(*waited = leaseBreakPending(file.st_dev, file.st_ino)) &&
           program.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready &&
           std::chrono::steady_clock::now() < until) {
    }
    // A future from std::async waits in its destructor for its thread, so dropping it blocks until
    // the writer ends.
    return program;
}

bool leaseOn(dev_t device, ino_t inode)
{
    for (const QStringList &fields : locksOn(device, inode)) {
        if (fields.contains(QStringLiteral("LEASE")))
            return true;
    }
    return false;
}

bool lockWaitedFor(dev_t device, ino_t inode)
{
    for (const QStringList &fields : locksOn(device, inode)) {
        // /proc/locks marks a blocked request with "->" in front of the fields of the lock it
        // waits for. Together with FLOCK, that means someone is waiting for a flock.
        if (fields.contains(QStringLiteral("->")) && fields.contains(QStringLiteral("FLOCK")))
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
    // A thread without the bit has nothing to give up: m_set stays false and m_reason says why.
    if (!(data[0].effective & kLeaseBit)) {
        m_reason = QStringLiteral("this thread has no right to lease the files of other users "
                                  "(CAP_LEASE) to give up: it is not root's");
        return;
    }
    // Only the effective bit is cleared. The permitted set keeps it, which is what lets the
    // destructor raise it again.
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
    // Restores the bit only if the constructor cleared it. It re-reads the current capabilities so
    // that nothing else in them is changed.
    if (!m_set || !threadCapabilities(data))
        return;
    data[0].effective |= kLeaseBit;
    setThreadCapabilities(data);
}

namespace {

#ifndef FAN_REPORT_TID
#define FAN_REPORT_TID 0x00000100
#endif

} // namespace

OpenHeldAtItsCheck::OpenHeldAtItsCheck(const QString &path)
{
    // Events name the thread that opened, so that the writer is told from the move's own opens.
    const int fanotify =
            ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC | FAN_NONBLOCK | FAN_REPORT_TID,
                            O_RDONLY | O_LARGEFILE | O_CLOEXEC);
    // On failure m_fanotify stays -1, so isSet() is false and the destructor does nothing.
    if (fanotify < 0) {
        m_reason = QStringLiteral("No permission listener here (fanotify_init: %1): an on-access "
                                  "scanner's check needs root's rights")
                           .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    // The mark follows the file's inode, not its name, so opens through later names are caught
    // too. The pipe is how the destructor wakes the listener.
    if (::fanotify_mark(fanotify,
                        FAN_MARK_ADD,
                        FAN_OPEN_PERM,
                        AT_FDCWD,
                        QFile::encodeName(path).constData()) != 0 ||
        ::pipe2(m_stop, O_CLOEXEC) != 0) {
        m_reason = QStringLiteral("The file's opens cannot be listened to: ") +
                   QString::fromLocal8Bit(std::strerror(errno));
        ::close(fanotify);
        return;
    }
    m_fanotify = fanotify;
    // Started last, once m_fanotify and m_stop hold their final values, because listen reads them.
    m_listener = std::thread([this] { listen(); });
}

OpenHeldAtItsCheck::~OpenHeldAtItsCheck()
{
    if (m_fanotify < 0)
        return;
    // A held open is answered first, and letWriterGo waits for the writer to end.
    if (m_writer.valid())
        letWriterGo();
    const char stop = 's';
    // One byte on the pipe wakes the listener's poll. A std::thread that is still joinable when
    // destroyed ends the program, so it is detached when the byte cannot be sent.
    if (::write(m_stop[1], &stop, 1) == 1)
        m_listener.join();
    else
        m_listener.detach();
    ::close(m_fanotify);
    ::close(m_stop[0]);
    ::close(m_stop[1]);
}

void OpenHeldAtItsCheck::allow(int fd)
{
    // The event's fd names the open being answered. It belongs to the event and is closed once the
    // answer is written.
    const struct fanotify_response response = {fd, FAN_ALLOW};
    ::write(m_fanotify, &response, sizeof response);
    ::close(fd);
}

void OpenHeldAtItsCheck::listen()
{
    // Aligned for fanotify_event_metadata because the records are read in place through a cast.
    alignas(struct fanotify_event_metadata) char events[4096];
    for (;;) {
        struct pollfd waited[2] = {{m_fanotify, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
        // An interrupted poll goes on to read. With FAN_NONBLOCK that read returns at once, and an
        // empty read just loops again.
        if (::poll(waited, 2, -1) < 0 && errno != EINTR)
            return;
        // The stop pipe is checked before the events.
        if (waited[1].revents)
            return;
        const ssize_t got = ::read(m_fanotify, events, sizeof events);
        if (got <= 0)
            continue;
        auto *event = reinterpret_cast<struct fanotify_event_metadata *>(events);
        // Events have variable length: FAN_EVENT_OK and FAN_EVENT_NEXT walk the records within the
        // bytes read.
        for (ssize_t left = got; FAN_EVENT_OK(event, left); event = FAN_EVENT_NEXT(event, left)) {
            if (event->fd < 0 || !(event->mask & FAN_OPEN_PERM))
                continue;
            std::unique_lock<std::mutex> lock(m_lock);
            // Because of FAN_REPORT_TID, pid is a thread id. Only the writer thread's open is
            // held, and only while none is held already. m_writerThread is 0 when there is no
            // writer, and the test for 0 keeps an event with no id from matching.
            if (event->pid != 0 && event->pid == m_writerThread && m_heldOpen < 0) {
                m_heldOpen = event->fd;
                lock.unlock();
                // Wakes startWriter, which waits for either a held open or the writer's end.
                m_changed.notify_all();
                continue;
            }
            lock.unlock();
            allow(event->fd);
        }
    }
}

bool OpenHeldAtItsCheck::startWriter(const QString &openPath, const QByteArray &bytes)
{
    // One writer per object, and none when listening failed.
    if (m_fanotify < 0 || m_writer.valid())
        return false;
    m_writer = std::async(std::launch::async, [this, openPath, bytes] {
        {
            const std::lock_guard<std::mutex> lock(m_lock);
            // The thread id is stored under the lock before the open, so the listener can
            // recognise this thread when the open's event arrives.
            m_writerThread = ::gettid();
        }
        const int fd = ::open(QFile::encodeName(openPath).constData(), O_WRONLY | O_CLOEXEC);
        bool wrote = false;
        if (fd >= 0) {
            wrote = ::pwrite(fd, bytes.constData(), size_t(bytes.size()), 0) == bytes.size();
            wrote = ::close(fd) == 0 && wrote;
        }
        {
            const std::lock_guard<std::mutex> lock(m_lock);
            // Lets startWriter stop waiting when the open failed or went through without being
            // held.
            m_writerEnded = true;
        }
        m_changed.notify_all();
        return wrote;
    });
    std::unique_lock<std::mutex> lock(m_lock);
    m_changed.wait(lock, [this] { return m_heldOpen >= 0 || m_writerEnded; });
    // True only when the open was caught. If the open failed, m_writerEnded is true and m_heldOpen
    // is -1, so the result is false.
    return m_heldOpen >= 0;
}

bool OpenHeldAtItsCheck::letWriterGo()
{
    if (!m_writer.valid())
        return false;
    int held = -1;
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        held = std::exchange(m_heldOpen, -1);
        // Clearing the thread id means no later open by the writer is held.
        m_writerThread = 0;
    }
    if (held >= 0)
        allow(held);
    // get waits for the writer thread and leaves m_writer invalid, so a second call returns false
    // and the destructor skips this step.
    return m_writer.get();
}
