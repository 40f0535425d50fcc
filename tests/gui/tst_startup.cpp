#include "core/catalogue/Catalog.h"
#include "gui/Startup.h"
#include "gui/app/App.h"
#include "gui/app/MenuBar1.h"
#include "gui/controls/PreviewCanvas.h"
#include "gui/mainwindow/frame/Window1.h"
#include "gui/platform/Dialogs.h"
#include "gui/platform/MovieFramework.h"
#include "support/MainWindowDriver.h"
#include "support/TestWindows.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

std::atomic_bool s_pictureBegun{false};

// A grid item whose picture never comes: its work goes on until the process ends, heedless of
// its stop flag, as a decode stuck inside a slow file would.
class EndlessItem : public PreviewableObject
{
public:
    void update(int, int) override {}
    bool hit(int, int) const override { return false; }
    QImage currentImage() const override { return QImage(); }
    void setXY(int, int) override {}

    PictureTask pictureTask(int, int, const PictureReader::StopFlag &) const override
    {
        return []() -> std::optional<QImage> {
            s_pictureBegun = true;
            while (true)
                std::this_thread::sleep_for(std::chrono::hours(1));
        };
    }
};

// Prints a line at once, for the process that reads this one's output.
void say(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

    // The child's part: the application runs, the grid asks for a picture whose work never
    // ends, and once that work has begun the user chooses Quit.
    static void quitWithAPictureInTheMakingChild()
    {
        TestEnv::removeDataFolder();
        QTimer::singleShot(0, [] {
            PreviewCanvas *grid = MainWindowDriver().PreviewCanvas1();
            grid->addObject(std::make_shared<EndlessItem>(), false);
            grid->repaint(-1);
            auto *poll = new QTimer(qApp);
            QObject::connect(poll, &QTimer::timeout, poll, [poll] {
                if (!s_pictureBegun)
                    return;
                poll->stop();
                say("Quit with a picture in the making");
                MenuBar1::item(Window1::instance(), QStringLiteral("FileQuit"))->trigger();
            });
            poll->start(10);
        });
        const int code = Startup::run();
        std::printf("the run returned %d\n", code);
        std::fflush(stdout);
    }

    QString dataFile(const QString &name) const
    {
        return TestEnv::dataFolder() + QLatin1Char('/') + name;
    }

    static QStringList schemaStatements()
    {
        QStringList statements;
        QSqlQuery query = Catalog::newQuery();
        Catalog::exec(query, QStringLiteral("SELECT sql FROM sqlite_master ORDER BY rowid"));
        while (query.next())
            statements.append(query.value(0).toString());
        return statements;
    }

private Q_SLOTS:
    void init()
    {
        Dialogs::clearHistory();
        MovieFramework::setMissingForTest(false);
    }

    void cleanup() { Startup::shutDown(); }

    void firstRun()
    {
        TestEnv::removeDataFolder();
        QVERIFY(Startup::start());

        QVERIFY(QFileInfo(TestEnv::dataFolder()).isDir());
        QCOMPARE(QFileInfo(dataFile(QStringLiteral("Preferences.txt"))).size(), 0);
        QVERIFY(QFileInfo(dataFile(QStringLiteral("Screenshots"))).isDir());
        QVERIFY(QDir(dataFile(QStringLiteral("Screenshots"))).isEmpty());
        QCOMPARE(Dialogs::messages(),
                 QStringList{QStringLiteral("Thank you for your using VidoriumX.")});

        // SQLite keeps each statement's text, with its leading keywords in capitals.
        const QStringList schema = schemaStatements();
        const QStringList expected{
                QStringLiteral("create table Movies (ID Integer NOT NULL PRIMARY KEY, aName Text, "
                               "mName Text, mAddress Text, mOrder Text, mWidth Text, mHeight Text, "
                               "mDuration Text, mFPS Text, sName Text, mDuration2 Text, dSize "
                               "Text, theDate Date, theTime Timestamp)"),
                QStringLiteral("create table Albums (ID Integer NOT NULL PRIMARY KEY, aName Text, "
                               "nkName Text, aOrder Text, theDate Date, theTime Timestamp)")};
        QCOMPARE(schema.size(), 2);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(schema.at(i).left(13).toLower(), expected.at(i).left(13));
            QCOMPARE(schema.at(i).mid(13), expected.at(i).mid(13));
        }

        // The database assigns the ID of a row given only named columns.
        QVERIFY(Catalog::run(QStringLiteral("INSERT INTO Movies (aName, mName) VALUES (?, ?)"),
                             {QStringLiteral("Bob's"), QStringLiteral("a.mp4")}));
        QSqlQuery query = Catalog::newQuery();
        QVERIFY(Catalog::exec(query, QStringLiteral("SELECT ID, aName FROM Movies")));
        QVERIFY(query.next());
        QVERIFY(query.value(0).toInt() > 0);
        QCOMPARE(query.value(1).toString(), QStringLiteral("Bob's"));

        const MainWindowDriver window;
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("VidoriumX"));
        QCOMPARE(App::instance()->AppTitle, QStringLiteral("VidoriumX"));
    }

    // Qt adds the application's display name to every window title that does not already
    // end with it ("Preferences — VidoriumX"). No display name is set, so each title is
    // exactly the text its window sets: the display name falls back to the application's
    // own name (here the test's) only when none was set.
    void noTitleIsAddedToTheWindowsOwn()
    {
        TestEnv::removeDataFolder();
        QVERIFY(Startup::start());
        QVERIFY(QCoreApplication::applicationName() != QLatin1String("VidoriumX"));
        QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    }

    void laterRuns()
    {
        TestEnv::removeDataFolder();
        QVERIFY(Startup::start());
        Startup::shutDown();

        // Nothing is said on a later run; a deleted "Screenshots" comes back.
        QDir(dataFile(QStringLiteral("Screenshots"))).removeRecursively();
        Dialogs::clearHistory();
        QVERIFY(Startup::start());
        QVERIFY(Dialogs::messages().isEmpty());
        QVERIFY(QFileInfo(dataFile(QStringLiteral("Screenshots"))).isDir());
        Startup::shutDown();

        // A deleted "Preferences.txt" is not made again at start.
        QFile::remove(dataFile(QStringLiteral("Preferences.txt")));
        QVERIFY(Startup::start());
        QVERIFY(!QFile::exists(dataFile(QStringLiteral("Preferences.txt"))));
        Startup::shutDown();

        // A deleted database is made anew, and the settings file is left alone.
        TestEnv::writeSettings({QStringLiteral("100"), QStringLiteral("200")});
        const QByteArray settings = [&] {
            QFile f(dataFile(QStringLiteral("Preferences.txt")));
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        QFile::remove(dataFile(QStringLiteral("VidoriumX")));
        Dialogs::clearHistory();
        QVERIFY(Startup::start());
        QCOMPARE(Dialogs::messages(),
                 QStringList{QStringLiteral("Thank you for your using VidoriumX.")});
        QCOMPARE(schemaStatements().size(), 2);
        QFile f(dataFile(QStringLiteral("Preferences.txt")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), settings);
    }

    void fileThatIsNoDatabase()
    {
        TestEnv::removeDataFolder();
        QDir().mkpath(TestEnv::dataFolder());
        QFile file(dataFile(QStringLiteral("VidoriumX")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("These are my notes, not a catalogue.\n").repeated(200));
        file.close();

        QVERIFY(!Startup::start());
        QCOMPARE(App::instance()->exitCode(), 0);
        QCOMPARE(Dialogs::messages(),
                 QStringList{QStringLiteral("Database Error: 26\n\nfile is not a database")});
        QVERIFY(!Window1::exists() || !Window1::instance()->isVisible());
        Startup::shutDown();

        // The whole run ends with exit code 0 without entering the event loop.
        Dialogs::clearHistory();
        QCOMPARE(Startup::run(), 0);
        QCOMPARE(Dialogs::messages().size(), 1);
    }

    void emptyCatalogueFileIsFresh()
    {
        TestEnv::removeDataFolder();
        QDir().mkpath(TestEnv::dataFolder());
        QFile file(dataFile(QStringLiteral("VidoriumX")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        QVERIFY(Startup::start());
        QVERIFY(Dialogs::messages().isEmpty());
        QCOMPARE(schemaStatements().size(), 2);
        QVERIFY(Catalog::run(QStringLiteral("INSERT INTO Albums (aName, nkName) VALUES (?, ?)"),
                             {QStringLiteral("A"), QStringLiteral("A")}));
    }

    // Quit while a picture is still in the making ends the run at once and cleanly, with exit
    // code zero: it does not wait for the picture, whose work never ends by itself. The run is a
    // child process, this program again running this test in its child's part.
    void quitWithAPictureInTheMaking()
    {
        if (qEnvironmentVariableIsSet("VX_QUIT_CHILD")) {
            quitWithAPictureInTheMakingChild();
            return;
        }
        // The child's temporary home, which its abrupt end leaves behind, lands in the scratch.
        const QString temporary = TestEnv::scratch() + QStringLiteral("/quit-child");
        QVERIFY(QDir().mkpath(temporary));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VX_QUIT_CHILD"), QStringLiteral("1"));
        environment.insert(QStringLiteral("TMPDIR"), temporary);
        QProcess child;
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("quitWithAPictureInTheMaking")});
        QVERIFY(child.waitForStarted());
        child.closeWriteChannel();
        // A run that waited for the picture would never end.
        QVERIFY2(child.waitForFinished(120000), "the run waits for the picture in the making");
        const QString output = QString::fromUtf8(child.readAllStandardOutput());
        const QString errors = QString::fromUtf8(child.readAllStandardError());
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QVERIFY2(output.contains(QStringLiteral("Quit with a picture in the making")),
                 qPrintable(output));
        QVERIFY2(!output.contains(QStringLiteral("the run returned")), qPrintable(output));
        QVERIFY2(!errors.contains(QStringLiteral("QThread")), qPrintable(errors));
    }

    // A movie that a move to the Trash, cut short (the application killed), left hidden in its
    // folder under a private name, with the note that names it in the home Trash: the start puts
    // it back under its name, whole, and its note goes.
    void hiddenMoviePutBack()
    {
        TestEnv::removeDataFolder();
        const QString folder = TestEnv::scratch() + QStringLiteral("/movies left aside");
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        const QString movie = folder + QStringLiteral("/holiday.mp4");
        const QString hidden = folder + QStringLiteral("/.vx-removing-0123456789abcdef");
        QVERIFY(TestEnv::writeFile(hidden, "the movie"));
        const QString notes = TestEnv::home() + QStringLiteral("/.local/share/Trash/.vx-removing");
        QVERIFY(QDir().mkpath(notes));
        QVERIFY(QFile::link(movie, notes + QStringLiteral("/.vx-removing-0123456789abcdef")));

        QVERIFY(Startup::start());
        QFile back(movie);
        QVERIFY(back.open(QIODevice::ReadOnly));
        QCOMPARE(back.readAll(), QByteArray("the movie"));
        QVERIFY(!QFileInfo::exists(hidden));
        QVERIFY(QDir(notes).isEmpty());
    }

    void movieFrameworkMissing()
    {
        MovieFramework::setMissingForTest(true);
        QVERIFY(!Startup::start());
        QCOMPARE(App::instance()->exitCode(), 0);
        QVERIFY(Dialogs::messages().contains(
                QStringLiteral("VidoriumX requires that QuickTime is installed on your computer.  "
                               "(No Pro upgrade is required.)")));
    }

    void databaseErrorMessage()
    {
        QVERIFY(Startup::start());
        App *app = App::instance();
        QVERIFY(app->myDB.transaction());
        QVERIFY(Catalog::run(QStringLiteral("INSERT INTO Albums (aName) VALUES (?)"),
                             {QStringLiteral("T")}));

        // An empty engine message still shows the code and the two line ends, and
        // without the roll-back flag the transaction stays open.
        Dialogs::clearHistory();
        Catalog::noteError(
                QSqlError(QString(), QString(), QSqlError::StatementError, QStringLiteral("1")));
        app->DisplayDatabaseError(false);
        QCOMPARE(Dialogs::messages(), QStringList{QStringLiteral("Database Error: 1\n\n")});
        QSqlQuery count = Catalog::newQuery();
        QVERIFY(Catalog::exec(count,
                              QStringLiteral("SELECT count(*) FROM Albums WHERE aName = ?"),
                              {QStringLiteral("T")}));
        QVERIFY(count.next());
        QCOMPARE(count.value(0).toInt(), 1);

        // A failed statement is the last error; the roll-back flag undoes the transaction.
        QVERIFY(!Catalog::run(QStringLiteral("SELECT x FROM nowhere")));
        Dialogs::clearHistory();
        app->DisplayDatabaseError(true);
        QCOMPARE(Dialogs::messages().at(0),
                 QStringLiteral("Database Error: 1\n\nno such table: nowhere"));
        QVERIFY(Catalog::exec(count,
                              QStringLiteral("SELECT count(*) FROM Albums WHERE aName = ?"),
                              {QStringLiteral("T")}));
        QVERIFY(count.next());
        QCOMPARE(count.value(0).toInt(), 0);
    }
};

VX_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
