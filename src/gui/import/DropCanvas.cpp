#include "gui/import/DropCanvas.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

DropCanvas::DropCanvas(QWidget *parent)
    : Canvas(parent)
{
    setAcceptDrops(true);
}

void DropCanvas::AcceptFileDrop(const FileType &type)
{
    if (!m_types.contains(&type))
        m_types.append(&type);
}

bool DropCanvas::accepts(const QString &path) const
{
    return FileTypes::accepts(m_types, path);
}

bool DropCanvas::takes(const QString &path) const
{
    // Only a regular file (or a link to one) is a movie. A folder, a pipe or a device named
    // like one is refused as a file of the wrong type is: the tools would wait on a pipe
    // until their time runs out.
    return QFileInfo(path).isFile() && accepts(path);
}

bool DropCanvas::dropFiles(const QStringList &paths)
{
    if (!isEnabled() || !isVisible() || paths.isEmpty() || !takes(paths.first()))
        return false;
    Q_EMIT DropObject(paths);
    return true;
}

QStringList DropCanvas::localFiles(const QMimeData *data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    const QList<QUrl> urls = data->urls();
    for (const QUrl &url : urls) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return paths;
}

void DropCanvas::dragEnterEvent(QDragEnterEvent *event)
{
    dragMoveEvent(event);
}

void DropCanvas::dragMoveEvent(QDragMoveEvent *event)
{
    const QStringList paths = localFiles(event->mimeData());
    if (!paths.isEmpty() && takes(paths.first()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void DropCanvas::dropEvent(QDropEvent *event)
{
    if (dropFiles(localFiles(event->mimeData())))
        event->acceptProposedAction();
    else
        event->ignore();
}
