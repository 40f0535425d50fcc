#include "core/catalogue/Catalog.h"
#include "core/platform/WorkerThreads.h"
#include "core/text/ByteSizeText.h"
#include "gui/Startup.h"
#include "gui/app/App.h"
#include "gui/controls/FilePreviewer.h"
#include "gui/controls/PreviewCanvas.h"
#include "gui/controls/UpdatingThread.h"
#include "gui/controls/cSlider.h"
#include "gui/editors/Window1a.h"
#include "gui/mainwindow/frame/Window1.h"
#include "gui/platform/Dialogs.h"
#include "gui/platform/FormLayout.h"
#include "gui/platform/ListBox.h"
#include "support/HeldWorkerThreads.h"
#include "support/MainWindowDriver.h"
#include "support/ShortOf.h"
#include "support/TestWindows.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QThreadPool>
#include <QUrl>

namespace {

void addAlbum(const QString &name, bool withRow = true, bool withFolder = true)
{
    if (withRow)
        QVERIFY(Catalog::run(QStringLiteral("INSERT INTO Albums (aName, nkName, aOrder, theDate, "
                                            "theTime) VALUES (?, ?, '', ?, ?)"),
                             {name, name, QStringLiteral("12/12/26"), QStringLiteral("14:00:00")}));
    if (withFolder)
        QVERIFY(QDir().mkpath(TestEnv::albumFolder(name)));
}

// A profile and, when a colour is given, its screenshot in the album's folder.
void addMovie(const QString &album,
              const QString &movie,
              const QString &shot,
              const QString &size = QStringLiteral("2048"),
              unsigned colour = 0xff2060a0)
{
    QVERIFY(Catalog::run(QStringLiteral("INSERT INTO Movies (aName, mName, mAddress, mOrder, "
                                        "mWidth, mHeight, mDuration, mFPS, sName, "
                                        "mDuration2, dSize, theDate, theTime) VALUES (?, ?, ?, "
                                        "'1', '320', '240', '3s0ms', '25.000', ?, "
                                        "'0', ?, '12/12/26', ?)"),
                         {album,
                          movie,
                          QStringLiteral("/movies/") + movie,
                          shot,
                          size,
                          QStringLiteral("14:00:") + movie.left(2)}));
    if (colour)
        QVERIFY(TestEnv::makeImage(TestEnv::screenshotPath(album, shot), QSize(320, 240), colour));
}

void refresh()
{
    const MainWindowDriver window;
    window->push(QStringLiteral("UpdateButton1"));
    window->push(QStringLiteral("UpdateButton2"));
}

} // namespace

class TestBrowse : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        Dialogs::clearHistory();
        TestEnv::removeDataFolder();
        QVERIFY(Startup::start());
        Dialogs::clearHistory();
    }

    void cleanup() { Startup::shutDown(); }

    void albumListFromTheStore()
    {
        addAlbum(QStringLiteral("Holidays"));
        addAlbum(QStringLiteral("Bob's"));
        addAlbum(QStringLiteral("No folder"), true, false);
        addAlbum(QStringLiteral("No row"), false, true);
        QFile stray(TestEnv::store() + QStringLiteral("/notes.txt"));
        QVERIFY(stray.open(QIODevice::WriteOnly));
        stray.close();
        QFile ds(TestEnv::store() + QStringLiteral("/.DS_Store"));
        QVERIFY(ds.open(QIODevice::WriteOnly));
        ds.close();
        const QString outside = TestEnv::scratch() + QStringLiteral("/outside");
        QVERIFY(QDir().mkpath(outside));
        QVERIFY(TestEnv::makeImage(outside + QStringLiteral("/secret.jpg"), QSize(32, 24)));
        QVERIFY(QFile::link(outside, TestEnv::store() + QStringLiteral("/Linked out")));
        QVERIFY(QFile::link(TestEnv::store() + QStringLiteral("/Holidays"),
                            TestEnv::store() + QStringLiteral("/Linked in")));
        refresh();

        const MainWindowDriver window;
        QStringList shown;
        for (int i = 0; i < window.Listbox1()->ListCount(); ++i)
            shown << window.Listbox1()->Cell(i, 0);
        // The store's items by name, files and links as they are, but .DS_Store.
        QCOMPARE(shown,
                 (QStringList{
                         "Bob's", "Holidays", "Linked in", "Linked out", "No row", "notes.txt"}));
        QCOMPARE(window.Listbox1()->Cell(TestEnv::albumRow("Holidays"), 1),
                 TestEnv::store() + QStringLiteral("/Holidays"));
        QCOMPARE(window.Listbox1()->Cell(TestEnv::albumRow("Linked out"), 1),
                 TestEnv::store() + QStringLiteral("/Linked out"));
        QCOMPARE(window.Listbox1X()->ListCount(), 3);
        QCOMPARE(window.Listbox1X()->Cell(0, 0), QStringLiteral("Holidays"));
        QCOMPARE(window.Listbox1()->ListIndex(), -1);
    }

    void selectingAnAlbum()
    {
        addAlbum(QStringLiteral("Bob's"));
        addAlbum(QStringLiteral("Zoo"));
        addMovie(
                QStringLiteral("Bob's"), QStringLiteral("a.mp4"), QStringLiteral("2026121210.jpg"));
        addMovie(
                QStringLiteral("Bob's"), QStringLiteral("b.mp4"), QStringLiteral("2026121211.jpg"));
        addMovie(QStringLiteral("Zoo"), QStringLiteral("c.mp4"), QStringLiteral("2026121212.jpg"));
        // Hidden items stay out of the grid; a visible file that is no picture is an item.
        QVERIFY(TestEnv::makeImage(TestEnv::store() + QStringLiteral("/Zoo/.hidden.jpg"),
                                   QSize(8, 8)));
        QFile note(TestEnv::store() + QStringLiteral("/Zoo/readme.txt"));
        QVERIFY(note.open(QIODevice::WriteOnly));
        note.close();
        refresh();
        const MainWindowDriver window;
        // After a reload the grid shows the first album.
        QCOMPARE(TestEnv::gridFiles(), (QStringList{"2026121210.jpg", "2026121211.jpg"}));

        window.Duration2Field()->setText(QStringLiteral("kept"));
        window.Listbox1()->setListIndex(TestEnv::albumRow("Zoo"));
        QCOMPARE(TestEnv::gridFiles(), (QStringList{"2026121212.jpg", "readme.txt"}));
        QCOMPARE(window.AlbumField()->text(), QStringLiteral("Zoo"));
        QCOMPARE(window.mOrderField()->text(), QString());
        QCOMPARE(window.Duration2Field()->text(), QStringLiteral("kept"));

        // A name with a quote is looked up like any other.
        window.Listbox1()->setListIndex(TestEnv::albumRow("Bob's"));
        QVERIFY(Dialogs::messages().isEmpty());
        QCOMPARE(window.AlbumField()->text(), QStringLiteral("Bob's"));
        QCOMPARE(TestEnv::gridFiles().size(), 2);
    }

    // An album selected while the application has no descriptor left to list its folder shows an
    // empty grid meanwhile, not an album without screenshots for good: once the system has room
    // again, its screenshots come without any input.
    void albumListedOnceTheSystemHasRoom()
    {
        addAlbum(QStringLiteral("Bob's"));
        addAlbum(QStringLiteral("Zoo"));
        addMovie(
                QStringLiteral("Bob's"), QStringLiteral("a.mp4"), QStringLiteral("2026121210.jpg"));
        addMovie(QStringLiteral("Zoo"), QStringLiteral("c.mp4"), QStringLiteral("2026121212.jpg"));
        refresh();
        const MainWindowDriver window;
        QCOMPARE(TestEnv::gridFiles(), QStringList{"2026121210.jpg"});
        // The first album's reads have ended: none lets a descriptor go during the shortage, for
        // the listing to take.
        QVERIFY(idleWorkerThreads());
        {
            const ShortOf none(Scarce::Opens);
            if (!none.isSet())
                QSKIP(qPrintable(none.reason()));
            window.Listbox1()->setListIndex(TestEnv::albumRow("Zoo"));
            QVERIFY(TestEnv::gridFiles().isEmpty());
        }
        QVERIFY(Dialogs::messages().isEmpty());
        QCOMPARE(window.AlbumField()->text(), QStringLiteral("Zoo"));
        QTRY_COMPARE_WITH_TIMEOUT(
                TestEnv::gridFiles(), QStringList{"2026121212.jpg"}, TestEnv::untilCTestEndsMs());
    }

    // The grid keeps no memory of the cells it drew for the album before: a screenshot of the
    // album selected next that the system had no room to read is read again by itself once it
    // has room, in whichever cell the first album's pictures were drawn.
    void nextAlbumReadOnceTheSystemHasRoom()
    {
        addAlbum(QStringLiteral("A"));
        addAlbum(QStringLiteral("B"));
        addMovie(QStringLiteral("A"), QStringLiteral("a.mp4"), QStringLiteral("2026121210.jpg"));
        addMovie(QStringLiteral("B"),
                 QStringLiteral("b.mp4"),
                 QStringLiteral("2026121211.pdf"),
                 QStringLiteral("2048"),
                 0);
        QVERIFY(TestEnv::makePdf(
                TestEnv::screenshotPath(QStringLiteral("B"), QStringLiteral("2026121211.pdf")),
                QSizeF(200, 150)));
        refresh();
        const MainWindowDriver window;
        PreviewCanvas *grid = window.PreviewCanvas1();
        QCOMPARE(TestEnv::gridFiles(), QStringList{"2026121210.jpg"});
        QVERIFY(TestEnv::showGridPictures(grid));
        QVERIFY(idleWorkerThreads());
        {
            // Room to list the album and to open its screenshot, not to start the page's helper.
            const ShortOf few(Scarce::Descriptors);
            if (!few.isSet())
                QSKIP(qPrintable(few.reason()));
            window.Listbox1()->setListIndex(TestEnv::albumRow("B"));
            QCOMPARE(TestEnv::gridFiles(), QStringList{"2026121211.pdf"});
            // Its cell, drawn without its picture, asked for it, and the answer came.
            QCOMPARE(grid->renderer()->picturesAskedFor(), 1);
            QTRY_COMPARE_WITH_TIMEOUT(
                    grid->renderer()->picturesAskedFor(), 0, TestEnv::untilCTestEndsMs());
            QVERIFY(grid->objectAt(0)->currentImage().isNull());
        }
        QTRY_VERIFY_WITH_TIMEOUT(!grid->objectAt(0)->currentImage().isNull(),
                                 TestEnv::untilCTestEndsMs());
        QVERIFY(grid->objectAt(0)->currentImage() != FilePreviewer::cautionPicture());
    }

    void albumsWithoutRowsOrOutsideTheStore()
    {
        addAlbum(QStringLiteral("No row"), false, true);
        QVERIFY(TestEnv::makeImage(TestEnv::store() + QStringLiteral("/No row/x.jpg"),
                                   QSize(8, 8)));
        const QString outside = TestEnv::scratch() + QStringLiteral("/elsewhere");
        QVERIFY(QDir().mkpath(outside));
        QVERIFY(TestEnv::makeImage(outside + QStringLiteral("/secret.jpg"), QSize(8, 8)));
        QVERIFY(Catalog::run(QStringLiteral(
                "INSERT INTO Albums (aName, nkName) VALUES ('Linked out', 'Linked out')")));
        QVERIFY(QFile::link(outside, TestEnv::store() + QStringLiteral("/Linked out")));
        refresh();
        const MainWindowDriver window;

        window.Listbox1()->setListIndex(TestEnv::albumRow("No row"));
        QCOMPARE(Dialogs::messages(),
                 QStringList{QStringLiteral("An error has occured: The movie cannot be found.")});
        QVERIFY(TestEnv::gridFiles().isEmpty());

        // A link out of the store is listed, but nothing behind it is shown.
        Dialogs::clearHistory();
        window.Listbox1()->setListIndex(TestEnv::albumRow("Linked out"));
        QVERIFY(Dialogs::messages().isEmpty());
        QVERIFY(TestEnv::gridFiles().isEmpty());
    }

    void movieListsStayAligned()
    {
        addAlbum(QStringLiteral("A"));
        addMovie(QStringLiteral("A"),
                 QStringLiteral("one.mp4"),
                 QStringLiteral("1.jpg"),
                 QStringLiteral("1023"));
        addMovie(QStringLiteral("A"),
                 QStringLiteral("two.mp4"),
                 QStringLiteral("2.jpg"),
                 QStringLiteral("1536"));
        addMovie(QStringLiteral("A"),
                 QStringLiteral("three.mp4"),
                 QStringLiteral("3.jpg"),
                 QStringLiteral("1048576"));
        // Changes in between: a delete, an insert, an update that SQLite may move about.
        QVERIFY(Catalog::run(QStringLiteral("DELETE FROM Movies WHERE mName = ?"),
                             {QStringLiteral("two.mp4")}));
        addMovie(QStringLiteral("A"),
                 QStringLiteral("four.mp4"),
                 QStringLiteral("4.jpg"),
                 QStringLiteral("abc"));
        QVERIFY(Catalog::run(QStringLiteral("UPDATE Movies SET mDuration = ? WHERE mName = ?"),
                             {QStringLiteral("a much longer duration text than before"),
                              QStringLiteral("one.mp4")}));
        QVERIFY(Catalog::run(QStringLiteral("VACUUM")));
        refresh();

        const MainWindowDriver window;
        QCOMPARE(window.Listbox2()->ListCount(), 3);
        QCOMPARE(window.Listbox2X()->ListCount(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(window.Listbox2()->Cell(i, 1), window.Listbox2X()->Cell(i, 1));
            QCOMPARE(window.Listbox2()->Cell(i, 0), window.Listbox2X()->Cell(i, 0));
        }
        QCOMPARE(window.Listbox2()->Cell(0, 6), QStringLiteral("1023 bytes"));
        QCOMPARE(window.Listbox2()->Cell(1, 6), QStringLiteral("1.00 MB"));
        QCOMPARE(window.Listbox2()->Cell(2, 6), QStringLiteral("abc bytes"));
        QCOMPARE(window.Listbox2X()->Cell(2, 8), QStringLiteral("4.jpg"));
        QVERIFY(!window.Listbox2()->Heading(2).isEmpty());
    }

    // The lists read the catalogue: the hidden copy's rows are the profiles' texts with their
    // IDs as tags, the movie list's rows their listed columns and size text with the picture,
    // row for row, beyond the first page too.
    void movieListsHoldTheCatalogue()
    {
        addAlbum(QStringLiteral("A"));
        Catalog::Transaction transaction;
        for (int i = 0; i < 150; ++i)
            addMovie(QStringLiteral("A"),
                     QStringLiteral("m%1.mp4").arg(i),
                     QStringLiteral("%1.jpg").arg(i),
                     QString::number(i * 1000),
                     0);
        QVERIFY(transaction.commit());
        QVERIFY(Catalog::run(QStringLiteral("DELETE FROM Movies WHERE mName = ?"), {"m7.mp4"}));
        refresh();

        const MainWindowDriver window;
        const QList<Catalog::Profile> profiles = Catalog::profiles();
        QCOMPARE(window.Listbox2()->ListCount(), 149);
        QCOMPARE(window.Listbox2X()->ListCount(), 149);
        const QImage favicon = window.Listbox2()->RowPicture(0).toImage();
        QVERIFY(!favicon.isNull());
        for (int row = 148; row >= 0; --row) {
            const QStringList values = profiles.at(row).values();
            for (int c = 0; c < Catalog::MovieColumnCount; ++c)
                QCOMPARE(window.Listbox2X()->Cell(row, c), values.at(c));
            QCOMPARE(window.Listbox2X()->RowTag(row).toLongLong(), profiles.at(row).id);
            const QStringList listed{values.at(Catalog::AName),
                                     values.at(Catalog::MName),
                                     values.at(Catalog::MWidth),
                                     values.at(Catalog::MHeight),
                                     values.at(Catalog::MDuration),
                                     values.at(Catalog::MFps),
                                     byteSizeText(values.at(Catalog::DSize))};
            for (int c = 0; c < 7; ++c)
                QCOMPARE(window.Listbox2()->Cell(row, c), listed.at(c));
            QVERIFY(!window.Listbox2()->RowTag(row).isValid());
            QCOMPARE(window.Listbox2()->RowPicture(row).toImage(), favicon);
        }
    }

    // The hidden copy is read from the catalogue as its rows are asked: a profile changed
    // since the reload is read as it is then; one removed since keeps its row and ID, without
    // texts, until the next reload.
    void hiddenCopyReadsTheCatalogueAsItIs()
    {
        addAlbum(QStringLiteral("A"));
        addMovie(QStringLiteral("A"), QStringLiteral("a.mp4"), QStringLiteral("1.jpg"));
        addMovie(QStringLiteral("A"), QStringLiteral("b.mp4"), QStringLiteral("2.jpg"));
        refresh();
        const MainWindowDriver window;
        const QList<Catalog::Profile> profiles = Catalog::profiles();

        QVERIFY(Catalog::run(QStringLiteral("UPDATE Movies SET mName = ? WHERE ID = ?"),
                             {QStringLiteral("renamed.mp4"), profiles.at(1).id}));
        QVERIFY(Catalog::deleteProfile(profiles.at(0).id));
        QCOMPARE(window.Listbox2X()->ListCount(), 2);
        QCOMPARE(window.Listbox2X()->Cell(1, Catalog::MName), QStringLiteral("renamed.mp4"));
        QCOMPARE(window.Listbox2X()->RowTag(0).toLongLong(), profiles.at(0).id);
        QCOMPARE(window.Listbox2X()->Cell(0, Catalog::MName), QString());

        refresh();
        QCOMPARE(window.Listbox2X()->ListCount(), 1);
        QCOMPARE(window.Listbox2X()->RowTag(0).toLongLong(), profiles.at(1).id);
    }

    // A thumbnail selects the row of the profile it found: the row whose screenshot and
    // album are the thumbnail's, as a walk over the hidden copy finds it, on any page.
    void thumbnailSelectsItsProfilesRow()
    {
        addAlbum(QStringLiteral("A"));
        addAlbum(QStringLiteral("B"));
        // The albums' screenshots share names, each album's own are distinct.
        int numbered[2] = {0, 0};
        for (int i = 0; i < 140; ++i) {
            const int b = i % 3 ? 0 : 1;
            addMovie(b ? QStringLiteral("B") : QStringLiteral("A"),
                     QStringLiteral("m%1.mp4").arg(i),
                     QStringLiteral("%1.jpg").arg(numbered[b]++),
                     QStringLiteral("2048"),
                     i % 7 ? 0 : 0xff2060a0);
        }
        refresh();
        const MainWindowDriver window;
        PreviewCanvas *grid = window.PreviewCanvas1();
        for (const QString album : {QStringLiteral("A"), QStringLiteral("B")}) {
            window.Listbox1()->setListIndex(TestEnv::albumRow(album));
            QVERIFY(grid->ObjectCount() > 0);
            for (int i = 0; i < grid->ObjectCount(); ++i) {
                const QString shot = TestEnv::gridFiles().at(i);
                int walked = -1;
                for (int row = 0; row < window.Listbox2X()->ListCount(); ++row) {
                    if (window.Listbox2X()->Cell(row, Catalog::SName) == shot &&
                        window.Listbox2X()->Cell(row, Catalog::AName) == album)
                        walked = row;
                }
                QVERIFY(walked >= 0);
                grid->ObjectHit(0, 0, grid->objectAt(i));
                QCOMPARE(window.Listbox2()->ListIndex(), walked);
                QCOMPARE(window.ScrshotField()->text(), shot);
                QCOMPARE(window.AlbumField()->text(), album);
                QCOMPARE(window.recordID(), window.Listbox2X()->RowTag(walked).toLongLong());
            }
        }
    }

    // Two profiles of one album naming one screenshot: the record and the selected row name
    // the same profile, the first stored.
    void thumbnailOfTwoProfiles()
    {
        addAlbum(QStringLiteral("A"));
        addMovie(QStringLiteral("A"), QStringLiteral("a.mp4"), QStringLiteral("0.jpg"));
        addMovie(QStringLiteral("A"), QStringLiteral("first.mp4"), QStringLiteral("1.jpg"));
        addMovie(QStringLiteral("A"), QStringLiteral("second.mp4"), QStringLiteral("1.jpg"));
        refresh();
        const MainWindowDriver window;
        window.Listbox1()->setListIndex(0);
        window.clickThumbnail(1);
        QCOMPARE(window.mNameField()->text(), QStringLiteral("first.mp4"));
        QCOMPARE(window.Listbox2()->ListIndex(), 1);
        QCOMPARE(window.recordID(), window.Listbox2X()->RowTag(1).toLongLong());
        QCOMPARE(window.selectedMovieRow(), std::optional<int>(1));
    }

    void movieListWithoutAlbums()
    {
        addMovie(QStringLiteral("Gone"),
                 QStringLiteral("a.mp4"),
                 QStringLiteral("a.jpg"),
                 QStringLiteral("5"),
                 0);
        refresh();
        const MainWindowDriver window;
        QCOMPARE(window.Listbox2()->ListCount(), 1);
        QCOMPARE(window.Listbox2()->Cell(0, 6), QString());
        QVERIFY(TestEnv::gridFiles().isEmpty());
    }

    void thumbnailClickSelectsTheRightProfile()
    {
        addAlbum(QStringLiteral("First"));
        addAlbum(QStringLiteral("Second"));
        // Two albums hold a screenshot of the same name.
        addMovie(QStringLiteral("First"),
                 QStringLiteral("f1.mp4"),
                 QStringLiteral("2026121210.jpg"));
        addMovie(QStringLiteral("Second"),
                 QStringLiteral("s1.mp4"),
                 QStringLiteral("2026121210.jpg"));
        addMovie(QStringLiteral("Second"),
                 QStringLiteral("s2.mp4"),
                 QStringLiteral("2026121211.jpg"));
        refresh();
        const MainWindowDriver window;
        window.Listbox1()->setListIndex(TestEnv::albumRow("Second"));
        QCOMPARE(TestEnv::gridFiles(), (QStringList{"2026121210.jpg", "2026121211.jpg"}));

        window.clickThumbnail(0);
        QCOMPARE(window.record(),
                 (QStringList{"Second",
                              "s1.mp4",
                              "/movies/s1.mp4",
                              "1",
                              "320",
                              "240",
                              "3s0ms",
                              "25.000",
                              "2026121210.jpg",
                              "0",
                              "2048",
                              "12/12/26",
                              "14:00:s1"}));
        QCOMPARE(window.Listbox2()->ListIndex(), 1);
        QCOMPARE(window->windowTitle(), QStringLiteral("VidoriumX: s1.mp4"));
        QCOMPARE(window.Listbox1()->ListIndex(), TestEnv::albumRow("Second"));

        // An arrow key selects the next thumbnail's movie as a click does.
        QTest::keyClick(window.PreviewCanvas1(), Qt::Key_Right);
        QCOMPARE(window.mNameField()->text(), QStringLiteral("s2.mp4"));
        QCOMPARE(window.Listbox2()->ListIndex(), 2);
    }

    // A click on a cell whose picture has not arrived yet (every thread of the grid held)
    // selects its movie as a click on its picture does; the picture comes later. So it does in
    // a grid the scroll bar has moved by part of a row, where every cell stands higher by that
    // part.
    void cellWithoutItsPictureSelectsItsMovie_data()
    {
        QTest::addColumn<bool>("scrolled");
        QTest::newRow("at the top") << false;
        QTest::newRow("scrolled by half a row") << true;
    }

    void cellWithoutItsPictureSelectsItsMovie()
    {
        QFETCH(bool, scrolled);
        addAlbum(QStringLiteral("A"));
        // Rows enough to scroll in any window: 40 movies named by their place in the grid.
        for (int i = 0; i < 40; ++i)
            addMovie(QStringLiteral("A"),
                     QStringLiteral("%1.mp4").arg(i, 2, 10, QLatin1Char('0')),
                     QStringLiteral("%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
        refresh();
        const MainWindowDriver window;
        PreviewCanvas *grid = window.PreviewCanvas1();
        HeldWorkerThreads held(WorkerThreads::Pool::Grid);
        QVERIFY(held.holding());
        window.Listbox1()->setListIndex(0);
        grid->repaint(-1);
        QCOMPARE(TestEnv::gridFiles().size(), 40);

        const int columns = grid->width() / grid->previewWidth();
        const int rows = grid->height() / grid->previewHeight();
        QVERIFY(columns >= 2 && rows >= 1);
        const int pitch = grid->height() / rows;
        const int scroll = scrolled ? pitch / 2 : 0;
        QVERIFY(window.ScrollBar1()->maximum() >= scroll);
        window.ScrollBar1()->setValue(scroll);
        // The middle of the second cell of the second row. Scrolled by half a row, it lies
        // between where that cell and the one above it stood before.
        const int index = columns + 1;
        QVERIFY(grid->objectAt(index)->currentImage().isNull());
        const double hsep = (grid->width() - columns * grid->previewWidth()) / (columns + 1.0);
        const double vsep = (grid->height() - rows * grid->previewHeight()) / (rows + 1.0);
        const QPoint middle(int(2 * hsep + 1.5 * grid->previewWidth()),
                            int(2 * vsep + 1.5 * grid->previewHeight()) - scroll);
        QTest::mouseClick(grid, Qt::LeftButton, {}, middle);
        const QString movie = QStringLiteral("%1.mp4").arg(index, 2, 10, QLatin1Char('0'));
        QCOMPARE(grid->selectedIndex(), index);
        QCOMPARE(window.mNameField()->text(), movie);
        QCOMPARE(window.Listbox2X()->Cell(window.Listbox2()->ListIndex(), Catalog::MName), movie);
        QCOMPARE(window->windowTitle(), QStringLiteral("VidoriumX: ") + movie);

        held.release();
        QVERIFY(TestEnv::showGridPictures(grid));
        QVERIFY(!grid->objectAt(index)->currentImage().isNull());
        QCOMPARE(grid->selectedIndex(), index);
    }

    void movieListClicks()
    {
        addAlbum(QStringLiteral("First"));
        addAlbum(QStringLiteral("Second"));
        addMovie(QStringLiteral("First"), QStringLiteral("f1.mp4"), QStringLiteral("10.jpg"));
        addMovie(QStringLiteral("Second"), QStringLiteral("s1.mp4"), QStringLiteral("20.jpg"));
        refresh();
        const MainWindowDriver window;

        // Right after start a movie row selects only itself.
        window.Listbox2()->setListIndex(1);
        QVERIFY(window.mNameField()->text().isEmpty());
        QCOMPARE(window->windowTitle(), QStringLiteral("VidoriumX"));
        QCOMPARE(window.Listbox1()->ListIndex(), -1);

        // Once a thumbnail was clicked, a movie row selects its album and its profile.
        window.Listbox1()->setListIndex(TestEnv::albumRow("First"));
        window.clickThumbnail(0);
        QCOMPARE(window.mNameField()->text(), QStringLiteral("f1.mp4"));
        window.Listbox2()->setListIndex(1);
        QCOMPARE(window.Listbox1()->ListIndex(), TestEnv::albumRow("Second"));
        QCOMPARE(TestEnv::gridFiles(), QStringList{"20.jpg"});
        QCOMPARE(window.mNameField()->text(), QStringLiteral("s1.mp4"));
        QCOMPARE(window.AlbumField()->text(), QStringLiteral("Second"));
        QCOMPARE(window->windowTitle(), QStringLiteral("VidoriumX: s1.mp4"));

        // A new album empties the record.
        window.Listbox1()->setListIndex(TestEnv::albumRow("First"));
        QVERIFY(window.mNameField()->text().isEmpty());
        QCOMPARE(window->windowTitle(), QStringLiteral("VidoriumX: "));
    }

    void thumbnailWithoutProfile()
    {
        addAlbum(QStringLiteral("A"));
        addMovie(QStringLiteral("A"), QStringLiteral("a.mp4"), QStringLiteral("1.jpg"));
        QVERIFY(TestEnv::makeImage(TestEnv::store() + QStringLiteral("/A/2.jpg"), QSize(64, 48)));
        QVERIFY(TestEnv::makeImage(TestEnv::store() + QStringLiteral("/A/it's.jpg"),
                                   QSize(64, 48)));
        refresh();
        const MainWindowDriver window;
        window.Listbox1()->setListIndex(0);
        window.clickThumbnail(0);
        const QStringList selected = window.record();
        QCOMPARE(selected.at(1), QStringLiteral("a.mp4"));

        // Neither a screenshot without a profile nor one with a quote in its name fails or
        // changes the selection.
        window.clickThumbnail(1);
        QCOMPARE(window.record(), selected);
        window.clickThumbnail(2);
        QCOMPARE(window.record(), selected);
        QVERIFY(Dialogs::messages().isEmpty());
    }

    void autoInfoPushesInfo()
    {
        addAlbum(QStringLiteral("A"));
        addMovie(QStringLiteral("A"), QStringLiteral("a.mp4"), QStringLiteral("1.jpg"));
        refresh();
        const MainWindowDriver window;
        int infos = 0;
        connect(window.button(QStringLiteral("InfoButton1")), &QPushButton::clicked, this, [&] {
            ++infos;
        });
        window.Listbox1()->setListIndex(0);
        window.clickThumbnail(0);
        QCOMPARE(infos, 0);
        window.CheckBox2()->setChecked(true);
        window.clickThumbnail(0);
        QCOMPARE(infos, 1);
    }

    void createOpensTheNewAlbumDialog()
    {
        const MainWindowDriver window;
        QVERIFY(!Window1a::exists());
        addAlbum(QStringLiteral("Made elsewhere"));
        window->push(QStringLiteral("CreateButton1"));
        QVERIFY(Window1a::exists());
        QVERIFY(Window1a::instance()->isVisible());
        // The album list is reloaded at once.
        QCOMPARE(window.Listbox1()->ListCount(), 1);
    }

    void dragCarriesTheScreenshot()
    {
        addAlbum(QStringLiteral("A"));
        addMovie(QStringLiteral("A"), QStringLiteral("a.mp4"), QStringLiteral("1.jpg"));
        refresh();
        const MainWindowDriver window;
        std::unique_ptr<QMimeData> data(
                window.thumbnailDragData(window.PreviewCanvas1()->objectAt(0)));
        QCOMPARE(data->urls(),
                 QList<QUrl>{QUrl::fromLocalFile(TestEnv::store() + QStringLiteral("/A/1.jpg"))});
    }

    // The wheel over the cell-size slider, or its keys, resize the cells at once; once the
    // change settles the thumbnails are made again at the new size, as after a drag.
    void sliderWheelAndKeysReRender()
    {
        addAlbum(QStringLiteral("A"));
        addMovie(QStringLiteral("A"), QStringLiteral("a.mp4"), QStringLiteral("1.jpg"));
        addMovie(QStringLiteral("A"), QStringLiteral("b.mp4"), QStringLiteral("2.jpg"));
        refresh();
        const MainWindowDriver window;
        PreviewCanvas *grid = window.PreviewCanvas1();
        QCOMPARE(grid->ObjectCount(), 2);
        QVERIFY(TestEnv::showGridPictures(grid));
        QSignalSpy finished(grid->renderer(), &UpdatingThread::passFinished);
        auto pictureWidths = [grid] {
            QList<int> widths;
            for (int i = 0; i < grid->ObjectCount(); ++i)
                widths << grid->objectAt(i)->currentImage().width();
            return widths;
        };
        // The width a thumbnail of these screenshots has when made for the grid's cells.
        auto madeForTheCells = [grid] {
            FilePreviewer fresh(QFileInfo(TestEnv::store() + QStringLiteral("/A/1.jpg")));
            fresh.update(grid->previewWidth(), grid->previewHeight());
            const int width = fresh.currentImage().width();
            return QList<int>{width, width};
        };
        const QList<int> before = pictureWidths();
        QCOMPARE(before, madeForTheCells());

        cSlider *slider = window.cSlider1();
        const QPoint at(slider->width() / 2, slider->height() / 2);
        QWheelEvent wheel(at,
                          slider->mapToGlobal(at),
                          QPoint(),
                          QPoint(0, 120),
                          Qt::NoButton,
                          Qt::NoModifier,
                          Qt::NoScrollPhase,
                          false);
        QCoreApplication::sendEvent(slider, &wheel);
        QCOMPARE(grid->previewWidth(), 163);
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toBool(), false);
        QCOMPARE(pictureWidths(), madeForTheCells());
        QVERIFY(pictureWidths() != before);

        slider->setFocus();
        QTest::keyClick(slider, Qt::Key_Right);
        QTest::keyClick(slider, Qt::Key_Right);
        QCOMPARE(grid->previewWidth(), 165);
        QTRY_COMPARE(finished.count(), 2);
        QCOMPARE(pictureWidths(), madeForTheCells());
    }

    // Qt scales a picture, and draws one scaled, on the threads of its own pool; a thread of
    // Qt's started while the application has no descriptor left cannot set up its events, which
    // ends the application. A new cell size in such a shortage, however long after the start,
    // draws the grid's pictures scaled meanwhile, and at the new size once the system has room.
    void cellSizeChangedWithNoDescriptorLeft()
    {
        // As in an application just started, whose pool has no thread yet.
        Startup::shutDown();
        QThreadPool::globalInstance()->waitForDone();
        QVERIFY(Startup::start());
        addAlbum(QStringLiteral("A"));
        for (const char *name : {"1", "2", "3"}) {
            addMovie(QStringLiteral("A"),
                     QLatin1String(name) + QStringLiteral(".mp4"),
                     QLatin1String(name) + QStringLiteral(".jpg"));
        }
        refresh();
        const MainWindowDriver window;
        PreviewCanvas *grid = window.PreviewCanvas1();
        QVERIFY(TestEnv::showGridPictures(grid));
        QVERIFY(idleWorkerThreads());
        // A pool whose idle threads end starts them again when next asked: the shortage comes
        // once the threads Qt's pool had have been idle that long.
        if (const int idleLife = QThreadPool::globalInstance()->expiryTimeout(); idleLife >= 0)
            QTest::qWait(idleLife + 1000);

        // One step of the cell size before the shortage, as the one in it is made: what
        // UndefinedBehaviorSanitizer looks at of the key's and the pass's objects is known by
        // then, as it needs a descriptor to look.
        QSignalSpy finished(grid->renderer(), &UpdatingThread::passFinished);
        window.cSlider1()->setFocus();
        QTest::keyClick(window.cSlider1(), Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, TestEnv::untilCTestEndsMs());
        const int before = grid->objectAt(0)->currentImage().width();
        {
            const ShortOf none(Scarce::Opens);
            if (!none.isSet())
                QSKIP(qPrintable(none.reason()));
            // The largest cells: the pictures of the old size are drawn scaled to them now.
            QTest::keyClick(window.cSlider1(), Qt::Key_End);
            grid->repaint(-1);
            // However many of its threads Qt splits a drawing among: all of them at once.
            QVERIFY(WorkerThreads::keepQtPoolThreads());
            QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, TestEnv::untilCTestEndsMs());
            QCOMPARE(grid->objectAt(0)->currentImage().width(), before);
        }
        FilePreviewer fresh(QFileInfo(TestEnv::store() + QStringLiteral("/A/1.jpg")));
        fresh.update(grid->previewWidth(), grid->previewHeight());
        const int madeForTheCells = fresh.currentImage().width();
        QVERIFY(madeForTheCells > before);
        for (int i = 0; i < grid->ObjectCount(); ++i) {
            QTRY_COMPARE_WITH_TIMEOUT(grid->objectAt(i)->currentImage().width(),
                                      madeForTheCells,
                                      TestEnv::untilCTestEndsMs());
        }
    }

    // A JPEG 2000 and a PDF screenshot show in the grid like any picture, and are clicked like
    // any; an album of decompression bombs shows each as the caution picture, none decoded.
    void everyKindShowsInTheGrid()
    {
        addAlbum(QStringLiteral("Kinds"));
        addMovie(QStringLiteral("Kinds"), QStringLiteral("a.mp4"), QStringLiteral("1.jp2"), {}, 0);
        addMovie(QStringLiteral("Kinds"), QStringLiteral("b.mp4"), QStringLiteral("2.pdf"), {}, 0);
        const QString folder = TestEnv::store() + QStringLiteral("/Kinds/");
        QCOMPARE(TestEnv::makeJpeg2000(folder + QStringLiteral("1.jp2"), QSize(200, 150)),
                 QString());
        QVERIFY(TestEnv::makePdf(folder + QStringLiteral("2.pdf"), QSizeF(200, 150)));
        for (int i = 1; i <= 7; ++i) {
            QVERIFY(TestEnv::makeAnnouncingPng(folder + QStringLiteral("bomb%1.png").arg(i),
                                               QSize(20000, 20000)));
        }
        refresh();
        const MainWindowDriver window;
        window.Listbox1()->setListIndex(TestEnv::albumRow(QStringLiteral("Kinds")));
        PreviewCanvas *grid = window.PreviewCanvas1();
        QCOMPARE(grid->ObjectCount(), 9);
        QVERIFY(TestEnv::showGridPictures(grid));

        for (int i = 0; i < 2; ++i) {
            const QImage picture = grid->objectAt(i)->currentImage();
            QCOMPARE(picture.size(),
                     FilePreviewer::thumbnailSize(
                             QSize(200, 150), grid->previewWidth(), grid->previewHeight()));
            QVERIFY(qAbs(qBlue(picture.pixel(70, 50)) - 0xcc) < 8);
        }
        for (int i = 2; i < 9; ++i)
            QCOMPARE(grid->objectAt(i)->currentImage().size(), QSize(32, 32));
        window.clickThumbnail(1);
        QCOMPARE(window.mNameField()->text(), QStringLiteral("b.mp4"));
        QCOMPARE(window.ScrshotField()->text(), QStringLiteral("2.pdf"));
    }

    void scrollRangeAndSliderFollowTheGrid_data()
    {
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("cellWidth");
        QTest::addColumn<QSize>("content");

        QTest::newRow("form size, normal cells") << 30 << 160 << QSize(816, 630);
        QTest::newRow("small cells") << 30 << 80 << QSize(816, 630);
        QTest::newRow("large cells") << 30 << 320 << QSize(816, 630);
        QTest::newRow("wider window") << 30 << 160 << QSize(1216, 630);
        QTest::newRow("smallest window, large cells") << 30 << 320 << QSize(410, 400);
        QTest::newRow("few items") << 2 << 160 << QSize(816, 630);
    }

    void scrollRangeAndSliderFollowTheGrid()
    {
        QFETCH(int, items);
        QFETCH(int, cellWidth);
        QFETCH(QSize, content);

        addAlbum(QStringLiteral("A"));
        for (int i = 0; i < items; ++i)
            QVERIFY(TestEnv::makeImage(
                    TestEnv::store() + QStringLiteral("/A/%1.jpg").arg(i, 3, 10, QLatin1Char('0')),
                    QSize(32, 24)));
        refresh();
        const MainWindowDriver window;
        FormLayout::setContentSize(window, content);
        QTRY_COMPARE(window->centralWidget()->size(), content);
        PreviewCanvas *grid = window.PreviewCanvas1();
        grid->repaint(-1);
        grid->setGridSize(cellWidth);

        const int width = grid->width();
        const int height = grid->height();
        const int cellHeight = grid->previewHeight();
        QCOMPARE(cellHeight, int(cellWidth * 0.75f));
        // A grid too narrow for one whole cell has nothing to scroll.
        const int columns = width / cellWidth;
        const int rows = height / cellHeight;
        const int rowHeight = rows > 0 ? height / rows : 0;
        const int itemRows = columns > 0 ? (items + columns - 1) / columns : 0;
        QCOMPARE(window.ScrollBar1()->maximum(), qMax(0, itemRows * rowHeight - height));
        QCOMPARE(window.ScrollBar1()->pageStep(), height);
        QCOMPARE(window.ScrollBar1()->singleStep(), rowHeight);
        // The slider's maximum follows the grid once the grid has a size other than the form's.
        const int largest =
                content == QSize(816, 630) ? 320 : int(qMin<double>(width, height / 0.75f));
        QCOMPARE(window.cSlider1()->maximum(), largest);
    }
};

VX_TEST_MAIN(TestBrowse)
#include "tst_browse.moc"
