// The manual import, end to end: a movie dropped on the main window's zone without an
// automatic screenshot, or chosen with Select after the Import command, completed in the
// import window with a screenshot of the user's own or the default picture, and stored.
// Real movies made by ffmpeg, real images, the real mediainfo, catalogue and lists.

#include "core/catalogue/Catalog.h"
#include "core/import/ImportEngine.h"
#include "core/import/ScreenshotImage.h"
#include "core/media/FileTypes.h"
#include "core/media/PictureReader.h"
#include "core/platform/Clock.h"
#include "core/platform/Resources.h"
#include "core/platform/ToolRunner.h"
#include "core/platform/WorkerThreads.h"
#include "core/text/Messages.h"
#include "gui/Startup.h"
#include "gui/app/MenuBar1.h"
#include "gui/import/DropCanvas.h"
#include "gui/import/ScreenshotDrop.h"
#include "gui/import/Window1b.h"
#include "gui/mainwindow/frame/Window1.h"
#include "gui/platform/Dialogs.h"
#include "gui/platform/ListBox.h"
#include "gui/platform/Pictures.h"
#include "support/HeldWorkerThreads.h"
#include "support/HostilePictures.h"
#include "support/MainWindowDriver.h"
#include "support/PageHelpers.h"
#include "support/ShortOf.h"
#include "support/TestWindows.h"
#include "support/WorkProgressWatch.h"

#include <QCheckBox>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStorageInfo>
#include <QThread>
#include <QTimer>

#include <optional>

namespace {

const QString kTitle = QStringLiteral("VidoriumX: Importing a movie...");
const QString kError0001 = QStringLiteral("An error has occured. Error - 0001");
const QString kError0002 = QStringLiteral("An error has occured. Error - 0002");
const QString kTooSmall = QStringLiteral(
        "A screenshot must have at least 140 pixels in width and 100 pixels in height.");

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("(unreadable)");
    return file.readAll();
}

QImage asImage(const QPixmap &pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

// Counts the paint events a widget gets.
class PaintCount : public QObject
{
public:
    explicit PaintCount(QWidget *widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

bool busyCursorShown()
{
    return QGuiApplication::overrideCursor() &&
           QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
}

QStringList typeNames(const DropCanvas *zone)
{
    QStringList names;
    for (const FileType *type : zone->acceptedTypes())
        names.append(type->Name);
    return names;
}

} // namespace

class TestWindow1b : public QObject
{
    Q_OBJECT

    // 14:07:09 on 12 December 2026: the stamp is the date's digits, then 7 and 9.
    const QDateTime m_moment{QDate(2026, 12, 12), QTime(14, 7, 9)};
    const QString m_stamp = QStringLiteral("2026121279");

    QString m_movies;
    QString m_mp4;    // 3 s, 320 x 240, 25 fps
    QString m_avi;    // 2 s, 160 x 120, 10 fps
    QString m_sound;  // sound only: no width, height or frame rate in its report
    QString m_hidden; // a movie whose name begins with a period

    static MainWindowDriver main() { return {}; }
    static QString defaultPicture() { return Resources::path(QStringLiteral("NotAvailable.png")); }

    // The open import window, or none.
    static Window1b *importWindow() { return Window1b::exists() ? Window1b::instance() : nullptr; }

    static void closeImportWindow()
    {
        if (Window1b::exists())
            delete Window1b::instance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The window is gone once its deferred deletion has run.
    static bool importWindowGone()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !Window1b::exists();
    }

    // A fresh first run with the given albums (row and folder), the lists loaded and
    // "Auto shot" off, so the manual drop zone takes movies.
    void startWithAlbums(const QStringList &albums)
    {
        closeImportWindow();
        Startup::shutDown();
        TestEnv::removeDataFolder();
        QVERIFY(Startup::start());
        Clock::setNow(m_moment);
        for (const QString &album : albums) {
            QVERIFY(Catalog::insertAlbum(album, QStringLiteral("12/12/26"), QStringLiteral("x")));
            QVERIFY(QDir().mkpath(TestEnv::albumFolder(album)));
        }
        QVERIFY(main()->push(QStringLiteral("UpdateButton1")));
        QVERIFY(main()->push(QStringLiteral("UpdateButton2")));
        main().CheckBox1()->setChecked(false);
        QVERIFY(main().DropCanvas0()->isVisible());
        Dialogs::clearHistory();
    }

    static bool dropMovie(const QStringList &paths)
    {
        return main().DropCanvas0()->dropFiles(paths);
    }

    // The import window that a movie dropped on the main window opens, with the one album
    // "Holidays" selected; none when it did not open.
    Window1b *importWindowOfAMovie()
    {
        startWithAlbums({QStringLiteral("Holidays")});
        main().Listbox1()->setListIndex(0);
        return dropMovie({m_mp4}) ? importWindow() : nullptr;
    }

    // Drops the picture on the screenshot zone and waits for the drop's outcome, which comes once
    // the picture has been read off the window's thread. False when the zone refused the drop.
    static bool dropScreenshot(const QString &path)
    {
        if (!importWindow() || !importWindow()->ScreenDrop->dropFiles({path}))
            return false;
        return QTest::qWaitFor([] { return !importWindow()->screenshotDrop()->isReading(); },
                               20000);
    }

    static void clickImport() { QTest::mouseClick(importWindow()->ImportButton1, Qt::LeftButton); }

    // Select in the import window, the open dialog answering with path (empty: cancelled).
    static void select(const QString &path)
    {
        Dialogs::queuePath(path);
        QTest::mouseClick(importWindow()->SelectButton1, Qt::LeftButton);
    }

    // A fresh picture in the scratch folder, of the kind its extension names: JPEG 2000 made by
    // ffmpeg, a PDF page of size points, or an image Qt writes.
    static QString image(const QString &name, const QSize &size, unsigned colour = 0xff3366cc)
    {
        const QString path = TestEnv::scratch() + QLatin1Char('/') + name;
        QFile::remove(path);
        bool made = false;
        if (name.endsWith(QLatin1String(".jp2")))
            made = TestEnv::makeJpeg2000(path, size, colour).isEmpty();
        else if (name.endsWith(QLatin1String(".pdf")))
            made = TestEnv::makePdf(path, size, colour);
        else
            made = TestEnv::makeImage(path, size, colour);
        return made ? path : QString();
    }

    static QString copyOf(const QString &source, const QString &name)
    {
        const QString path = TestEnv::scratch() + QLatin1Char('/') + name;
        QFile::remove(path);
        return QFile::copy(source, path) ? path : QString();
    }

    // The record holds the 3 s, 320 x 240, 25 fps movie at path, named name.
    static void verifyRecordOfMp4(const Window1b *w, const QString &path, const QString &name)
    {
        QCOMPARE(w->f, path);
        QCOMPARE(w->MName, name);
        QCOMPARE(w->MAddress, path);
        QCOMPARE(w->DataSize, QString::number(QFileInfo(path).size()));
        QCOMPARE(w->MDuration, QStringLiteral("3s0ms"));
        QCOMPARE(w->MWidth, QStringLiteral("320"));
        QCOMPARE(w->MHeight, QStringLiteral("240"));
        QCOMPARE(w->MFrame, QStringLiteral("25.000"));
        QCOMPARE(w->TextField1->text(), path);
    }

    // Nothing was stored: no row, and the album folders and the store hold only what
    // they held before.
    static void verifyNothingStored(const QStringList &albums)
    {
        QVERIFY(Catalog::profiles().isEmpty());
        QCOMPARE(TestEnv::folderItems(TestEnv::store()), albums);
        for (const QString &album : albums)
            QVERIFY2(TestEnv::folderItems(TestEnv::albumFolder(album)).isEmpty(),
                     qPrintable(album));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_movies = TestEnv::scratch() + QStringLiteral("/movies");
        QVERIFY(QDir().mkpath(m_movies));
        m_mp4 = m_movies + QStringLiteral("/movie.mp4");
        m_avi = m_movies + QStringLiteral("/other.avi");
        m_sound = m_movies + QStringLiteral("/sound.mp4");
        m_hidden = m_movies + QStringLiteral("/.secret.mp4");
        QCOMPARE(TestEnv::makeMovie(m_mp4), QString());
        QCOMPARE(TestEnv::makeMovie(m_avi, 2.0, QSize(160, 120), 10), QString());
        QVERIFY(QFile::copy(m_mp4, m_hidden));
        // A movie without picture, made by the real ffmpeg from its sine source.
        const ToolRunner::Result made = ToolRunner::runTool(QStringLiteral("ffmpeg"),
                                                            {"-nostdin",
                                                             "-y",
                                                             "-loglevel",
                                                             "error",
                                                             "-f",
                                                             "lavfi",
                                                             "-i",
                                                             "sine=duration=2",
                                                             "-c:a",
                                                             "aac",
                                                             m_sound});
        QVERIFY2(made.finished && made.exitCode == 0, qPrintable(made.output));
    }

    void init()
    {
        // No read left from the test before (a screenshot it stored, read for the grid).
        QVERIFY(idleWorkerThreads());
        Dialogs::clearHistory();
    }

    void cleanup()
    {
        closeImportWindow();
        ImportEngine::setBeforeStoreForTest({});
        Startup::shutDown();
        Clock::setNow(QDateTime());
    }

    // --- The window ----------------------------------------------------------------------

    void form()
    {
        startWithAlbums({QStringLiteral("Holidays")});
        Window1b *w = Window1b::instance();
        QCOMPARE(w->objectName(), QStringLiteral("Window1b"));
        QVERIFY(w->isVisible());
        QCOMPARE(w->windowTitle(), kTitle);
        QCOMPARE(w->windowModality(), Qt::ApplicationModal);
        QCOMPARE(QApplication::activeModalWidget(), w);
        const Qt::WindowFlags flags = w->windowFlags();
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));

        // The form is the content below the shared menu bar, and the window keeps its size.
        QVERIFY(w->menuBar());
        QCOMPARE(w->menuBar()->objectName(), QStringLiteral("MenuBar1"));
        QCOMPARE(w->centralWidget()->size(), QSize(520, 165));
        QCOMPARE(w->width(), 520);
        QCOMPARE(w->minimumSize(), w->maximumSize());

        struct Control
        {
            const char *name;
            QRect rect;
            bool visible;
            bool enabled;
            QString text;
            QString toolTip;
        };
        const Control controls[] = {
                {"TextField1", {75, 35, 320, 22}, true, false, "", ""},
                {"StaticText1", {40, 35, 35, 22}, true, true, "File:", ""},
                {"CancelButton1", {169, 100, 76, 20}, true, true, "Cancel", ""},
                {"ImportButton1",
                 {275, 100, 76, 20},
                 true,
                 true,
                 "Import",
                 "Click to import the movie"},
                {"StaticText2",
                 {0, -45, 350, 20},
                 false,
                 true,
                 "User brought to this window from DropBox0",
                 ""},
                {"MovieDrop", {544, -22, 64, 64}, false, true, "", "Drop a movie file"},
                {"SelectButton1",
                 {404, 35, 76, 22},
                 true,
                 true,
                 "Select",
                 "Click to select a movie file"},
                {"ScreenDrop",
                 {414, 69, 64, 64},
                 true,
                 true,
                 "",
                 "Drop a screenshot (bmp, jpg, jp2, pdf, png, tif)"},
                {"ScreenshotText", {75, 61, 262, 20}, true, true, "", ""},
                {"OutputListbox", {544, 172, 290, 116}, false, false, "", ""},
                {"OutputField", {544, 59, 290, 101}, false, false, "", ""},
        };
        for (const Control &c : controls) {
            auto *widget = w->findChild<QWidget *>(QLatin1String(c.name));
            QVERIFY2(widget, c.name);
            QCOMPARE(widget->parentWidget(), w->centralWidget());
            QCOMPARE(widget->geometry(), c.rect);
            QCOMPARE(widget->isVisible(), c.visible);
            QCOMPARE(widget->isEnabled(), c.enabled);
            QCOMPARE(widget->toolTip(), c.toolTip);
            if (auto *label = qobject_cast<QLabel *>(widget))
                QCOMPARE(label->text(), c.text);
            if (auto *button = qobject_cast<QPushButton *>(widget)) {
                QCOMPARE(button->text(), c.text);
                QVERIFY(!button->isDefault() && !button->autoDefault());
            }
            if (auto *field = qobject_cast<QLineEdit *>(widget))
                QCOMPARE(field->text(), c.text);
        }
        QCOMPARE(w->StaticText2->font().pixelSize(), 12);
        QCOMPARE(w->ScreenshotText->font().pixelSize(), 12);
        QVERIFY(w->TextField1->hasFrame());
        QCOMPARE(w->OutputListbox->columnCount(), 2);

        // The zones take the types of their form; the screenshot zone shows its picture.
        QCOMPARE(typeNames(w->MovieDrop),
                 QStringList({"video/3gpp",      "video/3gpp2",     "video/avi",
                              "video/flc",       "video/mp4",       "video/mpeg",
                              "video/msvideo",   "video/quicktime", "video/sd-video",
                              "video/x-dv",      "video/x-m4v",     "video/x-mpeg",
                              "video/x-ms-asf",  "video/x-ms-asx",  "video/x-ms-wm",
                              "video/x-ms-wmv",  "video/x-ms-wmx",  "video/x-ms-wvx",
                              "video/x-msvideo", "video/swf",       "video/flv"}));
        QCOMPARE(typeNames(w->ScreenDrop),
                 QStringList({"image/jpeg",
                              "image/jpeg2000",
                              "image/png",
                              "image/tiff",
                              "image/x-bmp",
                              "image/x-jpeg2000-image",
                              "image/x-png",
                              "image/x-tiff",
                              "Image/PDF"}));
        QVERIFY(!w->ScreenDrop->backdrop().isNull());
        QCOMPARE(asImage(w->ScreenDrop->backdrop()),
                 asImage(Pictures::pixmap(QStringLiteral("DropFile.png"))));

        // One window at a time.
        QCOMPARE(Window1b::instance(), w);
        QCOMPARE(QApplication::topLevelWidgets().count(w), 1);
    }

    void placement_data()
    {
        QTest::addColumn<QPoint>("mainAt");
        QTest::addColumn<QPoint>("windowAt");
        QTest::newRow("example") << QPoint(100, 300) << QPoint(248, 244);
        QTest::newRow("near the corner") << QPoint(0, 40) << QPoint(148, -16);
    }

    void placement()
    {
        QFETCH(QPoint, mainAt);
        QFETCH(QPoint, windowAt);
        startWithAlbums({QStringLiteral("Holidays")});
        main()->move(mainAt);
        QCOMPARE(main()->width(), 816);
        QCOMPARE(Window1b::instance()->pos(), windowAt);
    }

    void menus()
    {
        startWithAlbums({});
        Window1b *w = Window1b::instance();
        MenuBar1::updateMenus(w);
        QVERIFY(!MenuBar1::item(w, QStringLiteral("MovieMenu2"))->isVisible());
        for (const char *name : {"FileQuit", "AlbumEdit", "HelpPrefs"})
            QVERIFY2(!MenuBar1::item(w, QLatin1String(name))->isEnabled(), name);
    }

    void cursorOverTheField()
    {
        startWithAlbums({});
        QLineEdit *field = Window1b::instance()->TextField1;
        QEvent leave(QEvent::Leave);
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(field, &enter);
        QCOMPARE(field->cursor().shape(), Qt::IBeamCursor);
        QApplication::sendEvent(field, &leave);
        QCOMPARE(field->cursor().shape(), Qt::ArrowCursor);
    }

    // --- The manual drop -------------------------------------------------------------------

    // A dropped movie is measured into a new import window for the selected album; the
    // store writes the record with the screenshot given, or the default picture, copied
    // byte for byte under the stamp and its own extension, and the window closes.
    void dropAndImport_data()
    {
        QTest::addColumn<QString>("screenshot");
        QTest::addColumn<QString>("sName");
        QTest::newRow("without a screenshot") << QString() << m_stamp + ".png";
        QTest::newRow("a PNG screenshot") << "shot.png" << m_stamp + ".png";
        QTest::newRow("a JPEG screenshot keeps .jpeg") << "shot.jpeg" << m_stamp + ".jpeg";
        QTest::newRow("a BMP screenshot") << "shot.bmp" << m_stamp + ".bmp";
        QTest::newRow("a JPEG 2000 screenshot") << "shot.jp2" << m_stamp + ".jp2";
        QTest::newRow("a PDF screenshot") << "shot.pdf" << m_stamp + ".pdf";
    }

    void dropAndImport()
    {
        QFETCH(QString, screenshot);
        QFETCH(QString, sName);
        startWithAlbums({QStringLiteral("Beach"), QStringLiteral("Holidays")});
        const int row = TestEnv::albumRow(QStringLiteral("Holidays"));
        main().Listbox1()->setListIndex(row);

        QVERIFY(dropMovie({m_mp4}));
        Window1b *w = importWindow();
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral("VidoriumX: Importing a movie to \"Holidays\""));
        QCOMPARE(w->MAlbum, QStringLiteral("Holidays"));
        verifyRecordOfMp4(w, m_mp4, QStringLiteral("movie.mp4"));
        QCOMPARE(main().IndexField()->text(), QString::number(row));
        // The report went to the main window's report controls.
        QVERIFY(main().OutputField()->toPlainText().contains(QStringLiteral("Frame rate")));
        QVERIFY(main().OutputListbox()->ListCount() > 0);
        QVERIFY(Dialogs::messages().isEmpty());
        QVERIFY(Catalog::profiles().isEmpty());

        QString source = defaultPicture();
        if (!screenshot.isEmpty()) {
            source = image(screenshot, QSize(640, 480));
            QVERIFY(dropScreenshot(source));
            QCOMPARE(w->pendingScreenshot(), source);
        }
        const QByteArray bytes = contentOf(source);

        clickImport();
        QVERIFY(Dialogs::messages().isEmpty());
        QTRY_VERIFY(importWindowGone());

        const QList<Catalog::Profile> rows = Catalog::profiles();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).values(),
                 QStringList({"Holidays",
                              "movie.mp4",
                              m_mp4,
                              "1",
                              "320",
                              "240",
                              "3s0ms",
                              "25.000",
                              sName,
                              "0",
                              QString::number(QFileInfo(m_mp4).size()),
                              Clock::shortDate(m_moment),
                              Clock::longTime(m_moment)}));
        QCOMPARE(TestEnv::folderItems(TestEnv::albumFolder(QStringLiteral("Holidays"))),
                 QStringList{sName});
        QCOMPARE(contentOf(QDir(TestEnv::albumFolder(QStringLiteral("Holidays"))).filePath(sName)),
                 bytes);
        QCOMPARE(contentOf(source), bytes);
        QVERIFY(TestEnv::folderItems(TestEnv::albumFolder(QStringLiteral("Beach"))).isEmpty());

        // The lists show the new profile, and the album is selected again.
        QCOMPARE(main().Listbox1()->ListIndex(), row);
        QCOMPARE(main().Listbox2()->ListCount(), 1);
        QCOMPARE(main().AlbumField()->text(), QStringLiteral("Holidays"));
    }

    void dropGuards_data()
    {
        QTest::addColumn<QStringList>("albums");
        QTest::addColumn<QString>("message");
        QTest::newRow("no album") << QStringList() << "Create a movie album first.";
        QTest::newRow("three albums, none selected")
                << QStringList({"A", "B", "C"}) << "Select a movie album.";
    }

    void dropGuards()
    {
        QFETCH(QStringList, albums);
        QFETCH(QString, message);
        startWithAlbums(albums);
        main().IndexField()->setText(QStringLiteral("7"));
        QVERIFY(dropMovie({m_mp4}));
        QCOMPARE(Dialogs::messages(), QStringList{message});
        QVERIFY(!Window1b::exists());
        QCOMPARE(main().IndexField()->text(), QStringLiteral("7"));
        verifyNothingStored(albums);
    }

    // The only album is the target when none is selected.
    void oneAlbumNoneSelected()
    {
        startWithAlbums({QStringLiteral("Holidays")});
        QCOMPARE(main().Listbox1()->ListIndex(), -1);
        QVERIFY(dropMovie({m_mp4}));
        QVERIFY(Dialogs::messages().isEmpty());
        QCOMPARE(main().AlbumField()->text(), QStringLiteral("Holidays"));
        QCOMPARE(main().IndexField()->text(), QStringLiteral("-1"));
        QCOMPARE(importWindow()->MAlbum, QStringLiteral("Holidays"));
        QCOMPARE(importWindow()->windowTitle(),
                 QStringLiteral("VidoriumX: Importing a movie to \"Holidays\""));
        clickImport();
        QTRY_VERIFY(importWindowGone());
        QCOMPARE(Catalog::profiles().size(), 1);
    }

    void onlyTheFirstFileOfADrag()
    {
        startWithAlbums({QStringLiteral("Holidays")});
        main().Listbox1()->setListIndex(0);
        QVERIFY(dropMovie({m_avi, m_mp4, m_sound}));
        Window1b *w = importWindow();
        QVERIFY(w);
        QCOMPARE(w->f, m_avi);
        QCOMPARE(w->MWidth, QStringLiteral("160"));
        QCOMPARE(w->MFrame, QStringLiteral("10.000"));
    }

    // A second drop on an open window replaces every item, and a value the second report
    // lacks is empty rather than the first movie's. The pending screenshot stays.
    void secondDropReplacesTheRecord()
    {
        Window1b *w = importWindowOfAMovie();
        QVERIFY(w);
        const QString screenshot = image(QStringLiteral("kept.png"), QSize(300, 200));
        QVERIFY(dropScreenshot(screenshot));

        QVERIFY(dropMovie({m_sound}));
        QCOMPARE(importWindow(), w);
        QCOMPARE(w->f, m_sound);
        QCOMPARE(w->MName, QStringLiteral("sound.mp4"));
        QCOMPARE(w->DataSize, QString::number(QFileInfo(m_sound).size()));
        QCOMPARE(w->TextField1->text(), m_sound);
        QVERIFY(!w->MDuration.isEmpty());
        QCOMPARE(w->MWidth, QString());
        QCOMPARE(w->MHeight, QString());
        // The sound's frame rate counts audio frames; the movie's 25 is gone either way.
        QVERIFY(w->MFrame != QStringLiteral("25.000"));
        QCOMPARE(w->pendingScreenshot(), screenshot);
    }

    // What is no movie file never reaches the window: the zone refuses it, and a file that
    // goes between the drag and the drop is reported missing.
    void dropOfNoMovieFile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("a folder named like a movie") << "folder.mp4";
        QTest::newRow("a file that is gone") << "gone.mp4";
    }

    void dropOfNoMovieFile()
    {
        QFETCH(QString, path);
        QVERIFY(QDir().mkpath(m_movies + QStringLiteral("/folder.mp4")));
        startWithAlbums({QStringLiteral("Holidays")});
        main().Listbox1()->setListIndex(0);
        QVERIFY(!dropMovie({m_movies + QLatin1Char('/') + path}));
        QVERIFY(Dialogs::messages().isEmpty());

        main().DropCanvas0_DropObject({m_movies + QLatin1Char('/') + path});
        QCOMPARE(Dialogs::messages(), QStringList{kError0002});
        QVERIFY(!Window1b::exists());
        verifyNothingStored({QStringLiteral("Holidays")});
    }

    void dragWithoutAFile()
    {
        startWithAlbums({QStringLiteral("Holidays")});
        main().Listbox1()->setListIndex(0);
        main().DropCanvas0_DropObject({});
        QVERIFY(Dialogs::messages().isEmpty());
        QVERIFY(!Window1b::exists());
        QCOMPARE(main().IndexField()->text(), QStringLiteral("0"));
    }

    // --- The Import command and Select -----------------------------------------------------

    void importCommand_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("the hidden button") << "button";
        QTest::newRow("the toolbar") << "toolbar";
    }

    // The command opens the window for the current album without a movie; Select measures
    // one, and Import stores it under the default picture.
    void importCommand()
    {
        QFETCH(QString, how);
        startWithAlbums({QStringLiteral("Beach"), QStringLiteral("Holidays")});
        const int row = TestEnv::albumRow(QStringLiteral("Holidays"));
        main().Listbox1()->setListIndex(row);
        if (how == QLatin1String("button"))
            QVERIFY(main()->push(QStringLiteral("ImportButton1")));
        else
            main().Toolbar1_Action(QStringLiteral("ToolItemImport"));

        Window1b *w = importWindow();
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QCOMPARE(w->windowTitle(), kTitle);
        QCOMPARE(w->MAlbum, QStringLiteral("Holidays"));
        QVERIFY(w->f.isEmpty());
        QVERIFY(w->TextField1->text().isEmpty());
        QCOMPARE(main().IndexField()->text(), QString::number(row));

        // With no movie chosen, Import does nothing at all.
        clickImport();
        QVERIFY(Dialogs::messages().isEmpty());
        QVERIFY(Window1b::exists());

        select(m_mp4);
        QCOMPARE(Dialogs::history().size(), 1);
        QCOMPARE(Dialogs::history().at(0).kind, Dialogs::Kind::OpenFile);
        QVERIFY(Dialogs::history().at(0).filter.contains(QStringLiteral("*.mkv")));
        QVERIFY(Dialogs::messages().isEmpty());
        verifyRecordOfMp4(w, m_mp4, QStringLiteral("movie.mp4"));
        QVERIFY(w->OutputField->toPlainText().contains(QStringLiteral("Frame rate")));
        QVERIFY(w->OutputListbox->ListCount() > 0);
        QCOMPARE(w->windowTitle(), kTitle);

        clickImport();
        QTRY_VERIFY(importWindowGone());
        const QList<Catalog::Profile> rows = Catalog::profiles();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).aName, QStringLiteral("Holidays"));
        QCOMPARE(rows.at(0).mName, QStringLiteral("movie.mp4"));
        QCOMPARE(rows.at(0).sName, m_stamp + ".png");
        QCOMPARE(contentOf(QDir(TestEnv::albumFolder("Holidays")).filePath(m_stamp + ".png")),
                 contentOf(defaultPicture()));
        QCOMPARE(main().Listbox1()->ListIndex(), row);
        QCOMPARE(main().Listbox2()->ListCount(), 1);
    }

    void importCommandWithoutAlbums()
    {
        startWithAlbums({});
        QVERIFY(main()->push(QStringLiteral("ImportButton1")));
        QVERIFY(!Window1b::exists());
        QVERIFY(Dialogs::messages().isEmpty());
    }

    // The album is settled before the window opens, as for a drop: the only album is taken,
    // and among several one must be selected.
    void importCommandChoosesTheAlbum()
    {
        startWithAlbums({QStringLiteral("Holidays")});
        main().IndexField()->setText(QStringLiteral("7"));
        QVERIFY(main()->push(QStringLiteral("ImportButton1")));
        QVERIFY(Dialogs::messages().isEmpty());
        QVERIFY(importWindow());
        QCOMPARE(importWindow()->MAlbum, QStringLiteral("Holidays"));
        QCOMPARE(main().AlbumField()->text(), QStringLiteral("Holidays"));
        QCOMPARE(main().IndexField()->text(), QStringLiteral("-1"));
        closeImportWindow();

        startWithAlbums({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        main().IndexField()->setText(QStringLiteral("7"));
        QVERIFY(main()->push(QStringLiteral("ImportButton1")));
        QCOMPARE(Dialogs::messages(), QStringList{QStringLiteral("Select a movie album.")});
        QVERIFY(!Window1b::exists());
        QCOMPARE(main().IndexField()->text(), QStringLiteral("7"));
    }

    // On a window that a drop filled, the command changes the album only.
    void importCommandOverADrop()
    {
        startWithAlbums({QStringLiteral("Beach"), QStringLiteral("Holidays")});
        main().Listbox1()->setListIndex(TestEnv::albumRow(QStringLiteral("Holidays")));
        QVERIFY(dropMovie({m_mp4}));
        Window1b *w = importWindow();
        main().AlbumField()->setText(QStringLiteral("Beach"));
        QVERIFY(main()->push(QStringLiteral("ImportButton1")));
        QCOMPARE(importWindow(), w);
        QCOMPARE(w->MAlbum, QStringLiteral("Beach"));
        QCOMPARE(w->windowTitle(), QStringLiteral("VidoriumX: Importing a movie to \"Holidays\""));
        verifyRecordOfMp4(w, m_mp4, QStringLiteral("movie.mp4"));
    }

    // A choice that stops on the way leaves no movie to store, not even an earlier one:
    // Import then says that nothing was measured, and stores nothing.
    void refusedChoice_data()
    {
        QTest::addColumn<QString>("second");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("shown");
        QTest::newRow("cancelled after a choice") << QString() << QStringList() << "first";
        QTest::newRow("a name beginning with a period")
                << m_hidden << QStringList{"Error - 0101"} << "second";
    }

    void refusedChoice()
    {
        QFETCH(QString, second);
        QFETCH(QStringList, messages);
        QFETCH(QString, shown);
        startWithAlbums({QStringLiteral("Holidays")});
        main().Listbox1()->setListIndex(0);
        QVERIFY(main()->push(QStringLiteral("ImportButton1")));
        Window1b *w = importWindow();
        select(m_avi);
        QCOMPARE(w->f, m_avi);

        select(second);
        QCOMPARE(Dialogs::messages(), messages);
        QCOMPARE(w->TextField1->text(), shown == QLatin1String("first") ? m_avi : second);
        for (const QString &item : {w->f,
                                    w->MName,
                                    w->MAddress,
                                    w->DataSize,
                                    w->MDuration,
                                    w->MWidth,
                                    w->MHeight,
                                    w->MFrame})
            QVERIFY(item.isEmpty());

        Dialogs::clearHistory();
        clickImport();
        QCOMPARE(Dialogs::messages(), QStringList{kError0001});
        QVERIFY(Window1b::exists());
        verifyNothingStored({QStringLiteral("Holidays")});
    }

    // The row keeps the length the movie had when it was chosen, to the byte beyond 4 GiB
    // (a sparse file: a real movie followed by a hole), even when the file grows since.
    void sizeAsChosen()
    {
        const qint64 length = (qint64(1) << 32) + 1000;
        const QString movie = copyOf(m_mp4, QStringLiteral("large.mp4"));
        QFile file(movie);
        if (QStorageInfo(TestEnv::scratch()).bytesAvailable() < 2 * length ||
            !file.resize(length)) {
            QFile::remove(movie);
            QSKIP("no room for a file beyond 4 GiB");
        }
        startWithAlbums({QStringLiteral("Holidays")});
        main().Listbox1()->setListIndex(0);
        QVERIFY(main()->push(QStringLiteral("ImportButton1")));
        select(movie);
        QCOMPARE(importWindow()->DataSize, QStringLiteral("4294968296"));

        QVERIFY(file.resize(length + 24));
        file.close();
        clickImport();
        QTRY_VERIFY(importWindowGone());
        QCOMPARE(Catalog::profiles().size(), 1);
        QCOMPARE(Catalog::profiles().at(0).dSize, QStringLiteral("4294968296"));
        QFile::remove(movie);
    }

    // --- The screenshot drop ----------------------------------------------------------------

    void screenshotLimits_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("taken");
        QTest::newRow("139 x 1000") << "limit.png" << QSize(139, 1000) << false;
        QTest::newRow("1000 x 99") << "limit.png" << QSize(1000, 99) << false;
        QTest::newRow("140 x 100") << "limit.png" << QSize(140, 100) << true;
        QTest::newRow("JPEG 2000 139 x 150") << "limit.jp2" << QSize(139, 150) << false;
        QTest::newRow("JPEG 2000 140 x 100") << "limit.jp2" << QSize(140, 100) << true;
        QTest::newRow("PDF page 200 x 99 pt") << "limit.pdf" << QSize(200, 99) << false;
        QTest::newRow("PDF page 140 x 100 pt") << "limit.pdf" << QSize(140, 100) << true;
    }

    void screenshotLimits()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QFETCH(bool, taken);
        startWithAlbums({});
        Window1b *w = Window1b::instance();
        const QImage before = asImage(w->ScreenDrop->backdrop());
        const QString path = image(name, size);
        QVERIFY(!path.isEmpty());
        QVERIFY(dropScreenshot(path));
        QCOMPARE(Dialogs::messages(), taken ? QStringList() : QStringList{kTooSmall});
        QCOMPARE(w->pendingScreenshot(), taken ? path : QString());
        QCOMPARE(asImage(w->ScreenDrop->backdrop()) == before, !taken);
    }

    // The zone shows the thumbnail of every kind and size it takes: the picture scaled into
    // the top-left corner, the strip it leaves transparent.
    void screenshotThumbnail_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("height"); // of the picture in the thumbnail
        QTest::newRow("JPEG 1920 x 1080") << "wide.jpg" << QSize(1920, 1080) << 36;
        QTest::newRow("JPEG 7000 x 5000") << "large.jpg" << QSize(7000, 5000) << 45;
        QTest::newRow("JPEG 8000 x 6000") << "larger.jpg" << QSize(8000, 6000) << 48;
        QTest::newRow("JPEG 2000 200 x 150") << "shot.jp2" << QSize(200, 150) << 48;
        QTest::newRow("PDF page 200 x 150 pt") << "shot.pdf" << QSize(200, 150) << 48;
    }

    void screenshotThumbnail()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QFETCH(int, height);
        startWithAlbums({});
        Window1b *w = Window1b::instance();
        const QString path = image(name, size, 0xff3366cc);
        QVERIFY(!path.isEmpty());
        QVERIFY(dropScreenshot(path));
        QVERIFY(Dialogs::messages().isEmpty());
        QCOMPARE(w->pendingScreenshot(), path);
        const QImage shown = asImage(w->ScreenDrop->backdrop());
        QCOMPARE(shown, ScreenshotImage::thumbnail(path).convertToFormat(QImage::Format_ARGB32));
        QCOMPARE(qAlpha(shown.pixel(50, 10)), 255);
        QVERIFY(qAbs(qBlue(shown.pixel(50, 10)) - 0xcc) < 8);
        QCOMPARE(qAlpha(shown.pixel(10, height - 1)), 255);
        QCOMPARE(qAlpha(shown.pixel(10, height)), 0);
    }

    // A refused drop leaves the picture taken before, and its thumbnail. The message says why.
    void refusedScreenshotKeepsTheFirst_data()
    {
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("message"); // empty: refused by the zone itself, silently
        QTest::newRow("too small") << "small.png" << kTooSmall;
        QTest::newRow("a text named like a picture")
                << "notes.png"
                << "'notes.png' cannot be decoded as a picture.";
        QTest::newRow("a folder named like a picture") << "folder.png" << QString();
        QTest::newRow("a damaged picture") << "damaged.png"
                                           << "'damaged.png' cannot be decoded as a picture.";
        QTest::newRow("a PNG announcing 20000 x 20000")
                << "bomb.png"
                << "'bomb.png' is too large a picture to be read: it has 20000 x 20000 pixels.";
    }

    void refusedScreenshotKeepsTheFirst()
    {
        QFETCH(QString, second);
        QFETCH(QString, message);
        const QString scratch = TestEnv::scratch() + QLatin1Char('/');
        image(QStringLiteral("small.png"), QSize(100, 100));
        QFile notes(scratch + QStringLiteral("notes.png"));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("not a picture");
        notes.close();
        QVERIFY(QDir().mkpath(scratch + QStringLiteral("folder.png")));
        // A picture cut off after its header: its size reads, its pixels do not.
        const QByteArray whole = contentOf(image(QStringLiteral("whole.png"), QSize(400, 300)));
        QFile damaged(scratch + QStringLiteral("damaged.png"));
        QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write(whole.left(40));
        damaged.close();
        QVERIFY(TestEnv::makeAnnouncingPng(scratch + QStringLiteral("bomb.png"),
                                           QSize(20000, 20000)));

        startWithAlbums({});
        Window1b *w = Window1b::instance();
        const QString first = image(QStringLiteral("first.png"), QSize(640, 480));
        QVERIFY(dropScreenshot(first));
        const QImage thumbnail = asImage(w->ScreenDrop->backdrop());

        // A folder named like a picture is refused by the zone itself, silently.
        const bool folder = QFileInfo(scratch + second).isDir();
        QCOMPARE(dropScreenshot(scratch + second), !folder);
        QCOMPARE(Dialogs::messages(), folder ? QStringList() : QStringList{message});
        QCOMPARE(w->pendingScreenshot(), first);
        QCOMPARE(asImage(w->ScreenDrop->backdrop()), thumbnail);
    }

    // The dropped picture is read off the window's thread. With every worker thread held, the
    // read waits: the drop's handler has returned, the window goes on taking events and drawing
    // under the busy cursor, and nothing of the drop shows yet. Once the read is done, its
    // outcome comes and the cursor is the arrow again.
    void dropIsReadOffTheWindowsThread()
    {
        startWithAlbums({});
        Window1b *w = Window1b::instance();
        const QString path = image(QStringLiteral("held.png"), QSize(640, 480));
        const QImage before = asImage(w->ScreenDrop->backdrop());
        HeldWorkerThreads held(WorkerThreads::Pool::Windows);
        QVERIFY(held.holding());

        QVERIFY(w->ScreenDrop->dropFiles({path}));
        QVERIFY(w->screenshotDrop()->isReading());
        QVERIFY(busyCursorShown());
        const PaintCount painted(w->ScreenDrop);
        w->ScreenDrop->update();
        QTRY_VERIFY(painted.count > 0);
        QVERIFY(w->screenshotDrop()->isReading());
        QVERIFY(w->pendingScreenshot().isEmpty());
        QCOMPARE(asImage(w->ScreenDrop->backdrop()), before);

        held.release();
        QTRY_COMPARE(w->pendingScreenshot(), path);
        QVERIFY(!w->screenshotDrop()->isReading());
        QVERIFY(!QGuiApplication::overrideCursor());
        QCOMPARE(asImage(w->ScreenDrop->backdrop()),
                 ScreenshotImage::thumbnail(path).convertToFormat(QImage::Format_ARGB32));
        QVERIFY(Dialogs::messages().isEmpty());
    }

    // A drop while the one before is still read stops that read: only the later drop's outcome
    // comes, message and all.
    void laterDropTakesThePlaceOfOneBeingRead_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("taken"); // the second
        QTest::newRow("a picture refused, then one taken") << "small.png"
                                                           << "big.png" << true;
        QTest::newRow("a picture taken, then one refused") << "big.png"
                                                           << "small.png" << false;
    }

    void laterDropTakesThePlaceOfOneBeingRead()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, taken);
        startWithAlbums({});
        Window1b *w = Window1b::instance();
        const QImage before = asImage(w->ScreenDrop->backdrop());
        image(QStringLiteral("small.png"), QSize(100, 100));
        const QString big = image(QStringLiteral("big.png"), QSize(640, 480));
        const QString scratch = TestEnv::scratch() + QLatin1Char('/');
        HeldWorkerThreads held(WorkerThreads::Pool::Windows);
        QVERIFY(held.holding());

        QVERIFY(w->ScreenDrop->dropFiles({scratch + first}));
        QVERIFY(w->ScreenDrop->dropFiles({scratch + second}));
        held.release();
        QTRY_VERIFY(!w->screenshotDrop()->isReading());
        // Including a stray outcome of the first drop.
        QVERIFY(idleWorkerThreads());

        QCOMPARE(Dialogs::messages(), taken ? QStringList() : QStringList{kTooSmall});
        QCOMPARE(w->pendingScreenshot(), taken ? big : QString());
        QCOMPARE(asImage(w->ScreenDrop->backdrop()) == before, !taken);
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // A window closed or destroyed while its drop is read gets nothing afterwards, and the busy
    // cursor goes with the window.
    void windowGoesWhileTheDropIsRead_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << "Cancel";
        QTest::newRow("destroyed") << "destroyed";
    }

    void windowGoesWhileTheDropIsRead()
    {
        QFETCH(QString, how);
        startWithAlbums({});
        Window1b *w = Window1b::instance();
        // A refused picture: its outcome would be a message.
        const QString small = image(QStringLiteral("small.png"), QSize(100, 100));
        HeldWorkerThreads held(WorkerThreads::Pool::Windows);
        QVERIFY(held.holding());
        QVERIFY(w->ScreenDrop->dropFiles({small}));
        QVERIFY(busyCursorShown());

        if (how == QLatin1String("Cancel"))
            QTest::mouseClick(w->CancelButton1, Qt::LeftButton);
        else
            delete w;
        QVERIFY(!QGuiApplication::overrideCursor());
        held.release();
        // Including a stray outcome.
        QVERIFY(idleWorkerThreads());
        QTRY_VERIFY(importWindowGone());
        QVERIFY(Dialogs::messages().isEmpty());
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // A read no longer wanted is stopped, not only forgotten: closing the window, or a later
    // drop, sets the stop flag of the read still in progress, and the worker thread is free
    // before a PDF that loads for ever has used up its time.
    void earlierReadIsStopped_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("the window closed") << "closed";
        QTest::newRow("a later drop") << "dropped";
    }

    void earlierReadIsStopped()
    {
        QFETCH(QString, how);
        const QString endless = TestEnv::scratch() + QStringLiteral("/endless.pdf");
        {
            QFile file(endless);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QVERIFY(file.write("%PDF-1.4\n") == 9);
            QVERIFY(file.resize(qint64(8) * 1024 * 1024 * 1024));
        }
        const QString big = image(QStringLiteral("big.png"), QSize(640, 480));
        startWithAlbums({});
        Window1b *w = Window1b::instance();
        QElapsedTimer sinceDrop;
        sinceDrop.start();
        QVERIFY(w->ScreenDrop->dropFiles({endless}));
        // The read is under way: the PDF's helper runs.
        QTRY_VERIFY(!pdfPageHelpers().isEmpty());

        if (how == QLatin1String("closed"))
            QTest::mouseClick(w->CancelButton1, Qt::LeftButton);
        else
            QVERIFY(w->ScreenDrop->dropFiles({big}));
        QVERIFY(idleWorkerThreads());
        // The helper's own limit, which ends the read once it has used PdfLimitMs of processor
        // time, never sooner than that after its start (after the drop) on the clock, was not
        // what ended it.
        QVERIFY2(sinceDrop.elapsed() < PictureReader::PdfLimitMs,
                 qPrintable(QString::number(sinceDrop.elapsed())));
        QVERIFY(pdfPageHelpers().isEmpty());
        if (how == QLatin1String("dropped")) {
            QTRY_COMPARE(w->pendingScreenshot(), big);
        } else {
            QTRY_VERIFY(importWindowGone());
        }
        QVERIFY(Dialogs::messages().isEmpty());
        QFile::remove(endless);
    }

    // The outcome of a drop that had already come back, its result waiting among the window's
    // events, is not taken once a later drop has taken its place: only the later drop counts.
    void queuedOutcomeOfAnEarlierDrop_data() { laterDropTakesThePlaceOfOneBeingRead_data(); }

    void queuedOutcomeOfAnEarlierDrop()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, taken);
        image(QStringLiteral("small.png"), QSize(100, 100));
        const QString big = image(QStringLiteral("big.png"), QSize(640, 480));
        const QString scratch = TestEnv::scratch() + QLatin1Char('/');
        startWithAlbums({});
        Window1b *w = Window1b::instance();
        const QImage before = asImage(w->ScreenDrop->backdrop());

        QVERIFY(w->ScreenDrop->dropFiles({scratch + first}));
        // The first read ends and sends its outcome while the window's thread takes no events.
        QElapsedTimer clock;
        clock.start();
        while (WorkerThreads::working() > 0 && clock.elapsed() < 20000)
            QThread::msleep(1);
        QCOMPARE(WorkerThreads::working(), 0);
        QVERIFY(w->ScreenDrop->dropFiles({scratch + second}));
        QTRY_VERIFY(!w->screenshotDrop()->isReading());
        // Including a stray outcome of the first drop.
        QVERIFY(idleWorkerThreads());

        QCOMPARE(Dialogs::messages(), taken ? QStringList() : QStringList{kTooSmall});
        QCOMPARE(w->pendingScreenshot(), taken ? big : QString());
        QCOMPARE(asImage(w->ScreenDrop->backdrop()) == before, !taken);
    }

    // The grid's pictures have threads of their own: with every one of them busy, a drop is
    // still read at once.
    void busyGridHoldsNoDrop()
    {
        const QString big = image(QStringLiteral("big.png"), QSize(640, 480));
        startWithAlbums({});
        Window1b *w = Window1b::instance();
        HeldWorkerThreads grid(WorkerThreads::Pool::Grid);
        QVERIFY(grid.holding());
        QVERIFY(w->ScreenDrop->dropFiles({big}));
        QTRY_COMPARE(w->pendingScreenshot(), big);
        QVERIFY(!w->screenshotDrop()->isReading());
    }

    // --- Storing ----------------------------------------------------------------------------

    // Import pushed while the picture dropped is still being read waits for the read, the
    // window drawn and the read's progress shown over it after half a second, and then stores
    // what the drop gave: the picture taken; or, for a picture refused, its message, and the
    // profile with what the window held without it (the picture taken before, or the default
    // one). Cancel of the wait stores nothing, and gives the drop up: the window stays open with
    // its record and the screenshot it had, and nothing of the drop comes later.
    void importWaitsForTheScreenshot_data()
    {
        QTest::addColumn<QString>("before"); // a picture taken before the drop, or none
        QTest::addColumn<QString>("dropped");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("stored"); // the picture stored; empty when nothing is
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("a run-length BMP of 9999 x 9999")
                << QString() << "slow.bmp" << false << "slow.bmp" << QStringList();
        QTest::newRow("a picture refused") << QString() << "small.png" << false
                                           << "NotAvailable.png" << QStringList{kTooSmall};
        QTest::newRow("a picture refused after one taken")
                << "big.png"
                << "small.png" << false << "big.png" << QStringList{kTooSmall};
        QTest::newRow("cancelled") << QString() << "slow.bmp" << true << QString() << QStringList();
        QTest::newRow("cancelled after a picture taken")
                << "big.png"
                << "slow.bmp" << true << QString() << QStringList();
    }

    void importWaitsForTheScreenshot()
    {
        QFETCH(QString, before);
        QFETCH(QString, dropped);
        QFETCH(bool, cancel);
        QFETCH(QString, stored);
        QFETCH(QStringList, messages);
        const QString scratch = TestEnv::scratch() + QLatin1Char('/');
        QVERIFY(TestEnv::writeFile(scratch + QStringLiteral("slow.bmp"),
                                   HostilePictures::runLengthBmp(QSize(9999, 9999))));
        image(QStringLiteral("small.png"), QSize(100, 100));
        image(QStringLiteral("big.png"), QSize(640, 480));
        Window1b *w = importWindowOfAMovie();
        QVERIFY(w);
        if (!before.isEmpty())
            QVERIFY(dropScreenshot(scratch + before));
        const QImage thumbnail = asImage(w->ScreenDrop->backdrop());

        waitForHeldRead(
                w,
                cancel,
                dropped,
                [w, &scratch, &dropped] { return w->ScreenDrop->dropFiles({scratch + dropped}); },
                [] { clickImport(); },
                [w] { return w->screenshotDrop()->isReading(); });
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(Dialogs::messages(), messages);
        if (stored.isEmpty()) {
            QVERIFY(!importWindowGone());
            verifyRecordOfMp4(w, m_mp4, QStringLiteral("movie.mp4"));
            QVERIFY(!QGuiApplication::overrideCursor());
            QVERIFY(idleWorkerThreads());
            QCOMPARE(w->pendingScreenshot(), before.isEmpty() ? QString() : scratch + before);
            QCOMPARE(asImage(w->ScreenDrop->backdrop()), thumbnail);
            QVERIFY(Dialogs::messages().isEmpty());
            verifyNothingStored({QStringLiteral("Holidays")});
            return;
        }
        QTRY_VERIFY(importWindowGone());
        const QString source =
                stored == QLatin1String("NotAvailable.png") ? defaultPicture() : scratch + stored;
        const QString sName = m_stamp + QLatin1Char('.') + QFileInfo(source).suffix();
        const QList<Catalog::Profile> rows = Catalog::profiles();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).sName, sName);
        QCOMPARE(TestEnv::folderItems(TestEnv::albumFolder(QStringLiteral("Holidays"))),
                 QStringList{sName});
        QCOMPARE(contentOf(TestEnv::screenshotPath(QStringLiteral("Holidays"), sName)),
                 contentOf(source));
    }

    // A healthy PDF dropped while the system has no room to start its helper (no descriptor to
    // spare) is not called undecodable: the drop says it cannot be read now and takes nothing.
    // Import pushed while such a drop is read stores nothing, the store saying so in its own
    // words, as of a file object that cannot be made, and the window keeps its record for Import
    // to be pushed again. Once the system has room, the same PDF is taken.
    void screenshotNotReadNow_data()
    {
        QTest::addColumn<bool>("importWaits"); // Import pushed while the drop is read
        QTest::newRow("dropped") << false;
        QTest::newRow("stored while its drop is read") << true;
    }

    void screenshotNotReadNow()
    {
        QFETCH(bool, importWaits);
        const QString good = image(QStringLiteral("good.pdf"), QSize(640, 480));
        Window1b *w = importWindowOfAMovie();
        QVERIFY(w);
        QString notShort;
        readDropShortOf(
                w,
                Scarce::Descriptors,
                [w, &good] { return w->ScreenDrop->dropFiles({good}); },
                importWaits ? std::function<void()>(clickImport) : nullptr,
                [w] { return w->screenshotDrop()->isReading(); },
                notShort);
        if (QTest::currentTestFailed())
            return;
        if (!notShort.isEmpty())
            QSKIP(qPrintable(notShort));
        if (importWaits) {
            QCOMPARE(Dialogs::messages(), QStringList{Messages::noFileObject()});
            QVERIFY(!importWindowGone());
            verifyRecordOfMp4(w, m_mp4, QStringLiteral("movie.mp4"));
            verifyNothingStored({QStringLiteral("Holidays")});
        } else {
            QCOMPARE(Dialogs::messages(),
                     QStringList{QStringLiteral("'good.pdf' cannot be read now.")});
        }
        QCOMPARE(w->pendingScreenshot(), QString());
        Dialogs::clearHistory();

        QVERIFY(dropScreenshot(good));
        QVERIFY(Dialogs::messages().isEmpty());
        QCOMPARE(w->pendingScreenshot(), good);
    }

    // Import pushed again while the first push waits (Return, which the window's key handler
    // turns into a push) stores the profile once.
    void importPushedAgainWhileItWaits()
    {
        const QString big = image(QStringLiteral("big.png"), QSize(640, 480));
        Window1b *w = importWindowOfAMovie();
        QVERIFY(w);
        HeldWorkerThreads held(WorkerThreads::Pool::Windows);
        QVERIFY(held.holding());
        QVERIFY(w->ScreenDrop->dropFiles({big}));
        WorkProgressWatch watch(w, [&](QProgressDialog *) { held.release(); });
        // From a timer of its own, so that the watch goes on inside the second push's wait.
        watch.beforeShown(
                [w] { QTimer::singleShot(0, w, [w] { QTest::keyClick(w, Qt::Key_Return); }); });
        clickImport();
        held.release();

        QVERIFY(watch.shownAfterMs >= 0);
        QTRY_VERIFY(importWindowGone());
        QVERIFY(Dialogs::messages().isEmpty());
        const QList<Catalog::Profile> rows = Catalog::profiles();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).sName, m_stamp + QStringLiteral(".png"));
        QCOMPARE(TestEnv::folderItems(TestEnv::albumFolder(QStringLiteral("Holidays"))),
                 QStringList{m_stamp + QStringLiteral(".png")});
    }

    // The window closed or destroyed while Import waits for its screenshot, before the read's
    // progress shows or once it shows over the window (and goes with it), ends the wait as a
    // cancel does: nothing is stored, and nothing of the drop comes later.
    void windowGoesWhileImportWaits_data() { leaveWhileWaitingRows(); }

    void windowGoesWhileImportWaits()
    {
        QFETCH(bool, destroyed);
        QFETCH(bool, shown);
        const QString big = image(QStringLiteral("big.png"), QSize(640, 480));
        Window1b *w = importWindowOfAMovie();
        QVERIFY(w);
        // The window's going stops the read.
        leaveWhileWaiting(
                w,
                destroyed,
                shown,
                [w, &big] { return w->ScreenDrop->dropFiles({big}); },
                [] { clickImport(); },
                [w] { return !Window1b::exists() || !w->screenshotDrop()->isReading(); });
        if (QTest::currentTestFailed())
            return;
        QVERIFY(importWindowGone());
        QVERIFY(idleWorkerThreads());
        QVERIFY(Dialogs::messages().isEmpty());
        verifyNothingStored({QStringLiteral("Holidays")});
    }

    // Import pushed on a window already closed, its deletion still to come (a Return among the
    // window's events), stores nothing: neither with a screenshot taken, nor with one whose read
    // the closing stopped.
    void importPushedOnAClosedWindow_data()
    {
        QTest::addColumn<bool>("reading"); // the screenshot still read when the window closes
        QTest::newRow("a screenshot taken") << false;
        QTest::newRow("a screenshot still read") << true;
    }

    void importPushedOnAClosedWindow()
    {
        QFETCH(bool, reading);
        const QString big = image(QStringLiteral("big.png"), QSize(640, 480));
        Window1b *w = importWindowOfAMovie();
        QVERIFY(w);
        std::optional<HeldWorkerThreads> held;
        if (reading) {
            held.emplace(WorkerThreads::Pool::Windows);
            QVERIFY(held->holding());
            QVERIFY(w->ScreenDrop->dropFiles({big}));
        } else {
            QVERIFY(dropScreenshot(big));
        }

        QVERIFY(w->close());
        QVERIFY(Window1b::exists());
        QVERIFY(!w->screenshotDrop()->isReading());
        WorkProgressWatch watch(w);
        w->ImportButton1->click();
        held.reset();

        QCOMPARE(watch.shownAfterMs, -1);
        QVERIFY(importWindowGone());
        QVERIFY(idleWorkerThreads());
        QVERIFY(Dialogs::messages().isEmpty());
        verifyNothingStored({QStringLiteral("Holidays")});
    }

    // The user's own "NotAvailable.png" in the album folder, and a screenshot taken from
    // the album folder itself, stay as they are; the copy takes a name of its own.
    void albumFilesStayUntouched_data()
    {
        QTest::addColumn<QString>("screenshot");
        QTest::newRow("the default picture") << QString();
        QTest::newRow("the user's NotAvailable.png as the screenshot") << "NotAvailable.png";
        QTest::newRow("another picture of the album folder") << "mine.jpg";
    }

    void albumFilesStayUntouched()
    {
        QFETCH(QString, screenshot);
        startWithAlbums({QStringLiteral("Holidays")});
        main().Listbox1()->setListIndex(0);
        const QDir folder(TestEnv::albumFolder(QStringLiteral("Holidays")));
        QVERIFY(TestEnv::makeImage(
                folder.filePath("NotAvailable.png"), QSize(200, 150), 0xff00ff00));
        QVERIFY(TestEnv::makeImage(folder.filePath("mine.jpg"), QSize(300, 200), 0xffff0000));
        const QByteArray own = contentOf(folder.filePath("NotAvailable.png"));
        const QByteArray mine = contentOf(folder.filePath("mine.jpg"));

        QVERIFY(dropMovie({m_mp4}));
        if (!screenshot.isEmpty())
            QVERIFY(dropScreenshot(folder.filePath(screenshot)));
        const QString source =
                screenshot.isEmpty() ? defaultPicture() : folder.filePath(screenshot);
        const QByteArray expected = contentOf(source);
        const QString sName = m_stamp + QLatin1Char('.') + QFileInfo(source).suffix();
        clickImport();
        QTRY_VERIFY(importWindowGone());

        QCOMPARE(Catalog::profiles().size(), 1);
        QCOMPARE(Catalog::profiles().at(0).sName, sName);
        QStringList items{"NotAvailable.png", "mine.jpg", sName};
        items.sort();
        QCOMPARE(TestEnv::folderItems(folder.path()), items);
        QCOMPARE(contentOf(folder.filePath("NotAvailable.png")), own);
        QCOMPARE(contentOf(folder.filePath("mine.jpg")), mine);
        QCOMPARE(contentOf(folder.filePath(sName)), expected);
    }

    // Two imports in one second never share a screenshot; each row counts the movies
    // listed before it.
    void twoImportsInOneSecond()
    {
        startWithAlbums({QStringLiteral("Holidays")});
        main().Listbox1()->setListIndex(0);
        for (int i = 0; i < 2; ++i) {
            QVERIFY(dropMovie({m_mp4}));
            clickImport();
            QTRY_VERIFY(importWindowGone());
        }
        const QList<Catalog::Profile> rows = Catalog::profiles();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).sName, m_stamp + ".png");
        QCOMPARE(rows.at(1).sName, m_stamp + "-1.png");
        QCOMPARE(rows.at(0).mOrder, QStringLiteral("1"));
        QCOMPARE(rows.at(1).mOrder, QStringLiteral("2"));
        QCOMPARE(TestEnv::folderItems(TestEnv::albumFolder("Holidays")),
                 QStringList({m_stamp + "-1.png", m_stamp + ".png"}));
    }

    // A movie moved away after it was chosen is not stored; the window stays for another
    // choice.
    void movieMovedAwayBeforeImport()
    {
        startWithAlbums({QStringLiteral("Holidays")});
        main().Listbox1()->setListIndex(0);
        const QString movie = copyOf(m_mp4, QStringLiteral("moving.mp4"));
        QVERIFY(dropMovie({movie}));
        QVERIFY(dropScreenshot(image(QStringLiteral("moving.png"), QSize(320, 240))));
        const QString moved = TestEnv::scratch() + QStringLiteral("/moved.mp4");
        QFile::remove(moved);
        QVERIFY(QFile::rename(movie, moved));

        clickImport();
        QCOMPARE(Dialogs::messages(), QStringList{kError0002});
        QVERIFY(Window1b::exists());
        QVERIFY(importWindow()->isVisible());
        verifyNothingStored({QStringLiteral("Holidays")});
    }

    // An album that is gone or was never given lands nothing in the store: not in its
    // root, not as a row without an album.
    void targetAlbumMissing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("message");
        QTest::newRow("the folder removed since") << "removed" << kError0002;
        QTest::newRow("no album given") << "none"
                                        << "Select a movie album.";
    }

    void targetAlbumMissing()
    {
        QFETCH(QString, how);
        QFETCH(QString, message);
        startWithAlbums({QStringLiteral("Beach"), QStringLiteral("Holidays")});
        QStringList albums{QStringLiteral("Beach"), QStringLiteral("Holidays")};
        if (how == QLatin1String("removed")) {
            main().Listbox1()->setListIndex(TestEnv::albumRow(QStringLiteral("Holidays")));
            QVERIFY(dropMovie({m_mp4}));
            QVERIFY(QDir(TestEnv::albumFolder(QStringLiteral("Holidays"))).removeRecursively());
            albums.removeOne(QStringLiteral("Holidays"));
        } else {
            // A record that names no album, whoever emptied it.
            main().Listbox1()->setListIndex(TestEnv::albumRow(QStringLiteral("Holidays")));
            QVERIFY(dropMovie({m_mp4}));
            importWindow()->MAlbum.clear();
        }
        Dialogs::clearHistory();

        clickImport();
        QCOMPARE(Dialogs::messages(), QStringList{message});
        QVERIFY(Window1b::exists());
        verifyNothingStored(albums);
    }

    // A row the catalogue refuses takes its screenshot with it; the window stays.
    void rowCannotBeWritten()
    {
        startWithAlbums({QStringLiteral("Holidays")});
        main().Listbox1()->setListIndex(0);
        QVERIFY(Catalog::run(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Movies "
                                            "BEGIN SELECT RAISE(FAIL, 'movies are closed'); END")));
        QVERIFY(dropMovie({m_mp4}));
        const QString screenshot = image(QStringLiteral("refused.png"), QSize(320, 240));
        const QByteArray bytes = contentOf(screenshot);
        QVERIFY(dropScreenshot(screenshot));

        clickImport();
        const QStringList messages = Dialogs::messages();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.at(0).startsWith(QStringLiteral("Database Error: ")),
                 qPrintable(messages.at(0)));
        QVERIFY2(messages.at(0).endsWith(QStringLiteral("\n\nmovies are closed")),
                 qPrintable(messages.at(0)));
        QVERIFY(Window1b::exists());
        verifyNothingStored({QStringLiteral("Holidays")});
        QCOMPARE(contentOf(screenshot), bytes);
    }

    // --- Keys and closing ---------------------------------------------------------------------

    void closing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Escape") << "Escape";
        QTest::newRow("Cancel") << "Cancel";
        QTest::newRow("close box") << "close box";
    }

    // Closing stores nothing, and the next opening starts with an empty record.
    void closing()
    {
        QFETCH(QString, how);
        Window1b *w = importWindowOfAMovie();
        QVERIFY(w);
        QVERIFY(dropScreenshot(image(QStringLiteral("closing.png"), QSize(320, 240))));
        if (how == QLatin1String("Escape"))
            QTest::keyClick(w, Qt::Key_Escape);
        else if (how == QLatin1String("Cancel"))
            QTest::mouseClick(w->CancelButton1, Qt::LeftButton);
        else
            QVERIFY(w->close());
        QTRY_VERIFY(importWindowGone());
        QVERIFY(Dialogs::messages().isEmpty());
        verifyNothingStored({QStringLiteral("Holidays")});

        QVERIFY(main()->push(QStringLiteral("ImportButton1")));
        w = importWindow();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), kTitle);
        QVERIFY(w->TextField1->text().isEmpty());
        for (const QString &item : {w->f,
                                    w->MName,
                                    w->MAddress,
                                    w->DataSize,
                                    w->MDuration,
                                    w->MWidth,
                                    w->MHeight,
                                    w->MFrame})
            QVERIFY(item.isEmpty());
        QVERIFY(w->pendingScreenshot().isEmpty());
        QCOMPARE(asImage(w->ScreenDrop->backdrop()),
                 asImage(Pictures::pixmap(QStringLiteral("DropFile.png"))));
    }

    // Return is the Import button, wherever the focus is.
    void returnImports()
    {
        startWithAlbums({QStringLiteral("Holidays")});
        main().Listbox1()->setListIndex(0);
        QVERIFY(dropMovie({m_mp4}));
        QTest::keyClick(importWindow()->SelectButton1, Qt::Key_Return);
        QTRY_VERIFY(importWindowGone());
        QCOMPARE(Catalog::profiles().size(), 1);
    }

    // Only Return and Escape are the window's keys; the keypad's Enter key is not Return.
    void otherKeys()
    {
        Window1b *w = importWindowOfAMovie();
        QVERIFY(w);
        QTest::keyClick(w, Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClick(w, Qt::Key_A);
        QVERIFY(!importWindowGone());
        QVERIFY(Catalog::profiles().isEmpty());
        QVERIFY(!w->Event_KeyDown(QStringLiteral("a")));
    }
};

VX_TEST_MAIN(TestWindow1b)
#include "tst_window1b.moc"
