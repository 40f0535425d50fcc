// Saving a profile edit without a window: a real catalogue and store in the test's home,
// real image files, the real Trash under the test's home. Whatever the outcome, the row
// and the album folder agree, and nothing but the edited profile changes.

#include "core/catalogue/Catalog.h"
#include "core/catalogue/DataFolder.h"
#include "core/platform/Trash.h"
#include "core/store/ProfileEditing.h"
#include "support/FileBlocks.h"
#include "support/Leases.h"
#include "support/ShortOf.h"
#include "support/TestEnv.h"
#include "support/TrashCopySteps.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QUrl>

#include <optional>
#include <unistd.h>

namespace {

// The profiles were imported at 14:07:09 on 12 December 2026, screenshot "2026121279.jpg".
const QDateTime kImported(QDate(2026, 12, 12), QTime(14, 7, 9));
const QString kImportedShot = QStringLiteral("2026121279.jpg");
// The edit is saved at 16:03:05 on 13 December 2026: new screenshots are "2026121335.*".
const QDateTime kSaved(QDate(2026, 12, 13), QTime(16, 3, 5));

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString trashFiles()
{
    return Trash::homeTrash() + QStringLiteral("/files");
}

// The original path a Trash record gives for an item in the home Trash.
QString trashedFrom(const QString &pathInTrash)
{
    const QString info = Trash::homeTrash() + QStringLiteral("/info/") +
                         QFileInfo(pathInTrash).fileName() + QStringLiteral(".trashinfo");
    const QStringList lines = QString::fromUtf8(contentOf(info)).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.startsWith(QStringLiteral("Path=")))
            return QUrl::fromPercentEncoding(line.mid(5).toUtf8());
    }
    return QString();
}

} // namespace

class TestProfileEditing : public QObject
{
    Q_OBJECT

    DataFolder::Paths m_paths;
    QString m_movie;
    QString m_otherMovie;
    QString m_dropped; // a 640 x 480 PNG outside the store

    // A profile of the album as the import stores it, with its screenshot file when a
    // size is given.
    Catalog::Profile addProfile(const QString &album,
                                const QString &screenshot = kImportedShot,
                                const QSize &shotSize = QSize(320, 240))
    {
        QDir().mkpath(TestEnv::albumFolder(album));
        Catalog::Profile p;
        p.aName = album;
        p.mName = QFileInfo(m_movie).fileName();
        p.mAddress = m_movie;
        p.mOrder = QStringLiteral("3");
        p.mWidth = QStringLiteral("320");
        p.mHeight = QStringLiteral("240");
        p.mDuration = QStringLiteral("3s0ms");
        p.mFPS = QStringLiteral("25.000");
        p.sName = screenshot;
        p.mDuration2 = QStringLiteral("0");
        p.dSize = QString::number(QFileInfo(m_movie).size());
        p.theDate = QStringLiteral("12/12/26");
        p.theTime = QStringLiteral("14:07:09");
        if (!Catalog::insertProfile(p))
            return {};
        if (shotSize.isValid() && !screenshot.isEmpty())
            TestEnv::makeImage(TestEnv::screenshotPath(album, screenshot), shotSize);
        return p;
    }

    static ProfileEditing::Edit screenshotEdit(const Catalog::Profile &p, const QString &image)
    {
        ProfileEditing::Edit edit;
        edit.profileId = p.id;
        edit.moviePath = p.mAddress;
        edit.screenshot = image;
        return edit;
    }

    ProfileEditing::Edit movieEdit(const Catalog::Profile &p) const
    {
        ProfileEditing::Edit edit;
        edit.profileId = p.id;
        edit.moviePath = m_otherMovie;
        edit.movie = ProfileEditing::ChosenMovie{m_otherMovie,
                                                 QStringLiteral("160"),
                                                 QStringLiteral("120"),
                                                 QStringLiteral("2s0ms"),
                                                 QStringLiteral("10.000"),
                                                 QString::number(QFileInfo(m_otherMovie).size())};
        return edit;
    }

    static Catalog::Profile stored(qint64 id)
    {
        return Catalog::profileWithId(id).value_or(Catalog::Profile());
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_movie = TestEnv::scratch() + QStringLiteral("/first.mp4");
        m_otherMovie = TestEnv::scratch() + QStringLiteral("/second cut's.mkv");
        QFile(m_movie).open(QIODevice::WriteOnly);
        QFile other(m_otherMovie);
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write(QByteArray(5000, 'm'));
        other.close();
        m_dropped = TestEnv::scratch() + QStringLiteral("/dropped.png");
        QVERIFY(TestEnv::makeImage(m_dropped, QSize(640, 480), 0xff22aa44));
    }

    void init()
    {
        Catalog::close();
        TestEnv::removeDataFolder();
        QDir(Trash::homeTrash()).removeRecursively();
        m_paths = DataFolder::prepare(QStringLiteral("VidoriumX"));
        QVERIFY(Catalog::create(m_paths.databaseFile));
    }

    void cleanupTestCase() { Catalog::close(); }

    void extension_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("extension");
        QTest::newRow("shot.png") << "/x/shot.png"
                                  << "png";
        QTest::newRow("a.b.jpeg") << "/x/a.b.jpeg"
                                  << "jpeg";
        QTest::newRow("Shot.PNG") << "/x/Shot.PNG"
                                  << "PNG";
        QTest::newRow(".hidden") << "/x/.hidden"
                                 << "hidden";
        QTest::newRow("name.") << "/x/name."
                               << "";
        QTest::newRow("name") << "/x/name"
                              << "";
        QTest::newRow("period in the folder only") << "/x.y/name"
                                                   << "";
        QTest::newRow("no path") << ""
                                 << "";
    }

    void extension()
    {
        QFETCH(QString, path);
        QFETCH(QString, extension);
        QCOMPARE(ProfileEditing::GetExtension(path), extension);
    }

    // The new image is copied in under the stamp of the save; the row names it; the old
    // screenshot is in the Trash with its record; the dropped file stays as it was.
    void replaceScreenshot()
    {
        const Catalog::Profile p = addProfile(QStringLiteral("Holidays"));
        const QString old = TestEnv::screenshotPath(QStringLiteral("Holidays"), kImportedShot);
        const QByteArray oldContent = contentOf(old);
        const QByteArray droppedContent = contentOf(m_dropped);

        const ProfileEditing::Outcome outcome =
                ProfileEditing::save(screenshotEdit(p, m_dropped), kSaved);

        QVERIFY(outcome.saved());
        const QString newName = QStringLiteral("2026121335.png");
        QCOMPARE(outcome.screenshotFile,
                 TestEnv::screenshotPath(QStringLiteral("Holidays"), newName));
        QCOMPARE(TestEnv::folderItems(TestEnv::albumFolder(QStringLiteral("Holidays"))),
                 QStringList{newName});
        QCOMPARE(contentOf(outcome.screenshotFile), droppedContent);
        QCOMPARE(contentOf(m_dropped), droppedContent);

        Catalog::Profile expected = p;
        expected.sName = newName;
        QCOMPARE(stored(p.id).values(), expected.values());
        QCOMPARE(outcome.profile.values(), expected.values());

        QCOMPARE(outcome.oldScreenshotFile, old);
        QVERIFY(outcome.oldScreenshot.moved());
        QVERIFY(Trash::isInTrash(outcome.oldScreenshot.pathInTrash));
        QCOMPARE(QFileInfo(outcome.oldScreenshot.pathInTrash).path(), trashFiles());
        QCOMPARE(contentOf(outcome.oldScreenshot.pathInTrash), oldContent);
        QCOMPARE(trashedFrom(outcome.oldScreenshot.pathInTrash), old);
    }

    // Another movie: its name, path, values and size; the screenshot, the album, the order
    // and the import date and time stay, and no file of the album changes.
    void changeMovie()
    {
        Catalog::Profile p = addProfile(QStringLiteral("Holidays"));
        const QStringList itemsBefore =
                TestEnv::folderItems(TestEnv::albumFolder(QStringLiteral("Holidays")));
        QVERIFY(Catalog::run(QStringLiteral("UPDATE Movies SET mDuration2 = '7' WHERE ID = ?"),
                             {p.id}));

        const ProfileEditing::Outcome outcome = ProfileEditing::save(movieEdit(p), kSaved);

        QVERIFY(outcome.saved());
        Catalog::Profile expected = p;
        expected.mName = QStringLiteral("second cut's.mkv");
        expected.mAddress = m_otherMovie;
        expected.mWidth = QStringLiteral("160");
        expected.mHeight = QStringLiteral("120");
        expected.mDuration = QStringLiteral("2s0ms");
        expected.mFPS = QStringLiteral("10.000");
        expected.dSize = QStringLiteral("5000");
        expected.mDuration2 = QStringLiteral("0");
        QCOMPARE(stored(p.id).values(), expected.values());
        QCOMPARE(TestEnv::folderItems(TestEnv::albumFolder(QStringLiteral("Holidays"))),
                 itemsBefore);
        QVERIFY(outcome.screenshotFile.isEmpty());
        QVERIFY(outcome.oldScreenshotFile.isEmpty());
        QVERIFY(!QDir(trashFiles()).exists());
    }

    void changeMovieAndScreenshot()
    {
        const Catalog::Profile p = addProfile(QStringLiteral("Holidays"));
        ProfileEditing::Edit edit = movieEdit(p);
        edit.screenshot = m_dropped;
        const ProfileEditing::Outcome outcome = ProfileEditing::save(edit, kSaved);
        QVERIFY(outcome.saved());
        const Catalog::Profile row = stored(p.id);
        QCOMPARE(row.mAddress, m_otherMovie);
        QCOMPARE(row.mWidth, QStringLiteral("160"));
        QCOMPARE(row.sName, QStringLiteral("2026121335.png"));
        QCOMPARE(row.theTime, p.theTime);
        QCOMPARE(TestEnv::folderItems(TestEnv::albumFolder(QStringLiteral("Holidays"))),
                 QStringList{QStringLiteral("2026121335.png")});
        QVERIFY(outcome.oldScreenshot.moved());
    }

    // Two profiles stored in the same second in two albums, their screenshots named alike:
    // the edit reaches its own row and its own album folder only. Saved in the same second
    // as the import, the new name takes the clash rule's suffix.
    void sameSecondInTwoAlbums()
    {
        const Catalog::Profile a = addProfile(QStringLiteral("Alps"));
        const Catalog::Profile b = addProfile(QStringLiteral("Beach"));
        QCOMPARE(a.theDate, b.theDate);
        QCOMPARE(a.theTime, b.theTime);
        const QByteArray aShot =
                contentOf(TestEnv::screenshotPath(QStringLiteral("Alps"), kImportedShot));
        const QString droppedJpeg = TestEnv::scratch() + QStringLiteral("/dropped.jpg");
        QVERIFY(TestEnv::makeImage(droppedJpeg, QSize(300, 300), 0xffaa2222));

        ProfileEditing::Edit edit = movieEdit(b);
        edit.screenshot = droppedJpeg;
        const ProfileEditing::Outcome outcome = ProfileEditing::save(edit, kImported);

        QVERIFY(outcome.saved());
        QCOMPARE(stored(a.id).values(), a.values());
        QCOMPARE(TestEnv::folderItems(TestEnv::albumFolder(QStringLiteral("Alps"))),
                 QStringList{kImportedShot});
        QCOMPARE(contentOf(TestEnv::screenshotPath(QStringLiteral("Alps"), kImportedShot)), aShot);

        const Catalog::Profile row = stored(b.id);
        QCOMPARE(row.mAddress, m_otherMovie);
        QCOMPARE(row.sName, QStringLiteral("2026121279-1.jpg"));
        QCOMPARE(TestEnv::folderItems(TestEnv::albumFolder(QStringLiteral("Beach"))),
                 QStringList{QStringLiteral("2026121279-1.jpg")});
        QCOMPARE(contentOf(TestEnv::screenshotPath(QStringLiteral("Beach"), row.sName)),
                 contentOf(droppedJpeg));
        QCOMPARE(trashedFrom(outcome.oldScreenshot.pathInTrash),
                 TestEnv::screenshotPath(QStringLiteral("Beach"), kImportedShot));
        QCOMPARE(Catalog::profiles().size(), 2);
    }

    // A profile without a screenshot name keeps that empty name, and the album folder is
    // never taken for its screenshot: nothing of it goes to the Trash.
    void emptyScreenshotName()
    {
        const Catalog::Profile neighbour = addProfile(QStringLiteral("Holidays"));
        const Catalog::Profile p = addProfile(QStringLiteral("Holidays"), QString());
        const QStringList itemsBefore =
                TestEnv::folderItems(TestEnv::albumFolder(QStringLiteral("Holidays")));

        QVERIFY(ProfileEditing::save(movieEdit(p), kSaved).saved());
        QCOMPARE(stored(p.id).sName, QString());
        QCOMPARE(TestEnv::folderItems(TestEnv::albumFolder(QStringLiteral("Holidays"))),
                 itemsBefore);

        const ProfileEditing::Outcome outcome =
                ProfileEditing::save(screenshotEdit(p, m_dropped), kSaved);
        QVERIFY(outcome.saved());
        QVERIFY(outcome.oldScreenshotFile.isEmpty());
        QCOMPARE(stored(p.id).sName, QStringLiteral("2026121335.png"));
        QVERIFY(QFileInfo(TestEnv::albumFolder(QStringLiteral("Holidays"))).isDir());
        QCOMPARE(TestEnv::folderItems(TestEnv::albumFolder(QStringLiteral("Holidays"))),
                 QStringList({kImportedShot, QStringLiteral("2026121335.png")}));
        QCOMPARE(stored(neighbour.id).values(), neighbour.values());
        QVERIFY(TestEnv::folderItems(trashFiles()).isEmpty());
    }

    // The old screenshot goes to the Trash only when it is the profile's own file, by the
    // rule Remove follows: a plain file of the album's real folder that no other profile
    // names, whatever album leads to it, that is no profile's movie file (the one this edit
    // chooses included) and not the image replacing it. Otherwise it stays where it is.
    void oldScreenshotKept_data()
    {
        QTest::addColumn<QString>("old");
        QTest::newRow("missing") << "missing";
        QTest::newRow("a folder") << "folder";
        QTest::newRow("a link") << "link";
        QTest::newRow("named by another profile") << "shared";
        QTest::newRow("the dropped image itself") << "dropped";
        QTest::newRow("a name leaving the folder") << "../Other/2026121279.jpg";
        QTest::newRow("another album's, through a linked album folder") << "linked album";
        QTest::newRow("its own movie file") << "own movie";
        QTest::newRow("chosen as the movie in the same edit") << "chosen as movie";
    }

    void oldScreenshotKept()
    {
        QFETCH(QString, old);
        QString album = QStringLiteral("Holidays");
        const QString otherShot = TestEnv::screenshotPath(QStringLiteral("Other"), kImportedShot);
        QVERIFY(QDir().mkpath(TestEnv::albumFolder(QStringLiteral("Other"))));
        QVERIFY(TestEnv::makeImage(otherShot, QSize(320, 240)));
        const QString linkTarget = TestEnv::scratch() + QStringLiteral("/target.jpg");
        QVERIFY(TestEnv::makeImage(linkTarget, QSize(320, 240)));

        Catalog::Profile p;
        QString dropped = m_dropped;
        QString chosenMovie;
        if (old == QLatin1String("missing")) {
            p = addProfile(album, kImportedShot, QSize());
        } else if (old == QLatin1String("folder")) {
            p = addProfile(album, kImportedShot, QSize());
            QVERIFY(QDir().mkpath(TestEnv::screenshotPath(album, kImportedShot)));
        } else if (old == QLatin1String("link")) {
            p = addProfile(album, kImportedShot, QSize());
            QVERIFY(QFile::link(linkTarget, TestEnv::screenshotPath(album, kImportedShot)));
        } else if (old == QLatin1String("shared")) {
            p = addProfile(album);
            addProfile(album, kImportedShot, QSize());
        } else if (old == QLatin1String("dropped")) {
            p = addProfile(album);
            dropped = TestEnv::screenshotPath(album, kImportedShot);
        } else if (old == QLatin1String("linked album")) {
            // LinkIn's folder is Other's: the screenshot LinkIn names is Other's own.
            album = QStringLiteral("LinkIn");
            QVERIFY(QFile::link(TestEnv::albumFolder(QStringLiteral("Other")),
                                TestEnv::albumFolder(album)));
            addProfile(QStringLiteral("Other"), kImportedShot, QSize());
            p = addProfile(album, kImportedShot, QSize());
        } else if (old == QLatin1String("own movie")) {
            p = addProfile(album, QStringLiteral("own.mp4"), QSize());
            p.mAddress = TestEnv::screenshotPath(album, QStringLiteral("own.mp4"));
            QVERIFY(QFile::copy(m_movie, p.mAddress));
            QCOMPARE(Catalog::rewriteProfile(p), Catalog::Rewrite::Done);
        } else if (old == QLatin1String("chosen as movie")) {
            p = addProfile(album);
            chosenMovie = TestEnv::screenshotPath(album, kImportedShot);
        } else {
            p = addProfile(album, old, QSize());
        }
        QVERIFY(p.id > 0);
        const QStringList itemsBefore = TestEnv::folderItems(TestEnv::albumFolder(album));
        const QByteArray otherBefore = contentOf(otherShot);
        const QByteArray droppedBefore = contentOf(dropped);

        ProfileEditing::Edit edit = screenshotEdit(p, dropped);
        if (!chosenMovie.isEmpty()) {
            edit.moviePath = chosenMovie;
            edit.movie =
                    ProfileEditing::ChosenMovie{chosenMovie,
                                                QStringLiteral("320"),
                                                QStringLiteral("240"),
                                                QStringLiteral("3s0ms"),
                                                QStringLiteral("25.000"),
                                                QString::number(QFileInfo(chosenMovie).size())};
        }
        const ProfileEditing::Outcome outcome = ProfileEditing::save(edit, kSaved);

        QVERIFY(outcome.saved());
        QVERIFY(outcome.oldScreenshotFile.isEmpty());
        QStringList expected = itemsBefore;
        expected.append(QStringLiteral("2026121335.") + ProfileEditing::GetExtension(dropped));
        expected.sort();
        QCOMPARE(TestEnv::folderItems(TestEnv::albumFolder(album)), expected);
        QCOMPARE(contentOf(otherShot), otherBefore);
        QCOMPARE(contentOf(dropped), droppedBefore);
        QVERIFY(QFileInfo::exists(linkTarget));
        QVERIFY(TestEnv::folderItems(trashFiles()).isEmpty());
        QCOMPARE(stored(p.id).sName,
                 expected.contains(QStringLiteral("2026121335.png"))
                         ? QStringLiteral("2026121335.png")
                         : QStringLiteral("2026121335.jpg"));
    }

    // A row the catalogue refuses to rewrite takes the copy away again; the old
    // screenshot, the row and the dropped file are as they were.
    void rowCannotBeWritten()
    {
        const Catalog::Profile p = addProfile(QStringLiteral("Holidays"));
        QVERIFY(Catalog::run(QStringLiteral("CREATE TRIGGER frozen BEFORE UPDATE ON Movies "
                                            "BEGIN SELECT RAISE(FAIL, 'profiles are frozen'); "
                                            "END")));
        ProfileEditing::Edit edit = movieEdit(p);
        edit.screenshot = m_dropped;
        const ProfileEditing::Outcome outcome = ProfileEditing::save(edit, kSaved);

        QCOMPARE(outcome.result, ProfileEditing::Outcome::Result::DatabaseError);
        QCOMPARE(Catalog::lastError().databaseText(), QStringLiteral("profiles are frozen"));
        QCOMPARE(stored(p.id).values(), p.values());
        QCOMPARE(TestEnv::folderItems(TestEnv::albumFolder(QStringLiteral("Holidays"))),
                 QStringList{kImportedShot});
        QVERIFY(QFileInfo::exists(m_dropped));
        QVERIFY(!QDir(trashFiles()).exists());
    }

    // A profile whose row is gone: the message, and no file is touched.
    void profileGone_data()
    {
        QTest::addColumn<bool>("withId");
        QTest::newRow("row deleted") << true;
        QTest::newRow("no row ID") << false;
    }

    void profileGone()
    {
        QFETCH(bool, withId);
        const Catalog::Profile p = addProfile(QStringLiteral("Holidays"));
        ProfileEditing::Edit edit = movieEdit(p);
        edit.screenshot = m_dropped;
        if (withId)
            QVERIFY(Catalog::run(QStringLiteral("DELETE FROM Movies WHERE ID = ?"), {p.id}));
        else
            edit.profileId = 0;

        const ProfileEditing::Outcome outcome = ProfileEditing::save(edit, kSaved);

        QCOMPARE(outcome.result, ProfileEditing::Outcome::Result::NotFound);
        QCOMPARE(outcome.message,
                 QStringLiteral("An error has occured: The movie cannot be found."));
        QCOMPARE(TestEnv::folderItems(TestEnv::albumFolder(QStringLiteral("Holidays"))),
                 QStringList{kImportedShot});
        QVERIFY(!QDir(trashFiles()).exists());
        QCOMPARE(Catalog::profiles().size(), withId ? 0 : 1);
    }

    // Refusals before anything is written: the movie, the image or the album folder is
    // not there, or the image no longer qualifies; or the image, a healthy PDF, cannot be read
    // now, the system having no room for its helper, which is a file object that cannot be made,
    // never a picture that cannot be decoded.
    void refused_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("message");
        QTest::newRow("movie moved away") << "movie gone"
                                          << "An error has occured. Error - 0002";
        QTest::newRow("movie path not absolute") << "relative movie"
                                                 << "An error has occured. Error - 0001";
        QTest::newRow("image gone") << "image gone"
                                    << "An error has occured. Error - 0002";
        QTest::newRow("image now too small")
                << "image small"
                << "A screenshot must have at least 140 pixels in width and 100 pixels in "
                   "height.";
        QTest::newRow("album folder gone") << "folder gone"
                                           << "An error has occured. Error - 0002";
        QTest::newRow("image a PDF that cannot be read now, no descriptor to spare")
                << "image not now"
                << "An error has occured. Error - 0001";
    }

    void refused()
    {
        QFETCH(QString, what);
        QFETCH(QString, message);
        const Catalog::Profile p = addProfile(QStringLiteral("Holidays"));
        const bool notNow = what == QLatin1String("image not now");
        const QString image = TestEnv::scratch() + (notNow ? QStringLiteral("/good.pdf")
                                                           : QStringLiteral("/changing.png"));
        QVERIFY(notNow ? TestEnv::makePdf(image, QSizeF(200, 200))
                       : TestEnv::makeImage(image, QSize(200, 200)));
        ProfileEditing::Edit edit = screenshotEdit(p, image);
        const QString movedMovie = TestEnv::scratch() + QStringLiteral("/moved.mp4");
        QFile::remove(movedMovie);
        QVERIFY(QFile::copy(m_movie, movedMovie));
        if (what == QLatin1String("movie gone")) {
            edit.moviePath = movedMovie;
            QVERIFY(QFile::remove(movedMovie));
        } else if (what == QLatin1String("relative movie")) {
            edit.moviePath = QStringLiteral("first.mp4");
        } else if (what == QLatin1String("image gone")) {
            QVERIFY(QFile::remove(image));
        } else if (what == QLatin1String("image small")) {
            QVERIFY(TestEnv::makeImage(image, QSize(139, 200)));
        } else if (!notNow) {
            QVERIFY(QDir(TestEnv::albumFolder(QStringLiteral("Holidays"))).removeRecursively());
        }

        std::optional<ShortOf> shortOf;
        if (notNow) {
            shortOf.emplace(Scarce::Descriptors);
            if (!shortOf->isSet())
                QSKIP(qPrintable(shortOf->reason()));
        }
        const ProfileEditing::Outcome outcome = ProfileEditing::save(edit, kSaved);
        shortOf.reset();

        QCOMPARE(outcome.result, ProfileEditing::Outcome::Result::Refused);
        QCOMPARE(outcome.message, message);
        QCOMPARE(stored(p.id).values(), p.values());
        if (what != QLatin1String("folder gone"))
            QCOMPARE(TestEnv::folderItems(TestEnv::albumFolder(QStringLiteral("Holidays"))),
                     QStringList{kImportedShot});
        QVERIFY(!QDir(trashFiles()).exists());
    }

    // An album folder that takes no new file: nothing is written.
    void copyFails()
    {
        const Catalog::Profile p = addProfile(QStringLiteral("Holidays"));
        const ReadOnlyFolder readOnly(TestEnv::albumFolder(QStringLiteral("Holidays")));
        if (!readOnly.isSet())
            QSKIP(qPrintable(QStringLiteral("No read-only volume here: ") + readOnly.reason()));
        const ProfileEditing::Outcome outcome =
                ProfileEditing::save(screenshotEdit(p, m_dropped), kSaved);
        QCOMPARE(outcome.result, ProfileEditing::Outcome::Result::Refused);
        QCOMPARE(outcome.message, QStringLiteral("An error has occured. Error - 0001"));
        QCOMPARE(stored(p.id).values(), p.values());
        QCOMPARE(TestEnv::folderItems(TestEnv::albumFolder(QStringLiteral("Holidays"))),
                 QStringList{kImportedShot});
    }

    // An old screenshot the Trash cannot take stays where it is; the edit is stored and
    // says what became of it, with the message the user is shown.
    void oldScreenshotCannotBeTrashed()
    {
        const Catalog::Profile p = addProfile(QStringLiteral("Holidays"));
        const QString old = TestEnv::screenshotPath(QStringLiteral("Holidays"), kImportedShot);
        const ImmutableFile stuck(old);
        if (!stuck.isSet())
            QSKIP(qPrintable(QStringLiteral("No immutable file here: ") + stuck.reason()));
        const ProfileEditing::Outcome outcome =
                ProfileEditing::save(screenshotEdit(p, m_dropped), kSaved);
        QVERIFY(outcome.saved());
        QCOMPARE(outcome.oldScreenshotFile, old);
        QCOMPARE(outcome.oldScreenshot.status, Trash::Status::Failed);
        QCOMPARE(outcome.message,
                 QStringLiteral("The screenshot file cannot be moved to the Trash."));
        QCOMPARE(stored(p.id).sName, QStringLiteral("2026121335.png"));
        QCOMPARE(TestEnv::folderItems(TestEnv::albumFolder(QStringLiteral("Holidays"))),
                 QStringList({kImportedShot, QStringLiteral("2026121335.png")}));
    }

    void oldScreenshotWrittenAsTrashed_data()
    {
        // Whether the album's volume grants leases, which tell that a program holds the old
        // screenshot open for writing.
        QTest::addColumn<bool>("leases");
        QTest::addColumn<WriterAtRemoval::Writes>("writes");
        QTest::newRow("held open for writing") << true << WriterAtRemoval::Writes::Once;
        QTest::newRow("no leases: written once as it is removed")
                << false << WriterAtRemoval::Writes::Once;
        QTest::newRow("no leases: written on through every copy made of it")
                << false << WriterAtRemoval::Writes::OnAndOn;
    }

    // An old screenshot on a nearly full volume without a Trash of its own, held open for writing
    // by another program: the edit is stored either way. Where the volume grants leases, the old
    // screenshot is not moved, stays beside the new one, and the outcome says so. Where it has
    // none, the program writes to it in the very moment it is removed, with no room to write it
    // back: the old screenshot lies in the home Trash as it was copied, and the outcome says what
    // could not be kept, with the message the user is shown.
    void oldScreenshotWrittenAsTrashed()
    {
        QFETCH(bool, leases);
        QFETCH(WriterAtRemoval::Writes, writes);
        std::optional<NoLeases> noLeases;
        if (!leases)
            noLeases.emplace();
        const QString album = TestEnv::albumFolder(QStringLiteral("Holidays"));
        QVERIFY(QDir().mkpath(album));
        // Room for the old screenshot and the new one, and for no second copy of the old.
        const auto pages = [](const QString &path) {
            return (QFileInfo(path).size() + 4095) / 4096;
        };
        const QString probe = TestEnv::scratch() + QStringLiteral("/probe.jpg");
        QVERIFY(TestEnv::makeImage(probe, QSize(320, 240)));
        const CopyingVolume mounted(album, (pages(probe) + pages(m_dropped)) * 4096);
        if (!mounted.isSet())
            QSKIP(qPrintable(mounted.reason()));
        const Catalog::Profile p = addProfile(QStringLiteral("Holidays"));
        const QString old = TestEnv::screenshotPath(QStringLiteral("Holidays"), kImportedShot);
        QFile original(old);
        QVERIFY(original.open(QIODevice::ReadOnly));
        const QByteArray oldBytes = original.readAll();
        const WriterAtRemoval writer(old, writes);
        QVERIFY(writer.isOpen());
        const ProfileEditing::Outcome outcome =
                ProfileEditing::save(screenshotEdit(p, m_dropped), kSaved);
        QVERIFY(outcome.saved());
        QCOMPARE(stored(p.id).sName, QStringLiteral("2026121335.png"));
        if (leases) {
            QVERIFY(!writer.wrote());
            QCOMPARE(outcome.oldScreenshot.status, Trash::Status::Failed);
            QCOMPARE(outcome.message,
                     QStringLiteral("The screenshot file cannot be moved to the Trash."));
            QCOMPARE(TestEnv::folderItems(album),
                     QStringList({QStringLiteral(".Trash-") + QString::number(::getuid()),
                                  kImportedShot,
                                  QStringLiteral("2026121335.png")}));
            return;
        }
        QVERIFY(writer.wrote());
        QCOMPARE(outcome.oldScreenshot.status, Trash::Status::MovedWriteLost);
        QCOMPARE(outcome.message,
                 QStringLiteral("The screenshot file is in the Trash, but what was written to it "
                                "as it was moved could not be kept."));
        QFile trashed(outcome.oldScreenshot.pathInTrash);
        QVERIFY(trashed.open(QIODevice::ReadOnly));
        QCOMPARE(trashed.readAll(), oldBytes);
        QCOMPARE(TestEnv::folderItems(album),
                 QStringList({QStringLiteral(".Trash-") + QString::number(::getuid()),
                              QStringLiteral("2026121335.png")}));
    }
};

VX_CORE_TEST_MAIN(TestProfileEditing)
#include "tst_profileediting.moc"
