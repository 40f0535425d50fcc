#pragma once

#include <QByteArray>
#include <QList>

#include <functional>
#include <sys/stat.h>
#include <utility>

// The system's file calls as the Trash and the put-back of what it set aside make them: on items
// named within folders held open, so that no link or rename on the way turns a call elsewhere
// between two of them, and with every failure reported (errno set) rather than passed over.
namespace FileCalls {

// An open file or folder, closed when it goes.
class Fd
{
public:
    Fd() = default;
    explicit Fd(int fd)
        : m_fd(fd)
    {}
    ~Fd() { close(); }
    Fd(Fd &&other) noexcept
        : m_fd(std::exchange(other.m_fd, -1))
    {}
    Fd &operator=(Fd &&other) noexcept
    {
        if (this != &other) {
            close();
            m_fd = std::exchange(other.m_fd, -1);
        }
        return *this;
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;

    int get() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    // False when the system reports that what was written did not get through.
    bool close();

private:
    int m_fd = -1;
};

// Writes every byte, or fails.
bool writeAll(int fd, const char *bytes, size_t size);

// Renames, never over anything: where the file system cannot refuse to replace, it looks first.
// -1 with errno set on a failure (EEXIST when something is there).
int renameNoReplace(int fromFd, const QByteArray &from, int toFd, const QByteArray &to);

// Whether two looks are at the same item (its device and file number).
bool sameItem(const struct stat &a, const struct stat &b);

// Whether nothing lies at name in folder (a name too long for the folder names nothing).
bool nothingAt(int folderFd, const QByteArray &name);

// The path of an open file or folder, as the system knows it; empty when it knows none.
QByteArray pathOfOpen(int fd);

// The names in a folder that begin with prefix (and are longer); none when it cannot be listed.
QList<QByteArray> namesIn(int folderFd, const QByteArray &prefix);

// A folder that the user's files may go into: a real folder (not a link) that the user owns in
// the folder parentFd. Made when missing, for the user alone. Not open when it cannot be had.
Fd ownFolder(int parentFd, const QByteArray &name);

// Renames the item held open at heldFd, never over anything, and keeps its times: the times it
// had just before are put back on what was renamed whenever it is the held item, whatever a look
// at it shows (FAT through FUSE gives a renamed file the moment of the rename as its modification
// time, and shows the times from before for a while), by its new name (fusefat loses the name of
// a file whose times are set through a file open from before its rename). *timesSet tells
// whether they were, which the item's watch reports as a change of attributes. -1 with errno set
// when the rename fails.
int renameHeld(int fromFd,
               const QByteArray &from,
               int toFd,
               const QByteArray &to,
               int heldFd,
               bool *timesSet = nullptr);

// Whether name in the folder names the file open at fd (its device and file number).
bool isHeldAt(int folderFd, const QByteArray &name, int fd);

// Removes name in the folder only while it names the file open at fd. False when it does not.
bool removeOwn(int folderFd, const QByteArray &name, int fd);

// Looks a copy makes as it goes: after each part it wrote (the bytes so far), and once it has
// read the whole file, before the copy is given its mode and times and flushed. Either may stop
// the copy by answering false, with errno set. givenUp is told once the copy is given up, for
// whatever reason, before what it wrote is removed.
struct CopyChecks
{
    std::function<bool(qint64 copied)> afterPart;
    std::function<bool(qint64 copied)> whenRead;
    std::function<void()> givenUp;
};

// Copies every byte of the open file from its start into a new file to in the folder toFd, never
// over anything (EEXIST), with the mode and the times of as (as far as the file system keeps
// them), on the disk when this returns. It goes to the disk part by part as it is copied, each
// part flushed before the look after the next, so that no look waits on the flush of the whole
// file at its end. The new file is locked (flock) from before its first
// byte for as long as it is held open: EBUSY when another took its lock or its name first. The
// new file, still open; not open, with errno set, when any read, write or flush failed or a check
// stopped the copy: what it had written is taken away again then.
Fd copyOpenFile(int fromFd,
                int toFd,
                const QByteArray &to,
                const struct stat &as,
                const CopyChecks &checks = {});

} // namespace FileCalls
