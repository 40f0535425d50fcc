#include "core/platform/Trash.h"

#include "core/platform/Clock.h"
#include "core/platform/FileStamp.h"
#include "core/platform/FileSystemRef.h"
#include "core/platform/LongWork.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>

#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/file.h>
#include <sys/inotify.h>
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
// The folder in the home Trash that holds a note for each item under such a name: a link named as
// it is, to the path the item had.
const QByteArray kNoteFolder = QByteArrayLiteral(".vx-removing");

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

// Whether an item is still as it was looked at (FileStamp), where the file system keeps a change
// time of its own (FAT and exFAT do not: there the watch below is what sees a write whose date
// was put back).
bool unchanged(const struct stat &now, const struct stat &before)
{
    return FileStamp::of(now) == FileStamp::of(before);
}

// The path of an open file or folder, as the system knows it; empty when it knows none.
QByteArray pathOfOpen(int fd)
{
    char target[PATH_MAX];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t length = ::readlink(link.constData(), target, sizeof target);
    return length > 0 && target[0] == '/' ? QByteArray(target, length) : QByteArray();
}

// What happened to one open file since it has been watched, as the system reports it: from the
// watch on, a write to it, a change of its times, mode or links, a close after writing, a rename
// or the removal of it never goes unseen, whatever the file system keeps of times. Writes
// through a mapping of the file, and writes from another machine to a network volume, are not
// reported by the system.
class ChangeWatch
{
public:
    struct Seen
    {
        int moves = 0;        // renames of the file
        int attributes = 0;   // changes of its times, mode, owner or links
        bool written = false; // a write or truncation, or a close after writing
        bool lost = false;    // the watch ended, or the system dropped what it had to say

        bool any() const { return moves > 0 || attributes > 0 || written || lost; }
    };

    explicit ChangeWatch(int fd)
        : m_inotify(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        // Through the open file's own entry, so that the watch is on that very file, whatever
        // its name names by now.
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
        m_set = m_inotify.isOpen() &&
                ::inotify_add_watch(m_inotify.get(),
                                    self.constData(),
                                    IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVE_SELF |
                                            IN_DELETE_SELF) >= 0;
    }

    bool isSet() const { return m_set; }

    // What was reported since the watch was made or last asked. The system reports a change
    // before the call that made it returns.
    Seen take()
    {
        Seen seen;
        alignas(struct inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(m_inotify.get(), buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                seen.lost = seen.lost || (got < 0 && errno != EAGAIN);
                return seen;
            }
            // Every event is whole in what one read returned.
            for (ssize_t at = 0; at + ssize_t(sizeof(struct inotify_event)) <= got;) {
                struct inotify_event event;
                std::memcpy(&event, buffer + at, sizeof event);
                if (event.mask & IN_MOVE_SELF)
                    ++seen.moves;
                if (event.mask & IN_ATTRIB)
                    ++seen.attributes;
                if (event.mask & (IN_MODIFY | IN_CLOSE_WRITE))
                    seen.written = true;
                if (event.mask & (IN_DELETE_SELF | IN_IGNORED | IN_Q_OVERFLOW | IN_UNMOUNT))
                    seen.lost = true;
                at += ssize_t(sizeof(struct inotify_event)) + ssize_t(event.len);
            }
        }
    }

private:
    Fd m_inotify;
    bool m_set = false;
};

// The item a copy was made of, held open from before its first byte was read until it is
// removed, by which its removal knows it; a file with its watch, a link (which is never
// rewritten in place) without.
struct HeldItem
{
    Fd file;
    std::optional<ChangeWatch> watch;
};

// Copies the item (a file, or a link as the link), as item describes it, to a new item to in
// toFd; never over anything (EEXIST). Runs off the window's thread. Returns the item itself,
// held open and watched; nothing, with errno set, when the copy cannot be completed, is
// cancelled (ECANCELED) or its item changed meanwhile (ESTALE), or when the file cannot be
// watched (ENOTSUP): the copy is taken away again then. A file's copy is on the disk when this
// returns.
HeldItem copyItem(int fromFd,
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
            return {};
        if (!S_ISLNK(opened.st_mode) || !unchanged(opened, item)) {
            errno = ESTALE; // not the link that was looked at
            return {};
        }
        QByteArray target(qsizetype(item.st_size) + 1, '\0');
        const ssize_t length = ::readlinkat(link.get(), "", target.data(), size_t(target.size()));
        if (length < 0)
            return {};
        if (length >= target.size()) {
            errno = ESTALE;
            return {};
        }
        target.truncate(length);
        if (::symlinkat(target.constData(), toFd, to.constData()) != 0)
            return {};
        return {std::move(link), std::nullopt};
    }

    observe(Trash::CopyStep::Opening, 0);
    // Without blocking, and the kind taken from what was opened: another user who may write
    // in the folder can put a FIFO in the file's place, whose opening would wait for a writer
    // for ever.
    Fd in(::openat(fromFd, from.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (!in.isOpen())
        return {};
    // Watched before its first byte is read: a file that cannot be watched is not taken, since
    // a write to it could then go unseen until it is removed.
    std::optional<ChangeWatch> watch(std::in_place, in.get());
    if (!watch->isSet()) {
        errno = ENOTSUP;
        return {};
    }
    struct stat opened;
    if (::fstat(in.get(), &opened) != 0)
        return {};
    if (!S_ISREG(opened.st_mode) || !unchanged(opened, item)) {
        errno = ESTALE; // not the item that was looked at
        return {};
    }
    Fd out(::openat(
            toFd, to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!out.isOpen())
        return {};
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
        // A file written meanwhile is refused at the end anyway: its copy ends as soon as that
        // is known, rather than after the rest of a large file.
        if (watch->take().any()) {
            errno = ESTALE;
            copied = false;
            break;
        }
    }
    // A file still being written (a movie being recorded) would lose what came after the
    // read: the copy counts only when the file is as it was when it was opened.
    struct stat after;
    if (copied && (::fstat(in.get(), &after) != 0 || !unchanged(after, opened) ||
                   bytes != opened.st_size || watch->take().any())) {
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
        return {};
    }
    return {std::move(in), std::move(watch)};
}

// Renames the held item, never over anything, and keeps its times where the file system moves
// them with a rename (FAT through FUSE gives it the moment of the rename as its modification
// time): they are put back on what was renamed, by its new name (fusefat loses the name of a file
// whose times are set through a file open from before its rename), and only when it is the held
// item. *timesSet tells whether they were, which the item's watch reports as a change of
// attributes. -1 with errno set when the rename fails.
int renameHeld(int fromFd,
               const QByteArray &from,
               int toFd,
               const QByteArray &to,
               int heldFd,
               bool *timesSet)
{
    *timesSet = false;
    struct stat before;
    const bool known = ::fstat(heldFd, &before) == 0;
    if (renameNoReplace(fromFd, from, toFd, to) != 0)
        return -1;
    struct stat renamed;
    if (known && ::fstatat(toFd, to.constData(), &renamed, AT_SYMLINK_NOFOLLOW) == 0 &&
        sameItem(renamed, before) && !sameTime(renamed.st_mtim, before.st_mtim)) {
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        *timesSet = ::utimensat(toFd, to.constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
    }
    return 0;
}

// The folder of the notes that name the items removals under way have taken aside, in the home
// Trash; made when asked and missing. Not open when it cannot be had.
Fd noteFolder(bool make)
{
    const Fd data(::open(encoded(dataHome()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!data.isOpen())
        return Fd();
    if (make) {
        const Fd trash = ownFolder(data.get(), "Trash");
        return trash.isOpen() ? ownFolder(trash.get(), kNoteFolder) : Fd();
    }
    Fd notes(::openat(data.get(),
                      QByteArray("Trash/" + kNoteFolder).constData(),
                      O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st;
    if (!notes.isOpen() || ::fstat(notes.get(), &st) != 0 || st.st_uid != ::getuid())
        return Fd();
    return notes;
}

// The names in a folder that begin with prefix (and are longer); none when it cannot be listed.
QList<QByteArray> namesIn(int folderFd, const QByteArray &prefix)
{
    QList<QByteArray> names;
    const int listed = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *const folder = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!folder) {
        if (listed >= 0)
            ::close(listed);
        return names;
    }
    while (const dirent *entry = ::readdir(folder)) {
        const QByteArray name(entry->d_name);
        if (name.startsWith(prefix) && name.size() > prefix.size())
            names << name;
    }
    ::closedir(folder);
    return names;
}

// The path of the item a note names, as it was before it was taken aside; empty when the note
// names none.
QByteArray notedPath(int notesFd, const QByteArray &note)
{
    QByteArray target(PATH_MAX, '\0');
    const ssize_t length =
            ::readlinkat(notesFd, note.constData(), target.data(), size_t(target.size()));
    if (length <= 0 || length >= target.size())
        return QByteArray();
    target.truncate(length);
    const qsizetype slash = target.lastIndexOf('/');
    return target.startsWith('/') && slash < target.size() - 1 ? target : QByteArray();
}

// The private name an item is taken aside under in its own folder just before it is removed
// (".vx-removing-" and a random number), with the note that names its original path, a link in
// the home Trash named as it is, written and on the disk before the item takes that name. The
// item stays in its folder: a file system through FUSE (fusefat) loses what is written through
// an open file moved to another folder. When the name goes, so does its note, once nothing lies
// under the name any more; while something does (an item that could not be put back), the note
// stays for a later put-back.
class AsideName
{
public:
    // Takes the item at name aside; nothing, with errno set, when it cannot (nothing is changed
    // then). *timesSet as renameHeld says.
    static std::unique_ptr<AsideName>
    take(int folderFd, const QByteArray &name, int heldFd, bool *timesSet)
    {
        const QByteArray folderPath = pathOfOpen(folderFd);
        Fd notes = noteFolder(true);
        if (folderPath.isEmpty() || !notes.isOpen()) {
            errno = ENOTSUP;
            return nullptr;
        }
        const QByteArray original = folderPath + '/' + name;
        // Shared with other removals until the item lies under the name its note gives: the
        // start's put-back takes away the notes of items it finds nowhere only while it holds
        // the folder alone.
        ::flock(notes.get(), LOCK_SH);
        for (int attempt = 1; attempt <= kAsideTries; ++attempt) {
            const QByteArray aside =
                    kAsidePrefix + QByteArray::number(QRandomGenerator::system()->generate64(), 16);
            if (::symlinkat(original.constData(), notes.get(), aside.constData()) != 0) {
                if (errno == EEXIST)
                    continue;
                return nullptr;
            }
            if (::fsync(notes.get()) == 0 &&
                renameHeld(folderFd, name, folderFd, aside, heldFd, timesSet) == 0) {
                ::flock(notes.get(), LOCK_UN);
                return std::unique_ptr<AsideName>(new AsideName(folderFd, aside, std::move(notes)));
            }
            const int error = errno;
            ::unlinkat(notes.get(), aside.constData(), 0);
            errno = error;
            if (error != EEXIST)
                return nullptr;
        }
        errno = EBUSY;
        return nullptr;
    }

    ~AsideName()
    {
        const int error = errno;
        if (nothingAt(m_folderFd, m_name))
            ::unlinkat(m_notes.get(), m_name.constData(), 0);
        errno = error;
    }
    AsideName(const AsideName &) = delete;
    AsideName &operator=(const AsideName &) = delete;

    const QByteArray &name() const { return m_name; }

private:
    AsideName(int folderFd, const QByteArray &name, Fd notes)
        : m_folderFd(folderFd)
        , m_name(name)
        , m_notes(std::move(notes))
    {}

    const int m_folderFd;
    const QByteArray m_name;
    Fd m_notes;
};

// The held file, removed by now, written back from the open file, for a write that came just as
// it was removed: under its private name, then renamed as it was, never over anything (while
// the name is taken it stays aside, for a later put-back). Its mode and times are the held
// file's.
void writeBack(int folderFd, const AsideName &aside, const QByteArray &name, int heldFd)
{
    struct stat held;
    if (::fstat(heldFd, &held) != 0)
        return;
    Fd out(::openat(folderFd,
                    aside.name().constData(),
                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    0600));
    if (!out.isOpen())
        return;
    QByteArray buffer(qsizetype(kCopyChunk), Qt::Uninitialized);
    off_t offset = 0;
    // Every turn reads at least one byte or ends.
    for (;;) {
        const ssize_t got = ::pread(heldFd, buffer.data(), kCopyChunk, offset);
        if (got <= 0 || !writeAll(out.get(), buffer.constData(), size_t(got)))
            break;
        offset += got;
    }
    const struct timespec times[2] = {held.st_atim, held.st_mtim};
    ::fchmod(out.get(), held.st_mode & 07777);
    ::futimens(out.get(), times);
    ::fsync(out.get());
    bool timesSet = false;
    renameHeld(folderFd, aside.name(), folderFd, name, out.get(), &timesSet);
}

// Removes the item that was copied, and only it, whatever another user who may write in its
// folder puts at its name (a FIFO, a link, a device node, another file), and only while nothing
// has changed it since it was opened: it is first taken aside under its private name, so that
// nothing can take its place between the last look and the removal, held locked meanwhile, and
// removed there only when it is the very item held open, and untouched. Anything else at its
// name is put back, never over what took the name meanwhile (it stays aside then), and the
// removal fails (ESTALE), as it does when the user cancels (ECANCELED): the item is where it
// was, under its name, with its times. Should a write come in the moment of the removal itself,
// the file is written back under its name from the held file, and the removal fails. -1 with
// errno set on a failure.
int removeHeld(int folderFd,
               const QByteArray &name,
               HeldItem &held,
               const LongWork::Progress &progress)
{
    ChangeWatch *const watch = held.watch ? &*held.watch : nullptr;
    // Locked for as long as it may lie aside, so that no put-back takes it meanwhile. Where
    // another program holds it locked, or the file system has no locks, a put-back could: the
    // item is then no longer the one under the private name, and stays.
    ::flock(held.file.get(), LOCK_EX | LOCK_NB);
    if (watch && watch->take().any()) {
        errno = ESTALE;
        return -1;
    }
    bool timesSet = false;
    const std::unique_ptr<AsideName> aside =
            AsideName::take(folderFd, name, held.file.get(), &timesSet);
    if (!aside)
        return -1;
    const int ownChanges = timesSet ? 1 : 0;
    const auto putBack = [&](int error) {
        renameHeld(folderFd, aside->name(), folderFd, name, held.file.get(), &timesSet);
        errno = error;
        return -1;
    };
    observe(Trash::CopyStep::SetAside, 0);
    struct stat st;
    struct stat heldNow;
    if (::fstatat(folderFd, aside->name().constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        ::fstat(held.file.get(), &heldNow) != 0 || !sameItem(st, heldNow))
        return putBack(ESTALE);
    // Moved once, by the rename above, and its times put back by it where they moved: nothing
    // else.
    if (watch) {
        const ChangeWatch::Seen seen = watch->take();
        if (seen.moves != 1 || seen.attributes != ownChanges || seen.written || seen.lost)
            return putBack(ESTALE);
    }
    if (progress.cancelRequested())
        return putBack(ECANCELED);
    observe(Trash::CopyStep::Deleting, 0);
    if (::unlinkat(folderFd, aside->name().constData(), 0) != 0)
        return putBack(errno);
    // The removal of a name changes the file's links, which its watch reports: that change of
    // its attributes is ours; a write is not.
    if (watch) {
        const ChangeWatch::Seen seen = watch->take();
        if (seen.written || seen.lost) {
            writeBack(folderFd, *aside, name, held.file.get());
            errno = ESTALE;
            return -1;
        }
    }
    return 0;
}

// Puts back what a removal cut short (the application killed, the machine down) left aside in
// the folder under asideName, as its note in notesFd says: only what is provably such a leftover
// of ours, a regular file of the user's under that naming, in the folder the note names, that
// no removal under way holds locked; under the name the note gives, only when nothing is there,
// never through a link. Its note goes with it. False when it stays.
bool putBackAside(int folderFd, int notesFd, const QByteArray &asideName)
{
    const QByteArray original = notedPath(notesFd, asideName);
    const qsizetype slash = original.lastIndexOf('/');
    if (original.isEmpty() || original.left(qMax(slash, qsizetype(1))) != pathOfOpen(folderFd))
        return false;
    const QByteArray name = original.mid(slash + 1);
    const Fd item(::openat(
            folderFd, asideName.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    struct stat file;
    struct stat st;
    bool timesSet = false;
    if (!item.isOpen() || ::fstat(item.get(), &file) != 0 || !S_ISREG(file.st_mode) ||
        file.st_uid != ::getuid() || ::flock(item.get(), LOCK_EX | LOCK_NB) != 0 ||
        ::fstatat(folderFd, asideName.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !sameItem(st, file) ||
        renameHeld(folderFd, asideName, folderFd, name, item.get(), &timesSet) != 0)
        return false;
    ::unlinkat(notesFd, asideName.constData(), 0);
    return true;
}

// Puts back, in the folder, whatever removals cut short left aside there.
void putBackAsideIn(int folderFd)
{
    const QList<QByteArray> asideNames = namesIn(folderFd, kAsidePrefix);
    if (asideNames.isEmpty())
        return;
    const Fd notes = noteFolder(false);
    if (!notes.isOpen())
        return;
    for (const QByteArray &asideName : asideNames)
        putBackAside(folderFd, notes.get(), asideName);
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
// it is still the item copied, unchanged since it was opened, and only that item. The copy runs
// on a thread of its own, with progress telling the waiting thread how far it got; -1 with errno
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
        HeldItem held = copyItem(fromFd, from, item, to.folder, to.part, progress);
        if (!held.file.isOpen()) {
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
            !unchanged(now, item) || (held.watch && held.watch->take().any())) {
            error = ESTALE;
        } else {
            observe(Trash::CopyStep::Removing, item.st_size);
            if (progress.cancelRequested())
                error = ECANCELED;
            else if (removeHeld(fromFd, from, held, progress) != 0)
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
    for (const QByteArray &part : namesIn(trash.files.get(), QByteArray(kPartPrefix)))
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
    Cancelled,     // the user stopped the copy: the item is where it was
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
        if (error == ECANCELED)
            return Landing::Cancelled;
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
    // What an earlier move from this folder left aside when it was cut short goes back first: it
    // may be the very item.
    if (item.folder.isOpen())
        putBackAsideIn(item.folder.get());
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
    if (landing == Landing::Cancelled)
        result.status = Status::Cancelled;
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

void Trash::putBackSetAside()
{
    const Fd notes = noteFolder(false);
    if (!notes.isOpen())
        return;
    // Held alone, no removal is between writing a note and taking its item aside: a note whose
    // item is nowhere is then one whose removal has ended.
    const bool alone = ::flock(notes.get(), LOCK_EX | LOCK_NB) == 0;
    for (const QByteArray &note : namesIn(notes.get(), kAsidePrefix)) {
        const QByteArray original = notedPath(notes.get(), note);
        if (original.isEmpty())
            continue;
        const qsizetype slash = original.lastIndexOf('/');
        const Fd folder(::open(original.left(qMax(slash, qsizetype(1))).constData(),
                               O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (folder.isOpen() ? !putBackAside(folder.get(), notes.get(), note) &&
                                      nothingAt(folder.get(), note)
                            : errno == ENOENT) {
            if (alone)
                ::unlinkat(notes.get(), note.constData(), 0);
        }
    }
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
