/*
 * Exercises the main window through QtTest: the name, kind, position and visibility of each
 * control; its start-up values; how settings lines shape its opening; the version check; pushing
 * command buttons by name; resizing; and closing. Each test restarts the application with
 * restart(), then wraps the live main window in a MainWindowDriver and finds widgets by object
 * name. initTestCase creates one LocalHttpServer and makes it VersionCheck's base, so the update
 * checks in this file reach it and its request count and paths can be compared. Dialogs keeps a
 * message history, which init clears and the tests compare against.
 */
#include "core/web/HTTPSocket.h"
#include "core/web/VersionCheck.h"
#include "gui/Startup.h"
#include "gui/app/App.h"
#include "gui/app/Toolbar1.h"
#include "gui/controls/PreviewCanvas.h"
#include "gui/controls/cSlider.h"
#include "gui/import/DropCanvas.h"
#include "gui/mainwindow/frame/Window1.h"
#include "gui/platform/Dialogs.h"
#include "gui/platform/FormLayout.h"
#include "gui/platform/ListBox.h"
#include "gui/platform/StaticText.h"
#include "support/Contrast.h"
#include "support/LocalHttpServer.h"
#include "support/MainWindowDriver.h"
#include "support/TestWindows.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkReply>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVideoWidget>

namespace {

// The expected dialog text when the served version is not newer than the application's own. Both
// the start-up check and the "same" and "older" update rows use it.
const QString kNoUpdate = QStringLiteral(
        "There is no update available.  You are currently running the latest version of VidoriumX");
// The message that most failing update rows expect: a bad status, a redirect, an empty or
// line-ended body, or no server listening.
const QString kCheckFailed = QStringLiteral("An error occured\n\nFailed to check for new updates.");

// Gives each test a fresh first run. The data folder is removed, and one start and shut-down
// recreates it. The given settings lines are written into it before the second start, so the
// start-up under test reads exactly these lines. An empty list still goes through writeSettings,
// as the "no lines" row needs.
void restart(const QStringList &settings)
{
    Startup::shutDown();
    TestEnv::removeDataFolder();
    QVERIFY(Startup::start());
    Startup::shutDown();
    TestEnv::writeSettings(settings);
    // The history is cleared after the first run, so only messages from the tested start-up are
    // compared, such as kNoUpdate from a start-up update check.
    Dialogs::clearHistory();
    QVERIFY(Startup::start());
}

} // namespace

// A QtTest object. Its private slots run in declaration order: initTestCase once, then init and
// cleanup around each test function and each data row.
class TestWindow1 : public QObject
{
    Q_OBJECT

    LocalHttpServer *m_server = nullptr;

private Q_SLOTS:
    // Starts the local server once for the whole class and points VersionCheck at its base
    // address. Update checks in this file then land on this server. updateCheckWithoutServer is
    // the only test that changes the base, and it restores it.
    void initTestCase()
    {
        m_server = new LocalHttpServer(this);
        QVERIFY(m_server->listen());
        VersionCheck::setBase(m_server->baseAddress());
    }

    // Every test starts with an empty message history and ends with the application shut down, so
    // the next restart begins from a stopped application.
    void init() { Dialogs::clearHistory(); }
    void cleanup() { Startup::shutDown(); }

    // The texts on the panel and along the bottom edge read on the ground drawn behind
    // them, also after the window grows.
    void textsReadOnTheirGround_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QSize>("windowSize");
        // Each of the three labels is checked at the form's own content size, 816x630, and at a
        // larger 1000x800. This also covers the ground behind labels that moved when the window
        // grew.
        for (const char *label : {"StaticText01", "StaticText02", "KQZTText"}) {
            QTest::newRow(label) << label << QSize(816, 630);
            QTest::newRow(QByteArray(label) + " grown") << label << QSize(1000, 800);
        }
    }

    void textsReadOnTheirGround()
    {
        QFETCH(QString, label);
        QFETCH(QSize, windowSize);
        restart({});
        const MainWindowDriver w;
        FormLayout::setContentSize(w, windowSize);
        // setContentSize may take effect later through the window system, so the size is polled
        // before anything is grabbed.
        QTRY_COMPARE(w->centralWidget()->size(), windowSize);
        auto *text = w->findChild<QLabel *>(label);
        QVERIFY(text);

        // The label's rectangle is mapped into central-widget coordinates and the central widget
        // is grabbed there. The picture therefore shows the text together with what is painted
        // beneath it, not the label alone.
        const QRect where(text->mapTo(w->centralWidget(), QPoint(0, 0)), text->size());
        const QImage shown = w->centralWidget()->grab(where).toImage();
        const QColor ink = text->palette().color(text->foregroundRole());
        // The ink must be white. The ratio check then requires the ground under it to be dark
        // enough to reach 4.5.
        QCOMPARE(ink, QColor(Qt::white));
        const double ratio = Contrast::ratio(ink, Contrast::groundOf(shown));
        // When the check fails, the measured ratio is printed as the message.
        QVERIFY2(ratio >= 4.5, qPrintable(QString::number(ratio)));
    }

    // Each row names a control, the class it must inherit, its rectangle in window coordinates as
    // FormLayout reports it, and whether it is shown. Rows with x at 828 or beyond, y at -52 or
    // -18, or negative x place controls outside the 816x630 content. Most of those are hidden, but
    // VideoButton1 at 1102,-52 is expected not hidden.
    void form_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<bool>("shown");

        QTest::newRow("grid") << "PreviewCanvas1"
                              << "PreviewCanvas" << QRect(205, 5, 590, 350) << true;
        QTest::newRow("scroll bar") << "ScrollBar1"
                                    << "QScrollBar" << QRect(801, 0, 16, 600) << true;
        QTest::newRow("slider") << "cSlider1"
                                << "cSlider" << QRect(545, 608, 200, 27) << true;
        QTest::newRow("album list") << "Listbox1"
                                    << "ListBox" << QRect(0, 155, 200, 440) << true;
        QTest::newRow("panel") << "Canvas1"
                               << "Canvas" << QRect(0, 5, 200, 150) << true;
        QTest::newRow("auto shot") << "CheckBox1"
                                   << "QCheckBox" << QRect(20, 23, 90, 20) << true;
        QTest::newRow("auto shot label") << "StaticText01"
                                         << "QLabel" << QRect(40, 23, 65, 20) << true;
        QTest::newRow("manual zone") << "DropCanvas0"
                                     << "DropCanvas" << QRect(116, 18, 64, 64) << true;
        QTest::newRow("auto info label") << "StaticText02"
                                         << "QLabel" << QRect(40, 50, 65, 20) << true;
        QTest::newRow("auto info") << "CheckBox2"
                                   << "QCheckBox" << QRect(20, 50, 90, 20) << true;
        QTest::newRow("auto zone") << "DropCanvas1"
                                   << "DropCanvas" << QRect(828, 48, 64, 64) << false;
        QTest::newRow("small cells") << "SizeACanvas"
                                     << "Canvas" << QRect(510, 606, 20, 18) << true;
        QTest::newRow("large cells") << "SizeBCanvas"
                                     << "Canvas" << QRect(760, 601, 35, 31) << true;
        QTest::newRow("movie list") << "Listbox2"
                                    << "ListBox" << QRect(205, 360, 590, 235) << true;
        QTest::newRow("maker's link") << "KQZTText"
                                      << "StaticText" << QRect(0, 606, 100, 20) << true;
        QTest::newRow("albums copy") << "Listbox1X"
                                     << "ListBox" << QRect(828, 120, 467, 67) << false;
        QTest::newRow("movies copy") << "Listbox2X"
                                     << "ListBox" << QRect(828, 195, 590, 47) << false;
        QTest::newRow("report") << "OutputField"
                                << "QPlainTextEdit" << QRect(828, 366, 290, 101) << false;
        QTest::newRow("report rows") << "OutputListbox"
                                     << "ListBox" << QRect(828, 479, 290, 116) << false;
        QTest::newRow("player") << "MoviePlayer1"
                                << "QVideoWidget" << QRect(828, 254, 100, 100) << false;
        QTest::newRow("update albums") << "UpdateButton1"
                                       << "QPushButton" << QRect(0, -52, 66, 20) << false;
        QTest::newRow("change album") << "ChangeButton1"
                                      << "QPushButton" << QRect(400, -52, 66, 20) << false;
        QTest::newRow("video tracks") << "VideoButton1"
                                      << "QPushButton" << QRect(1102, -52, 66, 20) << true;
        QTest::newRow("favourite 5") << "OpenURLButton5"
                                     << "QPushButton" << QRect(1622, -52, 76, 20) << false;
        QTest::newRow("export") << "ExportButton1"
                                << "QPushButton" << QRect(954, -18, 60, 20) << false;
        QTest::newRow("album field") << "AlbumField"
                                     << "QLineEdit" << QRect(-58, 244, 40, 22) << false;
        QTest::newRow("time field") << "TimeField"
                                    << "QLineEdit" << QRect(-58, 542, 40, 22) << false;
        QTest::newRow("index field") << "IndexField"
                                     << "QLineEdit" << QRect(-103, 269, 40, 22) << false;
    }

    void form()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QRect, rect);
        QFETCH(bool, shown);

        restart({});
        const MainWindowDriver window;
        auto *control = window->findChild<QWidget *>(name);
        QVERIFY2(control, qPrintable(name));
        // inherits() takes the class name from the kind column, so a subclass also passes. On
        // failure, the control's actual class name is printed.
        QVERIFY2(control->inherits(kind.toLatin1().constData()),
                 control->metaObject()->className());
        QCOMPARE(FormLayout::windowRect(control), rect);
        // isHidden reports the widget's own hidden flag, so this compares what the form set for
        // the control itself.
        QCOMPARE(!control->isHidden(), shown);
    }

    // Checks the values right after a plain start with no settings lines: the title, the content
    // size and its limits, the slider range 60 to 320 starting at 160, one column heading, the
    // copy list's 13 columns, the record fields, label texts, and which file types each drop zone
    // takes.
    void formValues()
    {
        restart({});
        const MainWindowDriver window;
        QCOMPARE(window->windowTitle(), QStringLiteral("VidoriumX"));
        QCOMPARE(window->centralWidget()->size(), QSize(816, 630));
        QCOMPARE(window->centralWidget()->minimumSize(), QSize(410, 400));
        QCOMPARE(window->centralWidget()->maximumSize(), QSize(1920, 1200));
        QCOMPARE(window.cSlider1()->minimum(), 60);
        QCOMPARE(window.cSlider1()->maximum(), 320);
        QCOMPARE(window.cSlider1()->value(), 160);
        QVERIFY(window.cSlider1()->AllowAbort);
        QCOMPARE(window.Listbox2()->Heading(6), QStringLiteral("Size"));
        QCOMPARE(window.Listbox2X()->columnCount(), 13);
        QCOMPARE(window.mOrderField()->text(), QStringLiteral("0"));
        // mOrderField alone may hold text, the "0" compared above. Every other record field must
        // start empty.
        for (QLineEdit *field : window.recordFields())
            QVERIFY(field == window.mOrderField() || field->text().isEmpty());
        QCOMPARE(window.StaticText01()->text(), QStringLiteral("Auto shot"));
        QCOMPARE(window.KQZTText()->text(), QStringLiteral("Quillsby"));
        QVERIFY(window.Toolbar1()->isVisible());
        // The two drop zones differ in the types they take: DropCanvas0 takes .flv and DropCanvas1
        // refuses it but takes .divx.
        QVERIFY(window.DropCanvas0()->accepts(QStringLiteral("x.flv")));
        QVERIFY(!window.DropCanvas1()->accepts(QStringLiteral("x.flv")));
        QVERIFY(window.DropCanvas1()->accepts(QStringLiteral("x.divx")));
    }

    // Each settings list is seven lines. Across the rows, only the fourth and fifth lines vary. A
    // fourth line of "1" or "1.0" leads to one update request, while "0" or "2" lead to none. A
    // fifth line of "1" checks the auto-shot box, while "0" or "2" leave it clear. An empty list
    // behaves like all off.
    void openingFromSettings_data()
    {
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<bool>("autoShot");
        QTest::addColumn<int>("requests");

        QTest::newRow("all off") << QStringList{"100", "120", "0", "0", "0", "0", "0"} << false
                                 << 0;
        QTest::newRow("auto shot")
                << QStringList{"100", "120", "0", "0", "1", "0", "0"} << true << 0;
        QTest::newRow("update at start")
                << QStringList{"100", "120", "0", "1", "0", "0", "0"} << false << 1;
        QTest::newRow("update flag 1.0")
                << QStringList{"100", "120", "0", "1.0", "1", "0", "0"} << true << 1;
        QTest::newRow("update flag 2")
                << QStringList{"100", "120", "0", "2", "2", "0", "0"} << false << 0;
        QTest::newRow("no lines") << QStringList{} << false << 0;
    }

    void openingFromSettings()
    {
        QFETCH(QStringList, settings);
        QFETCH(bool, autoShot);
        QFETCH(int, requests);

        // The server answers 1.0.0, so a start-up check ends in kNoUpdate, as the branch with
        // requests expects.
        m_server->setResponse(200, "1.0.0");
        // The count is taken before restart because the server lives across tests and earlier
        // tests have already added requests.
        const int before = m_server->requestCount();
        restart(settings);
        const MainWindowDriver window;
        QCOMPARE(window.CheckBox1()->isChecked(), autoShot);
        // The zone that matches the auto-shot state must sit at 116,18, shown and enabled, and the
        // other must be hidden. With auto shot on, DropCanvas0 ends at -116,18. Otherwise
        // DropCanvas1 keeps its form place, 828,48.
        DropCanvas *shown = autoShot ? window.DropCanvas1() : window.DropCanvas0();
        DropCanvas *other = autoShot ? window.DropCanvas0() : window.DropCanvas1();
        QCOMPARE(FormLayout::windowRect(shown).topLeft(), QPoint(116, 18));
        QVERIFY(!shown->isHidden());
        QVERIFY(shown->isEnabled());
        QVERIFY(other->isHidden());
        QCOMPARE(FormLayout::windowRect(other).topLeft(),
                 autoShot ? QPoint(-116, 18) : QPoint(828, 48));

        // The frame is copied once; later moves do not change it.
        App *app = App::instance();
        // AppWidth, AppLeft and AppTop hold the frame copied at opening. Moving the window by
        // 40,30 leaves AppLeft exactly 40 behind the window's x.
        QCOMPARE(app->AppWidth, 816);
        QCOMPARE(app->AppLeft, window->x());
        QCOMPARE(app->AppTop, window->y());
        window->move(window->x() + 40, window->y() + 30);
        QCOMPARE(app->AppLeft + 40, window->x());

        // When a request is expected, the count must rise by exactly that many, and only kNoUpdate
        // may appear. The last path must be the version file on the server.
        if (requests) {
            QTRY_COMPARE(m_server->requestCount(), before + requests);
            QTRY_COMPARE(Dialogs::messages(), QStringList{kNoUpdate});
            QCOMPARE(m_server->paths().last(),
                     QStringLiteral("/quicktime/eng/apps/updates/vidorium_versioncheck.txt"));
        } else {
            // No request was made, so none can reach the server later.
            const auto *check = window->findChild<HTTPSocket *>(QStringLiteral("UpdateCheck"));
            // The socket is found by its object name, UpdateCheck. An empty list of QNetworkReply
            // children of it is taken to mean no request is in flight.
            QVERIFY(check);
            QVERIFY(check->findChildren<QNetworkReply *>().isEmpty());
            QCOMPARE(m_server->requestCount(), before);
        }
    }

    // Each row pairs a server answer with the application's own version and the one message
    // expected. A newer served version is named in the message. Same or older gives kNoUpdate. A
    // trailing line end, an empty body, and statuses 404, 500 or 302 give kCheckFailed. Own
    // version 1.2.10 against a served 1.2.4 expects a third, differently worded error.
    void updateCheck_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("ownVersion");
        QTest::addColumn<QString>("message");

        QTest::newRow("newer") << 200 << QByteArray("1.2.4") << "1.2.3"
                               << "VidoriumX Version 1.2.4 is available.";
        QTest::newRow("same") << 200 << QByteArray("1.2.3") << "1.2.3" << kNoUpdate;
        QTest::newRow("older") << 200 << QByteArray("1.2.2") << "1.2.3" << kNoUpdate;
        QTest::newRow("line end") << 200 << QByteArray("1.2.4\n") << "1.2.3" << kCheckFailed;
        QTest::newRow("empty") << 200 << QByteArray("") << "1.2.3" << kCheckFailed;
        QTest::newRow("own version too long")
                << 200 << QByteArray("1.2.4") << "1.2.10"
                << "An error has occured.\n\nFailed to check for new updates...";
        QTest::newRow("not found") << 404 << QByteArray("1.2.4") << "1.2.3" << kCheckFailed;
        QTest::newRow("server error") << 500 << QByteArray("oops!") << "1.2.3" << kCheckFailed;
        QTest::newRow("moved elsewhere") << 302 << QByteArray("") << "1.2.3" << kCheckFailed;
    }

    void updateCheck()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, ownVersion);
        QFETCH(QString, message);

        restart({});
        // The version is set after restart, so the started application holds it when the check
        // runs.
        App::instance()->LongVersion = ownVersion;
        // Only the 302 row sends a Location header. It points at a host under the reserved
        // .invalid domain, which does not resolve, and the row still expects kCheckFailed.
        m_server->setResponse(status,
                              body,
                              status == 302
                                      ? QByteArray("Location: http://elsewhere.invalid/x.txt\r\n")
                                      : QByteArray());
        // A temporary driver is enough. The check finishes asynchronously, and its result is read
        // from the dialog history by polling.
        MainWindowDriver().startUpdateCheck();
        QTRY_COMPARE(Dialogs::messages(), QStringList{message});
    }

    void updateCheckWithoutServer()
    {
        restart({});
        // Nothing listens on the discard port of the loopback interface.
        VersionCheck::setBase(QStringLiteral("http://127.0.0.1:9"));
        MainWindowDriver().startUpdateCheck();
        // The base is restored right after the check starts, so a failing assertion below cannot
        // leave later tests pointed at port 9. The expected kCheckFailed shows the started check
        // kept the port-9 address.
        VersionCheck::setBase(m_server->baseAddress());
        QTRY_COMPARE(Dialogs::messages(), QStringList{kCheckFailed});
    }

    // push() runs a button's clicked handlers at once and returns whether the named button exists.
    // A push inside a handler finishes the inner button's handlers before the outer handler
    // continues, which gives the order begins, audio, ends.
    void pushRunsAtOnceAndNests()
    {
        restart({});
        const MainWindowDriver window;
        QStringList ran;
        connect(window.button(QStringLiteral("VideoButton1")), &QPushButton::clicked, this, [&] {
            ran << QStringLiteral("video begins");
            window->push(QStringLiteral("AudioButton1"));
            ran << QStringLiteral("video ends");
        });
        connect(window.button(QStringLiteral("AudioButton1")), &QPushButton::clicked, this, [&] {
            ran << QStringLiteral("audio");
        });
        // VideoButton1 is either not visible or placed above the content at y -52, so a user click
        // cannot reach it. push works all the same.
        QVERIFY(window.button(QStringLiteral("VideoButton1"))->isVisible() == false ||
                FormLayout::windowRect(window.button(QStringLiteral("VideoButton1"))).top() < 0);
        QVERIFY(window->push(QStringLiteral("VideoButton1")));
        QCOMPARE(ran, (QStringList{"video begins", "audio", "video ends"}));

        // An invisible button runs as well.
        bool exported = false;
        connect(window.button(QStringLiteral("ExportButton1")), &QPushButton::clicked, this, [&] {
            exported = true;
        });
        QVERIFY(window.button(QStringLiteral("ExportButton1"))->isHidden());
        window->push(QStringLiteral("ExportButton1"));
        QVERIFY(exported);
        // An unknown name makes push return false without running anything.
        QVERIFY(!window->push(QStringLiteral("NoSuchButton")));
    }

    // Growing the content by 200x100, from 816x630 to 1016x730, shows how each control is
    // anchored. The grid widens by 200. The movie list widens by 200 and grows 100 taller. The
    // scroll bar moves 200 right and grows 100 taller. The slider and both size canvases move 200
    // right and 100 down. The link only moves down. The album list grows 100 taller. The panel and
    // DropCanvas0 stay put.
    void resizingKeepsTheLocks()
    {
        restart({});
        const MainWindowDriver window;
        FormLayout::setContentSize(window, QSize(1016, 730));
        QTRY_COMPARE(window->centralWidget()->size(), QSize(1016, 730));
        QCOMPARE(FormLayout::windowRect(window.PreviewCanvas1()), QRect(205, 5, 790, 350));
        QCOMPARE(FormLayout::windowRect(window.ScrollBar1()), QRect(1001, 0, 16, 700));
        QCOMPARE(FormLayout::windowRect(window.cSlider1()), QRect(745, 708, 200, 27));
        QCOMPARE(FormLayout::windowRect(window.Listbox1()), QRect(0, 155, 200, 540));
        QCOMPARE(FormLayout::windowRect(window.Canvas1()), QRect(0, 5, 200, 150));
        QCOMPARE(FormLayout::windowRect(window.SizeACanvas()), QRect(710, 706, 20, 18));
        QCOMPARE(FormLayout::windowRect(window.SizeBCanvas()), QRect(960, 701, 35, 31));
        QCOMPARE(FormLayout::windowRect(window.Listbox2()), QRect(205, 360, 790, 335));
        QCOMPARE(FormLayout::windowRect(window.KQZTText()), QRect(0, 706, 100, 20));
        QCOMPARE(FormLayout::windowRect(window.DropCanvas0()), QRect(116, 18, 64, 64));

        // The content never goes below the form's minimum.
        FormLayout::setContentSize(window, QSize(200, 100));
        // A request for 200x100 is raised to 410x400, the minimum that formValues checks.
        QTRY_COMPARE(window->centralWidget()->size(), QSize(410, 400));
    }

    // close() must be accepted and turn into a quit request with exit code 0.
    void closingQuits()
    {
        restart({});
        QVERIFY(Window1::instance()->close());
        QVERIFY(App::instance()->quitRequested());
        QCOMPARE(App::instance()->exitCode(), 0);
    }
};

// The moc include that follows is needed because the Q_OBJECT class is declared in this .cpp file.
VX_TEST_MAIN(TestWindow1)
#include "tst_window1.moc"
