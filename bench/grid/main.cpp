// bench_grid: how fast the thumbnail grid shows an album of screenshots, and what it costs.
//
// Builds a 590 x 350 grid (the main window's) over N generated 1280 x 720 JPEG screenshots,
// N = 20 and 2,000, and prints:
//  - the number of cores and of the renderer's threads;
//  - the time from filling the grid to the first paint with every visible cell drawn with its
//    picture, and the time at which the last visible cell had its picture, for both N; and the
//    time the first paint itself took, which draws placeholders and decodes nothing;
//  - the time of a full background re-render of 2,000 items after a cell-size change from 160
//    to 240, and when the cells in view were done, next to a bare loop that decodes the same
//    files at the same size with QImageReader::setScaledSize on one thread (the practical
//    floor on one core);
//  - the time from stopping a pass half-way to an idle renderer, and to the end of the
//    pictures that were in the making;
//  - the peak resident memory, next to what the thumbnails and what full-size pictures take.
// Targets: first paint with 2,000 items within 1.5x of 20 items; re-render at most 0.35x the
// bare loop with 4 or more cores, never above 1.1x with one thread; memory that grows with the
// cell-sized thumbnails, never with full-size pictures.
//
// Usage: bench_grid [--threads N] [--rounds N]
//   --threads N  the renderer's threads (at most the number of cores; default: one per core)
//   --rounds N   re-render rounds and bare-loop rounds, of which the median counts (default 3)

#include "BenchApplication.h"
#include "BenchFigures.h"
#include "gui/controls/FilePreviewer.h"
#include "gui/controls/PreviewCanvas.h"
#include "gui/controls/UpdatingThread.h"
#include "support/AlbumGrid.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

const QSize screenshotSize(1280, 720);
const int albumSizes[] = {20, 2000};

// A frame that decodes like a film still: gradients, shapes and some grain.
QImage makeScreenshot(int seed)
{
    QRandomGenerator random(quint32(seed) * 2654435761u + 1);
    QImage image(screenshotSize, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient ground(0, 0, screenshotSize.width(), screenshotSize.height());
    ground.setColorAt(0, QColor::fromHsv(random.bounded(360), 120, 200));
    ground.setColorAt(1, QColor::fromHsv(random.bounded(360), 200, 60));
    painter.fillRect(image.rect(), ground);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int k = 0; k < 40; ++k) {
        const QRect shape(random.bounded(1280),
                          random.bounded(720),
                          20 + random.bounded(300),
                          20 + random.bounded(200));
        painter.setPen(QPen(QColor::fromHsv(random.bounded(360), 80, 240), 1 + random.bounded(4)));
        painter.setBrush(QColor::fromHsv(random.bounded(360),
                                         random.bounded(256),
                                         random.bounded(256),
                                         60 + random.bounded(196)));
        if (k % 2)
            painter.drawEllipse(shape);
        else
            painter.drawRoundedRect(shape, 12, 12);
    }
    painter.end();
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = (y * 7) % 3; x < image.width(); x += 3) {
            const int grain = int(random.bounded(25)) - 12;
            const QRgb p = line[x];
            line[x] = qRgb(std::clamp(qRed(p) + grain, 0, 255),
                           std::clamp(qGreen(p) + grain, 0, 255),
                           std::clamp(qBlue(p) + grain, 0, 255));
        }
    }
    return image;
}

QStringList makeScreenshots(const QString &folder, int count)
{
    QStringList paths;
    for (int i = 0; i < count; ++i)
        paths.append(QStringLiteral("%1/%2.jpg").arg(folder).arg(i, 4, 10, QLatin1Char('0')));
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    std::vector<std::thread> workers;
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            for (int i = next++; i < count; i = next++) {
                if (!makeScreenshot(i).save(paths.at(i), "JPEG", 85))
                    failed = true;
            }
        });
    }
    for (std::thread &worker : workers)
        worker.join();
    if (failed)
        return {};
    return paths;
}

// One clock for the GUI thread and the renderer's threads.
QElapsedTimer benchClock;

double msSince(qint64 startNs)
{
    return (benchClock.nsecsElapsed() - startNs) / 1e6;
}

// The picture work of a pass, counted on the renderer's threads.
struct WorkCount
{
    std::atomic<int> started{0};
    std::atomic<int> ended{0};
    std::atomic<qint64> lastEndNs{0};
};

// A screenshot item that notes when it took a new picture and counts the work done for it.
class BenchItem : public FilePreviewer
{
public:
    BenchItem(const QString &path, WorkCount *work)
        : FilePreviewer(QFileInfo(path))
        , work(work)
    {}

    void adoptPicture(int width, int height, const QImage &picture) override
    {
        const bool fresh = width != lastUpdatedRez;
        FilePreviewer::adoptPicture(width, height, picture);
        if (fresh)
            madeAtNs = benchClock.nsecsElapsed();
    }

    PictureTask
    pictureTask(int width, int height, const PictureReader::StopFlag &stop) const override
    {
        PictureTask task = FilePreviewer::pictureTask(width, height, stop);
        if (!task)
            return task;
        return [task, work = work] {
            ++work->started;
            std::optional<QImage> made = task();
            work->lastEndNs = benchClock.nsecsElapsed();
            ++work->ended;
            return made;
        };
    }

    qint64 madeAtNs = -1;

private:
    WorkCount *work;
};

struct Album
{
    std::vector<std::shared_ptr<BenchItem>> items;
    WorkCount work;

    // Milliseconds from startNs until the last of the first count items took its picture.
    double lastMadeMs(qint64 startNs, int count) const
    {
        qint64 last = startNs;
        for (int i = 0; i < std::min(count, int(items.size())); ++i)
            last = std::max(last, items.at(size_t(i))->madeAtNs);
        return (last - startNs) / 1e6;
    }
};

struct FirstPaint
{
    double placeholdersMs = 0;
    double paintMs = 0;
    double lastVisibleCellMs = 0;
};

// In a 590 x 350 grid the view holds three rows of three cells of 160 x 120, and the first
// four of 240 x 180.
const int cellsInViewAt160 = 9;
const int cellsInViewAt240 = 4;

// Fills the grid as the main window shows an album (clear, add without refresh, draw), paints
// it on the screen, and waits until the renderer has brought the pictures of the cells in view
// and the grid has shown them.
FirstPaint fillAndPaint(PreviewCanvas &grid, const QStringList &paths, int count, Album &album)
{
    const qint64 start = benchClock.nsecsElapsed();
    grid.clear();
    album.items.clear();
    album.items.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        auto item = std::make_shared<BenchItem>(paths.at(i), &album.work);
        album.items.push_back(item);
        grid.addObject(item, false);
    }
    grid.repaint(-1);
    grid.QWidget::repaint();
    const double placeholders = msSince(start);
    while (grid.renderer()->picturesAskedFor() > 0)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    grid.QWidget::repaint();
    return {placeholders, msSince(start), album.lastMadeMs(start, cellsInViewAt160)};
}

bool visibleCellsDrawn(const Album &album, int count)
{
    for (int i = 0; i < std::min(count, cellsInViewAt160); ++i) {
        if (album.items.at(size_t(i))->currentImage().isNull())
            return false;
    }
    return true;
}

double bareDecodeLoop(const QStringList &paths, int count, int cellWidth, int cellHeight)
{
    QElapsedTimer clock;
    clock.start();
    qint64 pixels = 0;
    for (int i = 0; i < count; ++i) {
        QImageReader reader(paths.at(i));
        reader.setScaledSize(FilePreviewer::thumbnailSize(reader.size(), cellWidth, cellHeight));
        reader.setQuality(75);
        pixels += reader.read().sizeInBytes();
    }
    const double ms = clock.nsecsElapsed() / 1e6;
    return pixels > 0 ? ms : -1;
}

struct Options
{
    int threads = 0; // 0: the renderer's default
    int rounds = 3;
};

bool readOptions(const QStringList &arguments, Options &options)
{
    for (int k = 1; k < arguments.size(); ++k) {
        const QString &name = arguments.at(k);
        bool ok = k + 1 < arguments.size();
        const int value = ok ? arguments.at(k + 1).toInt(&ok) : 0;
        if (!ok || value < 1)
            return false;
        if (name == QLatin1String("--threads"))
            options.threads = value;
        else if (name == QLatin1String("--rounds"))
            options.rounds = value;
        else
            return false;
        ++k;
    }
    return true;
}

// Waits for the renderer's pass to end; true when it ended by itself.
bool waitForPass(PreviewCanvas &grid)
{
    bool ended = false;
    bool aborted = false;
    const QMetaObject::Connection connection =
            QObject::connect(grid.renderer(), &UpdatingThread::passFinished, [&](bool stopped) {
                ended = true;
                aborted = stopped;
            });
    while (!ended)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QObject::disconnect(connection);
    return !aborted;
}

} // namespace

int main(int argc, char *argv[])
{
    useOffscreenPlatform();
    QApplication app(argc, argv);
    Options options;
    if (!readOptions(QCoreApplication::arguments(), options)) {
        std::fprintf(stderr, "usage: bench_grid [--threads N] [--rounds N]\n");
        return 2;
    }
    benchClock.start();

    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/bench_grid-XXXXXX"));
    const int largest = albumSizes[1];
    std::printf("bench_grid: generating %d screenshots of %d x %d ...\n",
                largest,
                screenshotSize.width(),
                screenshotSize.height());
    std::fflush(stdout);
    const QStringList paths = makeScreenshots(folder.path(), largest);
    if (paths.isEmpty()) {
        std::fprintf(stderr, "bench_grid: could not write the screenshots\n");
        return 1;
    }
    const double generationPeak = peakResidentMegabytes();

    // Before the grid, whose renderer's threads count into it until the grid is gone.
    Album album;
    PreviewCanvas grid;
    AlbumGrid::open(grid);
    QApplication::processEvents();
    if (options.threads > 0)
        grid.renderer()->setMaxThreadCount(options.threads);
    const int cores = QThread::idealThreadCount();
    const int threads = grid.renderer()->maxThreadCount();
    std::printf("\ncores: %d; renderer threads: %d\n", cores, threads);

    // One fill first, so that one-time costs (shadow pictures, image plugins) fall outside.
    fillAndPaint(grid, paths, 20, album);

    std::printf("\ngrid 590 x 350, cells %d x %d\n", grid.previewWidth(), grid.previewHeight());
    double firstPaint[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
        const int count = albumSizes[k];
        std::vector<double> placeholders;
        std::vector<double> paints;
        std::vector<double> lastCells;
        for (int run = 0; run < 5; ++run) {
            const FirstPaint result = fillAndPaint(grid, paths, count, album);
            if (!visibleCellsDrawn(album, count)) {
                std::fprintf(stderr, "bench_grid: a visible cell was not drawn\n");
                return 1;
            }
            placeholders.push_back(result.placeholdersMs);
            paints.push_back(result.paintMs);
            lastCells.push_back(result.lastVisibleCellMs);
        }
        firstPaint[k] = median(paints);
        std::printf("first paint, %5d items: %8.2f ms; last visible cell at %8.2f ms; "
                    "placeholders shown at %6.2f ms (medians of 5)\n",
                    count,
                    firstPaint[k],
                    median(lastCells),
                    median(placeholders));
    }
    std::printf("  ratio 2000 / 20: %.2f (target <= 1.5)\n", firstPaint[1] / firstPaint[0]);

    // The re-render after a slider drag from 160 to 240, each round over a freshly shown album
    // of 2,000, whose cells in view have their pictures at 160 and the rest none.
    std::vector<double> reRenders;
    std::vector<double> inViewDone;
    std::vector<double> bareLoops;
    qint64 thumbnailBytes = 0;
    for (int round = 0; round < options.rounds; ++round) {
        grid.setGridSize(160);
        fillAndPaint(grid, paths, largest, album);
        const qint64 start = benchClock.nsecsElapsed();
        grid.setGridSize(240);
        grid.update();
        if (!waitForPass(grid)) {
            std::fprintf(stderr, "bench_grid: the re-render was stopped\n");
            return 1;
        }
        reRenders.push_back(msSince(start));
        inViewDone.push_back(album.lastMadeMs(start, cellsInViewAt240));
        thumbnailBytes = 0;
        for (const auto &item : album.items) {
            const QImage picture = item->currentImage();
            if (picture.width() != 236) {
                std::fprintf(stderr, "bench_grid: an item was not made again at 240\n");
                return 1;
            }
            thumbnailBytes += picture.sizeInBytes();
        }
        bareLoops.push_back(bareDecodeLoop(paths, largest, 240, 180));
    }
    const double reRender = median(reRenders);
    const double bare = median(bareLoops);
    std::printf("\nre-render 160 -> 240, %d items: %8.1f ms; cells in view done at %6.1f ms "
                "(medians of %d)\n",
                largest,
                reRender,
                median(inViewDone),
                options.rounds);
    std::printf("bare decode loop, one thread:    %8.1f ms (QImageReader::setScaledSize, same "
                "size; median of %d)\n",
                bare,
                options.rounds);
    const char *target = "no target for this thread count";
    if (threads == 1)
        target = "target <= 1.1 with one thread";
    else if (cores >= 4 && threads >= 4)
        target = "target <= 0.35 with 4 or more cores";
    std::printf("  ratio: %.2f (cores: %d, renderer threads: %d; %s)\n",
                reRender / bare,
                cores,
                threads,
                target);

    // A pass stopped half-way, as a new cell size or the grid's closing stops it.
    grid.setGridSize(160);
    fillAndPaint(grid, paths, largest, album);
    grid.setGridSize(240);
    grid.update();
    int made = 0;
    while (made < largest / 2) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        made = int(std::count_if(album.items.cbegin(), album.items.cend(), [](const auto &item) {
            return item->currentImage().width() == 236;
        }));
    }
    const qint64 stop = benchClock.nsecsElapsed();
    grid.renderer()->abort();
    const double abortReturned = msSince(stop);
    const bool idle = !grid.renderer()->isRunning();
    const int inTheMaking = album.work.started - album.work.ended;
    // A thread that took its item just before the stop counts its start a moment later: wait
    // until the counts have stayed level for a while.
    for (int level = 0; level < 50;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        level = album.work.ended == album.work.started ? level + 1 : 0;
    }
    const double threadsIdle = std::max<qint64>(0, album.work.lastEndNs - stop) / 1e6;
    std::printf("\nstop with %d of %d made: renderer %s after %.2f ms (the stop returned, the "
                "whole grid drawn again)\n",
                made,
                largest,
                idle ? "idle" : "STILL RUNNING",
                abortReturned);
    std::printf("  its threads idle after %.2f ms (pictures in the making at the stop: %d)\n",
                threadsIdle,
                inTheMaking);

    const double peak = peakResidentMegabytes();
    const double fullSize = double(largest) * screenshotSize.width() * screenshotSize.height() * 4;
    std::printf("\npeak resident memory, %d items: %.0f MB (after generating the files: %.0f MB)\n",
                largest,
                peak,
                generationPeak);
    std::printf("  thumbnails at 236 x 132: %.0f MB; full-size pictures would be %.0f MB\n",
                thumbnailBytes / 1048576.0,
                fullSize / 1048576.0);
    std::printf("  peak / (thumbnails + start): %.2f\n",
                peak / (thumbnailBytes / 1048576.0 + generationPeak));
    return 0;
}
