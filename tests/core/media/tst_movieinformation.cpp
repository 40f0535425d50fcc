// The information panel's lines as text, without a window.

#include "core/media/MediaInfo.h"
#include "core/media/MovieInformation.h"
#include "support/TestEnv.h"

namespace {

// A report row as the tool prints it, its label padded to 41 columns.
QString row(const QString &name, const QString &value)
{
    // The same 41-column row that mediainfo prints, used to build the reports below.
    return name.leftJustified(41, QLatin1Char(' ')) + QStringLiteral(": ") + value;
}

} // namespace

class TestMovieInformation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dataSize_data()
    {
        QTest::addColumn<qint64>("length");
        QTest::addColumn<QString>("line");
        // Below 1024 the size is printed in whole bytes. From 1024 on it is divided into KB, MB,
        // GB or TB with two decimals and thousands separators.
        QTest::newRow("0") << qint64(0) << "Data size: 0 bytes";
        QTest::newRow("1,023") << qint64(1023) << "Data size: 1023 bytes";
        QTest::newRow("1,024") << qint64(1024) << "Data size: 1.00 KB";
        // 1048575 is one byte short of 1 MB, so it stays in KB. 1048575 / 1024 = 1023.999…, which
        // prints as "1,024.00 KB".
        QTest::newRow("1,048,575") << qint64(1048575) << "Data size: 1,024.00 KB";
        QTest::newRow("1,048,576") << qint64(1048576) << "Data size: 1.00 MB";
        QTest::newRow("4 GiB") << qint64(4294967296) << "Data size: 4.00 GB";
        QTest::newRow("2^40") << (qint64(1) << 40) << "Data size: 1.00 TB";
        // 2^50 bytes is beyond the TB row and prints "N/A".
        QTest::newRow("2^50") << (qint64(1) << 50) << "Data size: N/A";
    }

    void dataSize()
    {
        QFETCH(qint64, length);
        QFETCH(QString, line);
        QCOMPARE(MovieInformation::dataSizeLine(length), line);
    }

    void reportLines_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("lines");
        // Only four lines are built. "Frame rate mode" and "Overall bit rate" are not taken for
        // "Frame rate" and "Bit rate". The values lose their blanks but keep units such as "Kbps",
        // except the dimensions, which are shown as width x height in px.
        QTest::newRow("values cleaned") << QStringList{"General",
                                                       row("Duration", "1 min 30 s"),
                                                       row("Overall bit rate", "2 000 kb/s"),
                                                       "",
                                                       "Video",
                                                       row("Bit rate", "1 234 Kbps"),
                                                       row("Width", "1 280 pixels"),
                                                       row("Height", "720 pixels"),
                                                       row("Frame rate mode", "Constant"),
                                                       row("Frame rate", "25.000 fps")}
                                        << QStringList{"Movie duration: 1min30s",
                                                       "Video bit rate: 1234Kbps",
                                                       "Dimensions: 1280 x 720 px",
                                                       "Frame rate: 25.000"};
        // The first row with the label wins, whatever section it stands in.
        QTest::newRow("sound's bit rate first") << QStringList{"Audio",
                                                               row("Bit rate", "128 kb/s"),
                                                               "Video",
                                                               row("Bit rate", "900 kb/s")}
                                                << QStringList{"Movie duration: ",
                                                               "Video bit rate: 128kb/s",
                                                               "Dimensions:  x  px",
                                                               "Frame rate: "};
        // With no rows, every line keeps its label and shows empty values, as in "Dimensions:  x
        // px".
        QTest::newRow("empty report") << QStringList{}
                                      << QStringList{"Movie duration: ",
                                                     "Video bit rate: ",
                                                     "Dimensions:  x  px",
                                                     "Frame rate: "};
    }

    void reportLines()
    {
        QFETCH(QStringList, rows);
        QFETCH(QStringList, lines);
        // reportLines works from the parsed Report, so it follows the same first-row-wins rule as
        // MediaInfo.
        const MovieInformation::ReportLines shown =
                MovieInformation::reportLines(MediaInfo::parse(rows.join(QLatin1Char('\n'))));
        QCOMPARE(QStringList({shown.duration, shown.bitRate, shown.dimensions, shown.frameRate}),
                 lines);
    }

    void trackLines_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("shown");
        QTest::newRow("0") << 0 << "0";
        QTest::newRow("2") << 2 << "2";
        QTest::newRow("49") << 49 << "49";
        // Up to 49 the count is shown as a number. At 50 it gives way to "---".
        QTest::newRow("50, no count") << 50 << "---";
    }

    void trackLines()
    {
        QFETCH(int, count);
        QFETCH(QString, shown);
        // Video and audio track lines follow the same rule and differ only in their label.
        QCOMPARE(MovieInformation::videoTrackLine(count), "No. of video track(s): " + shown);
        QCOMPARE(MovieInformation::soundTrackLine(count), "No. of audio track(s): " + shown);
    }

    void heading()
    {
        // The name is put after "Album: " exactly as given, quote included.
        QCOMPARE(MovieInformation::headingLine(QStringLiteral("Bob's clip.mp4")),
                 QStringLiteral("Album: Bob's clip.mp4"));
    }
};

VX_CORE_TEST_MAIN(TestMovieInformation)
#include "tst_movieinformation.moc"
