#pragma once

#include "core/store/FolderNames.h"

#include <QFileInfoList>
#include <QString>
#include <QStringList>

// The screenshot store: the folder "Screenshots" in the data folder, one item per album.
// Nothing read from the store follows a link out of it.
//
// The album list and the grid list their items in the store's name order: names are
// compared ignoring case, character by character, each character taken as its simple
// Unicode case folding ("Zoo" and "zoo" alike, "b" after "A"), by UTF-16 code units (so
// digits come before letters, "_" before them, "10" before "9", and a name before its
// longer continuations). Names equal but for case are ordered by themselves exactly,
// capitals first ("ABC", "Abc", "abc"). No two items of a folder share a name, so the order
// is total and the same on every listing, whatever order the file system gives the names in.
namespace ScreenshotStore {

QString folder();

// Whether name a comes before name b in the store's name order.
bool nameLess(QStringView a, QStringView b);
// Sorts names in the store's name order; a long list in parts, on threads of their own.
void sortByName(QStringList &names);

// The store's items as the album list shows them: in the store's name order, files and
// hidden items included (but ".DS_Store"), a link taken as the link itself.
QFileInfoList albumItems();

// The names of the visible items of an album folder (a name not starting with "."), in the
// store's name order, for the grid: files, folders, and links to a file or folder inside the
// store. Left out: a link to a place outside the store or to nothing, and items that are
// neither file nor folder (pipes, sockets, devices). Empty when the folder does not lie in
// the store. Only links are looked at beyond the folder's own listing, so a folder of many
// screenshots costs little more than their names.
QStringList screenshotNames(const QString &albumFolder);
// The same names as one list of the album folder's names (its folder the album folder's
// absolute path), for the store at storeFolder (that of folder()). It reads nothing else, so
// it may run on any thread. When the system had no descriptor or memory to spare to open the
// folder, the list is empty and *notNow, if given, is set: that says nothing of the folder,
// which may be listed again a while later.
FolderNames
screenshotListing(const QString &albumFolder, const QString &storeFolder, bool *notNow = nullptr);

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
