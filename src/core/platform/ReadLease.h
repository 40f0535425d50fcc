#pragma once

// Whether any process holds a file open for writing, as the system tells it: a read lease
// (F_SETLEASE) on a file open read-only. The system grants it only while no process, this one
// included, holds the file open for writing (a writable shared mapping counts, as it keeps its
// file open). While it is held, an open of the file for writing, or its truncation, waits until
// the lease is let go (or until the system's lease-break time, after which the lease is gone), and
// the holder can see that (broken()). A lease is on the open file, and goes when it is closed.
//
// The system tells a holder of such a wait with a signal (SIGIO), which ends a process that does
// not handle it: the first lease taken gives SIGIO a handler that does nothing and restarts what
// it interrupted, unless the process gave it one of its own; and the signal goes to the thread
// that took the lease.
class ReadLease
{
public:
    enum class Taken {
        Held,        // no process holds the file open for writing
        WrittenTo,   // a process holds it open for writing: no lease
        Unavailable, // no lease can be had (a file of another user's without the right to
                     // lease it; a file system without leases; not a regular file)
    };

    // Takes a read lease on the file open read-only at fd, which must stay open while it is held.
    explicit ReadLease(int fd);
    // Lets the lease go.
    ~ReadLease();
    ReadLease(ReadLease &&other) noexcept;
    ReadLease &operator=(ReadLease &&other) = delete;
    ReadLease(const ReadLease &) = delete;
    ReadLease &operator=(const ReadLease &) = delete;

    Taken taken() const { return m_taken; }

    // Whether a process asked to open the file for writing, or to truncate it, since the lease was
    // taken (or the lease was taken away). The system counts such an open as a writer before the
    // open reaches the lease, and an on-access scanner may hold it between the two (at its
    // permission check) for as long as it likes, the lease shown as held all the while: the lease
    // is therefore taken again, which the system refuses while a writer is counted. False when no
    // lease is held.
    bool broken() const;

    // Lets the lease go: an open that waits on it goes on.
    void letGo();

private:
    int m_fd = -1;
    Taken m_taken = Taken::Unavailable;
};
