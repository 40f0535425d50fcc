#include "gui/controls/UpdatingThread.h"

#include "gui/controls/PreviewCanvas.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QThread>

#include <algorithm>

namespace {

int coreCount()
{
    return std::max(1, QThread::idealThreadCount());
}

} // namespace

UpdatingThread::UpdatingThread(PreviewCanvas *owner, QSet<int> &lastUpdated)
    : owner(owner)
    , lastUpdated(lastUpdated)
{
    for (int round = 0; round < 2; ++round) {
        colTable << QColor(0x77, 0x77, 0x77) << QColor(0x99, 0x99, 0x99) << QColor(0xBB, 0xBB, 0xBB)
                 << QColor(0xDD, 0xDD, 0xDD);
    }
    // The mark turns at most ten times a second; drawWorking() keeps that pace.
    m_busyTimer.setInterval(50);
    connect(&m_busyTimer, &QTimer::timeout, this, &UpdatingThread::drawWorking);
    m_pool.setMaxThreadCount(coreCount());
}

UpdatingThread::~UpdatingThread()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
        ++m_pass;
        m_requestQueue.clear();
    }
    m_pool.waitForDone();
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
    const size_t n = size_t(objects.size());
    m_items.assign(n, {});
    std::vector<std::function<QImage()>> tasks(n);
    std::vector<char> pending(n, 0);
    int toMake = 0;
    for (size_t i = 0; i < n; ++i) {
        const std::shared_ptr<PreviewableObject> &item = objects.at(qsizetype(i));
        m_items[i] = item;
        if (item && !lastUpdated.contains(int(i))) {
            pending[i] = 1;
            tasks[i] = item->pictureTask(m_width, m_height);
            ++toMake;
        }
    }

    {
        std::lock_guard lock(m_mutex);
        const int pass = ++m_pass;
        m_busy = 0;
        m_tasks.swap(tasks);
        m_pending.swap(pending);
        m_queue.assign(visibles.cbegin(), visibles.cend());
        m_cursor = 0;
        m_left = toMake;
        m_passOpen = true;
        dropPassResultsLocked();
        // A pass with nothing to make ends as soon as the GUI thread looks.
        if (toMake == 0) {
            m_passOpen = false;
            m_passDone = pass;
            notifyLocked();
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
    std::vector<std::function<QImage()>> notMade;
    {
        std::lock_guard lock(m_mutex);
        // Pictures in the making belong to a pass that no longer exists: the workers drop them
        // when they are ready. The pictures the grid asked for are still wanted.
        ++m_pass;
        m_busy = 0;
        m_left = 0;
        m_passOpen = false;
        dropPassResultsLocked();
        notMade.swap(m_tasks);
        m_pending.clear();
        m_queue.clear();
    }
    notMade.clear();
    finish();
    owner->repaint(-1);
    Q_EMIT passFinished(true);
}

void UpdatingThread::setMaxThreadCount(int count)
{
    m_pool.setMaxThreadCount(std::clamp(count, 1, coreCount()));
}

int UpdatingThread::maxThreadCount() const
{
    return m_pool.maxThreadCount();
}

void UpdatingThread::setVisibleQueue(const QList<int> &visibles)
{
    std::lock_guard lock(m_mutex);
    m_inView.assign(visibles.cbegin(), visibles.cend());
    if (running)
        m_queue.assign(visibles.cbegin(), visibles.cend());
}

void UpdatingThread::requestPicture(int index, const std::shared_ptr<PreviewableObject> &item)
{
    if (!item || m_requested.count(item) > 0)
        return;
    // The running pass makes it anyway, the cells in view first.
    if (running && index >= 0 && size_t(index) < m_items.size() &&
        m_items[size_t(index)].lock() == item)
        return;

    const int width = owner->previewWidth();
    const int height = owner->previewHeight();
    const int request = m_nextRequest++;
    m_requests.emplace(request, Request{item, index, width, height});
    m_requested.insert(item);
    std::function<QImage()> task = item->pictureTask(width, height);
    {
        std::lock_guard lock(m_mutex);
        if (task) {
            m_requestQueue.push_back({request, index, std::move(task)});
        } else {
            // An item without such work is updated on the GUI thread, though not while painting.
            Result result;
            result.request = request;
            result.onGuiThread = true;
            m_results.push_back(std::move(result));
            notifyLocked();
        }
    }
    startWorkers();
}

void UpdatingThread::listCleared()
{
    std::deque<RequestTask> notMade;
    {
        std::lock_guard lock(m_mutex);
        // Pictures asked for and not yet begun are no longer wanted; those in the making are
        // dropped when they are ready.
        notMade.swap(m_requestQueue);
        if (running) {
            std::fill(m_pending.begin(), m_pending.end(), 0);
            m_queue.clear();
            m_left = 0;
            notePassEndLocked();
        }
    }
    for (const RequestTask &request : notMade) {
        const auto found = m_requests.find(request.request);
        if (found != m_requests.end()) {
            m_requested.erase(found->second.item);
            m_requests.erase(found);
        }
    }
    // The pass's items are no longer the grid's: none stands for an item there now.
    if (running)
        m_items.clear();
}

void UpdatingThread::startWorkers()
{
    int start = 0;
    {
        std::lock_guard lock(m_mutex);
        const qint64 work = qint64(m_requestQueue.size()) + (m_passOpen ? m_left : 0);
        const int wanted = int(std::min<qint64>(work, m_pool.maxThreadCount()));
        start = std::max(0, wanted - m_workers);
        m_workers += start;
    }
    for (int k = 0; k < start; ++k)
        m_pool.start([this] { work(); });
}

bool UpdatingThread::takeRequestLocked(RequestTask &taken)
{
    if (m_requestQueue.empty())
        return false;
    // The cells in view first; the grid may have scrolled since it asked.
    auto chosen = std::find_if(m_requestQueue.begin(), m_requestQueue.end(), [&](const auto &r) {
        return std::find(m_inView.cbegin(), m_inView.cend(), r.index) != m_inView.cend();
    });
    if (chosen == m_requestQueue.end())
        chosen = m_requestQueue.begin();
    taken = std::move(*chosen);
    m_requestQueue.erase(chosen);
    return true;
}

int UpdatingThread::takeNextLocked()
{
    while (!m_queue.empty()) {
        const int index = m_queue.front();
        m_queue.pop_front();
        if (index >= 0 && size_t(index) < m_pending.size() && m_pending[size_t(index)]) {
            m_pending[size_t(index)] = 0;
            --m_left;
            return index;
        }
    }
    while (m_cursor < m_pending.size()) {
        const size_t index = m_cursor++;
        if (m_pending[index]) {
            m_pending[index] = 0;
            --m_left;
            return int(index);
        }
    }
    return -1;
}

void UpdatingThread::notePassEndLocked()
{
    if (!m_passOpen || m_left > 0 || m_busy > 0)
        return;
    m_passOpen = false;
    m_passDone = m_pass;
    notifyLocked();
}

void UpdatingThread::notifyLocked()
{
    if (m_notified)
        return;
    m_notified = true;
    QMetaObject::invokeMethod(this, &UpdatingThread::deliver, Qt::QueuedConnection);
}

void UpdatingThread::dropPassResultsLocked()
{
    m_results.erase(std::remove_if(m_results.begin(),
                                   m_results.end(),
                                   [](const Result &result) { return result.request < 0; }),
                    m_results.end());
}

void UpdatingThread::work()
{
    std::unique_lock lock(m_mutex);
    while (!m_quit) {
        Result result;
        std::function<QImage()> task;
        RequestTask asked;
        if (takeRequestLocked(asked)) {
            result.request = asked.request;
            task = std::move(asked.task);
        } else {
            const int index = m_passOpen ? takeNextLocked() : -1;
            if (index < 0)
                break;
            result.pass = m_pass;
            result.index = index;
            task = std::move(m_tasks[size_t(index)]);
            if (!task) {
                result.onGuiThread = true;
                m_results.push_back(std::move(result));
                notePassEndLocked();
                notifyLocked();
                continue;
            }
            ++m_busy;
        }
        lock.unlock();
        result.picture = task();
        task = nullptr;
        lock.lock();
        const bool ofAPass = result.request < 0;
        // A pass that is over took its counts with it; its picture is dropped.
        if (ofAPass && result.pass != m_pass)
            continue;
        if (ofAPass)
            --m_busy;
        m_results.push_back(std::move(result));
        if (ofAPass)
            notePassEndLocked();
        notifyLocked();
    }
    // Still under the lock that found no work: whoever adds work next sees this worker gone.
    --m_workers;
}

void UpdatingThread::deliver()
{
    std::vector<Result> results;
    int pass = 0;
    bool done = false;
    {
        std::lock_guard lock(m_mutex);
        m_notified = false;
        results.swap(m_results);
        pass = m_pass;
        done = m_passDone == m_pass;
    }
    bool arrivedInView = false;
    for (const Result &result : results) {
        if (result.request >= 0) {
            arrivedInView = adoptRequested(result) || arrivedInView;
            continue;
        }
        // Drawing a cell may reach the host, which may stop this pass or start another; only
        // this thread changes m_pass, so it is read here without the lock.
        if (result.pass != pass || m_pass != pass || !running)
            continue;
        arrivedInView = adopt(result) || arrivedInView;
    }
    const bool ended = done && running && m_pass == pass;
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
    const bool placeholder = item->currentImage().isNull();
    if (result.onGuiThread)
        item->update(m_width, m_height);
    else
        item->adoptPicture(m_width, m_height, result.picture);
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
    // An item gone from the grid, or given its picture by a pass meanwhile, needs none.
    if (!item || !item->currentImage().isNull())
        return false;
    const QList<std::shared_ptr<PreviewableObject>> &objects = owner->objects;
    int index = request.index;
    if (index < 0 || index >= objects.size() || objects.at(index) != item)
        index = int(objects.indexOf(item));
    if (index < 0)
        return false;
    if (result.onGuiThread)
        item->update(request.width, request.height);
    else
        item->adoptPicture(request.width, request.height, result.picture);
    // Made for another cell size, the picture is drawn scaled until a pass makes it again.
    if (request.width == owner->previewWidth() && request.height == owner->previewHeight())
        lastUpdated.insert(index);
    return owner->cellShown(index);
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
