/*
 * Tests the URL movie player window Window1i2 through Qt Test. A local HTTP server serves movies
 * that initTestCase generates, and openPlayer opens them through the Window1i dialog. The tests
 * then check the player's layout, its size modes and proportional resizing, its resolution labels,
 * keys, picture buttons, menu items and screenshots. init clears the dialog history, desktop
 * requests, the main window's movie file and the Send Preview field, and cleanup deletes the
 * player and dialog, so every test opens a fresh player. The helpers in the unnamed namespace
 * drive resizes, menu choices and raw mouse events, and resizeEnded waits out the player's
 * end-of-drag timer.
 */
#include "gui/Startup.h"
#include "gui/app/MenuBar1.h"
#include "gui/mainwindow/frame/Window1.h"
#include "gui/platform/Canvas.h"
#include "gui/platform/Desktop.h"
#include "gui/platform/Dialogs.h"
#include "gui/platform/FormLayout.h"
#include "gui/platform/Movie.h"
#include "gui/platform/MoviePlayer.h"
#include "gui/platform/Pictures.h"
#include "gui/preferences/WindowP.h"
#include "gui/urlplayer/Window1i.h"
#include "gui/urlplayer/Window1i2.h"
#include "support/Contrast.h"
#include "support/MainWindowDriver.h"
#include "support/MovieHttpServer.h"
#include "support/SoundMovie.h"
#include "support/TestWindows.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>

namespace {

// Compared word for word with Dialogs::messages(), so the text must match the player's exactly;
// the 320 is the content's minimum width that the window test checks.
const QString kHalfTooNarrow =
        QStringLiteral("The width of a movie must have at least 320 pixels.");
// Expected when a screenshot is asked of a movie whose current frame is empty, as with the
// sound-only file.
const QString kNoFrame = QStringLiteral("There is no frame of the movie to copy.");

// Records the window states a window passes through.
class StateWatcher : public QObject
{
public:
    // Appended in arrival order, so fullInFullScreen can check both the count and the order of the
    // changes.
    QList<Qt::WindowStates> states;

protected:
    // Returns false so the window still handles every event. The state is read while the change
    // event is delivered, so each entry holds the state the window has just taken.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::WindowStateChange)
            states.append(static_cast<QWidget *>(watched)->windowState());
        return false;
    }
};

// The central widget's size is the "content" size that every size check and every setContentSize
// call in these tests refers to.
QSize contentOf(const Window1i2 *player)
{
    return player->centralWidget()->size();
}

// A size given the window from outside, as a drag by the user ends.
void dragTo(Window1i2 *player, const QSize &content)
{
    // Unlike player->setContentSize, which the tests use to set a size directly, this path goes
    // through FormLayout and so leaves the player to correct the proportion once its end-of-drag
    // timer fires.
    FormLayout::setContentSize(player, content);
}

// Lets the end of a resize come: the player's timer that follows the last step of a drag has
// ticked, when one runs, and what it posted is handled. Nothing else changes the window's size
// by itself afterwards.
bool resizeEnded(Window1i2 *player)
{
    // Only the player's direct child timers that are both active and single-shot are waited for,
    // each for up to 30 s. With none running, the loop does nothing and the function returns true
    // after one pass of event processing.
    for (QTimer *timer : player->findChildren<QTimer *>(Qt::FindDirectChildrenOnly)) {
        if (!timer->isActive() || !timer->isSingleShot())
            continue;
        QSignalSpy ended(timer, &QTimer::timeout);
        if (!ended.wait(30000))
            return false;
    }
    // Handles what the timer's timeout posted, such as a corrected size, before the caller
    // compares sizes.
    QCoreApplication::processEvents();
    return true;
}

QAction *item(Window1i2 *player, const char *name)
{
    // Looks the action up by object name in the player's menu bar; the tests dereference the
    // result without a null check, so the name must exist.
    return MenuBar1::item(player, QLatin1String(name));
}

// Chooses a menu item as the menu bar offers it while the player is in front.
void choose(Window1i2 *player, const char *name)
{
    // Menus are updated first so the enabled state is the one offered with this player in front. A
    // failing QVERIFY2 returns from choose without triggering and records the failure against the
    // running test, with the item's name as its message.
    MenuBar1::updateMenus(player);
    QAction *action = item(player, name);
    QVERIFY2(action->isEnabled(), name);
    action->trigger();
}

bool showsPicture(const Canvas *canvas, const QString &picture)
{
    // Compares cache keys, not pixels: the check passes only when the canvas holds a pixmap
    // sharing data with the one Pictures::pixmap returns. A pixmap redrawn with the same pixels
    // would not match.
    return canvas->backdrop().cacheKey() == Pictures::pixmap(picture).cacheKey();
}

void sendMouse(QWidget *target, QEvent::Type type, const QPoint &at, Qt::MouseButtons held)
{
    // Moves carry no button of their own, while presses and releases report the left button; the
    // buttons held are passed separately, so a release can report nothing still held.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    // The global position is mapped from the target, so a handler that reads either position sees
    // the same point.
    QMouseEvent event(
            type, QPointF(at), QPointF(target->mapToGlobal(at)), button, held, Qt::NoModifier);
    // Sent straight to the target with sendEvent, so the target gets the event even at points
    // outside its bounds, as pressDraggedOff needs for its move and release at (80, -30).
    QCoreApplication::sendEvent(target, &event);
}

} // namespace

// Each private slot is one test: Qt Test runs init before and cleanup after every slot, and runs a
// data slot's rows one by one through the slot of the same name without the suffix.
class TestWindow1i2 : public QObject
{
    Q_OBJECT

    MovieHttpServer *m_server = nullptr;

    // The player as the dialog opens it with the served file of that name.
    Window1i2 *openPlayer(const QString &name = QStringLiteral("movie.mp4"))
    {
        // Pushes the main window's button that leads to the Window1i dialog, fills the dialog's
        // URL field with the server's address for the file and clicks Open.
        Window1::instance()->push(QStringLiteral("URLMovieButton1"));
        Window1i *dialog = Window1i::instance();
        dialog->URLField->setText(m_server->address(name));
        dialog->OpenButton1->click();
        // nullptr when no player was created or the dialog holds no URLMovie, so every caller can
        // stop with QVERIFY(player).
        if (!Window1i2::exists() || !dialog->URLMovie)
            return nullptr;
        Window1i2 *player = Window1i2::instance();
        return player;
    }

    // The player with its first frame shown, standing at 1 second.
    Window1i2 *playerAtOneSecond()
    {
        // Waits, with qWaitFor's default timeout, until a frame has been decoded before seeking.
        // The position of 1.0 is set on a loaded movie, and tests compare it exactly or in steps
        // of 0.02.
        Window1i2 *player = openPlayer();
        if (!player ||
            !QTest::qWaitFor([player] { return !player->MoviePlayer1->currentFrame().isNull(); }))
            return nullptr;
        player->MoviePlayer1->setPosition(1.0);
        return player;
    }

    // Deletes the player before the dialog. Either may be absent, for example after closeItem has
    // closed both.
    static void closeAll()
    {
        if (Window1i2::exists())
            delete Window1i2::instance();
        if (Window1i::exists())
            delete Window1i::instance();
        // Runs the deferred deletions that are pending, so objects scheduled with deleteLater are
        // gone before the next test asks for an instance.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Parented to the test object, so the server lives for the whole run and serves every
        // test.
        m_server = new MovieHttpServer(this);
        QVERIFY(m_server->listen());
        // Sizes of the generated movies, with their lengths in seconds. At 638 pixels wide, half
        // size gives 319, one below the 320 minimum, so narrow.mp4 triggers the too-narrow message
        // where 640 gives exactly 320.
        const struct
        {
            const char *name;
            QSize size;
            double seconds;
        } movies[] = {
                {"movie.mp4", QSize(640, 480), 4.0},
                {"wide.mp4", QSize(1280, 720), 2.0},
                {"narrow.mp4", QSize(638, 480), 2.0},
        };
        for (const auto &m : movies) {
            const QString path = TestEnv::scratch() + QLatin1Char('/') + QLatin1String(m.name);
            // SoundMovie::make is compared with an empty QString, so any text it returns fails the
            // comparison and appears in the report.
            QCOMPARE(SoundMovie::make(path, m.seconds, m.size), QString());
            m_server->serveFile(QLatin1String(m.name), path);
        }
        const QString sound = TestEnv::scratch() + QStringLiteral("/sound.m4a");
        // A three-second file with sound and no picture; its base size of 0 x 0 drives
        // movieWithoutPicture and screenshotWithoutPicture.
        QCOMPARE(SoundMovie::makeSoundOnly(sound, 3.0), QString());
        m_server->serveFile(QStringLiteral("sound.m4a"), sound);
        // Started last, after every file is served; a failure here fails initTestCase, and Qt Test
        // then runs none of the tests.
        QVERIFY(Startup::start());
    }

    void cleanupTestCase() { Startup::shutDown(); }

    void init()
    {
        // Clears the dialog history so that messages() holds only this test's dialogs. Clears the
        // desktop requests and the main window's movie file, so arrow keys do nothing until a test
        // sets a file. Sets Send Preview to "0" so screenshots hand nothing to the viewer unless a
        // row asks.
        Dialogs::clearHistory();
        Desktop::clearRequests();
        MainWindowDriver().fMovie().clear();
        WindowP::instance()->EditFieldD->setText(QStringLiteral("0"));
    }

    void cleanup() { closeAll(); }

    // Rects are in the parent's coordinates. Row names double as object names, and an empty
    // picture skips the picture check.
    void form_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("rect"); // in its parent
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("picture");

        const auto row = [](const char *name,
                            const char *parent,
                            const QRect &rect,
                            bool shown,
                            const char *picture = "") {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(parent) << rect
                                << shown << QString::fromLatin1(picture);
        };
        // The movie fills 600 x 416 above the 50-pixel bar at y 416; 416 + 50 gives the 466
        // content height that the window test checks.
        row("MoviePlayer1", "Window1i2Content", QRect(0, 0, 600, 416), true);
        row("Canvas1", "Window1i2Content", QRect(0, 416, 600, 50), true, "MovieB.png");
        row("Dimensions2", "Canvas1", QRect(5, 29, 120, 20), false);
        // Centred on the bar: (600 - 220) / 2 = 190.
        row("PlayerCanvas", "Canvas1", QRect(190, 0, 220, 50), true);
        row("CanvasPlay", "PlayerCanvas", QRect(75, 2, 42, 42), true, "Play1.png");
        row("CanvasBackward", "PlayerCanvas", QRect(34, 7, 34, 34), true, "Left1.png");
        row("CanvasStart", "PlayerCanvas", QRect(0, 10, 30, 30), true, "LeftStop1.png");
        row("CanvasEnd", "PlayerCanvas", QRect(190, 10, 30, 30), true, "RightStop1.png");
        row("CanvasForward", "PlayerCanvas", QRect(152, 7, 34, 34), true, "Right1.png");
        row("CanvasStop", "PlayerCanvas", QRect(121, 20, 24, 24), true, "Stop1.png");
        row("Dimensions1", "Canvas1", QRect(5, 4, 120, 20), false);
        // The size buttons sit above the content at y -52 and are hidden, so the menu items are
        // their only way in.
        row("HalfButton1", "Window1i2Content", QRect(86, -52, 66, 20), false);
        row("DoubleButton1", "Window1i2Content", QRect(166, -52, 66, 20), false);
        row("FitButton1", "Window1i2Content", QRect(246, -52, 66, 20), false);
        row("FullButton1", "Window1i2Content", QRect(326, -52, 66, 20), false);
        row("ActualButton1", "Window1i2Content", QRect(406, -52, 66, 20), false);
        row("ProportionButton1", "Window1i2Content", QRect(566, -52, 66, 20), false);
        row("ProportionButton2", "Window1i2Content", QRect(646, -52, 66, 20), false);
    }

    // The form as the player is first built, before any movie.
    void form()
    {
        QFETCH(QString, name);
        QFETCH(QString, parent);
        QFETCH(QRect, rect);
        QFETCH(bool, shown);
        QFETCH(QString, picture);

        Window1i2 *player = Window1i2::instance();
        auto *control = player->findChild<QWidget *>(name);
        QVERIFY(control);
        QCOMPARE(control->parentWidget()->objectName(), parent);
        QCOMPARE(control->geometry(), rect);
        QCOMPARE(control->isVisibleTo(player), shown);
        if (!picture.isEmpty()) {
            // Only a Canvas has a backdrop, so any row with a picture must name a Canvas.
            auto *canvas = qobject_cast<Canvas *>(control);
            QVERIFY(canvas);
            QVERIFY(!canvas->backdrop().isNull());
            QVERIFY(showsPicture(canvas, picture));
        }
    }

    void window()
    {
        Window1i2 *player = Window1i2::instance();
        QCOMPARE(player->objectName(), QStringLiteral("Window1i2"));
        QVERIFY(player->isVisible());
        QVERIFY(player->windowTitle().isEmpty());
        QCOMPARE(player->menuBar()->objectName(), QStringLiteral("MenuBar1"));
        // 600 x 466 before any movie. The minimum and maximum bound every size the player may
        // take, and the too-narrow message cites the minimum width of 320.
        QCOMPARE(contentOf(player), QSize(600, 466));
        QCOMPARE(player->centralWidget()->minimumSize(), QSize(320, 240));
        QCOMPARE(player->centralWidget()->maximumSize(), QSize(1920, 1200));
        const Qt::WindowFlags flags = player->windowFlags();
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(flags & Qt::WindowMaximizeButtonHint);
        QVERIFY(!player->isFullScreen());
        // 1 means proportional resizing is on; proportionalOff shows that ProportionButton2 sets
        // it to 0.
        QCOMPARE(player->proportionResizing(), 1);

        // Paired by index with the button list below, so both lists must keep the same order.
        const QStringList captions{
                "Half", "Double", "FitScreen", "FullScreen", "Actual", "Pro On", "Pro Off"};
        const QList<QPushButton *> buttons{player->HalfButton1,
                                           player->DoubleButton1,
                                           player->FitButton1,
                                           player->FullButton1,
                                           player->ActualButton1,
                                           player->ProportionButton1,
                                           player->ProportionButton2};
        for (int i = 0; i < buttons.size(); ++i) {
            QCOMPARE(buttons.at(i)->text(), captions.at(i));
            QVERIFY(buttons.at(i)->isEnabled());
        }
        // The light grey is for the base size and the darker grey for the current size;
        // resolutionLabelsReadOnTheBar checks that each reads against what is drawn behind it.
        QCOMPARE(player->Dimensions1->palette().color(QPalette::WindowText), QColor(179, 179, 179));
        QCOMPARE(player->Dimensions2->palette().color(QPalette::WindowText), QColor(102, 102, 102));
        QCOMPARE(player->Dimensions1->font().pixelSize(), 9);
        QVERIFY(player->Dimensions1->text().isEmpty());
        QVERIFY(player->Dimensions2->text().isEmpty());
    }

    // 62 pixels above the main window's top, centred for the form's width; the movie's size
    // comes after and keeps the left edge.
    void placement()
    {
        const MainWindowDriver main;
        main->move(300, 250);
        Window1i2 *player = openPlayer();
        QVERIFY(player);
        QCOMPARE(player->pos(), QPoint(main->pos().x() + (main->width() - 600) / 2, 188));
        // 640 x 480 plus 66 pixels of height gives 640 x 546. Every mode's height is the movie's
        // scaled height plus 66.
        QCOMPARE(contentOf(player), QSize(640, 546));
    }

    void sizeModes_data()
    {
        QTest::addColumn<QString>("movie");
        QTest::addColumn<QString>("button");
        // Expected content size after the button; the rows follow width × factor by height ×
        // factor + 66, e.g. 1280 x 720 half gives 640 x 360 + 66 = 426.
        QTest::addColumn<QSize>("expected"); // empty: the size stays, with the message

        const auto row = [](const char *name, const char *movie, const char *button, QSize size) {
            QTest::newRow(name) << QString::fromLatin1(movie) << QString::fromLatin1(button)
                                << size;
        };
        row("640 half", "movie.mp4", "HalfButton1", QSize(320, 306));
        row("640 actual", "movie.mp4", "ActualButton1", QSize(640, 546));
        row("640 double", "movie.mp4", "DoubleButton1", QSize(1280, 1026));
        row("1280 half", "wide.mp4", "HalfButton1", QSize(640, 426));
        row("1280 actual", "wide.mp4", "ActualButton1", QSize(1280, 786));
        row("638 half", "narrow.mp4", "HalfButton1", QSize());
        row("638 actual", "narrow.mp4", "ActualButton1", QSize(638, 546));
    }

    void sizeModes()
    {
        QFETCH(QString, movie);
        QFETCH(QString, button);
        QFETCH(QSize, expected);

        // Proportional resizing is switched off first so the 500 x 400 drag stays exactly as
        // dragged. History is cleared after it, so only the button's own dialogs are checked.
        Window1i2 *player = openPlayer(movie);
        QVERIFY(player);
        player->push(QStringLiteral("ProportionButton2"));
        dragTo(player, QSize(500, 400));
        QTRY_COMPARE(contentOf(player), QSize(500, 400));
        Dialogs::clearHistory();

        QVERIFY(player->push(button));
        // For a refused mode the content keeps the 500 x 400 from before the push.
        if (expected.isEmpty()) {
            QCOMPARE(Dialogs::messages(), QStringList{kHalfTooNarrow});
            QCOMPARE(contentOf(player), QSize(500, 400));
            return;
        }
        QVERIFY(Dialogs::history().isEmpty());
        QCOMPARE(contentOf(player), expected);
        // The controls follow at once: the movie above the bar, the buttons centred.
        QCOMPARE(player->MoviePlayer1->geometry(),
                 QRect(0, 0, expected.width(), expected.height() - 50));
        QCOMPARE(player->Canvas1->geometry(),
                 QRect(0, expected.height() - 50, expected.width(), 50));
        // The transport canvas is centred; for half of 640, (320 - 220) / 2 = 50.
        QCOMPARE(player->PlayerCanvas->x(), (expected.width() - 220) / 2);

        // With proportional resizing on, the mode's size is already in proportion.
        player->push(QStringLiteral("ProportionButton1"));
        // Pushed a second time with proportion on, the size must not move, showing that each
        // mode's size already satisfies the proportion rule.
        QVERIFY(player->push(button));
        QCOMPARE(contentOf(player), expected);
    }

    // The example of a 640 x 480 movie: height 466 gives width 533.
    void proportionalDrag()
    {
        Window1i2 *player = openPlayer();
        QVERIFY(player);
        dragTo(player, QSize(600, 466));
        QTRY_COMPARE(contentOf(player), QSize(533, 466));
        QCOMPARE(player->MoviePlayer1->geometry(), QRect(0, 0, 533, 416));
        QCOMPARE(player->Canvas1->geometry(), QRect(0, 416, 533, 50));
        // (533 - 220) / 2 = 156.5, truncated to 156. CanvasPlay then lies 75 further right and 2
        // below the bar's top at 416, giving (231, 418).
        QCOMPARE(player->PlayerCanvas->x(), 156);
        QCOMPARE(player->CanvasPlay->mapTo(player->centralWidget(), QPoint()),
                 QPoint(156 + 75, 418));
        // Dimensions1 shows the movie's own size, whatever the window's.
        QCOMPARE(player->Dimensions1->text(), QStringLiteral("640 x 480 px"));

        dragTo(player, QSize(900, 400));
        // Height governs even when the drag widens: 640 × (400 - 66) / 480 = 445.33 gives 445.
        QTRY_COMPARE(contentOf(player), QSize(445, 400));
    }

    // During a drag the movie follows the window freely; the proportion comes at its end.
    void dragStepsFollowFreely()
    {
        Window1i2 *player = openPlayer();
        QVERIFY(player);
        // Checked at once, before the timer fires: the movie takes the full 700 wide and 400 - 50
        // = 350 high, the bar centres at (700 - 220) / 2 = 240, and Dimensions2 already shows the
        // free size.
        dragTo(player, QSize(700, 400));
        QCOMPARE(player->MoviePlayer1->geometry(), QRect(0, 0, 700, 350));
        QCOMPARE(player->PlayerCanvas->x(), 240);
        QCOMPARE(player->Dimensions2->text(), QStringLiteral("700 x 350 px"));
        // Only when the end-of-drag timer has fired does the proportion correct the content to 445
        // x 400.
        QTRY_COMPARE(contentOf(player), QSize(445, 400));
    }

    void proportionalOff()
    {
        Window1i2 *player = openPlayer();
        QVERIFY(player);
        player->push(QStringLiteral("ProportionButton2"));
        QCOMPARE(player->proportionResizing(), 0);
        dragTo(player, QSize(700, 466));
        // Waits out any end-of-drag timer, so a correction, had one come, would already be
        // visible.
        QVERIFY(resizeEnded(player));
        QCOMPARE(contentOf(player), QSize(700, 466));
        QCOMPARE(player->MoviePlayer1->geometry(), QRect(0, 0, 700, 416));

        // Switching it on changes nothing until the next resize.
        player->push(QStringLiteral("ProportionButton1"));
        QCOMPARE(player->proportionResizing(), 1);
        // Waiting again shows that switching proportion on starts no correction by itself; the 700
        // x 400 drag that follows is corrected as usual.
        QVERIFY(resizeEnded(player));
        QCOMPARE(contentOf(player), QSize(700, 466));
        dragTo(player, QSize(700, 400));
        QTRY_COMPARE(contentOf(player), QSize(445, 400));
    }

    void normalResolutionLabel_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("text");
        // The text turns to N/A between 340 and 341 pixels of content width; at 341 the base size
        // shows again.
        QTest::newRow("340") << 340 << QStringLiteral("N/A");
        QTest::newRow("341") << 341 << QStringLiteral("640 x 480 px");
    }

    void normalResolutionLabel()
    {
        QFETCH(int, width);
        QFETCH(QString, text);

        Window1i2 *player = openPlayer();
        QVERIFY(player);
        player->push(QStringLiteral("ProportionButton2"));
        // Set directly, with proportion off so the width holds as given.
        player->setContentSize(QSize(width, 400));
        QCOMPARE(player->Dimensions1->text(), text);
        // Set whether the label shows or not.
        QVERIFY(!player->Dimensions1->isVisibleTo(player));
    }

    // Both resolution labels, in the greys the form gives them, read on the bar drawn
    // behind them, at the movie's size and in a grown window.
    void resolutionLabelsReadOnTheBar_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QSize>("windowSize");
        for (const char *label : {"Dimensions1", "Dimensions2"}) {
            QTest::newRow(label) << label << QSize(640, 546);
            QTest::newRow(QByteArray(label) + " grown") << label << QSize(1100, 800);
        }
    }

    void resolutionLabelsReadOnTheBar()
    {
        QFETCH(QString, label);
        QFETCH(QSize, windowSize);

        Window1i2 *player = openPlayer();
        QVERIFY(player);
        player->push(QStringLiteral("ProportionButton2"));
        // Both labels are shown from the menu after sizing, so the grab includes what the bar
        // draws behind them at that size.
        player->setContentSize(windowSize);
        choose(player, "NormalResolutionShow");
        choose(player, "CurrentResolutionShow");
        auto *text = player->findChild<QLabel *>(label);
        QVERIFY(text);
        QVERIFY(text->isVisible());
        QVERIFY(text->text().endsWith(QLatin1String(" px")));

        QWidget *content = player->centralWidget();
        // The label's rect in content coordinates; grabbing the content rather than the label
        // captures the bar painted behind it.
        const QRect where(text->mapTo(content, QPoint(0, 0)), text->size());
        const QImage shown = content->grab(where).toImage();
        const QColor ink = text->palette().color(text->foregroundRole());
        // The label's own foreground colour is measured against the ground that Contrast::groundOf
        // finds in the grab; a ratio under 4.5 fails and is printed.
        const double ratio = Contrast::ratio(ink, Contrast::groundOf(shown));
        QVERIFY2(ratio >= 4.5, qPrintable(QString::number(ratio)));
    }

    // The light plate behind the current resolution shows with it, and only with it: the
    // normal resolution's light grey reads on the dark bar.
    void resolutionPlate_data()
    {
        // Items are chosen in list order, so the last row shows and then hides the current
        // resolution.
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<bool>("plate");

        QTest::newRow("both labels hidden") << QStringList() << false;
        QTest::newRow("normal resolution shown")
                << QStringList{QStringLiteral("NormalResolutionShow")} << false;
        QTest::newRow("current resolution shown")
                << QStringList{QStringLiteral("CurrentResolutionShow")} << true;
        QTest::newRow("current resolution shown, then hidden")
                << QStringList{QStringLiteral("CurrentResolutionShow"),
                               QStringLiteral("CurrentResolutionHide")}
                << false;
    }

    void resolutionPlate()
    {
        QFETCH(QStringList, items);
        QFETCH(bool, plate);

        Window1i2 *player = openPlayer();
        QVERIFY(player);
        for (const QString &name : std::as_const(items))
            choose(player, name.toLatin1().constData());
        // Where the plate lies, around the current resolution's place on the bar.
        const QImage bar = player->Canvas1->grab(QRect(2, 27, 127, 23)).toImage();
        const QColor ground = Contrast::groundOf(bar);
        // A lightness over 200 counts as the light plate, and it must appear exactly when the row
        // expects it; the colour's name is printed on failure.
        QVERIFY2((ground.lightness() > 200) == plate, qPrintable(ground.name()));
    }

    void currentResolutionLabel_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("limit");
        QTest::addColumn<bool>("during");
        QTest::addColumn<QString>("text");
        // During a drag the text switches between 360 and 361, while after a direct size it
        // switches between 340 and 341. 350 is the height, 400 - 50.
        QTest::newRow("drag at 360") << 360 << 360 << true << QStringLiteral("N/A");
        QTest::newRow("drag at 361") << 361 << 360 << true << QStringLiteral("361 x 350 px");
        QTest::newRow("shown at 340") << 340 << 340 << false << QStringLiteral("N/A");
        QTest::newRow("shown at 341") << 341 << 340 << false << QStringLiteral("341 x 350 px");
    }

    void currentResolutionLabel()
    {
        QFETCH(int, width);
        QFETCH(bool, during);
        QFETCH(QString, text);

        Window1i2 *player = openPlayer();
        QVERIFY(player);
        player->push(QStringLiteral("ProportionButton2"));
        // A drag updates the hidden label's text without showing it; the other branch sizes
        // directly and shows it from the menu.
        if (during) {
            dragTo(player, QSize(width, 400));
            QCOMPARE(player->Dimensions2->text(), text);
            QVERIFY(!player->Dimensions2->isVisibleTo(player));
        } else {
            player->setContentSize(QSize(width, 400));
            choose(player, "CurrentResolutionShow");
            QVERIFY(player->Dimensions2->isVisibleTo(player));
            QCOMPARE(player->Dimensions2->text(), text);
        }
    }

    void halfInFullScreen()
    {
        // narrow.mp4 makes Half refuse, yet the player must still have left full screen when the
        // message comes.
        Window1i2 *player = openPlayer(QStringLiteral("narrow.mp4"));
        QVERIFY(player);
        player->push(QStringLiteral("FullButton1"));
        QTRY_VERIFY(player->isFullScreen());
        player->push(QStringLiteral("HalfButton1"));
        // Checked at once, without waiting: leaving full screen comes from the push itself.
        QVERIFY(!player->isFullScreen());
        QCOMPARE(Dialogs::messages(), QStringList{kHalfTooNarrow});
    }

    void sizeModesLeaveFullScreen()
    {
        Window1i2 *player = openPlayer();
        QVERIFY(player);
        player->push(QStringLiteral("FullButton1"));
        QTRY_VERIFY(player->isFullScreen());
        player->push(QStringLiteral("ActualButton1"));
        QVERIFY(!player->isFullScreen());
        // The state changes at once, but the 640 x 546 size arrives later, so it is polled.
        QTRY_COMPARE(contentOf(player), QSize(640, 546));
    }

    // Full in full screen leaves it and enters it again.
    void fullInFullScreen()
    {
        Window1i2 *player = openPlayer();
        QVERIFY(player);
        player->push(QStringLiteral("FullButton1"));
        QTRY_VERIFY(player->isFullScreen());
        // Installed after the first full screen, so it records only the second push: one state
        // without full screen, then one with it.
        StateWatcher watcher;
        player->installEventFilter(&watcher);
        player->push(QStringLiteral("FullButton1"));
        QVERIFY(player->isFullScreen());
        QCOMPARE(watcher.states.size(), 2);
        QVERIFY(!(watcher.states.at(0) & Qt::WindowFullScreen));
        QVERIFY(watcher.states.at(1) & Qt::WindowFullScreen);
        player->removeEventFilter(&watcher);
    }

    // A maximized window takes the desktop's size: no proportional correction.
    void fitScreen()
    {
        Window1i2 *player = openPlayer();
        QVERIFY(player);
        player->push(QStringLiteral("FitButton1"));
        QTRY_VERIFY(player->isMaximized());
        const QRect screen = player->screen()->availableGeometry();
        // The frame's width must reach the screen's available width; the maximized state alone can
        // come before the geometry.
        QTRY_COMPARE(player->frameGeometry().width(), screen.width());
        const QSize maximized = contentOf(player);
        // The maximized size must break the proportion rule, otherwise an unwanted correction
        // could not be told apart from a kept size.
        QVERIFY(maximized.width() != 640 * (maximized.height() - 66) / 480);
        // Calls the resize handler by hand and waits for any timer it starts; a maximized window
        // keeps its size and the movie spans its whole width.
        player->Event_Resized();
        QVERIFY(resizeEnded(player));
        QCOMPARE(contentOf(player), maximized);
        QCOMPARE(player->MoviePlayer1->width(), maximized.width());
    }

    // No picture, no proportions: nothing is divided by a height of 0.
    void movieWithoutPicture()
    {
        Window1i2 *player = openPlayer(QStringLiteral("sound.m4a"));
        QVERIFY(player);
        QCOMPARE(player->MoviePlayer1->movie()->baseSize(), QSize(0, 0));
        // With a base size of 0 x 0, the content rests at the minimum of 320 x 240.
        QCOMPARE(contentOf(player), QSize(320, 240));
        dragTo(player, QSize(500, 300));
        // After the drag the size is kept as dragged, since there is no picture for the proportion
        // to follow.
        QVERIFY(resizeEnded(player));
        QCOMPARE(contentOf(player), QSize(500, 300));
        QCOMPARE(player->Dimensions1->text(), QStringLiteral("0 x 0 px"));
        choose(player, "CurrentResolutionShow");
        QCOMPARE(player->Dimensions2->text(), QStringLiteral("0 x 0 px"));
        player->push(QStringLiteral("HalfButton1"));
        // Half of 0 is below the 320 minimum, so the message comes; Actual leaves the content at
        // the minimum.
        QCOMPARE(Dialogs::messages(), QStringList{kHalfTooNarrow});
        player->push(QStringLiteral("ActualButton1"));
        QCOMPARE(contentOf(player), QSize(320, 240));
    }

    // A size before any movie is set places the controls and divides by nothing.
    void resizeBeforeMovie()
    {
        // The player before any movie: a direct size still lays out the controls, with the movie
        // at 500 x (400 - 50).
        Window1i2 *player = Window1i2::instance();
        player->setContentSize(QSize(500, 400));
        QCOMPARE(contentOf(player), QSize(500, 400));
        QCOMPARE(player->MoviePlayer1->geometry(), QRect(0, 0, 500, 350));
        QCOMPARE(player->Dimensions1->text(), QStringLiteral("N/A"));
        dragTo(player, QSize(450, 300));
        QVERIFY(resizeEnded(player));
        QCOMPARE(contentOf(player), QSize(450, 300));
        player->push(QStringLiteral("HalfButton1"));
        QCOMPARE(Dialogs::messages(), QStringList{kHalfTooNarrow});
    }

    // The arrows step and jump once the main window has a movie file; space always plays.
    void keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("mainHasMovie");
        // Steps are 0.02 seconds from the starting 1.0; Up goes to 0 and Down to the duration less
        // 0.001. Without a movie file in the main window, the arrows leave the position at 1.0.
        QTest::addColumn<double>("expected"); // -1: just short of the end

        QTest::newRow("right") << int(Qt::Key_Right) << true << 1.02;
        QTest::newRow("left") << int(Qt::Key_Left) << true << 0.98;
        QTest::newRow("down") << int(Qt::Key_Down) << true << -1.0;
        QTest::newRow("up") << int(Qt::Key_Up) << true << 0.0;
        QTest::newRow("other key") << int(Qt::Key_A) << true << 1.0;
        QTest::newRow("right, no movie file") << int(Qt::Key_Right) << false << 1.0;
        QTest::newRow("up, no movie file") << int(Qt::Key_Up) << false << 1.0;
    }

    void keys()
    {
        QFETCH(int, key);
        QFETCH(bool, mainHasMovie);
        QFETCH(double, expected);

        Window1i2 *player = playerAtOneSecond();
        QVERIFY(player);
        // Rows without a movie file keep the empty value that init leaves.
        if (mainHasMovie)
            MainWindowDriver().fMovie() = TestEnv::scratch() + QStringLiteral("/movie.mp4");
        QTest::keyClick(player, Qt::Key(key));
        // Resolved after the key, from the player's own duration, for the Down row.
        if (expected < 0)
            expected = player->MoviePlayer1->Duration() - 0.001;
        QVERIFY2(qAbs(player->MoviePlayer1->Position() - expected) < 1e-9,
                 qPrintable(QString::number(player->MoviePlayer1->Position())));
        // None of these keys leaves the movie playing; space, which does play, is checked in
        // spacePlays.
        QVERIFY(!player->MoviePlayer1->isPlaying());
    }

    // A held arrow repeats its step, 0.02 seconds per key event.
    void heldArrowRepeats()
    {
        Window1i2 *player = playerAtOneSecond();
        QVERIFY(player);
        // A path that is none of the served files; the steps still come, so only the main window's
        // movie value is set here.
        MainWindowDriver().fMovie() = QStringLiteral("/movies/a.mov");
        for (int i = 0; i < 3; ++i) {
            // The autorepeat flag is set on the second and third presses. Each press steps, so
            // three give 1.0 + 3 × 0.02 = 1.06.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), i > 0);
            QCoreApplication::sendEvent(player, &press);
        }
        QVERIFY(qAbs(player->MoviePlayer1->Position() - 1.06) < 1e-9);
    }

    // Space plays through the key handler, whether or not the main window has a movie file.
    void spacePlays()
    {
        Window1i2 *player = playerAtOneSecond();
        QVERIFY(player);
        QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        // The key handler returns false for space even though it starts playing.
        QCOMPARE(player->Event_KeyDown(space), false);
        QTRY_VERIFY(player->MoviePlayer1->isPlaying());
        // Stopped and waited for, so the keyboard check below can't pass on the earlier playback.
        player->MoviePlayer1->Stop();
        QTRY_VERIFY(!player->MoviePlayer1->isPlaying());

        // Typed at the window, the space bar is also the Play Movie item's key.
        QTest::keyClick(player, Qt::Key_Space);
        QTRY_VERIFY(player->MoviePlayer1->isPlaying());
    }

    void pictureButtons_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("resting");
        QTest::addColumn<QString>("pressed");
        // Positions start from 1.0; Play is checked only for playing, since its position keeps
        // moving.
        QTest::addColumn<double>("position"); // after the release; -1: just short of the end
        QTest::addColumn<bool>("playing");

        const auto row = [](const char *name,
                            const char *resting,
                            const char *pressed,
                            double position,
                            bool playing) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(resting)
                                << QString::fromLatin1(pressed) << position << playing;
        };
        row("CanvasStart", "LeftStop1.png", "LeftStop2.png", 0.0, false);
        row("CanvasBackward", "Left1.png", "Left2.png", 0.98, false);
        row("CanvasPlay", "Play1.png", "Play2.png", 1.0, true);
        row("CanvasStop", "Stop1.png", "Stop2.png", 1.0, false);
        row("CanvasForward", "Right1.png", "Right2.png", 1.02, false);
        row("CanvasEnd", "RightStop1.png", "RightStop2.png", -1.0, false);
    }

    void pictureButtons()
    {
        QFETCH(QString, name);
        QFETCH(QString, resting);
        QFETCH(QString, pressed);
        QFETCH(double, position);
        QFETCH(bool, playing);

        Window1i2 *player = playerAtOneSecond();
        QVERIFY(player);
        auto *button = player->findChild<Canvas *>(name);
        QVERIFY(button);
        QVERIFY(showsPicture(button, resting));

        // The press only swaps the picture; the position stays at 1.0 until the release acts.
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(showsPicture(button, pressed));
        QCOMPARE(player->MoviePlayer1->Position(), 1.0);
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(showsPicture(button, resting));
        if (position < 0)
            position = player->MoviePlayer1->Duration() - 0.001;
        if (playing) {
            QTRY_VERIFY(player->MoviePlayer1->isPlaying());
        } else {
            QVERIFY(!player->MoviePlayer1->isPlaying());
            QVERIFY2(qAbs(player->MoviePlayer1->Position() - position) < 1e-9,
                     qPrintable(QString::number(player->MoviePlayer1->Position())));
        }
    }

    // Dragged off its button the press shows the resting picture; released outside, it
    // still acts.
    void pressDraggedOff()
    {
        Window1i2 *player = playerAtOneSecond();
        QVERIFY(player);
        Canvas *forward = player->CanvasForward;
        // Sent raw, so the move and the release reach the button even though (80, -30) lies
        // outside its 34 x 34 rect.
        sendMouse(forward, QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton);
        QVERIFY(showsPicture(forward, QStringLiteral("Right2.png")));
        sendMouse(forward, QEvent::MouseMove, QPoint(80, -30), Qt::LeftButton);
        // Dragged off the button, the press shows the resting picture again.
        QVERIFY(showsPicture(forward, QStringLiteral("Right1.png")));
        QCOMPARE(player->MoviePlayer1->Position(), 1.0);
        sendMouse(forward, QEvent::MouseButtonRelease, QPoint(80, -30), Qt::NoButton);
        QVERIFY(showsPicture(forward, QStringLiteral("Right1.png")));
        // Released outside, the press still steps forward by 0.02.
        QVERIFY(qAbs(player->MoviePlayer1->Position() - 1.02) < 1e-9);
    }

    // Passing over the buttons changes neither the position nor the playing state.
    void pointerPassingOver()
    {
        Window1i2 *player = playerAtOneSecond();
        QVERIFY(player);
        for (Canvas *button : {player->CanvasStart,
                               player->CanvasBackward,
                               player->CanvasPlay,
                               player->CanvasStop,
                               player->CanvasForward,
                               player->CanvasEnd}) {
            // Enter, a move without a button, then leave. Each button must keep a picture
            // throughout, and no button may act.
            QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
            QCoreApplication::sendEvent(button, &enter);
            sendMouse(button, QEvent::MouseMove, QPoint(6, 6), Qt::NoButton);
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(button, &leave);
            QVERIFY(!button->backdrop().isNull());
        }
        QVERIFY(showsPicture(player->CanvasPlay, QStringLiteral("Play1.png")));
        QCOMPARE(player->MoviePlayer1->Position(), 1.0);
        QVERIFY(!player->MoviePlayer1->isPlaying());

        // Leaving a pressed button only sets its resting picture.
        QTest::mousePress(player->CanvasStop, Qt::LeftButton, {}, QPoint(5, 5));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(player->CanvasStop, &leave);
        QVERIFY(showsPicture(player->CanvasStop, QStringLiteral("Stop1.png")));
        QCOMPARE(player->MoviePlayer1->Position(), 1.0);
    }

    void menuState_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("enabled");

        const auto row = [](const char *name, bool enabled) {
            QTest::newRow(name) << QString::fromLatin1(name) << enabled;
        };
        // Items first disabled when the player comes to the front; each name is its own row.
        for (const char *name : {"FileQuit",
                                 "AlbumEdit",
                                 "HelpPrefs",
                                 "FileExport",
                                 "MovieShowMovieInfo",
                                 "MovieOpenURL",
                                 "OpenURLMovie",
                                 "OpenURLOpen1",
                                 "EditCopy",
                                 "NormalResolutionHide",
                                 "CurrentResolutionHide",
                                 "MovieProportionalOn",
                                 "FileNew",
                                 "MovieTakeRandom"})
            row(name, false);
        // Items enabled when the player comes to the front; the Show items start enabled because
        // both labels start hidden.
        for (const char *name : {"MovieMenu",
                                 "FileClose",
                                 "MovieGotoBeginning",
                                 "MovieGotoEnd",
                                 "MoviePlay",
                                 "MovieStopMovie",
                                 "PlaySpeedHalf",
                                 "PlaySpeedNormal",
                                 "PlaySpeedDouble",
                                 "PlaySpeedReverse",
                                 "MovieTakeScreenshot",
                                 "MovieHalfSize",
                                 "MovieActualSize",
                                 "MovieDoubleSize",
                                 "MovieFitScreen",
                                 "MovieFullScreen",
                                 "MovieProportional",
                                 "MovieProportionalOff",
                                 "NormalResolutionShow",
                                 "CurrentResolutionShow"})
            row(name, true);
    }

    // When the player first comes to the front.
    void menuState()
    {
        QFETCH(QString, name);
        QFETCH(bool, enabled);

        Window1i2 *player = openPlayer();
        QVERIFY(player);
        MenuBar1::updateMenus(player);
        QCOMPARE(MenuBar1::item(player, name)->isEnabled(), enabled);
        // The second movie menu is hidden while the player is in front.
        QVERIFY(!item(player, "MovieMenu2")->isVisible());
    }

    // Each Show enables its Hide at the next menu update, and each switch its counterpart.
    void menuStateFollowsPlayer_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("nowEnabled");
        QTest::addColumn<QString>("nowDisabled");

        // Each row names the item chosen, the item it enables and the item it disables; the test
        // then chooses the enabled one and expects the two to swap back.
        QTest::newRow("show normal") << "NormalResolutionShow"
                                     << "NormalResolutionHide"
                                     << "NormalResolutionShow";
        QTest::newRow("show current") << "CurrentResolutionShow"
                                      << "CurrentResolutionHide"
                                      << "CurrentResolutionShow";
        QTest::newRow("proportional off") << "MovieProportionalOff"
                                          << "MovieProportionalOn"
                                          << "MovieProportionalOff";
    }

    void menuStateFollowsPlayer()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, nowEnabled);
        QFETCH(QString, nowDisabled);

        Window1i2 *player = openPlayer();
        QVERIFY(player);
        // Menus are updated again after each choice, since enabled states are set only at an
        // update.
        choose(player, chosen.toLatin1().constData());
        MenuBar1::updateMenus(player);
        QVERIFY(MenuBar1::item(player, nowEnabled)->isEnabled());
        QVERIFY(!MenuBar1::item(player, nowDisabled)->isEnabled());
        // And back.
        choose(player, nowEnabled.toLatin1().constData());
        MenuBar1::updateMenus(player);
        QVERIFY(MenuBar1::item(player, nowDisabled)->isEnabled());
        QVERIFY(!MenuBar1::item(player, nowEnabled)->isEnabled());
    }

    void resolutionItems()
    {
        Window1i2 *player = openPlayer();
        QVERIFY(player);
        choose(player, "NormalResolutionShow");
        QVERIFY(player->Dimensions1->isVisible());
        // Normal resolution is the movie's own 640 x 480.
        QCOMPARE(player->Dimensions1->text(), QStringLiteral("640 x 480 px"));
        choose(player, "NormalResolutionHide");
        QVERIFY(!player->Dimensions1->isVisible());
        choose(player, "CurrentResolutionShow");
        QVERIFY(player->Dimensions2->isVisible());
        // Current resolution is the movie area: 546 content height less the 50-pixel bar gives
        // 496.
        QCOMPARE(player->Dimensions2->text(), QStringLiteral("640 x 496 px"));
        choose(player, "CurrentResolutionHide");
        QVERIFY(!player->Dimensions2->isVisible());
    }

    void sizeItems_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("half") << "MovieHalfSize" << QSize(320, 306);
        QTest::newRow("actual") << "MovieActualSize" << QSize(640, 546);
        QTest::newRow("double") << "MovieDoubleSize" << QSize(1280, 1026);
    }

    void sizeItems()
    {
        QFETCH(QString, name);
        QFETCH(QSize, expected);

        Window1i2 *player = openPlayer();
        QVERIFY(player);
        // Starts from 400 x 300, so each item must set the same size its button gives in
        // sizeModes.
        player->setContentSize(QSize(400, 300));
        choose(player, name.toLatin1().constData());
        QCOMPARE(contentOf(player), expected);
    }

    void screenItems()
    {
        Window1i2 *player = openPlayer();
        QVERIFY(player);
        choose(player, "MovieFullScreen");
        QTRY_VERIFY(player->isFullScreen());
        // Fit Screen from full screen leaves full screen and ends maximized.
        choose(player, "MovieFitScreen");
        QTRY_VERIFY(player->isMaximized());
        QVERIFY(!player->isFullScreen());
    }

    void playAndStopItems()
    {
        Window1i2 *player = playerAtOneSecond();
        QVERIFY(player);
        choose(player, "MoviePlay");
        // Polled until playback has passed 1.2, so Stop acts on a movie that is truly moving.
        QTRY_VERIFY(player->MoviePlayer1->Position() > 1.2);
        choose(player, "MovieStopMovie");
        QTRY_VERIFY(!player->MoviePlayer1->isPlaying());
        const double stopped = player->MoviePlayer1->Position();
        QVERIFY(stopped > 1.2);
        // Standing still is a matter of time: a movie that went on would have shown several
        // frames meanwhile.
        QTest::qWait(200);
        // An exact comparison: after Stop, the position must not change at all.
        QCOMPARE(player->MoviePlayer1->Position(), stopped);
    }

    void goToItems()
    {
        Window1i2 *player = playerAtOneSecond();
        QVERIFY(player);
        choose(player, "MovieGotoEnd");
        // Go to End lands 0.001 short of the duration, like the End button and the Down key.
        QVERIFY(qAbs(player->MoviePlayer1->Position() -
                     (player->MoviePlayer1->Duration() - 0.001)) < 1e-9);
        choose(player, "MovieGotoBeginning");
        QCOMPARE(player->MoviePlayer1->Position(), 0.0);
    }

    // A speed only sets the rate: a stopped movie stays stopped. Reverse is taken only
    // where the backend plays backwards.
    void speedItems_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("rate");
        QTest::newRow("half") << "PlaySpeedHalf" << 0.5;
        QTest::newRow("normal") << "PlaySpeedNormal" << 1.0;
        QTest::newRow("double") << "PlaySpeedDouble" << 2.0;
        QTest::newRow("reverse") << "PlaySpeedReverse" << -1.0;
    }

    void speedItems()
    {
        QFETCH(QString, name);
        QFETCH(double, rate);

        Window1i2 *player = playerAtOneSecond();
        QVERIFY(player);
        // Set to 1.5 first so that each item visibly changes the rate. Reverse, where it isn't
        // supported, leaves the 1.5 in place.
        QVERIFY(player->MoviePlayer1->setRate(1.5));
        choose(player, name.toLatin1().constData());
        if (rate < 0 && !MoviePlayer::reversePlaySupported())
            rate = 1.5;
        QCOMPARE(player->MoviePlayer1->Rate(), rate);
        // Standing still is a matter of time: a movie the rate set playing would have moved
        // on by several frames meanwhile.
        QTest::qWait(200);
        // Picking a speed must not start the stopped movie, which stays at 1.0.
        QVERIFY(!player->MoviePlayer1->isPlaying());
        QCOMPARE(player->MoviePlayer1->Position(), 1.0);
    }

    // The frame goes to the clipboard; with Send Preview on, the same picture goes on to
    // the image viewer in a file of its own.
    void screenshot_data()
    {
        QTest::addColumn<QString>("sendPreview");
        QTest::addColumn<bool>("handedOver");
        // Only the exact text "1" hands the picture over; an empty field and "1 " with a trailing
        // blank both count as off.
        QTest::newRow("off") << "0" << false;
        QTest::newRow("on") << "1" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("on with blank") << "1 " << false;
    }

    void screenshot()
    {
        QFETCH(QString, sendPreview);
        QFETCH(bool, handedOver);

        Window1i2 *player = openPlayer();
        QVERIFY(player);
        QTRY_VERIFY(!player->MoviePlayer1->currentFrame().isNull());
        // Editing is switched off before the screenshot and must be on after it, so the screenshot
        // leaves editing enabled whatever it was before.
        player->MoviePlayer1->setEditingEnabled(false);
        WindowP::instance()->EditFieldD->setText(sendPreview);
        // Cleared so that the image read below can only come from this screenshot.
        QGuiApplication::clipboard()->clear();

        choose(player, "MovieTakeScreenshot");
        QVERIFY(player->MoviePlayer1->EditingEnabled());
        const QImage copied = QGuiApplication::clipboard()->image();
        // 640 x 480 is the movie's own frame size, not the player's on-screen size.
        QCOMPARE(copied.size(), QSize(640, 480));
        QVERIFY(!player->MoviePlayer1->isPlaying());
        QVERIFY(Dialogs::history().isEmpty());

        const QList<Desktop::Request> requests = Desktop::requests();
        QCOMPARE(requests.size(), handedOver ? 1 : 0);
        if (handedOver) {
            // The one request must be a launch whose target is a PNG file holding the same frame
            // size; the file is read back and then removed.
            QCOMPARE(requests.first().kind, Desktop::Kind::Launch);
            const QString file = requests.first().target;
            QVERIFY(file.endsWith(QLatin1String(".png")));
            QCOMPARE(QImageReader(file).read().size(), QSize(640, 480));
            QFile::remove(file);
        }
    }

    // A movie without picture copies nothing: the clipboard keeps what it held, nothing
    // older goes to the viewer, and a message says why.
    void screenshotWithoutPicture()
    {
        Window1i2 *player = openPlayer(QStringLiteral("sound.m4a"));
        QVERIFY(player);
        WindowP::instance()->EditFieldD->setText(QStringLiteral("1"));
        // An 8 x 8 green image whose size shows afterwards that the clipboard kept its old
        // contents.
        QImage earlier(8, 8, QImage::Format_RGB32);
        earlier.fill(Qt::green);
        QGuiApplication::clipboard()->setImage(earlier);
        choose(player, "MovieTakeScreenshot");
        QCOMPARE(QGuiApplication::clipboard()->image().size(), QSize(8, 8));
        QVERIFY(Desktop::requests().isEmpty());
        QCOMPARE(Dialogs::messages(), QStringList{kNoFrame});
    }

    // The inert items answer False and change nothing.
    void inertItems()
    {
        Window1i2 *player = openPlayer();
        QVERIFY(player);
        const QSize size = contentOf(player);
        // Each inert action is called directly and must return false, leave the size unchanged and
        // not show the URL dialog; the items stay bound in the menu bar.
        QCOMPARE(player->_EditCopy_Action(), false);
        QCOMPARE(player->_FileExport_Action(), false);
        QCOMPARE(player->_MovieProportional_Action(), false);
        QCOMPARE(player->_OpenURLMovie_Action(), false);
        QCOMPARE(contentOf(player), size);
        QVERIFY(!Window1i::instance()->isVisible());
        QVERIFY(MenuBar1::isBound(player, QStringLiteral("OpenURLMovie")));
        QVERIFY(MenuBar1::isBound(player, QStringLiteral("EditCopy")));
    }

    void closeItem()
    {
        Window1i2 *player = openPlayer();
        QVERIFY(player);
        // Closing goes through deferred deletion, which is run here. The player must be gone, and
        // the URL dialog with it.
        choose(player, "FileClose");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTRY_VERIFY(!Window1i2::exists());
        QVERIFY(!Window1i::exists());
    }
};

VX_TEST_MAIN(TestWindow1i2)
#include "tst_window1i2.moc"
