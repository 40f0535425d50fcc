/*
 * Tests the FrameTool steps that turn a movie into a screenshot: the time stamp used as a name,
 * the next free name in a folder, the duration read from a movie, the second chosen for the shot,
 * and the JPEG frame written at that second. initTestCase makes the test files once in a scratch
 * folder: three-second MP4 and AVI movies, a half-second movie, a 3723-second movie, and a text
 * file with a movie extension. Each screenshot test then takes its own fresh numbered folder from
 * shotFolder. File and folder names holding quotes, shell syntax, percent signs and line ends go
 * through the duration and frame calls, and verifyNoShell then checks that none of them was run as
 * a command.
 */
#include "core/import/FrameTool.h"
#include "core/platform/Clock.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSet>

class TestFrameTool : public QObject
{
    Q_OBJECT

    QString m_folder;
    // Paths of the files made in initTestCase: m_mp4 and m_avi last three seconds, m_short half a
    // second, m_long 3723 seconds, and m_notes holds plain text under a movie extension.
    QString m_mp4;
    QString m_avi;
    QString m_short;
    QString m_long;
    QString m_notes;
    // The number behind shotFolder's folder names. It only goes up, so each call gives a folder no
    // earlier test has used.
    int m_shotCount = 0;

    // Copies source into folder under name, creating the folder when needed. An old file of that
    // name is removed first because QFile::copy does not overwrite. An empty result means the copy
    // failed.
    QString copyTo(const QString &folder, const QString &name, const QString &source)
    {
        QDir().mkpath(folder);
        const QString path = QDir(folder).filePath(name);
        QFile::remove(path);
        return QFile::copy(source, path) ? path : QString();
    }

    // A fresh, empty folder for each screenshot test.
    QString shotFolder(const QString &name = QString())
    {
        // With m_shotCount at 2 and name "x", this gives m_folder/shots3/x.
        const QString folder = m_folder + QStringLiteral("/shots") +
                               QString::number(++m_shotCount) +
                               (name.isEmpty() ? QString() : QLatin1Char('/') + name);
        QDir().mkpath(folder);
        return folder;
    }

    static QByteArray contents(const QString &path)
    {
        QFile file(path);
        // An unreadable file gives an empty array.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void verifyNoShell()
    {
        // Each awkward name contains "touch pwned". A file of that name in the test folder, the
        // current folder or the home folder would show that a name was run as a shell command.
        QVERIFY(!QFile::exists(m_folder + QStringLiteral("/pwned")));
        QVERIFY(!QFile::exists(QDir::current().filePath(QStringLiteral("pwned"))));
        QVERIFY(!QFile::exists(TestEnv::home() + QStringLiteral("/pwned")));
    }

    static QStringList awkwardNames()
    {
        // Names with doubled blanks, quotes, command substitution, a semicolon, non-ASCII letters,
        // a leading dash, a printf-style percent sign, a colon like a URL scheme, and text made to
        // look like a duration line, once with a line end inside it.
        return {QStringLiteral("my summer  holiday .mp4"),
                QStringLiteral("Bob's \"best\" movie.mp4"),
                QStringLiteral("$(touch pwned).mp4"),
                QStringLiteral("`touch pwned`.mp4"),
                QStringLiteral("a; touch pwned; b.mp4"),
                QStringLiteral("Été à Zürich 夏.mp4"),
                QStringLiteral("-i.mp4"),
                QStringLiteral("100%d percent.mp4"),
                QStringLiteral("http:movie.mp4"),
                QStringLiteral("Duration: 09:00:00.00, start.mp4"),
                QStringLiteral("x\n  Duration: 09:00:00.00, y.mp4")};
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_folder = TestEnv::scratch() + QStringLiteral("/frametool");
        QVERIFY(QDir().mkpath(m_folder));
        m_mp4 = m_folder + QStringLiteral("/movie.mp4");
        m_avi = m_folder + QStringLiteral("/movie.avi");
        m_short = m_folder + QStringLiteral("/short.mp4");
        m_long = m_folder + QStringLiteral("/long.mp4");
        m_notes = m_folder + QStringLiteral("/notes.mp4");
        // makeMovie returns an empty string on success. Any other text fails the comparison and is
        // printed with the failure.
        QCOMPARE(TestEnv::makeMovie(m_mp4), QString());
        QCOMPARE(TestEnv::makeMovie(m_avi), QString());
        // Half a second long, which is less than one whole second.
        QCOMPARE(TestEnv::makeMovie(m_short, 0.5), QString());
        // 01:02:03 at one frame a second.
        QCOMPARE(TestEnv::makeMovie(m_long, 3723, QSize(32, 32), 1), QString());
        // Plain text under an .mp4 name, for the cases that must not treat it as a movie.
        QFile notes(m_notes);
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("These are my notes, not a movie.\n");
    }

    // Passes an invalid QDateTime to Clock::setNow after every test, so the moment fixed in stamp
    // is not kept for later tests.
    void cleanup() { Clock::setNow(QDateTime()); }

    void stamp_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("stamp");

        // The stamp is the date as yyyyMMdd followed by the minute and the second with no leading
        // zeros: 14:07:09 gives "20260314", then "7", then "9".
        QTest::newRow("no leading zeros") << QTime(14, 7, 9) << QStringLiteral("2026031479");
        QTest::newRow("the hour takes no part") << QTime(3, 7, 9) << QStringLiteral("2026031479");
        QTest::newRow("on the hour") << QTime(14, 0, 0) << QStringLiteral("2026031400");
        // 23:59:59 gives "20260314" followed by "59" and "59", twelve characters in all.
        QTest::newRow("last second") << QTime(23, 59, 59) << QStringLiteral("202603145959");
        // Minute 1 and second 23 give "123", and so do minute 12 and second 3 in the next row. Two
        // different times can share a stamp, and freeScreenshotName is what keeps their files
        // apart.
        QTest::newRow("minute 1, second 23") << QTime(10, 1, 23) << QStringLiteral("20260314123");
        QTest::newRow("minute 12, second 3") << QTime(10, 12, 3) << QStringLiteral("20260314123");
    }

    void stamp()
    {
        QFETCH(QTime, time);
        QFETCH(QString, stamp);

        Clock::setNow(QDateTime(QDate(2026, 3, 14), time));
        QCOMPARE(FrameTool::ScreenshotStamp(Clock::now()), stamp);
        QCOMPARE(FrameTool::ScreenshotStamp(Clock::now()) + QStringLiteral(".jpg"),
                 stamp + QStringLiteral(".jpg"));
    }

    void freeName()
    {
        const QString folder = shotFolder();
        const QString stamp = QStringLiteral("2026031479");
        // In an empty folder the stamp and extension are used as they are.
        QCOMPARE(FrameTool::freeScreenshotName(folder, stamp, QStringLiteral(".jpg")),
                 QStringLiteral("2026031479.jpg"));

        QVERIFY(TestEnv::makeImage(folder + QStringLiteral("/2026031479.jpg"), QSize(4, 4)));
        // Once the plain name is taken, "-1" goes between the stamp and the extension.
        QCOMPARE(FrameTool::freeScreenshotName(folder, stamp, QStringLiteral(".jpg")),
                 QStringLiteral("2026031479-1.jpg"));
        // Another extension is another name.
        QCOMPARE(FrameTool::freeScreenshotName(folder, stamp, QStringLiteral(".png")),
                 QStringLiteral("2026031479.png"));

        QVERIFY(TestEnv::makeImage(folder + QStringLiteral("/2026031479-1.jpg"), QSize(4, 4)));
        // A link that leads nowhere is taken as well: writing through it would leave the folder.
        QVERIFY(QFile::link(m_folder + QStringLiteral("/nowhere.jpg"),
                            folder + QStringLiteral("/2026031479-2.jpg")));
        // "-1" is a file and "-2" is a link to a missing file, so the first free name is "-3".
        QCOMPARE(FrameTool::freeScreenshotName(folder, stamp, QStringLiteral(".jpg")),
                 QStringLiteral("2026031479-3.jpg"));
    }

    void duration_data()
    {
        QTest::addColumn<QString>("movie");
        QTest::addColumn<QString>("seconds");

        // Durations are whole seconds given as text.
        QTest::newRow("MP4, 3 s") << QStringLiteral("movie.mp4") << QStringLiteral("3");
        QTest::newRow("AVI, 3 s") << QStringLiteral("movie.avi") << QStringLiteral("3");
        QTest::newRow("hours, minutes and seconds")
                << QStringLiteral("long.mp4") << QStringLiteral("3723");
        // A half-second movie gives "0", not "1".
        QTest::newRow("shorter than one second")
                << QStringLiteral("short.mp4") << QStringLiteral("0");
        // A text file and a missing file both give "0", the same text a real movie under one
        // second gives.
        QTest::newRow("text file named like a movie")
                << QStringLiteral("notes.mp4") << QStringLiteral("0");
        QTest::newRow("no such file") << QStringLiteral("gone.mp4") << QStringLiteral("0");
    }

    void duration()
    {
        QFETCH(QString, movie);
        QFETCH(QString, seconds);
        QCOMPARE(FrameTool::ReadDurationSeconds(QDir(m_folder).filePath(movie)), seconds);
    }

    void durationOfAwkwardNames()
    {
        // The folder name is awkward as well, so quoting the file name alone would not be enough.
        const QString folder = m_folder + QStringLiteral("/awkward ' \" $(touch pwned); Ü");
        for (const QString &name : awkwardNames()) {
            const QString path = copyTo(folder, name, m_avi);
            QVERIFY2(!path.isEmpty(), qPrintable(name));
            // Every copy is of the three-second AVI, so each awkward name must give "3".
            QVERIFY2(FrameTool::ReadDurationSeconds(path) == QStringLiteral("3"), qPrintable(name));
            QFile::remove(path);
        }
        // A short movie whose name speaks of a long duration stays short.
        const QString path =
                copyTo(folder, QStringLiteral("x\n  Duration: 09:00:00.00, y.mp4"), m_short);
        QCOMPARE(FrameTool::ReadDurationSeconds(path), QStringLiteral("0"));
        verifyNoShell();
    }

    void shotSecond_data()
    {
        QTest::addColumn<QString>("duration");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("second"); // -1: random from 0 to the duration

        // A field within 0 to the duration is used as the second.
        QTest::newRow("a second inside the movie")
                << QStringLiteral("3723") << QStringLiteral("60") << 60;
        QTest::newRow("the last second")
                << QStringLiteral("3723") << QStringLiteral("3723") << 3723;
        QTest::newRow("\"00\" is second 0") << QStringLiteral("3723") << QStringLiteral("00") << 0;
        QTest::newRow("blanks around") << QStringLiteral("3") << QStringLiteral(" 2 ") << 2;
        // Only the exact text "0" asks for a random second.
        QTest::newRow("\"0\" asks for a random one")
                << QStringLiteral("3723") << QStringLiteral("0") << -1;
        // A field past the duration falls back to a random second, and so does one far too big for
        // an int.
        QTest::newRow("beyond the end") << QStringLiteral("3723") << QStringLiteral("3724") << -1;
        QTest::newRow("far beyond the end")
                << QStringLiteral("3") << QStringLiteral("99999999999999999999999") << -1;
        // An empty field, as on a first run, is second 0: only the exact text "0" is chance.
        QTest::newRow("empty") << QStringLiteral("4") << QString() << 0;
        // " 0 " is trimmed to 0, but because its text is not exactly "0" it means second 0, not a
        // random one.
        QTest::newRow("\" 0 \" is second 0") << QStringLiteral("4") << QStringLiteral(" 0 ") << 0;
        // A fraction drops its part after the point: 1.5 gives 1 when the movie lasts 3 seconds,
        // and a random second when it lasts only 1.
        QTest::newRow("a fraction") << QStringLiteral("3") << QStringLiteral("1.5") << 1;
        QTest::newRow("a fraction past the end")
                << QStringLiteral("1") << QStringLiteral("1.5") << -1;
        // A negative number and text that is no number both give second 0.
        QTest::newRow("negative is the start") << QStringLiteral("3") << QStringLiteral("-1") << 0;
        QTest::newRow("no number") << QStringLiteral("3") << QStringLiteral("abc") << 0;
        QTest::newRow("short random") << QStringLiteral("3") << QStringLiteral("0") << -1;
        // A one-second movie: a random draw can give 0 or 1.
        QTest::newRow("one second") << QStringLiteral("1") << QStringLiteral("0") << -1;
    }

    void shotSecond()
    {
        QFETCH(QString, duration);
        QFETCH(QString, field);
        QFETCH(int, second);

        // Rows with a fixed second are compared once, directly.
        if (second >= 0) {
            QCOMPARE(FrameTool::ChooseShotSecond(duration, field), second);
            return;
        }
        // Random rows are drawn 400 times. Every draw must lie from 0 to the duration, and for a
        // duration over 3 more than 100 different seconds must turn up.
        const int last = duration.toInt();
        QSet<int> seen;
        for (int i = 0; i < 400; ++i) {
            const int chosen = FrameTool::ChooseShotSecond(duration, field);
            QVERIFY(chosen >= 0 && chosen <= last);
            seen.insert(chosen);
        }
        // Both ends can come up, for a short movie all seconds do.
        if (last <= 3)
            QCOMPARE(seen.size(), last + 1);
        else
            QVERIFY(seen.size() > 100);
    }

    void writeFrame_data()
    {
        QTest::addColumn<QString>("movie");
        // Width and height are the text a media report gives.
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::addColumn<QSize>("size");

        QTest::newRow("MP4 at the report's size")
                << QStringLiteral("movie.mp4") << QStringLiteral("320") << QStringLiteral("240")
                << QSize(320, 240);
        QTest::newRow("AVI at the report's size")
                << QStringLiteral("movie.avi") << QStringLiteral("320") << QStringLiteral("240")
                << QSize(320, 240);
        QTest::newRow("the size given is used")
                << QStringLiteral("movie.mp4") << QStringLiteral("160") << QStringLiteral("120")
                << QSize(160, 120);
        // Only plain digits count. An empty value, "1 280", "2x4", "160\n", one value missing or a
        // zero all make the frame keep the movie's own 320x240 size.
        QTest::newRow("no size in the report")
                << QStringLiteral("movie.mp4") << QString() << QString() << QSize(320, 240);
        QTest::newRow("a size that is no digits")
                << QStringLiteral("movie.mp4") << QStringLiteral("1 280") << QStringLiteral("2x4")
                << QSize(320, 240);
        QTest::newRow("a line end after the digits")
                << QStringLiteral("movie.mp4") << QStringLiteral("160\n") << QStringLiteral("120")
                << QSize(320, 240);
        QTest::newRow("one of them missing") << QStringLiteral("movie.mp4") << QStringLiteral("160")
                                             << QString() << QSize(320, 240);
        QTest::newRow("zero") << QStringLiteral("movie.mp4") << QStringLiteral("0")
                              << QStringLiteral("0") << QSize(320, 240);
    }

    void writeFrame()
    {
        QFETCH(QString, movie);
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(QSize, size);

        const QString shot = shotFolder() + QStringLiteral("/2026031479.jpg");
        // Second 1 of the three-second movies always holds a frame.
        QVERIFY(FrameTool::WriteScreenshotFrame(
                QDir(m_folder).filePath(movie), 1, width, height, shot));
        QImageReader reader(shot);
        // The file must be read as JPEG, and its size checked against the expected one.
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        const QImage image = reader.read();
        QVERIFY(!image.isNull());
        QCOMPARE(image.size(), size);
    }

    void frameAtTheEnd()
    {
        const QString shot = shotFolder() + QStringLiteral("/end.jpg");
        // Second 3 of a 3-second movie lies after its last frame: nothing is written, and
        // the one try earlier gives the screenshot.
        QVERIFY(!FrameTool::WriteScreenshotFrame(
                m_mp4, 3, QStringLiteral("320"), QStringLiteral("240"), shot));
        QVERIFY(!QFile::exists(shot));
        // earlierShotSecond(3) gives 2, a second that does hold a frame.
        const int earlier = FrameTool::earlierShotSecond(3);
        QCOMPARE(earlier, 2);
        QVERIFY(FrameTool::WriteScreenshotFrame(
                m_mp4, earlier, QStringLiteral("320"), QStringLiteral("240"), shot));
        QCOMPARE(QImage(shot).size(), QSize(320, 240));

        // A frame late in a long movie.
        const QString late = shotFolder() + QStringLiteral("/late.jpg");
        // Second 3722 is the last whole second inside the 3723-second movie.
        QVERIFY(FrameTool::WriteScreenshotFrame(
                m_long, 3722, QStringLiteral("32"), QStringLiteral("32"), late));
        QCOMPARE(QImage(late).size(), QSize(32, 32));
    }

    void earlierSecond_data()
    {
        QTest::addColumn<int>("second");
        QTest::addColumn<int>("earlier");
        // The earlier second is one less, and 0 gives -1 because there is nothing before it.
        QTest::newRow("3") << 3 << 2;
        QTest::newRow("1") << 1 << 0;
        QTest::newRow("0: none") << 0 << -1;
    }

    void earlierSecond()
    {
        QFETCH(int, second);
        QFETCH(int, earlier);
        QCOMPARE(FrameTool::earlierShotSecond(second), earlier);
    }

    void neverOverwrites()
    {
        const QString folder = shotFolder();
        const QString shot = folder + QStringLiteral("/2026031479.jpg");
        // An existing picture sits at the exact name the frame would be written to.
        QVERIFY(TestEnv::makeImage(shot, QSize(8, 8)));
        const QByteArray before = contents(shot);
        // Writing to a name that is already taken fails and leaves the existing bytes as they
        // were.
        QVERIFY(!FrameTool::WriteScreenshotFrame(
                m_mp4, 1, QStringLiteral("320"), QStringLiteral("240"), shot));
        QCOMPARE(contents(shot), before);

        // The import takes the next free name instead, and the first file stays.
        const QString name = FrameTool::freeScreenshotName(
                folder, QStringLiteral("2026031479"), QStringLiteral(".jpg"));
        QCOMPARE(name, QStringLiteral("2026031479-1.jpg"));
        QVERIFY(FrameTool::WriteScreenshotFrame(m_mp4,
                                                1,
                                                QStringLiteral("320"),
                                                QStringLiteral("240"),
                                                folder + QLatin1Char('/') + name));
        QCOMPARE(QImage(folder + QLatin1Char('/') + name).size(), QSize(320, 240));
        QCOMPARE(contents(shot), before);

        // Nor is anything written through a link that leads out of the folder.
        const QString outside = m_folder + QStringLiteral("/outside.jpg");
        // A link whose name is still free but which points to a missing file outside the folder.
        // Writing is refused, and no file appears where the link points.
        const QString link = folder + QStringLiteral("/2026031480.jpg");
        QVERIFY(QFile::link(outside, link));
        QVERIFY(!FrameTool::WriteScreenshotFrame(
                m_mp4, 1, QStringLiteral("320"), QStringLiteral("240"), link));
        QVERIFY(!QFile::exists(outside));
    }

    void notAMovie()
    {
        const QString folder = shotFolder();
        // A text file and a missing movie both give false.
        QVERIFY(!FrameTool::WriteScreenshotFrame(m_notes,
                                                 0,
                                                 QStringLiteral("320"),
                                                 QStringLiteral("240"),
                                                 folder + QStringLiteral("/1.jpg")));
        // Width and height are left empty here too.
        QVERIFY(!FrameTool::WriteScreenshotFrame(m_folder + QStringLiteral("/gone.mp4"),
                                                 0,
                                                 QString(),
                                                 QString(),
                                                 folder + QStringLiteral("/2.jpg")));
        // A failed write leaves nothing behind, not even an empty or partly written file.
        QVERIFY(QDir(folder).isEmpty());
    }

    void awkwardPaths()
    {
        // An album folder and movie names that a shell would take apart.
        const QString folder =
                shotFolder(QStringLiteral("100%d Bob's \"album\" $(touch pwned); Ü夏"));
        const QString movies = m_folder + QStringLiteral("/awkward movies `touch pwned`");
        int n = 0;
        for (const QString &name : awkwardNames()) {
            const QString movie = copyTo(movies, name, m_mp4);
            QVERIFY2(!movie.isEmpty(), qPrintable(name));
            // Shots are named 1.jpg, 2.jpg and so on, so each awkward movie gets its own file.
            const QString shot =
                    folder + QLatin1Char('/') + QString::number(++n) + QStringLiteral(".jpg");
            QVERIFY2(FrameTool::WriteScreenshotFrame(
                             movie, 1, QStringLiteral("320"), QStringLiteral("240"), shot),
                     qPrintable(name));
            QCOMPARE(QImage(shot).size(), QSize(320, 240));
            QFile::remove(movie);
        }
        // Exactly one picture per name, with no leftover files in the folder.
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), n);
        verifyNoShell();
    }
};

VX_CORE_TEST_MAIN(TestFrameTool)
#include "tst_frametool.moc"
