// bench_albums: what the thumbnail grid costs over albums of hostile pictures, the application
// and the PDF page helpers it starts counted together.
//
// Each album holds 30 copies of one hostile file, as a user who drops them in a folder has it:
//  - "jbig2": a PDF of 714 bytes whose JBIG2 image's page announces 1048576 x 16000 pixels;
//  - "jpx": a PDF whose JPX image's header says 10000 x 10000 pixels in one tile;
//  - "comments": a JPEG of 320 x 240 pixels behind 2000 comments of 64 KB (131 MB);
//  - "text": a PNG of 320 x 240 pixels behind 999 compressed texts of 7.9 MB each (7.7 MB);
//  - "endless": a PDF page that never ends drawing.
// For each, it builds the main window's 590 x 350 grid, renders every picture at a cell size of
// 160 on the renderer's threads, and prints the time until the last picture was made, how many
// cells show a picture and how many the caution picture, and the peak resident memory of the
// application and of the application with its helpers, sampled every 10 ms.
// Target: the peak grows by no more than the picture reader's budget (768 MB), helpers
// included, and every album is done (an endless page within its time).
//
// Usage: bench_albums [album...]   (all five by default)

#include "BenchFigures.h"
#include "core/media/PictureReader.h"
#include "gui/controls/FilePreviewer.h"
#include "support/AlbumGrid.h"
#include "support/HostilePictures.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

namespace {

constexpr int kCopies = 30;

qint64 residentBytes(const QString &status)
{
    QFile file(status);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return 0;
}

// The resident memory of this process alone, and with the processes it started (each thread's
// children are its own).
std::pair<qint64, qint64> residentNow()
{
    const qint64 own = residentBytes(QStringLiteral("/proc/self/status"));
    qint64 all = own;
    for (const QString &task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs)) {
        QFile children(QStringLiteral("/proc/self/task/%1/children").arg(task));
        if (!children.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &pid : children.readAll().split(' ')) {
            if (!pid.trimmed().isEmpty())
                all += residentBytes(QStringLiteral("/proc/%1/status").arg(QString(pid.trimmed())));
        }
    }
    return {own, all};
}

QString makeAlbumFile(const QString &kind, const QString &path)
{
    const auto written = [&path](const QByteArray &bytes) {
        return TestEnv::writeFile(path, bytes) ? QString() : QStringLiteral("not written");
    };
    if (kind == QLatin1String("jbig2"))
        return written(HostilePictures::jbig2Pdf(QSize(1048576, 16000)));
    if (kind == QLatin1String("jpx"))
        return HostilePictures::jpxPdf(path, QSize(10000, 10000));
    if (kind == QLatin1String("comments"))
        return written(HostilePictures::commentedJpeg(2000, 65533));
    if (kind == QLatin1String("text"))
        return written(HostilePictures::textPng(999, 7900000));
    if (kind == QLatin1String("endless"))
        return written(HostilePictures::endlessPdf());
    return QStringLiteral("no such album");
}

void runAlbum(const QString &kind, const QString &root)
{
    const QString folder = root + QLatin1Char('/') + kind;
    QDir().mkpath(folder);
    const QString first = folder + QStringLiteral("/0-picture");
    const QString made = makeAlbumFile(kind, first);
    if (!made.isEmpty()) {
        say(kind + QStringLiteral(": cannot be made: ") + made);
        return;
    }
    AlbumGrid::fill(folder, first, QStringLiteral("picture"), kCopies);
    AlbumGrid album(folder);
    QTest::qWait(200);

    const auto [ownBefore, allBefore] = residentNow();
    std::atomic_bool sampling{true};
    std::atomic<qint64> ownPeak{ownBefore};
    std::atomic<qint64> allPeak{allBefore};
    std::thread sampler([&] {
        while (sampling) {
            const auto [own, all] = residentNow();
            ownPeak = std::max<qint64>(ownPeak, own);
            allPeak = std::max<qint64>(allPeak, all);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });

    QElapsedTimer clock;
    clock.start();
    const bool done = album.render(900000);
    const qint64 elapsed = clock.elapsed();
    sampling = false;
    sampler.join();

    const QImage caution = FilePreviewer::cautionPicture();
    const auto cautions =
            std::count_if(album.items.begin(), album.items.end(), [&](const auto &item) {
                return item->currentImage() == caution;
            });
    const double mb = 1024.0 * 1024.0;
    say(QStringLiteral("%1: %2 in %3 s; %4 pictures, %5 caution pictures; peak %6 MB "
                       "(grown by %7 MB), with its helpers %8 MB (grown by %9 MB)")
                .arg(kind.leftJustified(9))
                .arg(done ? QStringLiteral("done") : QStringLiteral("NOT DONE"))
                .arg(elapsed / 1000.0, 0, 'f', 1)
                .arg(kCopies - cautions)
                .arg(cautions)
                .arg(ownPeak / mb, 0, 'f', 0)
                .arg((ownPeak - ownBefore) / mb, 0, 'f', 0)
                .arg(allPeak / mb, 0, 'f', 0)
                .arg((allPeak - allBefore) / mb, 0, 'f', 0));
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QStringList albums = app.arguments().mid(1);
    if (albums.isEmpty())
        albums = {QStringLiteral("jbig2"),
                  QStringLiteral("jpx"),
                  QStringLiteral("comments"),
                  QStringLiteral("text"),
                  QStringLiteral("endless")};
    QTemporaryDir root;
    say(QStringLiteral("%1 copies an album, %2 renderer threads, a budget of %3 MB")
                .arg(kCopies)
                .arg(QThread::idealThreadCount())
                .arg(PictureReader::MemoryBudget / (1024 * 1024)));
    for (const QString &album : albums)
        runAlbum(album, root.path());
    return 0;
}
