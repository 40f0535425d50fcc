#include "controls/UpdatingThread.h"

#include "controls/PreviewCanvas.h"

#include <QElapsedTimer>
#include <QPainter>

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
}

UpdatingThread::~UpdatingThread()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
        m_passOpen = false;
        m_wake.notify_all();
    }
    wait();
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
    for (size_t i = 0; i < n; ++i) {
        const std::shared_ptr<PreviewableObject> &item = objects.at(qsizetype(i));
        m_items[i] = item;
        if (item && !lastUpdated.contains(int(i))) {
            pending[i] = 1;
            tasks[i] = item->pictureTask(m_width, m_height);
        }
    }

    {
        std::lock_guard lock(m_mutex);
        ++m_pass;
        m_passOpen = true;
        m_tasks.swap(tasks);
        m_pending.swap(pending);
        m_queue.assign(visibles.cbegin(), visibles.cend());
        m_cursor = 0;
        m_results.clear();
        m_wake.notify_all();
    }
    // The old tasks (if any) go here, on this thread, after the lock is released.
    tasks.clear();

    running = true;
    if (!QThread::isRunning())
        start();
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
    std::vector<Result> ready;
    std::vector<std::function<QImage()>> dropped;
    int pass = 0;
    {
        std::lock_guard lock(m_mutex);
        pass = m_pass;
        ready.swap(m_results);
        // A picture the thread is making now belongs to a pass that no longer exists: it is
        // dropped when it comes back.
        ++m_pass;
        m_passOpen = false;
        dropped.swap(m_tasks);
        m_pending.clear();
        m_queue.clear();
    }
    dropped.clear();
    for (const Result &result : ready) {
        if (result.pass == pass)
            adopt(result, false);
    }
    finish(true);
    owner->repaint(-1);
    Q_EMIT passFinished(true);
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

void UpdatingThread::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_quit || m_passOpen; });
        if (m_quit)
            return;
        const int pass = m_pass;
        const int index = takeNextLocked();
        if (index < 0) {
            m_passOpen = false;
            m_passDone = pass;
            notifyLocked();
            continue;
        }
        Result result;
        result.pass = pass;
        result.index = index;
        std::function<QImage()> task = std::move(m_tasks[size_t(index)]);
        if (task) {
            lock.unlock();
            result.picture = task();
            task = nullptr;
            lock.lock();
        } else {
            result.onGuiThread = true;
        }
        if (pass == m_pass) {
            m_results.push_back(std::move(result));
            notifyLocked();
        }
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
        done = m_passDone == m_pass && !m_passOpen;
    }
    for (const Result &result : results) {
        // Drawing a cell may reach the host, which may stop this pass or start another; only
        // this thread changes m_pass, so it is read here without the lock.
        if (result.pass != pass || m_pass != pass || !running)
            return;
        adopt(result, true);
    }
    if (done && running && m_pass == pass) {
        finish(false);
        // The busy mark goes with the pass: the whole view is drawn once more.
        owner->repaint(-1);
        Q_EMIT passFinished(false);
    }
}

void UpdatingThread::adopt(const Result &result, bool drawCell)
{
    const size_t at = size_t(result.index);
    if (at >= m_items.size())
        return;
    const std::shared_ptr<PreviewableObject> item = m_items[at].lock();
    if (!item)
        return;
    const bool inPlace =
            m_objects && result.index < m_objects->size() && m_objects->at(result.index) == item;
    if (inPlace && lastUpdated.contains(result.index))
        return;
    if (result.onGuiThread)
        item->update(m_width, m_height);
    else
        item->adoptPicture(m_width, m_height, result.picture);
    if (!inPlace)
        return;
    lastUpdated.insert(result.index);
    if (drawCell)
        owner->repaint(result.index);
}

void UpdatingThread::finish(bool aborted)
{
    Q_UNUSED(aborted);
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
