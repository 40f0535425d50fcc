// The grid over albums of hostile pictures, as a user who opens an album of 30 copies of one
// file sees it: the grid's renderer makes every picture on all its threads at once, and the
// process's peak memory (VmHWM) grows by no more than the picture reader's memory budget, however
// much each file's decoder would allocate (a PDF's images are decoded only in its page helper,
// whose own memory tst_picturereader measures); every cell shows its picture or the caution
// picture. The files are smaller than a hostile
// user's, but each still costs its decoder several times its header's size, and a full set of
// renderer threads far more than the budget. And an album of PDF pages that never end drawing
// holds the renderer no longer than their time: the album's other pictures come, and no helper
// is left behind.

#include "core/media/PictureReader.h"
#include "core/platform/WorkerThreads.h"
#include "gui/controls/FilePreviewer.h"
#include "gui/controls/UpdatingThread.h"
#include "support/AlbumGrid.h"
#include "support/HostilePictures.h"
#include "support/PeakMemory.h"
#include "support/TestWindows.h"

#include <QDir>
#include <QFile>

namespace {

constexpr int kCopies = 30;

qint64 megabytes(qint64 bytes)
{
    return bytes / (1024 * 1024);
}

// How long the grid may take over pages that never end drawing, whose helpers run in turns, one
// after the other: each turn is over once its helpers' time is up, and a busy machine takes a
// few seconds more to start and end them.
int pageTurns(qint64 turns)
{
    return int(turns * (PictureReader::PdfLimitMs + 10000));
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
        const auto written = [&path](const QByteArray &bytes) {
            return TestEnv::writeFile(path, bytes) ? QString() : QStringLiteral("not written");
        };
        if (kind == QLatin1String("comments"))
            return written(HostilePictures::commentedJpeg(400, 65533));
        if (kind == QLatin1String("text"))
            return written(HostilePictures::textPng(40, 4 * 1024 * 1024));
        if (kind == QLatin1String("jbig2"))
            return written(HostilePictures::jbig2Pdf(QSize(1048576, 16000)));
        if (kind == QLatin1String("jpx"))
            return HostilePictures::jpxPdf(path, QSize(10000, 10000));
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
        QTest::newRow("JPEG of 400 comments of 64 KB") << "comments"
                                                       << "comments.jpg" << true;
        QTest::newRow("PNG of 40 compressed texts of 4 MB") << "text"
                                                            << "text.png" << true;
        // Their pages are drawn without the images, which cannot be decoded within a helper's
        // share of the budget.
        QTest::newRow("PDF of a JBIG2 image announcing 1048576 x 16000") << "jbig2"
                                                                         << "jbig2.pdf" << true;
        QTest::newRow("PDF of a JPX image announcing 10000 x 10000") << "jpx"
                                                                     << "jpx.pdf" << true;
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
        QVERIFY(AlbumGrid::fill(folder, first, name, kCopies));

        AlbumGrid album(folder);
        QVERIFY(QTest::qWaitForWindowExposed(&album.grid));
        QCOMPARE(int(album.items.size()), kCopies);

        QVERIFY(PeakMemory::reset());
        const qint64 before = PeakMemory::bytes();
        QVERIFY(album.render(300000));
        const qint64 peak = PeakMemory::bytes();
        qInfo("%s: peak %lld MB, grown by %lld MB while the grid made %d pictures on %d threads",
              qPrintable(name),
              megabytes(peak),
              megabytes(peak - before),
              kCopies,
              album.grid.renderer()->maxThreadCount());

        // Beside the decodes, the renderer's threads hold little more than their thumbnails and
        // the memory allocators keep for them.
        QVERIFY2(peak - before < PictureReader::MemoryBudget + qint64(160) * 1024 * 1024,
                 qPrintable(QStringLiteral("%1 MB").arg(megabytes(peak - before))));
        const QImage caution = FilePreviewer::cautionPicture();
        for (const std::shared_ptr<FilePreviewer> &item : album.items) {
            QVERIFY(!item->currentImage().isNull());
            QCOMPARE(item->currentImage() != caution, shown);
        }
    }

    // As many PDF pages that never end drawing as the renderer has threads, and a screenshot:
    // each page is given up once its time is up, its helper killed, so the screenshot comes and
    // the renderer ends its pass with nothing left running. Each page's helper is started once.
    void pagesThatNeverEnd()
    {
        const QString folder = TestEnv::scratch() + QStringLiteral("/endless");
        QVERIFY(QDir().mkpath(folder));
        const QString first = folder + QStringLiteral("/0-page.pdf");
        QVERIFY(TestEnv::writeFile(first, HostilePictures::endlessPdf()));
        QVERIFY(TestEnv::makeImage(folder + QStringLiteral("/shot.jpg"), QSize(640, 480)));

        const int pages = WorkerThreads::maxThreadCount(WorkerThreads::Pool::Grid);
        QVERIFY(AlbumGrid::fill(folder, first, QStringLiteral("page.pdf"), pages));

        const PageHelperWatch helpers;
        AlbumGrid album(folder);
        QCOMPARE(int(album.items.size()), pages + 1);
        QVERIFY(QTest::qWaitForWindowExposed(&album.grid));
        // The helpers run as many at once as their shares of the budget allow.
        const qint64 atOnce = PictureReader::MemoryBudget / PictureReader::PdfHelperBytes;
        QVERIFY(album.render(pageTurns((pages + atOnce - 1) / atOnce)));

        const QImage caution = FilePreviewer::cautionPicture();
        for (const std::shared_ptr<FilePreviewer> &item : album.items) {
            const bool page = item->filePtr.fileName().endsWith(QLatin1String(".pdf"));
            QCOMPARE(item->currentImage() == caution, page);
        }
        QVERIFY(AlbumGrid::pageHelpers().isEmpty());
        QCOMPARE(helpers.started(), pages);
    }

    // A page that never ends drawing is read once, however often the grid wants its picture:
    // the first drawing asks for it and the pass that follows at that cell size leaves it to that
    // request; a pass at another cell size gives the page the caution picture again without
    // reading it; once the file has changed, it is read again.
    void unreadablePageIsReadOnce()
    {
        const QString folder = TestEnv::scratch() + QStringLiteral("/once");
        QVERIFY(QDir().mkpath(folder));
        const QString page = folder + QStringLiteral("/page.pdf");
        QVERIFY(TestEnv::writeFile(page, HostilePictures::endlessPdf()));

        const PageHelperWatch helpers;
        AlbumGrid album(folder);
        QCOMPARE(int(album.items.size()), 1);
        const std::shared_ptr<FilePreviewer> &item = album.items.front();
        QVERIFY(QTest::qWaitForWindowExposed(&album.grid));
        QVERIFY(album.render(pageTurns(1)));
        const QImage caution = FilePreviewer::cautionPicture();
        QCOMPARE(item->currentImage(), caution);
        QCOMPARE(helpers.started(), 1);

        QVERIFY(album.render(pageTurns(1), 240));
        QCOMPARE(item->currentImage(), caution);
        QCOMPARE(helpers.started(), 1);
        QVERIFY(AlbumGrid::pageHelpers().isEmpty());

        QVERIFY(TestEnv::makePdf(page, QSizeF(200, 150)));
        QVERIFY(album.render(pageTurns(1), 160));
        QCOMPARE(item->currentImage().size(),
                 FilePreviewer::thumbnailSize(QSize(200, 150), 160, 120));
    }
};

VX_TEST_MAIN(TestHostileAlbums)
#include "tst_hostilealbums.moc"
