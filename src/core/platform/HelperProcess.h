#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <atomic>
#include <ctime>
#include <memory>
#include <optional>

class QProcess;

// AddressSanitizer and ThreadSanitizer reserve terabytes of address space as a process starts.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VX_SANITIZER_RESERVES_ADDRESS_SPACE
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VX_SANITIZER_RESERVES_ADDRESS_SPACE
#endif
#endif

// A short-lived process of the application's own, for work done by a library that cannot be
// stopped or bounded from inside (one call that runs on, a decoder that allocates past any
// budget): the helper executable of that name in the resource folder runs it under limits, and
// killing it is its stop.
//
// - The helper limits its own address space at its start (confine()), before it reads any of its
//   input: what it may add to what its program and libraries take.
// - Its time is processor time, read from the helper's own counters (those its RLIMIT_CPU
//   counts): it is killed once it has used its limit, looked at as often as the stop flag. A
//   busy machine gives it its seconds more slowly, but the same work ends the same way there as
//   on a quiet one. A much longer time on the clock, the backstop, kills one that gets no
//   processor at all, or is stopped; its owner can tell which of the two ended it, and whether
//   something else ended it first: its own work (it ends itself, or crashes), or a signal from
//   outside (a kill by the system or a user, the end of the session), which may come while it
//   is stopped and says no more of its work than the backstop does.
// - It is killed too once its owner's stop flag is set, and when the thread that started it
//   ends: the system kills it then, so no helper outlives the application, even one that is
//   killed or crashes. It also ends itself a little after the backstop, on its own clock, should
//   the application stop taking its turns (a stopped process); and the system ends it a little
//   after its processor time, should the application stop looking at it.
// - It may read one file of the application: an open descriptor handed to it under the same
//   number, which it must not write (it is opened read-only), so it never opens a path of its
//   own and reads exactly the file the application looked at. No other descriptor of the
//   application reaches it, not even one the application inherited without close-on-exec from
//   whatever started it: it has its standard streams and that file, nothing more.
// - Its standard input and output are how the two talk; its error output is thrown away, and its
//   output is taken only as far as asked, never more.
//
// Made, used and destroyed on one thread, which waits for it: a worker thread, never the
// window's.
//
// A build with AddressSanitizer or ThreadSanitizer cannot limit a helper's address space: the
// sanitizer reserves terabytes of it at the helper's start. There the helpers run without that
// limit (LimitsAddressSpace is false), their other limits unchanged; such a build is for tests.
//
//     HelperProcess helper("pdfpage", {"--fd", QString::number(fd)}, fd, stop, 5000, 60000);
//     if (helper.start() && (line = helper.readLine(64)))
//         ...
class HelperProcess
{
public:
    using StopFlag = std::shared_ptr<const std::atomic_bool>;

    // The helper named name, with these arguments; sharedFd (or -1) is the descriptor it reads.
    // It may use limitMs of processor time; backstopMs on the clock, from start(), end it
    // whatever it has used.
    HelperProcess(const QString &name,
                  const QStringList &arguments,
                  int sharedFd,
                  StopFlag stop,
                  qint64 limitMs,
                  qint64 backstopMs);
    // Kills it if it still runs, and reaps it.
    ~HelperProcess();
    HelperProcess(const HelperProcess &) = delete;
    HelperProcess &operator=(const HelperProcess &) = delete;

    // False when it could not be started; missing() then tells whether its program is missing
    // from the resource folder or is no program that can be run.
    bool start();
    bool missing() const { return m_missing; }

    // The next line of its output, without its end, at most most bytes long. Nothing when the
    // helper ends first, or a longer line comes, or it was stopped or its time is up.
    std::optional<QByteArray> readLine(qint64 most);
    // Exactly count bytes of its output into data; false as readLine() fails.
    bool read(char *data, qint64 count);
    // Writes to its input and ends it: the helper's one request.
    bool request(const QByteArray &bytes);
    // Waits for it to end; true when it ended by itself with exit code 0 and wrote nothing more.
    bool finishedWell();

    // Why a read failed, when the helper was killed for it: the owner stopped it; it had used
    // its processor time; or the backstop passed first, as it had too little of the processor
    // (a machine too busy, a stopped helper) to end or to use up its time, and nothing is known
    // of its work.
    bool stopped() const { return m_stopped; }
    bool timeUp() const { return m_timeUp; }
    bool backstopPassed() const { return m_backstopPassed; }
    // Or, once it has ended without any of those: whether a signal from outside ended it, one
    // that neither its owner sent nor its own work brings on (a crash, an abort, the system's
    // limit on its processor time past its owner's), before it had used its processor time.
    // Nothing is known of its work then either.
    bool endedFromOutside() const;

    // Whether confine() limits the address space in this build: not under a sanitizer that
    // reserves its own (see above).
#ifdef VX_SANITIZER_RESERVES_ADDRESS_SPACE
    static constexpr bool LimitsAddressSpace = false;
#else
    static constexpr bool LimitsAddressSpace = true;
#endif

    // In the helper, before it reads its input: limits its address space to what it takes now
    // and bytes more; called again, it sets the limit anew from the same start. False when the
    // limit could not be set (the helper must not go on then). Sets no limit where
    // LimitsAddressSpace is false.
    static bool confine(qint64 bytes);

private:
    // The milliseconds left until the backstop; none once the helper is stopped, its processor
    // time is up or the backstop has passed, and it is killed then. Notes the processor time it
    // has used while it runs.
    qint64 timeLeft();
    // The processor time the helper has used, in milliseconds; -1 when it cannot be read.
    qint64 processorMs() const;
    // Waits up to the next look at the stop flag for more output; false once it never comes.
    bool waitForOutput();
    void end();

    QString m_name;
    QStringList m_arguments;
    int m_sharedFd;
    StopFlag m_stop;
    qint64 m_limitMs;
    qint64 m_backstopMs;
    std::unique_ptr<QProcess> m_process;
    // The helper's processor clock, once it runs.
    std::optional<clockid_t> m_processorClock;
    QElapsedTimer m_clock;
    // The most processor time seen at a look, in milliseconds: what it had used by its end, as
    // far as its owner saw.
    qint64 m_usedMs = 0;
    bool m_stopped = false;
    bool m_timeUp = false;
    bool m_backstopPassed = false;
    bool m_missing = false;
};
