// The catalogue without a window: a real SQLite file in the test's home, every statement
// bound, and a failing statement remembered as the last error.

#include "core/catalogue/Catalog.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>

namespace {

// Builds a fully filled profile whose fields are fixed apart from the album, movie and screenshot
// names; the address is derived from the movie name. The id is not set here, so a profile keeps
// its default id until insertProfile stores it. Every profile gets the same date and time texts,
// so those texts never tell two profiles apart.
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

// Every test uses this one file in the test's scratch home. init recreates it each time.
QString databaseFile()
{
    return TestEnv::scratch() + QStringLiteral("/catalogue");
}

} // namespace

class TestCatalog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The catalogue is closed before its file is removed, so no open connection is left on the old
    // file. A fresh create then gives every test empty tables. The last error is cleared so that
    // an error left by an earlier test cannot satisfy a later lastError check.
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
        // This null text must come back as the empty text, which the check on rows.at(1).mWidth
        // confirms.
        second.mWidth = QString(); // a value the report lacked
        QVERIFY(Catalog::insertProfile(first));
        QVERIFY(Catalog::insertProfile(second));
        // insertProfile writes the new row ID back into the profile. IDs are positive and grow in
        // the order the profiles are stored.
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

        // Wraps each column name in typeof(...) through a regex capture, giving "SELECT
        // typeof(aName), typeof(mName), ... FROM Movies". Every column of every row must report
        // SQLite's text type, even values that look like numbers, such as "1920".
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
        // The column enum is both the index into movieColumns and the index into values(). Their
        // lengths must agree with MovieColumnCount.
        QCOMPARE(Catalog::movieColumns().size(), int(Catalog::MovieColumnCount));
        QCOMPARE(Catalog::movieColumns().at(Catalog::SName), QStringLiteral("sName"));
        QCOMPARE(Catalog::movieColumns().at(Catalog::DSize), QStringLiteral("dSize"));
        const Catalog::Profile p = profile("A", "m", "s");
        QCOMPARE(p.values().at(Catalog::SName), QStringLiteral("s"));
        // fromValues with an explicit ID rebuilds the same texts and takes 7 as the row ID.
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
        // This text is a real stored album name, so it must find its own row.
        QTest::newRow("injection") << "x' OR '1'='1" << true;
        QTest::newRow("no such row") << "Nobody" << false;
        // No album has this name. If it were pasted into the SQL instead of bound, it would match
        // every row, so the expected result is false.
        QTest::newRow("injection that would match everything") << "' OR '1'='1" << false;
    }

    void albumLookup()
    {
        QFETCH(QString, folder);
        QFETCH(bool, found);
        // All three albums are stored before each lookup, so every row sees the others as possible
        // false matches.
        for (const char *name : {"Holidays", "Bob's", "x' OR '1'='1"})
            QVERIFY(Catalog::insertAlbum(QString::fromUtf8(name), "12/12/26", "14:07:09"));

        const std::optional<QString> album = Catalog::albumOfFolder(folder);
        QCOMPARE(album.has_value(), found);
        if (found)
            QCOMPARE(*album, folder);
        // folderNameTaken answers with an engaged optional holding false when no row matches. An
        // empty optional is kept for a failed query, as failuresAreRemembered shows.
        QCOMPARE(Catalog::folderNameTaken(folder), std::optional<bool>(found));
        QCOMPARE(Catalog::albumRows().size(), 3);
        // Album rows come in the order they were stored. Each row holds five texts: the name
        // twice, an empty field, then the date and the time.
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

        // Both profiles share one screenshot name, so only the album chooses the row.
        QCOMPARE(Catalog::profileOfScreenshot("20261212710.jpg", QString("B"))->id, inB.id);
        QCOMPARE(Catalog::profileOfScreenshot("20261212710.jpg", QString("A"))->id, inA.id);
        // With no album given, the match is the first profile stored.
        QCOMPARE(Catalog::profileOfScreenshot("20261212710.jpg", std::nullopt)->id, inA.id);
        QVERIFY(!Catalog::profileOfScreenshot("20261212710.jpg", QString("C")));
        // A screenshot name written as SQL finds nothing; it is compared as a value.
        QVERIFY(!Catalog::profileOfScreenshot("x' OR '1'='1", std::nullopt));
    }

    // A statement that fails leaves nothing behind but its error.
    void failuresAreRemembered()
    {
        // run executes the statement text as given. Once the Albums table is gone, both lookups
        // must report failure: an empty optional, not false. The engine's message, which names the
        // table, is kept as the last error.
        QVERIFY(Catalog::run(QStringLiteral("DROP TABLE Albums")));
        QVERIFY(!Catalog::albumOfFolder("Holidays"));
        QVERIFY(!Catalog::folderNameTaken("Holidays").has_value());
        QVERIFY(Catalog::lastError().isValid());
        QVERIFY(Catalog::lastError().databaseText().contains(QStringLiteral("Albums")));

        // ok starts as true, so the check that follows proves profiles() sets it to false.
        bool ok = true;
        QVERIFY(Catalog::run(QStringLiteral("DROP TABLE Movies")));
        QVERIFY(Catalog::profiles(&ok).isEmpty());
        QVERIFY(!ok);
        Catalog::Profile p = profile("A", "a", "s");
        QVERIFY(!Catalog::insertProfile(p));
        // A failed insert leaves the profile's ID at its default of 0.
        QCOMPARE(p.id, qint64(0));
    }

    // An existing file opens as the catalogue only when it is one: an empty file gets its
    // tables, any other file is refused with the engine's code.
    void connectingToFiles()
    {
        Catalog::close();
        const QString empty = TestEnv::scratch() + QStringLiteral("/empty");
        // A zero-length file is created first. connect must give it the catalogue's tables, so
        // that reading and inserting both work.
        QFile(empty).open(QIODevice::WriteOnly);
        QVERIFY(Catalog::connect(empty));
        QVERIFY(Catalog::profiles().isEmpty());
        Catalog::Profile p = profile("A", "a", "s");
        QVERIFY(Catalog::insertProfile(p));
        Catalog::close();

        const QString notes = TestEnv::scratch() + QStringLiteral("/notes");
        QFile file(notes);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A file of 4096 bytes that are not a database must be refused. The error keeps the
        // engine's native error code.
        file.write(QByteArray(4096, 'x'));
        file.close();
        QVERIFY(!Catalog::connect(notes));
        QCOMPARE(Catalog::lastError().nativeErrorCode(), QStringLiteral("26"));
        Catalog::close();
        // Leaves the catalogue connected to the usual scratch file for whatever runs next.
        QVERIFY(Catalog::connect(databaseFile()));
    }

    // A profile is found by its row ID alone; the query failing is told apart from no row.
    void profileWithId()
    {
        Catalog::Profile a = profile("A", "a.mp4", "1.jpg");
        QVERIFY(Catalog::insertProfile(a));
        bool ok = false;
        const std::optional<Catalog::Profile> found = Catalog::profileWithId(a.id, &ok);
        QVERIFY(ok);
        QVERIFY(found);
        QCOMPARE(found->id, a.id);
        QCOMPARE(found->values(), a.values());

        // An ID without a row gives no profile, yet ok stays true. ID 0, which the checks above
        // never give to a stored row, behaves the same way.
        QVERIFY(!Catalog::profileWithId(a.id + 1, &ok));
        QVERIFY(ok);
        QVERIFY(!Catalog::profileWithId(0, &ok));
        QVERIFY(ok);

        QVERIFY(Catalog::run(QStringLiteral("DROP TABLE Movies")));
        // Only a query that fails sets ok to false.
        QVERIFY(!Catalog::profileWithId(a.id, &ok));
        QVERIFY(!ok);
    }

    // The rewrite reaches the row with that ID and no other, even one stored in the same
    // second, and keeps the row's order number.
    void rewriteProfileById()
    {
        Catalog::Profile a = profile("A", "a.mp4", "1.jpg");
        Catalog::Profile b = profile("B", "b.mp4", "1.jpg");
        a.mOrder = QStringLiteral("7");
        QVERIFY(Catalog::insertProfile(a));
        QVERIFY(Catalog::insertProfile(b));
        // Both profiles come from the helper with the same date and time texts, so the row ID is
        // the only thing that can single one out.
        QCOMPARE(a.theDate, b.theDate);
        QCOMPARE(a.theTime, b.theTime);

        Catalog::Profile changed = a;
        changed.mName = QStringLiteral("Bob's 'cut'.mkv");
        // Quotes and statement text in the values are stored as written, with the table left
        // intact.
        changed.mAddress = QStringLiteral("/movies/x'); DROP TABLE Movies; --");
        changed.mWidth = QStringLiteral("640");
        changed.sName = QString(); // a null text is stored as the empty text
        // The rewrite ignores the order number: the row keeps its 7, as the check below shows.
        changed.mOrder = QStringLiteral("99");
        QCOMPARE(Catalog::rewriteProfile(changed), Catalog::Rewrite::Done);

        const QList<Catalog::Profile> rows = Catalog::profiles();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).id, a.id);
        QCOMPARE(rows.at(0).mName, changed.mName);
        QCOMPARE(rows.at(0).mAddress, changed.mAddress);
        QCOMPARE(rows.at(0).mWidth, QStringLiteral("640"));
        QCOMPARE(rows.at(0).mOrder, QStringLiteral("7"));
        // Confirms that the null screenshot name was stored as text and not as SQL NULL.
        QSqlQuery query = Catalog::newQuery();
        QVERIFY(Catalog::exec(
                query, QStringLiteral("SELECT typeof(sName) FROM Movies WHERE ID = ?"), {a.id}));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), QStringLiteral("text"));
        QCOMPARE(rows.at(1).values(), b.values());
        QCOMPARE(rows.at(1).id, b.id);
    }

    void rewriteProfileWithoutRow()
    {
        Catalog::Profile a = profile("A", "a.mp4", "1.jpg");
        QVERIFY(Catalog::insertProfile(a));
        Catalog::Profile ghost = a;
        ghost.id = a.id + 1;
        ghost.mName = QStringLiteral("ghost.mp4");
        // Neither an ID past the last row nor ID 0 reaches a row. The stored row keeps its values.
        QCOMPARE(Catalog::rewriteProfile(ghost), Catalog::Rewrite::NotFound);
        ghost.id = 0;
        QCOMPARE(Catalog::rewriteProfile(ghost), Catalog::Rewrite::NotFound);
        QCOMPARE(Catalog::profiles().at(0).values(), a.values());
        // No transaction is left open: the next statement is durable on its own.
        QVERIFY(Catalog::database().transaction());
        QVERIFY(Catalog::database().rollback());
    }

    // An update the database refuses leaves the row as it was, with the reason remembered.
    void rewriteProfileRefused()
    {
        Catalog::Profile a = profile("A", "a.mp4", "1.jpg");
        QVERIFY(Catalog::insertProfile(a));
        // The trigger makes every update of Movies fail, carrying its own message.
        QVERIFY(Catalog::run(QStringLiteral("CREATE TRIGGER frozen BEFORE UPDATE ON Movies "
                                            "BEGIN SELECT RAISE(FAIL, 'profiles are frozen'); "
                                            "END")));
        Catalog::Profile changed = a;
        changed.mName = QStringLiteral("other.mp4");
        QCOMPARE(Catalog::rewriteProfile(changed), Catalog::Rewrite::Failed);
        // The last error holds the trigger's message exactly.
        QCOMPARE(Catalog::lastError().databaseText(), QStringLiteral("profiles are frozen"));
        QCOMPARE(Catalog::profiles().at(0).values(), a.values());
        QVERIFY(Catalog::database().transaction());
        QVERIFY(Catalog::database().rollback());
    }

    // A commit that cannot take the file (another reader holds it) is rolled back: the row
    // keeps its old values once the reader lets go.
    void rewriteProfileCommitFails()
    {
        Catalog::Profile a = profile("A", "a.mp4", "1.jpg");
        QVERIFY(Catalog::insertProfile(a));
        Catalog::Profile changed = a;
        changed.mName = QStringLiteral("other.mp4");
        {
            // A second connection, named "reader", opens a transaction and reads a row from the
            // same file. That open read keeps the catalogue's write from committing. The reader's
            // busy timeout is zero.
            QSqlDatabase reader =
                    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("reader"));
            reader.setDatabaseName(databaseFile());
            reader.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
            QVERIFY(reader.open());
            QVERIFY(reader.transaction());
            QSqlQuery reading(reader);
            QVERIFY(reading.exec(QStringLiteral("SELECT mName FROM Movies")));
            QVERIFY(reading.next());

            QCOMPARE(Catalog::rewriteProfile(changed), Catalog::Rewrite::Failed);
            QVERIFY2(Catalog::lastError().databaseText().contains(QStringLiteral("locked")),
                     qPrintable(Catalog::lastError().text()));

            // The read is finished and rolled back so that the reader lets go of the file. The
            // block then ends, destroying reader and reading before removeDatabase drops the named
            // connection.
            reading.finish();
            QVERIFY(reader.rollback());
            reader.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("reader"));
        // With the reader gone, the row must still hold the values it had before the failed
        // rewrite.
        QCOMPARE(Catalog::profiles().at(0).values(), a.values());
        QVERIFY(Catalog::database().transaction());
        QVERIFY(Catalog::database().rollback());
    }
    // Counting is the database's: every profile, or one album's, whatever its name holds.
    void movieCounts()
    {
        // Five profiles are stored, three of them in "Bob's", and one album whose name is itself
        // SQL text.
        for (const char *album : {"Bob's", "Bob's", "Holidays", "x' OR '1'='1", "Bob's"}) {
            Catalog::Profile p = profile(QString::fromUtf8(album), "m.mp4", "s.jpg");
            QVERIFY(Catalog::insertProfile(p));
        }
        QCOMPARE(Catalog::movieCount(), std::optional<qint64>(5));
        QCOMPARE(Catalog::albumMovieCount("Bob's"), std::optional<qint64>(3));
        QCOMPARE(Catalog::albumMovieCount("Holidays"), std::optional<qint64>(1));
        QCOMPARE(Catalog::albumMovieCount("x' OR '1'='1"), std::optional<qint64>(1));
        // A name nobody stored counts 0 movies, as an engaged optional. It does not count as a
        // failure, and it does not match every row.
        QCOMPARE(Catalog::albumMovieCount("' OR '1'='1"), std::optional<qint64>(0));
        QCOMPARE(Catalog::albumMovieCount("Empty"), std::optional<qint64>(0));

        // With the table gone, both counts come back empty and the error is remembered.
        QVERIFY(Catalog::run(QStringLiteral("DROP TABLE Movies")));
        QVERIFY(!Catalog::movieCount());
        QVERIFY(!Catalog::albumMovieCount("Bob's"));
        QVERIFY(Catalog::lastError().isValid());
    }

    void albumProfiles()
    {
        for (const char *album : {"Bob's", "Other", "Bob's"}) {
            // The album name doubles as the movie name, so the rows found show which album they
            // came from.
            Catalog::Profile p = profile(QString::fromUtf8(album), album, "s.jpg");
            QVERIFY(Catalog::insertProfile(p));
        }
        bool ok = false;
        const QList<Catalog::Profile> rows = Catalog::albumProfiles("Bob's", &ok);
        QVERIFY(ok);
        QCOMPARE(rows.size(), 2);
        QVERIFY(rows.at(0).id < rows.at(1).id);
        QCOMPARE(rows.at(0).aName, QStringLiteral("Bob's"));
        // SQL text that matches no album gives an empty list with ok still true.
        QVERIFY(Catalog::albumProfiles("' OR '1'='1", &ok).isEmpty());
        QVERIFY(ok);
    }

    void albumProfilesByNumber_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QStringList>("descending");
        QTest::addColumn<QStringList>("ascending");

        const int width = Catalog::MWidth;
        const int size = Catalog::DSize;
        // Movies m0, m1, ... in the order stored, each with its value of the column.
        QTest::newRow("widths as numbers")
                << width << QStringList{"1920", "720", "1280"} << QStringList{"m0", "m2", "m1"}
                << QStringList{"m1", "m2", "m0"};
        // As texts, "99000000" would sort above both others. As numbers, the order descending is
        // 1200000000, 734003200, 99000000.
        QTest::newRow("sizes of different lengths")
                << size << QStringList{"99000000", "1200000000", "734003200"}
                << QStringList{"m1", "m2", "m0"} << QStringList{"m0", "m2", "m1"};
        QTest::newRow("sizes beyond 32 bits")
                << size << QStringList{"3221225472", "4294967296", "2147483648"}
                << QStringList{"m1", "m0", "m2"} << QStringList{"m2", "m0", "m1"};
        QTest::newRow("ties keep the order stored, either way")
                << width << QStringList{"720", "1920", "720", "1920"}
                << QStringList{"m1", "m3", "m0", "m2"} << QStringList{"m0", "m2", "m1", "m3"};
        // The empty text and "abc" both count as 0, tying below 5 and keeping their stored order
        // m0, m1 in both directions.
        QTest::newRow("no number counts as 0")
                << width << QStringList{"", "abc", "5"} << QStringList{"m2", "m0", "m1"}
                << QStringList{"m0", "m1", "m2"};
        // "12abc" counts as 12, "11.5" keeps its decimal and " 13" is read past its leading space.
        // Descending this gives 13, 12, 11.5, that is m2, m0, m1.
        QTest::newRow("number then text, decimals")
                << size << QStringList{"12abc", "11.5", " 13"} << QStringList{"m2", "m0", "m1"}
                << QStringList{"m1", "m0", "m2"};
    }

    void albumProfilesByNumber()
    {
        QFETCH(int, column);
        QFETCH(QStringList, values);
        QFETCH(QStringList, descending);
        QFETCH(QStringList, ascending);
        const QString album = QStringLiteral("Bob's");
        // The column is chosen by index, so each profile is built by overwriting that one text in
        // values() and rebuilding with fromValues.
        for (int i = 0; i < values.size(); ++i) {
            Catalog::Profile p = profile(album, QStringLiteral("m%1").arg(i), "s.jpg");
            QStringList fields = p.values();
            fields[column] = values.at(i);
            p = Catalog::Profile::fromValues(fields);
            QVERIFY(Catalog::insertProfile(p));
        }
        // A movie of another album never takes part.
        Catalog::Profile other = profile("Other", "other", "s.jpg");
        // This movie's value is larger than any in the rows, so it would head every descending
        // list if the album filter were lost.
        other.mWidth = other.dSize = QStringLiteral("999999999999");
        QVERIFY(Catalog::insertProfile(other));

        // A failed read gives the list {"failed"}, so the comparison shows the failure instead of
        // an empty list.
        const auto names = [&](Catalog::SortOrder order) {
            bool ok = false;
            QStringList result;
            const auto rows =
                    Catalog::albumProfilesByNumber(album, Catalog::MovieColumn(column), order, &ok);
            for (const Catalog::Profile &p : rows)
                result << p.mName;
            return ok ? result : QStringList{"failed"};
        };
        QCOMPARE(names(Catalog::SortOrder::Descending), descending);
        QCOMPARE(names(Catalog::SortOrder::Ascending), ascending);
    }

    void albumProfilesByNumberFailure()
    {
        QVERIFY(Catalog::run(QStringLiteral("DROP TABLE Movies")));
        bool ok = true;
        QVERIFY(Catalog::albumProfilesByNumber(
                        "A", Catalog::MWidth, Catalog::SortOrder::Ascending, &ok)
                        .isEmpty());
        // The failed read returns no rows and reports the failure through ok.
        QVERIFY(!ok);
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

        // The first profile goes, while the second, with the same album, date and time texts,
        // stays.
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
        // The fourth stored name, "' OR '1'='1", is never deleted in any row. A spliced statement
        // with that condition would reach every album.
        QTest::newRow("injection") << "x' OR '1'='1";
    }

    void deleteAlbum()
    {
        QFETCH(QString, album);
        // Every album gets both an Albums row and one movie. After the deletion, both lists must
        // equal the stored names minus the deleted one, in the order stored.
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
        // The name has movies but no Albums row, so deleteAlbum answers NoAlbum and deletes
        // nothing.
        QCOMPARE(Catalog::deleteAlbum("Stray"), Catalog::AlbumDeletion::NoAlbum);
        QCOMPARE(Catalog::profiles().size(), 1);
        // rollback fails when no transaction is open, which proves deleteAlbum did not leave one
        // open.
        QVERIFY(!Catalog::database().rollback()); // no transaction left open
    }

    // A statement that fails undoes the whole deletion: the movie rows deleted before it
    // come back.
    void deleteAlbumFailing()
    {
        QVERIFY(Catalog::insertAlbum("Holidays", "12/12/26", "14:07:09"));
        Catalog::Profile p = profile("Holidays", "a.mp4", "20261212710.jpg");
        QVERIFY(Catalog::insertProfile(p));
        // The trigger aborts the deletion of the Albums row, a step that comes after the album's
        // movie rows are deleted.
        QVERIFY(Catalog::run(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON Albums "
                                            "BEGIN SELECT RAISE(ABORT, 'albums are kept'); END")));

        // The deletion reports Failed, and both the Albums row and the movie row are there
        // afterwards with their values.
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
            // Leaving this block without a commit rolls the deletion back, so the profile is
            // counted again afterwards.
            Catalog::Transaction transaction;
            QVERIFY(transaction.isOpen());
            QVERIFY(Catalog::deleteProfile(p.id));
            QVERIFY(Catalog::profiles().isEmpty());
        }
        QCOMPARE(Catalog::profiles().size(), 1);

        // A row another table still needs makes the commit fail (the check is deferred
        // to the commit).
        QVERIFY(Catalog::run(QStringLiteral("PRAGMA foreign_keys = ON")));
        // Keeps points at the profile through a deferred foreign key. Deleting the movie therefore
        // passes at once, and only the commit meets the check.
        QVERIFY(Catalog::run(
                QStringLiteral("CREATE TABLE Keeps (movie INTEGER REFERENCES Movies(ID) "
                               "DEFERRABLE INITIALLY DEFERRED)")));
        QVERIFY(Catalog::run(QStringLiteral("INSERT INTO Keeps (movie) VALUES (?)"), {p.id}));
        {
            Catalog::Transaction transaction;
            QVERIFY(Catalog::deleteProfile(p.id));
            // A failed commit leaves the transaction closed and the error remembered, and the
            // deletion is undone.
            QVERIFY(!transaction.commit());
            QVERIFY(!transaction.isOpen());
            QVERIFY(Catalog::lastError().isValid());
        }
        QCOMPARE(Catalog::profiles().size(), 1);
        // Foreign keys are switched off again outside any transaction.
        QVERIFY(Catalog::run(QStringLiteral("PRAGMA foreign_keys = OFF")));

        {
            Catalog::Transaction transaction;
            // Once the referencing row is cleared in the same transaction, the commit succeeds and
            // the deletion stays.
            QVERIFY(Catalog::run(QStringLiteral("DELETE FROM Keeps")));
            QVERIFY(Catalog::deleteProfile(p.id));
            QVERIFY(transaction.commit());
        }
        QVERIFY(Catalog::profiles().isEmpty());
    }

    // The IDs come in the order of storing, as profiles() gives the profiles; a failed
    // reading gives none and says so.
    void movieIdsInStoringOrder()
    {
        bool ok = false;
        // An empty table gives no IDs, and that is still a success.
        QVERIFY(Catalog::movieIds(&ok).isEmpty());
        QVERIFY(ok);
        for (int i = 0; i < 4; ++i) {
            Catalog::Profile p = profile("A", QStringLiteral("m%1.mp4").arg(i), "s.jpg");
            QVERIFY(Catalog::insertProfile(p));
        }
        // A deleted row leaves a gap, and VACUUM follows. Whatever IDs remain, movieIds must list
        // them as profiles() does.
        QVERIFY(Catalog::run(QStringLiteral("DELETE FROM Movies WHERE mName = ?"), {"m2.mp4"}));
        QVERIFY(Catalog::run(QStringLiteral("VACUUM")));

        QList<qint64> expected;
        for (const Catalog::Profile &p : Catalog::profiles())
            expected.append(p.id);
        QCOMPARE(Catalog::movieIds(&ok), expected);
        QVERIFY(ok);

        QVERIFY(Catalog::run(QStringLiteral("DROP TABLE Movies")));
        QVERIFY(Catalog::movieIds(&ok).isEmpty());
        QVERIFY(!ok);
    }

    // Profiles by ID come in the order asked, whatever it is, with the texts profiles()
    // gives; an ID without a row, or asked again, is left out. More IDs than one statement
    // binds are read all the same.
    void profilesWithIds()
    {
        bool ok = false;
        QVERIFY(Catalog::profilesWithIds({}, &ok).ids.isEmpty());
        QVERIFY(ok);

        // The 1200 inserts share one transaction, which must commit.
        Catalog::Transaction transaction;
        for (int i = 0; i < 1200; ++i) {
            Catalog::Profile p = profile(i % 2 ? "Bob's" : "A",
                                         QStringLiteral("m%1.mp4").arg(i),
                                         QStringLiteral("s%1.jpg").arg(i));
            QVERIFY(Catalog::insertProfile(p));
        }
        QVERIFY(transaction.commit());
        const QList<Catalog::Profile> stored = Catalog::profiles();
        QHash<qint64, QStringList> texts;
        for (const Catalog::Profile &p : stored)
            texts.insert(p.id, p.values());

        const qint64 first = stored.first().id;
        const qint64 missing = stored.last().id + 10;
        // The list asks for an ID without a row and asks for first twice. The result keeps the
        // asked order, leaves out the missing ID, and keeps only the first time first is asked.
        const QList<qint64> asked{first + 5, first, missing, first + 1199, first, first + 2};
        Catalog::ProfileTable table = Catalog::profilesWithIds(asked, &ok);
        QVERIFY(ok);
        QCOMPARE(table.ids, (QList<qint64>{first + 5, first, first + 1199, first + 2}));
        QCOMPARE(table.values.size(), table.ids.size());
        // Each returned row must hold exactly the texts profiles() gave for that ID.
        for (int k = 0; k < table.ids.size(); ++k)
            QCOMPARE(table.values.at(k), texts.value(table.ids.at(k)));

        // All 1200 IDs are asked for in reverse order, more than one statement binds, and they
        // must still come back whole and in that order.
        QList<qint64> all;
        for (const Catalog::Profile &p : stored)
            all.prepend(p.id);
        table = Catalog::profilesWithIds(all, &ok);
        QVERIFY(ok);
        QCOMPARE(table.ids, all);
        QCOMPARE(table.values.last(), stored.first().values());

        QVERIFY(Catalog::run(QStringLiteral("DROP TABLE Movies")));
        // A failed read gives no IDs and no texts, and ok is false.
        table = Catalog::profilesWithIds(asked, &ok);
        QVERIFY(!ok);
        QVERIFY(table.ids.isEmpty());
        QVERIFY(table.values.isEmpty());
    }
};

VX_CORE_TEST_MAIN(TestCatalog)
#include "tst_catalog.moc"
