#include "core/store/ScreenshotExport.h"

#include "core/store/ScreenshotStore.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>

namespace ScreenshotExport {

namespace {

constexpr qint64 kChunk = 1 << 16;

// rename() replaces a file or a link in one step: the old one stays until the new one is
// there.
Outcome moveReplacing(const QString &from, const QString &to)
{
    const int moved =
            std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData());
    return moved == 0 ? Outcome::Copied : Outcome::Failed;
}

bool occupied(const QFileInfo &item)
{
    return item.exists() || item.isSymLink();
}

// Moves the finished copy to its final name unless something is there already; the
// kernel decides, so an item that appears meanwhile is not replaced either.
Outcome moveWithoutReplacing(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    const int moved = ::renameat2(
            AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE);
    if (moved == 0)
        return Outcome::Copied;
    if (errno == EEXIST)
        return Outcome::Exists;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return Outcome::Failed;
    // A file system that cannot refuse to replace: look first.
    if (occupied(QFileInfo(to)))
        return Outcome::Exists;
    return moveReplacing(from, to);
}

bool copyContent(QFile &from, QFile &to)
{
    while (!from.atEnd()) {
        const QByteArray chunk = from.read(kChunk);
        if (chunk.isEmpty() && from.error() != QFileDevice::NoError)
            return false;
        if (to.write(chunk) != chunk.size())
            return false;
    }
    return from.error() == QFileDevice::NoError && to.flush();
}

} // namespace

Screenshot screenshotOf(const QString &albumName, const QString &screenshotName)
{
    Screenshot shot;
    shot.path = ScreenshotStore::screenshotPath(albumName, screenshotName);
    if (shot.path.isEmpty())
        shot.status = Screenshot::Status::NoFile;
    else if (QFileInfo(shot.path).isFile() && ScreenshotStore::insideStore(shot.path))
        shot.status = Screenshot::Status::Found;
    else
        shot.status = Screenshot::Status::Missing;
    return shot;
}

bool namesAnExtension(const QString &chosenFile)
{
    return QFileInfo(chosenFile).fileName().contains(QLatin1Char('.'));
}

QString finalPath(const QString &chosenFile, const QString &extension)
{
    return chosenFile + QLatin1Char('.') + extension;
}

Outcome copy(const QString &screenshot, const QString &finalPath, Replace replace)
{
    const QFileInfo target(finalPath);
    if (target.isDir())
        return Outcome::Failed;
    if (replace == Replace::No && occupied(target))
        return Outcome::Exists;

    QFile source(screenshot);
    if (!source.open(QIODevice::ReadOnly))
        return Outcome::Failed;
    // A hidden name beside the final one: the same file system, so the last step is a
    // rename, and a failure removes it again.
    QTemporaryFile unfinished(target.absolutePath() + QStringLiteral("/.Screenshot-XXXXXX"));
    if (!unfinished.open() || !copyContent(source, unfinished))
        return Outcome::Failed;
    // As a copy made by the file manager would, the copy keeps the screenshot's permissions.
    if (!unfinished.setPermissions(source.permissions()))
        return Outcome::Failed;
    unfinished.close();
    if (unfinished.error() != QFileDevice::NoError)
        return Outcome::Failed;

    const Outcome moved = replace == Replace::Yes
                                  ? moveReplacing(unfinished.fileName(), finalPath)
                                  : moveWithoutReplacing(unfinished.fileName(), finalPath);
    if (moved == Outcome::Copied)
        unfinished.setAutoRemove(false);
    return moved;
}

} // namespace ScreenshotExport
