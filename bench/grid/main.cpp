// bench_grid: how fast the thumbnail grid shows an album of screenshots, and what it costs.
//
// Builds a 590 x 350 grid (the main window's) over N generated 1280 x 720 JPEG screenshots,
// N = 20 and 2,000, and prints:
//  - the time from filling the grid to the first paint with every visible cell drawn, for both N;
//  - the time of a full background re-render after a cell-size change from 160 to 240, next to
//    a bare loop that decodes the same files at the same size with QImageReader::setScaledSize
//    on one thread (the practical floor);
//  - the peak resident memory with N = 2,000, next to what the thumbnails and what full-size
//    pictures would take.
// Targets: first paint with 2,000 items within 1.5x of 20 items; re-render within 1.3x of the
// bare loop; memory that grows with the cell-sized thumbnails, never with full-size pictures.

#include "controls/FilePreviewer.h"
#include "controls/PreviewCanvas.h"
#include "controls/UpdatingThread.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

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

double peakResidentMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

struct Album
{
    std::vector<std::shared_ptr<FilePreviewer>> items;
};

// Fills the grid as the main window shows an album (clear, add without refresh, draw), and
// paints it on the screen. Milliseconds until then.
double fillAndPaint(PreviewCanvas &grid, const QStringList &paths, int count, Album &album)
{
    QElapsedTimer clock;
    clock.start();
    grid.clear();
    album.items.clear();
    album.items.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        auto item = std::make_shared<FilePreviewer>(QFileInfo(paths.at(i)));
        album.items.push_back(item);
        grid.addObject(item, false);
    }
    grid.repaint(-1);
    grid.QWidget::repaint();
    return clock.nsecsElapsed() / 1e6;
}

bool visibleCellsDrawn(const Album &album, int count)
{
    // In a 590 x 350 grid of 160 x 120 cells the view holds three rows of three.
    for (int i = 0; i < std::min(count, 9); ++i) {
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

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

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

    PreviewCanvas grid;
    grid.setOriginalGridRatio = [] {
        return 0.75f;
    };
    grid.resize(590, 350);
    grid.Event_Open();
    grid.show();
    QApplication::processEvents();

    // One fill first, so that one-time costs (shadow pictures, image plugins) fall outside.
    Album album;
    fillAndPaint(grid, paths, 20, album);

    std::printf("\ngrid 590 x 350, cells %d x %d\n", grid.previewWidth(), grid.previewHeight());
    double firstPaint[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
        const int count = albumSizes[k];
        std::vector<double> runs;
        for (int run = 0; run < 5; ++run) {
            runs.push_back(fillAndPaint(grid, paths, count, album));
            if (!visibleCellsDrawn(album, count)) {
                std::fprintf(stderr, "bench_grid: a visible cell was not drawn\n");
                return 1;
            }
        }
        firstPaint[k] = median(runs);
        std::printf("first paint, %5d items: %8.2f ms (median of 5)\n", count, firstPaint[k]);
    }
    std::printf("  ratio 2000 / 20: %.2f (target <= 1.5)\n", firstPaint[1] / firstPaint[0]);

    // The re-render after a slider drag from 160 to 240 (the album of 2,000 is in the grid).
    const double bareBefore = bareDecodeLoop(paths, largest, 240, 180);
    QElapsedTimer clock;
    bool finished = false;
    QObject::connect(grid.renderer(), &UpdatingThread::passFinished, &grid, [&](bool aborted) {
        finished = !aborted;
    });
    clock.start();
    grid.setGridSize(240);
    grid.update();
    while (!finished)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double reRender = clock.nsecsElapsed() / 1e6;
    const double bareAfter = bareDecodeLoop(paths, largest, 240, 180);
    const double bare = std::min(bareBefore, bareAfter);

    qint64 thumbnailBytes = 0;
    for (const auto &item : album.items) {
        const QImage picture = item->currentImage();
        if (picture.width() != 236) {
            std::fprintf(stderr, "bench_grid: an item was not made again at 240\n");
            return 1;
        }
        thumbnailBytes += picture.sizeInBytes();
    }

    std::printf("\nre-render 160 -> 240, %d items: %8.1f ms\n", largest, reRender);
    std::printf(
            "bare decode loop, one thread:    %8.1f ms (QImageReader::setScaledSize, same size)\n",
            bare);
    std::printf("  ratio: %.2f (target <= 1.3)\n", reRender / bare);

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
