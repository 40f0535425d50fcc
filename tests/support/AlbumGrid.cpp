#include "support/AlbumGrid.h"

#include "support/PageHelpers.h"

#include "gui/controls/UpdatingThread.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <unistd.h>

bool AlbumGrid::fill(const QString &folder, const QString &first, const QString &name, int copies)
{
    for (int copy = 1; copy < copies; ++copy) {
        const QString path = folder + QStringLiteral("/%1-").arg(copy) + name;
        if (::link(QFile::encodeName(first).constData(), QFile::encodeName(path).constData()) !=
                    0 &&
            !QFile::copy(first, path))
            return false;
    }
    return true;
}

AlbumGrid::AlbumGrid(const QString &folder)
{
    grid.setOriginalGridRatio = [] {
        return 0.75f;
    };
    grid.resize(590, 350);
    grid.Event_Open();
    grid.show();
    for (const QString &file : QDir(folder).entryList(QDir::Files, QDir::Name)) {
        items.push_back(
                std::make_shared<FilePreviewer>(QFileInfo(folder + QLatin1Char('/') + file)));
        grid.addObject(items.back(), false);
    }
}

bool AlbumGrid::render(int timeoutMs, int width)
{
    QSignalSpy finished(grid.renderer(), &UpdatingThread::passFinished);
    grid.setGridSize(width);
    grid.update();
    const UpdatingThread *renderer = grid.renderer();
    return QTest::qWaitFor(
            [&] {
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
                m_seen.unite(QSet<qint64>(now.cbegin(), now.cend()));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    })
{}

PageHelperWatch::~PageHelperWatch()
{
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
    const std::lock_guard lock(m_mutex);
    return m_seen;
}
