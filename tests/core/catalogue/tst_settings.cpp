// The settings and favourites files without a window: their lines as read and written.

#include "core/catalogue/Settings.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>

#include <csignal>
#include <sys/resource.h>

namespace {

// Joins a name onto TestEnv's scratch folder, so every file these tests read or write lies there.
QString path(const QString &name)
{
    return TestEnv::scratch() + QLatin1Char('/') + name;
}

// Replaces the file's whole content with exactly these bytes, so a test controls each line end. A
// failed QVERIFY here only returns from this helper, not from the calling test.
void writeRaw(const QString &file, const QByteArray &bytes)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Gives the bytes as they are on disk, so written line ends and dropped blanks can be compared
// exactly. A file that cannot be opened gives an empty array.
QByteArray readRaw(const QString &file)
{
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Lists the seven fields in the order they have in the file, which is the order of every expected
// list in reading_data.
QStringList linesOf(const Settings::Values &v)
{
    return {v.windowLeft,
            v.windowTop,
            v.shotSecond,
            v.updateAtStart,
            v.autoShot,
            v.autoInfo,
            v.sendPreview};
}

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every line end a file may have been written with reads alike; further passes of
    // seven lines overwrite every value, and an empty file changes nothing.
    void reading_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("values");

        // The values expected whenever all seven lines are read once, whatever the line ends.
        const QStringList seven{"100", "200", "5", "1", "0", "1", "0"};
        QTest::newRow("LF") << QByteArray("100\n200\n5\n1\n0\n1\n0\n") << seven;
        QTest::newRow("CRLF") << QByteArray("100\r\n200\r\n5\r\n1\r\n0\r\n1\r\n0\r\n") << seven;
        QTest::newRow("lone CR") << QByteArray("100\r200\r5\r1\r0\r1\r0\r") << seven;
        QTest::newRow("no line end at the end") << QByteArray("100\n200\n5\n1\n0\n1\n0") << seven;
        // CRLF, a lone CR and LF mixed in one file, with no line end after the last value.
        QTest::newRow("mixed") << QByteArray("100\r\n200\r5\n1\r\n0\r1\n0") << seven;
        // Spaces and tabs around a value are dropped on reading.
        QTest::newRow("blanks around values")
                << QByteArray(" 100 \n\t200\n5 \n 1\n0\n1\n0\n") << seven;
        // A file that stops after two lines leaves the other five fields empty, not at their "old"
        // values.
        QTest::newRow("short file")
                << QByteArray("100\n200\n") << QStringList{"100", "200", "", "", "", "", ""};
        // The eighth line starts a second pass: "50" goes to windowLeft and the six missing lines
        // make the other fields empty.
        QTest::newRow("eight lines") << QByteArray("100\n200\n5\n1\n1\n1\n1\n50\n")
                                     << QStringList{"50", "", "", "", "", "", ""};
        // The empty eighth line still starts a second pass, so even the seven values just read are
        // emptied.
        QTest::newRow("seven lines and an empty one") << QByteArray("100\n200\n5\n1\n1\n1\n1\n\n")
                                                      << QStringList{"", "", "", "", "", "", ""};
        QTest::newRow("empty file")
                << QByteArray("") << QStringList{"old", "old", "old", "old", "old", "old", "old"};
    }

    void reading()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, values);
        writeRaw(path("Preferences.txt"), bytes);
        // Every field starts as "old", so a field that was set to empty can be told from one that
        // was never touched.
        Settings::Values read{"old", "old", "old", "old", "old", "old", "old"};
        // read returns true for any file it can open, an empty file included.
        QVERIFY(Settings::read(path("Preferences.txt"), read));
        QCOMPARE(linesOf(read), values);
    }

    void missingFile()
    {
        Settings::Values read{"old", "", "", "", "", "", ""};
        // A missing file gives false and leaves the values as they were.
        QVERIFY(!Settings::read(path("nothing-here.txt"), read));
        QCOMPARE(read.windowLeft, QStringLiteral("old"));
    }

    void writtenLinesReadBack()
    {
        // The blanks around " 10" and "20 " are dropped on writing, and every line, the last one
        // included, ends in a bare LF.
        const Settings::Values values{" 10", "20 ", "0", "1", "1", "0", "0"};
        QVERIFY(Settings::write(path("written.txt"), values));
        QCOMPARE(readRaw(path("written.txt")), QByteArray("10\n20\n0\n1\n1\n0\n0\n"));

        // Only slots 0 and 4 are set. The ampersand and the accented letter must come back
        // unchanged, and slot 4, which has a label but no URL, must come back with an empty URL.
        Settings::Favourites favourites;
        favourites.labels[0] = QStringLiteral("Rock & Roll");
        favourites.urls[0] = QStringLiteral("http://example.org/");
        favourites.labels[4] = QStringLiteral("Caf\u00e9");
        QVERIFY(Settings::writeFavourites(path("Favorites.txt"), favourites));
        Settings::Favourites back;
        QVERIFY(Settings::readFavourites(path("Favorites.txt"), back));
        QCOMPARE(back.labels[0], favourites.labels[0]);
        QCOMPARE(back.urls[0], favourites.urls[0]);
        QCOMPARE(back.labels[4], favourites.labels[4]);
        QCOMPARE(back.urls[4], QString());
    }

    // A file that cannot be written whole keeps its old lines.
    void failedWrites()
    {
        writeRaw(path("kept.txt"), "100\n200\n5\n1\n0\n1\n0\n");
        // The first value alone is nine bytes, more than the four-byte limit set below, so the
        // write cannot finish.
        const Settings::Values values{"123456789", "2", "3", "4", "5", "6", "7"};

        // Caps the size of any file this process writes at four bytes. SIGXFSZ is ignored first,
        // because by default going past the cap ends the process instead of making the write fail.
        struct rlimit old;
        getrlimit(RLIMIT_FSIZE, &old);
        struct rlimit tiny = old;
        tiny.rlim_cur = 4;
        std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &tiny);
        const bool written = Settings::write(path("kept.txt"), values);
        // The old limit is restored before any check, so a failing QVERIFY cannot leave the cap in
        // place for later tests.
        setrlimit(RLIMIT_FSIZE, &old);

        QVERIFY(!written);
        // The file still holds the seven lines it had before the failed write.
        QCOMPARE(readRaw(path("kept.txt")), QByteArray("100\n200\n5\n1\n0\n1\n0\n"));
        // A folder that does not exist and an empty path also make write return false.
        QVERIFY(!Settings::write(path("no-such-folder/Preferences.txt"), values));
        QVERIFY(!Settings::write(QString(), values));
    }
};

VX_CORE_TEST_MAIN(TestSettings)
#include "tst_settings.moc"
