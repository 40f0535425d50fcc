#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <optional>
#include <sys/types.h>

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
// - Its time is processor time, and the system keeps it (RLIMIT_CPU): once the helper has used
//   its limit, the system ends it with SIGXCPU, and should it live on past that signal, with
//   SIGKILL a second later. A busy machine gives it its seconds more slowly, but the same work
//   ends the same way there as on a quiet one, and whether its owner looked meanwhile (a stopped
//   application) changes nothing. A much longer time on the clock, the backstop, kills one that
//   gets no processor at all, or is stopped. What ended it is read from the system as the owner
//   reaps it, its exit signal and the processor time it had used then, so that its owner tells
//   which of these ended it, and whether something else ended it first: its own work (it ends
//   itself, or crashes), or a signal from outside (a kill by the system or a user, the end of the
//   session), which may come while it is stopped and says no more of its work than the backstop
//   does.
// - It is killed too once its owner's stop flag is set, and when the thread that started it
//   ends: the system kills it then, so no helper outlives the application, even one that is
//   killed or crashes. It also ends itself a little after the backstop, on its own clock, should
//   the application stop taking its turns (a stopped process).
// - It may read one file of the application: an open descriptor handed to it under the same
//   number, which it must not write (it is opened read-only), so it never opens a path of its
//   own and reads exactly the file the application looked at. No other descriptor of the
//   application reaches it, not even one the application inherited without close-on-exec from
//   whatever started it: it has its standard streams and that file, nothing more.
// - Its standard input and output are how the two talk, over one socket of theirs; its error
//   output is thrown away, and its output is taken only as far as asked, never more.
// - It is started and reaped here, not through QProcess, which reaps a process itself and tells
//   neither why it could not start one nor the processor time it had used: a helper that cannot
//   be started for want of a process, memory or a descriptor, or whose program is being replaced
//   (a passing reason, isShortage(), noRoom()), is told from one that is missing or no program at
//   all (missing()), whatever call of its start failed, its program's own start included.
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
    // It may use limitMs of processor time, counted in whole seconds as the system counts it;
    // backstopMs on the clock, from start(), end it whatever it has used.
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

    // False when it could not be started: missing() then tells whether its program is missing
    // from the resource folder or is no program that can be run, noRoom() whether the system had
    // no process, memory or descriptor to spare for it now, or could not run its program while it
    // was being replaced, which says nothing of the helper nor of its work.
    bool start();
    bool missing() const { return m_missing; }
    bool noRoom() const { return m_noRoom; }

    // The next line of its output, without its end, at most most bytes long. Nothing when the
    // helper ends first, or a longer line comes, or it was stopped or its time is up.
    std::optional<QByteArray> readLine(qint64 most);
    // Exactly count bytes of its output into data; false as readLine() fails.
    bool read(char *data, qint64 count);
    // Writes to its input and ends it: the helper's one request.
    bool request(const QByteArray &bytes);
    // Waits for it to end; true when it ended by itself with exit code 0 and wrote nothing more.
    bool finishedWell();

    // Why a read failed, when its owner killed the helper: it stopped it; or the backstop passed
    // first, as it had too little of the processor (a machine too busy, a stopped helper) to end
    // or to use up its time, and nothing is known of its work.
    bool stopped() const { return m_stopped; }
    bool backstopPassed() const { return m_backstopPassed; }
    // Or, once it has ended without either: whether the system ended it for its processor time
    // (SIGXCPU at its limit, or SIGKILL once it had used a second more), judged by the exit signal
    // and the processor time the system reported as it was reaped, with room for the system's own
    // count of that time, which runs ahead of the reported one on a busy machine, whatever the
    // owner's clock says by then; and whether a signal from outside ended it, one that neither its
    // owner sent nor its own work brings on (a crash, an abort, the system's limit on its processor
    // time). Nothing is known of its work then either.
    bool timeUp() const;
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
    // The milliseconds left until the backstop; none once the helper is stopped or the backstop
    // has passed, and it is killed then. Reaps it first, should it have ended: an ended helper is
    // judged by its end, however late its owner looks.
    qint64 timeLeft();
    // Waits up to the next look at the stop flag for more output; false once it never comes.
    // Takes into the buffer at most until it holds want bytes.
    bool waitForOutput(qint64 want);
    // Reaps the helper if it has ended, or waits until it has; true once it is reaped.
    bool reap(bool wait);
    // Waits for it to end, as long as it may run: false once it was stopped or the backstop
    // passed first.
    bool waitForEnd();
    // Notes why it could not be started, the system's error.
    void notStarted(int error);
    void end();

    QString m_name;
    QStringList m_arguments;
    int m_sharedFd;
    StopFlag m_stop;
    qint64 m_limitMs;
    qint64 m_backstopMs;
    QElapsedTimer m_clock;
    // The helper while it is ours: its process id until it is reaped, a descriptor that tells
    // its end (or -1 on a kernel without them), and the socket of its standard input and output.
    pid_t m_pid = -1;
    int m_ended = -1;
    int m_channel = -1;
    // What it wrote and was taken, not yet read; whether it wrote all it will.
    QByteArray m_output;
    bool m_outputEnded = false;
    // How it ended, as the system told it once reaped: its wait status, and the processor time it
    // had used, in milliseconds.
    bool m_reaped = false;
    int m_status = 0;
    qint64 m_usedMs = 0;
    bool m_stopped = false;
    bool m_backstopPassed = false;
    bool m_missing = false;
    bool m_noRoom = false;
};
