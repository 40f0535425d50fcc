/*
 * Drives the main window's menu bar, toolbar, URLs drop-down, favourite buttons and maker's link.
 * The tests check which hidden command button each entry pushes, which addresses reach the
 * desktop, and how menu items are shown and enabled. startWithFavourites restarts the application;
 * when given labels or addresses, it first writes a Favorites.txt of five labels followed by five
 * addresses. watchPushes connects to every button in kCommandButtons and records only outermost
 * pushes, using a depth counter shared by the pressed and clicked handlers. openedAddresses reads
 * the OpenUrl requests Desktop has recorded since its last clearRequests.
 */
#include "core/web/Maker.h"
#include "core/web/VersionCheck.h"
#include "gui/app/App.h"
#include "gui/app/MenuBar1.h"
#include "gui/Startup.h"
#include "gui/app/Toolbar1.h"
#include "gui/controls/FilePreviewer.h"
#include "gui/controls/PreviewCanvas.h"
#include "gui/controls/cSlider.h"
#include "gui/mainwindow/frame/Window1.h"
#include "gui/platform/Desktop.h"
#include "gui/platform/Dialogs.h"
#include "gui/platform/ListBox.h"
#include "gui/platform/StaticText.h"
#include "gui/preferences/AboutWindow.h"
#include "gui/preferences/WindowP.h"
#include "support/LocalHttpServer.h"
#include "support/MainWindowDriver.h"
#include "support/TestWindows.h"

#include <QAction>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>

namespace {

// Every hidden command button a menu item or a toolbar item may push.
const QStringList kCommandButtons{
        "CreateButton1",  "DeleteButton1",  "ImportButton1",   "EditButton1",    "RemoveButton1",
        "LaunchButton1",  "LocateButton1",  "TrashButton1",    "StatButton1",    "PlayButton1",
        "InfoButton1",    "ExportButton1",  "URLMovieButton1", "OpenURLButton1", "OpenURLButton2",
        "OpenURLButton3", "OpenURLButton4", "OpenURLButton5",  "UpdateButton1",  "UpdateButton2",
        "ChangeButton1",  "VideoButton1",   "AudioButton1"};

// The 33 menu items the main window handles.
const QStringList kHandledItems{"FileQuit",
                                "HelpAbout",
                                "HelpCheckUpdate",
                                "HelpDownload",
                                "HelpGuide",
                                "HelpPrefs",
                                "HelpSupport",
                                "FileImport",
                                "FileNew",
                                "AlbumDelete",
                                "AlbumNew",
                                "MovieShowMovieInfo",
                                "WindowFull",
                                "WindowNormal",
                                "WindowFitScreen",
                                "View50",
                                "View200",
                                "View150",
                                "View25",
                                "ViewNormal",
                                "OpenURLOpen1",
                                "OpenURLOpen2",
                                "OpenURLOpen3",
                                "OpenURLOpen4",
                                "OpenURLOpen5",
                                "OpenURLMovie",
                                "MovieProfileEdit",
                                "MovieProfileRemove",
                                "MovieProfileLaunch",
                                "MovieProfileLocate",
                                "MovieProfileTrash",
                                "MovieProfileExport",
                                "MovieProfilePlay"};

// Favorites.txt lives in the data folder, which startWithFavourites removes and recreates through
// a first run before writing this file.
QString favouritesPath()
{
    return TestEnv::dataFolder() + QStringLiteral("/Favorites.txt");
}

// A first run, then a start-up with these favourites (five labels, then five addresses).
void startWithFavourites(const QStringList &labels = {}, const QStringList &urls = {})
{
    Startup::shutDown();
    TestEnv::removeDataFolder();
    QVERIFY(Startup::start());
    Startup::shutDown();
    // No file is written when both lists are empty, so the tested start reads whatever the first
    // run left in the folder.
    if (!labels.isEmpty() || !urls.isEmpty()) {
        QFile file(favouritesPath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text));
        // The file always gets five label lines, then five address lines. value(k) yields an empty
        // string past the end of a short list, so labels {"A"} give "A" followed by four empty
        // label lines.
        for (int k = 0; k < 5; ++k)
            file.write(labels.value(k).toUtf8() + '\n');
        for (int k = 0; k < 5; ++k)
            file.write(urls.value(k).toUtf8() + '\n');
    }
    Dialogs::clearHistory();
    Desktop::clearRequests();
    QVERIFY(Startup::start());
    // Waiting until the window is exposed lets later geometry, focus and popup menus work on a
    // mapped window.
    QVERIFY(QTest::qWaitForWindowExposed(Window1::instance()));
}

// Returns false if the window does not become active in time. menuState relies on this activation
// for the main window to reset its menu items.
bool bringToFront(QWidget *window)
{
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

QStringList openedAddresses()
{
    QStringList opened;
    for (const Desktop::Request &r : Desktop::requests()) {
        // Only OpenUrl requests are kept. Desktop requests of any other kind are left out of the
        // comparison.
        if (r.kind == Desktop::Kind::OpenUrl)
            opened << r.target;
    }
    return opened;
}

QAction *urlsAction(const MainWindowDriver &window)
{
    // The URLs item has no object name, so it is found by position as the toolbar's last action.
    // urlsButton checks that it is the eighteenth.
    return window.Toolbar1()->actions().last();
}

} // namespace

class TestWindow1Menus : public QObject
{
    Q_OBJECT

    LocalHttpServer *m_server = nullptr;
    // The outermost pushes recorded by watchPushes, in order.
    QStringList m_pushed;
    // The nesting depth of pushes in progress: raised on pressed, lowered on clicked.
    int m_depth = 0;

    // Records the name of every command button pushed from now on, not counting the
    // pushes a button's own action makes (the press comes before the action, the click
    // reaches this watcher after it).
    void watchPushes(const MainWindowDriver &window)
    {
        // Clearing here makes each call start a fresh record. Tests call it after start-up, so
        // pushes made during start-up are not counted.
        m_pushed.clear();
        m_depth = 0;
        for (const QString &name : kCommandButtons) {
            QPushButton *b = window.button(name);
            QVERIFY2(b, qPrintable(name));
            connect(b, &QPushButton::pressed, this, [this, name] {
                // Only a press at depth 0 is recorded. For example, when Video's action pushes
                // Audio: Video is pressed (depth 0 to 1, recorded), Audio is pressed (1 to 2,
                // skipped), Audio's clicked runs (2 to 1), then Video's clicked runs (1 to 0).
                if (m_depth++ == 0)
                    m_pushed << name;
            });
            connect(b, &QPushButton::clicked, this, [this] { --m_depth; });
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_server = new LocalHttpServer(this);
        QVERIFY(m_server->listen());
        // Points update checks at the local server for the whole class.
        VersionCheck::setBase(m_server->baseAddress());
    }

    void init()
    {
        Dialogs::clearHistory();
        // Desktop requests are cleared too, so openedAddresses sees only this test's opens.
        Desktop::clearRequests();
    }

    void cleanup() { Startup::shutDown(); }

    // The menu bar while the main window is in front (Qt reports a hidden item as disabled).
    void menuState_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("enabled");

        const auto row = [](const char *item, bool visible, bool enabled) {
            QTest::newRow(item) << QString::fromLatin1(item) << visible << enabled;
        };
        // Each row gives the item's expected visibility and enabled flag with the main window in
        // front. Among the rows, only AlbumEdit and MovieMenu2 are hidden.
        row("FileMenu", true, true);
        row("FileNew", true, true);
        row("FileClose", true, false);
        row("FileSaveAs", true, false);
        row("FileImport", true, false);
        row("FileExport", true, false);
        row("FileQuit", true, true);
        row("EditMenu", true, true);
        row("EditCopy", true, false);
        row("EditSelectAll", true, false);
        row("ViewMenu", true, true);
        row("View25", true, true);
        row("View50", true, true);
        row("ViewNormal", true, true);
        row("View150", true, true);
        row("View200", true, true);
        row("AlbumMenu", true, true);
        row("AlbumNew", true, true);
        row("AlbumDelete", true, true);
        row("AlbumEdit", false, false);
        row("AlbumShowStatistics", true, false);
        row("MovieMenu", true, false);
        row("MovieShowMovieInfo", true, false);
        row("MovieOpenURL", true, false);
        row("OpenURLMovie", true, false);
        row("OpenURLOpen1", true, false);
        row("OpenURLOpen2", true, false);
        row("OpenURLOpen3", true, false);
        row("OpenURLOpen4", true, false);
        row("OpenURLOpen5", true, false);
        row("MoviePlay", true, false);
        row("MovieTakeScreenshot", true, false);
        row("MovieMenu2", false, false);
        // Reached through the movie list's contextual menu.
        row("MovieProfileEdit", true, true);
        row("MovieProfileRemove", true, true);
        row("MovieProfileExport", true, true);
        row("MovieProfileLaunch", true, true);
        row("MovieProfileLocate", true, true);
        row("MovieProfileTrash", true, true);
        row("MovieProfilePlay", true, true);
        row("WindowMenu", true, true);
        row("WindowNormal", true, true);
        row("WindowFitScreen", true, true);
        row("WindowFull", true, true);
        row("HelpMenu", true, true);
        row("HelpAbout", true, true);
        row("HelpCheckUpdate", true, false);
        row("HelpDownload", true, false);
        row("HelpPrefs", true, true);
        row("HelpGuide", true, false);
        row("HelpSupport", true, true);
    }

    void menuState()
    {
        QFETCH(QString, item);
        QFETCH(bool, visible);
        QFETCH(bool, enabled);

        startWithFavourites();
        const MainWindowDriver window;
        // Menu items are found by object name through MenuBar1.
        QAction *action = MenuBar1::item(window, item);
        QVERIFY(action);

        // Another window in front, the item tampered with: coming to the front sets it again.
        const auto tamper = [&] {
            // A hidden item is made visible, and every item's enabled flag is flipped. Only a
            // refresh by the main window can bring both back to the expected values.
            if (!visible)
                action->setVisible(true);
            action->setEnabled(!enabled);
        };
        // A plain second top-level widget takes activation away, so the main window's return to
        // the front is a real activation change.
        QWidget other;
        other.resize(200, 100);
        QVERIFY(bringToFront(&other));
        tamper();
        QVERIFY(bringToFront(window));
        QCOMPARE(action->isVisible(), visible);
        QCOMPARE(action->isEnabled(), enabled);

        // And again before a menu opens.
        tamper();
        QMenu *help = MenuBar1::menu(window, QStringLiteral("HelpMenu"));
        // Opening the Help menu alone must reset the tampered item, even when that item belongs to
        // another menu.
        help->popup(window->mapToGlobal(QPoint(10, 10)));
        QTRY_VERIFY(help->isVisible());
        help->hide();
        QCOMPARE(action->isVisible(), visible);
        QCOMPARE(action->isEnabled(), enabled);
    }

    // The 33 items are bound, and a disabled one runs nothing, neither chosen nor by its
    // shortcut.
    void bindings()
    {
        startWithFavourites();
        const MainWindowDriver window;
        for (const QString &item : kHandledItems)
            QVERIFY2(MenuBar1::isBound(window, item), qPrintable(item));
        // Checking the list's size keeps the loop above from silently covering fewer than 33
        // names.
        QCOMPARE(kHandledItems.size(), 33);
        QVERIFY(!MenuBar1::isBound(window, QStringLiteral("AlbumEdit")));
        QVERIFY(!MenuBar1::isBound(window, QStringLiteral("AlbumShowStatistics")));

        watchPushes(window);
        QVERIFY(bringToFront(window));
        // Focus on the album list makes it the target of the key presses, so the shortcuts take
        // the normal route to the menu bar.
        window.Listbox1()->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), window.Listbox1());

        MenuBar1::item(window, QStringLiteral("MovieShowMovieInfo"))->trigger();
        MenuBar1::item(window, QStringLiteral("FileImport"))->trigger();
        QTest::keyClick(window.Listbox1(), Qt::Key_I, Qt::ControlModifier);
        QCOMPARE(m_pushed, QStringList());

        QTest::keyClick(window.Listbox1(), Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(m_pushed, QStringList{"CreateButton1"});
    }

    // Each item reaches its command; an item the main window keeps disabled does when it is
    // enabled (its handler is bound all the same).
    void menuCommands_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("pushed");

        const auto row = [](const char *item, const char *pushed) {
            QTest::newRow(item) << QString::fromLatin1(item) << QString::fromLatin1(pushed);
        };
        // FileNew and AlbumNew both push CreateButton1. Every other item pushes a button of its
        // own.
        row("FileNew", "CreateButton1");
        row("AlbumNew", "CreateButton1");
        row("FileImport", "ImportButton1");
        row("AlbumDelete", "DeleteButton1");
        row("MovieShowMovieInfo", "InfoButton1");
        row("OpenURLOpen1", "OpenURLButton1");
        row("OpenURLOpen2", "OpenURLButton2");
        row("OpenURLOpen3", "OpenURLButton3");
        row("OpenURLOpen4", "OpenURLButton4");
        row("OpenURLOpen5", "OpenURLButton5");
        row("OpenURLMovie", "URLMovieButton1");
        row("MovieProfileEdit", "EditButton1");
        row("MovieProfileRemove", "RemoveButton1");
        row("MovieProfileLaunch", "LaunchButton1");
        row("MovieProfileLocate", "LocateButton1");
        row("MovieProfileTrash", "TrashButton1");
        row("MovieProfileExport", "ExportButton1");
        row("MovieProfilePlay", "PlayButton1");
    }

    void menuCommands()
    {
        QFETCH(QString, item);
        QFETCH(QString, pushed);

        startWithFavourites();
        const MainWindowDriver window;
        watchPushes(window);
        // updateMenus first applies the main window's enabled flags. A disabled item is then tried
        // once as it is and must push nothing before it is enabled.
        MenuBar1::updateMenus(window);
        QAction *action = MenuBar1::item(window, item);
        if (!action->isEnabled()) {
            action->trigger();
            QCOMPARE(m_pushed, QStringList());
            action->setEnabled(true);
        }
        action->trigger();
        QCOMPARE(m_pushed, QStringList{pushed});

        // The handler answers False after its command ran.
        m_pushed.clear();
        // run() calls the item's handler directly. The handler returns false, and its command
        // still runs exactly once.
        QCOMPARE(MenuBar1::run(window, item), false);
        QCOMPARE(m_pushed, QStringList{pushed});
    }

    // The items on the contextual menu run from there too.
    void profileMenuAsContextualMenu()
    {
        startWithFavourites();
        const MainWindowDriver window;
        watchPushes(window);
        QVERIFY(bringToFront(window));
        QMenu *profile = MenuBar1::menu(window, QStringLiteral("MovieMenu2"));
        // MovieMenu2 is hidden in the menu bar, but its QMenu can still be popped up on its own.
        QVERIFY(!MenuBar1::item(window, QStringLiteral("MovieMenu2"))->isVisible());
        QAction *play = MenuBar1::item(window, QStringLiteral("MovieProfilePlay"));
        // exec blocks in its own event loop, so the click is queued beforehand on a 50 ms timer.
        // It lands on the centre of the Play item, which chooses it and ends exec.
        QTimer::singleShot(50, profile, [&] {
            QTest::mouseClick(profile, Qt::LeftButton, {}, profile->actionGeometry(play).center());
        });
        profile->exec(window->mapToGlobal(QPoint(300, 400)));
        QCOMPARE(m_pushed, QStringList{"PlayButton1"});
    }

    void webPages_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("address");

        // The addresses are built from Maker's hosts, so the rows follow whatever hosts it
        // reports.
        QTest::newRow("download") << "HelpDownload"
                                  << "http://" + Maker::host() +
                                             "/quicktime/eng/apps/downloads.php#vidorium";
        QTest::newRow("guide") << "HelpGuide"
                               << "http://" + Maker::host() +
                                          "/quicktime/eng/vidorium/usersguide.php";
        QTest::newRow("support") << "HelpSupport"
                                 << "http://" + Maker::forumHost() + "/index.php/board,20.0.html";
    }

    void webPages()
    {
        QFETCH(QString, item);
        QFETCH(QString, address);

        startWithFavourites();
        const MainWindowDriver window;
        watchPushes(window);
        MenuBar1::updateMenus(window);
        QAction *action = MenuBar1::item(window, item);
        // HelpDownload and HelpGuide are disabled with the window in front, so each item is
        // enabled by hand. Each must open exactly one address, push no command and show no dialog.
        action->setEnabled(true);
        action->trigger();
        QCOMPARE(openedAddresses(), QStringList{address});
        QCOMPARE(m_pushed, QStringList());
        QVERIFY(Dialogs::history().isEmpty());
    }

    void quit()
    {
        startWithFavourites();
        QVERIFY(!App::instance()->quitRequested());
        // FileQuit must end in a quit request with exit code 0, the same result as closing the
        // window in the window tests.
        MenuBar1::item(Window1::instance(), QStringLiteral("FileQuit"))->trigger();
        QVERIFY(App::instance()->quitRequested());
        QCOMPARE(App::instance()->exitCode(), 0);
    }

    void about()
    {
        startWithFavourites();
        const MainWindowDriver window;
        // The About window is created on demand: it is absent before the item runs and visible
        // after, while the main window stays shown.
        QVERIFY(!AboutWindow::exists());
        MenuBar1::item(window, QStringLiteral("HelpAbout"))->trigger();
        QVERIFY(AboutWindow::exists());
        QVERIFY(AboutWindow::instance()->isVisible());
        QVERIFY(window->isVisible());
    }

    // Help > "Preferences..." and the toolbar's Preferences do the same: the main window
    // goes, the preferences window comes.
    void preferences_data()
    {
        QTest::addColumn<bool>("fromToolbar");
        QTest::newRow("menu") << false;
        QTest::newRow("toolbar") << true;
    }

    void preferences()
    {
        QFETCH(bool, fromToolbar);

        startWithFavourites();
        const MainWindowDriver window;
        watchPushes(window);
        QVERIFY(!WindowP::instance()->isVisible());
        if (fromToolbar) {
            // The Preferences toolbar item is reached through its QToolButton and clicked as a
            // user would.
            auto *button = qobject_cast<QToolButton *>(
                    window.Toolbar1()->widgetForAction(window.Toolbar1()->ToolItemPreferences));
            QVERIFY(button);
            QTest::mouseClick(button, Qt::LeftButton);
        } else {
            MenuBar1::item(window, QStringLiteral("HelpPrefs"))->trigger();
        }
        QVERIFY(!window->isVisible());
        QVERIFY(WindowP::instance()->isVisible());
        // Neither path pushes a command button.
        QCOMPARE(m_pushed, QStringList());

        // Its Close brings the main window back.
        WindowP::instance()->CloseButton1_Action();
        QVERIFY(window->isVisible());
        QVERIFY(!WindowP::instance()->isVisible());
    }

    void checkUpdate()
    {
        startWithFavourites();
        const MainWindowDriver window;
        m_server->setResponse(200, "9.9.9");
        const int before = m_server->requestCount();
        // The handler returns false at once, and the check finishes later. It makes one request to
        // the version file, and the served 9.9.9 is named in the message.
        QCOMPARE(window._HelpCheckUpdate_Action(), false);
        QTRY_COMPARE(m_server->requestCount(), before + 1);
        QCOMPARE(m_server->paths().last(),
                 QStringLiteral("/quicktime/eng/apps/updates/vidorium_versioncheck.txt"));
        QTRY_COMPARE(Dialogs::messages(), QStringList{"VidoriumX Version 9.9.9 is available."});
    }

    // The View sizes set the cell width and nothing else; the scroll bar follows the grid's
    // new range, the slider stays where it was until it is moved.
    void viewSizes_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("size");

        // Each size is the cell width, and the height is three quarters of it. For example, 160
        // gives 120 and 40 gives 30.
        QTest::newRow("25%") << "View25" << 40;
        QTest::newRow("50%") << "View50" << 80;
        QTest::newRow("Normal") << "ViewNormal" << 160;
        QTest::newRow("150%") << "View150" << 240;
        QTest::newRow("200%") << "View200" << 320;
    }

    void viewSizes()
    {
        QFETCH(QString, item);
        QFETCH(int, size);

        startWithFavourites();
        const MainWindowDriver window;
        const QString folder = TestEnv::scratch() + QStringLiteral("/cells");
        QDir().mkpath(folder);
        // Twenty-four 64x48 images are made in the scratch folder. Files that already exist are
        // reused, so later rows do not recreate them.
        for (int i = 0; i < 24; ++i) {
            const QString path = folder + QStringLiteral("/shot%1.png").arg(i);
            QVERIFY(QFile::exists(path) || TestEnv::makeImage(path, QSize(64, 48)));
            window.PreviewCanvas1()->addObject(std::make_shared<FilePreviewer>(QFileInfo(path)),
                                               false);
        }
        // Start from a size other than the one asked for, scrolled down.
        window.PreviewCanvas1()->setGridSize(size == 320 ? 240 : 320);
        window.ScrollBar1()->setValue(window.ScrollBar1()->maximum());
        const int sliderBefore = window.cSlider1()->value();

        // maxScrollValue carries the new maximum first and the page step second. The scroll bar
        // must match the last emission.
        QSignalSpy ranges(window.PreviewCanvas1(), &PreviewCanvas::maxScrollValue);
        MenuBar1::item(window, item)->trigger();
        QCOMPARE(window.PreviewCanvas1()->previewWidth(), size);
        QCOMPARE(window.PreviewCanvas1()->previewHeight(), size * 3 / 4);
        QVERIFY(!ranges.isEmpty());
        QCOMPARE(window.ScrollBar1()->maximum(), ranges.last().at(0).toInt());
        QCOMPARE(window.ScrollBar1()->pageStep(), ranges.last().at(1).toInt());
        // The value started at the old maximum and must now lie within the new range.
        QVERIFY(window.ScrollBar1()->value() <= window.ScrollBar1()->maximum());
        QCOMPARE(window.cSlider1()->value(), sliderBefore);

        // The next move of the slider sets the cell width from the slider again.
        window.cSlider1()->setFocus();
        // One step right moves the slider one past its untouched value, and the cell width follows
        // the slider again. For example, a slider at 160 after View200 gives width 161, not 321.
        QTest::keyClick(window.cSlider1(), Qt::Key_Right);
        QCOMPARE(window.cSlider1()->value(), sliderBefore + 1);
        QCOMPARE(window.PreviewCanvas1()->previewWidth(), sliderBefore + 1);
    }

    void fullScreen()
    {
        startWithFavourites();
        const MainWindowDriver window;
        QAction *full = MenuBar1::item(window, QStringLiteral("WindowFull"));
        QMenu *windowMenu = MenuBar1::menu(window, QStringLiteral("WindowMenu"));
        // Opening and hiding the Window menu refreshes its items. WindowFull is expected enabled
        // only while the window is not full screen.
        const auto openWindowMenu = [&] {
            windowMenu->popup(window->mapToGlobal(QPoint(10, 10)));
            QTRY_VERIFY(windowMenu->isVisible());
            windowMenu->hide();
        };

        openWindowMenu();
        QVERIFY(full->isEnabled());
        full->trigger();
        QVERIFY(window->isFullScreen());
        openWindowMenu();
        QVERIFY(!full->isEnabled());

        // "Normal" leaves full screen first, then gives the form's size.
        MenuBar1::item(window, QStringLiteral("WindowNormal"))->trigger();
        QVERIFY(!window->isFullScreen());
        QTRY_COMPARE(window->centralWidget()->size(), QSize(816, 630));
        openWindowMenu();
        QVERIFY(full->isEnabled());

        // "Fit to Screen" leaves full screen and maximizes.
        full->trigger();
        QVERIFY(window->isFullScreen());
        MenuBar1::item(window, QStringLiteral("WindowFitScreen"))->trigger();
        QVERIFY(!window->isFullScreen());
        QVERIFY(window->isMaximized());
    }

    // Back from full screen or from filling the screen, "Normal" puts the window where it
    // stood before.
    void normalKeepsThePosition_data()
    {
        QTest::addColumn<QString>("away");
        QTest::newRow("full screen") << "WindowFull";
        QTest::newRow("fit to screen") << "WindowFitScreen";
    }

    void normalKeepsThePosition()
    {
        QFETCH(QString, away);
        startWithFavourites();
        const MainWindowDriver window;
        // The move is awaited before leaving, because the window system may apply it later.
        window->move(130, 170);
        QTRY_COMPARE(window->pos(), QPoint(130, 170));

        MenuBar1::item(window, away)->trigger();
        // Either state is accepted, since each row leaves through a different item.
        QTRY_VERIFY(window->isFullScreen() || window->isMaximized());
        MenuBar1::item(window, QStringLiteral("WindowNormal"))->trigger();

        QVERIFY(!window->isFullScreen() && !window->isMaximized());
        QTRY_COMPARE(window->pos(), QPoint(130, 170));
        QTRY_COMPARE(window->centralWidget()->size(), QSize(816, 630));
    }

    void windowNormal_data()
    {
        QTest::addColumn<bool>("maximized");
        QTest::newRow("other size") << false;
        QTest::newRow("after fit to screen") << true;
    }

    void windowNormal()
    {
        QFETCH(bool, maximized);

        startWithFavourites();
        const MainWindowDriver window;
        if (maximized) {
            // The handlers are called directly here and, like the others, return false.
            QCOMPARE(window._WindowFitScreen_Action(), false);
            QVERIFY(window->isMaximized());
        } else {
            // Resizing the frame to 1000x900 moves the content away from 816x630. The change is
            // awaited before Normal runs.
            window->resize(1000, 900);
            QTRY_VERIFY(window->centralWidget()->size() != QSize(816, 630));
        }
        const QPoint at = window->pos();
        QCOMPARE(window._WindowNormal_Action(), false);
        QVERIFY(!window->isMaximized());
        QTRY_COMPARE(window->centralWidget()->size(), QSize(816, 630));
        // The position is compared only after a plain resize. After Fit to Screen, at holds the
        // maximized position, which Normal is not expected to keep.
        if (!maximized)
            QCOMPARE(window->pos(), at);
    }

    // Each toolbar item by name: a click on a button pushes its command; the space, the
    // separators and the "URLs" button run none.
    void toolbarCommands_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("pushed");

        const auto row = [](const char *item, const char *pushed) {
            QTest::newRow(item) << QString::fromLatin1(item) << QString::fromLatin1(pushed);
        };
        row("ToolItemCreate", "CreateButton1");
        row("ToolItemDelete", "DeleteButton1");
        row("ToolItemStat", "StatButton1");
        row("ToolItemImport", "ImportButton1");
        row("ToolItemEdit", "EditButton1");
        row("ToolItemRemove", "RemoveButton1");
        row("ToolItemLaunch", "LaunchButton1");
        row("ToolItemLocate", "LocateButton1");
        row("ToolItemTrash", "TrashButton1");
        row("ToolItemPlay", "PlayButton1");
        row("ToolItemInfo", "InfoButton1");
        row("ToolItemURLMovie", "URLMovieButton1");
        // ToolItem1 to ToolItem4 push nothing. "unknown" names no action at all and goes straight
        // to Toolbar1_Action with that text.
        row("ToolItem1", "");
        row("ToolItem2", "");
        row("ToolItem3", "");
        row("ToolItem4", "");
        row("URLs", "");
        row("unknown", "");
    }

    void toolbarCommands()
    {
        QFETCH(QString, item);
        QFETCH(QString, pushed);

        startWithFavourites();
        const MainWindowDriver window;
        watchPushes(window);
        QAction *action = nullptr;
        // Actions are matched by object name. The URLs action has none, so it is taken by position
        // just below.
        for (QAction *a : window.Toolbar1()->actions()) {
            if (a->objectName() == item)
                action = a;
        }
        if (item == QLatin1String("URLs"))
            action = urlsAction(window);

        auto *button =
                action ? qobject_cast<QToolButton *>(window.Toolbar1()->widgetForAction(action))
                       : nullptr;
        // A toolbar button without a menu is clicked. The URLs action with its menu, an action
        // without a widget, or an unknown name is passed to Toolbar1_Action instead, with the
        // action's object name or the row's text.
        if (button && !action->menu())
            QTest::mouseClick(button, Qt::LeftButton);
        else
            window.Toolbar1_Action(action ? action->objectName() : item);
        QCOMPARE(m_pushed, pushed.isEmpty() ? QStringList() : QStringList{pushed});
        QVERIFY(window->isVisible());
        // No row may hide the main window or open an address.
        QVERIFY(openedAddresses().isEmpty());
    }

    // The toolbar's Import, Info and uMovie stay usable while their menu items are disabled.
    void toolbarOutlivesDisabledMenu()
    {
        startWithFavourites();
        const MainWindowDriver window;
        watchPushes(window);
        QVERIFY(bringToFront(window));
        QVERIFY(!MenuBar1::item(window, QStringLiteral("FileImport"))->isEnabled());
        QVERIFY(!MenuBar1::item(window, QStringLiteral("MovieShowMovieInfo"))->isEnabled());
        QVERIFY(!MenuBar1::item(window, QStringLiteral("OpenURLMovie"))->isEnabled());
        // The clicks go to the toolbar buttons themselves while the matching menu items are
        // disabled. Each click must push its command, in order.
        for (QAction *a : {window.Toolbar1()->ToolItemImport,
                           window.Toolbar1()->ToolItemInfo,
                           window.Toolbar1()->ToolItemURLMovie})
            QTest::mouseClick(window.Toolbar1()->widgetForAction(a), Qt::LeftButton);
        QCOMPARE(m_pushed, (QStringList{"ImportButton1", "InfoButton1", "URLMovieButton1"}));
    }

    // The "URLs" button: the eighteenth, unnamed, a drop-down of the five labels as they
    // stood at opening; a "&" in a label shows as itself.
    void urlsButton()
    {
        // The labels include an ampersand, an empty label and a repeated label. No addresses are
        // given.
        startWithFavourites({"Trailers", "Rock & Roll", "", "News", "Trailers"});
        const MainWindowDriver window;
        QCOMPARE(window.Toolbar1()->actions().size(), 18);
        QAction *urls = urlsAction(window);
        QCOMPARE(urls->objectName(), QString());
        QCOMPARE(urls->text(), QStringLiteral("URLs"));
        QCOMPARE(urls->toolTip(), QStringLiteral("Select a website to visit"));
        QVERIFY(urls->menu());
        auto *button = qobject_cast<QToolButton *>(window.Toolbar1()->widgetForAction(urls));
        QVERIFY(button);
        // InstantPopup makes a click open the menu at once instead of triggering the action.
        QCOMPARE(button->popupMode(), QToolButton::InstantPopup);

        const QList<QAction *> items = urls->menu()->actions();
        QCOMPARE(items.size(), 5);
        QCOMPARE(items.at(0)->text(), QStringLiteral("Trailers"));
        // The menu text doubles the ampersand, so Qt shows it as a literal character rather than a
        // mnemonic marker.
        QCOMPARE(items.at(1)->text(), QStringLiteral("Rock && Roll"));
        QCOMPARE(items.at(2)->text(), QString());
        QCOMPARE(items.at(3)->text(), QStringLiteral("News"));
        QCOMPARE(items.at(4)->text(), QStringLiteral("Trailers"));

        // Later changes of the labels leave the items as they are.
        App::instance()->MyLabel4 = QStringLiteral("Changed");
        QCOMPARE(items.at(3)->text(), QStringLiteral("News"));
    }

    // A click opens the menu; a choice in it opens the favourite.
    void urlsMenuByMouse()
    {
        startWithFavourites({"One", "Two", "Three", "Four", "Five"},
                            {"http://one.example/", "http://two.example/", "", "", ""});
        const MainWindowDriver window;
        watchPushes(window);
        QAction *urls = urlsAction(window);
        QMenu *menu = urls->menu();
        QAction *two = menu->actions().at(1);
        bool opened = false;
        // The button's click opens the menu in a nested event loop. The timer fires inside that
        // loop, records that the menu is open, and clicks the second item.
        QTimer::singleShot(50, menu, [&] {
            opened = menu->isVisible();
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(two).center());
        });
        QTest::mouseClick(window.Toolbar1()->widgetForAction(urls), Qt::LeftButton);
        QTRY_VERIFY(!menu->isVisible());
        QVERIFY(opened);
        // Only the second favourite's address opens, and no command button is pushed.
        QCOMPARE(openedAddresses(), QStringList{"http://two.example/"});
        QCOMPARE(m_pushed, QStringList());
    }

    // Choosing from the "URLs" menu: the first favourite whose label is the chosen text;
    // its field in the preferences window decides, its address read at start is opened,
    // and only a whole http or https address ever reaches the browser.
    void urlsMenuChoice_data()
    {
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QStringList>("addresses"); // as read at start
        QTest::addColumn<QStringList>("fields");    // the preferences window's fields now
        QTest::addColumn<int>("chosen");            // 1 to 5
        QTest::addColumn<QStringList>("opened");

        const QStringList labels{"A", "B", "C", "D", "E"};
        const auto same = [&](int k, const QString &address) {
            QStringList list(5);
            list[k - 1] = address;
            return list;
        };

        QTest::newRow("empty") << labels << same(1, "") << same(1, "") << 1 << QStringList();
        QTest::newRow("only http://")
                << labels << same(2, "http://") << same(2, "http://") << 2 << QStringList();
        QTest::newRow("https") << labels << same(3, "https://x") << same(3, "https://x") << 3
                               << QStringList{"https://x"};
        QTest::newRow("words in front") << labels << same(4, "see http://x")
                                        << same(4, "see http://x") << 4 << QStringList();
        QTest::newRow("file address")
                << labels << same(5, "file:///etc/passwd?http://")
                << same(5, "file:///etc/passwd?http://") << 5 << QStringList();
        QTest::newRow("web address") << labels << same(5, "http://www.example.org/a?b=1")
                                     << same(5, "http://www.example.org/a?b=1") << 5
                                     << QStringList{"http://www.example.org/a?b=1"};
        // The field tests, the address read at start is the one opened.
        QTest::newRow("field typed since")
                << labels << same(1, "http://old.example/") << same(1, "http://new.example/") << 1
                << QStringList{"http://old.example/"};
        QTest::newRow("field emptied since")
                << labels << same(1, "http://old.example/") << same(1, "") << 1 << QStringList();
        QTest::newRow("field filled since, no address")
                << labels << same(1, "") << same(1, "http://new.example/") << 1 << QStringList();
        // Equal labels: the first one is the favourite chosen, whichever item it was.
        QTest::newRow("equal labels")
                << QStringList{"Site", "Site", "x", "y", "z"}
                << QStringList{"http://first.example/", "http://second.example/", "", "", ""}
                << QStringList{"http://first.example/", "http://second.example/", "", "", ""} << 2
                << QStringList{"http://first.example/"};
        QTest::newRow("equal labels, first fails")
                << QStringList{"Site", "Site", "x", "y", "z"}
                << QStringList{"http://first.example/", "http://second.example/", "", "", ""}
                << QStringList{"http://", "http://second.example/", "", "", ""} << 2
                << QStringList();
        // With every label empty, any chosen item matches the first favourite, so item 4 opens the
        // first address.
        QTest::newRow("all labels empty")
                << QStringList{"", "", "", "", ""}
                << QStringList{"http://first.example/", "http://second.example/", "", "", ""}
                << QStringList{"http://first.example/", "http://second.example/", "", "", ""} << 4
                << QStringList{"http://first.example/"};
        QTest::newRow("ampersand label")
                << QStringList{"a", "Rock & Roll", "c", "d", "e"} << same(2, "http://rock.example/")
                << same(2, "http://rock.example/") << 2 << QStringList{"http://rock.example/"};
    }

    void urlsMenuChoice()
    {
        QFETCH(QStringList, labels);
        QFETCH(QStringList, addresses);
        QFETCH(QStringList, fields);
        QFETCH(int, chosen);
        QFETCH(QStringList, opened);

        startWithFavourites(labels, addresses);
        const MainWindowDriver window;
        for (int k = 1; k <= 5; ++k) {
            // Each address read at start is checked against the row before the fields are
            // overwritten. The rows where the fields differ from the addresses then test which of
            // the two is opened.
            QCOMPARE(App::instance()->favouriteUrl(k), addresses.at(k - 1));
            WindowP::instance()->urlField(k)->setText(fields.at(k - 1));
        }
        watchPushes(window);
        // The menu item is triggered directly, without opening the menu.
        urlsAction(window)->menu()->actions().at(chosen - 1)->trigger();
        QCOMPARE(openedAddresses(), opened);
        QCOMPARE(m_pushed, QStringList());
        // Choosing a favourite consults the preferences window's fields but must not show that
        // window.
        QVERIFY(!WindowP::instance()->isVisible());
    }

    // A chosen text that is no label (the labels changed since opening) opens nothing.
    void urlsMenuChoiceWithoutLabel()
    {
        startWithFavourites({"A", "B", "C", "D", "E"}, {"http://a.example/", "", "", "", ""});
        const MainWindowDriver window;
        // Renaming the first label after opening leaves the item's text "A", which now matches no
        // label, so nothing opens.
        App::instance()->MyLabel1 = QStringLiteral("Renamed");
        urlsAction(window)->menu()->actions().at(0)->trigger();
        QVERIFY(openedAddresses().isEmpty());
    }

    // The favourite buttons open the field's text when it holds "http://" and is a whole
    // http or https address; nothing else ever reaches the browser.
    void favouriteButtons_data()
    {
        QTest::addColumn<int>("k");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("opened");

        QTest::newRow("empty") << 1 << "" << QStringList();
        QTest::newRow("only http://") << 2 << "http://" << QStringList();
        QTest::newRow("https") << 3 << "https://x" << QStringList();
        QTest::newRow("words in front") << 4 << "see http://x" << QStringList();
        QTest::newRow("file address") << 5 << "file:///etc/passwd?http://" << QStringList();
        QTest::newRow("local path") << 1 << "/etc/passwd#http://" << QStringList();
        QTest::newRow("other scheme") << 2 << "ftp://x/http://" << QStringList();
        QTest::newRow("web address") << 3 << "http://x" << QStringList{"http://x"};
        QTest::newRow("with path and query") << 4 << "http://www.example.org/a/b?c=d#e"
                                             << QStringList{"http://www.example.org/a/b?c=d#e"};
        // Scheme case and surrounding blanks are accepted, and the blanks are trimmed from the
        // opened address.
        QTest::newRow("capitals") << 5 << "HTTP://www.example.org/"
                                  << QStringList{"HTTP://www.example.org/"};
        QTest::newRow("blank around") << 1 << "  http://x  " << QStringList{"http://x"};
    }

    void favouriteButtons()
    {
        QFETCH(int, k);
        QFETCH(QString, field);
        QFETCH(QStringList, opened);

        startWithFavourites({"A", "B", "C", "D", "E"});
        const MainWindowDriver window;
        // The field is set on the preferences window without showing it, and the button reads it
        // from there.
        WindowP::instance()->urlField(k)->setText(field);
        // Neither the label nor the address read at start plays a part.
        App::instance()->favouriteUrl(k) = QStringLiteral("http://elsewhere.example/");

        // push returns true because the button exists. Whether anything opens depends only on the
        // field.
        QVERIFY(window->push(QStringLiteral("OpenURLButton%1").arg(k)));
        QCOMPARE(openedAddresses(), opened);

        // The same through the menu item (enabled here, as the main window does not).
        Desktop::clearRequests();
        QAction *item = MenuBar1::item(window, QStringLiteral("OpenURLOpen%1").arg(k));
        item->setEnabled(true);
        item->trigger();
        QCOMPARE(openedAddresses(), opened);
        QVERIFY(!WindowP::instance()->isVisible());
    }

    // The maker's link opens the home page on the press; the pointer is a pointing hand
    // while over it.
    void makersLink()
    {
        startWithFavourites();
        const MainWindowDriver window;
        StaticText *link = window.KQZTText();

        // A synthetic enter event must set the pointing hand, and a leave event must restore the
        // arrow, with no real pointer movement.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), link->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(link, &enter);
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(link, &leave);
        QCOMPARE(link->cursor().shape(), Qt::ArrowCursor);

        // The address opens on the press. The release adds nothing, so exactly one request
        // remains.
        QTest::mousePress(link, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(openedAddresses(), QStringList{Maker::homePage()});
        QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(openedAddresses().size(), 1);
        // The MouseDown handler returns true when called directly.
        QCOMPARE(window.KQZTText_MouseDown(0, 0), true);
    }

    // The Open URL items carry the labels read at start.
    void openUrlItemTexts()
    {
        startWithFavourites({"Trailers", "", "C", "D", "E"});
        const MainWindowDriver window;
        QCOMPARE(MenuBar1::item(window, QStringLiteral("OpenURLOpen1"))->text(),
                 QStringLiteral("Trailers"));
        // An empty label gives an empty item text, with no placeholder.
        QCOMPARE(MenuBar1::item(window, QStringLiteral("OpenURLOpen2"))->text(), QString());
    }
};

// The moc include that follows is needed because the Q_OBJECT class is declared in this .cpp file.
VX_TEST_MAIN(TestWindow1Menus)
#include "tst_window1menus.moc"
