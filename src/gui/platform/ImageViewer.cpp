#include "gui/platform/ImageViewer.h"

#include "gui/platform/Desktop.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryFile>

namespace ImageViewer {

QString showClipboardPicture()
{
    const QImage picture = QGuiApplication::clipboard()->image();
    if (picture.isNull())
        return QString();
    // A fresh name each time, made by the file's exclusive creation: an earlier picture
    // still open in the viewer is never overwritten, and no planted link is followed.
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/VidoriumX-screenshot-XXXXXX.png"));
    file.setAutoRemove(false);
    if (!file.open())
        return QString();
    if (!picture.save(&file, "PNG")) {
        file.remove();
        return QString();
    }
    file.close();
    const QString path = file.fileName();
    Desktop::launch(path);
    return path;
}

} // namespace ImageViewer
