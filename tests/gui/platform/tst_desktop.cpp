#include "gui/platform/Desktop.h"
#include "support/TestWindows.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusError>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QUrl>

namespace {

const QString kService = QStringLiteral("org.freedesktop.FileManager1");
const QString kObjectPath = QStringLiteral("/org/freedesktop/FileManager1");

// A file manager of the test's own on the test's own session bus: it keeps the items it
// was asked to show, or refuses them.
class StandInFileManager : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QStringList shown;
    bool refuse = false;

public Q_SLOTS:
    void ShowItems(const QStringList &uris, const QString &startupId)
    {
        Q_UNUSED(startupId);
        if (refuse) {
            sendErrorReply(QDBusError::Failed, QStringLiteral("Cannot show the items"));
            return;
        }
        for (const QString &uri : uris)
            shown.append(QUrl(uri).toLocalFile());
    }
};

QList<Desktop::Request> launches()
{
    QList<Desktop::Request> found;
    for (const Desktop::Request &r : Desktop::requests()) {
        if (r.kind == Desktop::Kind::Launch)
            found.append(r);
    }
    return found;
}

} // namespace

class TestDesktop : public QObject
{
    Q_OBJECT

    QProcess m_bus;
    QString m_busSocket;
    StandInFileManager m_fileManager;
    QString m_movie;

private Q_SLOTS:
    void initTestCase()
    {
        // A session bus of the test's own, before anything asks for the session bus. Its socket
        // lies in the test's temporary home rather than in /tmp, the session bus's own place:
        // dbus-daemon ends on a signal without removing it.
        m_busSocket = TestEnv::home() + QStringLiteral("/.runtime/bus");
        m_bus.setProgram(QStringLiteral("dbus-daemon"));
        m_bus.setArguments({QStringLiteral("--session"),
                            QStringLiteral("--address=unix:path=") + m_busSocket,
                            QStringLiteral("--nofork"),
                            QStringLiteral("--nopidfile"),
                            QStringLiteral("--print-address=1")});
        m_bus.start();
        if (!m_bus.waitForStarted(30000))
            QSKIP("dbus-daemon cannot be started here");
        QVERIFY(m_bus.waitForReadyRead(30000));
        const QByteArray address = m_bus.readLine().trimmed();
        QVERIFY(!address.isEmpty());
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        QVERIFY2(QDBusConnection::sessionBus().isConnected(),
                 "the application asked for the session bus before the test");

        // The stand-in answers on a connection of its own, so the call goes through the bus.
        QDBusConnection fileManagerBus =
                QDBusConnection::connectToBus(QString::fromUtf8(address), QStringLiteral("fm"));
        QVERIFY(fileManagerBus.isConnected());
        QVERIFY(fileManagerBus.registerObject(
                kObjectPath, &m_fileManager, QDBusConnection::ExportAllSlots));

        const QString folder = TestEnv::scratch() + QStringLiteral("/it's a #folder?");
        QVERIFY(QDir().mkpath(folder));
        m_movie = folder + QStringLiteral("/it's $(touch x) #1?.mp4");
        QFile movie(m_movie);
        QVERIFY(movie.open(QIODevice::WriteOnly));
    }

    void cleanupTestCase()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("fm"));
        m_bus.kill();
        m_bus.waitForFinished(5000);
        QFile::remove(m_busSocket);
    }

    void init()
    {
        Desktop::clearRequests();
        m_fileManager.shown.clear();
        m_fileManager.refuse = false;
    }

    void cleanup() { QDBusConnection(QStringLiteral("fm")).unregisterService(kService); }

    void revealAsksTheFileManager()
    {
        QVERIFY(QDBusConnection(QStringLiteral("fm")).registerService(kService));
        Desktop::reveal(m_movie);
        QTRY_COMPARE(m_fileManager.shown, QStringList{m_movie});
        QCOMPARE(Desktop::requests().size(), 1);
        QCOMPARE(Desktop::requests().first().kind, Desktop::Kind::Reveal);
        QCOMPARE(Desktop::requests().first().target, m_movie);
        // The file manager took it: the folder is not opened besides. Its answers come back in
        // the order of the calls, so once the fall-back of a later reveal it refuses has come,
        // the answer to this one has been handled.
        m_fileManager.refuse = true;
        const QString later = TestEnv::scratch() + QStringLiteral("/later/later.mp4");
        Desktop::reveal(later);
        QTRY_VERIFY(!launches().isEmpty());
        QCOMPARE(launches().size(), 1);
        QCOMPARE(launches().first().target, QFileInfo(later).absolutePath());
    }

    void withoutAFileManagerTheFolderOpens()
    {
        Desktop::reveal(m_movie);
        QTRY_COMPARE(launches().size(), 1);
        QCOMPARE(launches().first().target, QFileInfo(m_movie).absolutePath());
        QVERIFY(m_fileManager.shown.isEmpty());
    }

    void aFileManagerThatFailsGivesTheFolder()
    {
        QVERIFY(QDBusConnection(QStringLiteral("fm")).registerService(kService));
        m_fileManager.refuse = true;
        Desktop::reveal(m_movie);
        QTRY_COMPARE(launches().size(), 1);
        QCOMPARE(launches().first().target, QFileInfo(m_movie).absolutePath());
    }
};

VX_TEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
