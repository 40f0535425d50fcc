/*
 * Builds thumbnail-grid fixtures over album folders and records when each item's picture work
 * runs. fill and fillInOrder populate a folder with hard links to one source file, or copies where
 * linking fails. The constructors and select open the grid and add one AlbumItem per file, all
 * sharing a fresh RunLog. Each AlbumItem wraps its previewer's picture task to take a mark before
 * and after the work and note whether the read was put off; runs, reads and runsOf read that log.
 * render waits for a finished pass with nothing outstanding, and PageHelperWatch polls PDF page
 * helpers on a thread of its own.
 */
#include "support/AlbumGrid.h"

#include "support/PageHelpers.h"

#include "core/platform/WorkerThreads.h"
#include "gui/controls/UpdatingThread.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <unistd.h>

class AlbumGrid::RunLog
{
public:
    // Notes that a run begins or ends; its place among the beginnings and ends of the runs.
    quint64 mark() { return m_marks.fetch_add(1); }
    void add(const Run &run)
    {
        const std::lock_guard lock(m_mutex);
        m_runs.push_back(run);
    }
    // The log is copied under the lock and sorted outside it, so adders wait only for the copy.
    // The order is by began, not by when add ran, since a run that began first may end and be
    // added last.
    std::vector<Run> runs() const
    {
        std::vector<Run> noted;
        {
            const std::lock_guard lock(m_mutex);
            noted = m_runs;
        }
        std::sort(noted.begin(), noted.end(), [](const Run &a, const Run &b) {
            return a.began < b.began;
        });
        return noted;
    }

private:
    std::atomic<quint64> m_marks{0};
    mutable std::mutex m_mutex;
    std::vector<Run> m_runs;
};

namespace {

// A grid item of an album that notes each run of its picture work in its fill's log.
class AlbumItem : public FilePreviewer
{
public:
    AlbumItem(const QFileInfo &file, int cell, std::shared_ptr<AlbumGrid::RunLog> log)
        : FilePreviewer(file)
        , m_cell(cell)
        , m_log(std::move(log))
    {}

    PictureTask
    pictureTask(int width, int height, const PictureReader::StopFlag &stop) const override
    {
        PictureTask task = FilePreviewer::pictureTask(width, height, stop);
        // When the base previewer gives no task, it is returned as is, so such items leave no
        // runs.
        if (!task)
            return task;
        // The log is captured by shared pointer, so a run still in flight after a refill writes
        // into its own fill's log, not the new one.
        return [task, cell = m_cell, log = m_log] {
            const quint64 began = log->mark();
            std::optional<QImage> made = task();
            // Told again as the read told it, for the renderer, which asks once.
            const bool putOff = WorkerThreads::takePutOff();
            if (putOff)
                WorkerThreads::putOff();
            // The end mark is taken after the task and the put-off check, so ended is always above
            // began.
            log->add({cell, putOff, began, log->mark()});
            return made;
        };
    }

private:
    const int m_cell;
    const std::shared_ptr<AlbumGrid::RunLog> m_log;
};

} // namespace

bool AlbumGrid::fill(const QString &folder, const QString &first, const QString &name, int copies)
{
    for (int copy = 1; copy < copies; ++copy) {
        // copy starts at 1, so copies of 1 or less adds nothing and returns true. The file first
        // itself is not renamed.
        if (!nameAgain(first, folder + QStringLiteral("/%1-").arg(copy) + name))
            return false;
    }
    return true;
}

bool AlbumGrid::nameAgain(const QString &first, const QString &path)
{
    // link fails across file systems or when path exists. QFile::copy is then tried, and it also
    // refuses an existing path, so an existing name gives false.
    return ::link(QFile::encodeName(first).constData(), QFile::encodeName(path).constData()) == 0 ||
           QFile::copy(first, path);
}

void AlbumGrid::open(PreviewCanvas &grid)
{
    grid.setOriginalGridRatio = [] {
        return 0.75f;
    };
    grid.resize(590, 350);
    grid.Event_Open();
    grid.show();
}

AlbumGrid::AlbumGrid()
{
    open(grid);
}

AlbumGrid::AlbumGrid(const QString &folder)
    : AlbumGrid()
{
    addFiles(folder);
}

bool AlbumGrid::fillInOrder(const QString &folder,
                            int count,
                            const std::function<bool(int cell)> &isPage,
                            const QString &page,
                            const QString &screenshot)
{
    return fillInOrder(
            folder, count, [&](int k) { return isPage(k) ? page : QString(); }, screenshot);
}

bool AlbumGrid::fillInOrder(const QString &folder,
                            int count,
                            const std::function<QString(int cell)> &pageOf,
                            const QString &screenshot)
{
    if (!QDir().mkpath(folder))
        return false;
    for (int k = 0; k < count; ++k) {
        const QString page = pageOf(k);
        const bool isAPage = !page.isEmpty();
        // Worked names: k = 0 with a page gives "/s001.pdf", and k = 11 without one gives
        // "/s012.jpg". The three-digit padding keeps name order equal to cell order up to 999
        // cells.
        const QString name = QStringLiteral("/s%1.%2")
                                     .arg(k + 1, 3, 10, QLatin1Char('0'))
                                     .arg(isAPage ? QStringLiteral("pdf") : QStringLiteral("jpg"));
        if (!nameAgain(isAPage ? page : screenshot, folder + name))
            return false;
    }
    return true;
}

void AlbumGrid::select(const QString &folder)
{
    grid.clear();
    items.clear();
    addFiles(folder);
    grid.repaint(-1);
}

void AlbumGrid::addFiles(const QString &folder)
{
    // Each fill gets a new log, so runs of older items still working land in the old log and do
    // not change the new counts.
    m_runs = std::make_shared<RunLog>();
    for (const QString &file : QDir(folder).entryList(QDir::Files, QDir::Name)) {
        items.push_back(std::make_shared<AlbumItem>(
                QFileInfo(folder + QLatin1Char('/') + file), int(items.size()), m_runs));
        grid.addObject(items.back(), false);
    }
}

std::vector<AlbumGrid::Run> AlbumGrid::runs() const
{
    // Before any files are added m_runs is null, and the result is an empty list.
    return m_runs ? m_runs->runs() : std::vector<Run>();
}

int AlbumGrid::reads(int cell) const
{
    const std::vector<Run> all = runs();
    return int(std::count_if(all.cbegin(), all.cend(), [cell](const Run &run) {
        // Only runs that were not put off count as reads; runsOf counts every run of the cell.
        return run.cell == cell && !run.putOff;
    }));
}

int AlbumGrid::runsOf(int cell) const
{
    const std::vector<Run> all = runs();
    return int(std::count_if(
            all.cbegin(), all.cend(), [cell](const Run &run) { return run.cell == cell; }));
}

bool AlbumGrid::render(int timeoutMs, int width)
{
    // The spy is made before the size change and the update, so a pass that finishes at once is
    // still caught.
    QSignalSpy finished(grid.renderer(), &UpdatingThread::passFinished);
    grid.setGridSize(width);
    grid.update();
    const UpdatingThread *renderer = grid.renderer();
    return QTest::qWaitFor(
            [&] {
                // A finished pass alone is not enough: the wait also needs no pictures still asked
                // for and a stopped renderer thread.
                return !finished.isEmpty() && renderer->picturesAskedFor() == 0 &&
                       !renderer->isRunning();
            },
            timeoutMs);
}

PageHelperWatch::PageHelperWatch()
    : m_thread([this] {
        while (m_watching) {
            const QList<qint64> now = pdfPageHelpers();
            {
                const std::lock_guard lock(m_mutex);
                // The union keeps each helper once, so started counts distinct helpers ever seen,
                // not only those running now.
                m_seen.unite(QSet<qint64>(now.cbegin(), now.cend()));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    })
{}

PageHelperWatch::~PageHelperWatch()
{
    // The loop checks the flag after each 2 ms sleep, so join returns within about one sleep and
    // one pdfPageHelpers call.
    m_watching = false;
    m_thread.join();
}

int PageHelperWatch::started() const
{
    const std::lock_guard lock(m_mutex);
    return int(m_seen.size());
}

QSet<qint64> PageHelperWatch::seen() const
{
    // A copy of its own, not one that shares the watch's data: the watch thread goes on adding to
    // that while the copy is used, and changed, elsewhere.
    const std::lock_guard lock(m_mutex);
    QSet<qint64> seen;
    seen.reserve(m_seen.size());
    for (const qint64 helper : m_seen)
        seen.insert(helper);
    return seen;
}
