#include "core/store/StoreRemoval.h"

#include "core/catalogue/Catalog.h"
#include "core/platform/Trash.h"
#include "core/store/ScreenshotStore.h"
#include "core/text/Messages.h"

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#ifndef STATX_MNT_ID
#define STATX_MNT_ID 0x00001000U
#endif

namespace StoreRemoval {

namespace {

const QString kMovieNotMoved = QStringLiteral("The movie file cannot be moved to the Trash.");
const QString kScreenshotNotMoved =
        QStringLiteral("The screenshot file cannot be moved to the Trash.");
const QString kMovieFile = QStringLiteral("movie file");
const QString kScreenshotFile = QStringLiteral("screenshot file");

// An album deletion tries its folder this often: an item that resisted may give way on a
// later try (a file manager still writing into the folder, say).
constexpr int kDeletionPasses = 3;

Outcome refused(const QString &message)
{
    Outcome outcome;
    outcome.result = Outcome::Result::Refused;
    outcome.message = message;
    return outcome;
}

Outcome databaseError()
{
    Outcome outcome;
    outcome.result = Outcome::Result::DatabaseError;
    return outcome;
}

Outcome cancelled()
{
    Outcome outcome;
    outcome.result = Outcome::Result::Cancelled;
    return outcome;
}

Outcome done(const QString &trashed = QString(), const QString &message = QString())
{
    Outcome outcome;
    outcome.result = Outcome::Result::Done;
    outcome.trashed = trashed;
    outcome.message = message;
    return outcome;
}

// An item as it is, a link taken as the link: its kind, its file number and the mount it
// lies on (where the system tells it; otherwise its volume stands for it).
struct Item
{
    bool found = false;
    mode_t mode = 0;
    quint64 volume = 0;
    quint64 fileNumber = 0;
    quint64 mount = 0;
    bool knowsMount = false;

    bool isFolder() const { return S_ISDIR(mode); }
    bool sameMountAs(const Item &other) const
    {
        if (knowsMount && other.knowsMount)
            return mount == other.mount;
        return volume == other.volume;
    }
};

// The item name in the folder dirFd; with an empty name, the open item dirFd itself.
Item itemAt(int dirFd, const char *name)
{
    struct statx st;
    const int flags = AT_SYMLINK_NOFOLLOW | (*name ? 0 : AT_EMPTY_PATH);
    Item item;
    if (::statx(dirFd, name, flags, STATX_TYPE | STATX_INO | STATX_MNT_ID, &st) != 0)
        return item;
    item.found = true;
    item.mode = st.stx_mode;
    item.volume = makedev(st.stx_dev_major, st.stx_dev_minor);
    item.fileNumber = st.stx_ino;
    item.knowsMount = (st.stx_mask & STATX_MNT_ID) != 0;
    item.mount = st.stx_mnt_id;
    return item;
}

Item itemAtPath(const QString &path)
{
    return itemAt(AT_FDCWD, QFile::encodeName(path).constData());
}

bool removeItem(int parentFd, const QByteArray &name, const Item *within, const FileSet &kept);

// Deletes what the open folder holds, the last item first; true when it is empty then.
bool emptyOpenFolder(int folderFd, const Item &folder, const FileSet &kept)
{
    // The names first, so that the listing is not changed while it is read.
    const int listFd = ::dup(folderFd);
    if (listFd < 0)
        return false;
    DIR *listing = ::fdopendir(listFd);
    if (!listing) {
        ::close(listFd);
        return false;
    }
    QByteArrayList names;
    while (const dirent *entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.append(name);
    }
    ::closedir(listing);

    bool emptied = true;
    for (auto name = names.crbegin(); name != names.crend(); ++name) {
        if (!removeItem(folderFd, *name, &folder, kept))
            emptied = false;
    }
    return emptied;
}

// Removes the item name of the open folder parentFd: a folder after emptying it, anything
// else as itself. Within a folder (within), a folder mounted there is not entered: it is
// another place, whatever its path says. True when the item is gone.
bool removeItem(int parentFd, const QByteArray &name, const Item *within, const FileSet &kept)
{
    const Item item = itemAt(parentFd, name.constData());
    if (!item.found)
        return errno == ENOENT;
    if (!item.isFolder()) {
        if (kept.contains(item.volume, item.fileNumber))
            return false;
        return ::unlinkat(parentFd, name.constData(), 0) == 0 || errno == ENOENT;
    }
    if (within && !item.sameMountAs(*within))
        return false;
    const int folderFd =
            ::openat(parentFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folderFd < 0)
        return false;
    // The folder opened must be the one looked at, not one put in its place meanwhile.
    const Item opened = itemAt(folderFd, "");
    const bool emptied = opened.found && opened.volume == item.volume &&
                         opened.fileNumber == item.fileNumber &&
                         emptyOpenFolder(folderFd, opened, kept);
    ::close(folderFd);
    return emptied && ::unlinkat(parentFd, name.constData(), AT_REMOVEDIR) == 0;
}

// The album's item in the store: its folder, emptied and removed, or a link or file
// removed as itself.
void removeAlbumItem(const QString &albumFolder, const FileSet &kept)
{
    const QFileInfo item(albumFolder);
    const int storeFd =
            ::open(QFile::encodeName(item.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (storeFd < 0)
        return;
    // The album folder itself is entered even when something is mounted on it; nothing
    // mounted inside it is.
    removeItem(storeFd, QFile::encodeName(item.fileName()), nullptr, kept);
    ::close(storeFd);
}

} // namespace

bool FileSet::addMovieFiles()
{
    bool ok = false;
    const QList<Catalog::ProfileFiles> rows = Catalog::profileFiles(&ok);
    for (const Catalog::ProfileFiles &row : rows)
        add(row.mAddress);
    return ok;
}

void FileSet::add(const QString &path)
{
    if (path.isEmpty())
        return;
    const QByteArray encoded = QFile::encodeName(path);
    struct stat st;
    if (::lstat(encoded.constData(), &st) != 0)
        return;
    m_files.insert({quint64(st.st_dev), quint64(st.st_ino)});
    if (S_ISLNK(st.st_mode) && ::stat(encoded.constData(), &st) == 0)
        m_files.insert({quint64(st.st_dev), quint64(st.st_ino)});
}

bool FileSet::contains(quint64 volume, quint64 fileNumber) const
{
    return m_files.contains({volume, fileNumber});
}

QString ownScreenshot(const Catalog::ProfileFiles &profile,
                      const QList<Catalog::ProfileFiles> &rows)
{
    const QString path = ScreenshotStore::screenshotPath(profile.aName, profile.sName);
    if (path.isEmpty() || !itemAtPath(ScreenshotStore::albumFolderPath(profile.aName)).isFolder())
        return QString();
    const Item shot = itemAtPath(path);
    if (!shot.found || !S_ISREG(shot.mode))
        return QString();

    FileSet named;
    for (const Catalog::ProfileFiles &row : rows) {
        named.add(row.mAddress);
        if (row.id != profile.id)
            named.add(ScreenshotStore::screenshotPath(row.aName, row.sName));
    }
    return named.contains(shot.volume, shot.fileNumber) ? QString() : path;
}

QString screenshotNotMovedMessage()
{
    return kScreenshotNotMoved;
}

QString trashedMessage(const Trash::Result &moved, const QString &file)
{
    switch (moved.status) {
    case Trash::Status::MovedWriteLost:
        return Messages::trashedWithWriteLost(file);
    case Trash::Status::MovedKeptBeside:
        return Messages::trashedWithWriteKeptBeside(file, moved.keptAt);
    case Trash::Status::Moved:
    case Trash::Status::Missing:
    case Trash::Status::NotAFile:
    case Trash::Status::Failed:
    case Trash::Status::Cancelled:
        break;
    }
    return QString();
}

QString screenshotTrashedMessage(const Trash::Result &moved)
{
    return trashedMessage(moved, kScreenshotFile);
}

Outcome removeProfile(qint64 id)
{
    // The row goes first, inside a transaction; the screenshot follows it into the Trash,
    // and only then is the deletion committed. A step that fails undoes the others.
    Catalog::Transaction transaction;
    if (!transaction.isOpen())
        return databaseError();
    bool ok = false;
    const std::optional<Catalog::Profile> profile = Catalog::profileWithId(id, &ok);
    if (!ok)
        return databaseError();
    if (!profile)
        return refused(Messages::rowNotFound());
    // The trash rule is given every row's files, this profile's among them.
    const QList<Catalog::ProfileFiles> rows = Catalog::profileFiles(&ok);
    if (!ok)
        return databaseError();
    if (!Catalog::deleteProfile(id))
        return databaseError();

    const QString screenshot = ownScreenshot(profile->files(), rows);
    QString trashed;
    QString written;
    if (!screenshot.isEmpty()) {
        const Trash::Result moved = Trash::moveToTrash(screenshot);
        // Gone meanwhile is as good as moved; anything else keeps the row.
        if (moved.status == Trash::Status::Cancelled)
            return cancelled();
        if (!moved.moved() && moved.status != Trash::Status::Missing)
            return refused(kScreenshotNotMoved);
        trashed = moved.pathInTrash;
        written = screenshotTrashedMessage(moved);
    }
    if (!transaction.commit()) {
        if (!trashed.isEmpty())
            Trash::restore(trashed, screenshot);
        return databaseError();
    }
    return done(trashed, written);
}

Outcome deleteAlbum(const QString &albumName)
{
    const QString folder = ScreenshotStore::albumFolderPath(albumName);
    if (folder.isEmpty())
        return refused(Messages::noFileObject());
    if (!itemAtPath(folder).found)
        return refused(Messages::fileMissing());

    // Read before the album's rows go: its own movies may lie in its folder too.
    FileSet kept;
    if (!kept.addMovieFiles())
        return databaseError();

    switch (Catalog::deleteAlbum(albumName)) {
    case Catalog::AlbumDeletion::Deleted:
        break;
    case Catalog::AlbumDeletion::NoAlbum:
        return refused(Messages::rowNotFound());
    case Catalog::AlbumDeletion::Failed:
        return databaseError();
    }
    for (int pass = 0; pass < kDeletionPasses && itemAtPath(folder).found; ++pass)
        removeAlbumItem(folder, kept);
    return done();
}

bool DeleteFilesFromFolder(const QString &folder, const FileSet &kept)
{
    const int folderFd = ::open(QFile::encodeName(folder).constData(),
                                O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folderFd < 0)
        return false;
    const Item opened = itemAt(folderFd, "");
    const bool emptied = opened.found && emptyOpenFolder(folderFd, opened, kept);
    ::close(folderFd);
    return emptied;
}

Outcome trashMovieFile(const QString &path)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path) || QDir::cleanPath(path) != path)
        return refused(Messages::noFileObject());
    // A folder, or a link to one, is no movie file.
    if (QFileInfo(path).isDir())
        return refused(Messages::movieFileNotFound());

    const Trash::Result moved = Trash::moveToTrash(path);
    switch (moved.status) {
    case Trash::Status::Moved:
    case Trash::Status::MovedWriteLost:
    case Trash::Status::MovedKeptBeside:
        return done(moved.pathInTrash, trashedMessage(moved, kMovieFile));
    case Trash::Status::Missing:
    case Trash::Status::NotAFile:
        return refused(Messages::movieFileNotFound());
    case Trash::Status::Cancelled:
        return cancelled();
    case Trash::Status::Failed:
        break;
    }
    return refused(kMovieNotMoved);
}

} // namespace StoreRemoval
