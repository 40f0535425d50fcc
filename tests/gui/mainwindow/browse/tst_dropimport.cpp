// Movies dropped on the automatic-screenshot zone of the main window, end to end: real
// movies made by ffmpeg, the real mediainfo and ffmpeg, the real catalogue and the real
// lists of the main window.

#include "core/catalogue/Catalog.h"
#include "core/import/ImportEngine.h"
#include "core/platform/Clock.h"
#include "core/platform/ToolRunner.h"
#include "gui/Startup.h"
#include "gui/controls/FilePreviewer.h"
#include "gui/controls/PreviewCanvas.h"
#include "gui/import/DropCanvas.h"
#include "gui/mainwindow/frame/Window1.h"
#include "gui/platform/Dialogs.h"
#include "gui/platform/ListBox.h"
#include "gui/preferences/WindowP.h"
#include "support/MainWindowDriver.h"
#include "support/TestWindows.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QStorageInfo>
#include <QUrl>

#include <sys/stat.h>

namespace {

// The thirteen columns of a Movies row, in table order, each with its SQL type.
const QStringList kColumns{"aName",
                           "mName",
                           "mAddress",
                           "mOrder",
                           "mWidth",
                           "mHeight",
                           "mDuration",
                           "mFPS",
                           "sName",
                           "mDuration2",
                           "dSize",
                           "theDate",
                           "theTime"};

struct MovieRow
{
    QStringList values;
    QStringList types;

    QString operator[](const QString &column) const
    {
        return values.value(kColumns.indexOf(column));
    }
};

QList<MovieRow> movieRows()
{
    QStringList select;
    for (const QString &column : kColumns)
        select << column << QStringLiteral("typeof(%1)").arg(column);
    QList<MovieRow> rows;
    QSqlQuery query = Catalog::newQuery();
    if (!Catalog::exec(query,
                       QStringLiteral("SELECT %1 FROM Movies ORDER BY ID").arg(select.join(", "))))
        return rows;
    while (query.next()) {
        MovieRow row;
        for (int i = 0; i < kColumns.size(); ++i) {
            row.values << query.value(2 * i).toString();
            row.types << query.value(2 * i + 1).toString();
        }
        rows << row;
    }
    return rows;
}

QString message(const QString &fileName)
{
    return QChar(39) + fileName + QChar(39) + QStringLiteral(" cannot be decoded.");
}

QByteArray fileHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Every item of a folder, hidden ones too.

// Runs the real ffmpeg; empty on success, else its output.
QString ffmpeg(const QStringList &arguments, const QString &output)
{
    QStringList args{QStringLiteral("-nostdin"),
                     QStringLiteral("-y"),
                     QStringLiteral("-loglevel"),
                     QStringLiteral("error")};
    args << arguments << output;
    const ToolRunner::Result result = ToolRunner::runTool(QStringLiteral("ffmpeg"), args);
    if (result.finished && result.exitCode == 0 && QFile::exists(output))
        return QString();
    return result.output.isEmpty() ? QStringLiteral("ffmpeg failed") : result.output;
}

} // namespace

class TestDropImport : public QObject
{
    Q_OBJECT

    // 14:07:09 on 12 December 2026: the stamp is the date's digits, then 7 and 9.
    const QDateTime m_moment{QDate(2026, 12, 12), QTime(14, 7, 9)};
    const QString m_stamp = QStringLiteral("2026121279");

    QString m_movies;
    QString m_mp4;        // 3 s, 320 x 240, 25 fps, H.264 in MP4
    QString m_avi;        // the same in AVI
    QString m_short;      // half a second
    QString m_notes;      // a text file named like a movie
    QString m_unmeasured; // a real movie that mediainfo cannot read (NUT, named .mov)
    QString m_silent;     // sound only, 3 s, in MP4
    QString m_early;      // 1 s of picture and 5 s of sound: no frame after second 0
    QString m_faststart;  // like m_mp4, with its index before the picture data
    QString m_live;       // a live Matroska stream: frames, but no duration to read

    static MainWindowDriver window() { return {}; }
    // A fresh first run with the given albums (row and folder), the lists loaded, "Auto
    // shot" on and the shot taken at second 1 of every movie.
    void startWithAlbums(const QStringList &albums)
    {
        Startup::shutDown();
        TestEnv::removeDataFolder();
        QVERIFY(Startup::start());
        Clock::setNow(m_moment);
        for (const QString &album : albums)
            addAlbum(album);
        refresh();
        setShotSecond(QStringLiteral("1"));
        window().CheckBox1()->setChecked(true);
        QVERIFY(window().DropCanvas1()->isVisible());
        Dialogs::clearHistory();
    }

    static void addAlbum(const QString &name)
    {
        QVERIFY(Catalog::run(QStringLiteral("INSERT INTO Albums (aName, nkName, aOrder, theDate, "
                                            "theTime) VALUES (?, ?, ?, ?, ?)"),
                             {name,
                              name,
                              QStringLiteral("1"),
                              QStringLiteral("12/12/26"),
                              QStringLiteral("2:07:09 PM")}));
        QVERIFY(QDir().mkpath(TestEnv::albumFolder(name)));
    }

    static void refresh()
    {
        QVERIFY(window()->push(QStringLiteral("UpdateButton1")));
        QVERIFY(window()->push(QStringLiteral("UpdateButton2")));
    }

    static void setShotSecond(const QString &second)
    {
        WindowP::instance()->ExField3->setText(second);
    }

    static bool drop(const QStringList &paths) { return window().DropCanvas1()->dropFiles(paths); }

    // A copy of a movie under another name; the folder is made when missing.
    static QString copyMovie(const QString &source, const QString &folder, const QString &name)
    {
        QDir().mkpath(folder);
        const QString path = QDir(folder).filePath(name);
        QFile::remove(path);
        return QFile::copy(source, path) ? path : QString();
    }

    // The screenshot a row names: a JPEG file of the movie's size in the row's album.
    static void verifyScreenshot(const MovieRow &row, const QSize &size)
    {
        const QString path = QDir(TestEnv::albumFolder(row["aName"])).filePath(row["sName"]);
        QVERIFY2(QFileInfo(path).isFile(), qPrintable(path));
        QImageReader reader(path);
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(image.size(), size);
    }

    // The values every import of a 3 s, 320 x 240, 25 fps movie writes.
    void verifyRow(const MovieRow &row,
                   const QString &album,
                   const QString &movie,
                   const QString &order,
                   const QString &screenshotName)
    {
        QCOMPARE(row.types, QStringList(kColumns.size(), QStringLiteral("text")));
        QCOMPARE(row["aName"], album);
        QCOMPARE(row["mName"], QFileInfo(movie).fileName());
        QCOMPARE(row["mAddress"], QFileInfo(movie).absoluteFilePath());
        QVERIFY(QFileInfo(row["mAddress"]).isFile());
        QCOMPARE(row["mOrder"], order);
        QCOMPARE(row["mWidth"], QStringLiteral("320"));
        QCOMPARE(row["mHeight"], QStringLiteral("240"));
        QCOMPARE(row["mDuration"], QStringLiteral("3s0ms"));
        QCOMPARE(row["mFPS"], QStringLiteral("25.000"));
        QCOMPARE(row["sName"], screenshotName);
        QCOMPARE(row["mDuration2"], QStringLiteral("0"));
        QCOMPARE(row["dSize"], QString::number(QFileInfo(movie).size()));
        QCOMPARE(row["theDate"], QLocale::system().toString(m_moment.date(), QLocale::ShortFormat));
        // Hours, minutes and seconds, without the zone the locale's long format adds.
        QCOMPARE(row["theTime"], Clock::longTime(m_moment));
        QVERIFY(!row["theTime"].contains(m_moment.timeZoneAbbreviation()));
        verifyScreenshot(row, QSize(320, 240));
    }

    // No row may name a screenshot file that is not there.
    static void verifyEveryScreenshotExists()
    {
        for (const MovieRow &row : movieRows()) {
            const QString path = QDir(TestEnv::albumFolder(row["aName"])).filePath(row["sName"]);
            QVERIFY2(QFileInfo(path).isFile() && QFileInfo(path).size() > 0, qPrintable(path));
        }
    }

    // No shell ever ran a piece of a name: nothing called "pwned" appeared anywhere.
    static void verifyNoShell()
    {
        QDirIterator it(TestEnv::home(),
                        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            QVERIFY2(it.fileName() != QLatin1String("pwned"), qPrintable(it.filePath()));
        }
        QVERIFY(!QFile::exists(QDir::current().filePath(QStringLiteral("pwned"))));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_movies = TestEnv::scratch() + QStringLiteral("/movies");
        QVERIFY(QDir().mkpath(m_movies));
        m_mp4 = m_movies + QStringLiteral("/movie.mp4");
        m_avi = m_movies + QStringLiteral("/movie.avi");
        m_short = m_movies + QStringLiteral("/short.mp4");
        m_notes = m_movies + QStringLiteral("/notes.mp4");
        m_unmeasured = m_movies + QStringLiteral("/unmeasured.mov");
        m_silent = m_movies + QStringLiteral("/silent.mp4");
        m_early = m_movies + QStringLiteral("/early.mp4");
        m_faststart = m_movies + QStringLiteral("/faststart.mp4");
        m_live = m_movies + QStringLiteral("/live.mkv");

        QCOMPARE(TestEnv::makeMovie(m_mp4), QString());
        QCOMPARE(TestEnv::makeMovie(m_avi), QString());
        QCOMPARE(TestEnv::makeMovie(m_short, 0.5), QString());
        QFile notes(m_notes);
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("These are my notes, not a movie.\n");
        notes.close();

        const QStringList picture{QStringLiteral("-f"),
                                  QStringLiteral("lavfi"),
                                  QStringLiteral("-i"),
                                  QStringLiteral("testsrc=duration=3:size=320x240:rate=25")};
        const QStringList h264{QStringLiteral("-c:v"),
                               QStringLiteral("libx264"),
                               QStringLiteral("-pix_fmt"),
                               QStringLiteral("yuv420p"),
                               QStringLiteral("-preset"),
                               QStringLiteral("ultrafast")};
        QCOMPARE(ffmpeg(picture + QStringList{QStringLiteral("-f"), QStringLiteral("nut")},
                        m_unmeasured),
                 QString());
        QCOMPARE(ffmpeg({QStringLiteral("-f"),
                         QStringLiteral("lavfi"),
                         QStringLiteral("-i"),
                         QStringLiteral("sine=duration=3"),
                         QStringLiteral("-c:a"),
                         QStringLiteral("aac")},
                        m_silent),
                 QString());
        QCOMPARE(ffmpeg(QStringList{QStringLiteral("-f"),
                                    QStringLiteral("lavfi"),
                                    QStringLiteral("-i"),
                                    QStringLiteral("testsrc=duration=1:size=320x240:rate=25"),
                                    QStringLiteral("-f"),
                                    QStringLiteral("lavfi"),
                                    QStringLiteral("-i"),
                                    QStringLiteral("sine=duration=5")} +
                                h264 + QStringList{QStringLiteral("-c:a"), QStringLiteral("aac")},
                        m_early),
                 QString());
        QCOMPARE(ffmpeg(picture + h264 +
                                QStringList{QStringLiteral("-movflags"),
                                            QStringLiteral("+faststart")},
                        m_faststart),
                 QString());
        QCOMPARE(ffmpeg(picture + h264 +
                                QStringList{QStringLiteral("-f"),
                                            QStringLiteral("matroska"),
                                            QStringLiteral("-live"),
                                            QStringLiteral("1")},
                        m_live),
                 QString());
    }

    void init() { Dialogs::clearHistory(); }

    void cleanup()
    {
        Startup::shutDown();
        Clock::setNow(QDateTime());
    }

    // The first profile of an empty catalogue, into the selected album, which is selected
    // again after the lists are reloaded and shows the new screenshot.
    void rowAsWritten_data()
    {
        QTest::addColumn<QString>("movie");
        QTest::newRow("MP4, H.264") << m_mp4;
        QTest::newRow("AVI") << m_avi;
    }

    void rowAsWritten()
    {
        QFETCH(QString, movie);

        startWithAlbums({QStringLiteral("Holidays"), QStringLiteral("Zoo")});
        const int zoo = TestEnv::albumRow(QStringLiteral("Zoo"));
        QCOMPARE(zoo, 1);
        window().Listbox1()->setListIndex(zoo);
        QCOMPARE(window().AlbumField()->text(), QStringLiteral("Zoo"));

        QVERIFY(drop({movie}));

        QCOMPARE(Dialogs::messages(), QStringList());
        const QList<MovieRow> rows = movieRows();
        QCOMPARE(rows.size(), 1);
        verifyRow(rows.at(0), QStringLiteral("Zoo"), movie, QStringLiteral("1"), m_stamp + ".jpg");
        QCOMPARE(TestEnv::folderItems(TestEnv::albumFolder(QStringLiteral("Zoo"))),
                 QStringList{m_stamp + ".jpg"});
        QVERIFY(TestEnv::folderItems(TestEnv::albumFolder(QStringLiteral("Holidays"))).isEmpty());

        // The lists are reloaded and the album is selected again.
        const MainWindowDriver w = window();
        QCOMPARE(w.IndexField()->text(), QString::number(zoo));
        QCOMPARE(w.Listbox1()->ListIndex(), zoo);
        QCOMPARE(w.AlbumField()->text(), QStringLiteral("Zoo"));
        QCOMPARE(w.Listbox2()->ListCount(), 1);
        QCOMPARE(w.Listbox2()->Cell(0, 0), QStringLiteral("Zoo"));
        QCOMPARE(w.Listbox2()->Cell(0, 1), QFileInfo(movie).fileName());
        QCOMPARE(w.Listbox2X()->ListCount(), 1);
        for (int c = 0; c < kColumns.size(); ++c)
            QCOMPARE(w.Listbox2X()->Cell(0, c), rows.at(0).values.at(c));
        QCOMPARE(w.PreviewCanvas1()->ObjectCount(), 1);
        auto shot = std::dynamic_pointer_cast<FilePreviewer>(w.PreviewCanvas1()->objectAt(0));
        QVERIFY(shot);
        QCOMPARE(shot->filePtr.absoluteFilePath(),
                 QDir(TestEnv::albumFolder(QStringLiteral("Zoo"))).filePath(m_stamp + ".jpg"));

        // The report stays in the hidden report controls.
        QVERIFY(w.OutputField()->toPlainText().contains(QStringLiteral("Width")));
        QVERIFY(w.OutputListbox()->ListCount() > 5);
    }

    // A drop the way the desktop makes it: a drag of file addresses entering the zone,
    // then dropped on it.
    void desktopDrop()
    {
        startWithAlbums({QStringLiteral("Holidays")});
        window().Listbox1()->setListIndex(0);
        DropCanvas *zone = window().DropCanvas1();

        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(m_mp4)});
        const QPointF middle(32, 32);
        QDragEnterEvent enter(
                middle.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(zone, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent dropped(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(zone, &dropped);
        QVERIFY(dropped.isAccepted());

        QCOMPARE(Dialogs::messages(), QStringList());
        const QList<MovieRow> rows = movieRows();
        QCOMPARE(rows.size(), 1);
        verifyRow(rows.at(0),
                  QStringLiteral("Holidays"),
                  m_mp4,
                  QStringLiteral("1"),
                  m_stamp + ".jpg");
    }

    void noAlbum()
    {
        startWithAlbums({});
        window().IndexField()->setText(QStringLiteral("5"));
        window().AlbumField()->setText(QString());

        QVERIFY(drop({m_mp4}));

        QCOMPARE(Dialogs::messages(),
                 QStringList{QStringLiteral("Create a movie album at first.")});
        QCOMPARE(window().IndexField()->text(), QStringLiteral("5"));
        QVERIFY(window().OutputField()->toPlainText().isEmpty());
        QVERIFY(movieRows().isEmpty());
        QVERIFY(TestEnv::folderItems(TestEnv::store()).isEmpty());
    }

    void severalAlbumsNoneSelected()
    {
        const QStringList albums{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
        startWithAlbums(albums);
        QCOMPARE(window().Listbox1()->ListCount(), 3);
        QCOMPARE(window().Listbox1()->ListIndex(), -1);
        window().IndexField()->setText(QStringLiteral("5"));
        const QString albumField = window().AlbumField()->text();

        QVERIFY(drop({m_mp4}));

        QCOMPARE(Dialogs::messages(), QStringList{QStringLiteral("Select a movie album.")});
        QCOMPARE(window().IndexField()->text(), QStringLiteral("5"));
        QCOMPARE(window().AlbumField()->text(), albumField);
        QVERIFY(window().OutputField()->toPlainText().isEmpty());
        QVERIFY(movieRows().isEmpty());
        for (const QString &album : albums)
            QVERIFY(TestEnv::folderItems(TestEnv::albumFolder(album)).isEmpty());
    }

    // The only album is the target when none is selected; none is selected afterwards.
    void oneAlbumNoneSelected()
    {
        startWithAlbums({QStringLiteral("Only")});
        QCOMPARE(window().Listbox1()->ListIndex(), -1);

        QVERIFY(drop({m_mp4}));

        QCOMPARE(Dialogs::messages(), QStringList());
        const QList<MovieRow> rows = movieRows();
        QCOMPARE(rows.size(), 1);
        verifyRow(rows.at(0), QStringLiteral("Only"), m_mp4, QStringLiteral("1"), m_stamp + ".jpg");
        QCOMPARE(window().IndexField()->text(), QStringLiteral("-1"));
        QCOMPARE(window().Listbox1()->ListIndex(), -1);
        QCOMPARE(window().Listbox2()->ListCount(), 1);
        // The grid shows the album list's first album after the reload.
        QCOMPARE(window().PreviewCanvas1()->ObjectCount(), 1);
    }

    void onlyTheFirstFileOfADrag()
    {
        startWithAlbums({QStringLiteral("Holidays")});
        window().Listbox1()->setListIndex(0);

        QVERIFY(drop({m_mp4, m_avi, m_faststart}));

        QCOMPARE(Dialogs::messages(), QStringList());
        const QList<MovieRow> rows = movieRows();
        QCOMPARE(rows.size(), 1);
        verifyRow(rows.at(0),
                  QStringLiteral("Holidays"),
                  m_mp4,
                  QStringLiteral("1"),
                  m_stamp + ".jpg");
        QCOMPARE(TestEnv::folderItems(TestEnv::albumFolder(QStringLiteral("Holidays"))).size(), 1);
    }

    // The album's folder went away after the list was loaded: nothing is written anywhere.
    void albumFolderGone()
    {
        startWithAlbums({QStringLiteral("Holidays")});
        window().Listbox1()->setListIndex(0);
        QVERIFY(QDir(TestEnv::albumFolder(QStringLiteral("Holidays"))).removeRecursively());

        QVERIFY(drop({m_mp4}));

        QCOMPARE(Dialogs::messages(), QStringList{QStringLiteral("An error has occured - 0103")});
        QVERIFY(movieRows().isEmpty());
        QVERIFY(TestEnv::folderItems(TestEnv::store()).isEmpty());
    }

    // The handler called with a drag that carries no file: it stops without a word.
    void dragWithoutAFile()
    {
        startWithAlbums({QStringLiteral("A"), QStringLiteral("B")});
        window().Listbox1()->setListIndex(1);

        window().DropCanvas1_DropObject({});

        QCOMPARE(Dialogs::messages(), QStringList());
        QCOMPARE(window().IndexField()->text(), QStringLiteral("1"));
        QVERIFY(movieRows().isEmpty());
        QVERIFY(!drop({}));
    }

    // Whatever gives no screenshot is refused with the file's name, and nothing is stored.
    void refused_data()
    {
        QTest::addColumn<QString>("movie");
        QTest::addColumn<QString>("shotSecond");

        QTest::newRow("half a second") << m_short << "1";
        QTest::newRow("a text file named like a movie") << m_notes << "1";
        QTest::newRow("sound only") << m_silent << "1";
        // Second 2 and the one try earlier, second 1, both lie after the last frame.
        QTest::newRow("no frame at the second nor one earlier") << m_early << "2";
        QTest::newRow("the same at the movie's last second") << m_early << "5";
        // With a fixed second the frame is cut before the duration is known; a movie whose
        // duration cannot be read must not keep that early cut.
        QTest::newRow("no duration, fixed second") << m_live << "1";
    }

    void refused()
    {
        QFETCH(QString, movie);
        QFETCH(QString, shotSecond);

        startWithAlbums({QStringLiteral("Holidays")});
        window().Listbox1()->setListIndex(0);
        setShotSecond(shotSecond);

        QVERIFY(drop({movie}));

        QCOMPARE(Dialogs::messages(), QStringList{message(QFileInfo(movie).fileName())});
        QVERIFY(movieRows().isEmpty());
        QVERIFY(TestEnv::folderItems(TestEnv::albumFolder(QStringLiteral("Holidays"))).isEmpty());
        QCOMPARE(window().Listbox2()->ListCount(), 0);
    }

    // What is no regular file is not taken by the zone at all: no import starts, no tool
    // runs (a pipe would hold the window until the tool's time ran out), nothing is said.
    void notARegularFile_data()
    {
        QTest::addColumn<QString>("movie");
        QTest::newRow("a file that is gone") << m_movies + "/gone.mp4";
        QTest::newRow("a folder named like a movie") << m_movies + "/folder.mp4";
        QTest::newRow("a pipe named like a movie") << m_movies + "/pipe.mp4";
    }

    void notARegularFile()
    {
        QFETCH(QString, movie);

        QDir().mkpath(m_movies + QStringLiteral("/folder.mp4"));
        const QString pipe = m_movies + QStringLiteral("/pipe.mp4");
        if (!QFileInfo::exists(pipe))
            QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        startWithAlbums({QStringLiteral("Holidays")});
        window().Listbox1()->setListIndex(0);

        QElapsedTimer clock;
        clock.start();
        QVERIFY(!drop({movie}));
        // No tool ran on it until its time ran out, as one reading the pipe would.
        QVERIFY2(clock.elapsed() < ToolRunner::DefaultTimeoutMs / 2,
                 qPrintable(QString::number(clock.elapsed())));
        QVERIFY(Dialogs::messages().isEmpty());
        QVERIFY(movieRows().isEmpty());
        QVERIFY(TestEnv::folderItems(TestEnv::albumFolder(QStringLiteral("Holidays"))).isEmpty());
        QVERIFY(window().OutputField()->toPlainText().isEmpty());
    }

    // A movie whose picture is to be shown turned, as phones record them: the screenshot is
    // the upright frame in its own proportions, while the row keeps the report's values.
    void rotatedMovie_data()
    {
        QTest::addColumn<QString>("rotate");
        QTest::addColumn<QSize>("shown");
        QTest::newRow("a quarter turn") << "90" << QSize(240, 320);
        QTest::newRow("three quarters") << "270" << QSize(240, 320);
        QTest::newRow("half a turn") << "180" << QSize(320, 240);
    }

    void rotatedMovie()
    {
        QFETCH(QString, rotate);
        QFETCH(QSize, shown);

        const QString movie = m_movies + QStringLiteral("/phone%1.mp4").arg(rotate);
        QCOMPARE(ffmpeg({QStringLiteral("-i"),
                         m_mp4,
                         QStringLiteral("-c"),
                         QStringLiteral("copy"),
                         QStringLiteral("-metadata:s:v:0"),
                         QStringLiteral("rotate=") + rotate},
                        movie),
                 QString());
        // The frame at second 1 as the tool shows it, at its own size.
        const QString upright = m_movies + QStringLiteral("/phone%1.png").arg(rotate);
        QCOMPARE(ffmpeg({QStringLiteral("-ss"),
                         QStringLiteral("1"),
                         QStringLiteral("-i"),
                         movie,
                         QStringLiteral("-frames:v"),
                         QStringLiteral("1")},
                        upright),
                 QString());
        const QImage reference = QImage(upright).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(reference.size(), shown);

        startWithAlbums({QStringLiteral("Holidays")});
        window().Listbox1()->setListIndex(0);
        QVERIFY(drop({movie}));
        QCOMPARE(Dialogs::messages(), QStringList());
        const QList<MovieRow> rows = movieRows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0)["mWidth"], QStringLiteral("320"));
        QCOMPARE(rows.at(0)["mHeight"], QStringLiteral("240"));
        verifyScreenshot(rows.at(0), shown);

        // The same picture, not one squeezed into the report's size: the mean difference of
        // the channels stays within what JPEG compression makes.
        const QImage shot = QImage(QDir(TestEnv::albumFolder(QStringLiteral("Holidays")))
                                           .filePath(rows.at(0)["sName"]))
                                    .convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shot.size(), shown);
        qint64 difference = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                const QRgb a = shot.pixel(x, y);
                const QRgb b = reference.pixel(x, y);
                difference += qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) +
                              qAbs(qBlue(a) - qBlue(b));
            }
        }
        const double mean = double(difference) / (3.0 * shown.width() * shown.height());
        QVERIFY2(mean < 8.0, qPrintable(QString::number(mean)));
    }

    // A second at the very end of a movie has no frame; one second earlier has one.
    void shotAtTheEnd_data()
    {
        QTest::addColumn<QString>("movie");
        QTest::addColumn<QString>("shotSecond");

        QTest::newRow("MP4, last second") << m_mp4 << "3";
        QTest::newRow("AVI, last second") << m_avi << "3";
        QTest::newRow("picture shorter than sound") << m_early << "1";
    }

    void shotAtTheEnd()
    {
        QFETCH(QString, movie);
        QFETCH(QString, shotSecond);

        startWithAlbums({QStringLiteral("Holidays")});
        window().Listbox1()->setListIndex(0);
        setShotSecond(shotSecond);

        QVERIFY(drop({movie}));

        QCOMPARE(Dialogs::messages(), QStringList());
        const QList<MovieRow> rows = movieRows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0)["sName"], m_stamp + ".jpg");
        verifyScreenshot(rows.at(0), QSize(320, 240));
        verifyEveryScreenshotExists();
    }

    // Equal stamps in one album never share a file: the later screenshot gets a suffix,
    // and the earlier one stays as it was.
    void stampClash_data()
    {
        QTest::addColumn<QDateTime>("first");
        QTest::addColumn<QDateTime>("second");
        QTest::addColumn<QString>("stamp");

        const QDate day(2026, 12, 12);
        QTest::newRow("the same moment") << QDateTime(day, QTime(14, 7, 9))
                                         << QDateTime(day, QTime(14, 7, 9)) << "2026121279";
        QTest::newRow("the same minute and second, another hour")
                << QDateTime(day, QTime(9, 7, 9)) << QDateTime(day, QTime(14, 7, 9))
                << "2026121279";
        QTest::newRow("minute 1 second 23, minute 12 second 3")
                << QDateTime(day, QTime(10, 1, 23)) << QDateTime(day, QTime(10, 12, 3))
                << "20261212123";
    }

    void stampClash()
    {
        QFETCH(QDateTime, first);
        QFETCH(QDateTime, second);
        QFETCH(QString, stamp);

        startWithAlbums({QStringLiteral("A"), QStringLiteral("B")});
        const QString folderA = TestEnv::albumFolder(QStringLiteral("A"));
        window().Listbox1()->setListIndex(0);
        Clock::setNow(first);
        QVERIFY(drop({m_mp4}));
        const QString firstShot = QDir(folderA).filePath(stamp + ".jpg");
        const QByteArray firstBytes = fileHash(firstShot);
        QVERIFY(!firstBytes.isEmpty());

        Clock::setNow(second);
        QVERIFY(drop({m_avi}));
        QVERIFY(drop({m_faststart}));
        // Into another album the stamp's own name is free.
        window().Listbox1()->setListIndex(1);
        QVERIFY(drop({m_mp4}));

        QCOMPARE(Dialogs::messages(), QStringList());
        const QList<MovieRow> rows = movieRows();
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows.at(0)["sName"], stamp + ".jpg");
        QCOMPARE(rows.at(1)["sName"], stamp + "-1.jpg");
        QCOMPARE(rows.at(2)["sName"], stamp + "-2.jpg");
        QCOMPARE(rows.at(3)["sName"], stamp + ".jpg");
        QCOMPARE(rows.at(3)["aName"], QStringLiteral("B"));
        QCOMPARE(rows.at(2)["mOrder"], QStringLiteral("3"));
        QCOMPARE(rows.at(3)["mOrder"], QStringLiteral("4"));
        for (const MovieRow &row : rows)
            verifyScreenshot(row, QSize(320, 240));
        QCOMPARE(fileHash(firstShot), firstBytes);
        QCOMPARE(TestEnv::folderItems(folderA),
                 (QStringList{stamp + "-1.jpg", stamp + "-2.jpg", stamp + ".jpg"}));
        QCOMPARE(TestEnv::folderItems(TestEnv::albumFolder(QStringLiteral("B"))),
                 QStringList{stamp + ".jpg"});
    }

    // A file the album folder holds under the stamp's name, put there by anyone, stays.
    void stampClashWithAForeignFile()
    {
        startWithAlbums({QStringLiteral("A")});
        window().Listbox1()->setListIndex(0);
        const QString foreign =
                QDir(TestEnv::albumFolder(QStringLiteral("A"))).filePath(m_stamp + ".jpg");
        QVERIFY(TestEnv::makeImage(foreign, QSize(8, 8)));
        const QByteArray before = fileHash(foreign);

        QVERIFY(drop({m_mp4}));

        const QList<MovieRow> rows = movieRows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0)["sName"], m_stamp + "-1.jpg");
        verifyScreenshot(rows.at(0), QSize(320, 240));
        QCOMPARE(fileHash(foreign), before);
    }

    // A value this movie's report does not give is empty, not the previous movie's.
    void valuesMissingFromTheReport()
    {
        startWithAlbums({QStringLiteral("Holidays")});
        window().Listbox1()->setListIndex(0);
        QVERIFY(drop({m_mp4}));
        Clock::setNow(m_moment.addSecs(1));
        QVERIFY(drop({m_unmeasured}));

        QCOMPARE(Dialogs::messages(), QStringList());
        const QList<MovieRow> rows = movieRows();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0)["mWidth"], QStringLiteral("320"));
        const MovieRow &row = rows.at(1);
        QCOMPARE(row["mName"], QStringLiteral("unmeasured.mov"));
        // Every value is text: a value the report lacks is the empty text, not NULL.
        QCOMPARE(row.types, QStringList(kColumns.size(), QStringLiteral("text")));
        for (const QString &column : {"mWidth", "mHeight", "mDuration", "mFPS"})
            QVERIFY2(row[column].isEmpty(),
                     qPrintable(column + QStringLiteral(": ") + row[column]));
        QVERIFY(window().MWidth().isEmpty());
        QVERIFY(window().MHeight().isEmpty());
        QVERIFY(window().MDuration().isEmpty());
        QVERIFY(window().MFrame().isEmpty());
        // Without a size from the report the screenshot has the movie's own size.
        verifyScreenshot(row, QSize(320, 240));
    }

    // An insert the database refuses is reported with the database's error and leaves no
    // screenshot behind; the next import is not hindered by the failed one.
    void failedInsert()
    {
        startWithAlbums({QStringLiteral("Holidays")});
        window().Listbox1()->setListIndex(0);
        QVERIFY(Catalog::run(
                QStringLiteral("CREATE TRIGGER no_more_movies BEFORE INSERT ON Movies "
                               "BEGIN SELECT RAISE(ABORT, 'no more movies today'); END")));

        QVERIFY(drop({m_mp4}));

        // 1811 is SQLite's extended code for a constraint that a trigger raised.
        QCOMPARE(Dialogs::messages(),
                 QStringList{QStringLiteral("Database Error: 1811\n\nno more movies today")});
        QVERIFY(movieRows().isEmpty());
        QVERIFY(TestEnv::folderItems(TestEnv::albumFolder(QStringLiteral("Holidays"))).isEmpty());

        QVERIFY(Catalog::run(QStringLiteral("DROP TRIGGER no_more_movies")));
        Dialogs::clearHistory();
        QVERIFY(drop({m_mp4}));
        QCOMPARE(Dialogs::messages(), QStringList());
        const QList<MovieRow> rows = movieRows();
        QCOMPARE(rows.size(), 1);
        verifyRow(rows.at(0),
                  QStringLiteral("Holidays"),
                  m_mp4,
                  QStringLiteral("1"),
                  m_stamp + ".jpg");
    }

    // Names a shell would take apart import like any other, in an album whose name would
    // too, from a folder whose name would too.
    void awkwardNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("blanks") << "my summer  holiday .mp4";
        QTest::newRow("quotes") << "Bob's \"best\" movie.mp4";
        QTest::newRow("command substitution") << "$(touch pwned).mp4";
        QTest::newRow("back quotes") << "`touch pwned`.avi";
        QTest::newRow("semicolons") << "a; touch pwned; b.mp4";
        QTest::newRow("non-ASCII letters") << "Été à Zürich 夏.mp4";
        QTest::newRow("like an option") << "-i.mp4";
        QTest::newRow("like a frame pattern") << "100%d percent.mp4";
        QTest::newRow("like a protocol") << "http:movie.mp4";
        QTest::newRow("like ffmpeg's duration line") << "Duration: 09:00:00.00, start.mp4";
    }

    void awkwardNames()
    {
        QFETCH(QString, name);

        const QString album = QStringLiteral("Bob's $(touch pwned); `touch pwned` Été 夏");
        const QString folder =
                m_movies + QStringLiteral("/awkward $(touch pwned); `touch pwned` 夏");
        const QString source = name.endsWith(QStringLiteral(".avi")) ? m_avi : m_mp4;
        const QString movie = copyMovie(source, folder, name);
        QVERIFY(!movie.isEmpty());
        startWithAlbums({album});
        window().Listbox1()->setListIndex(0);
        QCOMPARE(window().AlbumField()->text(), album);

        QVERIFY(drop({movie}));

        QCOMPARE(Dialogs::messages(), QStringList());
        const QList<MovieRow> rows = movieRows();
        QCOMPARE(rows.size(), 1);
        verifyRow(rows.at(0), album, movie, QStringLiteral("1"), m_stamp + ".jpg");
        QCOMPARE(rows.at(0)["mName"], name);
        QCOMPARE(window().Listbox2()->Cell(0, 1), name);
        QCOMPARE(window().Listbox1()->ListIndex(), 0);
        QCOMPARE(window().PreviewCanvas1()->ObjectCount(), 1);
        verifyNoShell();
        QFile::remove(movie);
    }

    // mOrder counts the profiles of every album at the last reload.
    void orderCountsEveryAlbum()
    {
        startWithAlbums({QStringLiteral("A"), QStringLiteral("B")});
        for (int i = 0; i < 5; ++i) {
            QVERIFY(Catalog::run(QStringLiteral("INSERT INTO Movies (aName, mName, sName) "
                                                "VALUES (?, ?, ?)"),
                                 {i < 3 ? QStringLiteral("A") : QStringLiteral("B"),
                                  QStringLiteral("old%1.mp4").arg(i),
                                  QStringLiteral("old%1.jpg").arg(i)}));
        }
        refresh();
        window().Listbox1()->setListIndex(1);

        QVERIFY(drop({m_mp4}));

        const QList<MovieRow> rows = movieRows();
        QCOMPARE(rows.size(), 6);
        verifyRow(rows.at(5), QStringLiteral("B"), m_mp4, QStringLiteral("6"), m_stamp + ".jpg");
        QCOMPARE(window().Listbox2()->ListCount(), 6);
    }

    // The exact length of a movie file beyond 4 GiB (a sparse file: a real movie followed
    // by a hole).
    void sizeBeyondFourGiB()
    {
        const qint64 length = (qint64(1) << 32) + 1000;
        const QString movie = m_movies + QStringLiteral("/large.mp4");
        QFile::remove(movie);
        QVERIFY(QFile::copy(m_faststart, movie));
        QFile file(movie);
        if (QStorageInfo(m_movies).bytesAvailable() < 2 * length || !file.resize(length)) {
            QFile::remove(movie);
            QSKIP("no room for a file beyond 4 GiB");
        }
        file.close();
        startWithAlbums({QStringLiteral("Holidays")});
        window().Listbox1()->setListIndex(0);

        QVERIFY(drop({movie}));

        QCOMPARE(Dialogs::messages(), QStringList());
        const QList<MovieRow> rows = movieRows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0)["dSize"], QStringLiteral("4294968296"));
        QCOMPARE(rows.at(0)["mWidth"], QStringLiteral("320"));
        verifyScreenshot(rows.at(0), QSize(320, 240));
        QFile::remove(movie);
    }

    // The import shows the busy cursor while the tools work, and leaves none behind,
    // whether it stores the movie or refuses it.
    void busyWhileImporting()
    {
        startWithAlbums({QStringLiteral("Holidays")});
        window().Listbox1()->setListIndex(0);
        std::optional<Qt::CursorShape> during;
        ImportEngine::setBeforeStoreForTest([&during] {
            if (const QCursor *cursor = QGuiApplication::overrideCursor())
                during = cursor->shape();
        });
        QVERIFY(drop({m_mp4}));
        ImportEngine::setBeforeStoreForTest({});
        QCOMPARE(during, std::optional<Qt::CursorShape>(Qt::WaitCursor));
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        QCOMPARE(movieRows().size(), 1);

        QVERIFY(drop({m_notes}));
        QCOMPARE(Dialogs::messages().size(), 1);
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    // The database keeps an imported profile by itself: it is there after the next start.
    void importLasts()
    {
        startWithAlbums({QStringLiteral("Holidays")});
        window().Listbox1()->setListIndex(0);
        QVERIFY(drop({m_mp4}));
        const QList<MovieRow> before = movieRows();
        QCOMPARE(before.size(), 1);

        Startup::shutDown();
        QVERIFY(Startup::start());
        const QList<MovieRow> after = movieRows();
        QCOMPARE(after.size(), 1);
        QCOMPARE(after.at(0).values, before.at(0).values);
        QCOMPARE(window().Listbox2()->ListCount(), 1);
        QCOMPARE(window().Listbox2()->Cell(0, 1), QStringLiteral("movie.mp4"));
    }
};

VX_TEST_MAIN(TestDropImport)
#include "tst_dropimport.moc"
