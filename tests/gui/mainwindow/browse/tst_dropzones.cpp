// The main window's two movie drop zones: the "Auto shot" switch between them, the file
// types each takes, and that only the shown zone takes a drop.

#include "core/catalogue/Catalog.h"
#include "core/media/FileTypes.h"
#include "core/platform/ToolRunner.h"
#include "gui/Startup.h"
#include "gui/app/App.h"
#include "gui/import/DropCanvas.h"
#include "gui/mainwindow/frame/Window1.h"
#include "gui/platform/Dialogs.h"
#include "gui/platform/FormLayout.h"
#include "gui/platform/ListBox.h"
#include "gui/platform/Pictures.h"
#include "support/MainWindowDriver.h"
#include "support/TestWindows.h"

#include <QCheckBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QSignalSpy>
#include <QUrl>

#include <sys/stat.h>

namespace {

const QRect kActiveSpot(116, 18, 64, 64);
const QRect kParkingSpot(-116, 18, 64, 64);
const QString kNoAlbum = QStringLiteral("Create a movie album at first.");

struct ZoneState
{
    QRect rect;
    bool hidden;
    bool enabled;

    bool operator==(const ZoneState &other) const
    {
        return rect == other.rect && hidden == other.hidden && enabled == other.enabled;
    }
};

ZoneState stateOf(const QWidget *zone)
{
    return {FormLayout::windowRect(zone), zone->isHidden(), zone->isEnabled()};
}

QStringList typeNames(const FileTypeList &types)
{
    QStringList names;
    for (const FileType *type : types)
        names << type->Name;
    return names;
}

} // namespace

class TestDropZones : public QObject
{
    Q_OBJECT

    QString m_files;

    static MainWindowDriver window() { return {}; }

    static void restart(const QStringList &settings = {})
    {
        Startup::shutDown();
        TestEnv::removeDataFolder();
        QVERIFY(Startup::start());
        Startup::shutDown();
        TestEnv::writeSettings(settings);
        QVERIFY(Startup::start());
        Dialogs::clearHistory();
    }

    static void addAlbum(const QString &name)
    {
        QVERIFY(Catalog::run(QStringLiteral("INSERT INTO Albums (aName, nkName) VALUES (?, ?)"),
                             {name, name}));
        QVERIFY(QDir().mkpath(QDir(App::instance()->dFdr3).filePath(name)));
        QVERIFY(window()->push(QStringLiteral("UpdateButton1")));
        QVERIFY(window()->push(QStringLiteral("UpdateButton2")));
    }

    static int movieCount()
    {
        QSqlQuery query = Catalog::newQuery();
        if (!Catalog::exec(query, QStringLiteral("SELECT count(*) FROM Movies")) || !query.next())
            return -1;
        return query.value(0).toInt();
    }

    // The shown zone stands at the shared spot, the other one is parked out of the window.
    static void verifyLayout(bool autoShot)
    {
        const MainWindowDriver w = window();
        DropCanvas *shown = autoShot ? w.DropCanvas1() : w.DropCanvas0();
        DropCanvas *parked = autoShot ? w.DropCanvas0() : w.DropCanvas1();
        QCOMPARE(w.CheckBox1()->isChecked(), autoShot);

        QCOMPARE(FormLayout::windowRect(shown), kActiveSpot);
        QVERIFY(shown->isVisible());
        QVERIFY(shown->isEnabled());
        QVERIFY(FormLayout::windowRect(w.Canvas1()).contains(kActiveSpot));
        QWidget *atSpot = w->centralWidget()->childAt(kActiveSpot.center());
        QVERIFY(atSpot == shown || shown->isAncestorOf(atSpot));

        QCOMPARE(FormLayout::windowRect(parked), kParkingSpot);
        QVERIFY(parked->isHidden());
        QVERIFY(!parked->isEnabled());
        // Wholly left of the window's edge.
        QVERIFY(FormLayout::windowRect(parked).right() < 0);
    }

    // A user's click on the box.
    static void clickAutoShot()
    {
        QCheckBox *box = window().CheckBox1();
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
    }

    // A file of that name; the zones judge a file by its name.
    QString file(const QString &name) const
    {
        const QString path = QDir(m_files).filePath(name);
        QFile f(path);
        if (!f.exists() && f.open(QIODevice::WriteOnly))
            f.write("not looked at\n");
        return path;
    }

    // Whether the zone takes a drag of the file as the desktop offers it.
    static bool takesDrag(DropCanvas *zone, const QString &path)
    {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        QDragEnterEvent enter(
                QPoint(32, 32), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(zone, &enter);
        return enter.isAccepted();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_files = TestEnv::scratch() + QStringLiteral("/zones");
        QVERIFY(QDir().mkpath(m_files));
    }

    void init() { Dialogs::clearHistory(); }
    void cleanup() { Startup::shutDown(); }

    // Each zone registers its entries of the file-type table in its own order.
    void acceptSets()
    {
        restart();
        QCOMPARE(typeNames(window().DropCanvas0()->acceptedTypes()),
                 (QStringList{
                         "video/3gpp",     "video/3gpp2",    "video/avi",       "video/flc",
                         "video/mp4",      "video/mpeg",     "video/msvideo",   "video/quicktime",
                         "video/sd-video", "video/x-dv",     "video/x-m4v",     "video/x-mpeg",
                         "video/x-ms-asf", "video/x-ms-asx", "video/x-ms-wm",   "video/x-ms-wmv",
                         "video/x-ms-wmx", "video/x-ms-wvx", "video/x-msvideo", "video/mkv",
                         "video/swf",      "video/flv",      "video/divx"}));
        QCOMPARE(typeNames(window().DropCanvas1()->acceptedTypes()),
                 (QStringList{"video/3gpp",
                              "video/3gpp2",
                              "video/mp4",
                              "video/quicktime",
                              "video/x-dv",
                              "video/x-m4v",
                              "video/mkv",
                              "video/avi",
                              "video/mpeg",
                              "video/x-mpeg",
                              "video/msvideo",
                              "video/x-ms-asf",
                              "video/x-ms-asx",
                              "video/x-ms-wm",
                              "video/x-ms-wmv",
                              "video/x-ms-wmx",
                              "video/x-ms-wvx",
                              "video/x-msvideo",
                              "video/divx"}));
        // The sets stay as they were whatever the switch does.
        window().CheckBox1()->setChecked(true);
        window().CheckBox1()->setChecked(false);
        QCOMPARE(window().DropCanvas0()->acceptedTypes().size(), 23);
        QCOMPARE(window().DropCanvas1()->acceptedTypes().size(), 19);
    }

    void pictures()
    {
        restart();
        const QImage picture = Pictures::image(QStringLiteral("DropMovbox.png"));
        QVERIFY(!picture.isNull());
        QCOMPARE(picture.size(), QSize(64, 64));
        for (DropCanvas *zone : {window().DropCanvas0(), window().DropCanvas1()}) {
            QCOMPARE(zone->backdrop().toImage().convertToFormat(picture.format()), picture);
            QCOMPARE(zone->size(), QSize(64, 64));
        }
    }

    // The box's value, set by code or by a click, places the zones.
    void autoShotSwitch_data()
    {
        QTest::addColumn<QList<bool>>("values");
        QTest::addColumn<bool>("click");

        QTest::newRow("on") << QList<bool>{true} << false;
        QTest::newRow("on, off") << QList<bool>{true, false} << false;
        QTest::newRow("on, off, on") << QList<bool>{true, false, true} << false;
        QTest::newRow("clicked on") << QList<bool>{true} << true;
        QTest::newRow("clicked on, clicked off") << QList<bool>{true, false} << true;
    }

    void autoShotSwitch()
    {
        QFETCH(QList<bool>, values);
        QFETCH(bool, click);

        restart();
        for (bool value : values) {
            if (click) {
                clickAutoShot();
                QCOMPARE(window().CheckBox1()->isChecked(), value);
            } else {
                window().CheckBox1()->setChecked(value);
            }
            verifyLayout(value);
        }
        // DropCanvas1 never goes back to its place in the form.
        QVERIFY(FormLayout::windowRect(window().DropCanvas1()) != QRect(828, 48, 64, 64));
    }

    // Running the switch again with the value it already has changes nothing.
    void switchTwiceWithOneValue_data()
    {
        QTest::addColumn<bool>("value");
        QTest::newRow("on") << true;
        QTest::newRow("off") << false;
    }

    void switchTwiceWithOneValue()
    {
        QFETCH(bool, value);

        restart();
        window().CheckBox1()->setChecked(!value);
        window().CheckBox1()->setChecked(value);
        const ZoneState zone0 = stateOf(window().DropCanvas0());
        const ZoneState zone1 = stateOf(window().DropCanvas1());

        window().CheckBox1_Action();
        QVERIFY(stateOf(window().DropCanvas0()) == zone0);
        QVERIFY(stateOf(window().DropCanvas1()) == zone1);
        window().CheckBox1()->setChecked(value);
        QVERIFY(stateOf(window().DropCanvas0()) == zone0);
        QVERIFY(stateOf(window().DropCanvas1()) == zone1);
        verifyLayout(value);
    }

    // Started with "Auto shot" on, unchecking the box gives the shared spot back to the
    // manual zone, which takes drops again.
    void startedWithAutoShotThenOff()
    {
        restart({"100", "120", "0", "0", "1", "0", "0"});
        verifyLayout(true);
        QSignalSpy manual(window().DropCanvas0(), &DropCanvas::DropObject);
        QVERIFY(!window().DropCanvas0()->dropFiles({file(QStringLiteral("movie.mov"))}));
        QCOMPARE(manual.size(), 0);

        clickAutoShot();
        verifyLayout(false);
        QVERIFY(window().DropCanvas0()->dropFiles({file(QStringLiteral("movie.mov"))}));
        QCOMPARE(manual.size(), 1);
    }

    // Which zone takes a file, judged by its type; a zone that takes it raises its drop.
    void whichZoneTakesAFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("manualZone");
        QTest::addColumn<bool>("autoShotZone");

        for (const char *name : {"movie.flv", "movie.swf", "movie.flc", "movie.sdv"})
            QTest::newRow(name) << QString::fromLatin1(name) << true << false;
        for (const char *name : {"movie.mov", "movie.mp4", "movie.avi", "movie.mkv", "movie.divx"})
            QTest::newRow(name) << QString::fromLatin1(name) << true << true;
        for (const char *name : {"picture.jpg",
                                 "picture.png",
                                 "picture.tif",
                                 "picture.bmp",
                                 "picture.jp2",
                                 "document.pdf",
                                 "notes.txt"})
            QTest::newRow(name) << QString::fromLatin1(name) << false << false;
    }

    void whichZoneTakesAFile()
    {
        QFETCH(QString, name);
        QFETCH(bool, manualZone);
        QFETCH(bool, autoShotZone);

        restart();
        const QString path = file(name);

        // "Auto shot" off: the manual zone is the shown one.
        QSignalSpy manual(window().DropCanvas0(), &DropCanvas::DropObject);
        QCOMPARE(takesDrag(window().DropCanvas0(), path), manualZone);
        QCOMPARE(window().DropCanvas0()->dropFiles({path}), manualZone);
        QCOMPARE(manual.size(), manualZone ? 1 : 0);
        if (manualZone)
            QCOMPARE(manual.at(0).at(0).toStringList(), QStringList{path});

        // "Auto shot" on. With no album, an import that starts stops at once, saying so.
        window().CheckBox1()->setChecked(true);
        Dialogs::clearHistory();
        QSignalSpy automatic(window().DropCanvas1(), &DropCanvas::DropObject);
        QCOMPARE(takesDrag(window().DropCanvas1(), path), autoShotZone);
        QCOMPARE(window().DropCanvas1()->dropFiles({path}), autoShotZone);
        QCOMPARE(automatic.size(), autoShotZone ? 1 : 0);
        QCOMPARE(Dialogs::messages(), autoShotZone ? QStringList{kNoAlbum} : QStringList());
        QCOMPARE(movieCount(), 0);
    }

    // Only a regular file is a movie: a pipe, a folder or a device named like a movie is
    // refused by both zones, at once, as a file of the wrong type is. A link to a regular
    // file is taken.
    void specialFilesNamedLikeMovies_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("taken");
        QTest::newRow("pipe") << "pipe" << false;
        QTest::newRow("folder") << "folder" << false;
        QTest::newRow("device") << "device" << false;
        QTest::newRow("link to a pipe") << "link to a pipe" << false;
        QTest::newRow("missing file") << "missing" << false;
        QTest::newRow("link to a regular file") << "link to a file" << true;
    }

    void specialFilesNamedLikeMovies()
    {
        QFETCH(QString, kind);
        QFETCH(bool, taken);

        restart();
        addAlbum(QStringLiteral("Holidays"));
        window().Listbox1()->setListIndex(0);
        const QString folder = QDir(m_files).filePath(QStringLiteral("special-") + kind);
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        const QString path = QDir(folder).filePath(QStringLiteral("x.mp4"));
        const QString pipe = QDir(folder).filePath(QStringLiteral("pipe.mp4"));
        if (kind.contains(QLatin1String("pipe")))
            QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        if (kind == QLatin1String("pipe"))
            QVERIFY(QFile::rename(pipe, path));
        else if (kind == QLatin1String("link to a pipe"))
            QVERIFY(QFile::link(pipe, path));
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(path));
        else if (kind == QLatin1String("device"))
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        else if (kind == QLatin1String("link to a file"))
            QVERIFY(QFile::link(file(QStringLiteral("regular.mp4")), path));

        for (const bool autoShot : {false, true}) {
            window().CheckBox1()->setChecked(autoShot);
            DropCanvas *zone = autoShot ? window().DropCanvas1() : window().DropCanvas0();
            QSignalSpy dropped(zone, &DropCanvas::DropObject);
            QElapsedTimer clock;
            clock.start();
            QCOMPARE(takesDrag(zone, path), taken);
            if (taken)
                continue; // what a taken file goes on to is the import's matter
            QVERIFY(!zone->dropFiles({path}));
            // No tool ran on it until its time ran out, as one reading a pipe or a device would.
            QVERIFY2(clock.elapsed() < ToolRunner::DefaultTimeoutMs / 2,
                     qPrintable(QString::number(clock.elapsed())));
            QCOMPARE(dropped.size(), 0);
            QCOMPARE(Dialogs::messages(), QStringList());
            QCOMPARE(movieCount(), 0);
        }
    }

    // The hidden zone never receives a drop, even of a movie it would take.
    void hiddenZoneTakesNoDrop_data()
    {
        QTest::addColumn<QList<bool>>("values");
        QTest::addColumn<bool>("autoShot");

        QTest::newRow("as the window opens") << QList<bool>{} << false;
        QTest::newRow("auto shot on") << QList<bool>{true} << true;
        QTest::newRow("auto shot on, then off") << QList<bool>{true, false} << false;
    }

    void hiddenZoneTakesNoDrop()
    {
        QFETCH(QList<bool>, values);
        QFETCH(bool, autoShot);

        restart();
        // With an album selected, a drop that reached the import would store a profile.
        addAlbum(QStringLiteral("Holidays"));
        window().Listbox1()->setListIndex(0);
        for (bool value : values)
            window().CheckBox1()->setChecked(value);
        DropCanvas *hidden = autoShot ? window().DropCanvas0() : window().DropCanvas1();
        QVERIFY(hidden->isHidden());
        QVERIFY(!FormLayout::windowRect(hidden).intersects(
                        FormLayout::windowRect(window().Canvas1())) ||
                FormLayout::windowRect(hidden).right() < 0);

        QSignalSpy dropped(hidden, &DropCanvas::DropObject);
        QVERIFY(!hidden->dropFiles({file(QStringLiteral("movie.mp4"))}));
        QCOMPARE(dropped.size(), 0);
        QCOMPARE(Dialogs::messages(), QStringList());
        QCOMPARE(movieCount(), 0);
    }
};

VX_TEST_MAIN(TestDropZones)
#include "tst_dropzones.moc"
