// How long one automatic-screenshot import takes, from the drop to the reloaded lists,
// next to the bare tools it is made of, on a 60-second 1920 x 1080 H.264 movie:
//
//   import        a drop on the main window's auto-shot zone (shot at second 45)
//   bare tools    mediainfo FILE, then ffmpeg -ss 45 -i FILE -frames:v 1 OUT.jpg
//   output seek   ffmpeg -i FILE -ss 45 -frames:v 1 OUT.jpg (decodes every frame up to 45 s)
//
// The import should stay within 1.3 times the bare tools. Each measure is run several
// times, interleaved, after one warm-up round; the medians are compared.
//
//   bench_import [rounds]     (5 rounds unless given)
//
// It runs in a temporary HOME on the offscreen platform, so it never touches your catalogue.

#include "BenchFigures.h"
#include "core/catalogue/Catalog.h"
#include "core/platform/Clock.h"
#include "core/platform/ToolRunner.h"
#include "gui/app/App.h"
#include "gui/Startup.h"
#include "gui/import/DropCanvas.h"
#include "gui/mainwindow/frame/Window1.h"
#include "gui/platform/Dialogs.h"
#include "gui/platform/ListBox.h"
#include "gui/preferences/WindowP.h"
#include "support/MainWindowDriver.h"
#include "support/TestWindows.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>

#include <algorithm>
#include <cstdio>

namespace {

const QString kAlbum = QStringLiteral("Benchmark");
const int kShotSecond = 45;

int movieCount()
{
    QSqlQuery query = Catalog::newQuery();
    if (!Catalog::exec(query, QStringLiteral("SELECT count(*) FROM Movies")) || !query.next())
        return -1;
    return query.value(0).toInt();
}

// Runs a tool of the resource folder and gives its time in milliseconds, or -1 when it
// failed. ffmpeg given only an input ends with an error once it has read it; that run
// counts when it printed what it read.
double timeTool(const QString &tool, const QStringList &arguments, const QString &printed = {})
{
    QElapsedTimer timer;
    timer.start();
    const ToolRunner::Result result = ToolRunner::runTool(tool, arguments);
    const double elapsed = timer.nsecsElapsed() / 1.0e6;
    if (!result.finished)
        return -1.0;
    if (!printed.isEmpty())
        return result.output.contains(printed) ? elapsed : -1.0;
    return result.exitCode == 0 ? elapsed : -1.0;
}

// One whole import of the movie; its time in milliseconds, or -1 when no profile with a
// screenshot came of it.
double timeImport(const QString &movie, int round)
{
    const MainWindowDriver window;
    // A moment of its own per round, so no import has to look for a free screenshot name.
    Clock::setNow(QDateTime(QDate(2026, 12, 12), QTime(10, round % 60, round / 60)));
    Dialogs::clearHistory();
    const int before = movieCount();

    QElapsedTimer timer;
    timer.start();
    const bool dropped = window.DropCanvas1()->dropFiles({movie});
    const double elapsed = timer.nsecsElapsed() / 1.0e6;

    QCoreApplication::processEvents();
    if (!dropped || movieCount() != before + 1 || !Dialogs::messages().isEmpty()) {
        say(QStringLiteral("import failed: ") + Dialogs::messages().join(QStringLiteral(" / ")));
        return -1.0;
    }
    const QString shot =
            QDir(App::instance()->dFdr3)
                    .filePath(kAlbum + QLatin1Char('/') +
                              window.Listbox2X()->Cell(window.Listbox2X()->ListCount() - 1, 8));
    if (QFileInfo(shot).size() <= 0) {
        say(QStringLiteral("import wrote no screenshot: ") + shot);
        return -1.0;
    }
    return elapsed;
}

// The reload that ends an import, alone: both lists and the grid, then the album again.
double timeRefresh()
{
    const MainWindowDriver window;
    const int row = window.Listbox1()->ListIndex();
    QElapsedTimer timer;
    timer.start();
    window->push(QStringLiteral("UpdateButton1"));
    window->push(QStringLiteral("UpdateButton2"));
    window.Listbox1()->setListIndex(row);
    const double elapsed = timer.nsecsElapsed() / 1.0e6;
    QCoreApplication::processEvents();
    return elapsed;
}

} // namespace

int bench(int rounds)
{
    const QString work = TestEnv::scratch();
    const QString movie = work + QStringLiteral("/benchmark movie.mp4");

    say(QStringLiteral("Making a 60-second 1920 x 1080 H.264 movie ..."));
    QElapsedTimer making;
    making.start();
    const QString made = TestEnv::makeMovie(movie, 60, QSize(1920, 1080), 25);
    if (!made.isEmpty()) {
        say(QStringLiteral("ffmpeg could not make the movie: ") + made);
        return 1;
    }
    say(QStringLiteral("  %1 bytes in %2 s")
                .arg(QFileInfo(movie).size())
                .arg(making.elapsed() / 1000.0, 0, 'f', 1));

    if (!Startup::start()) {
        say(QStringLiteral("the application did not start"));
        return 1;
    }
    const MainWindowDriver window;
    Catalog::run(QStringLiteral("INSERT INTO Albums (aName, nkName) VALUES (?, ?)"),
                 {kAlbum, kAlbum});
    QDir().mkpath(QDir(App::instance()->dFdr3).filePath(kAlbum));
    window->push(QStringLiteral("UpdateButton1"));
    window->push(QStringLiteral("UpdateButton2"));
    window.Listbox1()->setListIndex(0);
    window.CheckBox1()->setChecked(true);
    WindowP::instance()->ExField3->setText(QString::number(kShotSecond));

    const QString second = QString::number(kShotSecond);
    QList<double> imports;
    QList<double> mediainfos;
    QList<double> seeks;
    QList<double> slows;
    QList<double> bares;
    QList<double> probes;
    QList<double> refreshes;
    // Round 0 warms the file cache and the tools up and is not counted.
    for (int round = 0; round <= rounds; ++round) {
        const double import = timeImport(movie, round);
        const double mediainfo = timeTool(QStringLiteral("mediainfo"), {movie});
        const QString out = work + QStringLiteral("/bare%1.jpg").arg(round);
        const double seek = timeTool(QStringLiteral("ffmpeg"),
                                     {QStringLiteral("-ss"),
                                      second,
                                      QStringLiteral("-i"),
                                      movie,
                                      QStringLiteral("-frames:v"),
                                      QStringLiteral("1"),
                                      out});
        const QString slowOut = work + QStringLiteral("/slow%1.jpg").arg(round);
        const double slow = timeTool(QStringLiteral("ffmpeg"),
                                     {QStringLiteral("-i"),
                                      movie,
                                      QStringLiteral("-ss"),
                                      second,
                                      QStringLiteral("-frames:v"),
                                      QStringLiteral("1"),
                                      slowOut});
        // The parts of the import that the bare tools do not have.
        const double probe = timeTool(QStringLiteral("ffmpeg"),
                                      {QStringLiteral("-nostdin"), QStringLiteral("-i"), movie},
                                      QStringLiteral("Duration: "));
        const double refresh = timeRefresh();
        if (import < 0 || mediainfo < 0 || seek < 0 || slow < 0 || probe < 0) {
            say(QStringLiteral("round %1 failed").arg(round));
            return 1;
        }
        if (round == 0)
            continue;
        imports << import;
        mediainfos << mediainfo;
        seeks << seek;
        bares << mediainfo + seek;
        slows << slow;
        refreshes << refresh;
        probes << probe;
        say(QStringLiteral("  round %1: import%2, bare tools%3, output seeking%4")
                    .arg(round)
                    .arg(ms(import), ms(mediainfo + seek), ms(slow)));
    }

    const double import = median(imports);
    const double bare = median(bares);
    const double slow = median(slows);
    const double ratio = bare > 0 ? import / bare : 0.0;
    say(QString());
    say(QStringLiteral("Medians of %1 rounds (shot at second %2):").arg(rounds).arg(kShotSecond));
    say(QStringLiteral("  whole import, drop to reloaded lists       %1").arg(ms(import)));
    say(QStringLiteral("  bare tools, mediainfo + ffmpeg -ss 45 -i   %1").arg(ms(bare)));
    say(QStringLiteral("    mediainfo FILE                           %1")
                .arg(ms(median(mediainfos))));
    say(QStringLiteral("    ffmpeg -ss 45 -i FILE -frames:v 1 OUT    %1").arg(ms(median(seeks))));
    say(QStringLiteral("  output seeking, ffmpeg -i FILE -ss 45 ...  %1").arg(ms(slow)));
    say(QStringLiteral("  further work of the import, each alone:"));
    say(QStringLiteral("    duration read, ffmpeg -i FILE            %1 (runs beside the cut)")
                .arg(ms(median(probes))));
    say(QStringLiteral("    lists and grid reloaded                  %1")
                .arg(ms(median(refreshes))));
    say(QStringLiteral("Ratio import / bare tools: %1 (target at most 1.30: %2)")
                .arg(ratio, 0, 'f', 2)
                .arg(ratio <= 1.3 ? QStringLiteral("met") : QStringLiteral("NOT met")));
    say(QStringLiteral("Ratio output seeking / bare tools: %1")
                .arg(bare > 0 ? slow / bare : 0.0, 0, 'f', 2));
    return 0;
}

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TestEnv::prepareProcess();
    QApplication app(argc, argv);
    TestEnv::prepareApplication();

    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;
    const int code = bench(rounds);
    // The temporary home holds the movie and the screenshots; none of it is wanted later.
    Startup::shutDown();
    QDir(TestEnv::home()).removeRecursively();
    return code;
}
