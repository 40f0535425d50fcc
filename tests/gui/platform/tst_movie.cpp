#include "gui/platform/Desktop.h"
#include "gui/platform/ImageViewer.h"
#include "gui/platform/Movie.h"
#include "gui/platform/MoviePlayer.h"
#include "support/MovieHttpServer.h"
#include "support/SoundMovie.h"
#include "support/TestWindows.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImageReader>
#include <QMediaPlayer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QScreen>
#include <QTcpServer>
#include <QThread>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

namespace {

struct Fetched
{
    int status = 0;
    QByteArray body;
    QByteArray contentRange;
};

// One GET of the test server, with an optional Range header.
Fetched fetch(const QString &address, const QByteArray &range)
{
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(address)};
    if (!range.isEmpty())
        request.setRawHeader("Range", range);
    QNetworkReply *reply = manager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    Fetched result;
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.body = reply->readAll();
    result.contentRange = reply->rawHeader("Content-Range");
    delete reply;
    return result;
}

// The frame the control has handed to its picture.
QVideoFrame shownFrame(const MoviePlayer &player)
{
    return player.findChild<QVideoWidget *>(QStringLiteral("MoviePlayerVideo"))
            ->videoSink()
            ->videoFrame();
}

// What the screen shows of the control's picture.
QImage onScreen(const MoviePlayer &player)
{
    const auto *picture = player.findChild<QVideoWidget *>(QStringLiteral("MoviePlayerVideo"));
    const QPoint at = picture->mapToGlobal(QPoint(0, 0));
    return picture->screen()
            ->grabWindow(0, at.x(), at.y(), picture->width(), picture->height())
            .toImage();
}

// Whether a picture is, on the whole, of one plain colour (red, lime or blue), as a decoded
// frame of it is within the rounding of its colour conversion.
bool isColour(const QImage &picture, Qt::GlobalColor colour)
{
    if (picture.isNull())
        return false;
    const QColor mean =
            picture.scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).pixelColor(0, 0);
    const QColor wanted(colour);
    return qAbs(mean.red() - wanted.red()) < 60 && qAbs(mean.green() - wanted.green()) < 60 &&
           qAbs(mean.blue() - wanted.blue()) < 60;
}

// A port on which nothing listens: taken, then given back.
quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace

class TestMovie : public QObject
{
    Q_OBJECT

    MovieHttpServer *m_server = nullptr;
    // A plain web server: it ignores byte ranges.
    MovieHttpServer *m_plain = nullptr;
    QString m_moviePath;
    QString m_soundPath;

    QString movieAddress() const { return m_server->address(QStringLiteral("movie.mp4")); }
    QString soundAddress() const { return m_server->address(QStringLiteral("sound.m4a")); }

    // A control showing the served movie, its first frame drawn.
    std::unique_ptr<MoviePlayer> showMovie(const QString &address)
    {
        auto player = std::make_unique<MoviePlayer>();
        player->resize(640, 480);
        player->show();
        player->setMovie(Movie::OpenURL(address));
        return player;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_moviePath = TestEnv::scratch() + QStringLiteral("/movie.mp4");
        m_soundPath = TestEnv::scratch() + QStringLiteral("/sound.m4a");
        QCOMPARE(SoundMovie::make(m_moviePath, 4.0, QSize(640, 480)), QString());
        QCOMPARE(SoundMovie::makeSoundOnly(m_soundPath, 4.0), QString());
        m_server = new MovieHttpServer(this);
        QVERIFY(m_server->listen());
        m_server->serveFile(QStringLiteral("movie.mp4"), m_moviePath);
        m_server->serveFile(QStringLiteral("sound.m4a"), m_soundPath);
        const QString notes = TestEnv::scratch() + QStringLiteral("/readme.txt");
        QFile file(notes);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("plain text, no movie\n");
        m_server->serveFile(QStringLiteral("readme.txt"), notes);

        const QString colours = TestEnv::scratch() + QStringLiteral("/colours.mp4");
        QCOMPARE(SoundMovie::makeColours(
                         colours,
                         {QStringLiteral("red"), QStringLiteral("blue"), QStringLiteral("lime")},
                         QSize(320, 240)),
                 QString());
        m_server->serveFile(QStringLiteral("colours.mp4"), colours);

        const QString large = TestEnv::scratch() + QStringLiteral("/large.mp4");
        QCOMPARE(SoundMovie::makeLarge(large, 1.0, QSize(640, 480)), QString());
        m_plain = new MovieHttpServer(this);
        QVERIFY(m_plain->listen());
        m_plain->setIgnoresRanges(true);
        m_plain->serveFile(QStringLiteral("large.mp4"), large);
    }

    void init()
    {
        Movie::setOpenTimeout(Movie::DefaultOpenTimeoutMs);
        m_server->setSilent(false);
        Desktop::clearRequests();
    }

    // The test server answers ranges as web servers do; the player's seeking relies on it.
    void serverRanges_data()
    {
        QTest::addColumn<QByteArray>("range");
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("first");
        QTest::addColumn<qint64>("length"); // -1: to the end

        QTest::newRow("none") << QByteArray() << 200 << qint64(0) << qint64(-1);
        QTest::newRow("closed") << QByteArray("bytes=100-199") << 206 << qint64(100) << qint64(100);
        QTest::newRow("open") << QByteArray("bytes=1000-") << 206 << qint64(1000) << qint64(-1);
        QTest::newRow("suffix") << QByteArray("bytes=-10") << 206 << qint64(-10) << qint64(10);
        QTest::newRow("beyond") << QByteArray("bytes=99999999-") << 416 << qint64(0) << qint64(0);
    }

    void serverRanges()
    {
        QFETCH(QByteArray, range);
        QFETCH(int, status);
        QFETCH(qint64, first);
        QFETCH(qint64, length);

        QFile file(m_moviePath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray whole = file.readAll();
        const Fetched got = fetch(movieAddress(), range);
        QCOMPARE(got.status, status);
        if (status == 416)
            return;
        const qint64 start = first < 0 ? whole.size() + first : first;
        QCOMPARE(got.body, whole.mid(start, length));
        if (status == 206)
            QCOMPARE(got.contentRange,
                     "bytes " + QByteArray::number(start) + '-' +
                             QByteArray::number(start + got.body.size() - 1) + '/' +
                             QByteArray::number(whole.size()));
    }

    // The open waits for the movie's own event, its first frame, however long a busy machine
    // takes to decode it: the limit of the open's wait is the behaviour of a server that never
    // answers, not of this one.
    void opensServedMovie()
    {
        Movie::setOpenTimeout(TestEnv::untilCTestEndsMs());
        const auto movie = Movie::OpenURL(movieAddress());
        QVERIFY(movie);
        QCOMPARE(movie->baseSize(), QSize(640, 480));
        QCOMPARE(movie->BaseMovieWidth(), 640);
        QCOMPARE(movie->BaseMovieHeight(), 480);
        QVERIFY(movie->hasPicture());
        QVERIFY(qAbs(movie->Duration() - 4.0) < 0.1);
        QCOMPARE(movie->address(), movieAddress());
    }

    void soundOnlyMovieHasNoPicture()
    {
        const auto movie = Movie::OpenURL(soundAddress());
        QVERIFY(movie);
        QCOMPARE(movie->baseSize(), QSize(0, 0));
        QVERIFY(!movie->hasPicture());
        QVERIFY(movie->Duration() > 3.5);
    }

    // Each address fails on its own, well before the time limit.
    void openFailures_data()
    {
        QTest::addColumn<QString>("address");

        QTest::newRow("unknown path") << QStringLiteral("/missing.mp4");
        QTest::newRow("not a movie") << QStringLiteral("/readme.txt");
        QTest::newRow("closed port") << QStringLiteral("http://127.0.0.1:%1/movie.mp4");
        QTest::newRow("rtsp, nothing listening") << QStringLiteral("rtsp://127.0.0.1:%1/movie");
        QTest::newRow("bare prefix") << QStringLiteral("http://");
        QTest::newRow("empty") << QString();
        // The index at the end of a file larger than the stream buffers ahead: reaching it
        // needs a byte range, and no frame can be shown without it.
        QTest::newRow("index at its end, server without ranges")
                << QStringLiteral("plain:/large.mp4");
    }

    void openFailures()
    {
        QFETCH(QString, address);

        if (address.startsWith(QLatin1Char('/')))
            address = m_server->address(address.mid(1));
        else if (address.startsWith(QLatin1String("plain:/")))
            address = m_plain->address(address.mid(7));
        else if (address.contains(QLatin1String("%1")))
            address = address.arg(closedPort());

        // A limit far beyond what a failure takes on a busy machine: an open that ran into it
        // took the whole of it.
        const int limit = 60000;
        Movie::setOpenTimeout(limit);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!Movie::OpenURL(address));
        QVERIFY2(clock.elapsed() < limit / 2, qPrintable(QString::number(clock.elapsed())));
    }

    // A server that takes the connection and never answers costs the limit, no more: the
    // open ends well before the stream itself would give up on the server (15 s).
    void silentServerEndsAtTheLimit()
    {
        m_server->setSilent(true);
        Movie::setOpenTimeout(1200);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!Movie::OpenURL(movieAddress()));
        QVERIFY(clock.elapsed() >= 1200);
        QVERIFY2(clock.elapsed() < 1200 + 8000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!m_server->requests().isEmpty());
    }

    // An opened movie stands paused at its first frame, and the control shows it. The frame
    // comes from playing, which Qt's renderer drops while the GUI thread is busy, until a
    // frame has been taken.
    void showsFirstFrameWhenSet_data()
    {
        QTest::addColumn<bool>("busy");
        QTest::newRow("idle") << false;
        QTest::newRow("GUI thread busy during the open") << true;
    }

    void showsFirstFrameWhenSet()
    {
        QFETCH(bool, busy);

        if (busy)
            QTimer::singleShot(0, [] { QThread::msleep(1000); });
        const auto player = showMovie(movieAddress());
        QVERIFY(player->movie());
        QVERIFY(!player->isPlaying());
        QCOMPARE(player->currentFrame().size(), QSize(640, 480));
        QVERIFY(shownFrame(*player).isValid());
        if (!busy)
            QVERIFY2(player->Position() < 0.2, qPrintable(QString::number(player->Position())));
        player->Play();
        QTRY_VERIFY(player->isPlaying());
    }

    // A movie paused at a frame other than its first, set into a control, is shown at that
    // frame at once (on a real screen as well), and stays where it stood.
    void pausedFrameIsShown()
    {
        const auto movie = Movie::OpenURL(m_server->address(QStringLiteral("colours.mp4")));
        QVERIFY(movie);
        QVERIFY(isColour(movie->frames()->videoFrame().toImage(), Qt::red));
        movie->mediaPlayer()->setPosition(1500);
        QTRY_VERIFY(isColour(movie->frames()->videoFrame().toImage(), Qt::blue));

        MoviePlayer player;
        player.resize(320, 240);
        player.show();
        QVERIFY(QTest::qWaitForWindowExposed(&player));
        player.setMovie(movie);
        QCOMPARE(shownFrame(player).startTime(), movie->frames()->videoFrame().startTime());
        QVERIFY(!player.isPlaying());
        QCOMPARE(player.Position(), 1.5);
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            QTRY_VERIFY(isColour(onScreen(player), Qt::blue));
    }

    // Stop keeps the position: the movie stands where it was.
    void stopKeepsPosition()
    {
        const auto player = showMovie(movieAddress());
        player->Play();
        QTRY_VERIFY(player->isPlaying());
        QTRY_VERIFY(player->Position() > 0.4);
        player->Stop();
        QTRY_VERIFY(!player->isPlaying());
        const double stopped = player->Position();
        QVERIFY(stopped > 0.4);
        // Standing still is a matter of time: a movie that went on would have shown several
        // frames meanwhile, and one rewound by the backend's own stop would stand at 0.
        QTest::qWait(300);
        QCOMPARE(player->Position(), stopped);
        player->Play();
        QTRY_VERIFY(player->Position() > stopped + 0.2);
    }

    // Seeking over HTTP asks the server for a range further into the file.
    void seekingAsksForRanges()
    {
        const auto player = showMovie(movieAddress());
        QTRY_VERIFY(!player->currentFrame().isNull());
        player->setPosition(3.0);
        QCOMPARE(player->Position(), 3.0);
        player->Play();
        QTRY_VERIFY(player->Position() > 3.1);
        bool rangeFurtherIn = false;
        for (const MovieHttpServer::Request &r : m_server->requests()) {
            if (r.range.startsWith(QLatin1String("bytes=")) &&
                !r.range.startsWith(QLatin1String("bytes=0-")))
                rangeFurtherIn = true;
        }
        QVERIFY(rangeFurtherIn);
    }

    void positionsHeldWithinMovie_data()
    {
        QTest::addColumn<double>("asked");
        QTest::addColumn<double>("expected"); // -1: just short of the end

        QTest::newRow("inside") << 1.5 << 1.5;
        QTest::newRow("start") << 0.0 << 0.0;
        QTest::newRow("before the start") << -0.01 << 0.0;
        QTest::newRow("end") << 4.0 << -1.0;
        QTest::newRow("beyond the end") << 4.02 << -1.0;
        QTest::newRow("far beyond") << 1000.0 << -1.0;
    }

    void positionsHeldWithinMovie()
    {
        QFETCH(double, asked);
        QFETCH(double, expected);

        const auto player = showMovie(movieAddress());
        QTRY_VERIFY(!player->currentFrame().isNull());
        player->setPosition(asked);
        if (expected < 0)
            expected = player->Duration() - 0.001;
        QVERIFY2(qAbs(player->Position() - expected) < 1e-9,
                 qPrintable(QString::number(player->Position())));
    }

    // At the end a movie still plays out and stops there.
    void endThenPlayReachesTheEnd()
    {
        const auto player = showMovie(movieAddress());
        QTRY_VERIFY(!player->currentFrame().isNull());
        player->setPosition(player->Duration());
        player->Play();
        QTRY_VERIFY(!player->isPlaying());
        QVERIFY(player->Position() > player->Duration() - 0.1);
    }

    void rateNeverStartsPlayback()
    {
        const auto player = showMovie(movieAddress());
        QTRY_VERIFY(!player->currentFrame().isNull());
        // The movie stands on its first frame, which need not lie exactly at 0; a tenth of a
        // second played even at half speed would move it further than this.
        const double shown = player->Position();
        for (const double rate : {2.0, 0.5, 1.0}) {
            QVERIFY(player->setRate(rate));
            QCOMPARE(player->Rate(), rate);
            QTest::qWait(100);
            QVERIFY(!player->isPlaying());
            QVERIFY2(qAbs(player->Position() - shown) < 0.02,
                     qPrintable(QString::number(player->Position())));
        }
    }

    // Where the backend cannot play backwards, the reverse rate is refused and the rate
    // stays as it was.
    void reverseWhereSupported()
    {
        const auto player = showMovie(movieAddress());
        QVERIFY(player->setRate(2.0));
        QCOMPARE(player->setRate(-1.0), MoviePlayer::reversePlaySupported());
        QCOMPARE(player->Rate(), MoviePlayer::reversePlaySupported() ? -1.0 : 2.0);
        QVERIFY(!player->isPlaying());
    }

    void copyPutsFrameOnClipboard()
    {
        QGuiApplication::clipboard()->clear();
        const auto player = showMovie(movieAddress());
        QTRY_VERIFY(!player->currentFrame().isNull());
        QVERIFY(player->Copy());
        QCOMPARE(QGuiApplication::clipboard()->image().size(), QSize(640, 480));
    }

    // Nothing to copy: the clipboard keeps what it held.
    void copyWithoutPicture()
    {
        QImage earlier(8, 8, QImage::Format_RGB32);
        earlier.fill(Qt::red);
        QGuiApplication::clipboard()->setImage(earlier);
        // Opened, the movie is loaded and known to have no picture: no frame can come.
        const auto player = showMovie(soundAddress());
        QVERIFY(player->movie());
        QVERIFY(!player->movie()->hasPicture());
        QVERIFY(!player->Copy());
        QCOMPARE(QGuiApplication::clipboard()->image().size(), QSize(8, 8));

        MoviePlayer empty;
        QVERIFY(!empty.Copy());
    }

    // The current size is the picture area; nothing without a picture.
    void currentSize()
    {
        const auto player = showMovie(movieAddress());
        player->resize(333, 222);
        QCOMPARE(player->currentSize(), QSize(333, 222));
        QCOMPARE(player->MovieWidth(), 333);
        QCOMPARE(player->MovieHeight(), 222);
        player->setBorder(true);
        QVERIFY(player->Border());
        QCOMPARE(player->currentSize(), QSize(331, 220));
        player->setBorder(false);

        const auto sound = showMovie(soundAddress());
        QCOMPARE(sound->currentSize(), QSize(0, 0));
        MoviePlayer empty;
        QCOMPARE(empty.currentSize(), QSize(0, 0));
    }

    // A movie set in place of another stops the first.
    void replacingStopsTheMovieBefore()
    {
        const auto player = showMovie(movieAddress());
        const auto first = player->movie();
        player->Play();
        QTRY_VERIFY(player->isPlaying());
        player->setMovie(Movie::OpenURL(movieAddress()));
        QVERIFY(player->movie() != first);
        QTRY_VERIFY(first->mediaPlayer()->playbackState() != QMediaPlayer::PlayingState);
        QVERIFY(!player->isPlaying());
    }

    void viewerGetsClipboardPictureInFileOfItsOwn()
    {
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(QColor(10, 120, 200));
        QGuiApplication::clipboard()->setImage(picture);

        const QString first = ImageViewer::showClipboardPicture();
        const QString second = ImageViewer::showClipboardPicture();
        QVERIFY(!first.isEmpty());
        QVERIFY(first != second);
        for (const QString &path : {first, second}) {
            QImageReader reader(path);
            QCOMPARE(reader.format(), QByteArray("png"));
            const QImage written = reader.read();
            QCOMPARE(written.size(), QSize(64, 48));
            QCOMPARE(written.pixelColor(5, 5), QColor(10, 120, 200));
        }
        const QList<Desktop::Request> requests = Desktop::requests();
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests.at(0).kind, Desktop::Kind::Launch);
        QCOMPARE(requests.at(0).target, first);
        QCOMPARE(requests.at(1).target, second);
        QFile::remove(first);
        QFile::remove(second);
    }

    void viewerWithoutPicture()
    {
        QGuiApplication::clipboard()->setText(QStringLiteral("no picture"));
        QCOMPARE(ImageViewer::showClipboardPicture(), QString());
        QVERIFY(Desktop::requests().isEmpty());
    }
};

VX_TEST_MAIN(TestMovie)
#include "tst_movie.moc"
