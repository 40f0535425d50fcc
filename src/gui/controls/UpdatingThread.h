#pragma once

#include "core/platform/BackOff.h"
#include "gui/controls/PreviewableObject.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QTimer>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class PreviewCanvas;

// The grid's background renderer. After a change of cell size it makes every item's picture
// again: the cells in view first, each drawn as soon as it is ready, then the rest in index
// order without drawing. While a pass runs, a small rotating mark of four grey dots turns in
// the grid's lower-right corner; the whole grid is drawn again when the pass ends, aborted or
// not, which takes the mark away.
//
// It also makes the first picture of an item that the grid drew without one: the grid never
// decodes a picture while it paints, it shows a placeholder and asks here (requestPicture).
// Such a picture is made ahead of any pass's items, at the cell size of the moment, and the
// whole grid is drawn again once it is there; it survives the stop of a pass, since an item
// is better shown with a picture made for another cell size (the grid scales it) than with none.
//
// Threads: the item list, the items, the rendered-size memory and all drawing belong to the
// GUI thread. The grid's worker threads (WorkerThreads::Pool::Grid, never the application's
// global pool) only run the items' picture tasks (PreviewableObject::pictureTask), which decode
// image files into QImages and touch nothing else. The renderer uses at most one thread per
// core, and its threads take the work one item at a time, all of it in one order: the cells in
// view first, as the grid's latest drawing found them, then the rest by index. The pictures the
// grid asked for, the pass's items and the pictures put off (below) all keep that order, so a
// scroll, a resize or a new cell size reorders what waits; for one cell, a picture put off goes
// before one asked for, which goes before the pass's. The pictures come back to the GUI thread,
// which hands each to its item, records it and draws it, in the order they are ready. Items
// without such a task are updated on the GUI thread in their turn. A pass is tied to the items it
// was started with: a result for an item no longer in the list is dropped, and nothing ever reads
// past the list.
//
// Pictures that wait for another process never stand in front of those that can be made now: a
// PDF page waits for its helper away from the pool, holding no worker, and a page that would wait
// for its turn at a helper (the grid's helpers hold their whole share, or as many threads as may
// be away are away) is put off (WorkerThreads::allowPuttingOff): its worker goes on with the
// pictures behind it, and the pages put off are taken up again once a helper has ended (or the
// GUI thread looks again, should none end), the first of them in the order above: no page out of
// view is taken up while a page in view waits for its turn. A pass ends once each of its items has
// its picture or its failure: its items put off are still its own. Pictures made but not yet handed
// out when a pass stops are still handed to their items. A picture of which nothing could be
// learnt (the system had no room for its read, or its PDF page's helper was given up by the clock
// or ended from outside) is not handed to its item, which keeps what it shows (a placeholder, or
// its picture of another cell size), and is not recorded: the renderer asks for it again by itself
// a while later (BackOff), and again after a longer while for as long as nothing is learnt, until
// the picture or a failure of the file's own comes; a drawing of its cell without a picture, or
// the next pass, asks for it too.
//
// Lifetime: the worker threads belong to the process, not to the renderer. What the renderer
// shares with them (its queues, the tasks and the pictures made) lives in a block that each of
// them holds too (std::shared_ptr), so a picture that is still being made when the renderer goes
// (at Quit, when its grid goes) touches nothing that is gone. Every task carries a stop flag:
// stopping a pass sets its tasks' flag, and the renderer's going sets every flag, so that the
// decodes in flight end soon; nobody waits for them.
//
// Every function here is called on the GUI thread.
class UpdatingThread : public QObject
{
    Q_OBJECT

public:
    UpdatingThread(PreviewCanvas *owner, QSet<int> &lastUpdated);
    // Stops the pictures still in the making and forgets them, without drawing and without
    // waiting for them.
    ~UpdatingThread() override;

    // Starts a pass over objects at the grid's current cell size, the items of visibles (the
    // grid's queue of cells in view) first. Items recorded in the rendered-size memory are
    // skipped, and so are those whose picture the grid has asked for at this size and not yet
    // received: no file is read twice for one picture. A pass still running is stopped first.
    // Returns at once.
    void Update(const QList<std::shared_ptr<PreviewableObject>> &objects,
                const QList<int> &visibles);
    // Whether a pass is running (started and not yet ended).
    bool isRunning() const;
    // How many pictures the grid asked for have not reached their items yet.
    int picturesAskedFor() const;
    // Stops a pass: pictures made and not yet handed to their items are handed to them, those in
    // the making are dropped when they are ready, and the whole grid is drawn again. Returns at
    // once, never waiting for a picture; returns at once too when no pass runs.
    void abort();

    // How many pictures are made at once: the worker threads this renderer takes. At least one
    // and at most the number of cores (QThread::idealThreadCount()), which is also the default.
    void setMaxThreadCount(int count);
    int maxThreadCount() const;

    // The grid's side of the protocol.
    // The grid rebuilt its queue of cells in view: those cells go first from now on.
    void setVisibleQueue(const QList<int> &visibles);
    // The grid drew the item at index without a picture: its picture is made at the current
    // cell size, and the grid drawn again when it is there. Nothing is asked twice: not an item
    // asked for already, nor one the running pass makes anyway.
    void requestPicture(int index, const std::shared_ptr<PreviewableObject> &item);
    // The grid's list was emptied: nothing of the pass is left to make, nor any picture asked
    // for; those in the making are told to stop.
    void listCleared();

Q_SIGNALS:
    // A pass ended: aborted, or after its last item.
    void passFinished(bool aborted);

protected:
    // One frame of the busy mark, at most one every 6 ticks (a tenth of a second).
    void drawWorking();

private:
    using PictureTask = PreviewableObject::PictureTask;

    struct Result
    {
        int pass = 0;
        int index = 0;
        int request = -1; // a picture the grid asked for, by number; -1 for a pass's
        bool onGuiThread = false;
        // Nothing when nothing could be learnt of the picture: its item keeps what it shows.
        std::optional<QImage> picture;
    };

    // A picture the grid asked for: the item, where it was, and the cell size it is made for.
    struct Request
    {
        std::weak_ptr<PreviewableObject> item;
        int index = 0;
        int width = 0;
        int height = 0;
    };

    struct RequestTask
    {
        int request = 0;
        int index = 0;
        PictureTask task;
    };

    // The work a worker takes next: what it makes, and where its picture goes.
    struct Taken
    {
        Result result;
        PictureTask task;
    };

    // A picture whose read was put off for its turn at another process: a pass's item (request
    // -1) or a picture asked for.
    struct PutOff
    {
        int request = -1;
        int pass = 0;
        int index = 0;
        PictureTask task;
    };

    // What the renderer shares with its worker threads; see the lifetime above.
    struct Shared;

    // One worker: takes the pictures asked for, then the current pass's items, until there is
    // none left or the renderer is gone. A worker whose picture only waits for another process
    // counts as none meanwhile (WorkerThreads::setAwayWatch).
    static void work(const std::shared_ptr<Shared> &shared);
    // Starts as many workers as there is work for, at most maxThreadCount() that count. Any
    // thread.
    void startWorkers();
    static void startWorkers(const std::shared_ptr<Shared> &shared);
    // Takes the first work in the order of all the work: a picture put off whose turn may have
    // come, a picture asked for, or an item of the current pass. False when there is none.
    static bool takeLocked(Shared &shared, Taken &taken);
    // Whether the pictures put off may have their turn now: a thread came back to the pool since
    // the last was put off, or the GUI thread looked again.
    static bool putOffMayGoLocked(const Shared &shared);
    static quint64 turnLocked(const Shared &shared);
    // Notes the end of the current pass once every item of it has been taken and made.
    static void notePassEndLocked(Shared &shared);
    static void notifyLocked(Shared &shared);
    // Keeps the pictures asked for, dropping those of passes that are over.
    static void dropPassResultsLocked(Shared &shared);
    // Called by the workers (QueuedCall) once there is something for the window's thread.
    Q_INVOKABLE void deliver();
    // Hands a pass's picture to its item and draws its cell; true when that cell showed a
    // placeholder and is in view, for the whole view to be drawn instead.
    bool adopt(const Result &result);
    // Hands a picture asked for to its item; true when its cell is in view.
    bool adoptRequested(const Result &result);
    void finish();
    // Hands the current pass's pictures that are made and not yet handed out to their items.
    void adoptMadeOfPass();
    // Looks again for a turn for the pictures put off, should no helper of this grid end to
    // offer one (the share is held by another grid's pages, or a window's read goes first).
    void nudgePutOff();
    // Asks for the picture of the item at index at the current cell size, unless it is asked for
    // already.
    void ask(int index, const std::shared_ptr<PreviewableObject> &item);
    // An item of whose picture nothing was learnt is asked for again once the wait now due has
    // passed (askAgain), as are the others that wait with it.
    void askAgainLater(const std::shared_ptr<PreviewableObject> &item);
    // Asks again for the pictures of the items that wait for it and are still in the grid without
    // their picture at this cell size.
    void askAgain();
    // Sets the stop flag of the current pass's tasks; the next pass has a flag of its own.
    void stopPassTasks();
    static qint64 ticks();

    PreviewCanvas *owner;
    QSet<int> &lastUpdated;
    bool running = false;
    QList<QColor> colTable;
    int colIdx = 0;
    qint64 lastTicks = 0;

    // GUI thread only.
    const QList<std::shared_ptr<PreviewableObject>> *m_objects = nullptr;
    std::vector<std::weak_ptr<PreviewableObject>> m_items;
    int m_width = 0;
    int m_height = 0;
    QTimer m_busyTimer;
    QTimer m_putOffTimer;
    // The items of whose pictures nothing was learnt, to be asked for again; those asked again
    // and not yet answered; and the wait before the next asking, which grows while the answers
    // still tell nothing.
    std::set<std::weak_ptr<PreviewableObject>, std::owner_less<>> m_askAgain;
    std::set<std::weak_ptr<PreviewableObject>, std::owner_less<>> m_askedAgain;
    QTimer m_askAgainTimer;
    BackOff m_askAgainWait;
    std::map<int, Request> m_requests;
    std::set<std::weak_ptr<PreviewableObject>, std::owner_less<>> m_requested;
    int m_nextRequest = 0;
    // The stop flags given to the tasks: the current pass's, and the pictures asked for since the
    // list was last emptied.
    std::shared_ptr<std::atomic_bool> m_passStop;
    std::shared_ptr<std::atomic_bool> m_requestStop;

    const std::shared_ptr<Shared> m_shared;
};
