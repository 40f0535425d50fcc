// The statistics panel's lines as text, without a window.

#include "core/catalogue/AlbumStatistics.h"
#include "support/TestEnv.h"

using AlbumStatistics::Extreme;

namespace {

// Scans the whole extremes table for the entry whose button name matches exactly, by C-string
// comparison, and returns a reference into that table. A name with no entry ends the test run
// through qFatal, so a misspelt row in extremeLines_data fails loudly instead of going on with
// some arbitrary entry.
const Extreme &extreme(const char *button)
{
    for (const Extreme &e : AlbumStatistics::extremes()) {
        if (qstrcmp(e.button, button) == 0)
            return e;
    }
    qFatal("no extreme %s", button);
}

} // namespace

class TestAlbumStatistics : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The album name is put into its line as given, apostrophe included. The count line keeps the
    // same wording whether the album holds no movies, some of them or all of them.
    void headLines()
    {
        QCOMPARE(AlbumStatistics::albumLine(QStringLiteral("Bob's")),
                 QStringLiteral("Album: Bob's"));
        QCOMPARE(AlbumStatistics::countLine(5, 12),
                 QStringLiteral("No. of movies: 5 out of 12 movies in total"));
        QCOMPARE(AlbumStatistics::countLine(0, 3),
                 QStringLiteral("No. of movies: 0 out of 3 movies in total"));
        QCOMPARE(AlbumStatistics::countLine(1234, 1234),
                 QStringLiteral("No. of movies: 1234 out of 1234 movies in total"));
    }

    // Each row gives the size texts of an album's movies and the line expected for their sum. The
    // unit changes at 1024: 1023 bytes stays in bytes, while 1024 becomes 1.00 KB and 1536 becomes
    // 1536 / 1024 = 1.50 KB, always with two decimals.
    void totalSize_data()
    {
        QTest::addColumn<QStringList>("sizes");
        QTest::addColumn<QString>("line");
        const QString gib = QStringLiteral("1073741824");
        QTest::newRow("no movies") << QStringList{} << "Total data size in this album: 0 bytes";
        QTest::newRow("1023 bytes")
                << QStringList{"1000", "23"} << "Total data size in this album: 1023 bytes";
        QTest::newRow("1024 bytes")
                << QStringList{"1000", "24"} << "Total data size in this album: 1.00 KB";
        QTest::newRow("1536 bytes")
                << QStringList{"1536"} << "Total data size in this album: 1.50 KB";
        // Beyond 32 bits the sum goes on in 64.
        QTest::newRow("3 GiB") << QStringList{gib, gib, gib}
                               << "Total data size in this album: 3.00 GB";
        // "abc" and the empty text add nothing, but "2048 bytes" still adds 2048, which is what
        // makes the line read 2.00 KB. A leading number is read and the text after it is ignored.
        QTest::newRow("text that is no number counts 0")
                << QStringList{"abc", "", "2048 bytes"} << "Total data size in this album: 2.00 KB";
        // The sum here is 1125899906842623 + 1 = 2^50 bytes, which is 1024 terabytes. At that size
        // the line no longer holds a number and reads "N/A".
        QTest::newRow("1024 terabytes") << QStringList{"1125899906842623", "1"} << "N/A";
        // Sizes edited by hand past the 64-bit range: the sum grows, it never wraps round to
        // a negative or a small number.
        QTest::newRow("a size edited to 1e19") << QStringList{"1e19"} << "N/A";
        // Each size fits in a signed 64-bit integer, but 9e18 + 9e18 = 1.8e19 passes 2^63 - 1
        // (about 9.22e18). The expected "N/A" shows that the sum did not wrap round.
        QTest::newRow("two sizes whose sum passes 2^63")
                << QStringList{"9000000000000000000", "9000000000000000000"} << "N/A";
        QTest::newRow("2^64 and a kilobyte")
                << QStringList{"18446744073709551616", "1024"} << "N/A";
    }

    // The sum from totalSize is fed straight into totalSizeLine, so each row checks the parsing,
    // the adding and the formatting together.
    void totalSize()
    {
        QFETCH(QStringList, sizes);
        QFETCH(QString, line);
        QCOMPARE(AlbumStatistics::totalSizeLine(AlbumStatistics::totalSize(sizes)), line);
    }

    // Widths and heights appear exactly as stored, so "0720" keeps its leading zero. Sizes are
    // read as numbers and grouped by thousands with commas. Each line ends with the movie's name
    // in brackets.
    void extremeLines_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("line");
        QTest::newRow("max width") << "MaxWidthButton1"
                                   << "Big.mov"
                                   << "1920"
                                   << "Max width: 1920 px (Big.mov)";
        QTest::newRow("min height, as stored") << "MinHeightButton1"
                                               << "Bob's clip.mp4"
                                               << "0720"
                                               << "Min height: 0720 px (Bob's clip.mp4)";
        QTest::newRow("max size, grouped") << "MaxSizeButton1"
                                           << "a.mp4"
                                           << "734003200"
                                           << "Max size: 734,003,200 byes (a.mp4)";
        QTest::newRow("min size below a thousand") << "MinSizeButton1"
                                                   << "b.mp4"
                                                   << "999"
                                                   << "Min size: 999 byes (b.mp4)";
        // 3221225472 is beyond 32 bits and is still grouped whole, as 3,221,225,472.
        QTest::newRow("size beyond 32 bits") << "MaxSizeButton1"
                                             << "c.mp4"
                                             << "3221225472"
                                             << "Max size: 3,221,225,472 byes (c.mp4)";
        // A size text with no number in it shows as 0, as in the total.
        QTest::newRow("size that is no number") << "MinSizeButton1"
                                                << "d.mp4"
                                                << "abc"
                                                << "Min size: 0 byes (d.mp4)";
    }

    void extremeLines()
    {
        QFETCH(QString, button);
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(QString, line);
        // qPrintable's pointer only lives until the end of this statement, which is long enough
        // for extreme() to compare it. The reference it returns points into the table and does not
        // depend on that pointer.
        QCOMPARE(AlbumStatistics::extremeLine(extreme(qPrintable(button)), name, value), line);
    }

    // The six in the order the panel fills its lines, each ordering its own column.
    void extremesTable()
    {
        using Catalog::SortOrder;
        // The six entries are checked by index, so their order in the table counts as much as
        // their contents.
        const auto &table = AlbumStatistics::extremes();
        const char *buttons[] = {"MaxWidthButton1",
                                 "MaxHeightButton1",
                                 "MinWidthButton1",
                                 "MinHeightButton1",
                                 "MaxSizeButton1",
                                 "MinSizeButton1"};
        const Catalog::MovieColumn columns[] = {Catalog::MWidth,
                                                Catalog::MHeight,
                                                Catalog::MWidth,
                                                Catalog::MHeight,
                                                Catalog::DSize,
                                                Catalog::DSize};
        const SortOrder orders[] = {SortOrder::Descending,
                                    SortOrder::Descending,
                                    SortOrder::Ascending,
                                    SortOrder::Ascending,
                                    SortOrder::Descending,
                                    SortOrder::Ascending};
        // Each entry must give its button name, the column it sorts and the direction, Descending
        // for a Max line and Ascending for a Min line.
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(table.at(i).button, buttons[i]);
            QCOMPARE(table.at(i).column, columns[i]);
            QCOMPARE(table.at(i).order, orders[i]);
        }
    }

    void listRow()
    {
        // fromValues takes the thirteen texts in table order: album, movie name, address, order
        // number, width, height, duration, frame rate, screenshot, second duration, size, date and
        // time.
        const Catalog::Profile p = Catalog::Profile::fromValues({"Album",
                                                                 "m.mp4",
                                                                 "/m.mp4",
                                                                 "1",
                                                                 "320",
                                                                 "240",
                                                                 "3s",
                                                                 "25",
                                                                 "s.jpg",
                                                                 "3",
                                                                 "2048",
                                                                 "12/12/26",
                                                                 "14:00:00"});
        // The list row leaves out the album, the address, the order number and the screenshot
        // name. It keeps the other nine texts in their table order.
        QCOMPARE(AlbumStatistics::listRow(p),
                 QStringList(
                         {"m.mp4", "320", "240", "3s", "25", "3", "2048", "12/12/26", "14:00:00"}));
    }
};

VX_CORE_TEST_MAIN(TestAlbumStatistics)
#include "tst_albumstatistics.moc"
