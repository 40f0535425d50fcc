#include "gui/controls/UpdatingThread.h"

#include "core/platform/QueuedCall.h"
#include "core/platform/WorkerThreads.h"
#include "gui/controls/PreviewCanvas.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QThread>

#include <algorithm>
#include <mutex>
#include <optional>
#include <utility>

namespace {

int coreCount()
{
    return std::max(1, QThread::idealThreadCount());
}

std::shared_ptr<std::atomic_bool> newStopFlag()
{
    return std::make_shared<std::atomic_bool>(false);
}

// A cell whose work waits, and its place in the order of the grid's work.
struct Place
{
    int cell = -1;
    size_t rank = 0;
};

// The one order in which the grid's work is taken up, whatever the work (a pass's item, a
// picture asked for, one put off): the cells in view first, as the grid's latest drawing listed
// them, then the others by index. Gives the first of the cells whose work waits (waits(cell));
// lowest() gives the lowest cell whose work waits, and is asked only when no cell in view has
// work waiting.
template<typename Waits, typename Lowest>
std::optional<Place> firstInOrder(const std::vector<int> &inView, Waits waits, Lowest lowest)
{
    for (size_t k = 0; k < inView.size(); ++k) {
        if (waits(inView[k]))
            return Place{inView[k], k};
    }
    const std::optional<int> cell = lowest();
    if (!cell)
        return std::nullopt;
    return Place{*cell, inView.size() + size_t(std::max(0, *cell))};
}

// The same for work kept by cell.
template<typename Work>
std::optional<Place> firstInOrder(const std::vector<int> &inView,
                                  const std::multimap<int, Work> &byCell)
{
    return firstInOrder(
            inView,
            [&byCell](int cell) { return byCell.count(cell) > 0; },
            [&byCell]() -> std::optional<int> {
                if (byCell.empty())
                    return std::nullopt;
                return byCell.cbegin()->first;
            });
}

// Whether a goes before b: the earlier place, and for one cell the one listed first.
bool goesBefore(const std::optional<Place> &a, const std::optional<Place> &b)
{
    return a && (!b || a->rank <= b->rank);
}

} // namespace

// Everything here is under mutex (a standard mutex, which thread checkers see through).
struct UpdatingThread::Shared
{
    std::mutex mutex;
    // Where the pictures go; null once the renderer is gone, and the workers then end.
    UpdatingThread *renderer = nullptr;
    int maxWorkers = coreCount();
    int pass = 0;          // the current pass; a new number at every start and stop
    bool passOpen = false; // the current pass has items to make or in the making
    int left = 0;          // the current pass's items not yet taken
    int busy = 0;          // the current pass's pictures in the making
    int passDone = 0;      // the pass whose every item has been taken and made
    int workers = 0;       // workers started and not yet ended
    // The current pass's pictures to make, by cell, and those not yet taken.
    std::vector<PictureTask> tasks;
    std::vector<char> pending;
    size_t cursor = 0; // no cell before it is pending
    // The pictures asked for and not yet begun, by cell.
    std::multimap<int, RequestTask> requests;
    // The cells in view, in the order the grid's latest drawing listed them: the order of all the
    // work (firstInOrder).
    std::vector<int> inView;
    std::vector<Result> results;
    bool notified = false;
    // Pictures put off for their turn, by cell, taken up in the order of all the work.
    std::multimap<int, PutOff> putOff;
    quint64 nudges = 0;   // how often the GUI thread looked again for their turn
    quint64 putOffAt = 0; // the turn (turnLocked) at which the last one was put off
};

UpdatingThread::UpdatingThread(PreviewCanvas *owner, QSet<int> &lastUpdated)
    : owner(owner)
    , lastUpdated(lastUpdated)
    , m_passStop(newStopFlag())
    , m_requestStop(newStopFlag())
    , m_shared(std::make_shared<Shared>())
{
    for (int round = 0; round < 2; ++round) {
        colTable << QColor(0x77, 0x77, 0x77) << QColor(0x99, 0x99, 0x99) << QColor(0xBB, 0xBB, 0xBB)
                 << QColor(0xDD, 0xDD, 0xDD);
    }
    // The mark turns at most ten times a second; drawWorking() keeps that pace.
    m_busyTimer.setInterval(50);
    connect(&m_busyTimer, &QTimer::timeout, this, &UpdatingThread::drawWorking);
    m_putOffTimer.setInterval(200);
    connect(&m_putOffTimer, &QTimer::timeout, this, &UpdatingThread::nudgePutOff);
    m_askAgainTimer.setSingleShot(true);
    connect(&m_askAgainTimer, &QTimer::timeout, this, &UpdatingThread::askAgain);
    m_shared->renderer = this;
}

UpdatingThread::~UpdatingThread()
{
    // The decodes in flight are told to stop, and whatever they bring is dropped: the workers
    // see the renderer gone and end. Nothing waits for them, so Quit never waits for a render.
    m_passStop->store(true);
    m_requestStop->store(true);
    std::vector<PictureTask> notMade;
    std::multimap<int, RequestTask> notAsked;
    std::vector<Result> notDelivered;
    std::multimap<int, PutOff> notTaken;
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->renderer = nullptr;
        ++m_shared->pass;
        m_shared->passOpen = false;
        m_shared->left = 0;
        notMade.swap(m_shared->tasks);
        notAsked.swap(m_shared->requests);
        notDelivered.swap(m_shared->results);
        notTaken.swap(m_shared->putOff);
        m_shared->pending.clear();
    }
    // A picture already on its way to deliver() is dropped with this object's posted calls.
}

void UpdatingThread::Update(const QList<std::shared_ptr<PreviewableObject>> &objects,
                            const QList<int> &visibles)
{
    if (running)
        abort();
    if (objects.isEmpty())
        return;

    m_width = owner->previewWidth();
    m_height = owner->previewHeight();
    m_objects = &objects;
    m_passStop = newStopFlag();
    // The pass makes the pictures that wait to be asked for again.
    m_askAgain.clear();
    // A picture the grid asked for at this very size is on its way (or already being made):
    // making it again would read its file a second time, and a file that takes its whole time
    // to fail (a PDF page that never ends drawing) would hold a thread that long again.
    std::set<const PreviewableObject *> askedFor;
    for (const auto &[number, request] : m_requests) {
        if (request.width == m_width && request.height == m_height) {
            if (const std::shared_ptr<PreviewableObject> item = request.item.lock())
                askedFor.insert(item.get());
        }
    }
    const size_t n = size_t(objects.size());
    m_items.assign(n, {});
    std::vector<PictureTask> tasks(n);
    std::vector<char> pending(n, 0);
    int toMake = 0;
    for (size_t i = 0; i < n; ++i) {
        const std::shared_ptr<PreviewableObject> &item = objects.at(qsizetype(i));
        m_items[i] = item;
        if (item && !lastUpdated.contains(int(i)) && askedFor.count(item.get()) == 0) {
            pending[i] = 1;
            tasks[i] = item->pictureTask(m_width, m_height, m_passStop);
            ++toMake;
        }
    }

    {
        Shared &shared = *m_shared;
        const std::lock_guard lock(shared.mutex);
        const int pass = ++shared.pass;
        shared.busy = 0;
        shared.tasks.swap(tasks);
        shared.pending.swap(pending);
        shared.inView.assign(visibles.cbegin(), visibles.cend());
        shared.cursor = 0;
        shared.left = toMake;
        shared.passOpen = true;
        dropPassResultsLocked(shared);
        // A pass with nothing to make ends as soon as the GUI thread looks.
        if (toMake == 0) {
            shared.passOpen = false;
            shared.passDone = pass;
            notifyLocked(shared);
        }
    }
    // The old tasks (if any) go here, after the lock is released.
    tasks.clear();

    running = true;
    startWorkers();
    drawWorking();
    m_busyTimer.start();
}

bool UpdatingThread::isRunning() const
{
    return running;
}

int UpdatingThread::picturesAskedFor() const
{
    return int(m_requests.size());
}

void UpdatingThread::abort()
{
    if (!running)
        return;
    stopPassTasks();
    // What was made is not made again.
    adoptMadeOfPass();
    std::vector<PictureTask> notMade;
    std::vector<PutOff> notTaken;
    {
        Shared &shared = *m_shared;
        const std::lock_guard lock(shared.mutex);
        // Pictures in the making belong to a pass that no longer exists: the workers drop them
        // when they are ready. The pictures the grid asked for are still wanted.
        ++shared.pass;
        shared.busy = 0;
        shared.left = 0;
        shared.passOpen = false;
        dropPassResultsLocked(shared);
        notMade.swap(shared.tasks);
        shared.pending.clear();
        for (auto at = shared.putOff.begin(); at != shared.putOff.end();) {
            if (at->second.request < 0) {
                notTaken.push_back(std::move(at->second));
                at = shared.putOff.erase(at);
            } else {
                ++at;
            }
        }
    }
    notMade.clear();
    notTaken.clear();
    finish();
    owner->repaint(-1);
    Q_EMIT passFinished(true);
}

void UpdatingThread::setMaxThreadCount(int count)
{
    const std::lock_guard lock(m_shared->mutex);
    m_shared->maxWorkers = std::clamp(count, 1, coreCount());
}

int UpdatingThread::maxThreadCount() const
{
    const std::lock_guard lock(m_shared->mutex);
    return m_shared->maxWorkers;
}

void UpdatingThread::setVisibleQueue(const QList<int> &visibles)
{
    const std::lock_guard lock(m_shared->mutex);
    m_shared->inView.assign(visibles.cbegin(), visibles.cend());
}

void UpdatingThread::requestPicture(int index, const std::shared_ptr<PreviewableObject> &item)
{
    // The running pass makes it anyway, the cells in view first.
    if (running && index >= 0 && size_t(index) < m_items.size() &&
        m_items[size_t(index)].lock() == item)
        return;
    ask(index, item);
}

void UpdatingThread::ask(int index, const std::shared_ptr<PreviewableObject> &item)
{
    if (!item || m_requested.count(item) > 0)
        return;
    const int width = owner->previewWidth();
    const int height = owner->previewHeight();
    const int request = m_nextRequest++;
    m_requests.emplace(request, Request{item, index, width, height});
    m_requested.insert(item);
    PictureTask task = item->pictureTask(width, height, m_requestStop);
    {
        Shared &shared = *m_shared;
        const std::lock_guard lock(shared.mutex);
        if (task) {
            shared.requests.emplace(index, RequestTask{request, index, std::move(task)});
        } else {
            // An item without such work is updated on the GUI thread, though not while painting.
            Result result;
            result.request = request;
            result.onGuiThread = true;
            shared.results.push_back(std::move(result));
            notifyLocked(shared);
        }
    }
    startWorkers();
}

void UpdatingThread::listCleared()
{
    // The pictures asked for that are in the making are no longer wanted either: a page among
    // them would otherwise hold its helper, and its share of the gate, to the end of its time,
    // ahead of the pictures of the grid's next items. They are dropped when they are ready.
    m_requestStop->store(true);
    m_requestStop = newStopFlag();
    std::multimap<int, RequestTask> notMade;
    std::multimap<int, PutOff> notTaken;
    {
        Shared &shared = *m_shared;
        const std::lock_guard lock(shared.mutex);
        // Pictures asked for and not yet begun are no longer wanted.
        notMade.swap(shared.requests);
        notTaken.swap(shared.putOff);
        if (running) {
            std::fill(shared.pending.begin(), shared.pending.end(), 0);
            shared.left = 0;
            notePassEndLocked(shared);
        }
    }
    const auto forget = [this](int number) {
        const auto found = m_requests.find(number);
        if (found != m_requests.end()) {
            m_requested.erase(found->second.item);
            m_requests.erase(found);
        }
    };
    for (const auto &[cell, request] : notMade)
        forget(request.request);
    for (const auto &[cell, item] : notTaken) {
        if (item.request >= 0)
            forget(item.request);
    }
    m_putOffTimer.stop();
    m_askAgain.clear();
    m_askedAgain.clear();
    m_askAgainTimer.stop();
    // The pass's items are no longer the grid's: none stands for an item there now, and the
    // pictures of theirs still in the making are not wanted.
    if (running) {
        m_items.clear();
        stopPassTasks();
    }
}

void UpdatingThread::stopPassTasks()
{
    m_passStop->store(true);
    m_passStop = newStopFlag();
}

void UpdatingThread::startWorkers()
{
    startWorkers(m_shared);
}

void UpdatingThread::startWorkers(const std::shared_ptr<Shared> &held)
{
    int start = 0;
    {
        Shared &shared = *held;
        const std::lock_guard lock(shared.mutex);
        // The pictures put off are taken up one at a time: the first of them that finds no turn
        // puts the others off too.
        const qint64 work = qint64(shared.requests.size()) + (shared.passOpen ? shared.left : 0) +
                            (putOffMayGoLocked(shared) ? 1 : 0);
        const int wanted = int(std::min<qint64>(work, shared.maxWorkers));
        start = std::max(0, wanted - shared.workers);
        shared.workers += start;
    }
    for (int k = 0; k < start; ++k)
        WorkerThreads::start(WorkerThreads::Pool::Grid, [held] { work(held); });
}

quint64 UpdatingThread::turnLocked(const Shared &shared)
{
    return WorkerThreads::returns() + shared.nudges;
}

bool UpdatingThread::putOffMayGoLocked(const Shared &shared)
{
    return !shared.putOff.empty() && turnLocked(shared) != shared.putOffAt;
}

bool UpdatingThread::takeLocked(Shared &shared, Taken &taken)
{
    const std::optional<Place> putOff =
            putOffMayGoLocked(shared) ? firstInOrder(shared.inView, shared.putOff) : std::nullopt;
    const std::optional<Place> asked = firstInOrder(shared.inView, shared.requests);
    std::optional<Place> item;
    if (shared.passOpen) {
        const std::vector<char> &pending = shared.pending;
        item = firstInOrder(
                shared.inView,
                [&pending](int cell) {
                    return cell >= 0 && size_t(cell) < pending.size() && pending[size_t(cell)];
                },
                [&shared]() -> std::optional<int> {
                    while (shared.cursor < shared.pending.size() && !shared.pending[shared.cursor])
                        ++shared.cursor;
                    if (shared.cursor == shared.pending.size())
                        return std::nullopt;
                    return int(shared.cursor);
                });
    }

    Result &result = taken.result;
    if (goesBefore(putOff, asked) && goesBefore(putOff, item)) {
        // Its turn may have come: a helper ended.
        const auto found = shared.putOff.lower_bound(putOff->cell);
        PutOff off = std::move(found->second);
        shared.putOff.erase(found);
        result.request = off.request;
        result.pass = off.pass;
        result.index = off.index;
        taken.task = std::move(off.task);
        if (off.request < 0)
            ++shared.busy;
        return true;
    }
    if (goesBefore(asked, item)) {
        const auto found = shared.requests.lower_bound(asked->cell);
        result.request = found->second.request;
        result.index = found->second.index;
        taken.task = std::move(found->second.task);
        shared.requests.erase(found);
        return true;
    }
    if (!item)
        return false;
    const size_t cell = size_t(item->cell);
    shared.pending[cell] = 0;
    --shared.left;
    result.pass = shared.pass;
    result.index = item->cell;
    taken.task = std::move(shared.tasks[cell]);
    if (taken.task)
        ++shared.busy;
    return true;
}

void UpdatingThread::notePassEndLocked(Shared &shared)
{
    // A pass's items put off are all of the current pass: a pass that stops drops its own.
    const bool itemsPutOff = std::any_of(shared.putOff.cbegin(),
                                         shared.putOff.cend(),
                                         [](const auto &item) { return item.second.request < 0; });
    if (!shared.passOpen || shared.left > 0 || shared.busy > 0 || itemsPutOff)
        return;
    shared.passOpen = false;
    shared.passDone = shared.pass;
    notifyLocked(shared);
}

void UpdatingThread::notifyLocked(Shared &shared)
{
    // The renderer cannot go while the lock is held: its destructor takes it first.
    if (shared.notified || !shared.renderer)
        return;
    shared.notified = true;
    QueuedCall::post(shared.renderer, "deliver");
}

void UpdatingThread::dropPassResultsLocked(Shared &shared)
{
    shared.results.erase(std::remove_if(shared.results.begin(),
                                        shared.results.end(),
                                        [](const Result &result) { return result.request < 0; }),
                         shared.results.end());
}

void UpdatingThread::work(const std::shared_ptr<Shared> &held)
{
    // While a picture only waits for another process (a PDF page's helper), this worker does not
    // count: another one makes the pictures behind it, so that pages that never end drawing hold
    // no picture in view. Back, it counts again, and the one worker too many ends after its
    // picture.
    WorkerThreads::setAwayWatch([held](bool away) {
        {
            const std::lock_guard lock(held->mutex);
            held->workers += away ? -1 : 1;
        }
        if (away)
            startWorkers(held);
    });
    WorkerThreads::allowPuttingOff(true);
    Shared &shared = *held;
    std::unique_lock lock(shared.mutex);
    while (shared.renderer && shared.workers <= shared.maxWorkers) {
        Taken taken;
        if (!takeLocked(shared, taken))
            break;
        Result &result = taken.result;
        PictureTask &task = taken.task;
        if (!task) {
            // A pass's item without such work is updated on the GUI thread.
            result.onGuiThread = true;
            shared.results.push_back(std::move(result));
            notePassEndLocked(shared);
            notifyLocked(shared);
            continue;
        }
        const quint64 turn = turnLocked(shared);
        lock.unlock();
        result.picture = task();
        const bool putOff = WorkerThreads::takePutOff();
        if (!putOff)
            task = nullptr;
        lock.lock();
        const bool ofAPass = result.request < 0;
        // A pass that is over took its counts with it; its picture is dropped. So is every
        // picture once the renderer is gone.
        if (!shared.renderer || (ofAPass && result.pass != shared.pass))
            continue;
        if (ofAPass)
            --shared.busy;
        if (putOff) {
            // Taken up again once a thread comes back to the pool after this turn.
            shared.putOff.emplace(
                    result.index,
                    PutOff{result.request, result.pass, result.index, std::move(task)});
            shared.putOffAt = turn;
            // The GUI thread looks again now and then.
            notifyLocked(shared);
            continue;
        }
        shared.results.push_back(std::move(result));
        if (ofAPass)
            notePassEndLocked(shared);
        notifyLocked(shared);
    }
    // Still under the lock that found no work: whoever adds work next sees this worker gone.
    --shared.workers;
}

void UpdatingThread::deliver()
{
    std::vector<Result> results;
    int pass = 0;
    bool done = false;
    bool putOff = false;
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->notified = false;
        results.swap(m_shared->results);
        pass = m_shared->pass;
        done = m_shared->passDone == m_shared->pass;
        putOff = !m_shared->putOff.empty();
    }
    bool arrivedInView = false;
    for (const Result &result : results) {
        if (result.request >= 0) {
            arrivedInView = adoptRequested(result) || arrivedInView;
            continue;
        }
        // Drawing a cell may reach the host, which may stop this pass or start another; only
        // this thread changes the pass number, so it is read here without the lock.
        if (result.pass != pass || m_shared->pass != pass || !running)
            continue;
        arrivedInView = adopt(result) || arrivedInView;
    }
    // The look for their turn stops by itself once none is left.
    if (!putOff)
        m_putOffTimer.stop();
    else if (!m_putOffTimer.isActive())
        m_putOffTimer.start();
    const bool ended = done && running && m_shared->pass == pass;
    if (ended)
        finish();
    // A cell that showed a placeholder gets its shadows with its picture: the whole view is
    // drawn; so it is at the end of a pass, which takes the busy mark away.
    if (ended || arrivedInView)
        owner->repaint(-1);
    if (ended)
        Q_EMIT passFinished(false);
}

bool UpdatingThread::adopt(const Result &result)
{
    const size_t at = size_t(result.index);
    if (at >= m_items.size() || !m_objects)
        return false;
    const std::shared_ptr<PreviewableObject> item = m_items[at].lock();
    if (!item)
        return false;
    const bool inPlace = result.index < m_objects->size() && m_objects->at(result.index) == item;
    // An item that has left the list keeps what it has; one that only moved (an item before it
    // was removed) takes its picture, but the memory and the drawing go by index.
    if (!inPlace && !m_objects->contains(item))
        return false;
    if (inPlace && lastUpdated.contains(result.index))
        return false;
    if (!result.onGuiThread && !result.picture) {
        askAgainLater(item);
        return false;
    }
    const bool placeholder = item->currentImage().isNull();
    if (result.onGuiThread)
        item->update(m_width, m_height);
    else
        item->adoptPicture(m_width, m_height, *result.picture);
    if (!inPlace)
        return false;
    lastUpdated.insert(result.index);
    if (placeholder)
        return owner->cellShown(result.index);
    owner->repaint(result.index);
    return false;
}

bool UpdatingThread::adoptRequested(const Result &result)
{
    const auto found = m_requests.find(result.request);
    if (found == m_requests.end())
        return false;
    const Request request = found->second;
    m_requests.erase(found);
    m_requested.erase(request.item);
    const std::shared_ptr<PreviewableObject> item = request.item.lock();
    const bool learnt = result.onGuiThread || result.picture;
    const bool askedAgain = m_askedAgain.erase(request.item) > 0;
    // The system had room again for a picture asked for again: the next wait is short.
    if (askedAgain && learnt)
        m_askAgainWait.reset();
    if (!item)
        return false;
    const QList<std::shared_ptr<PreviewableObject>> &objects = owner->objects;
    int index = request.index;
    if (index < 0 || index >= objects.size() || objects.at(index) != item)
        index = int(objects.indexOf(item));
    // An item gone from the grid needs no picture, nor one given its picture by a pass meanwhile:
    // any picture, for an item asked for as its cell showed a placeholder; its picture at this
    // cell size, for one asked for again, which may show its picture of another.
    if (index < 0 || (askedAgain ? lastUpdated.contains(index) : !item->currentImage().isNull()))
        return false;
    // Nothing learnt of it: it keeps what it shows, and is asked for again later.
    if (!learnt) {
        askAgainLater(item);
        return false;
    }
    if (result.onGuiThread)
        item->update(request.width, request.height);
    else
        item->adoptPicture(request.width, request.height, *result.picture);
    // Made for another cell size, the picture is drawn scaled until a pass makes it again.
    if (request.width == owner->previewWidth() && request.height == owner->previewHeight())
        lastUpdated.insert(index);
    return owner->cellShown(index);
}

void UpdatingThread::nudgePutOff()
{
    {
        const std::lock_guard lock(m_shared->mutex);
        if (m_shared->putOff.empty()) {
            m_putOffTimer.stop();
            return;
        }
        ++m_shared->nudges;
    }
    startWorkers();
}

void UpdatingThread::askAgainLater(const std::shared_ptr<PreviewableObject> &item)
{
    m_askAgain.insert(item);
    if (!m_askAgainTimer.isActive())
        m_askAgainTimer.start(m_askAgainWait.next());
}

void UpdatingThread::askAgain()
{
    const auto waiting = std::exchange(m_askAgain, {});
    for (const std::weak_ptr<PreviewableObject> &waits : waiting) {
        const std::shared_ptr<PreviewableObject> item = waits.lock();
        const int index = item ? int(owner->objects.indexOf(item)) : -1;
        // Gone from the grid, or given its picture at this cell size meanwhile.
        if (index < 0 || lastUpdated.contains(index))
            continue;
        m_askedAgain.insert(item);
        ask(index, item);
    }
}

void UpdatingThread::adoptMadeOfPass()
{
    std::vector<Result> made;
    {
        Shared &shared = *m_shared;
        const std::lock_guard lock(shared.mutex);
        for (auto at = shared.results.begin(); at != shared.results.end();) {
            if (at->request < 0 && at->pass == shared.pass) {
                made.push_back(std::move(*at));
                at = shared.results.erase(at);
            } else {
                ++at;
            }
        }
    }
    for (const Result &result : made)
        adopt(result);
}

void UpdatingThread::finish()
{
    running = false;
    m_busyTimer.stop();
    m_objects = nullptr;
    m_items.clear();
}

qint64 UpdatingThread::ticks()
{
    // Sixtieths of a second on a clock that never goes back.
    QElapsedTimer clock;
    clock.start();
    return clock.msecsSinceReference() * 60 / 1000;
}

void UpdatingThread::drawWorking()
{
    const qint64 now = ticks();
    if (now <= lastTicks + 5)
        return;
    const int w = owner->width();
    const int h = owner->height();
    if (owner->isVisible() && !owner->m_drawing && owner->ensureSurface()) {
        QPainter g(&owner->m_surface);
        g.fillRect(QRect(w - 5, h - 4, 1, 1), colTable.at(colIdx + 3));
        g.fillRect(QRect(w - 7, h - 6, 1, 1), colTable.at(colIdx + 2));
        g.fillRect(QRect(w - 5, h - 8, 1, 1), colTable.at(colIdx + 1));
        g.fillRect(QRect(w - 3, h - 6, 1, 1), colTable.at(colIdx));
        g.end();
        owner->flush(QRect(w - 7, h - 8, 5, 5));
    }
    colIdx = (colIdx + 1) % 4;
    lastTicks = now;
}
