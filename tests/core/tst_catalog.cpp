// The catalogue without a window: a real SQLite file in the test's home, every statement
// bound, and a failing statement remembered as the last error.

#include "core/Catalog.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>

namespace {

Catalog::Profile profile(const QString &album, const QString &movie, const QString &screenshot)
{
    Catalog::Profile p;
    p.aName = album;
    p.mName = movie;
    p.mAddress = QStringLiteral("/movies/") + movie;
    p.mOrder = QStringLiteral("1");
    p.mWidth = QStringLiteral("1920");
    p.mHeight = QStringLiteral("1080");
    p.mDuration = QStringLiteral("1mn30s");
    p.mFPS = QStringLiteral("25.000");
    p.sName = screenshot;
    p.mDuration2 = QStringLiteral("0");
    p.dSize = QStringLiteral("1024");
    p.theDate = QStringLiteral("12/12/26");
    p.theTime = QStringLiteral("14:07:09");
    return p;
}

QString databaseFile()
{
    return TestEnv::scratch() + QStringLiteral("/catalogue");
}

} // namespace

class TestCatalog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        Catalog::close();
        QFile::remove(databaseFile());
        QVERIFY(Catalog::create(databaseFile()));
        Catalog::noteError(QSqlError());
    }

    void cleanupTestCase() { Catalog::close(); }

    // The thirteen columns travel in table order, as text, and come back in the order
    // they were stored with their row IDs.
    void profilesRoundTrip()
    {
        Catalog::Profile first = profile(
                QStringLiteral("Bob's"), QStringLiteral("a.mp4"), QStringLiteral("2026121279.jpg"));
        Catalog::Profile second = profile(QStringLiteral("Holidays"),
                                          QStringLiteral("b.mov"),
                                          QStringLiteral("2026121280.jpg"));
        second.mWidth = QString(); // a value the report lacked
        QVERIFY(Catalog::insertProfile(first));
        QVERIFY(Catalog::insertProfile(second));
        QVERIFY(first.id > 0);
        QVERIFY(second.id > first.id);

        bool ok = false;
        const QList<Catalog::Profile> rows = Catalog::profiles(&ok);
        QVERIFY(ok);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).id, first.id);
        QCOMPARE(rows.at(0).values(), first.values());
        QCOMPARE(rows.at(1).values(), second.values());
        QCOMPARE(rows.at(1).mWidth, QStringLiteral(""));

        QSqlQuery types = Catalog::newQuery();
        QVERIFY(Catalog::exec(
                types,
                QStringLiteral("SELECT ") +
                        QStringList(Catalog::movieColumns())
                                .replaceInStrings(QRegularExpression("(.+)"), "typeof(\\1)")
                                .join(QStringLiteral(", ")) +
                        QStringLiteral(" FROM Movies")));
        while (types.next()) {
            for (int c = 0; c < Catalog::MovieColumnCount; ++c)
                QCOMPARE(types.value(c).toString(), QStringLiteral("text"));
        }
    }

    void columnsInTableOrder()
    {
        QCOMPARE(Catalog::movieColumns().size(), int(Catalog::MovieColumnCount));
        QCOMPARE(Catalog::movieColumns().at(Catalog::SName), QStringLiteral("sName"));
        QCOMPARE(Catalog::movieColumns().at(Catalog::DSize), QStringLiteral("dSize"));
        const Catalog::Profile p = profile("A", "m", "s");
        QCOMPARE(p.values().at(Catalog::SName), QStringLiteral("s"));
        QCOMPARE(Catalog::Profile::fromValues(p.values(), 7).values(), p.values());
        QCOMPARE(Catalog::Profile::fromValues(p.values(), 7).id, qint64(7));
    }

    // Names with quotes are values like any other: each finds its own row and no other.
    void albumLookup_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("found");
        QTest::newRow("plain") << "Holidays" << true;
        QTest::newRow("apostrophe") << "Bob's" << true;
        QTest::newRow("injection") << "x' OR '1'='1" << true;
        QTest::newRow("no such row") << "Nobody" << false;
        QTest::newRow("injection that would match everything") << "' OR '1'='1" << false;
    }

    void albumLookup()
    {
        QFETCH(QString, folder);
        QFETCH(bool, found);
        for (const char *name : {"Holidays", "Bob's", "x' OR '1'='1"})
            QVERIFY(Catalog::insertAlbum(QString::fromUtf8(name), "12/12/26", "14:07:09"));

        const std::optional<QString> album = Catalog::albumOfFolder(folder);
        QCOMPARE(album.has_value(), found);
        if (found)
            QCOMPARE(*album, folder);
        QCOMPARE(Catalog::folderNameTaken(folder), std::optional<bool>(found));
        QCOMPARE(Catalog::albumRows().size(), 3);
        QCOMPARE(Catalog::albumRows().at(1),
                 QStringList({"Bob's", "Bob's", "", "12/12/26", "14:07:09"}));
    }

    // Screenshots of two albums may share a name: the album tells them apart.
    void profileOfScreenshot()
    {
        Catalog::Profile inA = profile("A", "a.mp4", "20261212710.jpg");
        Catalog::Profile inB = profile("B", "b.mp4", "20261212710.jpg");
        QVERIFY(Catalog::insertProfile(inA));
        QVERIFY(Catalog::insertProfile(inB));

        QCOMPARE(Catalog::profileOfScreenshot("20261212710.jpg", QString("B"))->id, inB.id);
        QCOMPARE(Catalog::profileOfScreenshot("20261212710.jpg", QString("A"))->id, inA.id);
        QCOMPARE(Catalog::profileOfScreenshot("20261212710.jpg", std::nullopt)->id, inA.id);
        QVERIFY(!Catalog::profileOfScreenshot("20261212710.jpg", QString("C")));
        QVERIFY(!Catalog::profileOfScreenshot("x' OR '1'='1", std::nullopt));
    }

    // A statement that fails leaves nothing behind but its error.
    void failuresAreRemembered()
    {
        QVERIFY(Catalog::run(QStringLiteral("DROP TABLE Albums")));
        QVERIFY(!Catalog::albumOfFolder("Holidays"));
        QVERIFY(!Catalog::folderNameTaken("Holidays").has_value());
        QVERIFY(Catalog::lastError().isValid());
        QVERIFY(Catalog::lastError().databaseText().contains(QStringLiteral("Albums")));

        bool ok = true;
        QVERIFY(Catalog::run(QStringLiteral("DROP TABLE Movies")));
        QVERIFY(Catalog::profiles(&ok).isEmpty());
        QVERIFY(!ok);
        Catalog::Profile p = profile("A", "a", "s");
        QVERIFY(!Catalog::insertProfile(p));
        QCOMPARE(p.id, qint64(0));
    }

    // An existing file opens as the catalogue only when it is one: an empty file gets its
    // tables, any other file is refused with the engine's code.
    void connectingToFiles()
    {
        Catalog::close();
        const QString empty = TestEnv::scratch() + QStringLiteral("/empty");
        QFile(empty).open(QIODevice::WriteOnly);
        QVERIFY(Catalog::connect(empty));
        QVERIFY(Catalog::profiles().isEmpty());
        Catalog::Profile p = profile("A", "a", "s");
        QVERIFY(Catalog::insertProfile(p));
        Catalog::close();

        const QString notes = TestEnv::scratch() + QStringLiteral("/notes");
        QFile file(notes);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
        file.close();
        QVERIFY(!Catalog::connect(notes));
        QCOMPARE(Catalog::lastError().nativeErrorCode(), QStringLiteral("26"));
        Catalog::close();
        QVERIFY(Catalog::connect(databaseFile()));
    }

    // A profile goes by its ID alone: another one stored in the same second, with the same
    // date and time texts, stays.
    void deleteProfileById()
    {
        Catalog::Profile first = profile("A", "a.mp4", "20261212710.jpg");
        Catalog::Profile second = profile("A", "b.mp4", "20261212710b.jpg");
        Catalog::Profile other = profile("B", "c.mp4", "20261212711.jpg");
        for (Catalog::Profile *p : {&first, &second, &other})
            QVERIFY(Catalog::insertProfile(*p));
        QCOMPARE(first.theTime, second.theTime);

        QVERIFY(Catalog::deleteProfile(first.id));
        const QList<Catalog::Profile> rows = Catalog::profiles();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).id, second.id);
        QCOMPARE(rows.at(0).values(), second.values());
        QCOMPARE(rows.at(1).id, other.id);

        // No such row is no failure, and changes nothing.
        QVERIFY(Catalog::deleteProfile(first.id));
        QCOMPARE(Catalog::profiles().size(), 2);
    }

    // An album's rows and its Albums row go together; the names of other albums, however
    // quoted, are never reached.
    void deleteAlbum_data()
    {
        QTest::addColumn<QString>("album");
        QTest::newRow("plain") << "Holidays";
        QTest::newRow("apostrophe") << "Tom's";
        QTest::newRow("injection") << "x' OR '1'='1";
    }

    void deleteAlbum()
    {
        QFETCH(QString, album);
        const QStringList albums{"Holidays", "Tom's", "x' OR '1'='1", "' OR '1'='1"};
        for (const QString &name : albums) {
            QVERIFY(Catalog::insertAlbum(name, "12/12/26", "14:07:09"));
            Catalog::Profile p = profile(name, name + ".mp4", "20261212710.jpg");
            QVERIFY(Catalog::insertProfile(p));
        }

        QCOMPARE(Catalog::deleteAlbum(album), Catalog::AlbumDeletion::Deleted);
        QStringList albumsLeft;
        for (const QStringList &row : Catalog::albumRows())
            albumsLeft << row.at(0);
        QStringList moviesLeft;
        for (const Catalog::Profile &p : Catalog::profiles())
            moviesLeft << p.aName;
        QStringList expected = albums;
        expected.removeOne(album);
        QCOMPARE(albumsLeft, expected);
        QCOMPARE(moviesLeft, expected);
    }

    // A name without its Albums row is no album: its movies stay.
    void deleteAlbumWithoutItsRow()
    {
        Catalog::Profile p = profile("Stray", "a.mp4", "20261212710.jpg");
        QVERIFY(Catalog::insertProfile(p));
        QCOMPARE(Catalog::deleteAlbum("Stray"), Catalog::AlbumDeletion::NoAlbum);
        QCOMPARE(Catalog::profiles().size(), 1);
        QVERIFY(!Catalog::database().rollback()); // no transaction left open
    }

    // A statement that fails undoes the whole deletion: the movie rows deleted before it
    // come back.
    void deleteAlbumFailing()
    {
        QVERIFY(Catalog::insertAlbum("Holidays", "12/12/26", "14:07:09"));
        Catalog::Profile p = profile("Holidays", "a.mp4", "20261212710.jpg");
        QVERIFY(Catalog::insertProfile(p));
        QVERIFY(Catalog::run(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON Albums "
                                            "BEGIN SELECT RAISE(ABORT, 'albums are kept'); END")));

        QCOMPARE(Catalog::deleteAlbum("Holidays"), Catalog::AlbumDeletion::Failed);
        QVERIFY(Catalog::lastError().databaseText().contains(QStringLiteral("albums are kept")));
        QCOMPARE(Catalog::albumRows().size(), 1);
        QCOMPARE(Catalog::profiles().size(), 1);
        QCOMPARE(Catalog::profiles().at(0).values(), p.values());
    }

    // Changes made in a transaction stay only when it commits; one that goes without a
    // commit, or whose commit fails, is rolled back.
    void transactions()
    {
        Catalog::Profile p = profile("A", "a.mp4", "20261212710.jpg");
        QVERIFY(Catalog::insertProfile(p));
        {
            Catalog::Transaction transaction;
            QVERIFY(transaction.isOpen());
            QVERIFY(Catalog::deleteProfile(p.id));
            QVERIFY(Catalog::profiles().isEmpty());
        }
        QCOMPARE(Catalog::profiles().size(), 1);

        // A row another table still needs makes the commit fail (the check is deferred
        // to the commit).
        QVERIFY(Catalog::run(QStringLiteral("PRAGMA foreign_keys = ON")));
        QVERIFY(Catalog::run(
                QStringLiteral("CREATE TABLE Keeps (movie INTEGER REFERENCES Movies(ID) "
                               "DEFERRABLE INITIALLY DEFERRED)")));
        QVERIFY(Catalog::run(QStringLiteral("INSERT INTO Keeps (movie) VALUES (?)"), {p.id}));
        {
            Catalog::Transaction transaction;
            QVERIFY(Catalog::deleteProfile(p.id));
            QVERIFY(!transaction.commit());
            QVERIFY(!transaction.isOpen());
            QVERIFY(Catalog::lastError().isValid());
        }
        QCOMPARE(Catalog::profiles().size(), 1);
        QVERIFY(Catalog::run(QStringLiteral("PRAGMA foreign_keys = OFF")));

        {
            Catalog::Transaction transaction;
            QVERIFY(Catalog::run(QStringLiteral("DELETE FROM Keeps")));
            QVERIFY(Catalog::deleteProfile(p.id));
            QVERIFY(transaction.commit());
        }
        QVERIFY(Catalog::profiles().isEmpty());
    }
};

VX_CORE_TEST_MAIN(TestCatalog)
#include "tst_catalog.moc"
