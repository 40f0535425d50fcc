#include "controls/UpdatingThread.h"

#include "controls/PreviewCanvas.h"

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

    int pass = 0;
    {
        std::lock_guard lock(m_mutex);
        pass = ++m_pass;
        m_busy = 0;
        m_tasks.swap(tasks);
        m_pending.swap(pending);
        m_queue.assign(visibles.cbegin(), visibles.cend());
        m_cursor = 0;
        m_results.clear();
    }
    // The old tasks (if any) go here, after the lock is released.
    tasks.clear();

    running = true;
    // One worker per thread, fewer for a short list; one at least, which notes the end of a
    // pass with nothing to make.
    const int workers = std::clamp(toMake, 1, m_pool.maxThreadCount());
    for (int k = 0; k < workers; ++k)
        m_pool.start([this, pass] { work(pass); });
    drawWorking();
    m_busyTimer.start();
}

bool UpdatingThread::isRunning() const
{
    return running;
}

void UpdatingThread::abort()
{
    if (!running)
        return;
    std::vector<Result> dropped;
    std::vector<std::function<QImage()>> notMade;
    {
        std::lock_guard lock(m_mutex);
        // Pictures in the making belong to a pass that no longer exists: the workers drop them
        // when they are ready and take nothing more.
        ++m_pass;
        m_busy = 0;
        dropped.swap(m_results);
        notMade.swap(m_tasks);
        m_pending.clear();
        m_queue.clear();
    }
    dropped.clear();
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
    if (!running)
        return;
    std::lock_guard lock(m_mutex);
    m_queue.assign(visibles.cbegin(), visibles.cend());
}

void UpdatingThread::itemMade(int index, const std::shared_ptr<PreviewableObject> &item)
{
    if (!running || index < 0 || size_t(index) >= m_items.size() ||
        m_items[size_t(index)].lock() != item)
        return;
    std::lock_guard lock(m_mutex);
    if (size_t(index) < m_pending.size())
        m_pending[size_t(index)] = 0;
}

void UpdatingThread::listCleared()
{
    if (!running)
        return;
    std::lock_guard lock(m_mutex);
    std::fill(m_pending.begin(), m_pending.end(), 0);
    m_queue.clear();
}

int UpdatingThread::takeNextLocked()
{
    while (!m_queue.empty()) {
        const int index = m_queue.front();
        m_queue.pop_front();
        if (index >= 0 && size_t(index) < m_pending.size() && m_pending[size_t(index)]) {
            m_pending[size_t(index)] = 0;
            return index;
        }
    }
    while (m_cursor < m_pending.size()) {
        const size_t index = m_cursor++;
        if (m_pending[index]) {
            m_pending[index] = 0;
            return int(index);
        }
    }
    return -1;
}

void UpdatingThread::notifyLocked()
{
    if (m_notified)
        return;
    m_notified = true;
    QMetaObject::invokeMethod(this, &UpdatingThread::deliver, Qt::QueuedConnection);
}

void UpdatingThread::work(int pass)
{
    std::unique_lock lock(m_mutex);
    while (!m_quit && pass == m_pass) {
        const int index = takeNextLocked();
        if (index < 0) {
            // The last worker out notes the end of the pass.
            if (m_busy == 0) {
                m_passDone = pass;
                notifyLocked();
            }
            return;
        }
        Result result;
        result.pass = pass;
        result.index = index;
        std::function<QImage()> task = std::move(m_tasks[size_t(index)]);
        if (task) {
            ++m_busy;
            lock.unlock();
            result.picture = task();
            task = nullptr;
            lock.lock();
            if (pass != m_pass)
                return;
            --m_busy;
        } else {
            result.onGuiThread = true;
        }
        m_results.push_back(std::move(result));
        notifyLocked();
    }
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
    for (const Result &result : results) {
        // Drawing a cell may reach the host, which may stop this pass or start another; only
        // this thread changes m_pass, so it is read here without the lock.
        if (result.pass != pass || m_pass != pass || !running)
            return;
        adopt(result);
    }
    if (done && running && m_pass == pass) {
        finish();
        // The busy mark goes with the pass: the whole view is drawn once more.
        owner->repaint(-1);
        Q_EMIT passFinished(false);
    }
}

void UpdatingThread::adopt(const Result &result)
{
    const size_t at = size_t(result.index);
    if (at >= m_items.size() || !m_objects)
        return;
    const std::shared_ptr<PreviewableObject> item = m_items[at].lock();
    if (!item)
        return;
    const bool inPlace = result.index < m_objects->size() && m_objects->at(result.index) == item;
    // An item that has left the list keeps what it has; one that only moved (an item before it
    // was removed) takes its picture, but the memory and the drawing go by index.
    if (!inPlace && !m_objects->contains(item))
        return;
    if (inPlace && lastUpdated.contains(result.index))
        return;
    if (result.onGuiThread)
        item->update(m_width, m_height);
    else
        item->adoptPicture(m_width, m_height, result.picture);
    if (!inPlace)
        return;
    lastUpdated.insert(result.index);
    owner->repaint(result.index);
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
