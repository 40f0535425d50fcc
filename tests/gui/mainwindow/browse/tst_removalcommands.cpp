// Remove, Delete album and Trash driven through the main window's command buttons, as
// the menus and toolbar push them: their guards, confirmations, messages, the refresh and
// the trash notice. Each runs on a small real catalogue and store with real movies; after
// each the whole catalogue, store, scratch folder and Trash are compared with what the
// command names.

#include "core/catalogue/Catalog.h"
#include "core/platform/Trash.h"
#include "gui/Startup.h"
#include "gui/controls/PreviewCanvas.h"
#include "gui/mainwindow/frame/Window1.h"
#include "gui/panels/Window1h.h"
#include "gui/platform/Dialogs.h"
#include "gui/platform/ListBox.h"
#include "gui/platform/WorkProgress.h"
#include "support/CatalogueSnapshot.h"
#include "support/FileBlocks.h"
#include "support/Leases.h"
#include "support/MainWindowDriver.h"
#include "support/TestWindows.h"
#include "support/TrashCopySteps.h"
#include "support/WorkProgressWatch.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QRandomGenerator>

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <sys/stat.h>

namespace {

const QString kSelectMovie = QStringLiteral("Select a movie.");
const QString kNotCatalogued = QStringLiteral("An error has occured: The movie cannot be found.");

QString moviesFolder()
{
    return TestEnv::scratch() + QStringLiteral("/movies");
}

QString homeTrash()
{
    return TestEnv::home() + QStringLiteral("/.local/share/Trash");
}

QString shot(const QString &album, const QString &name)
{
    return TestEnv::store() + QLatin1Char('/') + album + QLatin1Char('/') + name;
}

MainWindowDriver window()
{
    return {};
}

void refresh()
{
    window()->push(QStringLiteral("UpdateButton1"));
    window()->push(QStringLiteral("UpdateButton2"));
}

QStringList listedMovies()
{
    QStringList names;
    for (int i = 0; i < window().Listbox2()->ListCount(); ++i)
        names << window().Listbox2()->Cell(i, 1);
    return names;
}

// As the user does it: the album in the album list, then its screenshot in the grid.
void selectMovie(const QString &album, const QString &screenshot)
{
    window().selectAlbum(TestEnv::albumRow(album));
    const int index = TestEnv::gridFiles().indexOf(screenshot);
    QVERIFY2(index >= 0, qPrintable(TestEnv::gridFiles().join(QLatin1Char(' '))));
    window().selectMovie(index);
    QCOMPARE(window().ScrshotField()->text(), screenshot);
}

QList<Dialogs::Request> questions()
{
    QList<Dialogs::Request> asked;
    for (const Dialogs::Request &request : Dialogs::history()) {
        if (request.kind == Dialogs::Kind::Question)
            asked << request;
    }
    return asked;
}

void verifyOnly(const CatalogueSnapshot &expected)
{
    const CatalogueSnapshot after = CatalogueSnapshot::take();
    QVERIFY2(after == expected, qPrintable(after.differences(expected)));
}

} // namespace

class TestRemovalCommands : public QObject
{
    Q_OBJECT

    QString m_movie;
    qint64 m_a = 0; // Holidays, stored in the same second as b
    qint64 m_b = 0;
    qint64 m_c = 0; // Tom's

    void addAlbum(const QString &name, bool withRow = true)
    {
        if (withRow)
            QVERIFY(Catalog::insertAlbum(name, "12/12/26", "14:00:00"));
        QVERIFY(QDir().mkpath(TestEnv::albumFolder(name)));
    }

    qint64 addProfile(const QString &album, const QString &movieName, const QString &shotName)
    {
        Catalog::Profile p;
        p.aName = album;
        p.mName = movieName;
        p.mAddress = moviesFolder() + QLatin1Char('/') + movieName;
        if (!QFile::copy(m_movie, p.mAddress) ||
            !TestEnv::makeImage(TestEnv::screenshotPath(album, shotName), QSize(320, 240)))
            return 0;
        p.mOrder = QStringLiteral("1");
        p.mWidth = QStringLiteral("320");
        p.mHeight = QStringLiteral("240");
        p.mDuration = QStringLiteral("3s 0ms");
        p.mFPS = QStringLiteral("25.000");
        p.sName = shotName;
        p.mDuration2 = QStringLiteral("0");
        p.dSize = QString::number(QFileInfo(m_movie).size());
        p.theDate = QStringLiteral("12/12/26");
        p.theTime = QStringLiteral("14:07:09");
        return Catalog::insertProfile(p) ? p.id : 0;
    }

    // Movie a's file copied into folder (on another volume) and the catalogue pointed at it there,
    // the grid shown anew: its path there, or nothing when it could not be put there.
    QString putMovieAOn(const QString &folder)
    {
        const QString movie = folder + QStringLiteral("/a.mp4");
        if (!QFile::copy(moviesFolder() + QStringLiteral("/a.mp4"), movie) ||
            !Catalog::run(QStringLiteral("UPDATE Movies SET mAddress = ? WHERE ID = ?"),
                          {movie, m_a}))
            return QString();
        refresh();
        return movie;
    }

    // The files of folder moved into kept, so that a volume may be mounted on folder; their names
    // in *names.
    static void moveAside(const QString &folder, const QString &kept, QStringList *names)
    {
        QVERIFY(QDir().mkpath(kept));
        *names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QString &name : *names)
            QVERIFY(QFile::rename(folder + QLatin1Char('/') + name,
                                  kept + QLatin1Char('/') + name));
    }

    // The home Trash's info/ folder made a file: no record can be written there (even by
    // root, whom a read-only folder does not stop).
    static void blockTrashRecords()
    {
        QVERIFY(QDir().mkpath(homeTrash()));
        QVERIFY(TestEnv::writeFile(homeTrash() + QStringLiteral("/info"), "not a folder"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_movie = TestEnv::home() + QStringLiteral("/source.mp4");
        QCOMPARE(TestEnv::makeMovie(m_movie), QString());
    }

    void init()
    {
        TestEnv::removeDataFolder();
        QDir(homeTrash()).removeRecursively();
        QDir(TestEnv::scratch()).removeRecursively();
        QVERIFY(QDir().mkpath(moviesFolder()));
        QVERIFY(Startup::start());
        addAlbum(QStringLiteral("Holidays"));
        addAlbum(QStringLiteral("Tom's"));
        m_a = addProfile("Holidays", "a.mp4", "2026121279.jpg");
        m_b = addProfile("Holidays", "b.mp4", "2026121279-1.jpg");
        m_c = addProfile("Tom's", "c.mp4", "2026121280.jpg");
        QVERIFY(m_a && m_b && m_c);
        refresh();
        Dialogs::clearHistory();
    }

    void cleanup()
    {
        Trash::setCopyObserver(nullptr);
        Startup::shutDown();
    }

    // --- Confirmations -------------------------------------------------------------------

    // Each command asks first, with its own texts and "Cancel"; Cancel changes nothing.
    void cancelled_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("explanation");
        QTest::addColumn<QString>("action");
        QTest::newRow("Remove")
                << "RemoveButton1"
                << "Are you sure you want to remove the selected movie profile (a.mp4)?"
                << "Once removed, you cannot recover the data."
                << "Remove";
        QTest::newRow("Delete album")
                << "DeleteButton1"
                << "Are you sure you want to delete the selected movie album (Holidays)?"
                << "Once deleted, you cannot recover the data."
                << "Delete";
        QTest::newRow("Trash")
                << "TrashButton1"
                << "Are you sure you really want to trash the selected movie profile (a.mp4)?"
                << "The file will be moved to the Trash can."
                << "Trash";
    }

    void cancelled()
    {
        QFETCH(QString, button);
        QFETCH(QString, text);
        QFETCH(QString, explanation);
        QFETCH(QString, action);
        selectMovie("Holidays", "2026121279.jpg");
        const QStringList record = window().record();
        const CatalogueSnapshot before = CatalogueSnapshot::take();
        Dialogs::clearHistory();

        Dialogs::queueAnswer(Dialogs::Answer::Cancel);
        QVERIFY(window()->push(button));
        QCOMPARE(questions().size(), 1);
        const Dialogs::Request asked = questions().first();
        QCOMPARE(asked.text, text);
        QCOMPARE(asked.explanation, explanation);
        QCOMPARE(asked.actionCaption, action);
        QCOMPARE(asked.cancelCaption, QStringLiteral("Cancel"));
        QVERIFY(asked.alternateCaption.isEmpty());
        QVERIFY(Dialogs::messages().isEmpty());
        QVERIFY(!Window1h::exists());
        verifyOnly(before);
        QCOMPARE(window().record(), record);
        QCOMPARE(listedMovies(), (QStringList{"a.mp4", "b.mp4", "c.mp4"}));
    }

    // --- Remove --------------------------------------------------------------------------

    // Exactly the selected profile goes, with its own screenshot; the lists are reloaded
    // and its album is selected again.
    void removeProfile()
    {
        selectMovie("Holidays", "2026121279.jpg");
        const int albumIndex = window().Listbox1()->ListIndex();
        const CatalogueSnapshot before = CatalogueSnapshot::take();

        QVERIFY(window()->push(QStringLiteral("RemoveButton1")));
        QCOMPARE(questions().size(), 1);
        QVERIFY(Dialogs::messages().isEmpty());
        CatalogueSnapshot expected = before;
        expected.movies.remove(m_a);
        expected.trashItem(TestEnv::screenshotPath("Holidays", "2026121279.jpg"));
        verifyOnly(expected);

        QCOMPARE(listedMovies(), (QStringList{"b.mp4", "c.mp4"}));
        QCOMPARE(window().IndexField()->text(), QString::number(albumIndex));
        QCOMPARE(window().Listbox1()->ListIndex(), albumIndex);
        QCOMPARE(TestEnv::gridFiles(), QStringList{"2026121279-1.jpg"});
        QVERIFY(window().mNameField()->text().isEmpty());
        QVERIFY(!Window1h::exists());
    }

    // The selected profile's screenshot on a volume without a Trash of its own is copied into the
    // home Trash; the user cancels that copy from its progress: the profile and its screenshot
    // stay, the Trash holds nothing of it, and nothing is said.
    void removeCancelledWhileTheScreenshotIsCopied()
    {
        const QString album = TestEnv::albumFolder(QStringLiteral("Holidays"));
        const QString shot = TestEnv::screenshotPath(QStringLiteral("Holidays"),
                                                     QStringLiteral("2026121279.jpg"));
        const QString kept = TestEnv::scratch() + QStringLiteral("/kept");
        QStringList shots;
        moveAside(album, kept, &shots);
        const CopyingVolume mounted(album);
        if (!mounted.isSet())
            QSKIP(qPrintable(mounted.reason()));
        for (const QString &name : shots)
            QVERIFY(QFile::copy(kept + QLatin1Char('/') + name, album + QLatin1Char('/') + name));
        refresh();
        selectMovie("Holidays", "2026121279.jpg");
        const CatalogueSnapshot before = CatalogueSnapshot::take();
        Dialogs::clearHistory();

        // The copy holds after its first part until the progress shows, and is let go once it was
        // cancelled.
        HeldCopy held;
        WorkProgressWatch watch(window(), [&](QProgressDialog *dialog) {
            QTest::mouseClick(dialog->findChild<QPushButton *>(), Qt::LeftButton);
            held.release();
        });
        QVERIFY(window()->push(QStringLiteral("RemoveButton1")));
        held.release();

        QVERIFY2(watch.shownAfterMs >= 0, "no progress shown");
        QCOMPARE(watch.label, QStringLiteral("Moving \"2026121279.jpg\" to the Trash..."));
        QCOMPARE(questions().size(), 1);
        QVERIFY(Dialogs::messages().isEmpty());
        QVERIFY(QFileInfo::exists(shot));
        verifyOnly(before);
    }

    // The selected profile's screenshot on a nearly full volume without a Trash of its own and
    // without leases, written to by another program in the very moment it is removed, with no
    // room for it as last written there: the profile goes and the lists are reloaded, its
    // screenshot lies in the Trash as it was copied, nothing torn is left in the album, and the
    // user is told that what was written to it as it was moved could not be kept.
    void removeWhileTheScreenshotIsWrittenWithoutRoom()
    {
        const NoLeases noLeases;
        const QString album = TestEnv::albumFolder(QStringLiteral("Holidays"));
        const QString shot = TestEnv::screenshotPath(QStringLiteral("Holidays"),
                                                     QStringLiteral("2026121279.jpg"));
        const QString kept = TestEnv::scratch() + QStringLiteral("/kept");
        QStringList shots;
        moveAside(album, kept, &shots);
        // A screenshot of many pages, so that the few a record and a note take leave no room for
        // a second copy of it.
        QImage noise(320, 240, QImage::Format_RGB32);
        QRandomGenerator pixels(47);
        for (int y = 0; y < noise.height(); ++y) {
            for (int x = 0; x < noise.width(); ++x)
                noise.setPixel(x, y, pixels.generate() | 0xff000000);
        }
        QVERIFY(noise.save(kept + QStringLiteral("/2026121279.jpg"), "JPG", 95));
        const auto pagesOf = [](const QString &file) {
            return (QFileInfo(file).size() + 4095) / 4096;
        };
        qint64 albumPages = 0;
        for (const QString &name : shots)
            albumPages += pagesOf(kept + QLatin1Char('/') + name);
        const qint64 shotPages = pagesOf(kept + QStringLiteral("/2026121279.jpg"));
        QVERIFY2(shotPages >= 8, qPrintable(QString::number(shotPages)));
        // Room for the album once and half the screenshot again: for what is written to it, not
        // for a second copy of it.
        const CopyingVolume mounted(album, (albumPages + shotPages / 2) * 4096);
        if (!mounted.isSet())
            QSKIP(qPrintable(mounted.reason()));
        for (const QString &name : shots)
            QVERIFY(QFile::copy(kept + QLatin1Char('/') + name, album + QLatin1Char('/') + name));
        refresh();
        selectMovie("Holidays", "2026121279.jpg");
        const CatalogueSnapshot before = CatalogueSnapshot::take();
        Dialogs::clearHistory();
        const WriterAtRemoval writer(shot);
        QVERIFY(writer.isOpen());

        QVERIFY(window()->push(QStringLiteral("RemoveButton1")));
        QVERIFY(writer.wrote());
        QCOMPARE(questions().size(), 1);
        QCOMPARE(Dialogs::messages(),
                 QStringList{QStringLiteral("The screenshot file is in the Trash, but what was "
                                            "written to it as it was moved could not be kept.")});
        CatalogueSnapshot expected = before;
        expected.movies.remove(m_a);
        expected.trashItem(shot);
        verifyOnly(expected);
        QCOMPARE(listedMovies(), (QStringList{"b.mp4", "c.mp4"}));
        QCOMPARE(TestEnv::gridFiles(), QStringList{"2026121279-1.jpg"});
        QVERIFY(!Window1h::exists());
        QCOMPARE(QDir(album).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 (QStringList{QStringLiteral(".Trash-") + QString::number(::getuid()),
                              QStringLiteral("2026121279-1.jpg")}));
    }

    // The record emptied by a change of album leaves the movie row selected, but no movie:
    // nothing is asked and nothing goes.
    void removeAfterTheRecordWasEmptied()
    {
        selectMovie("Holidays", "2026121279.jpg");
        window().Listbox1()->setListIndex(TestEnv::albumRow("Tom's"));
        QVERIFY(window().ScrshotField()->text().isEmpty());
        QVERIFY(window().Listbox2()->ListIndex() >= 0);
        const CatalogueSnapshot before = CatalogueSnapshot::take();
        Dialogs::clearHistory();

        QVERIFY(window()->push(QStringLiteral("RemoveButton1")));
        QCOMPARE(Dialogs::messages(), QStringList{kSelectMovie});
        QVERIFY(questions().isEmpty());
        verifyOnly(before);
    }

    void removeGuards()
    {
        // No movie row selected.
        const CatalogueSnapshot before = CatalogueSnapshot::take();
        QVERIFY(window()->push(QStringLiteral("RemoveButton1")));
        QCOMPARE(Dialogs::messages(), QStringList{kSelectMovie});
        verifyOnly(before);

        // A folder of the store without an Albums row: the lookup says so, and ends it.
        addAlbum(QStringLiteral("Stray"), false);
        refresh();
        const CatalogueSnapshot withStray = CatalogueSnapshot::take();
        selectMovie("Holidays", "2026121279.jpg");
        Dialogs::clearHistory();
        window().Listbox1()->setListIndex(TestEnv::albumRow("Stray"));
        window().Listbox2()->setListIndex(0);
        Dialogs::clearHistory();
        QVERIFY(window()->push(QStringLiteral("RemoveButton1")));
        QCOMPARE(Dialogs::messages(), QStringList{kNotCatalogued});
        QVERIFY(questions().isEmpty());
        verifyOnly(withStray);

        // No movies at all: nothing is said.
        QVERIFY(Catalog::run(QStringLiteral("DELETE FROM Movies")));
        refresh();
        window().Listbox1()->setListIndex(TestEnv::albumRow("Holidays"));
        Dialogs::clearHistory();
        QVERIFY(window()->push(QStringLiteral("RemoveButton1")));
        QVERIFY(Dialogs::history().isEmpty());
    }

    // What fails is said, and nothing changes: the database's own words, or the
    // screenshot that would not move, because the file system holds it or because the Trash
    // takes no record of it.
    void removeFails_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("message");
        const QString notMoved =
                QStringLiteral("The screenshot file cannot be moved to the Trash.");
        QTest::newRow("database error") << "database"
                                        << "movies are kept";
        QTest::newRow("screenshot cannot be moved") << "immutable" << notMoved;
        QTest::newRow("the Trash takes no record") << "no record" << notMoved;
    }

    void removeFails()
    {
        QFETCH(QString, failure);
        QFETCH(QString, message);
        if (failure == "database")
            QVERIFY(Catalog::run(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON Movies "
                                                "BEGIN SELECT RAISE(ABORT, 'movies are kept'); "
                                                "END")));
        if (failure == "no record")
            blockTrashRecords();
        selectMovie("Holidays", "2026121279.jpg");
        const CatalogueSnapshot before = CatalogueSnapshot::take();
        Dialogs::clearHistory();
        {
            std::optional<ImmutableFile> block;
            if (failure == "immutable") {
                block.emplace(TestEnv::screenshotPath("Holidays", "2026121279.jpg"));
                if (!block->isSet())
                    QSKIP(qPrintable(QStringLiteral("No immutable file here: ") + block->reason()));
            }
            QVERIFY(window()->push(QStringLiteral("RemoveButton1")));
        }
        QCOMPARE(Dialogs::messages(), QStringList{message});
        verifyOnly(before);
        QCOMPARE(listedMovies(), (QStringList{"a.mp4", "b.mp4", "c.mp4"}));
    }

    // --- Delete album --------------------------------------------------------------------

    void deleteAlbum()
    {
        window().Listbox1()->setListIndex(TestEnv::albumRow("Tom's"));
        const CatalogueSnapshot before = CatalogueSnapshot::take();

        QVERIFY(window()->push(QStringLiteral("DeleteButton1")));
        QCOMPARE(questions().size(), 1);
        QVERIFY(Dialogs::messages().isEmpty());
        CatalogueSnapshot expected = before;
        expected.removeAlbumRows("Tom's");
        expected.removeItems(TestEnv::store() + QStringLiteral("/Tom's"));
        verifyOnly(expected);

        QCOMPARE(TestEnv::albumRow("Tom's"), -1);
        QCOMPARE(window().Listbox1()->ListCount(), 1);
        QCOMPARE(window().Listbox1()->ListIndex(), -1);
        QCOMPARE(listedMovies(), (QStringList{"a.mp4", "b.mp4"}));
    }

    // The album of a selected movie goes, and the record of that movie with it: nothing
    // is left to trash.
    void deleteTheAlbumOfTheSelectedMovie()
    {
        selectMovie("Tom's", "2026121280.jpg");
        QVERIFY(window()->push(QStringLiteral("DeleteButton1")));
        QVERIFY(Dialogs::messages().isEmpty());
        QVERIFY(window().mNameField()->text().isEmpty());
        QCOMPARE(window().recordID(), qint64(0));

        const CatalogueSnapshot before = CatalogueSnapshot::take();
        Dialogs::clearHistory();
        QVERIFY(window()->push(QStringLiteral("TrashButton1")));
        QCOMPARE(Dialogs::messages(), QStringList{kSelectMovie});
        verifyOnly(before);
    }

    void deleteAlbumGuards()
    {
        const CatalogueSnapshot before = CatalogueSnapshot::take();
        QVERIFY(window()->push(QStringLiteral("DeleteButton1")));
        QCOMPARE(Dialogs::messages(), QStringList{QStringLiteral("No album is selected.")});
        QVERIFY(questions().isEmpty());
        verifyOnly(before);

        // A folder without an Albums row, selected after an album whose lookup worked:
        // that album is not the one deleted.
        addAlbum(QStringLiteral("Stray"), false);
        refresh();
        window().Listbox1()->setListIndex(TestEnv::albumRow("Holidays"));
        window().Listbox1()->setListIndex(TestEnv::albumRow("Stray"));
        const CatalogueSnapshot withStray = CatalogueSnapshot::take();
        Dialogs::clearHistory();
        QVERIFY(window()->push(QStringLiteral("DeleteButton1")));
        QCOMPARE(Dialogs::messages(), QStringList{kNotCatalogued});
        QVERIFY(questions().isEmpty());
        verifyOnly(withStray);

        // An album row whose folder went meanwhile.
        window().Listbox1()->setListIndex(TestEnv::albumRow("Tom's"));
        QVERIFY(QDir(TestEnv::store() + QStringLiteral("/Tom's")).removeRecursively());
        const CatalogueSnapshot withoutFolder = CatalogueSnapshot::take();
        Dialogs::clearHistory();
        QVERIFY(window()->push(QStringLiteral("DeleteButton1")));
        QCOMPARE(Dialogs::messages(),
                 QStringList{QStringLiteral("An error has occured. Error - 0002")});
        verifyOnly(withoutFolder);

        // No albums at all: nothing is said.
        QVERIFY(QDir(TestEnv::store()).removeRecursively());
        QVERIFY(QDir().mkpath(TestEnv::store()));
        refresh();
        Dialogs::clearHistory();
        QVERIFY(window()->push(QStringLiteral("DeleteButton1")));
        QVERIFY(Dialogs::history().isEmpty());
    }

    // A database that refuses: its error is shown, and the rows and folder all stay.
    void deleteAlbumWithDatabaseError()
    {
        QVERIFY(Catalog::run(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON Albums "
                                            "BEGIN SELECT RAISE(ABORT, 'albums are kept'); END")));
        window().Listbox1()->setListIndex(TestEnv::albumRow("Holidays"));
        const CatalogueSnapshot before = CatalogueSnapshot::take();
        Dialogs::clearHistory();
        QVERIFY(window()->push(QStringLiteral("DeleteButton1")));
        QCOMPARE(Dialogs::messages(),
                 QStringList{QStringLiteral("Database Error: 1811\n\nalbums are kept")});
        verifyOnly(before);
        QVERIFY(!Catalog::database().rollback()); // nothing left open
    }

    // --- Trash ---------------------------------------------------------------------------

    // The movie file goes to the Trash and the notice names it; the profile and its
    // screenshot stay. The second time there is no file, and no notice. The notice closes
    // itself two seconds after it opened.
    void trashMovieFile()
    {
        selectMovie("Holidays", "2026121279.jpg");
        const CatalogueSnapshot before = CatalogueSnapshot::take();

        QVERIFY(window()->push(QStringLiteral("TrashButton1")));
        QCOMPARE(questions().size(), 1);
        QVERIFY(Dialogs::messages().isEmpty());
        CatalogueSnapshot expected = before;
        expected.trashItem(moviesFolder() + QStringLiteral("/a.mp4"));
        verifyOnly(expected);
        QVERIFY(Window1h::exists());
        QPointer<Window1h> notice = Window1h::instance();
        QCOMPARE(notice->StaticText1->text(), QStringLiteral("\"a.mp4\" trashed..."));
        QCOMPARE(listedMovies(), (QStringList{"a.mp4", "b.mp4", "c.mp4"}));
        QCOMPARE(window().mNameField()->text(), QStringLiteral("a.mp4"));

        Dialogs::clearHistory();
        QVERIFY(window()->push(QStringLiteral("TrashButton1")));
        QCOMPARE(Dialogs::messages(),
                 QStringList{QStringLiteral("The movie file cannot be found.")});
        QCOMPARE(notice->StaticText1->text(), QStringLiteral("\"a.mp4\" trashed..."));
        verifyOnly(expected);

        QTRY_VERIFY_WITH_TIMEOUT(notice.isNull(), 6000);
        QVERIFY(!Window1h::exists());
    }

    // A second trash while the notice is open names the new file in the same notice.
    void trashTwoWhileTheNoticeIsOpen()
    {
        selectMovie("Holidays", "2026121279.jpg");
        QVERIFY(window()->push(QStringLiteral("TrashButton1")));
        QPointer<Window1h> notice = Window1h::instance();
        selectMovie("Tom's", "2026121280.jpg");
        QVERIFY(window()->push(QStringLiteral("TrashButton1")));
        QCOMPARE(Window1h::instance(), notice.data());
        QCOMPARE(notice->StaticText1->text(), QStringLiteral("\"c.mp4\" trashed..."));
        QVERIFY(Dialogs::messages().isEmpty());
        notice->Timer1_Action();
        QTRY_VERIFY(notice.isNull());
    }

    // A failed move is said, nothing moves and no notice shows.
    void trashFails_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("message");
        QTest::newRow("cannot be moved") << moviesFolder() + "/a.mp4"
                                         << "The movie file cannot be moved to the Trash.";
        QTest::newRow("the Trash takes no record")
                << moviesFolder() + "/" + QString(242, QLatin1Char('m')) + ".mp4"
                << "The movie file cannot be moved to the Trash.";
        QTest::newRow("not absolute") << "movies/a.mp4"
                                      << "An error has occured. Error - 0001";
        QTest::newRow("a folder") << moviesFolder() << "The movie file cannot be found.";
    }

    void trashFails()
    {
        QFETCH(QString, address);
        QFETCH(QString, message);
        if (QTest::currentDataTag() == QLatin1String("the Trash takes no record")) {
            QVERIFY(QFile::copy(moviesFolder() + "/a.mp4", address));
            blockTrashRecords();
        }
        QVERIFY(Catalog::run(QStringLiteral("UPDATE Movies SET mAddress = ? WHERE ID = ?"),
                             {address, m_a}));
        refresh();
        selectMovie("Holidays", "2026121279.jpg");
        QCOMPARE(window().mAddressField()->text(), address);
        const CatalogueSnapshot before = CatalogueSnapshot::take();
        Dialogs::clearHistory();
        {
            std::optional<ImmutableFile> block;
            if (address == moviesFolder() + "/a.mp4") {
                block.emplace(address);
                if (!block->isSet())
                    QSKIP(qPrintable(QStringLiteral("No immutable file here: ") + block->reason()));
            }
            // A relative address is never read against the current folder, which here
            // holds such a movie.
            const QString working = QDir::currentPath();
            QDir::setCurrent(TestEnv::scratch());
            QVERIFY(window()->push(QStringLiteral("TrashButton1")));
            QDir::setCurrent(working);
        }
        QCOMPARE(Dialogs::messages(), QStringList{message});
        QVERIFY(!Window1h::exists());
        verifyOnly(before);
    }

    void trashALongCopy_data()
    {
        QTest::addColumn<QString>("answer"); // to the progress: nothing, "Cancel" or "Escape"
        QTest::newRow("copied to its end") << QString();
        QTest::newRow("cancelled") << "Cancel";
        QTest::newRow("cancelled by Escape") << "Escape";
    }

    // A movie on a volume whose Trash is another user's is copied into the home Trash, off
    // the window's thread: while it is copied the window is still drawn, and once the copy
    // has taken half a second (not seconds) its progress shows, window-modal over the main
    // window. Its Cancel, and Escape alike, leave the movie where it was and end the command
    // silently, as the user asked: no message and no notice.
    void trashALongCopy()
    {
        QFETCH(QString, answer);
        const bool cancel = !answer.isEmpty();
        const QString volume = TestEnv::scratch() + QStringLiteral("/other volume");
        QVERIFY(QDir().mkpath(volume));
        const CopyingVolume mounted(volume);
        if (!mounted.isSet())
            QSKIP(qPrintable(mounted.reason()));
        const QString movie = putMovieAOn(volume);
        QVERIFY(!movie.isEmpty());
        selectMovie("Holidays", "2026121279.jpg");
        window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window()));
        const CatalogueSnapshot before = CatalogueSnapshot::take();
        Dialogs::clearHistory();

        // The copy holds after its first part until the test has seen what it looks for.
        HeldCopy held;
        // What the window's thread does meanwhile, seen from a timer of its own, from the push
        // on.
        WorkProgressWatch watch(window(), [&](QProgressDialog *dialog) {
            if (answer == QLatin1String("Cancel"))
                QTest::mouseClick(dialog->findChild<QPushButton *>(), Qt::LeftButton);
            else if (answer == QLatin1String("Escape"))
                QTest::keyClick(dialog, Qt::Key_Escape);
            held.release();
        });

        QVERIFY(window()->push(QStringLiteral("TrashButton1")));
        held.release();
        QVERIFY2(watch.shownAfterMs >= 0, "no progress shown");
        // Not before the half second (the timer that shows it may fire a little early), and
        // not seconds after it, with room for a busy machine.
        QVERIFY2(watch.shownAfterMs >= WorkProgress::kShowAfterMs * 9 / 10 &&
                         watch.shownAfterMs < WorkProgress::kShowAfterMs + 2500,
                 qPrintable(QString::number(watch.shownAfterMs)));
        QVERIFY2(watch.drawnWhileShown(), "the window was not drawn during the copy");
        QCOMPARE(watch.label, QStringLiteral("Moving \"a.mp4\" to the Trash..."));
        QCOMPARE(watch.modality, Qt::WindowModal);
        QCOMPARE(watch.parent, static_cast<QWidget *>(window()));
        QVERIFY(watch.dialog.isNull());

        CatalogueSnapshot expected = before;
        if (cancel) {
            QVERIFY(Dialogs::messages().isEmpty());
            QVERIFY(!Window1h::exists());
        } else {
            QVERIFY(Dialogs::messages().isEmpty());
            QCOMPARE(Window1h::instance()->StaticText1->text(),
                     QStringLiteral("\"a.mp4\" trashed..."));
            expected.trashItem(movie);
        }
        verifyOnly(expected);
    }

    void trashWrittenAsRemoved_data()
    {
        // Whether the movie's volume grants leases, which tell that a program holds the movie
        // open for writing.
        QTest::addColumn<bool>("leases");
        QTest::addColumn<WriterAtRemoval::Writes>("writes");
        // Room on the movie's volume for a second copy of it.
        QTest::addColumn<bool>("room");
        QTest::newRow("held open for writing") << true << WriterAtRemoval::Writes::Once << true;
        QTest::newRow("no leases: written once as it is removed, with room for it")
                << false << WriterAtRemoval::Writes::Once << true;
        QTest::newRow("no leases: written once as it is removed, without room for it")
                << false << WriterAtRemoval::Writes::Once << false;
        QTest::newRow("no leases: written on through every copy made of it, without room for it")
                << false << WriterAtRemoval::Writes::OnAndOn << false;
    }

    // A movie on a volume without a Trash of its own, held open for writing by another program.
    // Where the volume grants leases, the movie is not moved at all: the user is told it cannot
    // be moved, and nothing changes. Where it has none, the program writes to it in the very
    // moment it is removed. With room to write it back there, it is back at its place, whole and
    // as last written, its copy as it was stays in the Trash, and the user is told it cannot be
    // moved. On a nearly full volume, nothing torn is left at its place: it lies in the home Trash
    // as it was copied, and the user is told so in place of the notice, neither as a failure to
    // move nor as a plain success.
    void trashWrittenAsRemoved()
    {
        QFETCH(bool, leases);
        QFETCH(WriterAtRemoval::Writes, writes);
        QFETCH(bool, room);
        std::optional<NoLeases> noLeases;
        if (!leases)
            noLeases.emplace();
        const QString volume = TestEnv::scratch() + QStringLiteral("/small volume");
        QVERIFY(QDir().mkpath(volume));
        // Room for the movie once, not twice (tmpfs counts whole pages).
        const qint64 pages =
                (QFileInfo(moviesFolder() + QStringLiteral("/a.mp4")).size() + 4095) / 4096;
        const CopyingVolume mounted(volume, room ? 64 * 1024 * 1024 : (pages * 3 / 2 + 1) * 4096);
        if (!mounted.isSet())
            QSKIP(qPrintable(mounted.reason()));
        const QString movie = putMovieAOn(volume);
        QVERIFY(!movie.isEmpty());
        selectMovie("Holidays", "2026121279.jpg");
        const CatalogueSnapshot before = CatalogueSnapshot::take();
        Dialogs::clearHistory();
        const WriterAtRemoval writer(movie, writes);
        QVERIFY(writer.isOpen());
        QFile original(moviesFolder() + QStringLiteral("/a.mp4"));
        QVERIFY(original.open(QIODevice::ReadOnly));
        const QByteArray originalBytes = original.readAll();

        QVERIFY(window()->push(QStringLiteral("TrashButton1")));
        QVERIFY(writer.wrote() != leases);
        if (room) {
            QCOMPARE(Dialogs::messages(),
                     QStringList{QStringLiteral("The movie file cannot be moved to the Trash.")});
            QVERIFY(!Window1h::exists());
            QFile back(movie);
            QVERIFY(back.open(QIODevice::ReadOnly));
            CatalogueSnapshot expected = before;
            if (!leases) {
                QCOMPARE(back.readAll(), originalBytes + WriterAtRemoval::kAppended);
                // Its copy as it was in the Trash, with its record, and the movie as last written
                // at its place.
                expected.trashItem(movie);
                expected.rewriteItem(movie);
            }
            verifyOnly(expected);
            return;
        }
        QCOMPARE(Dialogs::messages(),
                 QStringList{QStringLiteral("The movie file is in the Trash, but what was written "
                                            "to it as it was moved could not be kept.")});
        QVERIFY(!Window1h::exists());
        QVERIFY(!QFileInfo::exists(movie));
        QCOMPARE(QDir(volume).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QStringLiteral(".Trash-") + QString::number(::getuid())});
        QFile trashed(homeTrash() + QStringLiteral("/files/a.mp4"));
        QVERIFY(trashed.open(QIODevice::ReadOnly));
        QCOMPARE(trashed.readAll(), originalBytes);
        // The catalogue as it was: the profile stays, pointing into the Trash's place.
        CatalogueSnapshot expected = before;
        expected.trashItem(movie);
        verifyOnly(expected);
    }

    // A movie on a volume without a Trash of its own, which another program asks to open for
    // writing as it lies aside to be removed, its open waiting on the lease, while a third makes a
    // new file at its name: the movie goes beside its name, under a free numbered name, where what
    // the program writes lands. The user is told so in words, in place of the notice: the Trash
    // holds the movie as it was, and what was written is in its folder under that name.
    void trashWhileAWriterWaitsAndItsNameIsTaken()
    {
        const QString volume = TestEnv::scratch() + QStringLiteral("/other volume");
        QVERIFY(QDir().mkpath(volume));
        const CopyingVolume mounted(volume);
        if (!mounted.isSet())
            QSKIP(qPrintable(mounted.reason()));
        const QString movie = putMovieAOn(volume);
        QVERIFY(!movie.isEmpty());
        struct stat original;
        QCOMPARE(::stat(QFile::encodeName(movie).constData(), &original), 0);
        selectMovie("Holidays", "2026121279.jpg");
        const CatalogueSnapshot before = CatalogueSnapshot::take();
        Dialogs::clearHistory();
        std::future<bool> program;
        bool waited = false;
        Trash::setCopyObserver([&](Trash::CopyStep step, qint64) {
            const QStringList setAside = QDir(volume).entryList({QStringLiteral(".vx-removing-*")},
                                                                QDir::Files | QDir::Hidden);
            if (step != Trash::CopyStep::SetAside || program.valid() || setAside.isEmpty())
                return;
            program = openForWritingOnLease(volume + QLatin1Char('/') + setAside.first(),
                                            "opened",
                                            original,
                                            std::chrono::seconds(20),
                                            &waited);
            TestEnv::writeFile(movie, "newcomer");
        });

        QVERIFY(window()->push(QStringLiteral("TrashButton1")));
        QVERIFY2(program.valid() && waited, "the open did not wait on the lease");
        QVERIFY2(program.wait_for(std::chrono::seconds(20)) == std::future_status::ready,
                 "the program's open did not end");
        QVERIFY(program.get());
        QCOMPARE(Dialogs::messages(),
                 QStringList{QStringLiteral(
                         "The movie file is in the Trash as it was, and what was written to it as "
                         "it was moved is kept in its folder as 'a.2.mp4'.")});
        QVERIFY(!Window1h::exists());
        const QString beside = volume + QStringLiteral("/a.2.mp4");
        QFile kept(beside);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QVERIFY(kept.read(6) == "opened");
        CatalogueSnapshot expected = before;
        expected.trashItem(movie);
        expected.rewriteItem(movie);
        expected.rewriteItem(beside);
        verifyOnly(expected);
    }

    // The progress of a long copy shows over the window in front: here the notice of a trash just
    // before. Should that window go while the copy runs (the notice closes itself, or is
    // destroyed), the progress goes with it and the wait ends as cancelled: the movie stays where
    // it was, silently, as after the user's own Cancel, and the trash before stays done.
    void trashCopyWhoseWindowGoes_data()
    {
        QTest::addColumn<bool>("destroyed"); // else closed, as its timer closes it
        QTest::newRow("the notice closed") << false;
        QTest::newRow("the notice destroyed") << true;
    }

    void trashCopyWhoseWindowGoes()
    {
        QFETCH(bool, destroyed);
        const QString volume = TestEnv::scratch() + QStringLiteral("/other volume");
        QVERIFY(QDir().mkpath(volume));
        const CopyingVolume mounted(volume);
        if (!mounted.isSet())
            QSKIP(qPrintable(mounted.reason()));
        const QString movie = putMovieAOn(volume);
        QVERIFY(!movie.isEmpty());
        selectMovie("Holidays", "2026121279-1.jpg");
        QVERIFY(window()->push(QStringLiteral("TrashButton1")));
        QVERIFY(Window1h::exists());
        QPointer<Window1h> notice = Window1h::instance();
        // It closes when the test says, as its timer would.
        notice->Timer1->stop();
        QVERIFY(QTest::qWaitForWindowActive(notice));
        selectMovie("Holidays", "2026121279.jpg");
        QCOMPARE(QApplication::activeWindow(), static_cast<QWidget *>(notice.data()));
        const CatalogueSnapshot before = CatalogueSnapshot::take();
        Dialogs::clearHistory();

        // The copy holds after its first part until the progress has gone with the notice.
        std::atomic<bool> release = false;
        Trash::setCopyObserver([&release](Trash::CopyStep step, qint64) {
            for (int i = 0; step == Trash::CopyStep::Copied && i < 20000 && !release; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        QWidget *const over = notice;
        WorkProgressWatch watch(window(), [&](QProgressDialog *dialog) {
            QObject::connect(dialog, &QObject::destroyed, [&release] { release = true; });
            if (destroyed)
                delete notice;
            else
                notice->Timer1_Action();
        });
        QVERIFY(window()->push(QStringLiteral("TrashButton1")));
        release = true;

        QVERIFY2(watch.shownAfterMs >= 0, "no progress shown");
        QCOMPARE(watch.parent, over);
        QVERIFY(watch.dialog.isNull());
        QTRY_VERIFY(notice.isNull());
        QVERIFY(!Window1h::exists());
        QVERIFY(Dialogs::messages().isEmpty());
        verifyOnly(before);
    }

    void trashGuards()
    {
        const CatalogueSnapshot before = CatalogueSnapshot::take();
        // No movie in the record.
        QVERIFY(window()->push(QStringLiteral("TrashButton1")));
        QCOMPARE(Dialogs::messages(), QStringList{kSelectMovie});
        QVERIFY(questions().isEmpty());

        // No movies at all: nothing is said.
        selectMovie("Holidays", "2026121279.jpg");
        QVERIFY(Catalog::run(QStringLiteral("DELETE FROM Movies")));
        window()->push(QStringLiteral("UpdateButton2"));
        QVERIFY(!window().mNameField()->text().isEmpty());
        Dialogs::clearHistory();
        QVERIFY(window()->push(QStringLiteral("TrashButton1")));
        QVERIFY(Dialogs::history().isEmpty());
        QVERIFY(!Window1h::exists());
        CatalogueSnapshot expected = before;
        expected.movies.clear();
        verifyOnly(expected);
    }
};

VX_TEST_MAIN(TestRemovalCommands)
#include "tst_removalcommands.moc"
