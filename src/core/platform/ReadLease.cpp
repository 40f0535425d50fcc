#include "core/platform/ReadLease.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>
#include <utility>

namespace {

void ignoreLeaseBreak(int) {}

// The signal that tells of a wait on a lease must not end the application.
void handleLeaseSignal()
{
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction current;
        if (::sigaction(SIGIO, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) ||
            current.sa_handler != SIG_DFL)
            return;
        struct sigaction quiet = {};
        quiet.sa_handler = ignoreLeaseBreak;
        quiet.sa_flags = SA_RESTART;
        sigemptyset(&quiet.sa_mask);
        ::sigaction(SIGIO, &quiet, nullptr);
    });
}

// The signal that tells of a wait on the lease of the file open at fd goes to the calling thread
// alone, which takes it in its stride, rather than to whichever thread of the process (the
// window's among them) the system picks.
void signalThisThread(int fd)
{
    struct f_owner_ex owner = {F_OWNER_TID, ::gettid()};
    ::fcntl(fd, F_SETOWN_EX, &owner);
}

} // namespace

ReadLease::ReadLease(int fd)
{
    handleLeaseSignal();
    if (::fcntl(fd, F_SETLEASE, F_RDLCK) != 0) {
        m_taken = errno == EAGAIN ? Taken::WrittenTo : Taken::Unavailable;
        return;
    }
    m_fd = fd;
    m_taken = Taken::Held;
    signalThisThread(fd);
}

ReadLease::~ReadLease()
{
    letGo();
}

ReadLease::ReadLease(ReadLease &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_taken(other.m_taken)
{}

bool ReadLease::broken() const
{
    if (m_fd < 0)
        return false;
    const int error = errno;
    // Taken again only while it is held, and then kept as it was: a lease the system cannot give
    // again (a writer counted, or no room for the call) is as good as broken.
    const bool held =
            ::fcntl(m_fd, F_GETLEASE) == F_RDLCK && ::fcntl(m_fd, F_SETLEASE, F_RDLCK) == 0;
    if (held)
        signalThisThread(m_fd);
    errno = error;
    return !held;
}

void ReadLease::letGo()
{
    const int fd = std::exchange(m_fd, -1);
    if (fd < 0)
        return;
    const int error = errno;
    ::fcntl(fd, F_SETLEASE, F_UNLCK);
    errno = error;
}
