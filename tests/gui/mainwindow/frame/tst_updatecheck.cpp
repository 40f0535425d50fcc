// The update check's HTTP client against a real local server: a page is read whole up to
// its limit, and an answer that never ends is abandoned with the check's failure message.

#include "core/web/HTTPSocket.h"
#include "core/web/VersionCheck.h"
#include "gui/Startup.h"
#include "gui/app/App.h"
#include "gui/mainwindow/frame/Window1.h"
#include "gui/platform/Dialogs.h"
#include "support/LocalHttpServer.h"
#include "support/MainWindowDriver.h"
#include "support/TestWindows.h"

#include <QNetworkReply>
#include <QSignalSpy>

namespace {

// Whether the client holds no request any more, answered or dropped: nothing can come from it
// after that.
bool settled(const HTTPSocket *socket)
{
    return socket->findChildren<QNetworkReply *>().isEmpty();
}

const QString kCheckFailed = QStringLiteral("An error occured\n\nFailed to check for new updates.");

} // namespace

class TestUpdateCheck : public QObject
{
    Q_OBJECT

    LocalHttpServer *m_server = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        m_server = new LocalHttpServer(this);
        QVERIFY(m_server->listen());
    }

    void init()
    {
        m_server->setEndless(false);
        Dialogs::clearHistory();
    }

    void cleanup() { Startup::shutDown(); }

    // A page up to the limit arrives whole; one byte more is no page.
    void pageLength_data()
    {
        QTest::addColumn<qint64>("length");
        QTest::addColumn<bool>("received");
        QTest::newRow("a version text") << qint64(5) << true;
        QTest::newRow("the longest page") << HTTPSocket::LongestPage << true;
        QTest::newRow("one byte more") << HTTPSocket::LongestPage + 1 << false;
        QTest::newRow("a megabyte") << qint64(1024 * 1024) << false;
    }

    void pageLength()
    {
        QFETCH(qint64, length);
        QFETCH(bool, received);
        const QByteArray body =
                QByteArray("0123456789abcdef").repeated(length / 16 + 1).left(length);
        m_server->setResponse(200, body);
        HTTPSocket socket;
        QSignalSpy pages(&socket, &HTTPSocket::PageReceived);
        QSignalSpy errors(&socket, &HTTPSocket::Error);
        socket.Get(m_server->baseAddress() + QStringLiteral("/page.txt"));
        QTRY_COMPARE(pages.count() + errors.count(), 1);
        QCOMPARE(pages.count(), received ? 1 : 0);
        if (received)
            QCOMPARE(pages.at(0).at(3).toString().toLatin1(), body);
        // Nothing else arrives later.
        QTRY_VERIFY(settled(&socket));
        QCOMPARE(pages.count() + errors.count(), 1);
    }

    // A server that never stops sending: the client stops reading past the limit, hangs up
    // and reports the failure, instead of keeping the endless answer in memory.
    void endlessAnswer()
    {
        m_server->setEndless(true);
        HTTPSocket socket;
        QSignalSpy pages(&socket, &HTTPSocket::PageReceived);
        QSignalSpy errors(&socket, &HTTPSocket::Error);
        socket.Get(m_server->baseAddress() + QStringLiteral("/page.txt"));
        QTRY_COMPARE(errors.count(), 1);
        QCOMPARE(pages.count(), 0);
        QTRY_COMPARE(m_server->endlessConnections(), 0);
        const qint64 sent = m_server->endlessBytesSent();
        QVERIFY2(sent > HTTPSocket::LongestPage, qPrintable(QString::number(sent)));
        // What the server could send was bounded by the client's and the system's buffers.
        QVERIFY2(sent < 64 * 1024 * 1024, qPrintable(QString::number(sent)));
    }

    // The check started from the main window ends in the one failure message.
    void updateCheckOnAnEndlessAnswer()
    {
        TestEnv::removeDataFolder();
        QVERIFY(Startup::start());
        Dialogs::clearHistory();
        VersionCheck::setBase(m_server->baseAddress());
        m_server->setEndless(true);
        const int before = m_server->requestCount();
        MainWindowDriver().startUpdateCheck();
        QTRY_COMPARE(Dialogs::messages(), QStringList{kCheckFailed});
        QCOMPARE(m_server->requestCount(), before + 1);
        QCOMPARE(m_server->paths().constLast(),
                 QStringLiteral("/quicktime/eng/apps/updates/vidorium_versioncheck.txt"));
        QTRY_COMPARE(m_server->endlessConnections(), 0);
        QTRY_VERIFY(settled(
                Window1::instance()->findChild<HTTPSocket *>(QStringLiteral("UpdateCheck"))));
        QCOMPARE(Dialogs::messages(), QStringList{kCheckFailed});
    }
};

VX_TEST_MAIN(TestUpdateCheck)
#include "tst_updatecheck.moc"
