/*
 * Tests MediaInfo, which reads a Report from the printed text of the mediainfo tool, together with
 * the helpers that Report is built from. initTestCase makes three small movies in a scratch
 * folder, and the tests that run the tool read these or copies of them, so it must run first. The
 * other tests feed hand-built rows to parse, scanLabel, label, normaliseRow, textLines,
 * sectionCount and displayedSize. The rules they fix are these: the first row whose padded label
 * matches wins. Blanks, colons and the unit are stripped from its value. A label never matches as
 * part of a longer field name.
 */
#include "core/media/MediaInfo.h"
#include "core/platform/ToolRunner.h"
#include "core/text/TextLines.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

// Rows as mediainfo 23.04 prints them (labels padded to 41 columns) and as the older
// 33-column layout had them; both must read alike.
static QString row41(const QString &name, const QString &value)
{
    // leftJustified pads without cutting, so a name longer than the width still gets ": " right
    // after it.
    return name.leftJustified(41, QLatin1Char(' ')) + QStringLiteral(": ") + value;
}

static QString row33(const QString &name, const QString &value)
{
    return name.leftJustified(33, QLatin1Char(' ')) + QStringLiteral(": ") + value;
}

class TestMediaInfo : public QObject
{
    Q_OBJECT

    QString m_folder;
    // Paths of the movies initTestCase makes. m_mp4 is also the source that rotatedMovie re-muxes
    // and that the name tests copy.
    QString m_mp4;
    QString m_avi;
    QString m_short;

    // Removes any file left at the name first, because QFile::copy does not overwrite. Returns the
    // empty string when the copy fails, which callers check.
    QString movieCopy(const QString &name, const QString &source)
    {
        const QString path = QDir(m_folder).filePath(name);
        QFile::remove(path);
        return QFile::copy(source, path) ? path : QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_folder = TestEnv::scratch() + QStringLiteral("/mediainfo");
        QVERIFY(QDir().mkpath(m_folder));
        m_mp4 = m_folder + QStringLiteral("/movie.mp4");
        m_avi = m_folder + QStringLiteral("/movie.avi");
        m_short = m_folder + QStringLiteral("/short.mp4");
        // makeMovie returns the empty string on success, so comparing with QString() prints the
        // reason for any failure.
        QCOMPARE(TestEnv::makeMovie(m_mp4), QString());
        QCOMPARE(TestEnv::makeMovie(m_avi), QString());
        // The extra argument is the length in seconds. The short movie gives the 520 ms row below.
        QCOMPARE(TestEnv::makeMovie(m_short, 0.5), QString());
    }

    void realReport_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("duration");

        // The tool prints "3 s 0 ms". With its blanks removed, the value reads "3s0ms".
        QTest::newRow("MP4, H.264, 3 s") << QStringLiteral("movie.mp4") << QStringLiteral("3s0ms");
        QTest::newRow("AVI, 3 s") << QStringLiteral("movie.avi") << QStringLiteral("3s0ms");
        // mediainfo counts the last frame's time as well: 13 frames at 25 fps.
        QTest::newRow("MP4, 0.5 s") << QStringLiteral("short.mp4") << QStringLiteral("520ms");
    }

    void realReport()
    {
        QFETCH(QString, file);
        QFETCH(QString, duration);

        const MediaInfo::Report report = MediaInfo::read(QDir(m_folder).filePath(file));
        // ran says the tool was started and finished, whatever it found.
        QVERIFY(report.ran);
        QCOMPARE(report.duration, duration);
        QCOMPARE(report.width, QStringLiteral("320"));
        QCOMPARE(report.height, QStringLiteral("240"));
        // The tool prints "25.000 FPS"; the unit goes whatever its letter case.
        QCOMPARE(report.frameRate, QStringLiteral("25.000"));

        // The report is kept as printed, its rows are its lines in order.
        QVERIFY(report.text.contains(row41(QStringLiteral("Width"), QStringLiteral("320 pixels"))));
        QCOMPARE(report.rows.first(), QStringLiteral("General"));
        // rows must equal textLines of the printed text, so no line is dropped, trimmed or
        // reordered.
        QCOMPARE(report.rows, textLines(report.text));
        QVERIFY(report.rows.contains(
                row41(QStringLiteral("Complete name"), QDir(m_folder).filePath(file))));

        // The same scan serves other labels: "Bit rate" is not "Overall bit rate", which
        // stands before it in the report.
        const QString bitRate = report.value(QStringLiteral("Bit rate"));
        // Here the unit stays: "134 kb/s" loses only its blanks. The pattern therefore wants
        // digits followed directly by "kb/s".
        QVERIFY2(QRegularExpression(QStringLiteral("^[0-9]+kb/s$")).match(bitRate).hasMatch(),
                 qPrintable(bitRate));
        QVERIFY(!report.value(QStringLiteral("Overall bit rate")).isEmpty());
        QCOMPARE(report.value(QStringLiteral("Complete name")), QDir(m_folder).filePath(file));
        // A label that appears in no row gives the null string, not an error.
        QCOMPARE(report.value(QStringLiteral("No such field")), QString());
    }

    // A movie re-muxed with a rotation, as phones record them: the report gives the stored
    // size and the rotation, and the displayed size is the stored one turned.
    void rotatedMovie_data()
    {
        QTest::addColumn<QString>("rotate");
        QTest::addColumn<bool>("quarterTurn");
        QTest::newRow("90") << "90" << true;
        QTest::newRow("270") << "270" << true;
        QTest::newRow("180") << "180" << false;
    }

    void rotatedMovie()
    {
        QFETCH(QString, rotate);
        QFETCH(bool, quarterTurn);
        const QString path = m_folder + QStringLiteral("/rotated%1.mp4").arg(rotate);
        // ffmpeg's "-c copy" re-muxes without re-encoding, and "-metadata:s:v:0" sets the rotate
        // tag on the first video stream. The frames and the stored 320x240 size stay the same.
        const ToolRunner::Result made = ToolRunner::runTool(QStringLiteral("ffmpeg"),
                                                            {QStringLiteral("-nostdin"),
                                                             QStringLiteral("-y"),
                                                             QStringLiteral("-loglevel"),
                                                             QStringLiteral("error"),
                                                             QStringLiteral("-i"),
                                                             m_mp4,
                                                             QStringLiteral("-c"),
                                                             QStringLiteral("copy"),
                                                             QStringLiteral("-metadata:s:v:0"),
                                                             QStringLiteral("rotate=") + rotate,
                                                             path});
        // On failure, the tool's output is shown as the message.
        QVERIFY2(made.finished && made.exitCode == 0, qPrintable(made.output));

        const MediaInfo::Report report = MediaInfo::read(path);
        // Width and height stay the stored size; only displayedSize applies the turn.
        QCOMPARE(report.width, QStringLiteral("320"));
        QCOMPARE(report.height, QStringLiteral("240"));
        // The tool names the turn the other way round from ffmpeg's option; a quarter turn is
        // a quarter turn either way.
        QVERIFY2(QRegularExpression(QStringLiteral("^[0-9]+(\\.[0-9]+)?$"))
                         .match(report.rotation)
                         .hasMatch(),
                 qPrintable(report.rotation));
        const MediaInfo::DisplayedSize shown =
                MediaInfo::displayedSize(report.width, report.height, report.rotation);
        // For 90 and 270 the displayed size is 240x320. For 180 it stays 320x240.
        QCOMPARE(shown.width, quarterTurn ? QStringLiteral("240") : QStringLiteral("320"));
        QCOMPARE(shown.height, quarterTurn ? QStringLiteral("320") : QStringLiteral("240"));

        // A movie without a rotation has none in its report.
        QCOMPARE(MediaInfo::read(m_mp4).rotation, QString());
    }

    void displayedSize_data()
    {
        QTest::addColumn<QString>("rotation");
        QTest::addColumn<bool>("exchanged");
        // The rows fix the rule for turning a stored 1920x1080. An empty text, 0, 180 and 45 keep
        // it. 90, 270, -90, "90.000" and 450 (one whole turn plus 90) exchange it. Text that is no
        // number, and "1e308", also keep it.
        QTest::newRow("none") << "" << false;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("90") << "90" << true;
        QTest::newRow("270") << "270" << true;
        QTest::newRow("180") << "180" << false;
        QTest::newRow("-90") << "-90" << true;
        QTest::newRow("with decimals") << "90.000" << true;
        QTest::newRow("a whole turn and a quarter") << "450" << true;
        QTest::newRow("45") << "45" << false;
        QTest::newRow("no number") << "upright" << false;
        QTest::newRow("beyond any angle") << "1e308" << false;
    }

    void displayedSize()
    {
        QFETCH(QString, rotation);
        QFETCH(bool, exchanged);
        const MediaInfo::DisplayedSize shown =
                MediaInfo::displayedSize(QStringLiteral("1920"), QStringLiteral("1080"), rotation);
        QCOMPARE(shown.width, exchanged ? QStringLiteral("1080") : QStringLiteral("1920"));
        QCOMPARE(shown.height, exchanged ? QStringLiteral("1920") : QStringLiteral("1080"));
    }

    void longMovie()
    {
        const QString path = m_folder + QStringLiteral("/long.mp4");
        // The arguments are 3723 s (1 h 2 min 3 s) at 32x32 and 1 frame per second. The duration
        // expected is "1h2min", without the 3 seconds.
        QCOMPARE(TestEnv::makeMovie(path, 3723, QSize(32, 32), 1), QString());
        const MediaInfo::Report report = MediaInfo::read(path);
        QCOMPARE(report.duration, QStringLiteral("1h2min"));
        QCOMPARE(report.width, QStringLiteral("32"));
        QCOMPARE(report.frameRate, QStringLiteral("1.000"));
    }

    void awkwardNames_data()
    {
        QTest::addColumn<QString>("name");

        // Each name holds blanks, quotes, shell syntax, non-ASCII letters, a leading dash or
        // label-like text. Every one must reach the tool as a single path, and the movie must
        // still read as the plain copy does.
        QTest::newRow("blanks") << QStringLiteral("my summer  holiday .mp4");
        QTest::newRow("quotes") << QStringLiteral("Bob's \"best\" movie.mp4");
        QTest::newRow("command substitution") << QStringLiteral("$(touch pwned).mp4");
        QTest::newRow("back quotes") << QStringLiteral("`touch pwned`.mp4");
        QTest::newRow("semicolon") << QStringLiteral("a; touch pwned.mp4");
        QTest::newRow("non-ASCII") << QStringLiteral("Été à Zürich 夏.mp4");
        QTest::newRow("leading dash") << QStringLiteral("--help.mp4");
        // The name's "Width : 9" does not match, because the label scanned for is "Width" padded
        // to 33 columns. So width must still read 320.
        QTest::newRow("label in the name") << QStringLiteral("Width : 9 pixels Duration : 1 h.mp4");
    }

    void awkwardNames()
    {
        QFETCH(QString, name);

        const QString path = movieCopy(name, m_mp4);
        QVERIFY(!path.isEmpty());
        const MediaInfo::Report report = MediaInfo::read(path);
        QVERIFY(report.ran);
        QCOMPARE(report.duration, QStringLiteral("3s0ms"));
        QCOMPARE(report.width, QStringLiteral("320"));
        QCOMPARE(report.height, QStringLiteral("240"));
        QCOMPARE(report.frameRate, QStringLiteral("25.000"));
        // The report's text must hold the full path, as its "Complete name" row.
        QVERIFY(report.text.contains(path));

        // If any part of a name had run as a shell command, a file named pwned would appear in the
        // folder, the current directory or the home folder. None may exist.
        QVERIFY(!QFile::exists(m_folder + QStringLiteral("/pwned")));
        QVERIFY(!QFile::exists(QDir::current().filePath(QStringLiteral("pwned"))));
        QVERIFY(!QFile::exists(TestEnv::home() + QStringLiteral("/pwned")));
        QFile::remove(path);
    }

    void nonAsciiUnderCLocale()
    {
        // Started from a session without a UTF-8 locale, the tool still finds the file.
        const QByteArray before = qgetenv("LC_ALL");
        // hadBefore tells an unset LC_ALL from one set to an empty value, so the restore below
        // puts back exactly what was there.
        const bool hadBefore = qEnvironmentVariableIsSet("LC_ALL");
        qputenv("LC_ALL", "C");
        const QString path = movieCopy(QStringLiteral("Ünïcødé 映画.mp4"), m_mp4);
        const MediaInfo::Report report = MediaInfo::read(path);
        // The variable is restored before the checks, because a failing QCOMPARE returns at once
        // and would leave LC_ALL at "C" for the tests after this one.
        if (hadBefore)
            qputenv("LC_ALL", before);
        else
            qunsetenv("LC_ALL");
        QCOMPARE(report.width, QStringLiteral("320"));
        QVERIFY(report.text.contains(path));
    }

    void notAMovie()
    {
        // Nothing of the movie read before may remain in the next report's values.
        QVERIFY(!MediaInfo::read(m_avi).width.isEmpty());

        // A text file with a movie's extension. The tool still reports it, but with no track
        // fields.
        const QString path = m_folder + QStringLiteral("/notes.mp4");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("These are my notes, not a movie.\n");
        file.close();

        const MediaInfo::Report report = MediaInfo::read(path);
        QVERIFY(report.ran);
        // The tool ran and printed a general section ("File size"), yet every movie field must be
        // empty rather than left over from the AVI read just before.
        QVERIFY(report.text.contains(QStringLiteral("File size")));
        QCOMPARE(report.duration, QString());
        QCOMPARE(report.width, QString());
        QCOMPARE(report.height, QString());
        QCOMPARE(report.frameRate, QString());
    }

    void missingMovieFile()
    {
        // A missing file still counts as a run of the tool, with empty values.
        const MediaInfo::Report report = MediaInfo::read(m_folder + QStringLiteral("/gone.mp4"));
        QVERIFY(report.ran);
        QVERIFY(report.duration.isEmpty());
        QVERIFY(report.width.isEmpty());
    }

    void rules_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("duration");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::addColumn<QString>("frameRate");

        // Labels padded to 41 columns match. Blanks inside a value go ("1 280" becomes "1280"),
        // and units such as "pixels" and "fps" are dropped.
        QTest::newRow("values as printed, blanks and units removed")
                << QStringList{QStringLiteral("General"),
                               row41(QStringLiteral("Duration"), QStringLiteral("1h 23mn")),
                               QStringLiteral("Video"),
                               row41(QStringLiteral("Width"), QStringLiteral("1 280 pixels")),
                               row41(QStringLiteral("Height"), QStringLiteral("720 pixels")),
                               row41(QStringLiteral("Frame rate"), QStringLiteral("25.000 fps"))}
                << QStringLiteral("1h23mn") << QStringLiteral("1280") << QStringLiteral("720")
                << QStringLiteral("25.000");
        // The same values read from the 33-column layout. The unit "FPS" is dropped in upper case
        // too.
        QTest::newRow("older 33-column labels")
                << QStringList{row33(QStringLiteral("Duration"), QStringLiteral("5 s 0 ms")),
                               row33(QStringLiteral("Width"), QStringLiteral("640 pixels")),
                               row33(QStringLiteral("Height"), QStringLiteral("480 pixels")),
                               row33(QStringLiteral("Frame rate"), QStringLiteral("29.970 FPS"))}
                << QStringLiteral("5s0ms") << QStringLiteral("640") << QStringLiteral("480")
                << QStringLiteral("29.970");
        // All colons in the value are removed, so "01:23:45.000" becomes "012345.000".
        QTest::newRow("every colon goes")
                << QStringList{row41(QStringLiteral("Duration"), QStringLiteral("01:23:45.000"))}
                << QStringLiteral("012345.000") << QString() << QString() << QString();
        // The General section's "Duration" and "Frame rate" come first, so they win over the Video
        // section's rows.
        QTest::newRow("first row wins")
                << QStringList{QStringLiteral("General"),
                               row41(QStringLiteral("Duration"), QStringLiteral("10 s")),
                               row41(QStringLiteral("Frame rate"), QStringLiteral("24.000 FPS")),
                               QStringLiteral("Video"),
                               row41(QStringLiteral("Duration"), QStringLiteral("9 s 960 ms")),
                               row41(QStringLiteral("Frame rate"), QStringLiteral("23.976 FPS"))}
                << QStringLiteral("10s") << QString() << QString() << QStringLiteral("24.000");
        // Every field here only starts or ends with a label's words. None matches except the exact
        // "Frame rate" row, which gives 25.000.
        QTest::newRow("longer names are other fields")
                << QStringList{row41(QStringLiteral("Frame rate mode"), QStringLiteral("Constant")),
                               row41(QStringLiteral("Maximum frame rate"),
                                     QStringLiteral("30.000 FPS")),
                               row41(QStringLiteral("Original frame rate"),
                                     QStringLiteral("30.000 FPS")),
                               row41(QStringLiteral("Sampled Width"), QStringLiteral("720")),
                               row41(QStringLiteral("Width_Original"),
                                     QStringLiteral("1 920 pixels")),
                               row41(QStringLiteral("Source duration"), QStringLiteral("4 s")),
                               row41(QStringLiteral("Frame rate"), QStringLiteral("25.000 FPS"))}
                << QString() << QString() << QString() << QStringLiteral("25.000");
        // A missing row leaves only its own field empty.
        QTest::newRow("no height row")
                << QStringList{row41(QStringLiteral("Width"), QStringLiteral("320 pixels"))}
                << QString() << QStringLiteral("320") << QString() << QString();
        QTest::newRow("empty report")
                << QStringList() << QString() << QString() << QString() << QString();
        // No blanks stand before the colon, so this is not a padded label and nothing is read.
        QTest::newRow("an error text") << QStringList{QStringLiteral("Duration: cannot open file")}
                                       << QString() << QString() << QString() << QString();
        // A label standing inside a row still matches, and the name, blanks and colons go
        // wherever they stand in that row.
        QTest::newRow("label inside a row")
                << QStringList{row41(QStringLiteral("Title"),
                                     row33(QStringLiteral("Duration"), QStringLiteral("7 s"))),
                               row41(QStringLiteral("Duration"), QStringLiteral("3 s"))}
                << QStringLiteral("Title7s") << QString() << QString() << QString();
    }

    void rules()
    {
        QFETCH(QStringList, rows);
        QFETCH(QString, duration);
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(QString, frameRate);

        // The rows are joined with newlines, and the Report must split them back into the same
        // list.
        const MediaInfo::Report report = MediaInfo::parse(rows.join(QLatin1Char('\n')));
        QCOMPARE(report.rows, rows);
        QCOMPARE(report.duration, duration);
        QCOMPARE(report.width, width);
        QCOMPARE(report.height, height);
        QCOMPARE(report.frameRate, frameRate);
    }

    void otherLabels()
    {
        const QStringList rows{
                row41(QStringLiteral("Overall bit rate"), QStringLiteral("137 kb/s")),
                row41(QStringLiteral("Bit rate"), QStringLiteral("134 kb/s")),
                row41(QStringLiteral("Bit depth"), QStringLiteral("8 bits"))};
        // The Overall row's label ends with 17 blanks (16 letters padded to 33). "Bit rate" padded
        // to 33 ends with 25 blanks, so it does not fit inside that row and picks its own row.
        QCOMPARE(MediaInfo::scanLabel(rows, QStringLiteral("Bit rate")), QStringLiteral("134kb/s"));
        QCOMPARE(MediaInfo::scanLabel(rows, QStringLiteral("Overall bit rate")),
                 QStringLiteral("137kb/s"));
        // The optional third argument is a unit to remove, matched whatever its letter case: "8
        // bits" with "BITS" gives "8".
        QCOMPARE(MediaInfo::scanLabel(rows, QStringLiteral("Bit depth"), QStringLiteral("BITS")),
                 QStringLiteral("8"));
    }

    void label()
    {
        const QString duration = MediaInfo::label(QStringLiteral("Duration"));
        // The label is padded to 33 columns and ": " is added: 8 letters + 25 blanks + 2 = 35.
        QCOMPARE(duration.size(), 35);
        QCOMPARE(duration,
                 QStringLiteral("Duration") + QString(25, QLatin1Char(' ')) + QStringLiteral(": "));
        QCOMPARE(MediaInfo::label(QStringLiteral("Frame rate")),
                 QStringLiteral("Frame rate") + QString(23, QLatin1Char(' ')) +
                         QStringLiteral(": "));
    }

    void normaliseRow_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("normalised");

        // A row padded to 41 columns becomes its 33-column form, and a 33-column row is left as it
        // is.
        QTest::newRow("41 columns")
                << row41(QStringLiteral("Overall bit rate"), QStringLiteral("1 kb/s"))
                << row33(QStringLiteral("Overall bit rate"), QStringLiteral("1 kb/s"));
        QTest::newRow("33 columns stay")
                << row33(QStringLiteral("Width"), QStringLiteral("2 pixels"))
                << row33(QStringLiteral("Width"), QStringLiteral("2 pixels"));
        // Only the colon after the label's padding is moved. Colons in the value, including " :
        // x", stay untouched.
        QTest::newRow("colons in the value")
                << row41(QStringLiteral("Duration"), QStringLiteral("01:02:03 : x"))
                << row33(QStringLiteral("Duration"), QStringLiteral("01:02:03 : x"));
        // A label with blanks and a colon but no value is padded to 33 columns: "Title" plus 28
        // blanks, then ':'.
        QTest::newRow("empty value")
                << QStringLiteral("Title      :")
                << QStringLiteral("Title") + QString(28, QLatin1Char(' ')) + QLatin1Char(':');
        QTest::newRow("section heading") << QStringLiteral("Video") << QStringLiteral("Video");
        QTest::newRow("empty row") << QString() << QString();
        // Rows with no blank before the colon, or starting with blanks, come back unchanged.
        QTest::newRow("no blank before the colon")
                << QStringLiteral("Name: x") << QStringLiteral("Name: x");
        QTest::newRow("leading blanks")
                << QStringLiteral("  Name      : x") << QStringLiteral("  Name      : x");
    }

    void normaliseRow()
    {
        QFETCH(QString, row);
        QFETCH(QString, normalised);
        QCOMPARE(MediaInfo::normaliseRow(row), normalised);
    }

    // The report's rows are its text's lines, by the one rule for lines.
    void splitRows_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("rows");

        // "\r\n", a lone "\r" and "\n" each end one line.
        QTest::newRow("line ends of every kind") << QStringLiteral("a\r\nb\rc\nd")
                                                 << QStringList{QStringLiteral("a"),
                                                                QStringLiteral("b"),
                                                                QStringLiteral("c"),
                                                                QStringLiteral("d")};
        // A final line end closes the last line without adding an empty one, while blank lines
        // inside are kept. This text gives five lines, the last one empty.
        QTest::newRow("blank lines kept, final line end closes")
                << QStringLiteral("General\nx\n\nVideo\n\n")
                << QStringList{QStringLiteral("General"),
                               QStringLiteral("x"),
                               QString(),
                               QStringLiteral("Video"),
                               QString()};
        // An empty text has no lines at all.
        QTest::newRow("empty") << QString() << QStringList();
    }

    void splitRows()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, rows);
        QCOMPARE(textLines(text), rows);
    }

    // A track section is headed by its kind alone or numbered; a field named like a kind,
    // or a longer heading that starts with it, is no section.
    void sectionCount_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("video");
        QTest::addColumn<int>("audio");
        const QString field = row41(QStringLiteral("Video delay"), QStringLiteral("0 ms"));
        // Blank rows between sections do not count.
        QTest::newRow("one of each") << QStringList{"General", "", "Video", "", "Audio"} << 1 << 1;
        QTest::newRow("numbered") << QStringList{"General", "Video", "Audio #1", "Audio #2"} << 1
                                  << 2;
        QTest::newRow("two pictures") << QStringList{"Video #1", "Video #2", "Audio"} << 2 << 1;
        // Blanks or a tab after a heading still count it.
        QTest::newRow("blanks after a heading") << QStringList{"Video ", "Audio #1\t"} << 1 << 1;
        // A field starting with "Video", another kind of section, a plural, a leading blank and a
        // "#" without a number are never counted.
        QTest::newRow("fields and other sections")
                << QStringList{"General", field, "Text", "Menu", "Videos", " Video", "Audio #x"}
                << 0 << 0;
        QTest::newRow("nothing recognised")
                << QStringList{"General", row41(QStringLiteral("File size"), "8.00 Bytes")} << 0
                << 0;
        QTest::newRow("empty report") << QStringList{} << 0 << 0;
    }

    void sectionCount()
    {
        QFETCH(QStringList, rows);
        QFETCH(int, video);
        QFETCH(int, audio);
        QCOMPARE(MediaInfo::sectionCount(rows, QStringLiteral("Video")), video);
        QCOMPARE(MediaInfo::sectionCount(rows, QStringLiteral("Audio")), audio);
    }
};

VX_CORE_TEST_MAIN(TestMediaInfo)
#include "tst_mediainfo.moc"
