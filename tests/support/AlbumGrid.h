#pragma once

#include "gui/controls/FilePreviewer.h"
#include "gui/controls/PreviewCanvas.h"

#include <QList>
#include <QSet>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// The pictures of an album folder in a thumbnail grid of the main window's size (590 x 350),
// open and shown, as the tests and benchmarks of the grid over whole albums use it.
struct AlbumGrid
{
    // Fills folder with copies - 1 more names of the file first ("<n>-<name>", n from 1), as
    // names of that same file where the file system allows it, so that an album of large files
    // takes the room of one. False when one cannot be made.
    static bool fill(const QString &folder, const QString &first, const QString &name, int copies);
    // Names the file first at path too: as a name of that same file where the file system
    // allows it, else as a copy. False when neither can be made.
    static bool nameAgain(const QString &first, const QString &path);
    // Fills folder, made when missing, with count names in cell order ("s001.pdf", "s002.jpg",
    // ...): page under the cells (from 0) for which isPage holds, screenshot under the rest, each
    // named again (nameAgain). False when one cannot be made.
    static bool fillInOrder(const QString &folder,
                            int count,
                            const std::function<bool(int cell)> &isPage,
                            const QString &page,
                            const QString &screenshot);
    // The same with pages of several files: the page of the cell, or the empty text where the
    // cell is a screenshot.
    static bool fillInOrder(const QString &folder,
                            int count,
                            const std::function<QString(int cell)> &pageOf,
                            const QString &screenshot);

    // Opens grid as the main window has it: 590 x 350, cells of the main window's ratio, shown.
    static void open(PreviewCanvas &grid);

    // An open grid without items.
    AlbumGrid();
    // A grid of every file of folder, by name.
    explicit AlbumGrid(const QString &folder);

    // Shows the files of folder as selecting an album does, the album already shown included:
    // the grid emptied, a new item for each file by name added without drawing, then the whole
    // view drawn, which asks for the pictures of the cells in view.
    void select(const QString &folder);

    // Sets the cell size to width and waits until every picture is made and the renderer is
    // idle, for at most timeoutMs; false when it is not done by then.
    bool render(int timeoutMs, int width = 160);

    // One run of an item's picture work on the renderer's threads: the item's cell (its place in
    // the folder's list), whether the read was put off for its turn at a PDF page's helper rather
    // than done, and the places of its beginning and its end among the beginnings and ends of all
    // the fill's runs, which tell what waited for what whatever the time each took.
    struct Run
    {
        int cell = 0;
        bool putOff = false;
        quint64 began = 0;
        quint64 ended = 0;
    };
    // The runs of the pictures of the items of the latest fill, in the order they began. Any
    // thread.
    std::vector<Run> runs() const;
    // How many runs of cell's picture work read it (were not put off), and how many there were.
    int reads(int cell) const;
    int runsOf(int cell) const;

    PreviewCanvas grid;
    std::vector<std::shared_ptr<FilePreviewer>> items;

    // Where the items' picture works note their runs; a log of its own for each fill.
    class RunLog;

private:
    void addFiles(const QString &folder);

    std::shared_ptr<RunLog> m_runs;
};

// Which PDF page helpers the process started while the watch lived: it looks every 2 ms on a
// thread of its own. A helper that ends between two looks is not seen, so only a count of
// helpers that run long is exact: those of pages that never end drawing, which run until they
// have used their whole processor time (PictureReader::PdfLimitMs).
class PageHelperWatch
{
public:
    PageHelperWatch();
    ~PageHelperWatch();
    PageHelperWatch(const PageHelperWatch &) = delete;
    PageHelperWatch &operator=(const PageHelperWatch &) = delete;

    // How many distinct helpers were seen so far, and which.
    int started() const;
    QSet<qint64> seen() const;

private:
    mutable std::mutex m_mutex;
    QSet<qint64> m_seen;
    std::atomic_bool m_watching{true};
    std::thread m_thread;
};
