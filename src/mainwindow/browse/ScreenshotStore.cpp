/*
 * Turns album and screenshot names from the catalogue into paths in the screenshot store, and
 * lists the store's contents. namesOneItem guards the path builders, so albumFolderPath and
 * screenshotPath only ever give direct children. insideStore compares canonical paths, so links
 * are resolved before the check, and existingAlbumFolder and screenshotItems build on it. When the
 * store path is empty, every other function returns empty or false.
 */
#include "mainwindow/browse/ScreenshotStore.h"

#include "core/DataFolder.h"

#include <QDir>

namespace ScreenshotStore {

namespace {

// Name order that ignores case, shared by both listings so the album list and the grid sort alike.
const QDir::SortFlags kOrder = QDir::Name | QDir::IgnoreCase;

// Whether a name from the catalogue names one item of a folder and nothing beyond it.
bool namesOneItem(const QString &name)
{
    // A "/" would reach a deeper folder, and "." or ".." would name the folder itself or its
    // parent; an empty name or one holding a null character is refused as well.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

} // namespace

QString folder()
{
    return DataFolder::paths().screenshotFolder;
}

QFileInfoList albumItems()
{
    const QString store = folder();
    if (store.isEmpty())
        return {};
    QFileInfoList items = QDir(store).entryInfoList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, kOrder);
    // Only an item named exactly ".DS_Store" is removed; other hidden items stay in the list.
    items.removeIf(
            [](const QFileInfo &item) { return item.fileName() == QLatin1String(".DS_Store"); });
    return items;
}

QString albumFolderPath(const QString &albumName)
{
    const QString store = folder();
    if (store.isEmpty() || !namesOneItem(albumName))
        return QString();
    return QDir(store).absoluteFilePath(albumName);
}

QString screenshotPath(const QString &albumName, const QString &screenshotName)
{
    const QString album = albumFolderPath(albumName);
    if (album.isEmpty() || !namesOneItem(screenshotName))
        return QString();
    return album + QLatin1Char('/') + screenshotName;
}

bool insideStore(const QString &path)
{
    const QString store = QFileInfo(folder()).canonicalFilePath();
    const QString target = QFileInfo(path).canonicalFilePath();
    if (store.isEmpty() || target.isEmpty())
        return false;
    // The trailing "/" keeps a sibling such as "ScreenshotsOld" from passing as inside
    // "Screenshots"; the store itself counts as inside.
    return target == store || target.startsWith(store + QLatin1Char('/'));
}

QString existingAlbumFolder(const QString &albumName)
{
    // A link to the store itself would put an album's files among the album folders.
    const QString path = albumFolderPath(albumName);
    const bool usable =
            !path.isEmpty() && QFileInfo(path).isDir() && insideStore(path) &&
            QFileInfo(path).canonicalFilePath() != QFileInfo(folder()).canonicalFilePath();
    return usable ? path : QString();
}

QFileInfoList screenshotItems(const QString &albumFolder)
{
    if (!insideStore(albumFolder) || !QFileInfo(albumFolder).isDir())
        return {};
    QFileInfoList items =
            QDir(albumFolder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, kOrder);
    // A plain file or folder of the album is kept without a check; a link is kept only when its
    // resolved target lies inside the store.
    items.removeIf([](const QFileInfo &item) {
        return item.isSymLink() && !insideStore(item.absoluteFilePath());
    });
    return items;
}

} // namespace ScreenshotStore
