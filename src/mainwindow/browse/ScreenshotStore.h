#pragma once

#include <QFileInfoList>
#include <QString>

// The screenshot store: the folder "Screenshots" in the data folder, one item per album.
// Nothing read from the store follows a link out of it.
namespace ScreenshotStore {

QString folder();

// The store's items as the album list shows them: in the order of their names, files and
// hidden items included (but ".DS_Store"), a link taken as the link itself.
QFileInfoList albumItems();

// The visible items of an album folder, in the order of their names, for the grid. Empty
// when the folder does not lie in the store; an item that is a link to a place outside
// the store is left out.
QFileInfoList screenshotItems(const QString &albumFolder);

// The path of the album folder of that name: a direct child of the store. Empty when the
// name could not name one (empty, "." or "..", or holding "/" or a null character).
QString albumFolderPath(const QString &albumName);

// The path of the screenshot of that name in the album folder of that name. Empty when
// either name could not name one item there, by the rule of albumFolderPath.
QString screenshotPath(const QString &albumName, const QString &screenshotName);

// The album folder of that name when it is there to be written to: an existing folder
// that, with every link resolved, lies inside the store. Empty otherwise.
QString existingAlbumFolder(const QString &albumName);

// True when the path, with every link resolved, lies inside the store.
bool insideStore(const QString &path);

} // namespace ScreenshotStore
