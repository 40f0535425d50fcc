/*
 * Puts a non-blocking inotify watch on an open file through its /proc/self/fd entry, and on each
 * take() drains every queued event into counts of renames and attribute changes and flags for
 * writes and loss.
 */
#include "core/platform/ChangeWatch.h"

#include <QByteArray>

#include <cerrno>
#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>

ChangeWatch::ChangeWatch(int fd)
    : m_inotify(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    // Through the open file's own entry, so that the watch is on that very file, whatever its
    // name names by now.
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    // Set only when the inotify descriptor opened and the watch was added.
    m_set = m_inotify.isOpen() && ::inotify_add_watch(m_inotify.get(),
                                                      self.constData(),
                                                      IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE |
                                                              IN_MOVE_SELF | IN_DELETE_SELF) >= 0;
}

ChangeWatch::Seen ChangeWatch::take()
{
    Seen seen;
    alignas(struct inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(m_inotify.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        // With IN_NONBLOCK, EAGAIN means the queue is drained; any other error marks the watch
        // lost, and a read of zero also ends the drain.
        if (got <= 0) {
            seen.lost = seen.lost || (got < 0 && errno != EAGAIN);
            return seen;
        }
        // Every event is whole in what one read returned.
        for (ssize_t at = 0; at + ssize_t(sizeof(struct inotify_event)) <= got;) {
            struct inotify_event event;
            // Copied out so that the fields are read without relying on the buffer's alignment at
            // this offset.
            std::memcpy(&event, buffer + at, sizeof event);
            if (event.mask & IN_MOVE_SELF)
                ++seen.moves;
            if (event.mask & IN_ATTRIB)
                ++seen.attributes;
            if (event.mask & (IN_MODIFY | IN_CLOSE_WRITE))
                seen.written = true;
            if (event.mask & (IN_DELETE_SELF | IN_IGNORED | IN_Q_OVERFLOW | IN_UNMOUNT))
                seen.lost = true;
            // The next event starts after this one's header and its len bytes of name.
            at += ssize_t(sizeof(struct inotify_event)) + ssize_t(event.len);
        }
    }
}
