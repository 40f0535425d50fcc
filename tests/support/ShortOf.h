#pragma once

#include <QList>
#include <QString>

#include <sys/resource.h>

// What the system refuses a process now and then, for a moment, which a test takes from its
// process to see what a helper's start does without it.
enum class Scarce {
    // Processes: the process's user may start no more (RLIMIT_NPROC at one), so that a fork
    // fails with EAGAIN. It binds an ordinary user alone: root, and a process that may pass
    // that limit (CAP_SYS_RESOURCE, CAP_SYS_ADMIN), start processes beyond it.
    Processes,
    // Descriptors: the process may open three more, and no more (RLIMIT_NOFILE just above its
    // third free one): the file a reader opens, and a pair beside it (UndefinedBehaviorSanitizer
    // opens one for a moment to look at an object's dynamic type), but not the five a helper's
    // start opens after, which fails with EMFILE. Only while no other thread of the process
    // opens one.
    Descriptors,
    // Opens: the process may open no descriptor at all (RLIMIT_NOFILE at its lowest free one), so
    // that the open of the file a reader reads fails with EMFILE. UndefinedBehaviorSanitizer's
    // look at an object's dynamic type fails too, should it need one: what the process does
    // short of them, it does once before, so that its types are known by then.
    Opens,
};

// While it lives, the process is short of what; it has it again once this goes.
//
//     ShortOf none(Scarce::Processes);
//     if (!none.isSet())
//         QSKIP(qPrintable(none.reason()));
class ShortOf
{
public:
    explicit ShortOf(Scarce what);
    ~ShortOf();
    ShortOf(const ShortOf &) = delete;
    ShortOf &operator=(const ShortOf &) = delete;

    bool isSet() const { return m_set; }
    // Why it could not be set.
    QString reason() const { return m_reason; }

    // The name of what, as a test's option gives it ("processes", "descriptors", "opens"); and
    // the kind a name gives, Processes for any other.
    static QString nameOf(Scarce what);
    static Scarce named(const QString &name);

private:
    // The system's name of the limit on what.
    using Resource = decltype(RLIMIT_NOFILE);
    static Resource resourceOf(Scarce what);

    Scarce m_what;
    bool m_set = false;
    struct rlimit m_before = {};
    QString m_reason;
};

// Makes the calling process an ordinary user's, the nobody user's (65534), when it is root's,
// through the system's calls alone: it may run in a copy of a process before its program starts.
// True when the process is an ordinary user's (it was already, or is now).
bool becomeOrdinaryUser();

// A folder of the test's own that any user may read, for the files that a process made an
// ordinary user's (becomeOrdinaryUser()) reads; the empty text when it cannot be made. Made once
// in a test's run, outside its home, which only its own user may enter.
QString folderForAnyUser();

// From now on the system's calls among calls (by their numbers, SYS_...) fail with error in this
// process and in every process it starts, as the system fails them when it has nothing to spare
// (a seccomp filter of the process's own): what such a failure does to a start is seen even where
// the system gives it only now and then, or never at a test's will (no descriptor left in the
// whole system, no buffer), and at one call of several. For good: only in a process of the test's
// own. The empty text when it is set, else why it could not be.
QString refuseCalls(const QList<long> &calls, int error);
