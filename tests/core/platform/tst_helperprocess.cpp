// The helper process on the real PDF page helper: what ends a helper and how its owner tells it.
// A helper is ended by the system once it has used its processor time, which a page that never
// ends drawing does; one that gets no processor (stopped, or waiting for a request that never
// comes) is given up only by the clock's backstop, which its owner tells apart; one ended from
// outside (killed while it is stopped) is told from one that its own work ended (a crash); and a
// helper whose owner no longer looks at it ends itself on its own clock a little after the
// backstop, not before it.

#include "core/media/PdfPageTalk.h"
#include "core/media/PictureReader.h"
#include "core/platform/HelperProcess.h"
#include "support/HostilePictures.h"
#include "support/PageHelpers.h"
#include "support/TestEnv.h"

#include <QElapsedTimer>
#include <QFile>

#include <csignal>
#include <fcntl.h>
#include <pthread.h>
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
    // which the end of a session sees to), was ended from outside long before either; one ended
    // by a signal that its own work brings on (a crash, an abort, a trap, its processor time),
    // whoever sent it, was ended by its own work.
    void whatEndedIt_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("blocked");   // started with SIGXCPU blocked
        QTest::addColumn<bool>("suspended"); // stopped (SIGSTOP) as soon as it runs
        QTest::addColumn<int>("signal");     // then sent this by another process, if not 0
        QTest::addColumn<bool>("asked");     // the picture is asked for, else never
        QTest::addColumn<qint64>("limitMs");
        QTest::addColumn<qint64>("backstopMs");
        QTest::addColumn<bool>("timeUp");
        QTest::addColumn<bool>("backstopPassed");
        QTest::addColumn<bool>("fromOutside");
        QTest::newRow("page that never ends drawing")
                << "endless" << false << false << 0 << true << qint64(1000) << qint64(120000)
                << true << false << false;
        QTest::newRow("page that never ends drawing, its helper deaf to the first signal")
                << "endless" << true << false << 0 << true << qint64(1000) << qint64(120000) << true
                << false << false;
        QTest::newRow("helper stopped as it starts")
                << "page" << false << true << 0 << true << qint64(1000) << qint64(3000) << false
                << true << false;
        QTest::newRow("helper waiting for a request that never comes")
                << "page" << false << false << 0 << false << qint64(1000) << qint64(6000) << false
                << true << false;
        QTest::newRow("helper stopped, then killed by another process")
                << "page" << false << true << SIGKILL << true << qint64(1000) << qint64(120000)
                << false << false << true;
        QTest::newRow("helper stopped, then told to end by another process")
                << "page" << false << true << SIGTERM << true << qint64(1000) << qint64(120000)
                << false << false << true;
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
                    << "page" << false << false << signal << true << qint64(1000) << qint64(120000)
                    << false << false << false;
        }
    }

    void whatEndedIt()
    {
        QFETCH(QString, kind);
        QFETCH(bool, blocked);
        QFETCH(bool, suspended);
        QFETCH(int, signal);
        QFETCH(bool, asked);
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
        // A new process keeps the signals blocked on the thread that started it.
        sigset_t xcpu;
        sigset_t before;
        sigemptyset(&xcpu);
        sigaddset(&xcpu, SIGXCPU);
        QCOMPARE(::pthread_sigmask(blocked ? SIG_BLOCK : SIG_UNBLOCK, &xcpu, &before), 0);
        const bool started = helper.start();
        QCOMPARE(::pthread_sigmask(SIG_SETMASK, &before, nullptr), 0);
        QVERIFY(started);
        const QList<qint64> helpers = pdfPageHelpers();
        QCOMPARE(helpers.size(), 1);
        const qint64 pid = helpers.first();
        if (suspended)
            QVERIFY(stopProcess(pid));
        if (signal != 0)
            QVERIFY(signalProcess(pid, signal));

        const QSize target(64, 48);
        QByteArray picture(PdfPageTalk::pictureBytes(target), '\0');
        bool ended = bool(helper.readLine(kSizeLine));
        if (ended && asked) {
            ended = helper.request(PdfPageTalk::requestLine(
                            {target, PictureReader::PdfHelperBytes - picture.size()})) &&
                    helper.read(picture.data(), picture.size());
        }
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
};

VX_CORE_TEST_MAIN(TestHelperProcess)
#include "tst_helperprocess.moc"
