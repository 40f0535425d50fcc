// bench_slowpages: how long the JPEGs in view of the thumbnail grid wait behind PDF pages that
// never end drawing.
//
// Each album holds 200 files, named (s001.pdf, s002.jpg, ...) so that the grid, which lists a
// folder by name, shows them in this order: N pages that never end drawing among the first
// cells, the rest 1280 x 720 JPEG screenshots. The cases:
//  - "dense", N = 8: cells 1-4 and 6-9 are pages, cells 5 and 10 are JPEGs;
//  - "spread", N = 40: every other cell of the first 80 is a page;
//  - "control", N = 0: the same album with JPEGs in place of the pages.
// The grid is the main window's (590 x 350, cells 160 wide), filled as selecting an album fills
// it. For each case it prints, round by round and as the median of the rounds:
//  - the time from the album's selection (the grid filled and drawn, which asks for the
//    pictures in view) until the last JPEG cell in view has its picture (not the caution
//    picture), how many page helpers still run at that moment, and the time the grid took to
//    be filled and drawn;
//  - the same after the album is selected again once the first fill's page helpers have all
//    started, while they still run (the grid emptied and filled with new items for the same
//    files), timed from the second selection.
// It also prints the number of cores and of the renderer's threads. A round waits at most 60 s
// for its JPEGs and says so when they do not come. Each fill reads files of its own, since a
// page found unreadable is not read again while it is unchanged, and starts once no helper of
// the one before runs.
// Target: with the slow pages first, the JPEGs in view drawn within 3 s, close to the control's
// time.
//
// Then the "scroll" case: how long the pages in view wait after the view has gone away and come
// back. Its album holds 90 files: a JPEG in every third cell, the other 60 PDF pages that are
// drawn, each in 0.9 to 2.5 s of its helper's processor time (measured on this machine at the
// start, and printed). In the same grid at 140-wide cells (16 cells in view) the album is
// selected at the top, paged down to the bottom 1.5 s later, a page at a time as the scroll
// bar's page step does, and brought back to the top 10 s after its selection. It prints, round by
// round and as the median of the rounds, the time from the return until every page in view has
// its picture, and how many of them were still waiting at the return; against it the control,
// the same album (files of its own) selected at the top, timed from its selection until every
// page in view has its picture. A round waits at most 60 s. Target: after the return, the pages
// in view drawn no later than in the control.
//
// Usage: bench_slowpages [--threads N] [--rounds N] [--pages N | --scroll]
//   --threads N  the renderer's threads (at most the number of cores; default: one per core)
//   --rounds N   rounds of each case, of which the median counts (default 3)
//   --pages N    one case and the control: N pages, up to 8 four in every five cells (8 is
//                "dense"), more every other cell (40 is "spread"), at most 100; 0 the control
//   --scroll     the scroll case and its control alone

#include "BenchApplication.h"
#include "BenchFigures.h"
#include "core/media/PictureReader.h"
#include "core/platform/WorkerThreads.h"
#include "gui/controls/UpdatingThread.h"
#include "support/AlbumGrid.h"
#include "support/HostilePictures.h"
#include "support/PageHelpers.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <cmath>
#include <optional>
#include <vector>

namespace {

constexpr int kAlbumSize = 200;
constexpr int kMostPages = kAlbumSize / 2;
const QSize screenshotSize(1280, 720);
// The longest a round waits for its JPEGs, and for the helpers of the round before to end.
constexpr int kRoundLimitMs = 60000;
// The longest the album waits to be selected again for the first fill's pages to run, and how
// long their number must stay the same to count as all started.
constexpr int kPagesStartMs = 5000;
constexpr int kPagesSteadyMs = 250;

// The scroll case: its album, cells, pages and moments.
constexpr int kScrollAlbumSize = 90;
constexpr int kScrollCellWidth = 140;
constexpr double kPageLeastMs = 900;
constexpr double kPageMostMs = 2500;
// Pages of as many kinds, their processor times evenly from the least to the most.
constexpr int kPageKinds = 6;
constexpr int kAwayAtMs = 1500;
constexpr int kBackAtMs = 10000;
// The step of the pattern whose page's time is measured first, from which the others' follow.
constexpr double kMeasuredStep = 0.6;

// Whether cell k (from 0) of an album that starts with this many slow pages is one: up to 8
// pages four in every five cells, so that 8 fill cells 1-4 and 6-9 (counted from 1); more every
// other cell.
bool isPage(int k, int pages)
{
    if (pages <= 8)
        return k % 5 != 4 && k - k / 5 < pages;
    return k % 2 == 0 && k / 2 < pages;
}

QString caseName(int pages)
{
    if (pages == 0)
        return QStringLiteral("control");
    if (pages == 8)
        return QStringLiteral("dense");
    if (pages == 40)
        return QStringLiteral("spread");
    return QStringLiteral("%1 pages").arg(pages);
}

// The files every album is made of, named again in each album's folder.
struct Masters
{
    QString page;
    QString screenshot;
};

// Writes the album of this case into folder, a new one; false when it cannot.
bool makeAlbum(const Masters &masters, const QString &folder, int pages)
{
    return AlbumGrid::fillInOrder(
            folder,
            kAlbumSize,
            [pages](int k) { return isPage(k, pages); },
            masters.page,
            masters.screenshot);
}

// The cells a drawing of the whole view shows at the top of the album, as the grid lays them
// out: every whole column, over the whole rows and the row the lower edge cuts.
int cellsInView(const PreviewCanvas &grid)
{
    return grid.width() / grid.previewWidth() * (grid.height() / grid.previewHeight() + 1);
}

// Waits until no page helper of an earlier fill runs and the grid's threads are idle, so that a
// fill starts with nothing of the one before; false when that does not come within the limit.
bool nothingLeftRunning()
{
    return QTest::qWaitFor(
            [] { return pdfPageHelpers().isEmpty() && WorkerThreads::working() == 0; },
            kRoundLimitMs);
}

// What one fill gave: the time until the JPEGs in view had their pictures (none when they did not
// within the limit), the page helpers that ran at that moment, and the time the grid took to be
// filled and drawn.
struct Outcome
{
    std::optional<double> ms;
    int helpers = 0;
    double drawnMs = 0;
};

// Waits until drawn holds, handling the GUI thread's events, and notes the moment it looked and
// saw it, from start.
Outcome waitUntilDrawn(const std::function<bool()> &drawn, const QElapsedTimer &clock, qint64 start)
{
    // The pictures come as events; the ticks wake the wait when none comes, for the limit.
    QTimer ticks;
    ticks.start(20);
    while (!drawn()) {
        if (clock.nsecsElapsed() - start > qint64(kRoundLimitMs) * 1000000)
            return {std::nullopt, int(pdfPageHelpers().size())};
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    const double ms = (clock.nsecsElapsed() - start) / 1e6;
    return {ms, int(pdfPageHelpers().size())};
}

// Whether every cell in view at the top of the album for which which(k) holds has its picture:
// a picture other than the caution picture, or with cautions, any.
bool drawnInView(const AlbumGrid &album,
                 const std::function<bool(int k)> &which,
                 bool cautions = false)
{
    const int inView = std::min(cellsInView(album.grid), int(album.items.size()));
    const QImage caution = FilePreviewer::cautionPicture();
    for (int k = 0; k < inView; ++k) {
        const QImage picture = album.items.at(size_t(k))->currentImage();
        if (which(k) && (picture.isNull() || (!cautions && picture == caution)))
            return false;
    }
    return true;
}

// Waits until every JPEG cell in view has its picture, and notes the moment it looked and saw
// them all, from start.
Outcome
waitForJpegsInView(const AlbumGrid &album, int pages, const QElapsedTimer &clock, qint64 start)
{
    return waitUntilDrawn(
            [&] { return drawnInView(album, [pages](int k) { return !isPage(k, pages); }); },
            clock,
            start);
}

// Whether cell k (from 0) of the scroll case's album is a page: all but every third.
bool isScrollPage(int k)
{
    return k % 3 != 2;
}

// The processor time the helper of the page at path takes to draw it at the grid's cells,
// read on this thread; nothing when it is not drawn.
std::optional<double> pageMs(const QString &path)
{
    const std::optional<qint64> took =
            pageHelperMs(path,
                         FilePreviewer::thumbnailSize(
                                 QSize(200, 150), kScrollCellWidth, kScrollCellWidth * 3 / 4));
    if (!took)
        return std::nullopt;
    return double(*took);
}

// The scroll case's pages, one of each kind, from the quickest to the slowest, with the processor
// time each took.
struct PageKinds
{
    QStringList paths;
    std::vector<double> ms;
};

// Writes into folder pages of kPageKinds kinds, from kPageLeastMs to kPageMostMs of processor
// time: the page's time grows as the square of 1 / its pattern's step, from one page's time
// measured here. Each is measured once; nothing when one cannot be written or drawn.
std::optional<PageKinds> makePageKinds(const QString &folder)
{
    const QString measured = folder + QStringLiteral("/measured.pdf");
    if (!QDir().mkpath(folder) ||
        !TestEnv::writeFile(measured, HostilePictures::patternPdf(kMeasuredStep)))
        return std::nullopt;
    const std::optional<double> measuredMs = pageMs(measured);
    if (!measuredMs)
        return std::nullopt;
    PageKinds kinds;
    for (int kind = 0; kind < kPageKinds; ++kind) {
        const double wanted = kPageLeastMs + (kPageMostMs - kPageLeastMs) * kind / (kPageKinds - 1);
        const double step = kMeasuredStep * std::sqrt(*measuredMs / wanted);
        const QString path = folder + QStringLiteral("/kind-%1.pdf").arg(kind);
        if (!TestEnv::writeFile(path, HostilePictures::patternPdf(step)))
            return std::nullopt;
        const std::optional<double> took = pageMs(path);
        if (!took)
            return std::nullopt;
        kinds.paths.append(path);
        kinds.ms.push_back(*took);
    }
    return kinds;
}

// The kind of the page at cell k: spread over the album, so that no stretch of it is quicker
// than another.
int kindOf(int k)
{
    return (k * 7 / 3) % kPageKinds;
}

// Writes the scroll case's album into folder, a new one: a JPEG in every third cell, pages of
// every kind in the others. False when it cannot.
bool makeScrollAlbum(const PageKinds &kinds, const QString &screenshot, const QString &folder)
{
    return AlbumGrid::fillInOrder(
            folder,
            kScrollAlbumSize,
            [&kinds](int k) { return isScrollPage(k) ? kinds.paths.at(kindOf(k)) : QString(); },
            screenshot);
}

QString outcomeText(const Outcome &outcome)
{
    const QString helpers = QStringLiteral(", page helpers running: %1").arg(outcome.helpers);
    const QString drawn =
            QStringLiteral(" (grid filled and drawn at %1 ms)").arg(outcome.drawnMs, 0, 'f', 1);
    if (!outcome.ms)
        return QStringLiteral("not drawn within %1 s").arg(kRoundLimitMs / 1000) + drawn + helpers;
    return ms(*outcome.ms) + drawn + helpers;
}

// The median of the rounds' outcomes, or what kept some from one.
QString medianText(const std::vector<Outcome> &outcomes)
{
    std::vector<double> times;
    std::vector<double> helpers;
    for (const Outcome &outcome : outcomes) {
        helpers.push_back(outcome.helpers);
        if (outcome.ms)
            times.push_back(*outcome.ms);
    }
    const QString running = QStringLiteral(", page helpers running: %1").arg(median(helpers));
    if (times.size() < outcomes.size())
        return QStringLiteral("not drawn within %1 s in %2 of %3 rounds")
                       .arg(kRoundLimitMs / 1000)
                       .arg(outcomes.size() - times.size())
                       .arg(outcomes.size()) +
               running;
    return ms(median(times)) + running;
}

struct CaseFigures
{
    int pages = 0;
    std::vector<Outcome> fills;
    std::vector<Outcome> refills;
};

class Bench
{
public:
    Bench(const Masters &masters, const QString &root)
        : m_masters(masters)
        , m_root(root)
    {
        m_clock.start();
        QObject::connect(
                &album.grid, &PreviewCanvas::maxScrollValue, [this](int max, int pageStep, int) {
                    m_maxScroll = max;
                    m_pageStep = pageStep;
                });
    }

    AlbumGrid album;

    // A fresh folder of the album of this case; empty when it cannot be made.
    QString newAlbum(int pages)
    {
        const QString folder = m_root + QStringLiteral("/album-%1").arg(m_albums++);
        return makeAlbum(m_masters, folder, pages) ? folder : QString();
    }

    // The album's first fill, timed from its selection.
    std::optional<Outcome> fill(int pages)
    {
        const QString folder = newAlbum(pages);
        if (folder.isEmpty() || !settle())
            return std::nullopt;
        return select(folder, pages);
    }

    // The album selected again once the first fill's pages run, all that it started (without
    // pages, once the first fill has been shown a moment), timed from the second selection.
    // helpersAtRefill: those that ran when it was selected again.
    std::optional<Outcome> refill(int pages, int &helpersAtRefill)
    {
        const QString folder = newAlbum(pages);
        if (folder.isEmpty() || !settle())
            return std::nullopt;
        album.select(folder);
        // The helpers start as the renderer's threads take the pages, one after the other.
        int running = -1;
        QElapsedTimer steady;
        steady.start();
        const bool started = QTest::qWaitFor(
                [&] {
                    const int now = int(pdfPageHelpers().size());
                    if (now != running) {
                        running = now;
                        steady.restart();
                    }
                    return (pages == 0 || running > 0) && steady.elapsed() >= kPagesSteadyMs;
                },
                kPagesStartMs);
        if (!started)
            say(QStringLiteral("  the first fill's pages had not all started within %1 s")
                        .arg(kPagesStartMs / 1000));
        helpersAtRefill = running;
        return select(folder, pages);
    }

    // What a round of the scroll case gave: the time from the return to the top until every
    // page in view had its picture, how many of them waited at the return, and how many were
    // drawn with the caution picture (a page that was not drawn in its time).
    struct Return
    {
        Outcome outcome;
        int waiting = 0;
        int cautions = 0;
    };

    // The scroll case's album selected at the top, paged down to the bottom, and back at the
    // top, timed from the return.
    std::optional<Return> scrollAwayAndBack(const PageKinds &kinds)
    {
        const QString folder = newScrollAlbum(kinds);
        if (folder.isEmpty() || !settle())
            return std::nullopt;
        const qint64 start = m_clock.nsecsElapsed();
        album.select(folder);
        idleUntil(start + qint64(kAwayAtMs) * 1000000);
        // A page at a time, as the scroll bar's page step moves the view, each drawn.
        for (int value = 0; value < m_maxScroll;) {
            value = std::min(value + std::max(1, m_pageStep), m_maxScroll);
            album.grid.setScrollValue(value);
            QApplication::processEvents();
        }
        idleUntil(start + qint64(kBackAtMs) * 1000000);
        const qint64 back = m_clock.nsecsElapsed();
        album.grid.setScrollValue(0);
        Return result;
        for (int k = 0; k < std::min(cellsInView(album.grid), kScrollAlbumSize); ++k) {
            if (isScrollPage(k) && album.items.at(size_t(k))->currentImage().isNull())
                ++result.waiting;
        }
        result.outcome = waitForPagesInView(back);
        result.cautions = cautionsInView();
        stopTheAlbum();
        return result;
    }

    // The scroll case's album selected at the top, timed from its selection until every page in
    // view has its picture.
    std::optional<Return> openAtTheTop(const PageKinds &kinds)
    {
        const QString folder = newScrollAlbum(kinds);
        if (folder.isEmpty() || !settle())
            return std::nullopt;
        const qint64 start = m_clock.nsecsElapsed();
        album.select(folder);
        Return result;
        result.outcome = waitForPagesInView(start);
        result.cautions = cautionsInView();
        stopTheAlbum();
        return result;
    }

private:
    QString newScrollAlbum(const PageKinds &kinds)
    {
        const QString folder = m_root + QStringLiteral("/album-%1").arg(m_albums++);
        return makeScrollAlbum(kinds, m_masters.screenshot, folder) ? folder : QString();
    }

    Outcome waitForPagesInView(qint64 start)
    {
        return waitUntilDrawn(
                [this] { return drawnInView(album, isScrollPage, true); }, m_clock, start);
    }

    int cautionsInView() const
    {
        const QImage caution = FilePreviewer::cautionPicture();
        int cautions = 0;
        for (int k = 0; k < std::min(cellsInView(album.grid), int(album.items.size())); ++k) {
            if (isScrollPage(k) && album.items.at(size_t(k))->currentImage() == caution)
                ++cautions;
        }
        return cautions;
    }

    // The grid emptied, as selecting an album without files does: the pages still asked for are
    // stopped, so that the next round starts without them.
    void stopTheAlbum()
    {
        const QString empty = m_root + QStringLiteral("/empty");
        QDir().mkpath(empty);
        album.select(empty);
    }

    // Handles the GUI thread's events until the clock reaches moment.
    void idleUntil(qint64 moment)
    {
        QTimer ticks;
        ticks.start(20);
        while (m_clock.nsecsElapsed() < moment)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    // Selects the album and waits for its JPEGs in view. The pictures are asked for while the
    // view is drawn, and may come before the drawing ends: the time starts before the grid is
    // filled, which takes a few milliseconds for the album's 200 items.
    Outcome select(const QString &folder, int pages)
    {
        const qint64 start = m_clock.nsecsElapsed();
        album.select(folder);
        const double drawn = (m_clock.nsecsElapsed() - start) / 1e6;
        Outcome outcome = waitForJpegsInView(album, pages, m_clock, start);
        outcome.drawnMs = drawn;
        return outcome;
    }

    bool settle()
    {
        if (nothingLeftRunning())
            return true;
        say(QStringLiteral("  the helpers of the fill before still run after %1 s")
                    .arg(kRoundLimitMs / 1000));
        return false;
    }

    Masters m_masters;
    QString m_root;
    QElapsedTimer m_clock;
    int m_albums = 0;
    int m_maxScroll = 0;
    int m_pageStep = 0;
};

struct Options
{
    int threads = 0; // 0: the renderer's default
    int rounds = 3;
    std::optional<int> pages;
    bool scrollOnly = false;
};

bool readOptions(const QStringList &arguments, Options &options)
{
    for (int k = 1; k < arguments.size(); ++k) {
        const QString &name = arguments.at(k);
        if (name == QLatin1String("--scroll")) {
            options.scrollOnly = true;
            continue;
        }
        bool ok = k + 1 < arguments.size();
        const int value = ok ? arguments.at(k + 1).toInt(&ok) : 0;
        if (!ok)
            return false;
        if (name == QLatin1String("--threads") && value >= 1)
            options.threads = value;
        else if (name == QLatin1String("--rounds") && value >= 1)
            options.rounds = value;
        else if (name == QLatin1String("--pages") && value >= 0 && value <= kMostPages)
            options.pages = value;
        else
            return false;
        ++k;
    }
    return !(options.scrollOnly && options.pages);
}

// The scroll case, round by round, then its medians; false when a round could not start.
bool scrollCase(Bench &bench, const QString &root, int rounds)
{
    // The pages' times are those of the helpers reaped meanwhile: none of a case before may be.
    if (!nothingLeftRunning()) {
        std::fprintf(stderr, "bench_slowpages: the helpers of the case before still run\n");
        return false;
    }
    const std::optional<PageKinds> kinds = makePageKinds(root + QStringLiteral("/kinds"));
    if (!kinds) {
        std::fprintf(stderr, "bench_slowpages: could not make the scroll case's pages\n");
        return false;
    }
    QStringList times;
    for (const double ms : kinds->ms)
        times.append(QString::number(ms / 1000, 'f', 2));
    PreviewCanvas &grid = bench.album.grid;
    grid.setGridSize(kScrollCellWidth);
    int pagesInView = 0;
    for (int k = 0; k < cellsInView(grid); ++k)
        pagesInView += isScrollPage(k) ? 1 : 0;
    say(QStringLiteral("\nscroll: %1 files, a JPEG in every third cell, %2 pages of %3 s of "
                       "processor time; cells %4 x %5, %6 in view, %7 of them pages; paged down "
                       "to the bottom at %8 ms, back at the top at %9 ms")
                .arg(kScrollAlbumSize)
                .arg(kScrollAlbumSize - kScrollAlbumSize / 3)
                .arg(times.join(QStringLiteral(", ")))
                .arg(grid.previewWidth())
                .arg(grid.previewHeight())
                .arg(cellsInView(grid))
                .arg(pagesInView)
                .arg(kAwayAtMs)
                .arg(kBackAtMs));
    const auto text = [](const Bench::Return &result) {
        const QString cautions =
                result.cautions == 0
                        ? QString()
                        : QStringLiteral(", %1 not drawn in their time").arg(result.cautions);
        if (!result.outcome.ms)
            return QStringLiteral("not drawn within %1 s").arg(kRoundLimitMs / 1000) + cautions;
        return ms(*result.outcome.ms) + cautions;
    };
    std::vector<Outcome> returns;
    std::vector<Outcome> opens;
    for (int round = 1; round <= rounds; ++round) {
        const std::optional<Bench::Return> back = bench.scrollAwayAndBack(*kinds);
        const std::optional<Bench::Return> opened =
                back ? bench.openAtTheTop(*kinds) : std::nullopt;
        if (!back || !opened) {
            std::fprintf(stderr, "bench_slowpages: a round could not start\n");
            return false;
        }
        returns.push_back(back->outcome);
        opens.push_back(opened->outcome);
        say(QStringLiteral("  round %1, back at the top with %2 pages in view waiting: all drawn "
                           "at %3")
                    .arg(round)
                    .arg(back->waiting)
                    .arg(text(*back)));
        say(QStringLiteral("  round %1, opened at the top: all drawn at %2")
                    .arg(round)
                    .arg(text(*opened)));
    }
    say(QStringLiteral("\nPages in view drawn, medians of %1 rounds (target: after the return no "
                       "later than opened there)")
                .arg(rounds));
    say(QStringLiteral("scroll    after the return:  %1").arg(medianText(returns)));
    say(QStringLiteral("          opened at the top: %1").arg(medianText(opens)));
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    useOffscreenPlatform();
    QApplication app(argc, argv);
    Options options;
    if (!readOptions(QCoreApplication::arguments(), options)) {
        std::fprintf(stderr,
                     "usage: bench_slowpages [--threads N] [--rounds N] [--pages N | --scroll]\n");
        return 2;
    }

    QTemporaryDir root(QDir::tempPath() + QStringLiteral("/bench_slowpages-XXXXXX"));
    const Masters masters{root.path() + QStringLiteral("/page.pdf"),
                          root.path() + QStringLiteral("/screenshot.jpg")};
    if (!TestEnv::writeFile(masters.page, HostilePictures::endlessPdf()) ||
        !TestEnv::makeImage(masters.screenshot, screenshotSize)) {
        std::fprintf(stderr, "bench_slowpages: could not write the album's files\n");
        return 1;
    }

    Bench bench(masters, root.path());
    QApplication::processEvents();
    if (options.threads > 0)
        bench.album.grid.renderer()->setMaxThreadCount(options.threads);
    const PreviewCanvas &grid = bench.album.grid;
    say(QStringLiteral("bench_slowpages: albums of %1 files, JPEGs of %2 x %3, pages that never "
                       "end drawing given up after %4 ms of processor time")
                .arg(kAlbumSize)
                .arg(screenshotSize.width())
                .arg(screenshotSize.height())
                .arg(PictureReader::PdfLimitMs));
    say(QStringLiteral("cores: %1; renderer threads: %2; grid %3 x %4, cells %5 x %6, %7 in view")
                .arg(QThread::idealThreadCount())
                .arg(grid.renderer()->maxThreadCount())
                .arg(grid.width())
                .arg(grid.height())
                .arg(grid.previewWidth())
                .arg(grid.previewHeight())
                .arg(cellsInView(grid)));

    // One fill first, so that one-time costs (image plugins, the caution picture) fall outside.
    if (!bench.fill(0)) {
        std::fprintf(stderr, "bench_slowpages: could not make an album\n");
        return 1;
    }

    std::vector<int> cases = {0, 8, 40};
    if (options.scrollOnly)
        cases.clear();
    if (options.pages)
        cases = *options.pages == 0 ? std::vector<int>{0} : std::vector<int>{0, *options.pages};
    std::vector<CaseFigures> figures;
    for (const int pages : cases) {
        int lastPage = 0;
        for (int k = 0; k < kAlbumSize; ++k) {
            if (isPage(k, pages))
                lastPage = k + 1;
        }
        int jpegsInView = 0;
        for (int k = 0; k < cellsInView(grid); ++k)
            jpegsInView += isPage(k, pages) ? 0 : 1;
        const QString jpegs = QStringLiteral("%1 JPEG%2 in view")
                                      .arg(jpegsInView)
                                      .arg(jpegsInView == 1 ? "" : "s");
        if (pages == 0)
            say(QStringLiteral("\n%1: no pages, %2").arg(caseName(pages), jpegs));
        else
            say(QStringLiteral("\n%1: %2 pages among the first %3 cells, %4")
                        .arg(caseName(pages))
                        .arg(pages)
                        .arg(lastPage)
                        .arg(jpegs));
        CaseFigures figure{pages, {}, {}};
        for (int round = 1; round <= options.rounds; ++round) {
            const std::optional<Outcome> filled = bench.fill(pages);
            int helpersAtRefill = 0;
            const std::optional<Outcome> refilled =
                    filled ? bench.refill(pages, helpersAtRefill) : std::nullopt;
            if (!filled || !refilled) {
                std::fprintf(stderr, "bench_slowpages: a round could not start\n");
                return 1;
            }
            figure.fills.push_back(*filled);
            figure.refills.push_back(*refilled);
            say(QStringLiteral("  round %1, first fill:  JPEGs in view at %2")
                        .arg(round)
                        .arg(outcomeText(*filled)));
            say(QStringLiteral("  round %1, selected again with %2 page helpers running: at %3")
                        .arg(round)
                        .arg(helpersAtRefill)
                        .arg(outcomeText(*refilled)));
        }
        figures.push_back(std::move(figure));
    }

    if (!figures.empty()) {
        say(QStringLiteral("\nJPEGs in view drawn, medians of %1 rounds (target: within 3000 ms "
                           "with the slow pages first, close to the control)")
                    .arg(options.rounds));
    }
    for (const CaseFigures &figure : figures) {
        say(QStringLiteral("%1 first fill:     %2")
                    .arg(caseName(figure.pages).leftJustified(9))
                    .arg(medianText(figure.fills)));
        say(QStringLiteral("%1 selected again: %2")
                    .arg(QString().leftJustified(9))
                    .arg(medianText(figure.refills)));
    }
    if (!options.pages && !scrollCase(bench, root.path(), options.rounds))
        return 1;
    return 0;
}
