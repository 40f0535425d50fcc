// Track counts of real movies made by ffmpeg, read from the real media-information report.

#include "core/media/TrackCounts.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>

using TrackCounts::Kind;

// Builds every movie and odd file once in a scratch "tracks" folder, then checks track counts and
// accepted endings row by row. Any failed step here stops the whole test case.
class TestTrackCounts : public QObject
{
    Q_OBJECT

    QString m_folder;

    // Joins with a plain '/' and does no cleaning, so names with spaces reach TrackCounts exactly
    // as they are written in the rows.
    QString path(const QString &name) const { return m_folder + QLatin1Char('/') + name; }

private Q_SLOTS:
    void initTestCase()
    {
        // Each maker is compared with an empty QString, so an empty return counts as success and
        // any other text fails the setup.
        m_folder = TestEnv::scratch() + QStringLiteral("/tracks");
        QVERIFY(QDir().mkpath(m_folder));
        QCOMPARE(TestEnv::makeMovieWithSound(path("sound.mp4"), 1), QString());
        QCOMPARE(TestEnv::makeMovie(path("silent.mp4"), 1.0), QString());
        QCOMPARE(TestEnv::makeMovieWithSound(path("two sounds.mov"), 2), QString());
        QCOMPARE(TestEnv::makeMovieWithSound(path("movie.mkv"), 1), QString());
        QCOMPARE(TestEnv::makeMovieWithSound(path("movie.avi"), 1), QString());
        QCOMPARE(TestEnv::makeMovieWithSound(path("movie.mpg"), 1), QString());
        // Fifty-one sound tracks, one more than the cap of 50 that the last count row expects.
        QCOMPARE(TestEnv::makeMovieWithSound(path("many sounds.mov"), 51, 0.2), QString());
        // Byte-for-byte copies of sound.mp4, so the only thing these rows test is the name's
        // ending: upper case, and .m4v.
        QVERIFY(QFile::copy(path("sound.mp4"), path("LOUD.MP4")));
        QVERIFY(QFile::copy(path("sound.mp4"), path("copy.m4v")));
        // A symbolic link; its row expects 1 and 2, the counts of "two sounds.mov", so the count
        // is taken from what the link points to.
        QVERIFY(QFile::link(path("two sounds.mov"), path("link.mov")));

        // garbage.mp4, empty.mov and the folder folder.mp4 all have accepted endings, but none of
        // them can be read as a movie.
        QFile garbage(path("garbage.mp4"));
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        garbage.write("not a movie at all");
        garbage.close();
        QFile empty(path("empty.mov"));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        QVERIFY(QDir().mkpath(path("folder.mp4")));
    }

    // In these rows 50 means two things: no count at all, and the capped count. A row cannot tell
    // the two apart.
    void count_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("video");
        QTest::addColumn<int>("sound");

        QTest::newRow("MP4 with sound") << "sound.mp4" << 1 << 1;
        QTest::newRow("MP4 without sound") << "silent.mp4" << 1 << 0;
        QTest::newRow("MOV with two sound tracks") << "two sounds.mov" << 1 << 2;
        QTest::newRow("M4V") << "copy.m4v" << 1 << 1;
        QTest::newRow("ending in capitals") << "LOUD.MP4" << 1 << 1;
        QTest::newRow("a link to a movie") << "link.mov" << 1 << 2;
        // Video tracks only are counted for these endings.
        QTest::newRow("AVI") << "movie.avi" << 1 << 50;
        QTest::newRow("MPG") << "movie.mpg" << 1 << 50;
        // An ending of neither list: no count at all.
        QTest::newRow("MKV") << "movie.mkv" << 50 << 50;
        // An accepted ending that the tool cannot read as a movie.
        QTest::newRow("not a movie") << "garbage.mp4" << 50 << 50;
        QTest::newRow("empty file") << "empty.mov" << 50 << 50;
        QTest::newRow("a folder") << "folder.mp4" << 50 << 50;
        QTest::newRow("missing file") << "gone.mp4" << 50 << 50;
        // More than 50 tracks count as 50.
        QTest::newRow("51 sound tracks") << "many sounds.mov" << 1 << 50;
    }

    void count()
    {
        QFETCH(QString, name);
        QFETCH(int, video);
        QFETCH(int, sound);
        // Each kind is asked for separately on the same path, so a row can accept one kind and
        // give no count for the other.
        QCOMPARE(TrackCounts::count(path(name), Kind::Video), video);
        QCOMPARE(TrackCounts::count(path(name), Kind::Sound), sound);
    }

    // A path that names no file: empty, or not absolute.
    void noFile_data()
    {
        QTest::addColumn<QString>("recorded");
        QTest::newRow("empty") << QString();
        QTest::newRow("relative") << "tracks/sound.mp4";
    }

    void noFile()
    {
        QFETCH(QString, recorded);
        // With the working folder set to scratch, "tracks/sound.mp4" names a real file, and the
        // next line confirms it. So NoCount comes from the path not being absolute, not from a
        // missing file.
        QVERIFY(QDir::setCurrent(TestEnv::scratch()));
        QVERIFY(QFile::exists(recorded) || recorded.isEmpty());
        QCOMPARE(TrackCounts::count(recorded, Kind::Video), TrackCounts::NoCount);
        QCOMPARE(TrackCounts::count(recorded, Kind::Sound), TrackCounts::NoCount);
    }

    void endings_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("video");
        QTest::addColumn<bool>("sound");
        QTest::newRow(".mp4") << "a.mp4" << true << true;
        QTest::newRow(".mov") << "a.mov" << true << true;
        QTest::newRow(".dv, three characters") << "a.dv" << true << true;
        QTest::newRow(".m4v") << "a.m4v" << true << true;
        QTest::newRow(".avi") << "a.avi" << true << false;
        QTest::newRow(".mpeg, five characters") << "a.mpeg" << true << false;
        QTest::newRow(".mpg") << "a.mpg" << true << false;
        QTest::newRow(".wmv") << "a.wmv" << true << false;
        QTest::newRow(".divx") << "a.divx" << true << false;
        QTest::newRow("letter case") << "A.DiVx" << true << false;
        QTest::newRow(".mkv") << "a.mkv" << false << false;
        QTest::newRow("no period") << "amp4" << false << false;
        QTest::newRow("ending inside the name") << "a.mp4.txt" << false << false;
        QTest::newRow("ending alone") << ".mov" << true << true;
    }

    // Only the name is tested here, and none of these files exist. "a.mp4.txt" is refused and
    // ".mov" alone is accepted, so only the last ending counts, and a bare ending is enough.
    void endings()
    {
        QFETCH(QString, name);
        QFETCH(bool, video);
        QFETCH(bool, sound);
        QCOMPARE(TrackCounts::hasAcceptedEnding(name, Kind::Video), video);
        QCOMPARE(TrackCounts::hasAcceptedEnding(name, Kind::Sound), sound);
    }
};

VX_CORE_TEST_MAIN(TestTrackCounts)
#include "tst_trackcounts.moc"
