#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <sys/stat.h>
#include <sys/types.h>
#include <thread>

// What the tests of a move into the Trash need of the system's read leases, which tell whether a
// program holds a file open for writing.

// A file system without leases (as a network volume is) stood in for, in this process: while a
// NoLeases lives, every read lease the process asks for is refused as such a file system refuses
// it (EINVAL), so that a move by copy falls back on the file's watch and stamp. Every file system
// the tests mount here grants leases.
class NoLeases
{
public:
    NoLeases();
    ~NoLeases();
    NoLeases(const NoLeases &) = delete;
    NoLeases &operator=(const NoLeases &) = delete;
};

// Whether a program waits to open a file for writing (or to truncate it) on a read lease another
// holds on it, as the system's list of locks shows the lease: breaking.
bool leaseBreakPending(dev_t device, ino_t inode);

// Another program that opens the file at path for writing and writes bytes at its start, started
// while a move holds the lease of that file (as looked at in file): returned once the system shows
// it waiting on the lease (*waited), or once its open went through without waiting, or once limit
// has passed. Its future tells whether it wrote.
std::future<bool> openForWritingOnLease(const QString &path,
                                        const QByteArray &bytes,
                                        const struct stat &file,
                                        std::chrono::milliseconds limit,
                                        bool *waited);

// Whether any process holds a lease on a file, breaking or not, as the system's list of locks
// shows it.
bool leaseOn(dev_t device, ino_t inode);

// Whether a process waits for a lock (flock) on a file or folder that another holds, as the
// system's list of locks shows it.
bool lockWaitedFor(dev_t device, ino_t inode);

// The right to lease the files of other users (CAP_LEASE) given up by the calling thread, and by
// the threads it starts meanwhile, while this lives: a lease on a file of another user's is then
// refused as an ordinary user's is (EACCES). A thread without that right (not root's) has nothing
// to give up: isSet() false then, with why in reason(), for QSKIP.
class WithoutLeaseRight
{
public:
    WithoutLeaseRight();
    ~WithoutLeaseRight();
    WithoutLeaseRight(const WithoutLeaseRight &) = delete;
    WithoutLeaseRight &operator=(const WithoutLeaseRight &) = delete;

    bool isSet() const { return m_set; }
    QString reason() const { return m_reason; }

private:
    bool m_set = false;
    QString m_reason;
};

// An on-access scanner stood in for: a fanotify listener that holds the open of one file by one
// thread of this process at its permission check (FAN_OPEN_PERM), and lets every other open of
// that file go at once. The system counts an open for writing as a writer before that check, and
// looks at the file's read lease only after it: while the open is held, the lease stays as it was,
// yet taking it again is refused. Only root may listen so (CAP_SYS_ADMIN): isSet() false
// otherwise, with why in reason(), for QSKIP.
class OpenHeldAtItsCheck
{
public:
    // Listens to the opens of the file at path (by whatever name it has later).
    explicit OpenHeldAtItsCheck(const QString &path);
    // Lets a held open go, and stops listening once the writer ended.
    ~OpenHeldAtItsCheck();
    OpenHeldAtItsCheck(const OpenHeldAtItsCheck &) = delete;
    OpenHeldAtItsCheck &operator=(const OpenHeldAtItsCheck &) = delete;

    bool isSet() const { return m_fanotify >= 0; }
    QString reason() const { return m_reason; }

    // Another program that opens the file at openPath (one of its names) for writing and writes
    // bytes at its start, on a thread of its own: returned once its open is held at the check,
    // counted by the system as a writer. False when it did not get there (its open failed).
    bool startWriter(const QString &openPath, const QByteArray &bytes);
    // Lets the writer's open go on; it ends as the file's lease lets it. Whether it wrote.
    bool letWriterGo();

private:
    void listen();
    void allow(int fd);

    int m_fanotify = -1;
    int m_stop[2] = {-1, -1};
    QString m_reason;
    std::thread m_listener;
    std::mutex m_lock;
    std::condition_variable m_changed;
    pid_t m_writerThread = 0; // whose open is held; under m_lock
    int m_heldOpen = -1;      // the held open's event, until it is answered; under m_lock
    bool m_writerEnded = false;
    std::future<bool> m_writer;
};
