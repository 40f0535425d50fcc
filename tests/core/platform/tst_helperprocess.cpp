// The helper process on the real PDF page helper: what ends a helper and how its owner tells it.
// A helper is ended by the system once it has used its processor time, which a page that never
// ends drawing does, on a busy machine as on a quiet one, and its owner tells so from what the
// system reported as it reaped it, even when the owner looks only once its own clock has passed
// the backstop; one that gets no processor (stopped, or waiting for a request that never comes)
// is given up only by the clock's backstop, which its owner tells apart; one ended from outside
// (killed while it is stopped, or past its first limit before its last) is told from one that its
// own work ended (a crash); a helper whose owner no longer looks at it ends itself on its own
// clock a little after the backstop, not before it; and a start that the system refuses for want
// of room, at any of its calls, the helper's program's own start included, is told from a helper
// that cannot be run.

#include "core/media/PdfPageTalk.h"
#include "core/media/PictureReader.h"
#include "core/platform/HelperProcess.h"
#include "support/HostilePictures.h"
#include "support/PageHelpers.h"
#include "support/ProcessCopy.h"
#include "support/ShortOf.h"
#include "support/TestEnv.h"

#include <QElapsedTimer>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The size line of a page that has one, at most.
constexpr qint64 kSizeLine = 128;

// A file opened read-only for the helper, closed when it goes.
class SharedFile
{
public:
    explicit SharedFile(const QString &path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY))
    {}
    ~SharedFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    SharedFile(const SharedFile &) = delete;
    SharedFile &operator=(const SharedFile &) = delete;

    int fd() const { return m_fd; }
    // The helper's arguments for it: the descriptor it reads, and what it may take.
    QStringList arguments() const
    {
        return {QString::number(m_fd), QString::number(PictureReader::PdfHelperBytes)};
    }

private:
    int m_fd;
};

// The calls of a helper's start, as the system numbers them: those that make the channel to it,
// those that make its process (vfork, which a ThreadSanitizer build makes a fork, which makes a
// clone), and those that run its program in that process.
QList<long> callsOf(const QString &step)
{
    if (step == QLatin1String("channel"))
        return {SYS_socketpair};
    if (step == QLatin1String("process")) {
        return {
#ifdef SYS_vfork
                SYS_vfork,
                SYS_fork,
#endif
                SYS_clone,
                SYS_clone3};
    }
    return {SYS_execve, SYS_execveat};
}

} // namespace

class TestHelperProcess : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QTRY_COMPARE_WITH_TIMEOUT(pdfPageHelpers(), QList<qint64>(), 20000); }

    // What ended a helper that did not end by itself, and that it was killed and reaped: a page
    // that never ends drawing uses its processor time, however long the backstop, and the system
    // ends it for that, at its limit, or a second later when it lives on past the first signal
    // (it was started with that signal blocked, which it keeps); a helper stopped as it starts,
    // or one that waits for a request that never comes, uses none, and only the backstop ends
    // it. The one that waits is not ended on its own clock before the backstop either, though
    // that comes well after its processor time would have on the clock. A stopped helper that
    // another process kills, or tells to end (a stopped process takes that once it goes on,
    // which the end of a session sees to), was ended from outside long before either; so was one
    // killed once the system has counted its processor time up to its first limit, which it
    // lives on past, but well before its last; one ended by a signal that its own work brings on
    // (a crash, an abort, a trap, its processor time), whoever sent it, was ended by its own work.
    // A page that ended at its limit while its owner did not look, the owner looking again only
    // once the backstop has passed on its clock, is still judged by what the system reported.
    void whatEndedIt_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("blocked");    // the signal the helper starts with blocked, if not 0
        QTest::addColumn<bool>("suspended"); // stopped (SIGSTOP) as soon as it runs
        QTest::addColumn<int>("signal");     // then sent this by another process, if not 0
        // The signal sent once the system has counted the page's time up to its first limit.
        QTest::addColumn<bool>("pastFirstLimit");
        QTest::addColumn<bool>("asked"); // the picture is asked for, else never
        // The owner looks again only once the helper has ended and the backstop has passed.
        QTest::addColumn<bool>("lookingLate");
        QTest::addColumn<qint64>("limitMs");
        QTest::addColumn<qint64>("backstopMs");
        QTest::addColumn<bool>("timeUp");
        QTest::addColumn<bool>("backstopPassed");
        QTest::addColumn<bool>("fromOutside");
        QTest::newRow("page that never ends drawing")
                << "endless" << 0 << false << 0 << false << true << false << qint64(1000)
                << qint64(120000) << true << false << false;
        QTest::newRow("page that never ends drawing, its helper deaf to the first signal")
                << "endless" << SIGXCPU << false << 0 << false << true << false << qint64(1000)
                << qint64(120000) << true << false << false;
        // Its own clock, which would end it a little after the backstop, is blocked too: only
        // its processor time ends it.
        QTest::newRow("page that never ends drawing, its owner looking again past the backstop")
                << "endless" << SIGALRM << false << 0 << false << true << true << qint64(1000)
                << qint64(3000) << true << false << false;
        QTest::newRow("page past its first limit, its helper deaf to it, then killed by another "
                      "process")
                << "endless" << SIGXCPU << false << SIGKILL << true << true << false << qint64(1000)
                << qint64(120000) << false << false << true;
        QTest::newRow("helper stopped as it starts")
                << "page" << 0 << true << 0 << false << true << false << qint64(1000)
                << qint64(3000) << false << true << false;
        QTest::newRow("helper waiting for a request that never comes")
                << "page" << 0 << false << 0 << false << false << false << qint64(1000)
                << qint64(6000) << false << true << false;
        QTest::newRow("helper stopped, then killed by another process")
                << "page" << 0 << true << SIGKILL << false << true << false << qint64(1000)
                << qint64(120000) << false << false << true;
        QTest::newRow("helper stopped, then told to end by another process")
                << "page" << 0 << true << SIGTERM << false << true << false << qint64(1000)
                << qint64(120000) << false << false << true;
        const std::pair<int, const char *> ownEnds[] = {{SIGSEGV, "SIGSEGV"},
                                                        {SIGBUS, "SIGBUS"},
                                                        {SIGFPE, "SIGFPE"},
                                                        {SIGILL, "SIGILL"},
                                                        {SIGABRT, "SIGABRT"},
                                                        {SIGSYS, "SIGSYS"},
                                                        {SIGTRAP, "SIGTRAP"},
                                                        {SIGXCPU, "SIGXCPU"}};
        for (const auto &[signal, name] : ownEnds) {
            QTest::addRow("helper ended by %s", name)
                    << "page" << 0 << false << signal << false << true << false << qint64(1000)
                    << qint64(120000) << false << false << false;
        }
    }

    void whatEndedIt()
    {
        QFETCH(QString, kind);
        QFETCH(int, blocked);
        QFETCH(bool, suspended);
        QFETCH(int, signal);
        QFETCH(bool, pastFirstLimit);
        QFETCH(bool, asked);
        QFETCH(bool, lookingLate);
        QFETCH(qint64, limitMs);
        QFETCH(qint64, backstopMs);
        QFETCH(bool, timeUp);
        QFETCH(bool, backstopPassed);
        QFETCH(bool, fromOutside);
        const QString path = TestEnv::scratch() + QStringLiteral("/page.pdf");
        if (kind == QLatin1String("endless"))
            QVERIFY(TestEnv::writeFile(path, HostilePictures::endlessPdf()));
        else
            QVERIFY(TestEnv::makePdf(path, QSizeF(200, 150)));
        const SharedFile file(path);
        QVERIFY(file.fd() >= 3);

        HelperProcess helper(
                QStringLiteral("pdfpage"), file.arguments(), file.fd(), {}, limitMs, backstopMs);
        // A new process keeps the signals blocked on the thread that started it; SIGXCPU is let
        // in unless the row blocks a signal.
        sigset_t signals;
        sigset_t before;
        sigemptyset(&signals);
        sigaddset(&signals, blocked != 0 ? blocked : SIGXCPU);
        QCOMPARE(::pthread_sigmask(blocked != 0 ? SIG_BLOCK : SIG_UNBLOCK, &signals, &before), 0);
        const bool started = helper.start();
        QCOMPARE(::pthread_sigmask(SIG_SETMASK, &before, nullptr), 0);
        QVERIFY(started);
        // Not before the helper's own clock, which starts with its start.
        QElapsedTimer sinceStart;
        sinceStart.start();
        const QList<qint64> helpers = pdfPageHelpers();
        QCOMPARE(helpers.size(), 1);
        const qint64 pid = helpers.first();
        if (suspended)
            QVERIFY(stopProcess(pid));
        if (signal != 0 && !pastFirstLimit)
            QVERIFY(signalProcess(pid, signal));

        const QSize target(64, 48);
        QByteArray picture(PdfPageTalk::pictureBytes(target), '\0');
        const QByteArray request =
                PdfPageTalk::requestLine({target, PictureReader::PdfHelperBytes - picture.size()});
        bool ended = true;
        if (lookingLate) {
            // The owner asks for the picture at once, the helper taking the request once it has
            // told its page's size, and looks at nothing until the helper has ended at its limit,
            // however long a busy machine takes to start it and give it its time, and its clock
            // has passed the backstop.
            ended = helper.request(request);
            QTRY_VERIFY_WITH_TIMEOUT(!processRunning(pid), TestEnv::untilCTestEndsMs());
            const qint64 left = backstopMs - sinceStart.elapsed();
            if (left >= 0)
                QTest::qWait(int(left) + 1);
            QVERIFY(sinceStart.elapsed() > backstopMs);
        }
        ended = ended && helper.readLine(kSizeLine);
        if (ended && asked && !lookingLate) {
            ended = helper.request(request);
            if (ended && pastFirstLimit) {
                // The row's own moment: the system has counted the processor time the page drew
                // in up to the first limit, by its own count, and sent the signal the helper keeps
                // blocked; the next signal is the row's, long before the last limit.
                QTRY_VERIFY_WITH_TIMEOUT(signalPending(pid, SIGXCPU), TestEnv::untilCTestEndsMs());
                QVERIFY(signalProcess(pid, signal));
            }
        }
        if (ended && asked)
            ended = helper.read(picture.data(), picture.size());
        if (ended)
            ended = helper.finishedWell();
        QVERIFY(!ended);
        QVERIFY(!helper.stopped());
        QCOMPARE(helper.timeUp(), timeUp);
        QCOMPARE(helper.backstopPassed(), backstopPassed);
        QCOMPARE(helper.endedFromOutside(), fromOutside);
        QVERIFY(processReaped(pid));
    }

    // A helper whose owner no longer looks at it (as one that is stopped does not) ends itself
    // on its own clock a little after its backstop, long before its processor time, which it
    // does not use while it waits for its request.
    void helperEndsItselfAfterItsBackstop()
    {
        const QString path = TestEnv::scratch() + QStringLiteral("/page.pdf");
        QVERIFY(TestEnv::makePdf(path, QSizeF(200, 150)));
        const SharedFile file(path);
        QVERIFY(file.fd() >= 3);
        const qint64 backstopMs = 1000;
        HelperProcess helper(QStringLiteral("pdfpage"),
                             file.arguments(),
                             file.fd(),
                             {},
                             PictureReader::PdfBackstopMs,
                             backstopMs);
        QElapsedTimer sinceStart;
        sinceStart.start();
        QVERIFY(helper.start());
        const QList<qint64> helpers = pdfPageHelpers();
        QCOMPARE(helpers.size(), 1);
        // Its clock rings 3 s after the backstop, in whole seconds; beside that, what the kernel
        // needs to end it then on a busy machine.
        const qint64 left = backstopMs + 3000 + 2000 - sinceStart.elapsed();
        QTRY_VERIFY_WITH_TIMEOUT(!processRunning(helpers.first()), int(std::max<qint64>(left, 0)));
    }

    // A start that the system refuses at one of its calls for want of room says nothing of the
    // helper: no descriptor for the process or for the whole system or no buffer for its
    // channel, no memory or process for its process, no memory for its program or its program
    // being replaced as it is run; its owner is told there was no room, not that the helper is
    // missing. A refusal of its program's start comes from the new process, which tells its
    // owner the error before it would have become the helper; a program the system refuses to
    // run for its own sake (no right to run it) is missing. Each start in a copy of this test,
    // whose calls of that step the system refuses from then on.
    void startRefused_data()
    {
        QTest::addColumn<QString>("step"); // "channel", "process" or "program"
        QTest::addColumn<int>("error");
        QTest::addColumn<bool>("noRoom"); // else missing
        QTest::newRow("no descriptor for the process (EMFILE)") << "channel" << EMFILE << true;
        QTest::newRow("no descriptor for the system (ENFILE)") << "channel" << ENFILE << true;
        QTest::newRow("no buffer (ENOBUFS)") << "channel" << ENOBUFS << true;
        QTest::newRow("no memory for its process (ENOMEM)") << "process" << ENOMEM << true;
        QTest::newRow("no process (EAGAIN)") << "process" << EAGAIN << true;
        QTest::newRow("no memory for its program (ENOMEM)") << "program" << ENOMEM << true;
        QTest::newRow("its program being replaced (ETXTBSY)") << "program" << ETXTBSY << true;
        QTest::newRow("its program not to be run (EACCES)") << "program" << EACCES << false;
    }

    void startRefused()
    {
        QFETCH(QString, step);
        QFETCH(int, error);
        QFETCH(bool, noRoom);
        const QString path = TestEnv::scratch() + QStringLiteral("/page.pdf");
        QVERIFY(TestEnv::makePdf(path, QSizeF(200, 150)));
        const SharedFile file(path);
        QVERIFY(file.fd() >= 3);

        const CopyOutcome copy = inACopy([&](const auto &untried) -> QByteArray {
            if (const QString why = refuseCalls(callsOf(step), error); !why.isEmpty())
                untried(why.toUtf8());
            HelperProcess helper(QStringLiteral("pdfpage"),
                                 file.arguments(),
                                 file.fd(),
                                 {},
                                 PictureReader::PdfLimitMs,
                                 PictureReader::PdfBackstopMs);
            if (helper.start())
                return "the helper started";
            if (helper.noRoom() != noRoom || helper.missing() == noRoom) {
                return QByteArray("told ") + (helper.noRoom() ? "no room" : "") +
                       (helper.missing() ? "missing" : "");
            }
            return {};
        });
        if (copy.ended == CopyOutcome::Ended::Untried)
            QSKIP(copy.told.constData());
        QVERIFY2(copy.ended == CopyOutcome::Ended::Well, copy.told.constData());
    }
};

VX_CORE_TEST_MAIN(TestHelperProcess)
#include "tst_helperprocess.moc"
