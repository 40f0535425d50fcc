/*
 * Tests for ScreenshotExport, run against a real data folder and a scratch export folder. They
 * cover how an extension is read from a path, when a chosen name is refused or has an extension
 * added, and which album and screenshot names resolve to a screenshot file. They also cover what
 * copy reports and leaves behind when the target is new, already taken, a link, a folder, or
 * cannot be written. QtTest calls init before every test slot, so each slot starts from the same
 * single screenshot and an empty target folder.
 */
#include "core/catalogue/DataFolder.h"
#include "core/store/ScreenshotExport.h"
#include "support/FileBlocks.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using ScreenshotExport::Outcome;
using ScreenshotExport::Replace;
using Status = ScreenshotExport::Screenshot::Status;

// Needed so that QTest::addColumn<Replace> and QFETCH can carry the enum in
// failedCopiesLeaveNothing_data.
Q_DECLARE_METATYPE(ScreenshotExport::Replace)

namespace {

// Gives an empty array when the file cannot be opened; init checks that the screenshot's data is
// not empty, so an unreadable file can never compare equal to it.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every item of a folder, hidden ones included.

} // namespace

// Each slot assumes init's state: one screenshot, Holidays/2026121214.jpg, and an empty m_target
// that folderItems can be compared against exactly.
class TestScreenshotExport : public QObject
{
    Q_OBJECT

    DataFolder::Paths m_paths;
    QString m_shot;    // a screenshot of the store
    QByteArray m_data; // its content
    QString m_target;  // a folder of the user's

private Q_SLOTS:
    void init()
    {
        TestEnv::removeDataFolder();
        // Clears and recreates the data folder, so screenshotOf sees only the items each slot
        // creates.
        m_paths = DataFolder::prepare(QStringLiteral("VidoriumX"));
        QVERIFY(QDir().mkpath(m_paths.screenshotFolder + QStringLiteral("/Holidays")));
        m_shot = m_paths.screenshotFolder + QStringLiteral("/Holidays/2026121214.jpg");
        QVERIFY(TestEnv::makeImage(m_shot, QSize(320, 240)));
        // Owner read and write plus group read is not a common default, so copyToANewName can tell
        // that copy carried the mode over rather than getting a fresh one.
        QVERIFY(QFile::setPermissions(
                m_shot, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
        m_data = readFile(m_shot);
        QVERIFY(!m_data.isEmpty());
        // Removing and recreating the export folder before each slot keeps the exact folderItems
        // lists true, for example {"shot.jpg"} after a single copy.
        m_target = TestEnv::scratch() + QStringLiteral("/export");
        QDir(m_target).removeRecursively();
        QVERIFY(QDir().mkpath(m_target));
    }

    // Only the text after the last period of the file name counts. "shot.old.png" gives "png",
    // "/store/A.b/shot" gives "" because its period is in a folder, and ".png" gives "png", so a
    // leading period is not treated as marking a hidden name.
    void extension_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("extension");
        QTest::newRow("one period") << "/store/A/2026121214.jpg"
                                    << "jpg";
        QTest::newRow("several periods") << "/store/A/shot.old.png"
                                         << "png";
        QTest::newRow("no period") << "/store/A/shot"
                                   << "";
        QTest::newRow("ends in a period") << "/store/A/shot."
                                          << "";
        QTest::newRow("leading period") << "/store/A/.png"
                                        << "png";
        QTest::newRow("period in a folder only") << "/store/A.b/shot"
                                                 << "";
        QTest::newRow("no file") << ""
                                 << "";
    }

    void extension()
    {
        QFETCH(QString, file);
        QFETCH(QString, extension);
        QCOMPARE(ScreenshotExport::GetExtension(file), extension);
    }

    // Any period in the last part of the path is refused, since it would read as a typed
    // extension. A period in a folder is not, so "/home/u.v/shot" with "jpg" becomes
    // "/home/u.v/shot.jpg".
    void chosenNames_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("final");
        QTest::newRow("bare name") << "/home/u/shot" << false << "/home/u/shot.jpg";
        QTest::newRow("typed extension") << "/home/u/shot.jpg" << true << "";
        QTest::newRow("period inside") << "/home/u/my.shot" << true << "";
        QTest::newRow("period in the folder only")
                << "/home/u.v/shot" << false << "/home/u.v/shot.jpg";
    }

    void chosenNames()
    {
        QFETCH(QString, chosen);
        QFETCH(bool, refused);
        QFETCH(QString, final);
        QCOMPARE(ScreenshotExport::namesAnExtension(chosen), refused);
        // finalPath is checked only for names that are accepted; a refused name has no final path
        // to compare.
        if (!refused)
            QCOMPARE(ScreenshotExport::finalPath(chosen, QStringLiteral("jpg")), final);
    }

    // A file that is present is Found, with its path inside the screenshot folder. An absent
    // screenshot, or an absent album, is Missing rather than NoFile.
    void screenshotOfAProfile()
    {
        const ScreenshotExport::Screenshot found = ScreenshotExport::screenshotOf(
                QStringLiteral("Holidays"), QStringLiteral("2026121214.jpg"));
        QCOMPARE(found.status, Status::Found);
        QCOMPARE(found.path, m_shot);

        QCOMPARE(ScreenshotExport::screenshotOf(QStringLiteral("Holidays"),
                                                QStringLiteral("2026121215.jpg"))
                         .status,
                 Status::Missing);
        QCOMPARE(ScreenshotExport::screenshotOf(QStringLiteral("Gone"),
                                                QStringLiteral("2026121214.jpg"))
                         .status,
                 Status::Missing);
    }

    // Each row is a name that cannot point at one file inside its album: empty, "." or "..", a
    // path that climbs out, a null character, or an album that is empty or "..". screenshotOf has
    // to report NoFile for all of them.
    void namesThatNameNoScreenshot_data()
    {
        QTest::addColumn<QString>("album");
        QTest::addColumn<QString>("screenshot");
        QTest::newRow("empty screenshot") << "Holidays"
                                          << "";
        QTest::newRow("dot") << "Holidays"
                             << ".";
        QTest::newRow("up") << "Holidays"
                            << "..";
        QTest::newRow("climbing out") << "Holidays"
                                      << "../../Preferences.txt";
        QTest::newRow("null character") << "Holidays" << QStringLiteral("a") + QChar(0);
        QTest::newRow("empty album") << ""
                                     << "2026121214.jpg";
        QTest::newRow("album climbing out") << ".."
                                            << "Preferences.txt";
    }

    void namesThatNameNoScreenshot()
    {
        QFETCH(QString, album);
        QFETCH(QString, screenshot);
        QCOMPARE(ScreenshotExport::screenshotOf(album, screenshot).status, Status::NoFile);
    }

    // Only a regular file inside the store counts. A folder with a .jpg name, and a link whose
    // target is outside the store, are both Missing.
    void notAScreenshotOfTheStore()
    {
        // A folder under a screenshot's name, and a link to a file outside the store.
        QVERIFY(QDir().mkpath(m_paths.screenshotFolder + QStringLiteral("/Holidays/folder.jpg")));
        const QString outside = TestEnv::scratch() + QStringLiteral("/secret.jpg");
        QVERIFY(TestEnv::writeFile(outside, "secret"));
        QVERIFY(QFile::link(outside,
                            m_paths.screenshotFolder + QStringLiteral("/Holidays/link.jpg")));
        QCOMPARE(ScreenshotExport::screenshotOf(QStringLiteral("Holidays"),
                                                QStringLiteral("folder.jpg"))
                         .status,
                 Status::Missing);
        QCOMPARE(ScreenshotExport::screenshotOf(QStringLiteral("Holidays"),
                                                QStringLiteral("link.jpg"))
                         .status,
                 Status::Missing);
    }

    // A new copy has the screenshot's bytes and permissions, adds exactly one item to the target,
    // and leaves the source untouched.
    void copyToANewName()
    {
        const QString final = m_target + QStringLiteral("/shot.jpg");
        QCOMPARE(ScreenshotExport::copy(m_shot, final, Replace::No), Outcome::Copied);
        QCOMPARE(readFile(final), m_data);
        QCOMPARE(QFileInfo(final).permissions(), QFileInfo(m_shot).permissions());
        QCOMPARE(TestEnv::folderItems(m_target), QStringList{"shot.jpg"});
        // The screenshot stays where it was.
        QCOMPARE(readFile(m_shot), m_data);
    }

    // Without Replace::Yes, any item already at the path is kept as it was, and copy reports
    // Exists.
    void anExistingFileIsLeftAlone()
    {
        const QString final = m_target + QStringLiteral("/shot.jpg");
        QVERIFY(TestEnv::writeFile(final, "the user's own"));
        QCOMPARE(ScreenshotExport::copy(m_shot, final, Replace::No), Outcome::Exists);
        QCOMPARE(readFile(final), QByteArray("the user's own"));
        QCOMPARE(TestEnv::folderItems(m_target), QStringList{"shot.jpg"});

        // A link there, even one to nothing, is an item there too.
        const QString dangling = m_target + QStringLiteral("/dangling.jpg");
        // The link points to a path that does not exist, so only the link itself occupies the
        // name.
        QVERIFY(QFile::link(m_target + QStringLiteral("/nothing"), dangling));
        QCOMPARE(ScreenshotExport::copy(m_shot, dangling, Replace::No), Outcome::Exists);
        QVERIFY(QFileInfo(dangling).isSymLink());
    }

    void replacingAFile()
    {
        const QString final = m_target + QStringLiteral("/shot.jpg");
        QVERIFY(TestEnv::writeFile(final, "the user's own"));
        QCOMPARE(ScreenshotExport::copy(m_shot, final, Replace::Yes), Outcome::Copied);
        QCOMPARE(readFile(final), m_data);
        QCOMPARE(TestEnv::folderItems(m_target), QStringList{"shot.jpg"});
    }

    // The link is swapped for a regular file holding the screenshot, while the file it pointed to
    // keeps its own content.
    void replacingALinkReplacesTheLinkOnly()
    {
        // The file the link leads to is not the one the user chose to replace.
        const QString elsewhere = TestEnv::scratch() + QStringLiteral("/elsewhere.jpg");
        QVERIFY(TestEnv::writeFile(elsewhere, "elsewhere"));
        const QString final = m_target + QStringLiteral("/shot.jpg");
        QVERIFY(QFile::link(elsewhere, final));
        QCOMPARE(ScreenshotExport::copy(m_shot, final, Replace::Yes), Outcome::Copied);
        QVERIFY(!QFileInfo(final).isSymLink());
        QCOMPARE(readFile(final), m_data);
        QCOMPARE(readFile(elsewhere), QByteArray("elsewhere"));
    }

    // A folder at the target path gives Failed whatever the Replace value is, and the folder is
    // still there afterwards.
    void aFolderIsNeverReplaced()
    {
        const QString final = m_target + QStringLiteral("/shot.jpg");
        QVERIFY(QDir().mkpath(final));
        QCOMPARE(ScreenshotExport::copy(m_shot, final, Replace::No), Outcome::Failed);
        QCOMPARE(ScreenshotExport::copy(m_shot, final, Replace::Yes), Outcome::Failed);
        QVERIFY(QFileInfo(final).isDir());
        QCOMPARE(TestEnv::folderItems(m_target), QStringList{"shot.jpg"});
    }

    void failedCopiesLeaveNothing_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::addColumn<Replace>("replace");
        QTest::newRow("new name") << false << Replace::No;
        QTest::newRow("replacing") << true << Replace::Yes;
    }

    // With the target folder read-only, neither a new name nor a replacement may leave a partial
    // or temporary item behind, and an existing file must keep its content.
    void failedCopiesLeaveNothing()
    {
        QFETCH(bool, existing);
        QFETCH(Replace, replace);
        const QString final = m_target + QStringLiteral("/shot.jpg");
        if (existing)
            QVERIFY(TestEnv::writeFile(final, "the user's own"));
        const QStringList before = TestEnv::folderItems(m_target);
        {
            // The inner block keeps readOnly alive only around the copy, so it has ended before
            // the listing and content are compared. Where it cannot be set, the slot is skipped
            // rather than failed.
            const ReadOnlyFolder readOnly(m_target);
            if (!readOnly.isSet())
                QSKIP(qPrintable(QStringLiteral("No read-only volume here: ") + readOnly.reason()));
            QCOMPARE(ScreenshotExport::copy(m_shot, final, replace), Outcome::Failed);
        }
        QCOMPARE(TestEnv::folderItems(m_target), before);
        if (existing)
            QCOMPARE(readFile(final), QByteArray("the user's own"));
    }

    // A source that does not exist gives Failed and creates nothing in the target.
    void aScreenshotThatCannotBeReadIsAFailure()
    {
        const QString final = m_target + QStringLiteral("/shot.jpg");
        QCOMPARE(ScreenshotExport::copy(m_target + QStringLiteral("/none.jpg"), final, Replace::No),
                 Outcome::Failed);
        QVERIFY(TestEnv::folderItems(m_target).isEmpty());
    }
};

VX_CORE_TEST_MAIN(TestScreenshotExport)
#include "tst_screenshotexport.moc"
