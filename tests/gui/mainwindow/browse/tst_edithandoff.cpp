// The main window's Edit command on the running application: its guards, what it puts
// into the profile editor, the screenshot's thumbnail, and the beep for a screenshot that
// cannot be shown.

#include "core/catalogue/Catalog.h"
#include "core/import/ScreenshotImage.h"
#include "core/media/PictureReader.h"
#include "core/platform/WorkerThreads.h"
#include "gui/Startup.h"
#include "gui/app/App.h"
#include "gui/app/MenuBar1.h"
#include "gui/controls/PreviewCanvas.h"
#include "gui/editors/Window1e.h"
#include "gui/import/DropCanvas.h"
#include "gui/import/ScreenshotDrop.h"
#include "gui/mainwindow/frame/Window1.h"
#include "gui/platform/Beep.h"
#include "gui/platform/Dialogs.h"
#include "gui/platform/ListBox.h"
#include "gui/platform/Pictures.h"
#include "support/HeldWorkerThreads.h"
#include "support/MainWindowDriver.h"
#include "support/PageHelpers.h"
#include "support/TestWindows.h"
#include "support/WorkProgressWatch.h"

#include <QAction>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>

namespace {

bool addAlbum(const QString &name, bool withRow = true)
{
    return (!withRow ||
            Catalog::run(QStringLiteral("INSERT INTO Albums (aName, nkName, aOrder, theDate, "
                                        "theTime) VALUES (?, ?, '', '12/12/26', '14:00:00')"),
                         {name, name})) &&
           QDir().mkpath(TestEnv::albumFolder(name));
}

// A profile of the album; its screenshot file is made when a size is given.
Catalog::Profile addProfile(const QString &album,
                            const QString &movie,
                            const QString &shot,
                            const QSize &shotSize = QSize(320, 240))
{
    Catalog::Profile p;
    p.aName = album;
    p.mName = movie;
    p.mAddress = TestEnv::scratch() + QLatin1Char('/') + movie;
    p.mOrder = QStringLiteral("1");
    p.mWidth = QStringLiteral("320");
    p.mHeight = QStringLiteral("240");
    p.mDuration = QStringLiteral("3s0ms");
    p.mFPS = QStringLiteral("25.000");
    p.sName = shot;
    p.mDuration2 = QStringLiteral("0");
    p.dSize = QStringLiteral("2048");
    p.theDate = QStringLiteral("12/12/26");
    p.theTime = QStringLiteral("14:07:09");
    if (!Catalog::insertProfile(p))
        return {};
    if (shotSize.isValid())
        TestEnv::makeImage(TestEnv::screenshotPath(album, shot), shotSize);
    return p;
}

int rowOf(const ListBox *list, const QString &text)
{
    for (int i = 0; i < list->ListCount(); ++i) {
        if (list->Cell(i, 0) == text)
            return i;
    }
    return -1;
}

// Selects the profile as a click on its thumbnail does: its album in the album list, its
// profile in the record, then its row in the movie list.
void selectProfile(const Catalog::Profile &p)
{
    const MainWindowDriver window;
    window->push(QStringLiteral("UpdateButton1"));
    window->push(QStringLiteral("UpdateButton2"));
    window.Listbox1()->setListIndex(rowOf(window.Listbox1(), p.aName));
    window.showProfile(p);
    for (int i = 0; i < window.Listbox2X()->ListCount(); ++i) {
        if (window.Listbox2X()->RowTag(i).toLongLong() == p.id)
            window.Listbox2()->setListIndex(i);
    }
}

QImage backdropOf(const Window1e *editor)
{
    return editor->ScreenDrop->backdrop().toImage().convertToFormat(QImage::Format_ARGB32);
}

// Pushes Edit and waits until the screenshot's thumbnail, which is read after the command has
// returned, has reached the editor or been found missing.
bool pushEdit()
{
    Window1::instance()->push(QStringLiteral("EditButton1"));
    return QTest::qWaitFor(
            [] {
                return !Window1e::exists() || !Window1e::instance()->screenshotDrop()->isReading();
            },
            20000);
}

QImage dropPicture()
{
    return Pictures::pixmap(QStringLiteral("DropFile.png"))
            .toImage()
            .convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class TestEditHandOff : public QObject
{
    Q_OBJECT

    static void closeEditor()
    {
        if (Window1e::exists())
            delete Window1e::instance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private Q_SLOTS:
    void initTestCase() { Beep::setRecording(true); }

    void init()
    {
        // No read left from the test before.
        QVERIFY(idleWorkerThreads());
        TestEnv::removeDataFolder();
        QVERIFY(Startup::start());
        Dialogs::clearHistory();
        Beep::clearCount();
    }

    void cleanup()
    {
        closeEditor();
        Startup::shutDown();
    }

    void emptyMovieList()
    {
        QVERIFY(addAlbum(QStringLiteral("Holidays")));
        const MainWindowDriver window;
        window->push(QStringLiteral("UpdateButton1"));
        window->push(QStringLiteral("UpdateButton2"));
        window.Listbox1()->setListIndex(0);
        window.IndexField()->setText(QStringLiteral("untouched"));
        QVERIFY(window->push(QStringLiteral("EditButton1")));
        QVERIFY(!Window1e::exists());
        QVERIFY(Dialogs::messages().isEmpty());
        QCOMPARE(window.IndexField()->text(), QStringLiteral("untouched"));
    }

    void noMovieSelected()
    {
        QVERIFY(addAlbum(QStringLiteral("Holidays")));
        addProfile(QStringLiteral("Holidays"), QStringLiteral("a.mp4"), QStringLiteral("1.jpg"));
        const MainWindowDriver window;
        window->push(QStringLiteral("UpdateButton1"));
        window->push(QStringLiteral("UpdateButton2"));
        window.IndexField()->setText(QStringLiteral("untouched"));
        window->push(QStringLiteral("EditButton1"));
        QCOMPARE(Dialogs::messages(), QStringList{QStringLiteral("Select a movie.")});
        QVERIFY(!Window1e::exists());
        QCOMPARE(window.IndexField()->text(), QStringLiteral("untouched"));
    }

    // A selected album folder that no album row names: the lookup finds nothing.
    void albumNotFound()
    {
        QVERIFY(addAlbum(QStringLiteral("Holidays")));
        QVERIFY(addAlbum(QStringLiteral("Loose"), false));
        const Catalog::Profile p = addProfile(
                QStringLiteral("Holidays"), QStringLiteral("a.mp4"), QStringLiteral("1.jpg"));
        selectProfile(p);
        const MainWindowDriver window;
        // The album's row goes while its movie stays selected.
        QVERIFY(Catalog::run(QStringLiteral("DELETE FROM Albums WHERE aName = ?"),
                             {QStringLiteral("Holidays")}));
        QVERIFY(window.Listbox2()->ListIndex() >= 0);
        Dialogs::clearHistory();
        window->push(QStringLiteral("EditButton1"));
        QCOMPARE(Dialogs::messages(),
                 QStringList{QStringLiteral("An error has occured: The movie cannot be found.")});
        QVERIFY(!Window1e::exists());
        QCOMPARE(window.IndexField()->text(),
                 QString::number(rowOf(window.Listbox1(), QStringLiteral("Holidays"))));
    }

    // A selected row whose movie the record no longer holds (a change of album emptied
    // it) is no selected movie: nothing is looked up and no editor opens.
    void recordEmptiedByAnAlbumChange()
    {
        QVERIFY(addAlbum(QStringLiteral("Holidays")));
        QVERIFY(addAlbum(QStringLiteral("Loose"), false));
        const Catalog::Profile p = addProfile(
                QStringLiteral("Holidays"), QStringLiteral("a.mp4"), QStringLiteral("1.jpg"));
        selectProfile(p);
        const MainWindowDriver window;
        window.Listbox1()->setListIndex(rowOf(window.Listbox1(), QStringLiteral("Loose")));
        QVERIFY(window.Listbox2()->ListIndex() >= 0);
        Dialogs::clearHistory();
        window->push(QStringLiteral("EditButton1"));
        QCOMPARE(Dialogs::messages(), QStringList{QStringLiteral("Select a movie.")});
        QVERIFY(!Window1e::exists());
    }

    // The editor opens in front, modal, with the profile's path, its screenshot and that
    // screenshot's thumbnail, whatever the screenshot's shape.
    void opensWithTheProfile_data()
    {
        QTest::addColumn<QSize>("shotSize");
        QTest::newRow("landscape") << QSize(640, 480);
        QTest::newRow("portrait") << QSize(480, 640);
        QTest::newRow("square") << QSize(500, 500);
    }

    void opensWithTheProfile()
    {
        QFETCH(QSize, shotSize);
        QVERIFY(addAlbum(QStringLiteral("Alps")));
        QVERIFY(addAlbum(QStringLiteral("Beach")));
        addProfile(QStringLiteral("Alps"), QStringLiteral("a.mp4"), QStringLiteral("1.jpg"));
        const Catalog::Profile p = addProfile(QStringLiteral("Beach"),
                                              QStringLiteral("Bob's b.mp4"),
                                              QStringLiteral("2.png"),
                                              shotSize);
        selectProfile(p);
        const MainWindowDriver window;
        QCOMPARE(window.recordID(), p.id);

        QVERIFY(pushEdit());

        QVERIFY(Dialogs::messages().isEmpty());
        QCOMPARE(Beep::count(), 0);
        QVERIFY(Window1e::exists());
        Window1e *editor = Window1e::instance();
        QVERIFY(editor->isVisible());
        QCOMPARE(QApplication::activeModalWidget(), editor);
        QCOMPARE(editor->windowTitle(),
                 QStringLiteral("VidoriumX: Editing a movie profile - Bob's b.mp4"));
        QCOMPARE(window.IndexField()->text(),
                 QString::number(rowOf(window.Listbox1(), QStringLiteral("Beach"))));
        QCOMPARE(editor->TextField1->text(), p.mAddress);
        QCOMPARE(editor->s,
                 TestEnv::screenshotPath(QStringLiteral("Beach"), QStringLiteral("2.png")));
        QCOMPARE(editor->s1NameField->text(), QStringLiteral("2.png"));
        QVERIFY(editor->s2NameField->text().isEmpty());
        QVERIFY(editor->f.isEmpty());

        const QImage thumbnail = backdropOf(editor);
        QCOMPARE(thumbnail, ScreenshotImage::thumbnail(editor->s));
        QCOMPARE(thumbnail.size(), QSize(64, 64));
        // The picture covers its top-left band; the rest lets the canvas show through.
        QVERIFY(qAlpha(thumbnail.pixel(10, 2)) == 255 || qAlpha(thumbnail.pixel(2, 10)) == 255);
        if (shotSize.width() > shotSize.height()) {
            QCOMPARE(qAlpha(thumbnail.pixel(32, 47)), 255);
            QCOMPARE(qAlpha(thumbnail.pixel(32, 48)), 0);
            QCOMPARE(qAlpha(thumbnail.pixel(32, 63)), 0);
        } else if (shotSize.width() < shotSize.height()) {
            QCOMPARE(qAlpha(thumbnail.pixel(47, 32)), 255);
            QCOMPARE(qAlpha(thumbnail.pixel(48, 32)), 0);
        } else {
            QCOMPARE(qAlpha(thumbnail.pixel(63, 40)), 255);
            QCOMPARE(qAlpha(thumbnail.pixel(40, 63)), 255);
        }
    }

    // Screenshots of every kind the drop zones take, large ones too, give their thumbnail.
    void opensWithAScreenshotOfEveryKind_data()
    {
        QTest::addColumn<QString>("shot");
        QTest::addColumn<QSize>("size");
        QTest::newRow("JPEG 8000 x 6000") << "2.jpg" << QSize(8000, 6000);
        QTest::newRow("JPEG 2000") << "2.jp2" << QSize(200, 150);
        QTest::newRow("PDF page") << "2.pdf" << QSize(200, 150);
    }

    void opensWithAScreenshotOfEveryKind()
    {
        QFETCH(QString, shot);
        QFETCH(QSize, size);
        QVERIFY(addAlbum(QStringLiteral("Beach")));
        const Catalog::Profile p =
                addProfile(QStringLiteral("Beach"), QStringLiteral("b.mp4"), shot, QSize());
        const QString path = TestEnv::screenshotPath(QStringLiteral("Beach"), shot);
        if (shot.endsWith(QLatin1String(".jp2")))
            QCOMPARE(TestEnv::makeJpeg2000(path, size), QString());
        else if (shot.endsWith(QLatin1String(".pdf")))
            QVERIFY(TestEnv::makePdf(path, size));
        else
            QVERIFY(TestEnv::makeImage(path, size));
        selectProfile(p);

        QVERIFY(pushEdit());

        QCOMPARE(Beep::count(), 0);
        QVERIFY(Window1e::exists());
        const QImage thumbnail = backdropOf(Window1e::instance());
        QCOMPARE(thumbnail, ScreenshotImage::thumbnail(path));
        QCOMPARE(qAlpha(thumbnail.pixel(50, 10)), 255);
        QVERIFY(qAbs(qBlue(thumbnail.pixel(50, 10)) - 0xcc) < 8);
        QCOMPARE(qAlpha(thumbnail.pixel(32, 47)), 255);
        QCOMPARE(qAlpha(thumbnail.pixel(32, 48)), 0);
    }

    // A screenshot that cannot be shown: a beep, and the editor open with the drop
    // picture; the path and what could be named are filled in.
    void screenshotNotShown_data()
    {
        QTest::addColumn<QString>("shot");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("named");
        QTest::newRow("missing") << "2026121279.jpg"
                                 << "missing" << true;
        QTest::newRow("not a picture") << "2026121279.jpg"
                                       << "text" << true;
        QTest::newRow("no size") << "2026121279.png"
                                 << "empty" << true;
        QTest::newRow("too large to be decoded") << "2026121279.png"
                                                 << "bomb" << true;
        QTest::newRow("a link out of the store") << "2026121279.jpg"
                                                 << "link out" << true;
        QTest::newRow("no screenshot name") << ""
                                            << "missing" << false;
        QTest::newRow("a name leading elsewhere") << "../Alps/1.jpg"
                                                  << "missing" << false;
    }

    void screenshotNotShown()
    {
        QFETCH(QString, shot);
        QFETCH(QString, kind);
        QFETCH(bool, named);
        QVERIFY(addAlbum(QStringLiteral("Alps")));
        QVERIFY(addAlbum(QStringLiteral("Beach")));
        addProfile(QStringLiteral("Alps"), QStringLiteral("a.mp4"), QStringLiteral("1.jpg"));
        const Catalog::Profile p =
                addProfile(QStringLiteral("Beach"), QStringLiteral("b.mp4"), shot, QSize());
        const QString path = TestEnv::screenshotPath(QStringLiteral("Beach"), shot);
        if (kind == QLatin1String("text")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a picture");
        } else if (kind == QLatin1String("empty")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (kind == QLatin1String("bomb")) {
            QVERIFY(TestEnv::makeAnnouncingPng(path, QSize(20000, 20000)));
        } else if (kind == QLatin1String("link out")) {
            const QString outside = TestEnv::scratch() + QStringLiteral("/outside.jpg");
            QVERIFY(TestEnv::makeImage(outside, QSize(320, 240)));
            QFile::remove(path);
            QVERIFY(QFile::link(outside, path));
        }
        selectProfile(p);

        QVERIFY(pushEdit());

        QCOMPARE(Beep::count(), 1);
        QVERIFY(Dialogs::messages().isEmpty());
        QVERIFY(Window1e::exists());
        Window1e *editor = Window1e::instance();
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->TextField1->text(), p.mAddress);
        QCOMPARE(editor->s, named ? path : QString());
        QCOMPARE(editor->s1NameField->text(), named ? shot : QString());
        QCOMPARE(backdropOf(editor), dropPicture());
        QVERIFY(QFileInfo(TestEnv::store() + QStringLiteral("/Beach")).isDir());
    }

    // The thumbnail is read off the window's thread: the command returns with the editor open
    // on its fields and the drop picture, under the busy cursor, while the read waits (every
    // worker thread held). The thumbnail then comes, and the editor with it to the front; or,
    // for a screenshot that holds no picture, a beep, and the editor as it was.
    void thumbnailComesAfterTheCommand_data()
    {
        QTest::addColumn<bool>("picture");
        QTest::newRow("a picture") << true;
        QTest::newRow("not a picture") << false;
    }

    void thumbnailComesAfterTheCommand()
    {
        QFETCH(bool, picture);
        QVERIFY(addAlbum(QStringLiteral("Beach")));
        const Catalog::Profile p = addProfile(QStringLiteral("Beach"),
                                              QStringLiteral("b.mp4"),
                                              QStringLiteral("2.png"),
                                              picture ? QSize(640, 480) : QSize());
        const QString path =
                TestEnv::screenshotPath(QStringLiteral("Beach"), QStringLiteral("2.png"));
        if (!picture)
            QVERIFY(TestEnv::writeFile(path, "not a picture"));
        selectProfile(p);
        HeldWorkerThreads held(WorkerThreads::Pool::Windows);
        QVERIFY(held.holding());

        Window1::instance()->push(QStringLiteral("EditButton1"));
        QVERIFY(Window1e::exists());
        Window1e *editor = Window1e::instance();
        QVERIFY(editor->isVisible());
        QVERIFY(editor->screenshotDrop()->isReading());
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        QCOMPARE(editor->TextField1->text(), p.mAddress);
        QCOMPARE(editor->s, path);
        QCOMPARE(editor->s1NameField->text(), QStringLiteral("2.png"));
        QCOMPARE(backdropOf(editor), dropPicture());
        QCOMPARE(Beep::count(), 0);

        held.release();
        QTRY_VERIFY(!editor->screenshotDrop()->isReading());
        QVERIFY(!QGuiApplication::overrideCursor());
        QCOMPARE(Beep::count(), picture ? 0 : 1);
        QCOMPARE(backdropOf(editor), picture ? ScreenshotImage::thumbnail(path) : dropPicture());
        QVERIFY(editor->isVisible());
        QCOMPARE(QApplication::activeModalWidget(), editor);
        QVERIFY(Dialogs::messages().isEmpty());
    }

    // An editor closed while its thumbnail is read gets nothing afterwards: no thumbnail, no
    // beep, and the busy cursor goes with it.
    void editorClosedWhileTheThumbnailIsRead()
    {
        QVERIFY(addAlbum(QStringLiteral("Beach")));
        const Catalog::Profile p = addProfile(
                QStringLiteral("Beach"), QStringLiteral("b.mp4"), QStringLiteral("2.png"), QSize());
        QVERIFY(TestEnv::writeFile(
                TestEnv::screenshotPath(QStringLiteral("Beach"), QStringLiteral("2.png")),
                "not a picture"));
        selectProfile(p);
        HeldWorkerThreads held(WorkerThreads::Pool::Windows);
        QVERIFY(held.holding());
        Window1::instance()->push(QStringLiteral("EditButton1"));
        QVERIFY(Window1e::exists());
        QVERIFY(QGuiApplication::overrideCursor());

        QTest::mouseClick(Window1e::instance()->CancelButton1, Qt::LeftButton);
        QVERIFY(!QGuiApplication::overrideCursor());
        held.release();
        // Including a stray outcome.
        QVERIFY(idleWorkerThreads());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Window1e::exists());
        QCOMPARE(Beep::count(), 0);
        QVERIFY(Dialogs::messages().isEmpty());
    }

    // The thumbnail's read is stopped, not only forgotten, once it is no longer wanted: when
    // the editor closes, or a picture dropped takes its place. A screenshot that loads for ever
    // (a PDF) then frees its worker thread before the reader's time for a PDF is up.
    void thumbnailReadIsStopped_data()
    {
        QTest::addColumn<bool>("drop"); // else the editor is closed
        QTest::newRow("the editor closed") << false;
        QTest::newRow("a picture dropped") << true;
    }

    void thumbnailReadIsStopped()
    {
        QFETCH(bool, drop);
        QVERIFY(addAlbum(QStringLiteral("Beach")));
        const Catalog::Profile p = addProfile(
                QStringLiteral("Beach"), QStringLiteral("b.mp4"), QStringLiteral("2.pdf"), QSize());
        const QString shot =
                TestEnv::screenshotPath(QStringLiteral("Beach"), QStringLiteral("2.pdf"));
        QVERIFY(TestEnv::makePdf(shot, QSizeF(320, 240)));
        const QString dropped = TestEnv::scratch() + QStringLiteral("/dropped.png");
        QVERIFY(TestEnv::makeImage(dropped, QSize(640, 480)));
        selectProfile(p);
        // The grid has its picture before the file becomes one that loads for ever.
        QVERIFY(TestEnv::showGridPictures(MainWindowDriver().PreviewCanvas1()));
        QVERIFY(idleWorkerThreads());
        {
            QFile file(shot);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QVERIFY(file.write("%PDF-1.4\n") == 9);
            QVERIFY(file.resize(qint64(8) * 1024 * 1024 * 1024));
        }
        QElapsedTimer sincePush;
        sincePush.start();
        Window1::instance()->push(QStringLiteral("EditButton1"));
        QVERIFY(Window1e::exists());
        Window1e *editor = Window1e::instance();
        // The read is under way: the PDF's helper runs.
        QTRY_VERIFY(!pdfPageHelpers().isEmpty());
        QVERIFY(editor->screenshotDrop()->isReading());

        if (drop)
            QVERIFY(editor->ScreenDrop->dropFiles({dropped}));
        else
            QTest::mouseClick(editor->CancelButton1, Qt::LeftButton);
        QVERIFY(idleWorkerThreads());
        // The helper's own limit, which ends the read once it has used PdfLimitMs of processor
        // time, never sooner than that after its start (after the push) on the clock, was not
        // what ended it.
        QVERIFY2(sincePush.elapsed() < PictureReader::PdfLimitMs,
                 qPrintable(QString::number(sincePush.elapsed())));
        QVERIFY(pdfPageHelpers().isEmpty());
        if (drop)
            QTRY_COMPARE(editor->s2NameField->text(), QStringLiteral("dropped.png"));
        QCOMPARE(Beep::count(), 0);
        QVERIFY(Dialogs::messages().isEmpty());
    }

    // Change waits only for a picture dropped: the thumbnail the command asked for has no part
    // in the save, which goes on at once while that read waits (every worker thread held). So
    // too when a picture was dropped on the open editor before Edit came again for another movie:
    // that drop is no longer the one being read, nor the other movie's screenshot.
    void changeDoesNotWaitForTheThumbnail_data()
    {
        QTest::addColumn<bool>("droppedBefore");
        QTest::newRow("the editor just opened") << false;
        QTest::newRow("a picture dropped, then Edit of another movie") << true;
    }

    void changeDoesNotWaitForTheThumbnail()
    {
        QFETCH(bool, droppedBefore);
        const QString movie = TestEnv::scratch() + QStringLiteral("/other.mp4");
        if (!QFileInfo::exists(movie))
            QCOMPARE(TestEnv::makeMovie(movie, 1.0, QSize(160, 120), 10), QString());
        QVERIFY(addAlbum(QStringLiteral("Beach")));
        const Catalog::Profile first = addProfile(
                QStringLiteral("Beach"), QStringLiteral("a.mp4"), QStringLiteral("1.png"));
        const Catalog::Profile p = addProfile(
                QStringLiteral("Beach"), QStringLiteral("b.mp4"), QStringLiteral("2.png"));
        if (droppedBefore) {
            selectProfile(first);
            QVERIFY(pushEdit());
            Window1e *editor = Window1e::instance();
            const QString dropped = TestEnv::scratch() + QStringLiteral("/dropped.png");
            QVERIFY(TestEnv::makeImage(dropped, QSize(640, 480)));
            QVERIFY(editor->ScreenDrop->dropFiles({dropped}));
            QTRY_VERIFY(!editor->screenshotDrop()->isReading());
            QCOMPARE(editor->s, dropped);
        }
        selectProfile(p);
        HeldWorkerThreads held(WorkerThreads::Pool::Windows);
        QVERIFY(held.holding());
        Window1::instance()->push(QStringLiteral("EditButton1"));
        QVERIFY(Window1e::exists());
        Window1e *editor = Window1e::instance();
        QVERIFY(editor->screenshotDrop()->isReading());
        Dialogs::queuePath(movie);
        QTest::mouseClick(editor->SelectButton1, Qt::LeftButton);
        QCOMPARE(editor->f, movie);

        // Should the save wait after all, the read is let go once its progress shows.
        WorkProgressWatch watch(editor, [&](QProgressDialog *) { held.release(); });
        QTest::mouseClick(editor->ChangeButton1, Qt::LeftButton);
        QCOMPARE(watch.shownAfterMs, -1);
        const Catalog::Profile saved = Catalog::profileWithId(p.id).value_or(Catalog::Profile());
        QCOMPARE(saved.mAddress, movie);
        // A picture dropped for the movie shown before is not this one's screenshot.
        QCOMPARE(saved.sName, QStringLiteral("2.png"));
        QCOMPARE(TestEnv::folderItems(TestEnv::albumFolder(QStringLiteral("Beach"))),
                 (QStringList{QStringLiteral("1.png"), QStringLiteral("2.png")}));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Window1e::exists());
        held.release();
        QVERIFY(idleWorkerThreads());
        QVERIFY(Dialogs::messages().isEmpty());
    }

    void menuAndToolbar_data()
    {
        QTest::addColumn<bool>("byMenu");
        QTest::newRow("Movie Profile > Edit") << true;
        QTest::newRow("toolbar") << false;
    }

    void menuAndToolbar()
    {
        QFETCH(bool, byMenu);
        QVERIFY(addAlbum(QStringLiteral("Holidays")));
        const Catalog::Profile p = addProfile(
                QStringLiteral("Holidays"), QStringLiteral("a.mp4"), QStringLiteral("1.jpg"));
        selectProfile(p);
        const MainWindowDriver window;
        if (byMenu)
            MenuBar1::item(window, QStringLiteral("MovieProfileEdit"))->trigger();
        else
            window.Toolbar1_Action(QStringLiteral("ToolItemEdit"));
        QVERIFY(Window1e::exists());
        QCOMPARE(Window1e::instance()->TextField1->text(), p.mAddress);
    }
};

VX_TEST_MAIN(TestEditHandOff)
#include "tst_edithandoff.moc"
