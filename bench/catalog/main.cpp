// bench_catalog: how the main window fares with a big catalogue.
//
// Makes two catalogues in a temporary HOME: one album of 50,000 profiles, each with a small
// real JPEG screenshot in the album's folder, and one album without movies. Each round starts
// the application anew on each catalogue, in a process of its own (this program again, with
// "--measure"), and takes:
//
//   start-up         from starting the process to the shown and painted main window (album
//                    list, movie lists, hidden copies and the grid of the first album filled),
//                    as a user who starts the application waits for it
//   album opening    then the album's selection in the album list, until the grid holds the
//                    album's screenshots and its visible cells are drawn
//   refresh          then the reload after a change of the catalogue: album list, movie lists
//                    and grid, and the album selected again (as an import ends)
//
// Targets: start-up with 50,000 profiles within 1.5 times the empty catalogue's; album
// opening within 300 ms. Medians of the rounds after one warm-up round are compared.
//
//   bench_catalog [rounds]     (5 rounds unless given)
//
// It runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "BenchApplication.h"
#include "BenchFigures.h"
#include "core/catalogue/Catalog.h"
#include "core/import/FrameTool.h"
#include "gui/Startup.h"
#include "gui/controls/PreviewCanvas.h"
#include "gui/mainwindow/frame/Window1.h"
#include "gui/platform/ListBox.h"
#include "support/MainWindowDriver.h"
#include "support/TestWindows.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QTest>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

namespace {

const int kProfiles = 50000;
const QString kAlbum = QStringLiteral("Album");
const double kStartUpTarget = 1.5;
const double kOpeningTarget = 300.0;

// A handful of small JPEG stills, written again and again under the profiles' names.
QList<QByteArray> screenshotBytes()
{
    QList<QByteArray> shots;
    for (int k = 0; k < 16; ++k) {
        QImage image(160, 90, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(k * 22, 160, 200));
        QPainter painter(&image);
        painter.setPen(Qt::white);
        painter.drawText(image.rect(), Qt::AlignCenter, QString::number(k));
        painter.drawEllipse(10 + k * 4, 10, 40, 30);
        painter.end();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 80);
        shots.append(bytes);
    }
    return shots;
}

// The data folder of a catalogue, kept beside the one the application uses.
QString keptFolder(const QString &name)
{
    return TestEnv::scratch() + QLatin1Char('/') + name;
}

// Makes a catalogue with one album of `profiles` movies and keeps it under name. Empty on
// success, else what failed.
QString makeCatalogue(const QString &name, int profiles)
{
    TestEnv::removeDataFolder();
    if (!Startup::start())
        return QStringLiteral("the application did not start");
    const QString album = TestEnv::dataFolder() + QStringLiteral("/Screenshots/") + kAlbum;
    if (!Catalog::insertAlbum(kAlbum, QStringLiteral("2026-01-01"), QStringLiteral("10:00:00")) ||
        !QDir().mkpath(album))
        return QStringLiteral("the album could not be made");

    const QList<QByteArray> shots = screenshotBytes();
    Catalog::Transaction transaction;
    QDateTime moment(QDate(2020, 1, 1), QTime(10, 0, 0));
    for (int i = 0; i < profiles; ++i) {
        moment = moment.addSecs(97);
        const QString shot = FrameTool::freeScreenshotName(
                album, FrameTool::ScreenshotStamp(moment), QStringLiteral(".jpg"));
        QFile file(album + QLatin1Char('/') + shot);
        if (!file.open(QIODevice::WriteOnly) || file.write(shots.at(i % shots.size())) < 0)
            return QStringLiteral("a screenshot could not be written");
        file.close();

        Catalog::Profile profile;
        profile.aName = kAlbum;
        profile.mName = QStringLiteral("Movie %1.mp4").arg(i + 1);
        profile.mAddress = QStringLiteral("/home/user/Movies/Movie %1.mp4").arg(i + 1);
        profile.mOrder = QString::number(i + 1);
        profile.mWidth = QStringLiteral("1920");
        profile.mHeight = QStringLiteral("1080");
        profile.mDuration = QStringLiteral("%1mn %2s").arg(1 + i % 120).arg(i % 60);
        profile.mFPS = QStringLiteral("25.000");
        profile.sName = shot;
        profile.mDuration2 = QString::number(60 + i % 7200);
        profile.dSize = QString::number(qint64(100000) * (1 + i % 40000) + i);
        profile.theDate = moment.date().toString(Qt::ISODate);
        profile.theTime = moment.time().toString(QStringLiteral("HH:mm:ss"));
        if (!Catalog::insertProfile(profile))
            return QStringLiteral("a profile could not be stored");
    }
    if (!transaction.commit())
        return QStringLiteral("the profiles could not be committed");
    Startup::shutDown();

    QDir(keptFolder(name)).removeRecursively();
    if (!QDir().rename(TestEnv::dataFolder(), keptFolder(name)))
        return QStringLiteral("the catalogue could not be put aside");
    return QString();
}

struct Round
{
    double startUp = -1;    // the new process until the main window is shown, seen from outside
    double ownStartUp = -1; // Startup::start() to the shown window, inside the process
    double opening = -1;
    double refresh = -1;
    double peak = -1; // MB
};

// Whether the grid's cells in view have their pictures.
bool visibleCellsDrawn(PreviewCanvas *grid)
{
    const int columns = qMax(1, grid->width() / qMax(1, grid->previewWidth()));
    const int rows = qMax(1, grid->height() / qMax(1, grid->previewHeight()));
    const int inView = qMin(grid->ObjectCount(), columns * rows);
    for (int i = 0; i < inView; ++i) {
        if (grid->objectAt(i)->currentImage().isNull())
            return false;
    }
    return true;
}

// Waits (at most ten seconds) for the grid's visible cells.
bool waitForVisibleCells(PreviewCanvas *grid)
{
    QElapsedTimer waited;
    waited.start();
    while (!visibleCellsDrawn(grid)) {
        if (waited.elapsed() > 10000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// The measuring process: starts the application on the catalogue in place as a user's start
// does, says "shown" the moment the main window is shown and painted, then opens the album
// and reloads, and prints its figures: "own-start-up opening refresh peak profiles".
int measureHere()
{
    QElapsedTimer timer;
    timer.start();
    if (!Startup::start())
        return 1;
    const MainWindowDriver window;
    if (!QTest::qWaitForWindowExposed(window))
        return 1;
    QCoreApplication::processEvents();
    const double ownStartUp = timer.nsecsElapsed() / 1e6;
    say(QStringLiteral("shown"));

    // The lists read their rows from the catalogue as they need them: the last rows must
    // be the last profile's.
    const int profiles = window.Listbox2X()->ListCount();
    const QString lastMovie = QStringLiteral("Movie %1.mp4").arg(profiles);
    if (window.Listbox2()->ListCount() != profiles || window.Listbox1()->ListCount() != 1 ||
        window.PreviewCanvas1()->ObjectCount() != profiles ||
        (profiles > 0 && (window.Listbox2()->Cell(profiles - 1, 1) != lastMovie ||
                          window.Listbox2X()->Cell(profiles - 1, Catalog::MName) != lastMovie)))
        return 2;

    timer.restart();
    window.Listbox1()->setListIndex(0);
    const bool drawn = waitForVisibleCells(window.PreviewCanvas1());
    const double opening = timer.nsecsElapsed() / 1e6;
    if (!drawn || window.AlbumField()->text() != kAlbum ||
        window.PreviewCanvas1()->ObjectCount() != profiles)
        return 3;

    timer.restart();
    window->push(QStringLiteral("UpdateButton1"));
    window->push(QStringLiteral("UpdateButton2"));
    window.Listbox1()->setListIndex(0);
    waitForVisibleCells(window.PreviewCanvas1());
    const double refresh = timer.nsecsElapsed() / 1e6;
    if (window.Listbox2X()->ListCount() != profiles ||
        window.PreviewCanvas1()->ObjectCount() != profiles)
        return 4;

    say(QStringLiteral("%1 %2 %3 %4 %5")
                .arg(ownStartUp)
                .arg(opening)
                .arg(refresh)
                .arg(peakResidentMegabytes())
                .arg(profiles));
    Startup::shutDown();
    return 0;
}

// One run of a new measuring process on the catalogue kept under name.
Round measure(const QString &name, int profiles, QString *failure)
{
    Round round;
    TestEnv::removeDataFolder();
    if (!QDir().rename(keptFolder(name), TestEnv::dataFolder())) {
        *failure = QStringLiteral("the catalogue could not be put in place");
        return round;
    }

    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--measure")});
    QByteArray said;
    while (!said.contains('\n') && process.waitForReadyRead(30000))
        said += process.readAllStandardOutput();
    round.startUp = timer.nsecsElapsed() / 1e6;
    process.waitForFinished(120000);
    said += process.readAllStandardOutput();

    const QStringList lines = QString::fromLocal8Bit(said).split(QLatin1Char('\n'));
    const QStringList figures = lines.value(1).split(QLatin1Char(' '));
    if (lines.value(0) != QLatin1String("shown") || figures.size() != 5 ||
        process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *failure = QStringLiteral("the measuring process failed (exit code %1): %2")
                           .arg(process.exitCode())
                           .arg(QString::fromLocal8Bit(said).trimmed());
    } else if (figures.at(4).toInt() != profiles) {
        *failure = QStringLiteral("the lists held %1 profiles").arg(figures.at(4));
    } else {
        round.ownStartUp = figures.at(0).toDouble();
        round.opening = figures.at(1).toDouble();
        round.refresh = figures.at(2).toDouble();
        round.peak = figures.at(3).toDouble();
    }

    if (!QDir().rename(TestEnv::dataFolder(), keptFolder(name)))
        *failure = QStringLiteral("the catalogue could not be put aside");
    return round;
}

} // namespace

int bench(int rounds)
{
    say(QStringLiteral("Making a catalogue of %1 profiles with their screenshots ...")
                .arg(kProfiles));
    QElapsedTimer making;
    making.start();
    QString made = makeCatalogue(QStringLiteral("big"), kProfiles);
    if (made.isEmpty())
        made = makeCatalogue(QStringLiteral("empty"), 0);
    if (!made.isEmpty()) {
        say(made);
        return 1;
    }
    say(QStringLiteral("  made in %1 s").arg(making.elapsed() / 1000.0, 0, 'f', 1));

    const QString names[2] = {QStringLiteral("empty"), QStringLiteral("big")};
    const int counts[2] = {0, kProfiles};
    QList<double> startUps[2];
    QList<double> ownStartUps[2];
    QList<double> openings[2];
    QList<double> refreshes[2];
    double peaks[2] = {0, 0};
    // Round 0 brings the libraries and the catalogues into the file cache; not counted.
    for (int round = 0; round <= rounds; ++round) {
        Round r[2];
        for (int k = 0; k < 2; ++k) {
            QString failure;
            r[k] = measure(names[k], counts[k], &failure);
            if (!failure.isEmpty()) {
                say(QStringLiteral("round %1 failed: %2").arg(round).arg(failure));
                return 1;
            }
        }
        if (round == 0)
            continue;
        for (int k = 0; k < 2; ++k) {
            startUps[k] << r[k].startUp;
            ownStartUps[k] << r[k].ownStartUp;
            openings[k] << r[k].opening;
            refreshes[k] << r[k].refresh;
            peaks[k] = qMax(peaks[k], r[k].peak);
        }
        say(QStringLiteral("  round %1: start-up%2 /%3, album opening%4 /%5, refresh%6 /%7")
                    .arg(round)
                    .arg(ms(r[0].startUp), ms(r[1].startUp))
                    .arg(ms(r[0].opening), ms(r[1].opening))
                    .arg(ms(r[0].refresh), ms(r[1].refresh)));
    }

    const double startUpEmpty = median(startUps[0]);
    const double startUpBig = median(startUps[1]);
    const double openingEmpty = median(openings[0]);
    const double openingBig = median(openings[1]);
    const double startUpRatio = startUpEmpty > 0 ? startUpBig / startUpEmpty : 0.0;
    const double openingRatio = openingBig / kOpeningTarget;
    say(QString());
    say(QStringLiteral("Medians of %1 rounds                 empty catalogue  %2 profiles")
                .arg(rounds)
                .arg(kProfiles));
    say(QStringLiteral("  start-up, new process to shown window %1     %2")
                .arg(ms(startUpEmpty), ms(startUpBig)));
    say(QStringLiteral("    of it Startup::start() to shown     %1     %2")
                .arg(ms(median(ownStartUps[0])), ms(median(ownStartUps[1]))));
    say(QStringLiteral("  album opening, lists and grid         %1     %2")
                .arg(ms(openingEmpty), ms(openingBig)));
    say(QStringLiteral("  refresh after a change                %1     %2")
                .arg(ms(median(refreshes[0])), ms(median(refreshes[1]))));
    say(QStringLiteral("  peak resident memory                  %1 MB    %2 MB")
                .arg(peaks[0], 8, 'f', 0)
                .arg(peaks[1], 8, 'f', 0));
    say(QStringLiteral("Ratio start-up %1 profiles / empty: %2 (target at most %3: %4)")
                .arg(kProfiles)
                .arg(startUpRatio, 0, 'f', 2)
                .arg(kStartUpTarget, 0, 'f', 2)
                .arg(startUpRatio <= kStartUpTarget ? QStringLiteral("met")
                                                    : QStringLiteral("NOT met")));
    say(QStringLiteral("Ratio album opening / %1 ms: %2 (target at most 1.00: %3)")
                .arg(kOpeningTarget, 0, 'f', 0)
                .arg(openingRatio, 0, 'f', 2)
                .arg(openingRatio <= 1.0 ? QStringLiteral("met") : QStringLiteral("NOT met")));
    return 0;
}

int main(int argc, char *argv[])
{
    useOffscreenPlatform();
    // The measuring process works in the temporary home of the process that started it.
    const bool measuring = argc > 1 && qstrcmp(argv[1], "--measure") == 0;
    if (!measuring)
        TestEnv::prepareProcess();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VidoriumX"));
    QApplication::setApplicationVersion(QStringLiteral(VIDORIUMX_VERSION));
    TestEnv::prepareApplication();
    if (measuring)
        return measureHere();

    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;
    const int code = bench(rounds);
    // The temporary home holds both catalogues and their screenshots; none of it is wanted.
    QDir(TestEnv::home()).removeRecursively();
    return code;
}
