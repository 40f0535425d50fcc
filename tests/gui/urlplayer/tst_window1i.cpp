#include "gui/Startup.h"
#include "gui/app/MenuBar1.h"
#include "gui/app/Toolbar1.h"
#include "gui/mainwindow/frame/Window1.h"
#include "gui/platform/Canvas.h"
#include "gui/platform/Dialogs.h"
#include "gui/platform/FormLayout.h"
#include "gui/platform/Movie.h"
#include "gui/platform/MoviePlayer.h"
#include "gui/urlplayer/Window1i.h"
#include "gui/urlplayer/Window1i2.h"
#include "support/MainWindowDriver.h"
#include "support/MovieHttpServer.h"
#include "support/SoundMovie.h"
#include "support/TestWindows.h"

#include <QAction>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QMediaPlayer>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTcpServer>
#include <QTimer>
#include <QToolButton>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

#include <algorithm>
#include <functional>

namespace {

const QString kInvalidProtocol = QStringLiteral("The URL has an invalid protocol.");

quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

bool gone()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return !Window1i::exists();
}

// Runs the event loop as the running application does, its thread never paused between
// events (QTRY_VERIFY's waits pause it), until the condition holds or the time is up.
bool runUntil(const std::function<bool()> &done, int milliseconds = 20000)
{
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    check.start(20);
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

bool onRealScreen()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// Whether the control holds a frame of the movie and has handed it to its picture.
bool holdsFrame(MoviePlayer *control)
{
    auto *picture = control->findChild<QVideoWidget *>(QStringLiteral("MoviePlayerVideo"));
    return !control->currentFrame().isNull() && picture->videoSink()->videoFrame().isValid();
}

// What the screen shows of the control's picture.
QImage pictureOnScreen(MoviePlayer *control)
{
    auto *picture = control->findChild<QVideoWidget *>(QStringLiteral("MoviePlayerVideo"));
    const QPoint at = picture->mapToGlobal(QPoint(0, 0));
    return picture->screen()
            ->grabWindow(0, at.x(), at.y(), picture->width(), picture->height())
            .toImage();
}

// Whether the player shows a frame of the movie: the control holds one, and on a real
// screen the picture is not black (the movie is a test pattern).
bool showsPicture(MoviePlayer *control)
{
    if (!holdsFrame(control))
        return false;
    if (!onRealScreen())
        return true;
    const QImage shown = pictureOnScreen(control).scaled(
            16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    int brightest = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x)
            brightest = std::max(brightest, qGray(shown.pixel(x, y)));
    }
    return brightest > 64;
}

// The quarters of the movie made for the scaling test, top-left, top-right, bottom-left,
// bottom-right.
const QStringList kQuarterColours{QStringLiteral("red"),
                                  QStringLiteral("lime"),
                                  QStringLiteral("blue"),
                                  QStringLiteral("yellow")};

// The quarter colour nearest to a colour seen: the decoder's colour conversion shifts them
// (an HD movie's red reads orange), but never nearer to another quarter's.
int nearestQuarter(const QColor &seen)
{
    int nearest = -1;
    int nearestDistance = 0;
    for (int i = 0; i < kQuarterColours.size(); ++i) {
        const QColor quarter(kQuarterColours.at(i));
        const int distance = qAbs(seen.red() - quarter.red()) +
                             qAbs(seen.green() - quarter.green()) +
                             qAbs(seen.blue() - quarter.blue());
        if (nearest < 0 || distance < nearestDistance) {
            nearest = i;
            nearestDistance = distance;
        }
    }
    return nearest;
}

// Whether the player shows the whole frame of that movie scaled to its picture: each
// quarter's colour about the middle of its quarter of the picture. A frame drawn at a larger
// scale than the picture's shows its top-left quarter over more than a quarter of it.
bool showsQuarters(MoviePlayer *control)
{
    if (!holdsFrame(control))
        return false;
    if (!onRealScreen())
        return true;
    const QImage shown = pictureOnScreen(control);
    const int w = shown.width();
    const int h = shown.height();
    for (int i = 0; i < kQuarterColours.size(); ++i) {
        const QRect middle((i % 2 ? 5 : 1) * w / 8, (i / 2 ? 5 : 1) * h / 8, w / 4, h / 4);
        const QColor seen = shown.copy(middle)
                                    .scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                    .pixelColor(0, 0);
        if (nearestQuarter(seen) != i)
            return false;
    }
    return true;
}

} // namespace

class TestWindow1i : public QObject
{
    Q_OBJECT

    MovieHttpServer *m_server = nullptr;
    // A plain web server: it ignores byte ranges, as "python3 -m http.server" does.
    MovieHttpServer *m_plain = nullptr;

    QString movieAddress() const { return m_server->address(QStringLiteral("movie.mp4")); }

    // The dialog as the main window's command shows it, with the address typed in.
    static Window1i *openWith(const QString &address)
    {
        Window1::instance()->push(QStringLiteral("URLMovieButton1"));
        Window1i *dialog = Window1i::instance();
        dialog->URLField->clear();
        QTest::keyClicks(dialog->URLField, address);
        return dialog;
    }

    static void closeAll()
    {
        if (Window1i2::exists())
            delete Window1i2::instance();
        if (Window1i::exists())
            delete Window1i::instance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString path = TestEnv::scratch() + QStringLiteral("/movie.mp4");
        QCOMPARE(SoundMovie::make(path, 3.0, QSize(640, 480)), QString());
        m_server = new MovieHttpServer(this);
        QVERIFY(m_server->listen());
        m_server->serveFile(QStringLiteral("movie.mp4"), path);
        const QString huge = TestEnv::scratch() + QStringLiteral("/huge.mp4");
        QCOMPARE(SoundMovie::make(huge, 1.0, QSize(3840, 2160)), QString());
        m_server->serveFile(QStringLiteral("huge.mp4"), huge);
        const QString quarters = TestEnv::scratch() + QStringLiteral("/quarters.mp4");
        QCOMPARE(SoundMovie::makeQuarters(quarters, 10.0, QSize(1280, 720), kQuarterColours),
                 QString());
        m_server->serveFile(QStringLiteral("quarters.mp4"), quarters);

        m_plain = new MovieHttpServer(this);
        QVERIFY(m_plain->listen());
        m_plain->setIgnoresRanges(true);
        m_plain->serveFile(QStringLiteral("movie.mp4"), path);
        const struct
        {
            const char *name;
            SoundMovie::Layout layout;
        } streamed[] = {
                {"first.mp4", SoundMovie::Layout::IndexFirst},
                {"movie.ts", SoundMovie::Layout::TransportStream},
        };
        for (const auto &movie : streamed) {
            const QString file = TestEnv::scratch() + QLatin1Char('/') + QLatin1String(movie.name);
            QCOMPARE(SoundMovie::make(file, 3.0, QSize(640, 480), movie.layout), QString());
            m_plain->serveFile(QLatin1String(movie.name), file);
        }
        const QString large = TestEnv::scratch() + QStringLiteral("/large.mp4");
        QCOMPARE(SoundMovie::makeLarge(large, 1.0, QSize(640, 480)), QString());
        m_plain->serveFile(QStringLiteral("large.mp4"), large);
        QVERIFY(Startup::start());
    }

    void cleanupTestCase() { Startup::shutDown(); }

    void init()
    {
        Dialogs::clearHistory();
        Movie::setOpenTimeout(Movie::DefaultOpenTimeoutMs);
        m_server->setSilent(false);
    }

    void cleanup() { closeAll(); }

    void form()
    {
        Window1i *dialog = Window1i::instance();
        QCOMPARE(dialog->objectName(), QStringLiteral("Window1i"));
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("VidoriumX: Open URL Movie"));
        const Qt::WindowFlags flags = dialog->windowFlags();
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Window);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QCOMPARE(dialog->windowModality(), Qt::NonModal);

        QCOMPARE(dialog->menuBar()->objectName(), QStringLiteral("MenuBar1"));
        QCOMPARE(dialog->centralWidget()->size(), QSize(582, 100));
        QCOMPARE(dialog->width(), 582);
        QCOMPARE(dialog->minimumSize(), dialog->maximumSize());

        auto *label = dialog->findChild<QLabel *>(QStringLiteral("StaticText1"));
        QVERIFY(label);
        QCOMPARE(label->geometry(), QRect(20, 20, 70, 22));
        QCOMPARE(label->text(), QStringLiteral("Movie URL:"));
        QCOMPARE(label->font().pixelSize(), 12);

        auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("URLField"));
        QVERIFY(field);
        QCOMPARE(field->geometry(), QRect(92, 20, 470, 22));
        QVERIFY(field->text().isEmpty());
        QVERIFY(!field->isReadOnly());
        QVERIFY(field->hasFrame());
        QCOMPARE(field->maxLength(), 32767);
        QVERIFY(field->inputMask().isEmpty());
        QVERIFY(field->placeholderText().isEmpty());
        QCOMPARE(field->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);

        const struct
        {
            const char *name;
            QRect rect;
            const char *caption;
            const char *helpTag;
        } buttons[] = {
                {"OpenButton1", QRect(486, 60, 76, 20), "Open", "Click to open a URL movie"},
                {"CancelButton1",
                 QRect(400, 60, 76, 20),
                 "Cancel",
                 "Click to cancel the operation"},
        };
        for (const auto &b : buttons) {
            auto *button = dialog->findChild<QPushButton *>(QLatin1String(b.name));
            QVERIFY2(button, b.name);
            QCOMPARE(button->geometry(), b.rect);
            QCOMPARE(button->text(), QLatin1String(b.caption));
            QCOMPARE(button->toolTip(), QLatin1String(b.helpTag));
            QCOMPARE(button->font().pixelSize(), 12);
            QVERIFY(!button->isDefault());
            QVERIFY(!button->autoDefault());
            QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        }
        // The field is the one control that takes the keyboard.
        QCOMPARE(field->focusPolicy(), Qt::StrongFocus);
    }

    // Level with the main window's top, centred on it.
    void placement()
    {
        const MainWindowDriver main;
        main->move(200, 150);
        Window1i *dialog = Window1i::instance();
        QCOMPARE(dialog->pos().y(), main->pos().y());
        QCOMPARE(dialog->pos().x(), main->pos().x() + (main->width() - 582) / 2);
    }

    // The main window's command and its toolbar button show the dialog.
    void mainWindowShowsDialog()
    {
        QVERIFY(!Window1i::exists());
        QVERIFY(Window1::instance()->push(QStringLiteral("URLMovieButton1")));
        QVERIFY(Window1i::exists());
        QVERIFY(Window1i::instance()->isVisible());
        closeAll();

        const MainWindowDriver main;
        QTest::mouseClick(main.Toolbar1()->widgetForAction(main.Toolbar1()->ToolItemURLMovie),
                          Qt::LeftButton);
        QVERIFY(Window1i::exists());
        QVERIFY(Window1i::instance()->isVisible());
    }

    void emptyFieldDoesNothing()
    {
        Window1i *dialog = openWith(QString());
        QTest::mouseClick(dialog->OpenButton1, Qt::LeftButton);
        QVERIFY(Dialogs::history().isEmpty());
        QVERIFY(!dialog->URLMovie);
        QVERIFY(dialog->isVisible());
        QVERIFY(!Window1i2::exists());
    }

    // The first seven characters decide; letter case does not count, blanks do.
    void protocols_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("refused");

        QTest::newRow("ftp") << QStringLiteral("ftp://127.0.0.1/movie.mp4") << true;
        QTest::newRow("https") << QStringLiteral("https://127.0.0.1/movie.mp4") << true;
        QTest::newRow("leading blank") << QStringLiteral(" http://127.0.0.1/movie.mp4") << true;
        QTest::newRow("one slash") << QStringLiteral("http:/127.0.0.1/movie.mp4") << true;
        QTest::newRow("short") << QStringLiteral("http:/") << true;
        QTest::newRow("word") << QStringLiteral("movie") << true;
        QTest::newRow("file") << QStringLiteral("file:///tmp/movie.mp4") << true;
        QTest::newRow("bare http") << QStringLiteral("http://") << false;
        QTest::newRow("bare rtsp") << QStringLiteral("rtsp://") << false;
        QTest::newRow("rtsp, nothing listening")
                << QStringLiteral("rtsp://127.0.0.1:%1/movie") << false;
        QTest::newRow("http, nothing listening")
                << QStringLiteral("http://127.0.0.1:%1/movie.mp4") << false;
        QTest::newRow("capitals") << QStringLiteral("HTTP://127.0.0.1:%1/movie.mp4") << false;
    }

    void protocols()
    {
        QFETCH(QString, address);
        QFETCH(bool, refused);

        if (address.contains(QLatin1String("%1")))
            address = address.arg(closedPort());
        Window1i *dialog = openWith(address);
        QTest::mouseClick(dialog->OpenButton1, Qt::LeftButton);
        QCOMPARE(Dialogs::messages(), refused ? QStringList{kInvalidProtocol} : QStringList());
        // Nothing opens from any of them: the dialog stays as it was.
        QVERIFY(!dialog->URLMovie);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->URLField->text(), address);
        QVERIFY(!Window1i2::exists());
    }

    // A refused address keeps the movie that opened before.
    void refusedKeepsMovie()
    {
        Window1i *dialog = openWith(movieAddress());
        QTest::mouseClick(dialog->OpenButton1, Qt::LeftButton);
        const auto movie = dialog->URLMovie;
        QVERIFY(movie);
        Window1i::showDialog();
        dialog->URLField->setText(QStringLiteral("ftp://host/movie.mp4"));
        QTest::mouseClick(dialog->OpenButton1, Qt::LeftButton);
        QCOMPARE(Dialogs::messages(), QStringList{kInvalidProtocol});
        QCOMPARE(dialog->URLMovie, movie);
    }

    void opensIntoPlayer()
    {
        Window1i *dialog = openWith(movieAddress());
        QTest::keyClick(dialog->URLField, Qt::Key_Return);

        QVERIFY(Dialogs::history().isEmpty());
        QVERIFY(dialog->URLMovie);
        QVERIFY(!dialog->isVisible());
        QVERIFY(Window1i::exists());
        QVERIFY(Window1i2::exists());
        Window1i2 *player = Window1i2::instance();
        QVERIFY(player->isVisible());
        MoviePlayer *control = player->MoviePlayer1;
        QCOMPARE(control->movie(), dialog->URLMovie);
        QVERIFY(!control->Border());
        QCOMPARE(control->Controller(), 0);
        QVERIFY(control->EditingEnabled());
        // The actual size: the movie at its own size above the bar, and the control the
        // window's movie area.
        QCOMPARE(player->centralWidget()->size(), QSize(640, 546));
        QCOMPARE(control->geometry(), QRect(0, 0, 640, 496));
        QTRY_VERIFY(!control->currentFrame().isNull());
    }

    // Opened the user's way again and again in one session (the command, the address typed,
    // Return), every player shows the movie's first frame before Play, and Take Single
    // Screenshot copies that frame. Under a real X server the picture on the screen is
    // looked at too: there the picture's renderer is set up only once its window is drawn.
    void firstFrameOnEveryOpen()
    {
        for (int open = 1; open <= 6; ++open) {
            const QByteArray round = "open " + QByteArray::number(open);
            Window1i *dialog = openWith(movieAddress());
            // The key comes while the event loop runs, as the user's key does.
            QLineEdit *field = dialog->URLField;
            QTimer::singleShot(0, field, [field] { QTest::keyClick(field, Qt::Key_Return); });
            QVERIFY2(runUntil([] { return Window1i2::exists(); }), round);
            Window1i2 *player = Window1i2::instance();
            MoviePlayer *control = player->MoviePlayer1;
            QVERIFY2(runUntil([control] { return showsPicture(control); }), round);
            QVERIFY(!control->isPlaying());

            QGuiApplication::clipboard()->clear();
            MenuBar1::updateMenus(player);
            MenuBar1::item(player, QStringLiteral("MovieTakeScreenshot"))->trigger();
            QCOMPARE(QGuiApplication::clipboard()->image().size(), QSize(640, 480));
            QVERIFY2(Dialogs::history().isEmpty(), round);

            MenuBar1::updateMenus(player);
            MenuBar1::item(player, QStringLiteral("FileClose"))->trigger();
            QTRY_VERIFY2(gone() && !Window1i2::exists(), round);
        }
    }

    // From a web server that ignores byte ranges, a movie that can be streamed shows its first
    // frame and plays; one whose index lies beyond what the stream holds ahead opens no movie,
    // and the dialog stays as it is.
    void serverWithoutRanges_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("opens");

        QTest::newRow("MP4, index first") << QStringLiteral("first.mp4") << true;
        QTest::newRow("MPEG-TS") << QStringLiteral("movie.ts") << true;
        QTest::newRow("MP4, index at the end of a small file")
                << QStringLiteral("movie.mp4") << true;
        QTest::newRow("MP4, index at the end of a large file")
                << QStringLiteral("large.mp4") << false;
    }

    void serverWithoutRanges()
    {
        QFETCH(QString, name);
        QFETCH(bool, opens);

        Window1i *dialog = openWith(m_plain->address(name));
        QTest::keyClick(dialog->URLField, Qt::Key_Return);
        QVERIFY(Dialogs::history().isEmpty());
        if (!opens) {
            QVERIFY(!dialog->URLMovie);
            QVERIFY(dialog->isVisible());
            QVERIFY(!Window1i2::exists());
            return;
        }

        QVERIFY(dialog->URLMovie);
        QVERIFY(Window1i2::exists());
        Window1i2 *player = Window1i2::instance();
        // At the movie's own size above the bar.
        QCOMPARE(player->centralWidget()->size(), QSize(640, 546));
        MoviePlayer *control = player->MoviePlayer1;
        QVERIFY(runUntil([control] { return showsPicture(control); }));
        QVERIFY(!control->isPlaying());
        QGuiApplication::clipboard()->clear();
        MenuBar1::updateMenus(player);
        MenuBar1::item(player, QStringLiteral("MovieTakeScreenshot"))->trigger();
        QVERIFY(Dialogs::history().isEmpty());
        QCOMPARE(QGuiApplication::clipboard()->image().size(), QSize(640, 480));

        // Once it plays, it plays to its end with no error, and frames later than the one shown
        // come on the way. How many come is the machine's matter: a frame the window's thread
        // is too busy to take in time is dropped, as a late frame is in any player.
        const qint64 shownAt = control->movie()->frames()->videoFrame().startTime();
        QList<qint64> later;
        connect(control->movie()->frames(),
                &QVideoSink::videoFrameChanged,
                this,
                [&later, shownAt](const QVideoFrame &frame) {
                    if (frame.isValid() && frame.startTime() > shownAt)
                        later.append(frame.startTime());
                });
        QMediaPlayer *media = control->movie()->mediaPlayer();
        MenuBar1::updateMenus(player);
        MenuBar1::item(player, QStringLiteral("MoviePlay"))->trigger();
        // However long a busy machine takes to play it: CTest's limit is the only one.
        QVERIFY(runUntil([media] { return media->mediaStatus() == QMediaPlayer::EndOfMedia; },
                         TestEnv::untilCTestEndsMs()));
        QCOMPARE(media->error(), QMediaPlayer::NoError);
        QVERIFY2(later.size() >= 2, qPrintable(QString::number(later.size())));
        QVERIFY(later.constLast() > later.constFirst());
        QVERIFY(showsPicture(control));
    }

    // A movie larger than the screen: the player keeps to the form's limits and to the
    // screen, the movie scaled to fit with its proportions, and the window stands whole on
    // the screen, after the opening and after the player's own size commands.
    void standsWholeOnScreen_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QSize>("content"); // empty: held to the screen

        QTest::newRow("3840 x 2160 opened")
                << QStringLiteral("huge.mp4") << QStringList() << QSize();
        QTest::newRow("3840 x 2160, Fit to Screen, Actual Size")
                << QStringLiteral("huge.mp4")
                << QStringList{QStringLiteral("FitButton1"), QStringLiteral("ActualButton1")}
                << QSize();
        QTest::newRow("3840 x 2160, Half Size")
                << QStringLiteral("huge.mp4") << QStringList{QStringLiteral("HalfButton1")}
                << QSize();
        QTest::newRow("640 x 480, Fit to Screen, Actual Size")
                << QStringLiteral("movie.mp4")
                << QStringList{QStringLiteral("FitButton1"), QStringLiteral("ActualButton1")}
                << QSize(640, 546);
        QTest::newRow("640 x 480, Double Size")
                << QStringLiteral("movie.mp4") << QStringList{QStringLiteral("DoubleButton1")}
                << QSize(1280, 1026);
    }

    void standsWholeOnScreen()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, buttons);
        QFETCH(QSize, content);

        Window1i *dialog = openWith(m_server->address(name));
        QTest::keyClick(dialog->URLField, Qt::Key_Return);
        QVERIFY(Window1i2::exists());
        Window1i2 *player = Window1i2::instance();
        QVERIFY(QTest::qWaitForWindowExposed(player));
        const QRect area = player->screen()->availableGeometry();
        for (const QString &button : std::as_const(buttons)) {
            QVERIFY(player->push(button));
            // Maximized, the window spans the screen.
            if (button == QLatin1String("FitButton1"))
                QTRY_VERIFY(player->isMaximized() &&
                            player->frameGeometry().width() >= area.width());
        }

        const QSize base = player->MoviePlayer1->movie()->baseSize();
        const auto shown = [player] {
            return player->centralWidget()->size();
        };
        if (!content.isEmpty())
            QTRY_COMPARE(shown(), content);
        // A window that left the maximized state is whole once the window manager has given
        // it its frame's sides back.
        const QWidget *main = Window1::instance();
        QTRY_COMPARE(player->frameGeometry().size() - player->size(),
                     main->frameGeometry().size() - main->size());
        QVERIFY2(area.contains(player->frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3 x %4")
                                    .arg(player->frameGeometry().x())
                                    .arg(player->frameGeometry().y())
                                    .arg(player->frameGeometry().width())
                                    .arg(player->frameGeometry().height())));
        const QSize size = shown();
        QVERIFY(size.width() <= 1920 && size.height() <= 1200);
        QVERIFY(size.width() >= 320 && size.height() >= 240);
        // The movie area less the margin keeps the movie's proportions, to the pixel.
        const int movieHeight = size.height() - 66;
        QVERIFY2(qAbs(size.width() * base.height() - movieHeight * base.width()) <= base.width(),
                 qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
        // The bar with its buttons is on the screen.
        const QRect bar(player->Canvas1->mapToGlobal(QPoint()), player->Canvas1->size());
        QVERIFY(area.contains(bar));
    }

    // The picture fills the control at the window's new size, the whole frame scaled to it,
    // whether the movie has not been played yet, plays, or was stopped. Under a real X server
    // the picture is a window of its own drawn with OpenGL, and its first shrink once drew
    // nothing new: without a new frame it kept the top-left of the frame at the old scale.
    void pictureScaledToNewSize_data()
    {
        QTest::addColumn<bool>("play");
        QTest::addColumn<bool>("stop");

        QTest::newRow("not played yet") << false << false;
        QTest::newRow("playing") << true << false;
        QTest::newRow("stopped") << true << true;
    }

    void pictureScaledToNewSize()
    {
        QFETCH(bool, play);
        QFETCH(bool, stop);

        Window1i *dialog = openWith(m_server->address(QStringLiteral("quarters.mp4")));
        QTest::keyClick(dialog->URLField, Qt::Key_Return);
        QVERIFY(Window1i2::exists());
        Window1i2 *player = Window1i2::instance();
        MoviePlayer *control = player->MoviePlayer1;
        QVERIFY(runUntil([control] { return showsQuarters(control); }));
        const auto choose = [player](const char *item) {
            MenuBar1::updateMenus(player);
            MenuBar1::item(player, QLatin1String(item))->trigger();
        };
        if (play) {
            choose("MoviePlay");
            QVERIFY(runUntil([control] { return control->Position() > 0.5; }));
        }
        if (stop) {
            choose("MovieStopMovie");
            QVERIFY(runUntil([control] { return !control->isPlaying(); }));
        }

        choose("MovieHalfSize");
        QTRY_COMPARE(player->centralWidget()->size(), QSize(640, 426));
        QCOMPARE(control->size(), QSize(640, 376));
        QVERIFY(runUntil([control] { return showsQuarters(control); }));
        QCOMPARE(control->isPlaying(), play && !stop);
    }

    // An address from which no movie opens leaves the dialog as it is, without a message.
    void failedOpenLeavesDialog()
    {
        Window1i *dialog = openWith(m_server->address(QStringLiteral("missing.mp4")));
        QTest::mouseClick(dialog->OpenButton1, Qt::LeftButton);
        QVERIFY(Dialogs::history().isEmpty());
        QVERIFY(!dialog->URLMovie);
        QVERIFY(dialog->isVisible());
        QVERIFY(!Window1i2::exists());
    }

    // A server that never answers: the wait ends at its limit, well before the stream itself
    // would give up on the server (15 s), and the dialog stays.
    void silentServer()
    {
        m_server->setSilent(true);
        Movie::setOpenTimeout(1000);
        Window1i *dialog = openWith(movieAddress());
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(dialog->OpenButton1, Qt::LeftButton);
        QVERIFY(clock.elapsed() >= 1000);
        QVERIFY2(clock.elapsed() < 1000 + 8000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(Dialogs::history().isEmpty());
        QVERIFY(!dialog->URLMovie);
        QVERIFY(dialog->isVisible());
        QVERIFY(!Window1i2::exists());
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // A later address that does not open empties the dialog's movie; the player keeps its
    // own and its sizes still come from it.
    void failedOpenAfterSuccessKeepsPlayer()
    {
        Window1i *dialog = openWith(movieAddress());
        QTest::mouseClick(dialog->OpenButton1, Qt::LeftButton);
        Window1i2 *player = Window1i2::instance();
        const auto shown = player->MoviePlayer1->movie();
        QVERIFY(shown);

        Window1::instance()->push(QStringLiteral("URLMovieButton1"));
        QCOMPARE(Window1i::instance(), dialog);
        dialog->URLField->setText(m_server->address(QStringLiteral("missing.mp4")));
        QTest::mouseClick(dialog->OpenButton1, Qt::LeftButton);
        QVERIFY(!dialog->URLMovie);
        QVERIFY(dialog->isVisible());
        QCOMPARE(player->MoviePlayer1->movie(), shown);

        player->push(QStringLiteral("HalfButton1"));
        QCOMPARE(player->centralWidget()->size(), QSize(320, 306));
        // Closing the dialog ends its movie, not the player's.
        dialog->close();
        QTRY_VERIFY(gone());
        player->push(QStringLiteral("DoubleButton1"));
        QCOMPARE(player->centralWidget()->size(), QSize(1280, 1026));
    }

    // Shown again, the dialog is the same one with the last address.
    void showAgainKeepsAddress()
    {
        Window1i *dialog = openWith(movieAddress());
        const QPoint placed = dialog->pos();
        QTest::mouseClick(dialog->OpenButton1, Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        Window1::instance()->move(Window1::instance()->pos() + QPoint(40, 40));
        Window1::instance()->push(QStringLiteral("URLMovieButton1"));
        QCOMPARE(Window1i::instance(), dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->URLField->text(), movieAddress());
        QVERIFY(dialog->URLMovie);
        QCOMPARE(dialog->pos(), placed);
    }

    // A further movie goes into the open player, which is sized again but not placed again,
    // and keeps its proportional setting.
    void furtherMovieIntoSamePlayer()
    {
        Window1i *dialog = openWith(movieAddress());
        QTest::mouseClick(dialog->OpenButton1, Qt::LeftButton);
        Window1i2 *player = Window1i2::instance();
        const auto first = player->MoviePlayer1->movie();
        player->push(QStringLiteral("ProportionButton2"));
        player->move(player->pos() + QPoint(30, 20));
        const QPoint placed = player->pos();
        player->push(QStringLiteral("HalfButton1"));

        Window1i::showDialog();
        QTest::mouseClick(dialog->OpenButton1, Qt::LeftButton);
        QCOMPARE(Window1i2::instance(), player);
        QVERIFY(player->MoviePlayer1->movie() != first);
        QCOMPARE(player->MoviePlayer1->movie(), dialog->URLMovie);
        QCOMPARE(player->pos(), placed);
        QCOMPARE(player->centralWidget()->size(), QSize(640, 546));
        QCOMPARE(player->proportionResizing(), 0);
    }

    void keys()
    {
        Window1i *dialog = openWith(QStringLiteral("ftp://x"));
        QTest::keyClick(dialog->URLField, Qt::Key_Return);
        QCOMPARE(Dialogs::messages(), QStringList{kInvalidProtocol});
        QTest::keyClick(dialog->URLField, Qt::Key_Escape);
        QTRY_VERIFY(gone());
    }

    // Cancel and the close box end the dialog with its movie; the next command makes a new,
    // empty one.
    void cancelEndsDialog()
    {
        Window1i *dialog = openWith(movieAddress());
        QTest::mouseClick(dialog->OpenButton1, Qt::LeftButton);
        Window1i::showDialog();
        QTest::mouseClick(dialog->CancelButton1, Qt::LeftButton);
        QTRY_VERIFY(gone());
        QVERIFY(Window1i2::exists());
        Window1::instance()->push(QStringLiteral("URLMovieButton1"));
        QVERIFY(Window1i::instance()->URLField->text().isEmpty());
        QVERIFY(!Window1i::instance()->URLMovie);
    }

    void helpTagFollowsText()
    {
        const QString address = movieAddress() + QStringLiteral("?a-rather-long-query=1");
        Window1i *dialog = openWith(address);
        QCOMPARE(dialog->URLField->toolTip(), address);
        dialog->URLField->clear();
        QCOMPARE(dialog->URLField->toolTip(), address);
    }

    // Closing the player closes the dialog too, hidden or showing.
    void closingPlayerClosesDialog_data()
    {
        QTest::addColumn<bool>("showing");
        QTest::newRow("hidden") << false;
        QTest::newRow("showing") << true;
    }

    void closingPlayerClosesDialog()
    {
        QFETCH(bool, showing);

        Window1i *dialog = openWith(movieAddress());
        QTest::mouseClick(dialog->OpenButton1, Qt::LeftButton);
        if (showing)
            Window1i::showDialog();
        QCOMPARE(dialog->isVisible(), showing);
        Window1i2::instance()->close();
        QTRY_VERIFY(gone());
        QVERIFY(!Window1i2::exists());
    }

    void contextualClickShowsEditMenu()
    {
        Window1i *dialog = openWith(QStringLiteral("http://x"));
        QMenu *edit = MenuBar1::menu(dialog, QStringLiteral("EditMenu"));
        QVERIFY(edit);
        QTest::mouseClick(dialog->URLField, Qt::RightButton, {}, QPoint(30, 10));
        QTRY_VERIFY(edit->isVisible());
        edit->hide();
        QTest::mouseClick(dialog->URLField, Qt::LeftButton, Qt::ControlModifier, QPoint(30, 10));
        QTRY_VERIFY(edit->isVisible());
        edit->hide();
        // A plain click is the field's own.
        QTest::mouseClick(dialog->URLField, Qt::LeftButton, {}, QPoint(30, 10));
        QVERIFY(!edit->isVisible());
        QCOMPARE(dialog->URLField->text(), QStringLiteral("http://x"));
    }

    void menuState()
    {
        Window1i *dialog = Window1i::instance();
        MenuBar1::updateMenus(dialog);
        const auto item = [dialog](const char *name) {
            return MenuBar1::item(dialog, QLatin1String(name));
        };
        QVERIFY(!item("MovieMenu2")->isVisible());
        for (const char *name : {"FileQuit", "AlbumEdit", "HelpPrefs", "FileClose", "EditCopy"})
            QVERIFY2(!item(name)->isEnabled(), name);
        QVERIFY(!MenuBar1::isBound(dialog, QStringLiteral("OpenURLMovie")));
    }
};

VX_TEST_MAIN(TestWindow1i)
#include "tst_window1i.moc"
