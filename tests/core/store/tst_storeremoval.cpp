// The removals without a window, on a small real catalogue and store in the test's home,
// with real movies and real screenshots and the real Trash. After every scenario the whole
// catalogue, store, scratch folder and Trash are compared with what the command names:
// nothing else may have changed.

#include "core/catalogue/Catalog.h"
#include "core/catalogue/DataFolder.h"
#include "core/platform/LongWork.h"
#include "core/platform/Trash.h"
#include "core/store/StoreRemoval.h"
#include "support/CatalogueSnapshot.h"
#include "support/FileBlocks.h"
#include "support/Leases.h"
#include "support/TestEnv.h"
#include "support/TrashCopySteps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <latch>
#include <unistd.h>

using Result = StoreRemoval::Outcome::Result;

namespace {

const QString kNotCatalogued = QStringLiteral("An error has occured: The movie cannot be found.");
const QString kNoFileObject = QStringLiteral("An error has occured. Error - 0001");
const QString kFolderMissing = QStringLiteral("An error has occured. Error - 0002");
const QString kMovieNotFound = QStringLiteral("The movie file cannot be found.");
const QString kMovieNotMoved = QStringLiteral("The movie file cannot be moved to the Trash.");
const QString kShotNotMoved = QStringLiteral("The screenshot file cannot be moved to the Trash.");

const QString kInjection = QStringLiteral("x' OR '1'='1");

QString homeTrash()
{
    return TestEnv::home() + QStringLiteral("/.local/share/Trash");
}

QString moviesFolder()
{
    return TestEnv::scratch() + QStringLiteral("/movies");
}

QString outside()
{
    return TestEnv::scratch() + QStringLiteral("/outside");
}

void verifyOnly(const CatalogueSnapshot &expected)
{
    const CatalogueSnapshot after = CatalogueSnapshot::take();
    QVERIFY2(after == expected, qPrintable(after.differences(expected)));
}

} // namespace

class TestStoreRemoval : public QObject
{
    Q_OBJECT

    QString m_movie;
    DataFolder::Paths m_paths;
    // The profiles every scenario starts with.
    qint64 m_a = 0; // Holidays, stored in the same second as b
    qint64 m_b = 0;
    qint64 m_c = 0; // Tom's
    qint64 m_d = 0; // the album named like an injection

    void addAlbum(const QString &name, bool withFolder = true)
    {
        QVERIFY(Catalog::insertAlbum(name, QStringLiteral("12/12/26"), QStringLiteral("14:00:00")));
        if (withFolder)
            QVERIFY(QDir().mkpath(TestEnv::albumFolder(name)));
    }

    // A profile of a real movie (a copy of the test movie under its own name, unless the
    // address is given) and, when it is named and withShot, its real screenshot.
    qint64 addProfile(const QString &album,
                      const QString &movieName,
                      const QString &shotName,
                      bool withShot = true,
                      const QString &address = QString())
    {
        Catalog::Profile p;
        p.aName = album;
        p.mName = movieName;
        p.mAddress = address.isEmpty() ? moviesFolder() + QLatin1Char('/') + movieName : address;
        if (!QFileInfo::exists(p.mAddress) && !QFile::copy(m_movie, p.mAddress))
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
        if (withShot &&
            !TestEnv::makeImage(TestEnv::screenshotPath(album, shotName), QSize(320, 240)))
            return 0;
        return Catalog::insertProfile(p) ? p.id : 0;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_movie = TestEnv::home() + QStringLiteral("/source.mp4");
        QCOMPARE(TestEnv::makeMovie(m_movie), QString());
    }

    void init()
    {
        Catalog::close();
        TestEnv::removeDataFolder();
        QDir(homeTrash()).removeRecursively();
        QDir(TestEnv::scratch()).removeRecursively();
        QVERIFY(QDir().mkpath(moviesFolder()));
        QVERIFY(QDir().mkpath(outside() + QStringLiteral("/inner")));
        QVERIFY(TestEnv::writeFile(outside() + QStringLiteral("/keep.txt"), "outside"));
        QVERIFY(TestEnv::makeImage(outside() + QStringLiteral("/inner/deep.jpg"), QSize(32, 24)));

        m_paths = DataFolder::prepare(QStringLiteral("VidoriumX"));
        QVERIFY(Catalog::create(m_paths.databaseFile));
        for (const QString &album :
             {QStringLiteral("Holidays"), QStringLiteral("Tom's"), kInjection})
            addAlbum(album);
        // Two profiles stored within the same second: the same date and time texts.
        m_a = addProfile("Holidays", "a.mp4", "2026121279.jpg");
        m_b = addProfile("Holidays", "b.mp4", "2026121279-1.jpg");
        m_c = addProfile("Tom's", "c.mp4", "2026121280.jpg");
        m_d = addProfile(kInjection, "d.mp4", "2026121281.jpg");
        QVERIFY(m_a && m_b && m_c && m_d);
    }

    void cleanup()
    {
        Trash::setCopyObserver(nullptr);
        LongWork::setWaiter(nullptr);
    }

    void cleanupTestCase() { Catalog::close(); }

    // --- Remove profile ------------------------------------------------------------------

    // Of two profiles saved in the same second, exactly the chosen one goes, with its own
    // screenshot; the other keeps its row and its screenshot.
    void removeOneOfTwoInTheSameSecond()
    {
        const CatalogueSnapshot before = CatalogueSnapshot::take();
        const StoreRemoval::Outcome outcome = StoreRemoval::removeProfile(m_a);

        QCOMPARE(outcome.result, Result::Done);
        QCOMPARE(outcome.trashed, homeTrash() + QStringLiteral("/files/2026121279.jpg"));
        CatalogueSnapshot expected = before;
        expected.movies.remove(m_a);
        expected.trashItem(TestEnv::screenshotPath("Holidays", "2026121279.jpg"));
        verifyOnly(expected);
    }

    // A screenshot two rows name stays while one of them still names it; the second
    // removal takes it.
    void twoRowsNameOneScreenshot()
    {
        const qint64 twin = addProfile("Holidays", "twin.mp4", "2026121279.jpg", false);
        QVERIFY(twin);
        const CatalogueSnapshot before = CatalogueSnapshot::take();

        QCOMPARE(StoreRemoval::removeProfile(m_a).result, Result::Done);
        CatalogueSnapshot expected = before;
        expected.movies.remove(m_a);
        verifyOnly(expected);

        const StoreRemoval::Outcome second = StoreRemoval::removeProfile(twin);
        QCOMPARE(second.result, Result::Done);
        QVERIFY(!second.trashed.isEmpty());
        expected.movies.remove(twin);
        expected.trashItem(TestEnv::screenshotPath("Holidays", "2026121279.jpg"));
        verifyOnly(expected);
    }

    // A screenshot of the same name in another album is that album's: it stays.
    void sameScreenshotNameInAnotherAlbum()
    {
        QVERIFY(TestEnv::makeImage(
                TestEnv::screenshotPath("Tom's", "2026121279.jpg"), QSize(320, 240), 0xff00ff00));
        const qint64 other = addProfile("Tom's", "e.mp4", "2026121279.jpg", false);
        QVERIFY(other);
        const CatalogueSnapshot before = CatalogueSnapshot::take();

        QCOMPARE(StoreRemoval::removeProfile(m_a).result, Result::Done);
        CatalogueSnapshot expected = before;
        expected.movies.remove(m_a);
        expected.trashItem(TestEnv::screenshotPath("Holidays", "2026121279.jpg"));
        verifyOnly(expected);
    }

    // The row goes; nothing is moved, since no file there is the profile's own screenshot.
    void screenshotNotItsOwn_data()
    {
        QTest::addColumn<QString>("album");
        QTest::addColumn<QString>("shotName");
        QTest::addColumn<QString>("arrange");
        QTest::newRow("already gone") << "Holidays"
                                      << "gone.jpg"
                                      << "";
        QTest::newRow("no screenshot name") << "Holidays"
                                            << ""
                                            << "";
        QTest::newRow("dot") << "Holidays"
                             << "."
                             << "";
        QTest::newRow("dot-dot") << "Holidays"
                                 << ".."
                                 << "";
        QTest::newRow("into another album") << "Holidays"
                                            << "../Tom's/2026121280.jpg"
                                            << "";
        QTest::newRow("a link to another album's screenshot") << "Holidays"
                                                              << "link.jpg"
                                                              << "link to Tom's screenshot";
        QTest::newRow("a link out of the store") << "Holidays"
                                                 << "far.jpg"
                                                 << "link outside";
        QTest::newRow("a folder") << "Holidays"
                                  << "shots"
                                  << "folder";
        QTest::newRow("its own movie file") << "Holidays"
                                            << "own.mp4"
                                            << "movie in the folder";
        QTest::newRow("an album folder that is a link") << "Linked"
                                                        << "2026121280.jpg"
                                                        << "album folder linked to Tom's";
        QTest::newRow("an album folder that is a link out of the store")
                << "Outside"
                << "keep.txt"
                << "album folder linked outside";
        QTest::newRow("no album folder") << "Gone"
                                         << "x.jpg"
                                         << "album without folder";
        QTest::newRow("named through a linked album folder") << "Tom's"
                                                             << "linked.jpg"
                                                             << "named through a link";
    }

    void screenshotNotItsOwn()
    {
        QFETCH(QString, album);
        QFETCH(QString, shotName);
        QFETCH(QString, arrange);
        QString address;
        if (arrange == "link to Tom's screenshot") {
            QVERIFY(QFile::link(TestEnv::screenshotPath("Tom's", "2026121280.jpg"),
                                TestEnv::screenshotPath(album, shotName)));
        } else if (arrange == "link outside") {
            QVERIFY(QFile::link(outside() + "/keep.txt", TestEnv::screenshotPath(album, shotName)));
        } else if (arrange == "folder") {
            QVERIFY(QDir().mkpath(TestEnv::screenshotPath(album, shotName)));
            QVERIFY(TestEnv::writeFile(TestEnv::screenshotPath(album, shotName) + "/inside.jpg",
                                       "inside"));
        } else if (arrange == "movie in the folder") {
            address = TestEnv::screenshotPath(album, shotName);
        } else if (arrange == "album folder linked to Tom's") {
            addAlbum(album, false);
            QVERIFY(QFile::link(TestEnv::albumFolder("Tom's"), TestEnv::albumFolder(album)));
        } else if (arrange == "album folder linked outside") {
            // No row names the file there: only the link keeps it out of the Trash.
            addAlbum(album, false);
            QVERIFY(QFile::link(outside(), TestEnv::albumFolder(album)));
        } else if (arrange == "album without folder") {
            addAlbum(album, false);
        } else if (arrange == "named through a link") {
            // LinkIn's folder is Tom's: its row names Tom's file.
            QVERIFY(TestEnv::makeImage(TestEnv::screenshotPath(album, shotName), QSize(320, 240)));
            addAlbum("LinkIn", false);
            QVERIFY(QFile::link(TestEnv::albumFolder(album), TestEnv::albumFolder("LinkIn")));
            QVERIFY(addProfile("LinkIn", "linked.mp4", shotName, false));
        }
        const qint64 id = addProfile(album, "own.mp4", shotName, false, address);
        QVERIFY(id);
        const CatalogueSnapshot before = CatalogueSnapshot::take();

        const StoreRemoval::Outcome outcome = StoreRemoval::removeProfile(id);
        QCOMPARE(outcome.result, Result::Done);
        QVERIFY(outcome.trashed.isEmpty());
        CatalogueSnapshot expected = before;
        expected.movies.remove(id);
        verifyOnly(expected);
    }

    // A screenshot that cannot be moved keeps its row: neither goes.
    void screenshotCannotBeMoved_data()
    {
        QTest::addColumn<bool>("readOnlyMount");
        QTest::newRow("immutable file") << false;
        QTest::newRow("read-only album folder") << true;
    }

    void screenshotCannotBeMoved()
    {
        QFETCH(bool, readOnlyMount);
        const CatalogueSnapshot before = CatalogueSnapshot::take();
        StoreRemoval::Outcome outcome;
        if (readOnlyMount) {
            ReadOnlyFolder block(TestEnv::albumFolder("Holidays"));
            if (!block.isSet())
                QSKIP(qPrintable(QStringLiteral("No read-only volume here: ") + block.reason()));
            outcome = StoreRemoval::removeProfile(m_a);
        } else {
            ImmutableFile block(TestEnv::screenshotPath("Holidays", "2026121279.jpg"));
            if (!block.isSet())
                QSKIP(qPrintable(QStringLiteral("No immutable file here: ") + block.reason()));
            outcome = StoreRemoval::removeProfile(m_a);
        }
        QCOMPARE(outcome.result, Result::Refused);
        QCOMPARE(outcome.message, kShotNotMoved);
        verifyOnly(before);
    }

    void removeWhileTheScreenshotIsWritten_data()
    {
        // Whether the album's volume grants leases, which tell that a program holds the
        // screenshot open for writing.
        QTest::addColumn<bool>("leases");
        QTest::addColumn<WriterAtRemoval::Writes>("writes");
        // Room on the album's volume for a second copy of the screenshot.
        QTest::addColumn<bool>("room");
        QTest::newRow("held open for writing") << true << WriterAtRemoval::Writes::Once << true;
        QTest::newRow("no leases: written once as it is removed, with room for it")
                << false << WriterAtRemoval::Writes::Once << true;
        QTest::newRow("no leases: written once as it is removed")
                << false << WriterAtRemoval::Writes::Once << false;
        QTest::newRow("no leases: written on through every copy made of it")
                << false << WriterAtRemoval::Writes::OnAndOn << false;
    }

    // The screenshot on a volume without a Trash of its own, held open for writing by another
    // program. Where the volume grants leases, the screenshot is not moved at all, and the profile
    // stays, as for any screenshot that cannot be moved: nothing changes. Where it has none, the
    // program writes to it in the very moment it is removed: with room to write it back there, it
    // is back in the album, whole and as last written, its copy as it was stays in the Trash, and
    // the profile stays. On a nearly full volume, the profile goes, and nothing torn is left in the
    // album: its screenshot lies in the home Trash as it was copied, and the outcome says what
    // could not be kept.
    void removeWhileTheScreenshotIsWritten()
    {
        QFETCH(bool, leases);
        QFETCH(WriterAtRemoval::Writes, writes);
        QFETCH(bool, room);
        std::optional<NoLeases> noLeases;
        if (!leases)
            noLeases.emplace();
        const QString album = TestEnv::albumFolder(QStringLiteral("Holidays"));
        const QString shot = TestEnv::screenshotPath("Holidays", "2026121279.jpg");
        QByteArray shotBytes;
        {
            QFile file(shot);
            QVERIFY(file.open(QIODevice::ReadOnly));
            shotBytes = file.readAll();
        }
        const QString kept = TestEnv::scratch() + QStringLiteral("/kept");
        QVERIFY(QDir().mkpath(kept));
        QVERIFY(QFile::rename(TestEnv::screenshotPath("Holidays", "2026121279-1.jpg"),
                              kept + QStringLiteral("/2026121279-1.jpg")));
        QVERIFY(QFile::remove(shot));
        // Room for the screenshot once, not twice (tmpfs counts whole pages).
        const CopyingVolume mounted(
                album, room ? 64 * 1024 * 1024 : (shotBytes.size() + 4095) / 4096 * 4096);
        if (!mounted.isSet())
            QSKIP(qPrintable(mounted.reason()));
        QVERIFY(TestEnv::writeFile(shot, shotBytes));
        const CatalogueSnapshot before = CatalogueSnapshot::take();
        const WriterAtRemoval writer(shot, writes);
        QVERIFY(writer.isOpen());

        const StoreRemoval::Outcome outcome = StoreRemoval::removeProfile(m_a);
        if (leases) {
            QVERIFY(!writer.wrote());
            QCOMPARE(outcome.result, Result::Refused);
            QCOMPARE(outcome.message, kShotNotMoved);
            verifyOnly(before);
            return;
        }
        QVERIFY(writer.wrote());
        if (room) {
            QCOMPARE(outcome.result, Result::Refused);
            QCOMPARE(outcome.message, kShotNotMoved);
            QFile back(shot);
            QVERIFY(back.open(QIODevice::ReadOnly));
            QCOMPARE(back.readAll(), shotBytes + WriterAtRemoval::kAppended);
            CatalogueSnapshot expected = before;
            // Its copy as it was in the Trash, with its record, and the screenshot as last
            // written at its name.
            expected.trashItem(shot);
            expected.rewriteItem(shot);
            verifyOnly(expected);
            return;
        }
        QCOMPARE(outcome.result, Result::Done);
        QCOMPARE(outcome.message,
                 QStringLiteral("The screenshot file is in the Trash, but what was written to it "
                                "as it was moved could not be kept."));
        QCOMPARE(outcome.trashed, homeTrash() + QStringLiteral("/files/2026121279.jpg"));
        QFile trashed(outcome.trashed);
        QVERIFY(trashed.open(QIODevice::ReadOnly));
        QCOMPARE(trashed.readAll(), shotBytes);
        CatalogueSnapshot expected = before;
        expected.movies.remove(m_a);
        expected.trashItem(shot);
        verifyOnly(expected);
        QCOMPARE(QDir(album).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QStringLiteral(".Trash-") + QString::number(::getuid())});
    }

    // A database that refuses the deletion keeps the row and the screenshot.
    void removeWithDatabaseError()
    {
        QVERIFY(Catalog::run(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON Movies "
                                            "BEGIN SELECT RAISE(ABORT, 'movies are kept'); END")));
        const CatalogueSnapshot before = CatalogueSnapshot::take();
        const StoreRemoval::Outcome outcome = StoreRemoval::removeProfile(m_a);
        QCOMPARE(outcome.result, Result::DatabaseError);
        QVERIFY(Catalog::lastError().databaseText().contains(QStringLiteral("movies are kept")));
        verifyOnly(before);
    }

    // The deletion fails only when it is committed, after the screenshot went to the
    // Trash: the screenshot comes back, and the Trash holds nothing of it.
    void removeWithFailingCommit()
    {
        QVERIFY(Catalog::run(QStringLiteral("CREATE TABLE Keeps (movie INTEGER REFERENCES "
                                            "Movies(ID) DEFERRABLE INITIALLY DEFERRED)")));
        QVERIFY(Catalog::run(QStringLiteral("INSERT INTO Keeps (movie) VALUES (?)"), {m_a}));
        QVERIFY(Catalog::run(QStringLiteral("PRAGMA foreign_keys = ON")));
        const CatalogueSnapshot before = CatalogueSnapshot::take();

        const StoreRemoval::Outcome outcome = StoreRemoval::removeProfile(m_a);
        QVERIFY(Catalog::run(QStringLiteral("PRAGMA foreign_keys = OFF")));
        QCOMPARE(outcome.result, Result::DatabaseError);
        QVERIFY(QDir(homeTrash() + QStringLiteral("/files")).exists());
        verifyOnly(before);
    }

    // A profile removed meanwhile: the missing row's message, nothing changed.
    void removeMissingRow()
    {
        QVERIFY(Catalog::deleteProfile(m_a));
        const CatalogueSnapshot before = CatalogueSnapshot::take();
        const StoreRemoval::Outcome outcome = StoreRemoval::removeProfile(m_a);
        QCOMPARE(outcome.result, Result::Refused);
        QCOMPARE(outcome.message, kNotCatalogued);
        verifyOnly(before);
    }

    // --- Delete album --------------------------------------------------------------------

    // The album's rows, its Albums row and its folder with everything in it, subfolders
    // emptied first; other albums, however their names are quoted, keep everything.
    void deleteAlbum_data()
    {
        QTest::addColumn<QString>("album");
        QTest::newRow("plain") << "Holidays";
        QTest::newRow("apostrophe") << "Tom's";
        QTest::newRow("injection") << kInjection;
    }

    void deleteAlbum()
    {
        QFETCH(QString, album);
        QVERIFY(QDir().mkpath(TestEnv::albumFolder(album) + "/sub/deeper"));
        QVERIFY(TestEnv::writeFile(TestEnv::albumFolder(album) + "/sub/deeper/note.txt", "note"));
        QVERIFY(TestEnv::writeFile(TestEnv::albumFolder(album) + "/.hidden", "hidden"));
        const CatalogueSnapshot before = CatalogueSnapshot::take();

        const StoreRemoval::Outcome outcome = StoreRemoval::deleteAlbum(album);
        QCOMPARE(outcome.result, Result::Done);
        CatalogueSnapshot expected = before;
        expected.removeAlbumRows(album);
        expected.removeItems(TestEnv::albumFolder(album));
        QCOMPARE(expected.albums.size(), before.albums.size() - 1);
        verifyOnly(expected);
    }

    // Links inside the album folder go as links; what they lead to, outside the store or
    // in another album, stays untouched.
    void deleteAlbumHoldingLinks()
    {
        QVERIFY(QFile::link(outside(), TestEnv::albumFolder("Holidays") + "/to outside"));
        QVERIFY(QFile::link(outside() + "/keep.txt",
                            TestEnv::albumFolder("Holidays") + "/file outside"));
        QVERIFY(QFile::link(TestEnv::albumFolder("Tom's"),
                            TestEnv::albumFolder("Holidays") + "/to Tom's"));
        QVERIFY(QFile::link(TestEnv::store(), TestEnv::albumFolder("Holidays") + "/to the store"));
        QVERIFY(QFile::link(outside() + "/never", TestEnv::albumFolder("Holidays") + "/dangling"));
        QVERIFY(QDir().mkpath(TestEnv::albumFolder("Holidays") + "/sub"));
        QVERIFY(QFile::link(outside() + "/inner",
                            TestEnv::albumFolder("Holidays") + "/sub/deep link"));
        const CatalogueSnapshot before = CatalogueSnapshot::take();

        QCOMPARE(StoreRemoval::deleteAlbum("Holidays").result, Result::Done);
        CatalogueSnapshot expected = before;
        expected.removeAlbumRows("Holidays");
        expected.removeItems(TestEnv::albumFolder("Holidays"));
        verifyOnly(expected);
    }

    // Movie files that lie in the album folder are no screenshots: they stay, under any
    // name (a hard link of one too), and so do the folders that hold them.
    void deleteAlbumKeepsMovieFiles()
    {
        const QString own = TestEnv::albumFolder("Holidays") + "/own.mp4";
        const qint64 ownProfile = addProfile("Holidays", "own.mp4", "own.jpg", true, own);
        QVERIFY(ownProfile);
        QVERIFY(QDir().mkpath(TestEnv::albumFolder("Holidays") + "/sub"));
        const QString others = TestEnv::albumFolder("Holidays") + "/sub/others.mp4";
        QVERIFY(addProfile("Tom's", "others.mp4", "others.jpg", true, others));
        const QString hardLink = TestEnv::albumFolder("Holidays") + "/second name.mp4";
        QVERIFY(::link(QFile::encodeName(moviesFolder() + "/c.mp4").constData(),
                       QFile::encodeName(hardLink).constData()) == 0);
        QVERIFY(QFile::link(moviesFolder() + "/d.mp4",
                            TestEnv::albumFolder("Holidays") + "/d link.mp4"));
        // A profile whose movie is a link that lies in the folder: the link stays.
        const QString linkedMovie = TestEnv::albumFolder("Holidays") + "/linked.mp4";
        QVERIFY(QFile::link(moviesFolder() + "/a.mp4", linkedMovie));
        QVERIFY(addProfile("Tom's", "linked.mp4", "linked.jpg", true, linkedMovie));
        const CatalogueSnapshot before = CatalogueSnapshot::take();

        QCOMPARE(StoreRemoval::deleteAlbum("Holidays").result, Result::Done);
        CatalogueSnapshot expected = before;
        expected.removeAlbumRows("Holidays");
        expected.removeItems(TestEnv::albumFolder("Holidays"));
        for (const QString &kept : {TestEnv::albumFolder("Holidays"),
                                    own,
                                    TestEnv::albumFolder("Holidays") + "/sub",
                                    others,
                                    hardLink,
                                    linkedMovie})
            expected.items.insert(kept, before.items.value(kept));
        verifyOnly(expected);
    }

    // A folder in the store without an Albums row is no album: nothing goes.
    void deleteStrayFolder()
    {
        QVERIFY(QDir().mkpath(TestEnv::albumFolder("Stray")));
        QVERIFY(TestEnv::writeFile(TestEnv::albumFolder("Stray") + "/x.jpg", "x"));
        const qint64 orphan = addProfile("Stray", "orphan.mp4", "orphan.jpg");
        QVERIFY(orphan);
        const CatalogueSnapshot before = CatalogueSnapshot::take();
        const StoreRemoval::Outcome outcome = StoreRemoval::deleteAlbum("Stray");
        QCOMPARE(outcome.result, Result::Refused);
        QCOMPARE(outcome.message, kNotCatalogued);
        verifyOnly(before);
    }

    // Names that cannot name an album folder, and an album whose folder is gone.
    void deleteAlbumWithoutFolder_data()
    {
        QTest::addColumn<QString>("album");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << "" << kNoFileObject;
        QTest::newRow("dot") << "." << kNoFileObject;
        QTest::newRow("dot-dot") << ".." << kNoFileObject;
        QTest::newRow("a path") << "Holidays/../Tom's" << kNoFileObject;
        QTest::newRow("no folder") << "Gone" << kFolderMissing;
    }

    void deleteAlbumWithoutFolder()
    {
        QFETCH(QString, album);
        QFETCH(QString, message);
        addAlbum(album, false);
        const CatalogueSnapshot before = CatalogueSnapshot::take();
        const StoreRemoval::Outcome outcome = StoreRemoval::deleteAlbum(album);
        QCOMPARE(outcome.result, Result::Refused);
        QCOMPARE(outcome.message, message);
        verifyOnly(before);
    }

    // An album whose item in the store is a link to another album's folder: the link
    // goes, the other album stays whole.
    void deleteAlbumThatIsALink()
    {
        addAlbum("Linked", false);
        QVERIFY(QFile::link(TestEnv::albumFolder("Tom's"), TestEnv::albumFolder("Linked")));
        const qint64 linked = addProfile("Linked", "l.mp4", "2026121280.jpg", false);
        QVERIFY(linked);
        const CatalogueSnapshot before = CatalogueSnapshot::take();

        QCOMPARE(StoreRemoval::deleteAlbum("Linked").result, Result::Done);
        CatalogueSnapshot expected = before;
        expected.removeAlbumRows("Linked");
        expected.items.remove(TestEnv::albumFolder("Linked"));
        verifyOnly(expected);
    }

    // A database that refuses the deletion: every row stays, and the folder is untouched.
    void deleteAlbumWithDatabaseError()
    {
        QVERIFY(Catalog::run(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON Albums "
                                            "BEGIN SELECT RAISE(ABORT, 'albums are kept'); END")));
        const CatalogueSnapshot before = CatalogueSnapshot::take();
        const StoreRemoval::Outcome outcome = StoreRemoval::deleteAlbum("Holidays");
        QCOMPARE(outcome.result, Result::DatabaseError);
        QVERIFY(Catalog::lastError().databaseText().contains(QStringLiteral("albums are kept")));
        verifyOnly(before);
    }

    // An item that resists stays with the folders that hold it; everything else goes,
    // and so do the rows.
    void deleteAlbumWithAnItemThatResists()
    {
        QVERIFY(QDir().mkpath(TestEnv::albumFolder("Holidays") + "/sub"));
        const QString stuck = TestEnv::albumFolder("Holidays") + "/sub/stuck.jpg";
        QVERIFY(TestEnv::writeFile(stuck, "stuck"));
        QVERIFY(TestEnv::writeFile(TestEnv::albumFolder("Holidays") + "/sub/loose.jpg", "loose"));
        const CatalogueSnapshot before = CatalogueSnapshot::take();
        {
            ImmutableFile block(stuck);
            if (!block.isSet())
                QSKIP(qPrintable(QStringLiteral("No immutable file here: ") + block.reason()));
            QCOMPARE(StoreRemoval::deleteAlbum("Holidays").result, Result::Done);
        }
        CatalogueSnapshot expected = before;
        expected.removeAlbumRows("Holidays");
        expected.removeItems(TestEnv::albumFolder("Holidays"));
        for (const QString &kept :
             {TestEnv::albumFolder("Holidays"), TestEnv::albumFolder("Holidays") + "/sub", stuck})
            expected.items.insert(kept, before.items.value(kept));
        verifyOnly(expected);
    }

    // A folder mounted inside the album folder is another place: it is not entered.
    void deleteAlbumWithAMountInside()
    {
        const QString mounted = TestEnv::albumFolder("Holidays") + "/mounted";
        QVERIFY(QDir().mkpath(mounted));
        QVERIFY(TestEnv::writeFile(mounted + "/on the volume.jpg", "far"));
        BoundFolder volume(mounted, false);
        if (!volume.isSet())
            QSKIP(qPrintable(QStringLiteral("No volume of its own here: ") + volume.reason()));
        const CatalogueSnapshot before = CatalogueSnapshot::take();

        QCOMPARE(StoreRemoval::deleteAlbum("Holidays").result, Result::Done);
        CatalogueSnapshot expected = before;
        expected.removeAlbumRows("Holidays");
        expected.removeItems(TestEnv::albumFolder("Holidays"));
        for (const QString &kept :
             {TestEnv::albumFolder("Holidays"), mounted, mounted + "/on the volume.jpg"})
            expected.items.insert(kept, before.items.value(kept));
        verifyOnly(expected);
    }

    // The folder emptier on its own: the folder itself stays; given a link, it does
    // nothing.
    void deleteFilesFromFolder()
    {
        const QString folder = TestEnv::albumFolder("Holidays");
        QVERIFY(QDir().mkpath(folder + "/a/b/c"));
        QVERIFY(TestEnv::writeFile(folder + "/a/b/c/x.jpg", "x"));
        QVERIFY(QFile::link(outside(), TestEnv::store() + "/link to outside"));
        StoreRemoval::FileSet kept;
        const CatalogueSnapshot before = CatalogueSnapshot::take();

        QVERIFY(!StoreRemoval::DeleteFilesFromFolder(TestEnv::store() + "/link to outside", kept));
        QVERIFY(!StoreRemoval::DeleteFilesFromFolder(TestEnv::store() + "/never", kept));
        verifyOnly(before);

        QVERIFY(StoreRemoval::DeleteFilesFromFolder(folder, kept));
        CatalogueSnapshot expected = before;
        expected.removeItems(folder);
        expected.items.insert(folder, QStringLiteral("folder"));
        verifyOnly(expected);
    }

    // --- Trash movie file ----------------------------------------------------------------

    // The movie file goes to the Trash; its profile and screenshot stay. The second time
    // there is no file to trash.
    void trashTwice()
    {
        const QString movie = moviesFolder() + "/a.mp4";
        const CatalogueSnapshot before = CatalogueSnapshot::take();

        const StoreRemoval::Outcome first = StoreRemoval::trashMovieFile(movie);
        QCOMPARE(first.result, Result::Done);
        QCOMPARE(first.trashed, homeTrash() + QStringLiteral("/files/a.mp4"));
        CatalogueSnapshot expected = before;
        expected.trashItem(movie);
        verifyOnly(expected);

        const StoreRemoval::Outcome second = StoreRemoval::trashMovieFile(movie);
        QCOMPARE(second.result, Result::Refused);
        QCOMPARE(second.message, kMovieNotFound);
        verifyOnly(expected);
    }

    // A movie that is a link goes as the link; the file it leads to stays.
    void trashALink()
    {
        const QString link = moviesFolder() + "/link.mp4";
        QVERIFY(QFile::link(moviesFolder() + "/b.mp4", link));
        const CatalogueSnapshot before = CatalogueSnapshot::take();
        QCOMPARE(StoreRemoval::trashMovieFile(link).result, Result::Done);
        CatalogueSnapshot expected = before;
        expected.trashItem(link);
        verifyOnly(expected);
    }

    void trashNothing_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << "" << kNoFileObject;
        QTest::newRow("relative") << "movies/a.mp4" << kNoFileObject;
        QTest::newRow("dot-dot part") << moviesFolder() + "/../movies/a.mp4" << kNoFileObject;
        QTest::newRow("gone") << moviesFolder() + "/never.mp4" << kMovieNotFound;
        QTest::newRow("a folder") << moviesFolder() << kMovieNotFound;
        QTest::newRow("a link to a folder")
                << TestEnv::scratch() + "/folder link" << kMovieNotFound;
        QTest::newRow("the root") << "/" << kMovieNotFound;
    }

    void trashNothing()
    {
        QFETCH(QString, path);
        QFETCH(QString, message);
        QVERIFY(QFile::link(outside(), TestEnv::scratch() + "/folder link"));
        const QString working = QDir::currentPath();
        QVERIFY(QDir::setCurrent(TestEnv::scratch()));
        const CatalogueSnapshot before = CatalogueSnapshot::take();
        const StoreRemoval::Outcome outcome = StoreRemoval::trashMovieFile(path);
        QDir::setCurrent(working);
        QCOMPARE(outcome.result, Result::Refused);
        QCOMPARE(outcome.message, message);
        verifyOnly(before);
    }

    void cancelled_data()
    {
        QTest::addColumn<bool>("screenshot"); // of a removed profile, else the movie file
        QTest::newRow("the movie file") << false;
        QTest::newRow("the screenshot of a removed profile") << true;
    }

    // A file copied into the home Trash from another volume whose copy the user cancels: the
    // command ends as cancelled, with nothing to say, and nothing changed: the movie or the
    // profile with its screenshot stays, and the Trash holds nothing of it.
    void cancelled()
    {
        QFETCH(bool, screenshot);
        const QString volume =
                screenshot ? TestEnv::albumFolder("Holidays") : TestEnv::scratch() + "/volume";
        QVERIFY(QDir().mkpath(volume));
        const CopyingVolume mounted(volume);
        if (!mounted.isSet())
            QSKIP(qPrintable(mounted.reason()));
        const QString movie = volume + QStringLiteral("/a.mp4");
        if (screenshot)
            QVERIFY(TestEnv::makeImage(TestEnv::screenshotPath("Holidays", "2026121279.jpg"),
                                       QSize(320, 240)));
        else
            QVERIFY(QFile::copy(m_movie, movie));
        // The copy waits at its start for the cancel, which the waiter asks at once.
        std::latch cancelAsked(1);
        Trash::setCopyObserver([&cancelAsked](Trash::CopyStep step, qint64) {
            if (step == Trash::CopyStep::Opening)
                cancelAsked.wait();
        });
        LongWork::setWaiter([&cancelAsked](LongWork::Progress &progress) {
            progress.requestCancel();
            cancelAsked.count_down();
        });
        const CatalogueSnapshot before = CatalogueSnapshot::take();

        const StoreRemoval::Outcome outcome =
                screenshot ? StoreRemoval::removeProfile(m_a) : StoreRemoval::trashMovieFile(movie);
        QCOMPARE(outcome.result, Result::Cancelled);
        QVERIFY(outcome.message.isEmpty());
        QVERIFY(outcome.trashed.isEmpty());
        verifyOnly(before);
    }

    // A file the file system will not let go stays where it is, and the failure says so.
    void trashCannotBeMoved_data()
    {
        QTest::addColumn<bool>("readOnlyMount");
        QTest::newRow("immutable file") << false;
        QTest::newRow("read-only folder") << true;
    }

    void trashCannotBeMoved()
    {
        QFETCH(bool, readOnlyMount);
        const QString movie = moviesFolder() + "/a.mp4";
        const CatalogueSnapshot before = CatalogueSnapshot::take();
        StoreRemoval::Outcome outcome;
        if (readOnlyMount) {
            ReadOnlyFolder block(moviesFolder());
            if (!block.isSet())
                QSKIP(qPrintable(QStringLiteral("No read-only volume here: ") + block.reason()));
            outcome = StoreRemoval::trashMovieFile(movie);
        } else {
            ImmutableFile block(movie);
            if (!block.isSet())
                QSKIP(qPrintable(QStringLiteral("No immutable file here: ") + block.reason()));
            outcome = StoreRemoval::trashMovieFile(movie);
        }
        QCOMPARE(outcome.result, Result::Refused);
        QCOMPARE(outcome.message, kMovieNotMoved);
        verifyOnly(before);
    }
};

VX_CORE_TEST_MAIN(TestStoreRemoval)
#include "tst_storeremoval.moc"
