// The grid over albums of hostile pictures: one copy of a file for each of the grid renderer's
// threads, so that every thread decodes one at once. The process's peak memory (VmHWM) grows by
// no more than what the picture reader tells its gate each decode costs, for as many decodes as
// run at once and never more than the reader's budget, however much each file's decoder would
// allocate were it let see what the reader leaves out (a PDF's images are decoded only in its
// page helper, whose own memory tst_picturereader measures); every cell shows its picture or the
// caution picture. Each file is just large enough that a reader which missed what its decoder
// allocates shows it on two threads: two decodes that allocate more than they told the gate
// grow the peak past the bound. And an album of PDF pages that never end drawing holds the
// renderer no longer than their time, starts one helper a page, whatever the grid asks of it,
// and leaves none behind. A page's time is its helper's processor time, which a busy machine
// gives more slowly than the clock: the waits here are bounded by the clock's backstop. Pages
// that wait for their turn at a helper are put off, each item still read once: they are taken up
// cells in view first, however the view has moved, and a pass ends only once they are drawn.

#include "core/media/DecodeGate.h"
#include "core/media/PictureReader.h"
#include "core/platform/BackOff.h"
#include "core/platform/HelperProcess.h"
#include "core/platform/WorkerThreads.h"
#include "gui/controls/FilePreviewer.h"
#include "gui/controls/UpdatingThread.h"
#include "support/AlbumGrid.h"
#include "support/HeldWorkerThreads.h"
#include "support/HostilePictures.h"
#include "support/PageHelpers.h"
#include "support/PeakMemory.h"
#include "support/SanitizerBuild.h"
#include "support/ShortOf.h"
#include "support/TestWindows.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <unistd.h>

namespace {

// What the process holds beside the decodes in flight while the grid renders an album.
constexpr qint64 kBesideDecodes = qint64(160) * 1024 * 1024;

qint64 megabytes(qint64 bytes)
{
    return bytes / (1024 * 1024);
}

// How long the grid may take over PDF pages whose helpers run in turns, one after the other: each
// turn is over once its helpers have drawn their pages or used their processor time, which a
// busy machine gives them more slowly than the clock, and at the latest once the backstop has
// passed; a busy machine takes a few seconds more to start and end them.
int pageTurns(qint64 turns)
{
    return int(turns * (PictureReader::PdfBackstopMs + 10000));
}

// The turns of as many PDF pages as the grid's helpers, which run as many at once as their share
// of the budget allows.
qint64 turnsOf(qint64 pages)
{
    const qint64 atOnce = DecodeGate::HelpersShare / PictureReader::PdfHelperBytes;
    return (pages + atOnce - 1) / atOnce;
}

// An album of count items in cell order (s001, s002, ...): PDF pages that never end drawing at
// the positions of pages (from 1), JPEGs of a screenshot's shape elsewhere, each kind one file
// under many names. False when one cannot be made.
bool slowPagesAlbum(const QString &folder, int count, const QList<int> &pages)
{
    const QString sources = folder + QStringLiteral("-sources");
    const QString page = sources + QStringLiteral("/page.pdf");
    const QString shot = sources + QStringLiteral("/shot.jpg");
    return QDir().mkpath(sources) && TestEnv::writeFile(page, HostilePictures::endlessPdf()) &&
           TestEnv::makeImage(shot, QSize(320, 180)) &&
           AlbumGrid::fillInOrder(
                   folder, count, [&pages](int k) { return pages.contains(k + 1); }, page, shot) &&
           QDir(sources).removeRecursively();
}

// The items of the grid's whole rows in view, at its cell width, from its first item.
QList<std::shared_ptr<FilePreviewer>> wholeRowsInView(const AlbumGrid &album)
{
    const int columns = album.grid.width() / album.grid.previewWidth();
    const int rows = album.grid.height() / album.grid.previewHeight();
    QList<std::shared_ptr<FilePreviewer>> items;
    for (int k = 0; k < columns * rows && size_t(k) < album.items.size(); ++k)
        items.append(album.items[size_t(k)]);
    return items;
}

bool isPage(const std::shared_ptr<FilePreviewer> &item)
{
    return item->filePtr.fileName().endsWith(QLatin1String(".pdf"));
}

// Whether each picture that is no page among the album's first cells began to be made before
// any page's read ended, in the grid's latest fill: a picture that waited for a thread a page's
// helper held would begin only once that read had ended. Told by the order of the runs, not by
// whether a helper still runs once the picture has come, which a busy machine decides: it may
// give a page's helper its whole processor time before it gives the picture's read a moment.
bool picturesBeganBeforeAnyPageEnded(const AlbumGrid &album, int cells)
{
    const std::vector<AlbumGrid::Run> runs = album.runs();
    quint64 firstPageEnd = std::numeric_limits<quint64>::max();
    for (const AlbumGrid::Run &run : runs) {
        if (!run.putOff && isPage(album.items.at(size_t(run.cell))))
            firstPageEnd = std::min(firstPageEnd, run.ended);
    }
    for (int cell = 0; cell < cells; ++cell) {
        if (isPage(album.items.at(size_t(cell))))
            continue;
        const auto first = std::find_if(
                runs.cbegin(), runs.cend(), [cell](const auto &run) { return run.cell == cell; });
        if (first == runs.cend() || first->began > firstPageEnd)
            return false;
    }
    return true;
}

// The cells a drawing of the grid's whole view shows at the top of its album: every whole
// column, over the whole rows and the row the lower edge cuts.
int cellsInView(const AlbumGrid &album)
{
    const int columns = album.grid.width() / album.grid.previewWidth();
    const int rows = album.grid.height() / album.grid.previewHeight();
    return std::min(columns * (rows + 1), int(album.items.size()));
}

// Whether every item of cells has its picture.
bool drawn(const AlbumGrid &album, const QList<int> &cells)
{
    return std::all_of(cells.cbegin(), cells.cend(), [&album](int cell) {
        return !album.items.at(size_t(cell))->currentImage().isNull();
    });
}

// Shows the album's grid at 140-wide cells: four columns of three whole rows and the row the
// lower edge cuts, 16 cells in view. The scroll value of its bottom; -1 when the grid did not
// tell it, or was not shown.
int showAtSmallCells(AlbumGrid &album)
{
    QSignalSpy range(&album.grid, &PreviewCanvas::maxScrollValue);
    album.grid.setGridSize(140);
    if (range.isEmpty() || !QTest::qWaitForWindowExposed(&album.grid))
        return -1;
    return range.constLast().at(0).toInt();
}

// The cells of the first count pages that the album's items read, not put off, in cell order;
// fewer when fewer were read.
QList<int> firstPagesRead(const AlbumGrid &album,
                          const std::function<bool(int cell)> &isAPage,
                          qsizetype count)
{
    QList<int> read;
    for (const AlbumGrid::Run &run : album.runs()) {
        if (!run.putOff && isAPage(run.cell) && read.size() < count)
            read.append(run.cell);
    }
    std::sort(read.begin(), read.end());
    return read;
}

// A page that is drawn, slowly: in about half a second of its helper's processor time at target,
// the pattern of HostilePictures::patternPdf(0.8) where this build's helper draws that within it.
// A build whose helper is slower (under a sanitizer, every allocation costs it a walk of its
// stack) draws a pattern of larger cells, which it draws in that time, far within its limit; its
// time is measured on a page of a ninth of that work, written at path. Nothing when that page is
// not drawn.
std::optional<QByteArray> slowPage(const QString &path, const QSize &target)
{
    constexpr double kStep = 0.8;
    constexpr double kMeasuredStep = 3 * kStep;
    constexpr double kSlowPageMs = 500;
    if (!TestEnv::writeFile(path, HostilePictures::patternPdf(kMeasuredStep)))
        return std::nullopt;
    const std::optional<qint64> measuredMs = pageHelperMs(path, target);
    if (!measuredMs)
        return std::nullopt;
    // The page's time grows as the square of 1 / its step.
    const double step = std::max(
            kStep, kMeasuredStep * std::sqrt(std::max<qint64>(*measuredMs, 1) / kSlowPageMs));
    qInfo("a pattern of step %g takes %lld ms of processor time: the slow page's step is %g",
          kMeasuredStep,
          *measuredMs,
          step);
    return HostilePictures::patternPdf(step);
}

} // namespace

class TestHostileAlbums : public QObject
{
    Q_OBJECT

    // Makes the album's one file of this kind and size; the empty text on success.
    static QString make(const QString &kind, const QSize &size, const QString &path)
    {
        const auto written = [&path](const QByteArray &bytes) {
            return TestEnv::writeFile(path, bytes) ? QString() : QStringLiteral("not written");
        };
        if (kind == QLatin1String("gif"))
            return written(HostilePictures::gif(size));
        if (kind == QLatin1String("ico")) {
            const QString png = path + QStringLiteral(".png");
            if (!TestEnv::makeImage(png, size))
                return QStringLiteral("no PNG");
            QFile file(png);
            const bool made = file.open(QIODevice::ReadOnly) &&
                              TestEnv::writeFile(path, HostilePictures::ico(file.readAll()));
            QFile::remove(png);
            return made ? QString() : QStringLiteral("not written");
        }
        if (kind == QLatin1String("palette"))
            return HostilePictures::paletteJpeg2000(path, size, 255, 1);
        if (kind == QLatin1String("progressive"))
            return HostilePictures::progressiveJpeg(path, size) ? QString()
                                                                : QStringLiteral("not written");
        if (kind == QLatin1String("deep"))
            return HostilePictures::deepPng(path, size) ? QString() : QStringLiteral("not written");
        // The size is the number of segments or chunks, and the bytes of each.
        if (kind == QLatin1String("comments"))
            return written(HostilePictures::commentedJpeg(size.width(), size.height()));
        if (kind == QLatin1String("text"))
            return written(HostilePictures::textPng(size.width(), size.height()));
        if (kind == QLatin1String("jbig2"))
            return written(HostilePictures::jbig2Pdf(size));
        if (kind == QLatin1String("jpx"))
            return HostilePictures::jpxPdf(path, size);
        return QStringLiteral("no such kind");
    }

private Q_SLOTS:
    void album_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("shown"); // a picture, not the caution picture
        QTest::newRow("GIF of a 200 x 150 frame on a 10000 x 10001 screen")
                << "gif" << QSize(10000, 10001) << "screen.gif" << false;
        QTest::newRow("ICO listing 256 x 256 holding a PNG of 6000 x 6000")
                << "ico" << QSize(6000, 6000) << "icon.ico" << true;
        QTest::newRow("JPEG 2000 of 400 x 400 and one level with a palette of 255 columns")
                << "palette" << QSize(400, 400) << "palette.jp2" << false;
        QTest::newRow("progressive JPEG of 7000 x 7000")
                << "progressive" << QSize(7000, 7000) << "progressive.jpg" << true;
        QTest::newRow("PNG of 3800 x 3800 at 16 bits a sample with transparency")
                << "deep" << QSize(3800, 3800) << "deep.png" << true;
        QTest::newRow("JPEG of 400 comments of 64 KB")
                << "comments" << QSize(400, 65533) << "comments.jpg" << true;
        QTest::newRow("PNG of 10 compressed texts of 4 MB")
                << "text" << QSize(10, 4 * 1024 * 1024) << "text.png" << true;
        // Their pages are drawn without the images, which cannot be decoded within a helper's
        // share of the budget.
        QTest::newRow("PDF of a JBIG2 image announcing 1048576 x 16000")
                << "jbig2" << QSize(1048576, 16000) << "jbig2.pdf" << true;
        QTest::newRow("PDF of a JPX image announcing 10000 x 10000")
                << "jpx" << QSize(10000, 10000) << "jpx.pdf" << true;
    }

    void album()
    {
        QFETCH(QString, kind);
        QFETCH(QSize, size);
        QFETCH(QString, name);
        QFETCH(bool, shown);
        // Without the helper's address-space limit, a page's image is decoded rather than
        // refused, and the page may run out of time instead of being drawn without it.
        const bool pdfImage = kind == QLatin1String("jbig2") || kind == QLatin1String("jpx");
        if (pdfImage && !HelperProcess::LimitsAddressSpace)
            QSKIP(SanitizerBuild::kNoAddressLimit);
        const QString folder = TestEnv::scratch() + QLatin1Char('/') + kind;
        QVERIFY(QDir().mkpath(folder));
        const QString first = folder + QStringLiteral("/0-") + name;
        QCOMPARE(make(kind, size, first), QString());
        // One copy for each of the renderer's threads, all decoded at once.
        const int threads = WorkerThreads::maxThreadCount(WorkerThreads::Pool::Grid);
        const int copies = std::max(2, threads);
        QVERIFY(AlbumGrid::fill(folder, first, name, copies));
        // What the reader holds of the gate for one read at the grid's cells, told before the
        // read starts; nothing for a picture it does not read.
        qint64 cost = 0;
        {
            PictureReader reader(first);
            if (reader.failure() == PictureReader::Failure::None)
                cost = reader.cost(FilePreviewer::thumbnailSize(reader.size(), 160, 120));
        }

        // From before the grid is first drawn, which asks for the pictures in view.
        QVERIFY(PeakMemory::reset());
        const qint64 before = PeakMemory::bytes();
        AlbumGrid album(folder);
        QCOMPARE(int(album.items.size()), copies);
        QVERIFY(QTest::qWaitForWindowExposed(&album.grid));
        // The grid puts no limit on the time a picture takes, which a busy machine gives it more
        // slowly (a page's helper draws it in some of its processor time): its pass ends once
        // every picture is made.
        QVERIFY(album.render(TestEnv::untilCTestEndsMs()));
        const qint64 peak = PeakMemory::bytes();
        qInfo("%s: peak %lld MB, grown by %lld MB while the grid made %d pictures of %lld MB "
              "each on %d threads",
              qPrintable(name),
              megabytes(peak),
              megabytes(peak - before),
              copies,
              megabytes(cost),
              album.grid.renderer()->maxThreadCount());

        // The decodes in flight hold no more than the reader told the gate, and never more than
        // its budget together; beside them, the renderer's threads hold little more than their
        // thumbnails and what the memory allocators keep for them.
        const qint64 decodes = std::min(PictureReader::MemoryBudget, threads * cost);
        QVERIFY2(peak - before < decodes + kBesideDecodes,
                 qPrintable(QStringLiteral("%1 MB").arg(megabytes(peak - before))));
        const QImage caution = FilePreviewer::cautionPicture();
        for (const std::shared_ptr<FilePreviewer> &item : album.items) {
            QVERIFY(!item->currentImage().isNull());
            QCOMPARE(item->currentImage() != caution, shown);
        }
    }

    // As many PDF pages that never end drawing as the renderer has threads, and a screenshot:
    // each page is given up once its processor time is up, its helper killed, so the screenshot
    // comes and the renderer ends its pass with nothing left running. Each page's helper is started
    // once.
    void pagesThatNeverEnd()
    {
        const PageTimeLimit pageTime;
        const QString folder = TestEnv::scratch() + QStringLiteral("/endless");
        QVERIFY(QDir().mkpath(folder));
        const QString first = folder + QStringLiteral("/0-page.pdf");
        QVERIFY(TestEnv::writeFile(first, HostilePictures::endlessPdf()));
        QVERIFY(TestEnv::makeImage(folder + QStringLiteral("/shot.jpg"), QSize(640, 480)));

        // A page for every thread of the grid, up to as many as may wait away from it.
        const int pages = std::min(WorkerThreads::maxThreadCount(WorkerThreads::Pool::Grid),
                                   WorkerThreads::AwayFromPool::kMostAway);
        QVERIFY(AlbumGrid::fill(folder, first, QStringLiteral("page.pdf"), pages));

        const PageHelperWatch helpers;
        AlbumGrid album(folder);
        QCOMPARE(int(album.items.size()), pages + 1);
        const std::shared_ptr<FilePreviewer> shot = album.items.back();
        QCOMPARE(shot->filePtr.fileName(), QStringLiteral("shot.jpg"));
        QVERIFY(QTest::qWaitForWindowExposed(&album.grid));
        // The picture in view is made with no thread of the grid waiting for the pages: its read
        // begins before any page's read has ended.
        QTRY_VERIFY_WITH_TIMEOUT(!shot->currentImage().isNull(), pageTurns(1));
        QVERIFY2(picturesBeganBeforeAnyPageEnded(album, int(album.items.size())),
                 "the picture waited for a page's read to end");
        // The picture may come before any page's helper has started: the pages are read all the
        // same.
        QTRY_VERIFY_WITH_TIMEOUT(helpers.started() > 0, pageTurns(1));
        QVERIFY(shot->currentImage() != FilePreviewer::cautionPicture());

        QVERIFY(album.render(pageTurns(turnsOf(pages))));

        const QImage caution = FilePreviewer::cautionPicture();
        for (const std::shared_ptr<FilePreviewer> &item : album.items) {
            const bool page = item->filePtr.fileName().endsWith(QLatin1String(".pdf"));
            QCOMPARE(item->currentImage() == caution, page);
        }
        QVERIFY(pdfPageHelpers().isEmpty());
        QCOMPARE(helpers.started(), pages);
    }

    // An album of 200 items whose first cells in view are mostly pages that never end drawing:
    // the JPEGs in view are drawn without waiting for any page's read to end, whether the pages
    // in view are fewer than the threads that may wait away from the grid's pool or more, with as
    // few threads as two cores give the renderer or as many as eight. Filled again while its pages
    // run, as selecting an album again does, the grid stops the pages it asked for before, so
    // that each of them is read once more for the new items, not left running to the end of its
    // time in front of them. Made whole after, the album has each of its items read once, however
    // often its pages are put off.
    void picturesInViewBeforeSlowPages_data()
    {
        QTest::addColumn<int>("threads");
        QTest::addColumn<int>("cellWidth");
        QTest::addColumn<QList<int>>("pages");
        QTest::addColumn<bool>("filledAgain");
        // Then the whole album made: every item read once.
        QTest::addColumn<bool>("whole");
        const QList<int> dense{1, 2, 3, 4, 6, 7, 8, 9};
        const auto firstPages = [](int threads) {
            // More than the threads that may go away and the renderer's own.
            QList<int> pages;
            for (int k = 1; k <= WorkerThreads::AwayFromPool::kMostAway + threads + 1; ++k)
                pages.append(k);
            return pages;
        };
        for (const int threads : {2, 8}) {
            QTest::addRow("8 pages among the first 10 cells, %d threads", threads)
                    << threads << 100 << dense << false << true;
            QTest::addRow("the first %d cells pages, %d threads",
                          int(firstPages(threads).size()),
                          threads)
                    << threads << 60 << firstPages(threads) << false << false;
        }
        QTest::newRow("8 pages among the first 10 cells, filled again while they run, 2 threads")
                << 2 << 100 << dense << true << false;
    }

    void picturesInViewBeforeSlowPages()
    {
        const PageTimeLimit pageTime;
        QFETCH(int, threads);
        QFETCH(int, cellWidth);
        QFETCH(QList<int>, pages);
        QFETCH(bool, filledAgain);
        QFETCH(bool, whole);
        if (threads > WorkerThreads::maxThreadCount(WorkerThreads::Pool::Grid))
            QSKIP(qPrintable(
                    QStringLiteral("The renderer takes one thread a core, and there are "
                                   "%1 cores here")
                            .arg(WorkerThreads::maxThreadCount(WorkerThreads::Pool::Grid))));
        const QString folder =
                TestEnv::scratch() +
                QStringLiteral("/slow-%1-%2-%3").arg(threads).arg(pages.size()).arg(filledAgain);
        QVERIFY(slowPagesAlbum(folder, 200, pages));
        const qint64 atOnce = DecodeGate::HelpersShare / PictureReader::PdfHelperBytes;

        const PageHelperWatch helpers;
        {
            auto album = std::make_unique<AlbumGrid>(folder);
            album->grid.renderer()->setMaxThreadCount(threads);
            album->grid.setGridSize(cellWidth);
            QVERIFY(QTest::qWaitForWindowExposed(&album->grid));
            if (filledAgain) {
                // Once the first pages' helpers run, the same files in new items, as the album
                // list does when its album is selected again.
                QTRY_COMPARE_WITH_TIMEOUT(helpers.started(), int(atOnce), pageTurns(1));
                album->select(folder);
            }

            const QList<std::shared_ptr<FilePreviewer>> inView = wholeRowsInView(*album);
            const qsizetype pictures = std::count_if(
                    inView.cbegin(), inView.cend(), [](const auto &item) { return !isPage(item); });
            QVERIFY(pictures > 0);
            // Each of them began before any page's read had ended.
            QTRY_VERIFY_WITH_TIMEOUT(std::all_of(inView.cbegin(),
                                                 inView.cend(),
                                                 [](const auto &item) {
                                                     return isPage(item) ||
                                                            !item->currentImage().isNull();
                                                 }),
                                     pageTurns(1));
            QVERIFY2(picturesBeganBeforeAnyPageEnded(*album, int(inView.size())),
                     "a picture in view waited for a page's read to end");
            const QImage caution = FilePreviewer::cautionPicture();
            for (const std::shared_ptr<FilePreviewer> &item : inView)
                QVERIFY(isPage(item) || item->currentImage() != caution);

            if (whole) {
                // The rest made by a pass, the pages in view left to the pictures asked for:
                // each item is read once, a page put off as often as it finds no turn at a
                // helper, and each page by one helper.
                QVERIFY(album->render(pageTurns(turnsOf(pages.size())), cellWidth));
                for (int cell = 0; cell < int(album->items.size()); ++cell) {
                    const QString where = QStringLiteral("cell %1").arg(cell);
                    QVERIFY2(album->reads(cell) == 1, qPrintable(where));
                    if (!pages.contains(cell + 1))
                        QVERIFY2(album->runsOf(cell) == 1, qPrintable(where));
                }
                QCOMPARE(helpers.started(), int(pages.size()));
            }

            if (filledAgain) {
                // Every page of the new items is read, those stopped for the old ones too.
                const int inViewPages = int(inView.size() - pictures);
                QTRY_VERIFY_WITH_TIMEOUT(album->grid.renderer()->picturesAskedFor() == 0,
                                         pageTurns((inViewPages + atOnce - 1) / atOnce));
                for (const std::shared_ptr<FilePreviewer> &item : inView)
                    QCOMPARE(item->currentImage() == caution, isPage(item));
                QCOMPARE(helpers.started(), int(atOnce) + inViewPages);
            }
        }
        // The grid gone, its pages' helpers are killed.
        QTRY_VERIFY_WITH_TIMEOUT(pdfPageHelpers().isEmpty(), pageTurns(1));
    }

    // A page that never ends drawing is read once, however often the grid wants its picture:
    // the first drawing asks for it and the pass that follows at that cell size leaves it to that
    // request; a pass at another cell size gives the page the caution picture again without
    // reading it; once the file has changed, it is read again.
    void unreadablePageIsReadOnce()
    {
        const PageTimeLimit pageTime;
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
        QVERIFY(pdfPageHelpers().isEmpty());

        QVERIFY(TestEnv::makePdf(page, QSizeF(200, 150)));
        QVERIFY(album.render(pageTurns(1), 160));
        QCOMPARE(item->currentImage().size(),
                 FilePreviewer::thumbnailSize(QSize(200, 150), 160, 120));
    }

    // An album of pages that are drawn, slowly, and JPEGs, its view moved to the bottom and back
    // to the top while the grid's helpers' share is held, so that every page asked for is put off
    // for its turn, and taken up again while the view is away: once the share is let go, the
    // pages in view at the top are all taken up before any page out of view, and drawn.
    void pagesInViewFirstAfterTheViewCameBack()
    {
        const QString folder = TestEnv::scratch() + QStringLiteral("/back");
        const QString page = folder + QStringLiteral("-page.pdf");
        const QString shot = folder + QStringLiteral("-shot.jpg");
        const std::optional<QByteArray> slow =
                slowPage(folder + QStringLiteral("-measured.pdf"),
                         FilePreviewer::thumbnailSize(QSize(200, 150), 140, 105));
        QVERIFY(slow);
        QVERIFY(TestEnv::writeFile(page, *slow));
        QVERIFY(TestEnv::makeImage(shot, QSize(320, 180)));
        const auto isAPage = [](int cell) {
            return cell % 3 != 2;
        };
        QVERIFY(AlbumGrid::fillInOrder(folder, 45, isAPage, page, shot));

        // Nothing of a test before is left to hold the share or give a turn.
        QVERIFY(idleWorkerThreads());
        HeldHelpersShare share;
        QVERIFY(share.holding());
        {
            AlbumGrid album(folder);
            const int bottom = showAtSmallCells(album);
            QVERIFY(bottom >= 0);
            QList<int> pagesAtTheTop;
            for (int cell = 0; cell < cellsInView(album); ++cell) {
                if (isAPage(cell))
                    pagesAtTheTop.append(cell);
            }
            QCOMPARE(pagesAtTheTop.size(), 11);
            const auto pageRuns = [&album, &isAPage] {
                const std::vector<AlbumGrid::Run> runs = album.runs();
                return std::count_if(runs.cbegin(), runs.cend(), [&](const AlbumGrid::Run &run) {
                    return isAPage(run.cell);
                });
            };
            QTRY_VERIFY(std::all_of(pagesAtTheTop.cbegin(), pagesAtTheTop.cend(), [&](int cell) {
                return album.runsOf(cell) > 0;
            }));

            // Away, and the pages asked for there put off too; then the pages put off are
            // taken up again, twice, still without a turn, as they are while the view is away.
            album.grid.setScrollValue(bottom);
            const qsizetype bottomPage = album.items.size() - 2;
            QVERIFY(isAPage(int(bottomPage)));
            QTRY_VERIFY(album.runsOf(int(bottomPage)) > 0);
            const qsizetype asked = pageRuns();
            QTRY_VERIFY(pageRuns() >= asked + 2);
            album.grid.setScrollValue(0);
            for (const AlbumGrid::Run &run : album.runs())
                QVERIFY(run.putOff || !isAPage(run.cell));

            share.release();
            QTRY_VERIFY_WITH_TIMEOUT(drawn(album, pagesAtTheTop),
                                     pageTurns(turnsOf(pagesAtTheTop.size())));
            QCOMPARE(firstPagesRead(album, isAPage, pagesAtTheTop.size()), pagesAtTheTop);
            const QImage caution = FilePreviewer::cautionPicture();
            for (const int cell : std::as_const(pagesAtTheTop))
                QVERIFY(album.items.at(size_t(cell))->currentImage() != caution);
        }
        // The grid gone, the pages still asked for are stopped.
        QTRY_VERIFY_WITH_TIMEOUT(pdfPageHelpers().isEmpty(), pageTurns(1));
    }

    // An album with pages in its first rows and in its last, the view moved to the bottom while
    // the grid's helpers' share is held, so that every page of both is put off for its turn: once
    // the share is let go, the pages in view at the bottom are all taken up before any page
    // above them, out of view, though those were put off first and come first in the album.
    void pagesInViewBeforeThosePutOffAboveThem()
    {
        const QString folder = TestEnv::scratch() + QStringLiteral("/above");
        const QString page = folder + QStringLiteral("-page.pdf");
        const QString shot = folder + QStringLiteral("-shot.jpg");
        QVERIFY(TestEnv::makePdf(page, QSizeF(200, 150)));
        QVERIFY(TestEnv::makeImage(shot, QSize(320, 180)));
        // Twelve rows of four cells at 140-wide cells: pages in the first four rows, in view at
        // the top, and in the last two, in view at the bottom.
        const int cells = 48;
        const auto isAPage = [](int cell) {
            return cell < 16 || cell >= 40;
        };
        QVERIFY(AlbumGrid::fillInOrder(folder, cells, isAPage, page, shot));

        QVERIFY(idleWorkerThreads());
        HeldHelpersShare share;
        QVERIFY(share.holding());
        {
            AlbumGrid album(folder);
            const int bottom = showAtSmallCells(album);
            QVERIFY(bottom >= 0);
            QList<int> above;
            QList<int> below;
            for (int cell = 0; cell < cells; ++cell) {
                if (isAPage(cell))
                    (cell < 16 ? above : below).append(cell);
            }
            const auto allRan = [&album](const QList<int> &pages) {
                return std::all_of(pages.cbegin(), pages.cend(), [&album](int cell) {
                    return album.runsOf(cell) > 0;
                });
            };
            QTRY_VERIFY(allRan(above));
            album.grid.setScrollValue(bottom);
            QTRY_VERIFY(allRan(below));
            for (const AlbumGrid::Run &run : album.runs())
                QVERIFY(run.putOff || !isAPage(run.cell));

            share.release();
            QTRY_VERIFY_WITH_TIMEOUT(drawn(album, below), pageTurns(turnsOf(below.size())));
            QCOMPARE(firstPagesRead(album, isAPage, below.size()), below);
        }
        QTRY_VERIFY_WITH_TIMEOUT(pdfPageHelpers().isEmpty(), pageTurns(1));
    }

    // The grid emptied while the pages it asked for are put off for their turn at a helper:
    // nothing it asked for is left waiting, and no page of the old list is read, even once the
    // share is let go and a helper of the new list has ended, which gives a turn to any page
    // put off.
    void pagesPutOffGoWithTheList()
    {
        const QString folder = TestEnv::scratch() + QStringLiteral("/emptied");
        const QString page = folder + QStringLiteral("-page.pdf");
        QVERIFY(TestEnv::makePdf(page, QSizeF(200, 150)));
        QVERIFY(AlbumGrid::fillInOrder(
                folder, 8, [](int) { return true; }, page, QString()));
        const QString next = folder + QStringLiteral("-next.pdf");
        QVERIFY(TestEnv::makePdf(next, QSizeF(200, 150)));

        QVERIFY(idleWorkerThreads());
        HeldHelpersShare share;
        QVERIFY(share.holding());
        AlbumGrid album(folder);
        QVERIFY(QTest::qWaitForWindowExposed(&album.grid));
        const UpdatingThread *renderer = album.grid.renderer();
        QTRY_VERIFY(WorkerThreads::working() == 1 && [&album] {
            for (int cell = 0; cell < 8; ++cell) {
                if (album.runsOf(cell) == 0)
                    return false;
            }
            return true;
        }());
        QCOMPARE(renderer->picturesAskedFor(), 8);

        album.grid.clear();
        QCOMPARE(renderer->picturesAskedFor(), 0);
        const size_t runs = album.runs().size();
        share.release();
        const auto fresh = std::make_shared<FilePreviewer>(QFileInfo(next));
        album.grid.addObject(fresh, false);
        album.grid.repaint(-1);
        QTRY_VERIFY_WITH_TIMEOUT(!fresh->currentImage().isNull(), pageTurns(1));
        QVERIFY(idleWorkerThreads());
        QCOMPARE(album.runs().size(), runs);
    }

    // A grid of pages filled, and a pass started at larger cells, while the grid's helpers' share
    // is held, so that every page, asked for or of the pass, is put off; then the share is let
    // go. No helper of the grid's ends to offer a turn, and none goes away and comes back:
    // the renderer looks again by itself, and every page is drawn. The pass ends only then, its
    // pages put off counted among its items; so does a pass started at another cell size while
    // the pages of the one before were put off, which that one took with it as it stopped.
    void pagesPutOffAreDrawnBeforeThePassEnds_data()
    {
        QTest::addColumn<bool>("stoppedFirst"); // a pass at 240 stopped by one at 200
        QTest::newRow("one pass") << false;
        QTest::newRow("a pass whose pages were put off stopped first") << true;
    }

    void pagesPutOffAreDrawnBeforeThePassEnds()
    {
        QFETCH(bool, stoppedFirst);
        const QString folder = TestEnv::scratch() + QStringLiteral("/putoff-%1").arg(stoppedFirst);
        const QString page = folder + QStringLiteral("-page.pdf");
        QVERIFY(TestEnv::makePdf(page, QSizeF(200, 150)));
        const int pages = 24;
        QVERIFY(AlbumGrid::fillInOrder(
                folder, pages, [](int) { return true; }, page, QString()));

        // Nothing of a test before is left to hold the share or give a turn.
        QVERIFY(idleWorkerThreads());
        HeldHelpersShare share;
        QVERIFY(share.holding());
        {
            AlbumGrid album(folder);
            QVERIFY(QTest::qWaitForWindowExposed(&album.grid));
            // Four cells in view, whose pictures are asked for already: the pass makes them all.
            album.grid.setGridSize(240);
            QSize thumbnail = FilePreviewer::thumbnailSize(
                    QSize(200, 150), album.grid.previewWidth(), album.grid.previewHeight());
            QSignalSpy finished(album.grid.renderer(), &UpdatingThread::passFinished);
            // Whether every page had its picture of the pass when the pass ended.
            std::optional<bool> drawnAtTheEnd;
            connect(album.grid.renderer(), &UpdatingThread::passFinished, this, [&] {
                drawnAtTheEnd = std::all_of(
                        album.items.cbegin(), album.items.cend(), [&thumbnail](const auto &item) {
                            return item->currentImage().size() == thumbnail;
                        });
            });
            // Every page put off: nothing of the grid runs, only the work that holds the share.
            const auto allPutOff = [&album, pages](int runs) {
                return WorkerThreads::working() == 1 && [&] {
                    for (int cell = 0; cell < pages; ++cell) {
                        if (album.runsOf(cell) < runs)
                            return false;
                    }
                    return true;
                }();
            };
            album.grid.update();
            QTRY_VERIFY(allPutOff(1));
            if (stoppedFirst) {
                album.grid.setGridSize(200);
                QCOMPARE(finished.count(), 1);
                QCOMPARE(finished.takeFirst().at(0).toBool(), true);
                thumbnail = FilePreviewer::thumbnailSize(
                        QSize(200, 150), album.grid.previewWidth(), album.grid.previewHeight());
                album.grid.update();
                QTRY_VERIFY(allPutOff(2));
            }
            QVERIFY(album.grid.renderer()->isRunning());
            QCOMPARE(finished.count(), 0);
            for (const AlbumGrid::Run &run : album.runs())
                QVERIFY(run.putOff);

            share.release();
            QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), pageTurns(turnsOf(pages)));
            QCOMPARE(finished.constFirst().at(0).toBool(), false);
            QVERIFY(drawnAtTheEnd.value_or(false));
            QTRY_COMPARE_WITH_TIMEOUT(
                    album.grid.renderer()->picturesAskedFor(), 0, pageTurns(turnsOf(pages)));
            const QImage caution = FilePreviewer::cautionPicture();
            for (const std::shared_ptr<FilePreviewer> &item : album.items) {
                QCOMPARE(item->currentImage().size(), thumbnail);
                QVERIFY(item->currentImage() != caution);
            }
        }
        QTRY_VERIFY_WITH_TIMEOUT(pdfPageHelpers().isEmpty(), pageTurns(1));
    }

    // With every place away from the grid's pool held, a page cannot wait for its helper away
    // from it: asked of one thread before a JPEG, it is put off, and the JPEG is drawn first. The
    // page comes once the places are given back.
    void pictureBeforeAPageWithoutAPlaceAway()
    {
        const QString folder = TestEnv::scratch() + QStringLiteral("/noplace");
        const QString page = folder + QStringLiteral("-page.pdf");
        const QString shot = folder + QStringLiteral("-shot.jpg");
        QVERIFY(TestEnv::makePdf(page, QSizeF(200, 150)));
        QVERIFY(TestEnv::makeImage(shot, QSize(320, 180)));
        QVERIFY(AlbumGrid::fillInOrder(
                folder, 2, [](int cell) { return cell == 0; }, page, shot));

        QVERIFY(idleWorkerThreads());
        HeldAwayPlaces places(WorkerThreads::Pool::Grid);
        QVERIFY(places.holding());
        AlbumGrid album;
        album.grid.renderer()->setMaxThreadCount(1);
        QVERIFY(QTest::qWaitForWindowExposed(&album.grid));
        album.select(folder);
        const std::shared_ptr<FilePreviewer> pageItem = album.items.at(0);
        const std::shared_ptr<FilePreviewer> shotItem = album.items.at(1);
        QVERIFY(isPage(pageItem) && !isPage(shotItem));

        QTRY_VERIFY_WITH_TIMEOUT(!shotItem->currentImage().isNull(), pageTurns(1));
        QVERIFY(pageItem->currentImage().isNull());
        QVERIFY(album.runsOf(0) > 0);
        QCOMPARE(album.reads(0), 0);

        places.release();
        QTRY_VERIFY_WITH_TIMEOUT(!pageItem->currentImage().isNull(), pageTurns(1));
        QVERIFY(pageItem->currentImage() != FilePreviewer::cautionPicture());
        QCOMPARE(album.reads(0), 1);
    }

    // The grid's album shown while the system has no room for its reads: no descriptor left to
    // open a file, or no process left, for a thread of the grid or a page's helper. Its cells
    // keep their placeholders, no file is taken for unreadable, and once the system has room
    // again every cell in view is drawn without any input, the grid asking again by itself; the
    // works that found no thread waited for one. Each row in a copy of this program of its own,
    // whose grid has started no thread before: one short of processes is the nobody user's when
    // the test runs as root, whom that limit does not bind.
    void albumDrawnOnceTheSystemHasRoom_data()
    {
        QTest::addColumn<QString>("scarce");
        QTest::newRow("no descriptor left") << ShortOf::nameOf(Scarce::Opens);
        QTest::newRow("no process left, for a thread or a helper")
                << ShortOf::nameOf(Scarce::Processes);
    }

    void albumDrawnOnceTheSystemHasRoom()
    {
        QFETCH(QString, scarce);
        if (qEnvironmentVariableIsSet(kCopyOfItsOwn)) {
            albumDrawnOnceTheSystemHasRoomInThisCopy(ShortOf::named(scarce));
            return;
        }
        const QString folder = folderForAnyUser();
        QVERIFY(!folder.isEmpty());
        // The copy's temporary home, where the nobody user too may make it.
        const QString temporary = folder + QStringLiteral("/room-") + scarce;
        QVERIFY(QDir().mkpath(temporary));
        QVERIFY(QFile::setPermissions(temporary,
                                      QFile::ReadUser | QFile::WriteUser | QFile::ExeUser |
                                              QFile::ReadGroup | QFile::WriteGroup |
                                              QFile::ExeGroup | QFile::ReadOther |
                                              QFile::WriteOther | QFile::ExeOther));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(kCopyOfItsOwn), QStringLiteral("1"));
        environment.insert(QStringLiteral("TMPDIR"), temporary);
        // The platform's own, which the copy sets up in its own home: this test's is this user's.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess copy;
        copy.setProcessEnvironment(environment);
        copy.setProcessChannelMode(QProcess::MergedChannels);
        if (ShortOf::named(scarce) == Scarce::Processes) {
            copy.setChildProcessModifier([] {
                if (!becomeOrdinaryUser())
                    ::_exit(6);
            });
        }
        const QString row = QStringLiteral("albumDrawnOnceTheSystemHasRoom:") +
                            QString::fromUtf8(QTest::currentDataTag());
        copy.start(QCoreApplication::applicationFilePath(), {row});
        QVERIFY(copy.waitForFinished(TestEnv::untilCTestEndsMs()));
        const QString output = QString::fromUtf8(copy.readAll());
        if (copy.exitStatus() == QProcess::NormalExit && copy.exitCode() == 6)
            QSKIP("Root cannot make a process of the nobody user here, which this row needs");
        if (const qsizetype at = output.indexOf(QStringLiteral("SKIP   : ")); at >= 0)
            QSKIP(qPrintable(output.mid(at, output.indexOf(QLatin1Char('\n'), at) - at)));
        QVERIFY2(copy.exitStatus() == QProcess::NormalExit && copy.exitCode() == 0,
                 qPrintable(output));
        // What the copy measured, after the name of its row.
        for (const QString &line : output.split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1String("QINFO  : ")))
                qInfo("%s", qPrintable(line.mid(line.indexOf(QLatin1String(") ")) + 2)));
        }
    }

private:
    // Set in the environment of a copy of this program that runs one row of a test in a process
    // of its own.
    static constexpr const char *kCopyOfItsOwn = "VX_COPY_OF_ITS_OWN";

    // An album as a user's: 80 items, three PDF pages of every four, JPEGs between them, shown
    // while the process is short of what; the cells in view drawn once it has it again.
    void albumDrawnOnceTheSystemHasRoomInThisCopy(Scarce what)
    {
        const QString folder = TestEnv::scratch() + QStringLiteral("/room");
        const QString page = folder + QStringLiteral("-page.pdf");
        const QString shot = folder + QStringLiteral("-shot.jpg");
        QVERIFY(TestEnv::makePdf(page, QSizeF(200, 150)));
        QVERIFY(TestEnv::makeImage(shot, QSize(320, 180)));
        const auto isAPage = [](int cell) {
            return cell % 4 != 3;
        };
        QVERIFY(AlbumGrid::fillInOrder(folder, 80, isAPage, page, shot));
        if (what == Scarce::Opens) {
            // The grid's reads of both kinds, once before the shortage: what UndefinedBehavior
            // Sanitizer looks at of their objects' types is known by then, as it needs a
            // descriptor to look. A grid short of processes starts its first thread short of them.
            const QString before = folder + QStringLiteral("-before");
            QVERIFY(AlbumGrid::fillInOrder(before, 2, isAPage, page, shot));
            AlbumGrid read(before);
            QVERIFY(read.render(TestEnv::untilCTestEndsMs()));
        }

        // Listed before: a folder is opened to be listed.
        AlbumGrid album(folder);
        std::optional<ShortOf> shortOf(std::in_place, what);
        if (!shortOf->isSet())
            QSKIP(qPrintable(shortOf->reason()));
        QVERIFY(QTest::qWaitForWindowExposed(&album.grid));
        // The whole view drawn asks for the pictures of the cells in view.
        album.grid.repaint(-1);
        QList<int> inView;
        for (int cell = 0; cell < cellsInView(album); ++cell)
            inView.append(cell);
        // Short of descriptors, each cell's read has found none; short of processes, no thread
        // took up the reads the drawing asked for, the grid's first thread refused as it asked.
        if (what == Scarce::Opens) {
            QTRY_VERIFY_WITH_TIMEOUT(
                    std::all_of(inView.cbegin(),
                                inView.cend(),
                                [&album](int cell) { return album.reads(cell) > 0; }),
                    TestEnv::untilCTestEndsMs());
        } else {
            QCOMPARE(album.runs().size(), size_t(0));
        }
        for (const int cell : std::as_const(inView))
            QVERIFY(album.items.at(size_t(cell))->currentImage().isNull());

        shortOf.reset();
        QElapsedTimer sinceTheEnd;
        sinceTheEnd.start();
        // Asked again within the back-off's longest wait, and read in turns of the pages'
        // helpers.
        QTRY_VERIFY_WITH_TIMEOUT(drawn(album, inView),
                                 BackOff::MostMs + pageTurns(turnsOf(inView.size())));
        qInfo("the %lld cells in view drawn %lld ms after the end of the shortage",
              qint64(inView.size()),
              sinceTheEnd.elapsed());
        const QImage caution = FilePreviewer::cautionPicture();
        for (const int cell : std::as_const(inView))
            QVERIFY(album.items.at(size_t(cell))->currentImage() != caution);
    }
};

VX_TEST_MAIN(TestHostileAlbums)
#include "tst_hostilealbums.moc"
