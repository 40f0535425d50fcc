#pragma once

#include <QString>

#include <sys/types.h>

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
