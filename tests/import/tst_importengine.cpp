// The import engine without a window: a real movie, the real tools, a real catalogue and
// store in the test's home. Whatever the outcome, the store and the catalogue agree.

#include "core/Catalog.h"
#include "core/DataFolder.h"
#include "import/ImportEngine.h"
#include "import/MediaInfo.h"
#include "support/FileBlocks.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QImageReader>

#include <csignal>
#include <sys/resource.h>

namespace {

// Every engine in these tests is built with this fixed moment, and every test expects the same
// first screenshot name from it, so the expected names never depend on the clock.
const QDateTime kMoment(QDate(2026, 12, 12), QTime(14, 7, 9));

// Lists every entry in a folder, hidden ones included, but not "." and "..". An empty list
// therefore means nothing at all was left behind, not even a hidden partial file.
QStringList itemsOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

} // namespace

class TestImportEngine : public QObject
{
    Q_OBJECT

    QString m_movie;
    // Width, height, duration, frame rate and rotation are read once from the test movie in
    // initTestCase. They are then handed to every import, so no test runs the measuring tool
    // again.
    ImportEngine::Measured m_measured;
    // Refreshed by init before each test, because the data folder is deleted and prepared again
    // each time.
    DataFolder::Paths m_paths;

    // Joins the album name onto the screenshot store path without checking it. Names such as ".."
    // or "" therefore reach the engine unchanged.
    QString albumFolder(const QString &album) const
    {
        return QDir(m_paths.screenshotFolder).filePath(album);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_movie = TestEnv::scratch() + QStringLiteral("/movie.mp4");
        // makeMovie returns an empty string on success, so any text it returns is shown as the
        // failure.
        QCOMPARE(TestEnv::makeMovie(m_movie), QString());
        const MediaInfo::Report report = MediaInfo::read(m_movie);
        // If the measuring tool did not run, no later import in the suite has valid dimensions to
        // work with.
        QVERIFY(report.ran);
        m_measured = {
                report.width, report.height, report.duration, report.frameRate, report.rotation};
        // The 320x240 screenshot size checked in storesRowAndScreenshot rests on this measured
        // width.
        QCOMPARE(m_measured.width, QStringLiteral("320"));
    }

    void init()
    {
        // The catalogue is closed before its folder is removed, so no test keeps a deleted
        // database open.
        Catalog::close();
        TestEnv::removeDataFolder();
        m_paths = DataFolder::prepare(QStringLiteral("VidoriumX"));
        QVERIFY(Catalog::create(m_paths.databaseFile));
        // Holidays is the only real album folder. Every other album name used below is either
        // missing or a link made by the test itself.
        QVERIFY(QDir().mkpath(albumFolder(QStringLiteral("Holidays"))));
    }

    void cleanupTestCase() { Catalog::close(); }

    void storesRowAndScreenshot()
    {
        const ImportEngine engine(QStringLiteral("Holidays"), kMoment);
        const ImportEngine::Outcome outcome =
                engine.importWithAutoShot(m_movie, m_measured, QStringLiteral("1"), 4);

        QVERIFY(outcome.stored());
        QCOMPARE(outcome.profile.sName, QStringLiteral("2026121279.jpg"));
        QCOMPARE(outcome.profile.mOrder, QStringLiteral("4"));
        QCOMPARE(outcome.profile.mAddress, QFileInfo(m_movie).absoluteFilePath());
        QCOMPARE(outcome.profile.dSize, QString::number(QFileInfo(m_movie).size()));
        QCOMPARE(outcome.screenshotFile,
                 QDir(albumFolder("Holidays")).filePath(QStringLiteral("2026121279.jpg")));
        QCOMPARE(QImageReader(outcome.screenshotFile).size(), QSize(320, 240));

        const QList<Catalog::Profile> rows = Catalog::profiles();
        QCOMPARE(rows.size(), 1);
        // Both the column values and the id are compared, so the single stored row is exactly the
        // profile the outcome reports.
        QCOMPARE(rows.at(0).values(), outcome.profile.values());
        QCOMPARE(rows.at(0).id, outcome.profile.id);
    }

    // An album whose folder is missing, or leads out of the store, gets nothing: not in
    // the store, not where a link points, not in the catalogue.
    void albumFolderRefused_data()
    {
        QTest::addColumn<QString>("album");
        QTest::newRow("no folder") << "Gone";
        QTest::newRow("a link out of the store") << "Linked";
        QTest::newRow("a link to the store itself") << "Store";
        QTest::newRow("a name that would leave the store") << "..";
        QTest::newRow("no album") << "";
    }

    void albumFolderRefused()
    {
        QFETCH(QString, album);
        // The outside folder is emptied and made again for each data row, so any file found there
        // came from this import.
        const QString outside = TestEnv::scratch() + QStringLiteral("/outside");
        QDir(outside).removeRecursively();
        QVERIFY(QDir().mkpath(outside));
        // Both links are made for every data row, so the store listing checked below always holds
        // exactly these three entries, whichever album is tried.
        QVERIFY(QFile::link(outside, albumFolder(QStringLiteral("Linked"))));
        QVERIFY(QFile::link(m_paths.screenshotFolder, albumFolder(QStringLiteral("Store"))));

        const ImportEngine engine(album, kMoment);
        const ImportEngine::Outcome outcome =
                engine.importWithAutoShot(m_movie, m_measured, QStringLiteral("1"), 1);

        QVERIFY(!outcome.stored());
        // All five refused cases end with this one message, whatever the reason for the refusal.
        QCOMPARE(outcome.message, QStringLiteral("An error has occured - 0103"));
        QVERIFY(itemsOf(outside).isEmpty());
        QCOMPARE(itemsOf(m_paths.screenshotFolder), QStringList({"Holidays", "Linked", "Store"}));
        QVERIFY(itemsOf(albumFolder("Holidays")).isEmpty());
        QVERIFY(Catalog::profiles().isEmpty());
    }

    // A row that cannot be written takes its screenshot with it.
    void failedInsertLeavesNoScreenshot()
    {
        // Without the table, the insert fails after the screenshot step. The empty album folder
        // then shows that the screenshot was removed again.
        QVERIFY(Catalog::run(QStringLiteral("DROP TABLE Movies")));
        const ImportEngine engine(QStringLiteral("Holidays"), kMoment);
        const ImportEngine::Outcome outcome =
                engine.importWithAutoShot(m_movie, m_measured, QStringLiteral("0"), 1);

        QCOMPARE(outcome.result, ImportEngine::Outcome::Result::DatabaseError);
        // A valid last error shows the failure came from the database and not from an earlier
        // step.
        QVERIFY(Catalog::lastError().isValid());
        QVERIFY(itemsOf(albumFolder("Holidays")).isEmpty());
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
        const QString folder = albumFolder(QStringLiteral("Holidays"));
        const ImportEngine engine(QStringLiteral("Holidays"), kMoment);
        ImportEngine::Outcome outcome;
        if (obstacle == QLatin1String("full")) {
            // Room for a few bytes only, in this process and in the tools it starts.
            struct rlimit old;
            // RLIMIT_FSIZE caps the size of files this process writes and is inherited by the
            // tools it starts. SIGXFSZ is ignored so that an oversized write fails with an error
            // instead of killing the test. The old limit is restored straight after, so later
            // tests can write normally.
            getrlimit(RLIMIT_FSIZE, &old);
            struct rlimit tiny = old;
            tiny.rlim_cur = 100;
            std::signal(SIGXFSZ, SIG_IGN);
            setrlimit(RLIMIT_FSIZE, &tiny);
            outcome = engine.importWithAutoShot(m_movie, m_measured, QStringLiteral("1"), 1);
            setrlimit(RLIMIT_FSIZE, &old);
        } else {
            // The folder stays read-only while readOnly lives. If it cannot be made so, the case
            // is skipped rather than passing for the wrong reason.
            const BoundFolder readOnly(folder, true);
            if (!readOnly.isSet())
                QSKIP(qPrintable(readOnly.reason()));
            outcome = engine.importWithAutoShot(m_movie, m_measured, QStringLiteral("0"), 1);
        }

        QVERIFY(!outcome.stored());
        QCOMPARE(outcome.message,
                 QStringLiteral("The screenshot cannot be written to the album folder."));
        // Both obstacles must leave the folder empty, so a zero-length or truncated screenshot
        // counts as a failure.
        QVERIFY(itemsOf(folder).isEmpty());
        QVERIFY(Catalog::profiles().isEmpty());
    }

    // A movie that is gone by the time its row would be written is not catalogued.
    void movieGoneBeforeTheRow()
    {
        const QString copy = TestEnv::scratch() + QStringLiteral("/going.mp4");
        // Removing any copy left by an earlier run lets QFile::copy succeed, since it does not
        // overwrite.
        QFile::remove(copy);
        QVERIFY(QFile::copy(m_movie, copy));
        // The hook runs inside the import just before the store step, so the movie disappears
        // after it was measured and shot.
        ImportEngine::setBeforeStoreForTest([copy] { QFile::remove(copy); });
        const ImportEngine engine(QStringLiteral("Holidays"), kMoment);
        const ImportEngine::Outcome outcome =
                engine.importWithAutoShot(copy, m_measured, QStringLiteral("1"), 1);
        // The hook is cleared at once so it cannot fire during later tests.
        ImportEngine::setBeforeStoreForTest({});

        QVERIFY(!outcome.stored());
        QCOMPARE(outcome.message, QStringLiteral("The movie file cannot be found."));
        QVERIFY(itemsOf(albumFolder("Holidays")).isEmpty());
        QVERIFY(Catalog::profiles().isEmpty());
    }

    // A second import in the same second never takes the first one's screenshot.
    void sameSecondTwice()
    {
        const ImportEngine engine(QStringLiteral("Holidays"), kMoment);
        const auto first = engine.importWithAutoShot(m_movie, m_measured, "1", 1);
        // The same engine and moment give the same base name. The second import must get a "-1"
        // suffix rather than overwrite the first screenshot.
        const auto second = engine.importWithAutoShot(m_movie, m_measured, "2", 2);
        QVERIFY(first.stored() && second.stored());
        QCOMPARE(first.profile.sName, QStringLiteral("2026121279.jpg"));
        QCOMPARE(second.profile.sName, QStringLiteral("2026121279-1.jpg"));
        // entryList sorts by name, so the suffixed file is listed first.
        QCOMPARE(itemsOf(albumFolder("Holidays")),
                 QStringList({"2026121279-1.jpg", "2026121279.jpg"}));
    }
};

VX_CORE_TEST_MAIN(TestImportEngine)
#include "tst_importengine.moc"
