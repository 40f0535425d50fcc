/*
 * Tests the main window's launch, locate, play and export buttons, pushed by name, against a
 * catalogue and files built afresh for each test in a scratch folder. init clears the data,
 * movies, resources and exports folders, writes a shell script as mplayer into the resources
 * folder (where initTestCase points PlayerTool), and starts the application; cleanup lets that
 * script end and shuts the application down. Helpers add albums and movie profiles, refresh the
 * window and select a grid item. Results are read from the recorded dialogs, the recorded desktop
 * requests, the argument file the script writes and the exports folder. nothingHandedOn gathers
 * the checks that a button passed nothing on.
 */
#include "core/catalogue/Catalog.h"
#include "core/media/PlayerTool.h"
#include "gui/Startup.h"
#include "gui/controls/PreviewCanvas.h"
#include "gui/mainwindow/frame/Window1.h"
#include "gui/platform/Desktop.h"
#include "gui/platform/Dialogs.h"
#include "gui/platform/ListBox.h"
#include "support/FileBlocks.h"
#include "support/MainWindowDriver.h"
#include "support/TestWindows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

// Registering Dialogs::Answer lets it serve as a QTest data column, as
// exportOntoAnExistingFile_data uses it.
Q_DECLARE_METATYPE(Dialogs::Answer)

namespace {

// Expected messages are compared whole against Dialogs::messages(), so any change of wording in
// the application has to be matched here.
const QString kSelectMovie = QStringLiteral("Select a movie.");
// Going by the data rows below, this message follows a relative or empty movie address and a
// screenshot name that reaches outside the album folder. kMissingFile follows a screenshot that is
// absent from the store.
const QString kNoFileObject = QStringLiteral("An error has occured. Error - 0001");
const QString kMissingFile = QStringLiteral("An error has occured. Error - 0002");
const QString kSelectedNotFound = QStringLiteral("The selected movie file cannot be found.");
const QString kMovieNotFound = QStringLiteral("The movie file cannot be found.");
const QString kNoExtension = QStringLiteral("No file extension is required.");

// Folder for the movie files a test makes; init removes it and creates it empty again.
QString movies()
{
    return TestEnv::scratch() + QStringLiteral("/movies");
}

// The test's resource folder, with its stand-in player.
QString resources()
{
    return TestEnv::scratch() + QStringLiteral("/Resources");
}

// Where the user's exports go.
QString exports()
{
    return TestEnv::scratch() + QStringLiteral("/exports");
}

// A missing or unreadable file yields an empty array rather than failing, so a comparison against
// such a file compares against empty bytes.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A player that writes each of its arguments, ended by a null character, then runs on
// until the test lets it end, and says so.
void makeStandInPlayer()
{
    // mkpath also recreates the resources folder that init has just removed.
    QVERIFY(QDir().mkpath(resources()));
    const QString player = resources() + QStringLiteral("/mplayer");
    // The script writes to arguments.part and only then renames it to arguments, so the file
    // appears whole and playerArguments never reads half of it. It then polls for release every
    // 0.1 s up to 300 times, about 30 s, before creating ended.
    QVERIFY(TestEnv::writeFile(
            player,
            "#!/bin/sh\n"
            "here=$(dirname \"$0\")\n"
            "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$here/arguments.part\"\n"
            "mv \"$here/arguments.part\" \"$here/arguments\"\n"
            "i=0\n"
            "while [ ! -e \"$here/release\" ] && [ $i -lt 300 ]; do\n"
            "    sleep 0.1; i=$((i + 1))\n"
            "done\n"
            ": > \"$here/ended\"\n"));
    // Only the owner gets read, write and execute. aPlayerThatCannotStartIsReported drops the
    // execute bit to make the start fail.
    QVERIFY(QFile::setPermissions(
            player, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
}

// Returns the arguments the script last received, in order.
QStringList playerArguments()
{
    QStringList arguments;
    // For one argument "x.mp4" the file holds "x.mp4\0". split gives "x.mp4" and an empty element,
    // and the removeLast below drops that empty element.
    for (const QByteArray &a : readFile(resources() + QStringLiteral("/arguments")).split('\0'))
        arguments.append(QString::fromUtf8(a));
    arguments.removeLast(); // after the last null character
    return arguments;
}

// Adds an album record and creates its folder, failing the test if either step fails.
void addAlbum(const QString &name)
{
    QVERIFY(Catalog::insertAlbum(name, QStringLiteral("12/12/26"), QStringLiteral("14:00:00")));
    QVERIFY(QDir().mkpath(TestEnv::albumFolder(name)));
}

// A profile of the movie at address, with a screenshot in the album's folder when it has a
// colour.
void addMovie(const QString &album,
              const QString &address,
              const QString &shot,
              unsigned colour = 0xff2060a0)
{
    // When address is empty, QFileInfo gives no file name, so "a.mp4" is used as the name. Every
    // profile gets the same order and size values.
    Catalog::Profile profile;
    profile.aName = album;
    profile.mName = address.isEmpty() ? QStringLiteral("a.mp4") : QFileInfo(address).fileName();
    profile.mAddress = address;
    profile.mOrder = QStringLiteral("1");
    profile.sName = shot;
    profile.dSize = QStringLiteral("2048");
    QVERIFY(Catalog::insertProfile(profile));
    // A colour of 0 skips the image, so a caller can put a screenshot of another format in the
    // store itself, or leave none.
    if (colour)
        QVERIFY(TestEnv::makeImage(TestEnv::screenshotPath(album, shot), QSize(320, 240), colour));
}

// Pushes both update buttons, in this order, so the window lists what was just added to the
// catalogue.
void refresh()
{
    const MainWindowDriver window;
    window->push(QStringLiteral("UpdateButton1"));
    window->push(QStringLiteral("UpdateButton2"));
}

// Selects the movie of grid item index of the first album, as a click on it does.
void selectMovie(int index)
{
    // The album is selected first, since the grid index refers to that album's movies.
    const MainWindowDriver window;
    window.selectAlbum(0);
    window.selectMovie(index);
}

// One movie, a real one, in album "A", selected.
QString oneSelectedMovie(const QString &name = QStringLiteral("movie.mp4"))
{
    // makeMovie returns an empty string on success and a message otherwise. Here the message is
    // only logged, and the test goes on either way.
    const QString path = movies() + QLatin1Char('/') + name;
    const QString made = TestEnv::makeMovie(path, 1.0);
    if (!made.isEmpty())
        qWarning() << made;
    addAlbum(QStringLiteral("A"));
    // The export tests read this same screenshot name back from the store's A folder.
    addMovie(QStringLiteral("A"), path, QStringLiteral("2026121214.jpg"));
    refresh();
    selectMovie(0);
    return path;
}

// Whether a stand-in player runs: a process whose command line names it. The player is
// started apart from the test, so it is no child of its; its file lies in the test's own
// resource folder, so no other process names it. A player is started whole, its program
// running, by the time the command that starts it returns.
bool standInPlayerRuns()
{
    // Scans /proc. Each numeric entry is a process, and its cmdline holds null-separated
    // arguments. A shell running the script has the script's path as one whole argument, so
    // contains matches it exactly.
    const QByteArray player = QFile::encodeName(resources() + QStringLiteral("/mplayer"));
    const QStringList processes =
            QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &process : processes) {
        bool isProcess = false;
        // The toInt flag filters out non-numeric entries such as "self" before cmdline is read.
        process.toInt(&isProcess);
        QFile commandLine(QStringLiteral("/proc/") + process + QStringLiteral("/cmdline"));
        if (isProcess && commandLine.open(QIODevice::ReadOnly) &&
            commandLine.readAll().split('\0').contains(player))
            return true;
    }
    return false;
}

// Four checks: no desktop request, no script still running, no argument file, and an empty exports
// folder. The argument file also catches a player that started and already ended.
bool nothingHandedOn()
{
    return Desktop::requests().isEmpty() && !standInPlayerRuns() &&
           !QFile::exists(resources() + QStringLiteral("/arguments")) &&
           TestEnv::folderItems(exports()).isEmpty();
}

} // namespace

class TestOpening : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Set once for the run. The folder path stays the same while init rebuilds its contents before
    // each test.
    void initTestCase() { PlayerTool::setToolFolder(resources()); }

    // Folders are cleared before the script is written and the application started. The dialog
    // history and desktop requests are cleared last, so nothing recorded during start-up counts
    // against a test.
    void init()
    {
        TestEnv::removeDataFolder();
        QDir(movies()).removeRecursively();
        QDir(resources()).removeRecursively();
        QDir(exports()).removeRecursively();
        QVERIFY(QDir().mkpath(movies()));
        QVERIFY(QDir().mkpath(exports()));
        makeStandInPlayer();
        QVERIFY(Startup::start());
        Dialogs::clearHistory();
        Desktop::clearRequests();
    }

    // A player started by the test ends before the next test lays out its resource folder
    // anew, where it would write on.
    void cleanup()
    {
        // The script polls for release every 0.1 s. The 30000 ms wait matches its own cap of about
        // 30 s, after which it ends by itself. writeFile's result is not checked here.
        TestEnv::writeFile(resources() + QStringLiteral("/release"), QByteArray());
        QTRY_VERIFY_WITH_TIMEOUT(!standInPlayerRuns(), 30000);
        Startup::shutDown();
    }

    // Launch and locate report kSelectMovie in all four situations. Play and export stay silent on
    // an empty list and report kSelectMovie otherwise. Rows are named like "PlayButton1, empty
    // list".
    void noMovieSelected_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QStringList>("messages");
        const QStringList select{kSelectMovie};
        const QStringList none;
        for (const char *button : {"LaunchButton1", "LocateButton1"}) {
            QTest::addRow("%s, empty list", button) << button << "empty list" << select;
            QTest::addRow("%s, no row", button) << button << "no row" << select;
            QTest::addRow("%s, row only", button) << button << "row only" << select;
            QTest::addRow("%s, other record", button) << button << "other record" << select;
        }
        for (const char *button : {"PlayButton1", "ExportButton1"}) {
            QTest::addRow("%s, empty list", button) << button << "empty list" << none;
            QTest::addRow("%s, no row", button) << button << "no row" << select;
            QTest::addRow("%s, row only", button) << button << "row only" << select;
            QTest::addRow("%s, other record", button) << button << "other record" << select;
        }
    }

    // A movie is selected only when the record holds the profile of the selected row.
    void noMovieSelected()
    {
        // Every situation except an empty list first catalogues two real movies, a.mp4 and b.mp4,
        // in album A.
        QFETCH(QString, button);
        QFETCH(QString, situation);
        QFETCH(QStringList, messages);
        const MainWindowDriver window;
        if (situation != QLatin1String("empty list")) {
            QVERIFY(TestEnv::makeMovie(movies() + QStringLiteral("/a.mp4"), 1.0).isEmpty());
            QVERIFY(TestEnv::makeMovie(movies() + QStringLiteral("/b.mp4"), 1.0).isEmpty());
            addAlbum(QStringLiteral("A"));
            addMovie(QStringLiteral("A"), movies() + QStringLiteral("/a.mp4"), "1.jpg");
            addMovie(QStringLiteral("A"), movies() + QStringLiteral("/b.mp4"), "2.jpg");
            refresh();
        }
        if (situation == QLatin1String("row only")) {
            // Right after start a movie row selects only itself.
            window.Listbox2()->setListIndex(0);
            QVERIFY(window.mNameField()->text().isEmpty());
        } else if (situation == QLatin1String("other record")) {
            // Movie 0 is selected, but the record is filled from row 1's cells and row tag, so the
            // record and the selected row (still index 0) disagree.
            selectMovie(0);
            QStringList values;
            for (int c = 0; c < Catalog::MovieColumnCount; ++c)
                values.append(window.Listbox2X()->Cell(1, c));
            window.showProfile(Catalog::Profile::fromValues(
                    values, window.Listbox2X()->RowTag(1).toLongLong()));
            QCOMPARE(window.Listbox2()->ListIndex(), 0);
        }
        Dialogs::clearHistory();
        // A path is queued so that, if an export did reach its save dialog, a file would land in
        // exports and nothingHandedOn would fail.
        Dialogs::queuePath(exports() + QStringLiteral("/shot"));
        QVERIFY(window->push(button));
        QCOMPARE(Dialogs::messages(), messages);
        QVERIFY(nothingHandedOn());
    }

    // "<folder>" is a marker that the test replaces with a real directory named folder.mp4.
    void movieFileNotThere_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("message");
        struct Button
        {
            const char *name;
            QString notFound;
        };
        for (const Button &b : {Button{"LaunchButton1", kSelectedNotFound},
                                Button{"LocateButton1", kSelectedNotFound},
                                Button{"PlayButton1", kMovieNotFound}}) {
            // A relative or empty address gives kNoFileObject for all three buttons. A vanished
            // file or a directory gives the button's own not-found message.
            QTest::addRow("%s, relative path", b.name) << b.name << "movies/a.mp4" << kNoFileObject;
            QTest::addRow("%s, empty path", b.name) << b.name << "" << kNoFileObject;
            QTest::addRow("%s, moved away", b.name) << b.name << "/gone/a.mp4" << b.notFound;
            QTest::addRow("%s, a folder", b.name) << b.name << "<folder>" << b.notFound;
        }
    }

    void movieFileNotThere()
    {
        QFETCH(QString, button);
        QFETCH(QString, address);
        QFETCH(QString, message);
        if (address == QLatin1String("<folder>")) {
            address = movies() + QStringLiteral("/folder.mp4");
            QVERIFY(QDir().mkpath(address));
        }
        addAlbum(QStringLiteral("A"));
        addMovie(QStringLiteral("A"), address, QStringLiteral("1.jpg"));
        refresh();
        selectMovie(0);
        Dialogs::clearHistory();
        // The profile's address is whatever the row supplies, so no real movie is made.
        Window1::instance()->push(button);
        QCOMPARE(Dialogs::messages(), QStringList{message});
        QVERIFY(nothingHandedOn());
    }

    void launchOpensTheMovie()
    {
        // The name holds a quote, a command substitution and a '#'. The single Launch request must
        // carry the full path unchanged.
        const QString movie = oneSelectedMovie(QStringLiteral("it's $(touch x) #1.mp4"));
        Window1::instance()->push(QStringLiteral("LaunchButton1"));
        QVERIFY(Dialogs::messages().isEmpty());
        QCOMPARE(Desktop::requests().size(), 1);
        QCOMPARE(Desktop::requests().first().kind, Desktop::Kind::Launch);
        QCOMPARE(Desktop::requests().first().target, movie);
    }

    // The test has no session bus: no file manager takes the call, so the folder opens.
    void locateRevealsTheMovie()
    {
        const QString movie = oneSelectedMovie(QStringLiteral("it's $(touch x) #1.mp4"));
        Window1::instance()->push(QStringLiteral("LocateButton1"));
        QVERIFY(Dialogs::messages().isEmpty());
        // QTRY_COMPARE waits, since the second request is recorded after the push returns. The
        // Reveal of the file comes first, then a Launch of the movies folder that holds it.
        QTRY_COMPARE(Desktop::requests().size(), 2);
        QCOMPARE(Desktop::requests().first().kind, Desktop::Kind::Reveal);
        QCOMPARE(Desktop::requests().first().target, movie);
        QCOMPARE(Desktop::requests().at(1).kind, Desktop::Kind::Launch);
        QCOMPARE(Desktop::requests().at(1).target, movies());
    }

    void playHandsTheFileOnAsOneArgument_data()
    {
        // Each name carries shell metacharacters, odd whitespace, a leading dash or non-ASCII
        // text, any of which would break if the path went through a shell or an option parser.
        QTest::addColumn<QString>("name");
        QTest::newRow("quote and command") << "it's $(touch x).mp4";
        QTest::newRow("backticks and separators") << "a `touch x`; b && c | d > e.mp4";
        QTest::newRow("spaces and tab") << "  two  spaces\tand tab .mp4";
        QTest::newRow("starts like an option") << "-vo null.mp4";
        QTest::newRow("not ASCII") << "Ünïcödé – 映画.mp4";
    }

    void playHandsTheFileOnAsOneArgument()
    {
        QFETCH(QString, name);
        const QString movie = oneSelectedMovie(name);
        const MainWindowDriver window;
        window->push(QStringLiteral("PlayButton1"));

        // The push has returned while the player still runs: nothing waits for it.
        QVERIFY(!QFile::exists(resources() + QStringLiteral("/ended")));
        // Waits for the script's renamed argument file, which exists only once it has been written
        // in full.
        QTRY_VERIFY(QFile::exists(resources() + QStringLiteral("/arguments")));
        // Exactly one argument, equal to the full path, so the name was neither split nor read as
        // an option.
        QCOMPARE(playerArguments(), QStringList{movie});
        QCOMPARE(window.fMovie(), movie);
        QVERIFY(Dialogs::messages().isEmpty());

        // Releasing the script and waiting for ended makes sure it finished before the checks for
        // x below.
        QVERIFY(TestEnv::writeFile(resources() + QStringLiteral("/release"), QByteArray()));
        QTRY_VERIFY(QFile::exists(resources() + QStringLiteral("/ended")));
        // No shell read the name.
        QVERIFY(!QFile::exists(QStringLiteral("x")));
        QVERIFY(!QFile::exists(movies() + QStringLiteral("/x")));
        // touch x would have created x in whatever directory was current, so all three likely
        // places are checked.
        QVERIFY(!QFile::exists(resources() + QStringLiteral("/x")));
    }

    void playLeavesTheMissingFileInFMovie()
    {
        const QString movie = oneSelectedMovie();
        // The movie is catalogued and selected first, then deleted, so only the play step can
        // notice it is gone.
        QVERIFY(QFile::remove(movie));
        Window1::instance()->push(QStringLiteral("PlayButton1"));
        QCOMPARE(Dialogs::messages(), QStringList{kMovieNotFound});
        // fMovie still holds the path of the missing file, and nothing was started.
        QCOMPARE(MainWindowDriver().fMovie(), movie);
        QVERIFY(nothingHandedOn());
    }

    void aPlayerThatCannotStartIsReported_data()
    {
        QTest::addColumn<QString>("player");
        QTest::newRow("missing") << "missing";
        QTest::newRow("not executable") << "not executable";
    }

    void aPlayerThatCannotStartIsReported()
    {
        QFETCH(QString, player);
        oneSelectedMovie();
        const QString tool = resources() + QStringLiteral("/mplayer");
        // Either the script is removed or its execute bit is dropped. Both cases must give the
        // same message.
        if (player == QLatin1String("missing"))
            QVERIFY(QFile::remove(tool));
        else
            QVERIFY(QFile::setPermissions(tool, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        Window1::instance()->push(QStringLiteral("PlayButton1"));
        QCOMPARE(Dialogs::messages(),
                 QStringList{"The movie cannot be played: 'mplayer' cannot be started."});
    }

    void exportToANewName()
    {
        oneSelectedMovie();
        // The queued path answers the save dialog without a user.
        Dialogs::queuePath(exports() + QStringLiteral("/shot"));
        Window1::instance()->push(QStringLiteral("ExportButton1"));

        // Only one dialog, the save dialog, suggesting "Screenshot". The extension of the stored
        // screenshot is appended, giving shot.jpg with the same bytes as the store's copy.
        const QList<Dialogs::Request> asked = Dialogs::history();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().kind, Dialogs::Kind::SaveFile);
        QCOMPARE(asked.first().suggested, QStringLiteral("Screenshot"));
        // The dialog asks nothing about the bare name, which is never written.
        QCOMPARE(asked.first().replaceQuestion, Dialogs::ReplaceQuestion::ByCaller);
        QCOMPARE(TestEnv::folderItems(exports()), QStringList{"shot.jpg"});
        QCOMPARE(readFile(exports() + QStringLiteral("/shot.jpg")),
                 readFile(TestEnv::store() + QStringLiteral("/A/2026121214.jpg")));
    }

    // A JPEG 2000 or PDF screenshot, shown in the grid like any, is exported as it is stored,
    // byte for byte, under its own extension.
    void exportOfEveryKind_data()
    {
        QTest::addColumn<QString>("shot");
        QTest::newRow("JPEG 2000") << "2026121214.jp2";
        QTest::newRow("PDF") << "2026121214.pdf";
    }

    void exportOfEveryKind()
    {
        // addMovie is given colour 0, so it writes no image, and the test writes the JPEG 2000 or
        // PDF itself at the store path. makeJpeg2000 returns an empty string on success.
        QFETCH(QString, shot);
        addAlbum(QStringLiteral("A"));
        const QString movie = movies() + QStringLiteral("/a.mp4");
        QVERIFY(TestEnv::makeMovie(movie, 1.0).isEmpty());
        addMovie(QStringLiteral("A"), movie, shot, 0);
        const QString stored = TestEnv::store() + QStringLiteral("/A/") + shot;
        if (shot.endsWith(QLatin1String(".jp2")))
            QCOMPARE(TestEnv::makeJpeg2000(stored, QSize(320, 240)), QString());
        else
            QVERIFY(TestEnv::makePdf(stored, QSizeF(320, 240)));
        refresh();
        selectMovie(0);
        Dialogs::queuePath(exports() + QStringLiteral("/shot"));
        Window1::instance()->push(QStringLiteral("ExportButton1"));
        // The export name is the typed name plus the stored suffix, for example "shot.pdf".
        const QString exported = QStringLiteral("shot.") + QFileInfo(shot).suffix();
        QCOMPARE(TestEnv::folderItems(exports()), QStringList{exported});
        QCOMPARE(readFile(exports() + QLatin1Char('/') + exported), readFile(stored));
        QVERIFY(Dialogs::messages().isEmpty());
    }

    // A file the user has under the bare name is not the export's: it stays as it was.
    void theBareNameIsNeverWritten()
    {
        oneSelectedMovie();
        // A file named exactly like the typed name already exists. The export still writes
        // shot.jpg beside it and leaves it unchanged.
        QVERIFY(TestEnv::writeFile(exports() + QStringLiteral("/shot"), "the user's own"));
        Dialogs::queuePath(exports() + QStringLiteral("/shot"));
        Window1::instance()->push(QStringLiteral("ExportButton1"));
        QCOMPARE(TestEnv::folderItems(exports()), (QStringList{"shot", "shot.jpg"}));
        QCOMPARE(readFile(exports() + QStringLiteral("/shot")), QByteArray("the user's own"));
        QVERIFY(Dialogs::messages().isEmpty());
    }

    void exportOntoAnExistingFile_data()
    {
        QTest::addColumn<Dialogs::Answer>("answer");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("replace") << Dialogs::Answer::Action << true;
        QTest::newRow("cancel") << Dialogs::Answer::Cancel << false;
    }

    void exportOntoAnExistingFile()
    {
        QFETCH(Dialogs::Answer, answer);
        QFETCH(bool, replaced);
        oneSelectedMovie();
        QVERIFY(TestEnv::writeFile(exports() + QStringLiteral("/shot.jpg"), "the user's own"));
        Dialogs::queuePath(exports() + QStringLiteral("/shot"));
        // Answers the replace question that follows the save dialog because shot.jpg already
        // exists.
        Dialogs::queueAnswer(answer);
        Window1::instance()->push(QStringLiteral("ExportButton1"));

        // Two dialogs: the save dialog, then the question naming the file with its extension.
        // Action replaces the user's file with the screenshot; Cancel keeps it.
        const QList<Dialogs::Request> asked = Dialogs::history();
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked.at(1).kind, Dialogs::Kind::Question);
        QCOMPARE(asked.at(1).text,
                 QStringLiteral("Are you sure you want to replace the existing file (shot.jpg)?"));
        QCOMPARE(asked.at(1).actionCaption, QStringLiteral("Replace"));
        QCOMPARE(asked.at(1).cancelCaption, QStringLiteral("Cancel"));
        QCOMPARE(TestEnv::folderItems(exports()), QStringList{"shot.jpg"});
        QCOMPARE(readFile(exports() + QStringLiteral("/shot.jpg")),
                 replaced ? readFile(TestEnv::store() + QStringLiteral("/A/2026121214.jpg"))
                          : QByteArray("the user's own"));
        QVERIFY(Dialogs::messages().isEmpty());
    }

    void exportRefusesATypedExtension()
    {
        oneSelectedMovie();
        // A name that already carries an extension is refused with kNoExtension before anything is
        // written.
        Dialogs::queuePath(exports() + QStringLiteral("/shot.jpg"));
        Window1::instance()->push(QStringLiteral("ExportButton1"));
        QCOMPARE(Dialogs::messages(), QStringList{kNoExtension});
        QVERIFY(TestEnv::folderItems(exports()).isEmpty());
    }

    void exportCancelled()
    {
        oneSelectedMovie();
        // An empty path ends the save dialog as a cancel. Only that one dialog is recorded, and
        // nothing is written.
        Dialogs::queuePath(QString());
        Window1::instance()->push(QStringLiteral("ExportButton1"));
        QCOMPARE(Dialogs::history().size(), 1);
        QVERIFY(TestEnv::folderItems(exports()).isEmpty());
    }

    void exportOfAScreenshotWithoutExtension()
    {
        addAlbum(QStringLiteral("A"));
        const QString movie = movies() + QStringLiteral("/a.mp4");
        QVERIFY(TestEnv::makeMovie(movie, 1.0).isEmpty());
        addMovie(QStringLiteral("A"), movie, QStringLiteral("2026121214"), 0);
        // The screenshot is written under a .jpg name and then renamed to have no extension at
        // all.
        QVERIFY(TestEnv::makeImage(TestEnv::store() + QStringLiteral("/A/2026121214.jpg"),
                                   QSize(320, 240)));
        QVERIFY(QFile::rename(TestEnv::store() + QStringLiteral("/A/2026121214.jpg"),
                              TestEnv::store() + QStringLiteral("/A/2026121214")));
        refresh();
        selectMovie(0);
        Dialogs::queuePath(exports() + QStringLiteral("/shot"));
        Window1::instance()->push(QStringLiteral("ExportButton1"));
        // With an empty suffix the dot is still appended, so the export is named "shot.".
        QCOMPARE(TestEnv::folderItems(exports()), QStringList{"shot."});
    }

    void exportWithoutTheScreenshot_data()
    {
        QTest::addColumn<QString>("screenshot");
        QTest::addColumn<QString>("message");
        // "deleted" names a screenshot that addMovie never wrote, because colour is 0. The other
        // row's name points outside the album folder.
        QTest::newRow("deleted") << "2026121214.jpg" << kMissingFile;
        QTest::newRow("outside the album folder") << "../../Preferences.txt" << kNoFileObject;
    }

    void exportWithoutTheScreenshot()
    {
        QFETCH(QString, screenshot);
        QFETCH(QString, message);
        addAlbum(QStringLiteral("A"));
        const QString movie = movies() + QStringLiteral("/a.mp4");
        QVERIFY(TestEnv::makeMovie(movie, 1.0).isEmpty());
        // The first profile's screenshot is not in the store.
        addMovie(QStringLiteral("A"), movie, screenshot, 0);
        // A second profile whose thumbnail makes a movie selected, so that the first one's
        // row selects it.
        addMovie(QStringLiteral("A"), movie, QStringLiteral("9.jpg"));
        refresh();
        selectMovie(0);
        const MainWindowDriver window;
        // Index 0 now selects the first profile, because the second profile's thumbnail selection
        // put a movie in the record. The screenshot field confirms which record is shown.
        window.Listbox2()->setListIndex(0);
        QCOMPARE(window.ScrshotField()->text(), screenshot);

        Dialogs::clearHistory();
        Dialogs::queuePath(exports() + QStringLiteral("/shot"));
        window->push(QStringLiteral("ExportButton1"));
        QCOMPARE(Dialogs::messages(), QStringList{message});
        QCOMPARE(Dialogs::history().size(), 1); // no save dialog
        QVERIFY(TestEnv::folderItems(exports()).isEmpty());
    }

    void exportTakesTheSelectedRowsScreenshot()
    {
        addAlbum(QStringLiteral("A"));
        const QString first = movies() + QStringLiteral("/a.mp4");
        const QString second = movies() + QStringLiteral("/b.mp4");
        QVERIFY(TestEnv::makeMovie(first, 1.0).isEmpty());
        QVERIFY(TestEnv::makeMovie(second, 1.0).isEmpty());
        // The two screenshots differ in colour, so their bytes differ, and the comparison proves
        // which row's file was copied.
        addMovie(QStringLiteral("A"), first, QStringLiteral("1.png"), 0xff102030);
        addMovie(QStringLiteral("A"), second, QStringLiteral("2.png"), 0xffa0b0c0);
        refresh();
        selectMovie(1);
        QCOMPARE(MainWindowDriver().Listbox2()->ListIndex(), 1);
        Dialogs::queuePath(exports() + QStringLiteral("/shot"));
        Window1::instance()->push(QStringLiteral("ExportButton1"));
        QCOMPARE(readFile(exports() + QStringLiteral("/shot.png")),
                 readFile(TestEnv::store() + QStringLiteral("/A/2.png")));

        // Another album selected empties the record: the row left selected is no selection.
        MainWindowDriver().Listbox1()->setListIndex(-1);
        MainWindowDriver().Listbox1()->setListIndex(0);
        QCOMPARE(MainWindowDriver().Listbox2()->ListIndex(), 1);
        Dialogs::clearHistory();
        Dialogs::queuePath(exports() + QStringLiteral("/again"));
        Window1::instance()->push(QStringLiteral("ExportButton1"));
        QCOMPARE(Dialogs::messages(), QStringList{kSelectMovie});
        QCOMPARE(TestEnv::folderItems(exports()), QStringList{"shot.png"});
    }

    void aFailedExportIsReported()
    {
        oneSelectedMovie();
        QVERIFY(TestEnv::writeFile(exports() + QStringLiteral("/shot.jpg"), "the user's own"));
        // ReadOnlyFolder makes exports read-only for its lifetime, or reports why it could not, in
        // which case the test is skipped.
        const ReadOnlyFolder readOnly(exports());
        if (!readOnly.isSet())
            QSKIP(qPrintable(QStringLiteral("No read-only volume here: ") + readOnly.reason()));
        // "new" tries to create a file, and "shot" tries to replace the existing shot.jpg after
        // Action is answered. Both must report the failure under the name with its extension.
        for (const QString &name : {QStringLiteral("new"), QStringLiteral("shot")}) {
            Dialogs::clearHistory();
            Dialogs::queuePath(exports() + QLatin1Char('/') + name);
            Dialogs::queueAnswer(Dialogs::Answer::Action);
            Window1::instance()->push(QStringLiteral("ExportButton1"));
            QCOMPARE(Dialogs::messages(),
                     QStringList{QStringLiteral("The screenshot cannot be saved as '") + name +
                                 QStringLiteral(".jpg'.")});
        }
        QCOMPARE(TestEnv::folderItems(exports()), QStringList{"shot.jpg"});
        QCOMPARE(readFile(exports() + QStringLiteral("/shot.jpg")), QByteArray("the user's own"));
    }

    // Under a file-size limit smaller than the screenshot the copy cannot be written: the
    // application lives on (the limit's signal would end it) and says the export failed,
    // leaving nothing behind.
    void anExportPastTheFileSizeLimitIsReported()
    {
        oneSelectedMovie();
        const qint64 shotSize =
                QFileInfo(TestEnv::store() + QStringLiteral("/A/2026121214.jpg")).size();
        // The size must exceed 1024 so that half of it still sets a limit well below the file's
        // size.
        QVERIFY(shotSize > 1024);
        Dialogs::clearHistory();
        Dialogs::queuePath(exports() + QStringLiteral("/shot"));
        {
            // The limit lives only inside this block, so the message and folder checks below run
            // without it.
            const FileSizeLimit limit(shotSize / 2);
            if (!limit.isSet())
                QSKIP(qPrintable(QStringLiteral("No file-size limit here: ") + limit.reason()));
            Window1::instance()->push(QStringLiteral("ExportButton1"));
        }
        QCOMPARE(Dialogs::messages(),
                 QStringList{QStringLiteral("The screenshot cannot be saved as 'shot.jpg'.")});
        QVERIFY(TestEnv::folderItems(exports()).isEmpty());
    }
};

VX_TEST_MAIN(TestOpening)
#include "tst_opening.moc"
