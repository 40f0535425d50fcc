// The import engine without a window: a real movie, the real tools, a real catalogue and
// store in the test's home. Whatever the outcome, the store and the catalogue agree.

#include "core/catalogue/Catalog.h"
#include "core/catalogue/DataFolder.h"
#include "core/import/ImportEngine.h"
#include "core/media/MediaInfo.h"
#include "core/platform/Clock.h"
#include "core/platform/Resources.h"
#include "core/text/FileExtension.h"
#include "support/FileBlocks.h"
#include "support/TestEnv.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImageReader>

#include <csignal>
#include <sys/resource.h>

namespace {

// The fixed moment of every import: minute 7 and second 9 give the stamp "2026121279".
const QDateTime kMoment(QDate(2026, 12, 12), QTime(14, 7, 9));

QStringList itemsOf(const QString &folder)
{
    // Hidden entries are listed too, so a hidden temporary file left behind would also show up.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives this marker text, so it never compares equal to an empty
    // file.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("(unreadable)");
    return file.readAll();
}

} // namespace

class TestImportEngine : public QObject
{
    Q_OBJECT

    QString m_movie;
    // Measured once from the test movie in initTestCase and handed to every import as its
    // measurements.
    ImportEngine::Measured m_measured;
    // Prepared again in init for every test.
    DataFolder::Paths m_paths;

    // The movie as the import window hands it over: its name, and the length it had when
    // it was chosen.
    ImportEngine::ChosenMovie chosen(const QString &path) const
    {
        // The path, the file name, and the size in bytes as decimal text.
        return {path, QFileInfo(path).fileName(), QString::number(QFileInfo(path).size())};
    }

    // A fresh picture in the scratch folder.
    static QString picture(const QString &name, const QSize &size = QSize(320, 240))
    {
        // An old file of the same name is removed first. An empty result means the picture could
        // not be made.
        const QString path = TestEnv::scratch() + QLatin1Char('/') + name;
        QFile::remove(path);
        return TestEnv::makeImage(path, size) ? path : QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_movie = TestEnv::scratch() + QStringLiteral("/movie.mp4");
        QCOMPARE(TestEnv::makeMovie(m_movie), QString());
        const MediaInfo::Report report = MediaInfo::read(m_movie);
        // The report must come from a real run, and a width of "320" confirms the measurement
        // worked.
        QVERIFY(report.ran);
        m_measured = {
                report.width, report.height, report.duration, report.frameRate, report.rotation};
        QCOMPARE(m_measured.width, QStringLiteral("320"));
    }

    void init()
    {
        // The catalogue is closed before the data folder is removed and made again, so each test
        // starts with a new database and an empty Holidays album folder.
        Catalog::close();
        TestEnv::removeDataFolder();
        m_paths = DataFolder::prepare(QStringLiteral("VidoriumX"));
        QVERIFY(Catalog::create(m_paths.databaseFile));
        QVERIFY(QDir().mkpath(TestEnv::albumFolder(QStringLiteral("Holidays"))));
    }

    void cleanupTestCase() { Catalog::close(); }

    void storesRowAndScreenshot()
    {
        const ImportEngine engine(QStringLiteral("Holidays"), kMoment);
        // "1" is the shot-second field and 4 is the order, which comes back as mOrder.
        const ImportEngine::Outcome outcome =
                engine.importWithAutoShot(m_movie, m_measured, QStringLiteral("1"), 4);

        QVERIFY(outcome.stored());
        // The screenshot name is the stamp of kMoment with ".jpg".
        QCOMPARE(outcome.profile.sName, QStringLiteral("2026121279.jpg"));
        QCOMPARE(outcome.profile.mOrder, QStringLiteral("4"));
        // The row keeps the movie's absolute path and its size in bytes as text.
        QCOMPARE(outcome.profile.mAddress, QFileInfo(m_movie).absoluteFilePath());
        QCOMPARE(outcome.profile.dSize, QString::number(QFileInfo(m_movie).size()));
        QCOMPARE(outcome.screenshotFile,
                 QDir(TestEnv::albumFolder("Holidays")).filePath(QStringLiteral("2026121279.jpg")));
        QCOMPARE(QImageReader(outcome.screenshotFile).size(), QSize(320, 240));

        const QList<Catalog::Profile> rows = Catalog::profiles();
        QCOMPARE(rows.size(), 1);
        // The one row in the catalogue matches the returned profile, its id included.
        QCOMPARE(rows.at(0).values(), outcome.profile.values());
        QCOMPARE(rows.at(0).id, outcome.profile.id);
    }

    // An album whose folder is missing, or leads out of the store, gets nothing: not in
    // the store, not where a link points, not in the catalogue.
    void albumFolderRefused_data()
    {
        QTest::addColumn<QString>("album");
        QTest::newRow("no folder") << "Gone";
        // "Linked" links to a folder outside the store, and "Store" links to the store itself.
        QTest::newRow("a link out of the store") << "Linked";
        QTest::newRow("a link to the store itself") << "Store";
        // ".." and an empty name would both point above or at the store rather than into an album.
        QTest::newRow("a name that would leave the store") << "..";
        QTest::newRow("no album") << "";
    }

    void albumFolderRefused()
    {
        QFETCH(QString, album);
        const QString outside = TestEnv::scratch() + QStringLiteral("/outside");
        QDir(outside).removeRecursively();
        QVERIFY(QDir().mkpath(outside));
        // Both links are made again for each row, since init has rebuilt the data folder.
        QVERIFY(QFile::link(outside, TestEnv::albumFolder(QStringLiteral("Linked"))));
        QVERIFY(QFile::link(TestEnv::store(), TestEnv::albumFolder(QStringLiteral("Store"))));

        const ImportEngine engine(album, kMoment);
        const ImportEngine::Outcome outcome =
                engine.importWithAutoShot(m_movie, m_measured, QStringLiteral("1"), 1);

        QVERIFY(!outcome.stored());
        // All five cases give the same message.
        QCOMPARE(outcome.message, QStringLiteral("An error has occured - 0103"));
        QVERIFY(itemsOf(outside).isEmpty());
        // The store holds only its own three entries, so nothing was written into it.
        QCOMPARE(itemsOf(TestEnv::store()), QStringList({"Holidays", "Linked", "Store"}));
        QVERIFY(itemsOf(TestEnv::albumFolder("Holidays")).isEmpty());
        QVERIFY(Catalog::profiles().isEmpty());
    }

    // A row that cannot be written takes its screenshot with it.
    void failedInsertLeavesNoScreenshot()
    {
        // With the Movies table gone, the insert fails after the screenshot has been taken.
        QVERIFY(Catalog::run(QStringLiteral("DROP TABLE Movies")));
        const ImportEngine engine(QStringLiteral("Holidays"), kMoment);
        const ImportEngine::Outcome outcome =
                engine.importWithAutoShot(m_movie, m_measured, QStringLiteral("0"), 1);

        QCOMPARE(outcome.result, ImportEngine::Outcome::Result::DatabaseError);
        // The catalogue keeps the error, and the screenshot taken before the insert is gone from
        // the album folder.
        QVERIFY(Catalog::lastError().isValid());
        QVERIFY(itemsOf(TestEnv::albumFolder("Holidays")).isEmpty());
    }

    // A screenshot that cannot be written is said to be so, not blamed on the movie, and
    // nothing is left behind: no empty or cut-off file, no row.
    void screenshotCannotBeWritten_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::newRow("full disk") << "full";
        QTest::newRow("read-only album folder") << "read-only";
    }

    void screenshotCannotBeWritten()
    {
        QFETCH(QString, obstacle);
        const QString folder = TestEnv::albumFolder(QStringLiteral("Holidays"));
        const ImportEngine engine(QStringLiteral("Holidays"), kMoment);
        ImportEngine::Outcome outcome;
        if (obstacle == QLatin1String("full")) {
            // Room for a few bytes only, in this process and in the tools it starts.
            struct rlimit old;
            getrlimit(RLIMIT_FSIZE, &old);
            struct rlimit tiny = old;
            tiny.rlim_cur = 100;
            // SIGXFSZ is ignored so that going past the 100-byte cap makes the write fail instead
            // of ending the process. The old limit comes back before any check.
            std::signal(SIGXFSZ, SIG_IGN);
            setrlimit(RLIMIT_FSIZE, &tiny);
            outcome = engine.importWithAutoShot(m_movie, m_measured, QStringLiteral("1"), 1);
            setrlimit(RLIMIT_FSIZE, &old);
        } else {
            // Where the album folder cannot be made read-only, the row is skipped and the reason
            // is given.
            const ReadOnlyFolder readOnly(folder);
            if (!readOnly.isSet())
                QSKIP(qPrintable(QStringLiteral("No read-only volume here: ") + readOnly.reason()));
            outcome = engine.importWithAutoShot(m_movie, m_measured, QStringLiteral("0"), 1);
        }

        QVERIFY(!outcome.stored());
        // Both obstacles give the same message, which blames the album folder and not the movie.
        QCOMPARE(outcome.message,
                 QStringLiteral("The screenshot cannot be written to the album folder."));
        // No empty or cut-off screenshot is left, and no row is added.
        QVERIFY(itemsOf(folder).isEmpty());
        QVERIFY(Catalog::profiles().isEmpty());
    }

    // A movie that is gone by the time its row would be written is not catalogued.
    void movieGoneBeforeTheRow()
    {
        // A copy is used so the shared test movie stays in place.
        const QString copy = TestEnv::scratch() + QStringLiteral("/going.mp4");
        QFile::remove(copy);
        QVERIFY(QFile::copy(m_movie, copy));
        // The hook deletes the copy at the point ImportEngine calls it before storing. It is
        // cleared again before any check, so a failing check cannot leave it set for later tests.
        ImportEngine::setBeforeStoreForTest([copy] { QFile::remove(copy); });
        const ImportEngine engine(QStringLiteral("Holidays"), kMoment);
        const ImportEngine::Outcome outcome =
                engine.importWithAutoShot(copy, m_measured, QStringLiteral("1"), 1);
        ImportEngine::setBeforeStoreForTest({});

        QVERIFY(!outcome.stored());
        // This message differs from the "Error - 0002" that importWithScreenshot gives for the
        // same case.
        QCOMPARE(outcome.message, QStringLiteral("The movie file cannot be found."));
        QVERIFY(itemsOf(TestEnv::albumFolder("Holidays")).isEmpty());
        QVERIFY(Catalog::profiles().isEmpty());
    }

    // A second import in the same second never takes the first one's screenshot.
    void sameSecondTwice()
    {
        const ImportEngine engine(QStringLiteral("Holidays"), kMoment);
        // One engine with one moment, so both imports start from the same stamp.
        const auto first = engine.importWithAutoShot(m_movie, m_measured, "1", 1);
        const auto second = engine.importWithAutoShot(m_movie, m_measured, "2", 2);
        QVERIFY(first.stored() && second.stored());
        QCOMPARE(first.profile.sName, QStringLiteral("2026121279.jpg"));
        QCOMPARE(second.profile.sName, QStringLiteral("2026121279-1.jpg"));
        // Sorted by name, "2026121279-1.jpg" comes first because '-' sorts before '.'.
        QCOMPARE(itemsOf(TestEnv::albumFolder("Holidays")),
                 QStringList({"2026121279-1.jpg", "2026121279.jpg"}));
    }

    // --- A screenshot given by hand ------------------------------------------------------

    // The picture is copied under the stamp with its own extension, byte for byte, and the
    // row holds what the window recorded when the movie was chosen.
    void givenScreenshot_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("sName");
        // The copy keeps the picture's own extension exactly as written, capital letters included.
        QTest::newRow("png") << picture(QStringLiteral("shot.png")) << "2026121279.png";
        QTest::newRow("jpeg keeps its extension")
                << picture(QStringLiteral("shot.jpeg")) << "2026121279.jpeg";
        QTest::newRow("capital extension")
                << picture(QStringLiteral("Shot.TIF")) << "2026121279.TIF";
        // An empty source means the default picture NotAvailable.png from Resources, which gives a
        // ".png" name.
        QTest::newRow("the default picture") << QString() << "2026121279.png";
    }

    void givenScreenshot()
    {
        QFETCH(QString, source);
        QFETCH(QString, sName);
        // The bytes the copy must have: the given picture's, or for an empty source the default
        // picture's.
        const QString expectedContent =
                source.isEmpty() ? Resources::path(QStringLiteral("NotAvailable.png")) : source;
        const QByteArray before = contentOf(expectedContent);
        QVERIFY(!before.isEmpty());

        // The length recorded at the choice counts, even when the file has changed since.
        const ImportEngine::ChosenMovie movie{m_movie, QStringLiteral("My movie"), "12345"};
        const ImportEngine engine(QStringLiteral("Holidays"), kMoment);
        const ImportEngine::Outcome outcome =
                engine.importWithScreenshot(movie, m_measured, source, 13);

        QVERIFY(outcome.stored());
        const Catalog::Profile &p = outcome.profile;
        // The row keeps the album, the name recorded at the choice, the absolute path, the order,
        // the four measurements, the screenshot name, "0", the recorded length, and kMoment's
        // short date and long time.
        QCOMPARE(p.values(),
                 QStringList({"Holidays",
                              "My movie",
                              QFileInfo(m_movie).absoluteFilePath(),
                              "13",
                              m_measured.width,
                              m_measured.height,
                              m_measured.duration,
                              m_measured.frameRate,
                              sName,
                              "0",
                              "12345",
                              Clock::shortDate(kMoment),
                              Clock::longTime(kMoment)}));
        QCOMPARE(Catalog::profiles().size(), 1);
        QCOMPARE(Catalog::profiles().at(0).values(), p.values());
        QCOMPARE(itemsOf(TestEnv::albumFolder("Holidays")), QStringList{sName});
        QCOMPARE(outcome.screenshotFile, QDir(TestEnv::albumFolder("Holidays")).filePath(sName));
        // The copy matches the source byte for byte, and the source itself has not changed.
        QCOMPARE(contentOf(outcome.screenshotFile), before);
        QCOMPARE(contentOf(expectedContent), before);
    }

    // The extension a given picture's copy keeps: the one extension rule.
    void extensionOf_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("extension");
        // The text after the last period of the file name. It is empty when there is no period,
        // when the period is the last character, or when the only period is in a folder name.
        QTest::newRow("one period") << "/a/shot.jpeg"
                                    << "jpeg";
        QTest::newRow("the last of several") << "/a/my.holiday.shot.png"
                                             << "png";
        QTest::newRow("no period") << "/a/shot"
                                   << "";
        QTest::newRow("a period at the end") << "/a/shot."
                                             << "";
        QTest::newRow("a period in the folder only") << "/a.b/shot"
                                                     << "";
    }

    void extensionOf()
    {
        QFETCH(QString, path);
        QFETCH(QString, extension);
        QCOMPARE(GetExtension(path), extension);
    }

    // A picture whose name has no extension gives a name that ends in the bare period.
    void givenScreenshotWithoutExtension()
    {
        // A real PNG is renamed to a name with no extension.
        const QString png = picture(QStringLiteral("plain.png"));
        const QString source = TestEnv::scratch() + QStringLiteral("/plain");
        QFile::remove(source);
        QVERIFY(QFile::rename(png, source));
        const ImportEngine engine(QStringLiteral("Holidays"), kMoment);
        const auto outcome = engine.importWithScreenshot(chosen(m_movie), m_measured, source, 1);
        QVERIFY(outcome.stored());
        // Stamp "2026121279" plus the period and an empty extension.
        QCOMPARE(outcome.profile.sName, QStringLiteral("2026121279."));
        QCOMPARE(itemsOf(TestEnv::albumFolder("Holidays")), QStringList{"2026121279."});
        QCOMPARE(contentOf(outcome.screenshotFile), contentOf(source));
    }

    // Nothing already in the album folder is renamed or replaced: the user's own
    // "NotAvailable.png", a file that holds the stamp's name, or the very picture given.
    void albumFilesStayUntouched_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("sName");
        // Each source is relative to the store. The empty source stands for the default picture,
        // and the other two are files already in the album folder.
        QTest::newRow("the default picture") << ""
                                             << "2026121279-1.png";
        QTest::newRow("a picture from the album folder itself") << "Holidays/2026121279.png"
                                                                << "2026121279-1.png";
        QTest::newRow("the user's own NotAvailable.png as the picture")
                << "Holidays/NotAvailable.png"
                << "2026121279-1.png";
    }

    void albumFilesStayUntouched()
    {
        QFETCH(QString, source);
        QFETCH(QString, sName);
        const QString folder = TestEnv::albumFolder(QStringLiteral("Holidays"));
        const QString own = folder + QStringLiteral("/NotAvailable.png");
        const QString taken = folder + QStringLiteral("/2026121279.png");
        // Two pictures of different sizes and colours in the album folder: one named like the
        // default picture, one holding the stamp's ".png" name.
        QVERIFY(TestEnv::makeImage(own, QSize(200, 150), 0xff00ff00));
        QVERIFY(TestEnv::makeImage(taken, QSize(300, 200), 0xffff0000));
        const QByteArray ownBytes = contentOf(own);
        const QByteArray takenBytes = contentOf(taken);
        const QString sourcePath =
                source.isEmpty() ? QString() : QDir(TestEnv::store()).filePath(source);
        const QByteArray expected =
                contentOf(source.isEmpty() ? Resources::path(QStringLiteral("NotAvailable.png"))
                                           : sourcePath);

        const ImportEngine engine(QStringLiteral("Holidays"), kMoment);
        const auto outcome =
                engine.importWithScreenshot(chosen(m_movie), m_measured, sourcePath, 1);

        QVERIFY(outcome.stored());
        QCOMPARE(outcome.profile.sName, sName);
        // The new copy is the only new entry. It sorts first because '-' sorts before '.'.
        QCOMPARE(itemsOf(folder), QStringList({sName, "2026121279.png", "NotAvailable.png"}));
        QCOMPARE(contentOf(own), ownBytes);
        QCOMPARE(contentOf(taken), takenBytes);
        // For the default row the copy holds the Resources picture, not the user's own
        // NotAvailable.png.
        QCOMPARE(contentOf(outcome.screenshotFile), expected);
    }

    // Whatever is missing stops the import before anything is written: no file in any
    // album folder or in the store, no row.
    void givenScreenshotRefused_data()
    {
        QTest::addColumn<QString>("album");
        QTest::addColumn<QString>("movie");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("message");
        // All refusals share this message except a missing album.
        const QString e2 = QStringLiteral("An error has occured. Error - 0002");
        const QString shot = picture(QStringLiteral("refused.png"));
        QTest::newRow("no album") << ""
                                  << "movie" << shot << "Select a movie album.";
        QTest::newRow("an album without its folder") << "Gone"
                                                     << "movie" << shot << e2;
        QTest::newRow("an album folder leading out of the store") << "Linked"
                                                                  << "movie" << shot << e2;
        QTest::newRow("an album named like the store's parent") << ".."
                                                                << "movie" << shot << e2;
        QTest::newRow("the movie is gone") << "Holidays"
                                           << "gone" << shot << e2;
        QTest::newRow("the movie is a folder") << "Holidays"
                                               << "folder" << shot << e2;
        // A missing picture, and below it a folder named like a picture.
        QTest::newRow("the picture is gone") << "Holidays"
                                             << "movie" << TestEnv::scratch() + "/never.png" << e2;
        QTest::newRow("the picture is a folder")
                << "Holidays"
                << "movie" << TestEnv::scratch() + "/folder.png" << e2;
    }

    void givenScreenshotRefused()
    {
        QFETCH(QString, album);
        QFETCH(QString, movie);
        QFETCH(QString, source);
        QFETCH(QString, message);
        const QString outside = TestEnv::scratch() + QStringLiteral("/outside");
        QDir(outside).removeRecursively();
        QVERIFY(QDir().mkpath(outside));
        // Folders named folder.png and folder.mp4, so the "folder" rows point at a real folder
        // rather than at a missing file.
        QVERIFY(QDir().mkpath(TestEnv::scratch() + QStringLiteral("/folder.png")));
        QVERIFY(QDir().mkpath(TestEnv::scratch() + QStringLiteral("/folder.mp4")));
        QVERIFY(QFile::link(outside, TestEnv::albumFolder(QStringLiteral("Linked"))));
        // "movie" stands for the real movie. Any other value becomes scratch/<value>.mp4, so
        // "gone" is a missing file and "folder" is the folder made above.
        const QString moviePath =
                movie == QLatin1String("movie")
                        ? m_movie
                        : TestEnv::scratch() + QLatin1Char('/') + movie + QStringLiteral(".mp4");

        const ImportEngine engine(album, kMoment);
        const auto outcome = engine.importWithScreenshot(chosen(moviePath), m_measured, source, 1);

        // Every case is Refused, not a database error, because the import stops before the copy is
        // made.
        QCOMPARE(outcome.result, ImportEngine::Outcome::Result::Refused);
        QCOMPARE(outcome.message, message);
        // Only the two album entries exist in the store, and nothing was copied into any folder or
        // written through the link.
        QCOMPARE(itemsOf(TestEnv::store()), QStringList({"Holidays", "Linked"}));
        QVERIFY(itemsOf(TestEnv::albumFolder("Holidays")).isEmpty());
        QVERIFY(itemsOf(outside).isEmpty());
        QVERIFY(Catalog::profiles().isEmpty());
    }

    // A copy the file system refuses stores no row.
    void copyFails()
    {
        const QString folder = TestEnv::albumFolder(QStringLiteral("Holidays"));
        const ReadOnlyFolder block(folder);
        if (!block.isSet())
            QSKIP(qPrintable(QStringLiteral("No read-only volume here: ") + block.reason()));
        const ImportEngine engine(QStringLiteral("Holidays"), kMoment);
        const auto outcome = engine.importWithScreenshot(
                chosen(m_movie), m_measured, picture(QStringLiteral("copy.png")), 1);
        QCOMPARE(outcome.result, ImportEngine::Outcome::Result::Refused);
        // A refused copy gives code 0001, while missing inputs give 0002.
        QCOMPARE(outcome.message, QStringLiteral("An error has occured. Error - 0001"));
        QVERIFY(itemsOf(folder).isEmpty());
        QVERIFY(Catalog::profiles().isEmpty());
    }

    // A row the catalogue refuses takes the copy away; the given picture stays.
    void givenScreenshotInsertFails()
    {
        // The trigger makes every insert into Movies fail with its own text, which then shows in
        // lastError's database text.
        QVERIFY(Catalog::run(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Movies "
                                            "BEGIN SELECT RAISE(FAIL, 'movies are closed'); END")));
        const QString source = picture(QStringLiteral("kept.png"));
        const QByteArray bytes = contentOf(source);
        const ImportEngine engine(QStringLiteral("Holidays"), kMoment);
        const auto outcome = engine.importWithScreenshot(chosen(m_movie), m_measured, source, 1);
        QCOMPARE(outcome.result, ImportEngine::Outcome::Result::DatabaseError);
        QCOMPARE(Catalog::lastError().databaseText(), QStringLiteral("movies are closed"));
        // The copy is gone from the album folder, while the given picture keeps its bytes.
        QVERIFY(itemsOf(TestEnv::albumFolder("Holidays")).isEmpty());
        QCOMPARE(contentOf(source), bytes);
    }

    // A movie that goes while its picture is copied is not catalogued, and the copy goes.
    void movieGoneAfterTheCopy()
    {
        const QString copy = TestEnv::scratch() + QStringLiteral("/leaving.mp4");
        QFile::remove(copy);
        QVERIFY(QFile::copy(m_movie, copy));
        // The hook deletes the movie copy just before the row would be stored, and it is cleared
        // again before the checks.
        ImportEngine::setBeforeStoreForTest([copy] { QFile::remove(copy); });
        const ImportEngine engine(QStringLiteral("Holidays"), kMoment);
        const auto outcome = engine.importWithScreenshot(chosen(copy), m_measured, QString(), 1);
        ImportEngine::setBeforeStoreForTest({});
        QCOMPARE(outcome.result, ImportEngine::Outcome::Result::Refused);
        // Unlike importWithAutoShot, this path reports a vanished movie as Refused with "Error -
        // 0002".
        QCOMPARE(outcome.message, QStringLiteral("An error has occured. Error - 0002"));
        QVERIFY(itemsOf(TestEnv::albumFolder("Holidays")).isEmpty());
        QVERIFY(Catalog::profiles().isEmpty());
    }
};

VX_CORE_TEST_MAIN(TestImportEngine)
#include "tst_importengine.moc"
