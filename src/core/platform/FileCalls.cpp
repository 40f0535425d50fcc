#include "core/platform/FileCalls.h"

#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace FileCalls {

namespace {

constexpr size_t kCopyPart = 1 << 20;

// How many parts a copy writes between two flushes of its own to the disk.
constexpr int kPartsPerFlush = 32;

// Where a copy stands on its way to the disk: how far it was sent and waited for, and how many
// parts it wrote.
struct Flushing
{
    qint64 sent = 0;
    int parts = 0;
};

// Sends the part of the copy at fd from partStart to end to the disk, waits until what came before
// it is there, so that the disk writes one part while the next is copied, and every few parts
// flushes the file as a whole: what is left to its flush at the end, which no look can interrupt,
// is little. A file system that cannot flush a range or flush its data alone leaves it to that
// flush; one that reports a failed write fails the copy, with errno set.
bool flushPart(int fd, Flushing *flushing, qint64 partStart, qint64 end)
{
    const auto done = [](int result) {
        return result == 0 || errno == EINVAL || errno == ESPIPE || errno == ENOSYS ||
               errno == EOPNOTSUPP;
    };
    if (partStart > flushing->sent &&
        !done(::sync_file_range(fd,
                                off_t(flushing->sent),
                                off_t(partStart - flushing->sent),
                                SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE |
                                        SYNC_FILE_RANGE_WAIT_AFTER)))
        return false;
    flushing->sent = partStart;
    if (!done(::sync_file_range(
                fd, off_t(partStart), off_t(end - partStart), SYNC_FILE_RANGE_WRITE)))
        return false;
    return ++flushing->parts % kPartsPerFlush != 0 || done(::fdatasync(fd));
}

} // namespace

bool Fd::close()
{
    const int fd = std::exchange(m_fd, -1);
    return fd < 0 || ::close(fd) == 0;
}

bool writeAll(int fd, const char *bytes, size_t size)
{
    // Every turn writes at least one byte or ends.
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = EIO;
            return false;
        }
        bytes += written;
        size -= size_t(written);
    }
    return true;
}

int renameNoReplace(int fromFd, const QByteArray &from, int toFd, const QByteArray &to)
{
    if (::renameat2(fromFd, from.constData(), toFd, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return -1;
    struct stat st;
    if (::fstatat(toFd, to.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::renameat(fromFd, from.constData(), toFd, to.constData());
}

bool sameItem(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool nothingAt(int folderFd, const QByteArray &name)
{
    struct stat st;
    return ::fstatat(folderFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 &&
           (errno == ENOENT || errno == ENAMETOOLONG);
}

QByteArray pathOfOpen(int fd)
{
    char target[PATH_MAX];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t length = ::readlink(link.constData(), target, sizeof target);
    return length > 0 && target[0] == '/' ? QByteArray(target, length) : QByteArray();
}

QList<QByteArray> namesIn(int folderFd, const QByteArray &prefix)
{
    QList<QByteArray> names;
    const int listed = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *const folder = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!folder) {
        if (listed >= 0)
            ::close(listed);
        return names;
    }
    while (const dirent *entry = ::readdir(folder)) {
        const QByteArray name(entry->d_name);
        if (name.startsWith(prefix) && name.size() > prefix.size())
            names << name;
    }
    ::closedir(folder);
    return names;
}

Fd ownFolder(int parentFd, const QByteArray &name)
{
    if (::mkdirat(parentFd, name.constData(), 0700) != 0 && errno != EEXIST)
        return Fd();
    Fd folder(
            ::openat(parentFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st;
    if (!folder.isOpen() || ::fstat(folder.get(), &st) != 0 || st.st_uid != ::getuid())
        return Fd();
    return folder;
}

int renameHeld(int fromFd,
               const QByteArray &from,
               int toFd,
               const QByteArray &to,
               int heldFd,
               bool *timesSet)
{
    if (timesSet)
        *timesSet = false;
    struct stat before;
    const bool known = ::fstat(heldFd, &before) == 0;
    if (renameNoReplace(fromFd, from, toFd, to) != 0)
        return -1;
    // Set whatever a look shows: fusefat shows the times from before the rename for a while
    // after it, and only then the moment of the rename.
    struct stat now;
    if (known && ::fstatat(toFd, to.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
        sameItem(now, before)) {
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        const bool set = ::utimensat(toFd, to.constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
        if (timesSet)
            *timesSet = set;
    }
    return 0;
}

bool isHeldAt(int folderFd, const QByteArray &name, int fd)
{
    struct stat atName;
    struct stat own;
    return ::fstatat(folderFd, name.constData(), &atName, AT_SYMLINK_NOFOLLOW) == 0 &&
           ::fstat(fd, &own) == 0 && sameItem(atName, own);
}

bool removeOwn(int folderFd, const QByteArray &name, int fd)
{
    return isHeldAt(folderFd, name, fd) && ::unlinkat(folderFd, name.constData(), 0) == 0;
}

Fd copyOpenFile(
        int fromFd, int toFd, const QByteArray &to, const struct stat &as, const CopyChecks &checks)
{
    Fd out(::openat(
            toFd, to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!out.isOpen())
        return Fd();
    // Locked before its first byte, and still the file at its name once locked: whoever clears
    // what a copy cut short left takes only a file whose lock is free.
    if (::flock(out.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        errno = EBUSY;
        return Fd();
    }
    struct stat made;
    struct stat atName;
    if (::fstat(out.get(), &made) != 0 ||
        ::fstatat(toFd, to.constData(), &atName, AT_SYMLINK_NOFOLLOW) != 0 ||
        !sameItem(made, atName)) {
        errno = EBUSY;
        return Fd();
    }
    QByteArray buffer(qsizetype(kCopyPart), Qt::Uninitialized);
    qint64 copied = 0;
    Flushing flushing;
    bool whole = false;
    // Every turn reads at least one byte or ends.
    for (;;) {
        const ssize_t got = ::pread(fromFd, buffer.data(), kCopyPart, off_t(copied));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 || (got > 0 && !writeAll(out.get(), buffer.constData(), size_t(got))))
            break;
        if (got == 0) {
            whole = !checks.whenRead || checks.whenRead(copied);
            break;
        }
        const qint64 partStart = copied;
        copied += got;
        if (!flushPart(out.get(), &flushing, partStart, copied) ||
            (checks.afterPart && !checks.afterPart(copied)))
            break;
    }
    if (whole) {
        // The mode and times as far as the file system keeps them (FAT keeps no mode bits of
        // its own); the bytes and their flush are what must not fail.
        const struct timespec times[2] = {as.st_atim, as.st_mtim};
        ::fchmod(out.get(), as.st_mode & 07777);
        ::futimens(out.get(), times);
        whole = ::fsync(out.get()) == 0;
    }
    if (!whole) {
        const int error = errno;
        if (checks.givenUp)
            checks.givenUp();
        removeOwn(toFd, to, out.get());
        errno = error;
        return Fd();
    }
    return out;
}

} // namespace FileCalls
