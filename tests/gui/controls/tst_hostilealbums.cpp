// The grid over albums of hostile pictures, as a user who opens an album of 30 copies of one
// file sees it: the grid's renderer makes every picture on all its threads at once, and the
// process's peak memory (VmHWM) grows by no more than the picture reader's memory budget, however
// much each file's decoder would allocate; every cell shows its picture or the caution picture.
// The files are smaller than a hostile user's, but each still costs its decoder several times
// its header's size, and a full set of renderer threads far more than the budget.

#include "core/media/PictureReader.h"
#include "gui/controls/FilePreviewer.h"
#include "gui/controls/PreviewCanvas.h"
#include "gui/controls/UpdatingThread.h"
#include "support/HostilePictures.h"
#include "support/PeakMemory.h"
#include "support/TestWindows.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

namespace {

constexpr int kCopies = 30;

qint64 megabytes(qint64 bytes)
{
    return bytes / (1024 * 1024);
}

} // namespace

class TestHostileAlbums : public QObject
{
    Q_OBJECT

    // Makes the album's one file; the empty text on success.
    static QString make(const QString &kind, const QString &path)
    {
        if (kind == QLatin1String("gif"))
            return TestEnv::writeFile(path, HostilePictures::gif(QSize(13800, 13800)))
                           ? QString()
                           : QStringLiteral("not written");
        if (kind == QLatin1String("ico")) {
            const QString png = path + QStringLiteral(".png");
            if (!TestEnv::makeImage(png, QSize(7000, 7000)))
                return QStringLiteral("no PNG");
            QFile file(png);
            const bool written = file.open(QIODevice::ReadOnly) &&
                                 TestEnv::writeFile(path, HostilePictures::ico(file.readAll()));
            QFile::remove(png);
            return written ? QString() : QStringLiteral("not written");
        }
        if (kind == QLatin1String("palette"))
            return HostilePictures::paletteJpeg2000(path, QSize(700, 700), 255, 1);
        if (kind == QLatin1String("progressive"))
            return HostilePictures::progressiveJpeg(path, QSize(8000, 8000))
                           ? QString()
                           : QStringLiteral("not written");
        return HostilePictures::deepPng(path, QSize(3800, 3800)) ? QString()
                                                                 : QStringLiteral("not written");
    }

private Q_SLOTS:
    void album_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("shown"); // a picture, not the caution picture
        QTest::newRow("GIF of a 200 x 150 frame on a 13800 x 13800 screen")
                << "gif"
                << "screen.gif" << false;
        QTest::newRow("ICO listing 256 x 256 holding a PNG of 7000 x 7000") << "ico"
                                                                            << "icon.ico" << true;
        QTest::newRow("JPEG 2000 of 700 x 700 and one level with a palette of 255 columns")
                << "palette"
                << "palette.jp2" << false;
        QTest::newRow("progressive JPEG of 8000 x 8000") << "progressive"
                                                         << "progressive.jpg" << true;
        QTest::newRow("PNG of 3800 x 3800 at 16 bits a sample with transparency")
                << "deep"
                << "deep.png" << true;
    }

    void album()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(bool, shown);
        const QString folder = TestEnv::scratch() + QLatin1Char('/') + kind;
        QVERIFY(QDir().mkpath(folder));
        const QString first = folder + QStringLiteral("/0-") + name;
        QCOMPARE(make(kind, first), QString());
        for (int copy = 1; copy < kCopies; ++copy)
            QVERIFY(QFile::copy(first, folder + QStringLiteral("/%1-").arg(copy) + name));

        PreviewCanvas grid;
        grid.setOriginalGridRatio = [] {
            return 0.75f;
        };
        grid.resize(590, 350);
        grid.Event_Open();
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        std::vector<std::shared_ptr<FilePreviewer>> items;
        for (const QString &file : QDir(folder).entryList(QDir::Files)) {
            items.push_back(std::make_shared<FilePreviewer>(QFileInfo(folder + '/' + file)));
            grid.addObject(items.back(), false);
        }
        QCOMPARE(int(items.size()), kCopies);

        QVERIFY(PeakMemory::reset());
        const qint64 before = PeakMemory::bytes();
        QSignalSpy finished(grid.renderer(), &UpdatingThread::passFinished);
        grid.setGridSize(160);
        grid.update();
        const UpdatingThread *renderer = grid.renderer();
        QVERIFY(QTest::qWaitFor(
                [&] {
                    return !finished.isEmpty() && renderer->picturesAskedFor() == 0 &&
                           !renderer->isRunning();
                },
                300000));
        const qint64 peak = PeakMemory::bytes();
        qInfo("%s: peak %lld MB, grown by %lld MB while the grid made %d pictures on %d threads",
              qPrintable(name),
              megabytes(peak),
              megabytes(peak - before),
              kCopies,
              renderer->maxThreadCount());

        // Beside the decodes, the renderer's threads hold little more than their thumbnails and
        // the memory allocators keep for them.
        QVERIFY2(peak - before < PictureReader::MemoryBudget + qint64(160) * 1024 * 1024,
                 qPrintable(QStringLiteral("%1 MB").arg(megabytes(peak - before))));
        const QImage caution = FilePreviewer::cautionPicture();
        for (const std::shared_ptr<FilePreviewer> &item : items) {
            QVERIFY(!item->currentImage().isNull());
            QCOMPARE(item->currentImage() != caution, shown);
        }
    }
};

VX_TEST_MAIN(TestHostileAlbums)
#include "tst_hostilealbums.moc"
