#include "core/platform/Trash.h"

#include "core/platform/Clock.h"
#include "core/platform/FileSystemRef.h"
#include "core/platform/LongWork.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>

#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// How many names an item may try in one Trash: its own and numbered ones. A Trash that
// already holds this many items of one name is taken as one that takes no more.
constexpr int kNameTries = 1000;
// What follows a trashed item's name in its record's name.
constexpr char kRecordEndingText[] = ".trashinfo";
const QByteArray kRecordEnding(kRecordEndingText);
// What goes before a name in files/ for the copy written there until it is whole and takes that
// name: no longer than what follows the name in its record's name, so that it fits wherever that
// record does. Nothing but such a copy is ever made under it.
constexpr char kPartPrefix[] = ".vx-part-";
static_assert(sizeof(kPartPrefix) <= sizeof(kRecordEndingText));
// When a name is numbered or shortened, what follows its last period stays at its end, if
// it is no longer than this; a longer one is taken as part of the name.
constexpr qsizetype kLongestExtension = 32;
// A record larger than this is none of ours.
constexpr qint64 kLargestRecord = 64 * 1024;
constexpr size_t kCopyChunk = 1 << 20;
// The private name an item copied away is taken aside under, in its own folder, just before it
// is removed, followed by a random number; and how many such names are tried.
const QByteArray kAsidePrefix = QByteArrayLiteral(".vx-removing-");
constexpr int kAsideTries = 16;

Trash::CopyObserver &copyObserver()
{
    static Trash::CopyObserver observer;
    return observer;
}

void observe(Trash::CopyStep step, qint64 copied)
{
    if (const Trash::CopyObserver &observer = copyObserver())
        observer(step, copied);
}

// An open file or folder, closed when it goes.
class Fd
{
public:
    Fd() = default;
    explicit Fd(int fd)
        : m_fd(fd)
    {}
    ~Fd() { close(); }
    Fd(Fd &&other) noexcept
        : m_fd(std::exchange(other.m_fd, -1))
    {}
    Fd &operator=(Fd &&other) noexcept
    {
        if (this != &other) {
            close();
            m_fd = std::exchange(other.m_fd, -1);
        }
        return *this;
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;

    int get() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    // False when the system reports that what was written did not get through.
    bool close()
    {
        const int fd = std::exchange(m_fd, -1);
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_fd = -1;
};

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

QString joined(const QString &folder, const QString &name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// An absolute path without "." or ".." parts and without a trailing "/", so that it names
// one item whatever the current folder and whatever links lie on the way (a trailing "/"
// would name what a link points to instead of the link).
bool isPlainAbsolute(const QString &path)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path) || path.contains(QChar(0)))
        return false;
    const QStringList parts = path.split(QLatin1Char('/'));
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    }
    return true;
}

// The folder a path lies in, with every link resolved; empty when it is not there.
QString realFolderOf(const QString &path)
{
    return QFileInfo(QFileInfo(path).path()).canonicalFilePath();
}

// A folder of a Trash that the user's files may go into: a real folder (not a link) that
// the user owns. Made when missing, for the user alone.
Fd ownFolder(int parentFd, const QByteArray &name)
{
    if (::mkdirat(parentFd, name.constData(), 0700) != 0 && errno != EEXIST)
        return Fd();
    Fd folder(
            ::openat(parentFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st;
    if (!folder.isOpen() || ::fstat(folder.get(), &st) != 0 || st.st_uid != ::getuid())
        return Fd();
    return folder;
}

// A Trash ready to take items: its files/ and info/ folders open.
struct OpenTrash
{
    QString folder;
    // The top of the volume whose Trash it is, which its records' paths are relative to;
    // empty for the home Trash, whose records hold absolute paths.
    QString topdir;
    Fd files;
    Fd info;
};

std::optional<OpenTrash> openTrash(const Fd &trash, const QString &folder, const QString &topdir)
{
    if (!trash.isOpen())
        return std::nullopt;
    OpenTrash opened{
            folder, topdir, ownFolder(trash.get(), "files"), ownFolder(trash.get(), "info")};
    if (!opened.files.isOpen() || !opened.info.isOpen())
        return std::nullopt;
    return std::optional<OpenTrash>(std::move(opened));
}

// The user's data folder by the XDG base directory rules: $XDG_DATA_HOME when it is an
// absolute path, else ~/.local/share. A relative value is ignored, never read against the
// current folder, which would put the Trash wherever the application was started.
QString dataHome()
{
    const QString set = QFile::decodeName(qgetenv("XDG_DATA_HOME"));
    if (QDir::isAbsolutePath(set))
        return QDir::cleanPath(set);
    return QDir::homePath() + QStringLiteral("/.local/share");
}

// The home Trash, made when missing. Without its data folder (~/.local/share) there is no
// Trash for the desktop to show, so that is made too.
std::optional<OpenTrash> openHomeTrash()
{
    const QString data = dataHome();
    if (!QDir().mkpath(data))
        return std::nullopt;
    const Fd dataFolder(::open(encoded(data).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!dataFolder.isOpen())
        return std::nullopt;
    return openTrash(ownFolder(dataFolder.get(), "Trash"), Trash::homeTrash(), QString());
}

// The Trash of the volume whose top folder is topdir: the user's folder in an
// administrator's shared .Trash, or the user's own .Trash-<uid>. A shared .Trash counts only
// as a real folder with the sticky bit, which keeps users from taking each other's folders.
std::optional<OpenTrash> openVolumeTrash(const QString &topdir)
{
    // Only reached through, never listed: a top the user may not list still has a Trash.
    const Fd top(::open(encoded(topdir).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!top.isOpen())
        return std::nullopt;
    const QByteArray uid = QByteArray::number(::getuid());

    const Fd shared(::openat(top.get(), ".Trash", O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st;
    if (shared.isOpen() && ::fstat(shared.get(), &st) == 0 && (st.st_mode & S_ISVTX)) {
        std::optional<OpenTrash> trash =
                openTrash(ownFolder(shared.get(), uid),
                          joined(topdir, QStringLiteral(".Trash/") + QString::fromLatin1(uid)),
                          topdir);
        if (trash)
            return trash;
    }
    const QByteArray own = QByteArrayLiteral(".Trash-") + uid;
    return openTrash(ownFolder(top.get(), own), joined(topdir, QString::fromLatin1(own)), topdir);
}

// The name an item takes in files/ at its try number (1 for its own name): its name, then
// the same with ".2", ".3"... before its extension. Shortened, at a character boundary,
// when its record's name would be longer than the file system allows: the record keeps the
// whole path. Empty when no name fits.
QByteArray nameInTrash(const QByteArray &name, int number, qsizetype longestName)
{
    const qsizetype room = longestName - kRecordEnding.size();
    if (number == 1 && name.size() <= room)
        return name;
    QByteArray stem = name;
    QByteArray extension;
    const qsizetype period = name.lastIndexOf('.');
    if (period > 0 && period < name.size() - 1 && name.size() - period <= kLongestExtension) {
        stem = name.left(period);
        extension = name.mid(period);
    }
    const QByteArray counter = number > 1 ? '.' + QByteArray::number(number) : QByteArray();
    qsizetype cut = qMin(stem.size(), room - counter.size() - extension.size());
    // A UTF-8 character's later bytes are 10xxxxxx: never cut before one.
    while (cut > 0 && cut < stem.size() && (uchar(stem.at(cut)) & 0xC0) == 0x80)
        --cut;
    if (cut <= 0)
        return QByteArray();
    return stem.left(cut) + counter + extension;
}

QByteArray recordText(const QString &recordedPath)
{
    return QByteArrayLiteral("[Trash Info]\nPath=") + encoded(recordedPath).toPercentEncoding("/") +
           QByteArrayLiteral("\nDeletionDate=") +
           Clock::now().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")).toLatin1() + '\n';
}

bool writeAll(int fd, const char *bytes, size_t size)
{
    // Every turn writes at least one byte or ends.
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written <= 0)
            return false;
        bytes += written;
        size -= size_t(written);
    }
    return true;
}

// Renames, never over anything: where the file system cannot refuse to replace, it looks
// first. -1 with errno set on a failure (EEXIST when something is there).
int renameNoReplace(int fromFd, const QByteArray &from, int toFd, const QByteArray &to)
{
    if (::renameat2(fromFd, from.constData(), toFd, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return -1;
    struct stat st;
    if (::fstatat(toFd, to.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::renameat(fromFd, from.constData(), toFd, to.constData());
}

bool sameTime(const struct timespec &a, const struct timespec &b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Whether an item is still as it was looked at: the same file, of the same size, modification
// time and change time. The modification time alone can be put back after a write (a tag
// editor that keeps the file's date, rsync --inplace -t); the change time moves on with every
// write and no user can set it.
bool unchanged(const struct stat &now, const struct stat &before)
{
    return now.st_dev == before.st_dev && now.st_ino == before.st_ino &&
           now.st_size == before.st_size && sameTime(now.st_mtim, before.st_mtim) &&
           sameTime(now.st_ctim, before.st_ctim);
}

// Copies the item (a file, or a link as the link), as item describes it, to a new item to in
// toFd; never over anything (EEXIST). Runs off the window's thread. Returns the item itself,
// held open, by which its removal knows it; nothing, with errno set, when the copy cannot be
// completed, is cancelled (ECANCELED) or its item changed meanwhile (ESTALE): the copy is
// taken away again then. A file's copy is on the disk when this returns.
Fd copyItem(int fromFd,
            const QByteArray &from,
            const struct stat &item,
            int toFd,
            const QByteArray &to,
            LongWork::Progress &progress)
{
    if (S_ISLNK(item.st_mode)) {
        // The link held is the one read.
        Fd link(::openat(fromFd, from.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat opened;
        if (!link.isOpen() || ::fstat(link.get(), &opened) != 0)
            return Fd();
        if (!S_ISLNK(opened.st_mode) || !unchanged(opened, item)) {
            errno = ESTALE; // not the link that was looked at
            return Fd();
        }
        QByteArray target(qsizetype(item.st_size) + 1, '\0');
        const ssize_t length = ::readlinkat(link.get(), "", target.data(), size_t(target.size()));
        if (length < 0)
            return Fd();
        if (length >= target.size()) {
            errno = ESTALE;
            return Fd();
        }
        target.truncate(length);
        if (::symlinkat(target.constData(), toFd, to.constData()) != 0)
            return Fd();
        return link;
    }

    observe(Trash::CopyStep::Opening, 0);
    // Without blocking, and the kind taken from what was opened: another user who may write
    // in the folder can put a FIFO in the file's place, whose opening would wait for a writer
    // for ever.
    Fd in(::openat(fromFd, from.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    struct stat opened;
    if (!in.isOpen() || ::fstat(in.get(), &opened) != 0)
        return Fd();
    if (!S_ISREG(opened.st_mode) || !unchanged(opened, item)) {
        errno = ESTALE; // not the item that was looked at
        return Fd();
    }
    Fd out(::openat(
            toFd, to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!out.isOpen())
        return Fd();
    progress.setTotal(opened.st_size);
    QByteArray buffer(qsizetype(kCopyChunk), Qt::Uninitialized);
    bool copied = true;
    qint64 bytes = 0;
    // Every turn reads at least one byte or ends.
    for (;;) {
        const ssize_t got = ::read(in.get(), buffer.data(), kCopyChunk);
        if (got == 0)
            break;
        if (got < 0 || !writeAll(out.get(), buffer.constData(), size_t(got))) {
            copied = false;
            break;
        }
        bytes += got;
        progress.advance(got);
        observe(Trash::CopyStep::Copied, bytes);
        if (progress.cancelRequested()) {
            errno = ECANCELED;
            copied = false;
            break;
        }
    }
    // A file still being written (a movie being recorded) would lose what came after the
    // read: the copy counts only when the file is as it was when it was opened.
    struct stat after;
    if (copied &&
        (::fstat(in.get(), &after) != 0 || !unchanged(after, opened) || bytes != opened.st_size)) {
        errno = ESTALE;
        copied = false;
    }
    if (copied) {
        const struct timespec times[2] = {opened.st_atim, opened.st_mtim};
        ::fchmod(out.get(), opened.st_mode & 07777);
        ::futimens(out.get(), times);
        copied = ::fsync(out.get()) == 0 && out.close();
    }
    if (!copied) {
        const int error = errno;
        out.close();
        ::unlinkat(toFd, to.constData(), 0);
        errno = error;
        return Fd();
    }
    return in;
}

// Removes the item that was copied, and only it, whatever another user who may write in its
// folder puts at its name (a FIFO, a link, a device node, another file): the item at the name
// is first taken aside under a private name of the same folder, so that nothing can take its
// place between the check and the removal, and removed there only when it is the item held
// open (the same file, of the size and modification time copied). Anything else is put back
// at the name, never over what took it meanwhile (it stays aside then), and the removal fails
// (ESTALE). The change time cannot be compared there, as the rename itself moves it on; it was
// compared by the path just before. -1 with errno set on a failure.
int removeHeld(int folderFd, const QByteArray &name, int heldFd, const struct stat &copied)
{
    QByteArray aside;
    for (int attempt = 1;; ++attempt) {
        aside = kAsidePrefix + QByteArray::number(QRandomGenerator::system()->generate64(), 16);
        if (renameNoReplace(folderFd, name, folderFd, aside) == 0)
            break;
        if (errno != EEXIST)
            return -1;
        if (attempt == kAsideTries) {
            errno = EBUSY;
            return -1;
        }
    }
    struct stat st;
    struct stat held;
    if (::fstatat(folderFd, aside.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        ::fstat(heldFd, &held) != 0 || st.st_dev != held.st_dev || st.st_ino != held.st_ino ||
        st.st_size != copied.st_size || !sameTime(st.st_mtim, copied.st_mtim)) {
        renameNoReplace(folderFd, aside, folderFd, name);
        errno = ESTALE;
        return -1;
    }
    if (::unlinkat(folderFd, aside.constData(), 0) != 0) {
        const int error = errno;
        renameNoReplace(folderFd, aside, folderFd, name);
        errno = error;
        return -1;
    }
    return 0;
}

// Where a copy goes: its folder, the name it is written under and the name it then takes (the
// same when it is written under its own name), what is to be done once it is whole, before it
// takes that name, and the folders to flush once it has it.
struct CopyTarget
{
    int folder = -1;
    QByteArray part;
    QByteArray name;
    std::function<bool()> beforeNaming;
    std::vector<int> syncedFolders;
};

// The copy, then the original removed; when the original stays, so does nothing else. The
// copy takes its name only once it is whole and on the disk, and its entry (and whatever else
// is in the target's folders to flush, a move's record) is on the disk before the original
// goes, so that a crash leaves at least one of them whole; and the original goes only while
// the item under its name is still the one copied, and only that item. The copy runs on a
// thread of its own, with progress telling the waiting thread how far it got; -1 with errno
// set on a failure.
int copyThenRemove(int fromFd,
                   const QByteArray &from,
                   const struct stat &item,
                   const CopyTarget &to,
                   LongWork::Progress &progress)
{
    int result = -1;
    int error = 0;
    LongWork::run(progress, [&] {
        const Fd held = copyItem(fromFd, from, item, to.folder, to.part, progress);
        if (!held.isOpen()) {
            error = errno;
            return;
        }
        if ((to.beforeNaming && !to.beforeNaming()) ||
            (to.part != to.name && renameNoReplace(to.folder, to.part, to.folder, to.name) != 0)) {
            error = errno;
            ::unlinkat(to.folder, to.part.constData(), 0);
            return;
        }
        for (const int folder : to.syncedFolders) {
            if (::fsync(folder) != 0) {
                error = errno;
                ::unlinkat(to.folder, to.name.constData(), 0);
                return;
            }
        }
        observe(Trash::CopyStep::Whole, item.st_size);
        struct stat now;
        if (::fstatat(fromFd, from.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0 ||
            !unchanged(now, item)) {
            error = ESTALE;
        } else {
            observe(Trash::CopyStep::Removing, item.st_size);
            if (progress.cancelRequested())
                error = ECANCELED;
            else if (removeHeld(fromFd, from, held.get(), item) != 0)
                error = errno;
            else
                result = 0;
        }
        if (result != 0)
            ::unlinkat(to.folder, to.name.constData(), 0);
    });
    errno = error;
    return result;
}

bool sameItem(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether nothing lies at name in folder (a name too long for the folder names nothing).
bool nothingAt(int folderFd, const QByteArray &name)
{
    struct stat st;
    return ::fstatat(folderFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 &&
           (errno == ENOENT || errno == ENAMETOOLONG);
}

// Clears what a copy into this Trash left when it was cut short (the application killed, the
// machine down part-way): its part in files/ and the record it had reserved. Only what is
// provably that: a part (a regular file of the user's under the part naming) that is no trashed
// item (no record of its own), whose name in files/ is free, beside the record of that name,
// which no copy under way holds locked. Whatever else lies there is left as it is.
void clearCutShortCopy(const OpenTrash &trash, const QByteArray &part)
{
    const QByteArray name = part.mid(qsizetype(sizeof(kPartPrefix) - 1));
    const QByteArray recordName = name + kRecordEnding;
    struct stat partFile;
    if (::fstatat(trash.files.get(), part.constData(), &partFile, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(partFile.st_mode) || partFile.st_uid != ::getuid() ||
        !nothingAt(trash.info.get(), part + kRecordEnding) || !nothingAt(trash.files.get(), name))
        return;
    const Fd record(::openat(trash.info.get(),
                             recordName.constData(),
                             O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    struct stat recordFile;
    if (!record.isOpen() || ::fstat(record.get(), &recordFile) != 0 ||
        !S_ISREG(recordFile.st_mode) || recordFile.st_uid != ::getuid() ||
        ::flock(record.get(), LOCK_EX | LOCK_NB) != 0)
        return;
    // Looked at again under the lock, which a copy takes before it makes its part.
    struct stat st;
    if (::fstatat(trash.info.get(), recordName.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !sameItem(st, recordFile) ||
        ::fstatat(trash.files.get(), part.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !sameItem(st, partFile) || !nothingAt(trash.files.get(), name))
        return;
    if (::unlinkat(trash.files.get(), part.constData(), 0) == 0)
        ::unlinkat(trash.info.get(), recordName.constData(), 0);
}

void clearCutShortCopies(const OpenTrash &trash)
{
    const int listed = ::openat(trash.files.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *const folder = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!folder) {
        if (listed >= 0)
            ::close(listed);
        return;
    }
    QList<QByteArray> parts;
    while (const dirent *entry = ::readdir(folder)) {
        const QByteArray name(entry->d_name);
        if (name.startsWith(kPartPrefix) && name.size() > qsizetype(sizeof(kPartPrefix) - 1))
            parts << name;
    }
    ::closedir(folder);
    for (const QByteArray &part : parts)
        clearCutShortCopy(trash, part);
}

// The item to trash: the folder it lies in, open, and its name and kind there.
struct Item
{
    Fd folder;
    QByteArray name;
    struct stat st = {};
};

enum class Landing {
    Moved,
    TrashUnusable, // this Trash could not take it; another may
    ItemRefused,   // the item could not be moved out of its folder
};

// Copies the item into the Trash under name, whose record was just reserved (recordFile,
// still empty), then removes the original. The copy is written under its part name and takes
// its name only once it is whole and on the disk, its record written and on the disk just
// before: a copy cut short leaves no item under the name and no record the desktop would show,
// only its part and the empty reservation, which the next move into this Trash clears. The
// record is held locked until the move has ended: the mark of a copy under way, which is never
// cleared. -1 with errno set on a failure, and then no copy and no record is left.
int copyIntoTrash(const OpenTrash &trash,
                  const Item &item,
                  const QByteArray &name,
                  const QByteArray &recordName,
                  Fd recordFile,
                  const QByteArray &record)
{
    // Where the file system has no locks, no copy is ever taken for one cut short.
    ::flock(recordFile.get(), LOCK_EX);
    // A move that cleared what it took for a cut-short copy may have taken this record between
    // its making and its locking, for a part of this name that is none of ours: the name is
    // left alone then.
    struct stat reserved;
    struct stat st;
    if (::fstat(recordFile.get(), &reserved) != 0 ||
        ::fstatat(trash.info.get(), recordName.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !sameItem(st, reserved)) {
        errno = EEXIST;
        return -1;
    }
    int moved = -1;
    // An item of that name in files/ without a record, looked for before the copy rather than
    // found after it.
    if (::fstatat(trash.files.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
    } else if (errno == ENOENT) {
        LongWork::Progress progress(QStringLiteral("Moving \"") + QFile::decodeName(item.name) +
                                            QStringLiteral("\" to the Trash..."),
                                    true);
        // The record must outlive a crash that follows the original's removal.
        const auto writeRecord = [&] {
            return writeAll(recordFile.get(), record.constData(), size_t(record.size())) &&
                   ::fsync(recordFile.get()) == 0;
        };
        moved = copyThenRemove(item.folder.get(),
                               item.name,
                               item.st,
                               {trash.files.get(),
                                kPartPrefix + name,
                                name,
                                writeRecord,
                                {trash.files.get(), trash.info.get()}},
                               progress);
    }
    if (moved != 0) {
        const int error = errno;
        ::unlinkat(trash.info.get(), recordName.constData(), 0);
        errno = error;
    }
    return moved;
}

Landing moveInto(const OpenTrash &trash,
                 const Item &item,
                 const QString &recordedPath,
                 bool byCopy,
                 QString *landed)
{
    clearCutShortCopies(trash);
    const long limit = ::fpathconf(trash.info.get(), _PC_NAME_MAX);
    const qsizetype longestName = limit > 0 ? qsizetype(limit) : NAME_MAX;
    const QByteArray record = recordText(recordedPath);
    for (int number = 1; number <= kNameTries; ++number) {
        const QByteArray name = nameInTrash(item.name, number, longestName);
        if (name.isEmpty())
            return Landing::TrashUnusable;
        // The record is made first, only where there is none: it holds the name in files/
        // against every other program that trashes by the same rules.
        const QByteArray recordName = name + kRecordEnding;
        Fd recordFile(::openat(trash.info.get(),
                               recordName.constData(),
                               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                               0600));
        if (!recordFile.isOpen()) {
            if (errno == EEXIST)
                continue;
            return Landing::TrashUnusable;
        }
        int moved = -1;
        if (byCopy) {
            moved = copyIntoTrash(trash, item, name, recordName, std::move(recordFile), record);
        } else if (!writeAll(recordFile.get(), record.constData(), size_t(record.size())) ||
                   !recordFile.close()) {
            ::unlinkat(trash.info.get(), recordName.constData(), 0);
            return Landing::TrashUnusable;
        } else {
            moved = renameNoReplace(item.folder.get(), item.name, trash.files.get(), name);
            if (moved != 0) {
                const int error = errno;
                ::unlinkat(trash.info.get(), recordName.constData(), 0);
                errno = error;
            }
        }
        if (moved == 0) {
            *landed = joined(trash.folder, QStringLiteral("files/") + QFile::decodeName(name));
            return Landing::Moved;
        }
        const int error = errno;
        // An item of that name in files/ without a record: the next name.
        if (error == EEXIST)
            continue;
        return error == EXDEV || error == ENOSPC || error == EDQUOT ? Landing::TrashUnusable
                                                                    : Landing::ItemRefused;
    }
    return Landing::TrashUnusable;
}

// Where a trashed item lies: its Trash, the top of that Trash's volume (empty for the home
// Trash) and its name in files/.
struct TrashSpot
{
    QString folder;
    QString topdir;
    QString name;
};

std::optional<TrashSpot> spotOf(const QString &path)
{
    struct stat st;
    if (!QDir::isAbsolutePath(path) || ::lstat(encoded(path).constData(), &st) != 0)
        return std::nullopt;
    const QString files = realFolderOf(path);
    if (files.isEmpty())
        return std::nullopt;
    const QString name = QFileInfo(path).fileName();
    const QString topdir = FSRef::volumeRoot(files).path();
    const QString uid = QString::number(::getuid());
    QList<TrashSpot> trashes{{Trash::homeTrash(), QString(), name}};
    if (!topdir.isEmpty())
        trashes << TrashSpot{joined(topdir, QStringLiteral(".Trash/") + uid), topdir, name}
                << TrashSpot{joined(topdir, QStringLiteral(".Trash-") + uid), topdir, name};
    for (const TrashSpot &trash : trashes) {
        if (QFileInfo(trash.folder + QStringLiteral("/files")).canonicalFilePath() != files)
            continue;
        const QByteArray record =
                encoded(trash.folder + QStringLiteral("/info/") + name) + kRecordEnding;
        if (::lstat(record.constData(), &st) != 0 || !S_ISREG(st.st_mode))
            return std::nullopt;
        return trash;
    }
    return std::nullopt;
}

// The absolute path a trashed item's record names; empty when it names none.
QString recordedPath(const TrashSpot &spot)
{
    QFile record(spot.folder + QStringLiteral("/info/") + spot.name +
                 QString::fromLatin1(kRecordEnding));
    if (record.size() > kLargestRecord || !record.open(QIODevice::ReadOnly))
        return QString();
    for (const QByteArray &line : record.readAll().split('\n')) {
        if (!line.startsWith("Path="))
            continue;
        const QString path = QFile::decodeName(QByteArray::fromPercentEncoding(line.mid(5)));
        if (path.startsWith(QLatin1Char('/')))
            return path;
        return spot.topdir.isEmpty() || path.isEmpty() ? QString() : joined(spot.topdir, path);
    }
    return QString();
}

} // namespace

Trash::Result Trash::moveToTrash(const QString &path)
{
    Result result;
    if (!isPlainAbsolute(path))
        return result;
    const QFileInfo pathInfo(path);
    Item item;
    item.name = encoded(pathInfo.fileName());
    // A folder the user may write in but not list still lets the item go.
    item.folder =
            Fd(::open(encoded(pathInfo.path()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!item.folder.isOpen() ||
        ::fstatat(item.folder.get(), item.name.constData(), &item.st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            result.status = Status::Missing;
        return result;
    }
    if (S_ISLNK(item.st.st_mode)) {
        struct stat target;
        if (::fstatat(item.folder.get(), item.name.constData(), &target, 0) != 0) {
            result.status = Status::Missing;
            return result;
        }
    } else if (!S_ISREG(item.st.st_mode)) {
        result.status = Status::NotAFile;
        return result;
    }

    const QString folder = realFolderOf(path);
    const QString topdir = FSRef::volumeRoot(folder).path();
    if (folder.isEmpty() || topdir.isEmpty())
        return result;
    const std::optional<OpenTrash> home = openHomeTrash();
    const QString homeVolume = FSRef::volumeRoot(home ? home->folder : QDir::homePath()).path();

    QString landed;
    Landing landing = Landing::TrashUnusable;
    if (topdir == homeVolume) {
        if (home)
            landing = moveInto(*home, item, path, false, &landed);
    } else {
        // The volume's own Trash records the path from its top, so that the volume may be
        // mounted elsewhere.
        const std::optional<OpenTrash> own = openVolumeTrash(topdir);
        if (own) {
            const QString fromTop = joined(folder, pathInfo.fileName()).mid(topdir.size());
            landing = moveInto(*own,
                               item,
                               fromTop.startsWith(QLatin1Char('/')) ? fromTop.mid(1) : fromTop,
                               false,
                               &landed);
        }
        // A copy is made only when the original can then be removed.
        if (landing == Landing::TrashUnusable && home &&
            ::faccessat(item.folder.get(), ".", W_OK | X_OK, AT_EACCESS) == 0)
            landing = moveInto(*home, item, path, true, &landed);
    }
    if (landing != Landing::Moved)
        return result;
    result.status = Status::Moved;
    result.pathInTrash = landed;
    return result;
}

bool Trash::restore(const QString &pathInTrash, const QString &originalPath)
{
    if (!isPlainAbsolute(originalPath))
        return false;
    const std::optional<TrashSpot> spot = spotOf(pathInTrash);
    if (!spot)
        return false;
    const QFileInfo original(originalPath);
    const QString recorded = recordedPath(*spot);
    if (recorded.isEmpty() || (recorded != originalPath &&
                               recorded != joined(realFolderOf(originalPath), original.fileName())))
        return false;

    const Fd files(::open(encoded(spot->folder + QStringLiteral("/files")).constData(),
                          O_PATH | O_DIRECTORY | O_CLOEXEC));
    const Fd place(::open(encoded(original.path()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    const QByteArray name = encoded(spot->name);
    struct stat st;
    if (!files.isOpen() || !place.isOpen() ||
        ::fstatat(files.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    const QByteArray originalName = encoded(original.fileName());
    if (renameNoReplace(files.get(), name, place.get(), originalName) != 0) {
        if (errno != EXDEV)
            return false;
        // Put back after a command failed part-way: never cancelled, which would leave the
        // command half done.
        LongWork::Progress progress(QStringLiteral("Putting \"") + original.fileName() +
                                            QStringLiteral("\" back..."),
                                    false);
        const Fd placeToSync(::openat(place.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        std::vector<int> synced;
        if (placeToSync.isOpen())
            synced.push_back(placeToSync.get());
        // Written under its own name, which it holds meanwhile against anything else taking it.
        if (copyThenRemove(files.get(),
                           name,
                           st,
                           {place.get(), originalName, originalName, nullptr, synced},
                           progress) != 0)
            return false;
    }
    QFile::remove(spot->folder + QStringLiteral("/info/") + spot->name +
                  QString::fromLatin1(kRecordEnding));
    return true;
}

QString Trash::homeTrash()
{
    return dataHome() + QStringLiteral("/Trash");
}

bool Trash::isInTrash(const QString &path)
{
    return spotOf(path).has_value();
}

void Trash::setCopyObserver(CopyObserver observer)
{
    copyObserver() = std::move(observer);
}
