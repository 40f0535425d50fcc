#include "core/platform/LongWork.h"
#include "core/platform/Trash.h"
#include "support/FatVolume.h"
#include "support/FileBlocks.h"
#include "support/Leases.h"
#include "support/SanitizerBuild.h"
#include "support/TestEnv.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QUrl>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Every flush to the disk, rename and removal of the test process, logged while a test asks
// for it, so that it sees in which order a move makes its copy durable and removes the
// original. The calls go on to the system unchanged, but for the flush of an item a test chose
// to fail, as a failing disk's does, and a lock after which a test chose to act.
namespace {

struct DiskEvent
{
    QByteArray what; // "fsync", "rename" (path: where to) or "unlink"
    QString path;
    dev_t device = 0;
    ino_t inode = 0;
};

std::atomic<bool> g_logDisk = false;
std::mutex g_diskLogLock;
QList<DiskEvent> g_diskLog;

QString pathOfFd(int fd)
{
    char target[PATH_MAX];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t length = ::readlink(link.constData(), target, sizeof target);
    return length > 0 ? QFile::decodeName(QByteArray(target, length)) : QString();
}

QString pathAt(int folderFd, const char *name)
{
    if (name[0] == '/')
        return QFile::decodeName(name);
    const QString folder = folderFd == AT_FDCWD ? QDir::currentPath() : pathOfFd(folderFd);
    return folder + QLatin1Char('/') + QFile::decodeName(name);
}

void logDisk(const QByteArray &what, const QString &path, int fd = -1)
{
    DiskEvent event{what, path};
    struct stat st;
    if (fd >= 0 && ::fstat(fd, &st) == 0) {
        event.device = st.st_dev;
        event.inode = st.st_ino;
    }
    const std::lock_guard<std::mutex> lock(g_diskLogLock);
    g_diskLog << event;
}

// The item whose every flush fails (EIO) while g_failFlush is set, and how many did.
std::atomic<bool> g_failFlush = false;
QString g_failingFlushOf; // under g_diskLogLock
std::atomic<int> g_flushesFailed = 0;

bool flushFails(int fd)
{
    if (!g_failFlush)
        return false;
    const QString path = pathOfFd(fd);
    const std::lock_guard<std::mutex> lock(g_diskLogLock);
    return path == g_failingFlushOf;
}

// What a test does once a lock was taken (fd, operation), while g_actAfterLock is set: a test
// that acts after a lock takes that lock on its own thread.
std::atomic<bool> g_actAfterLock = false;
std::function<void(int fd, int operation)> g_afterLock;

// What a test does just before a name is removed (folder, name), while g_actBeforeUnlink is set,
// on the thread that removes it.
std::atomic<bool> g_actBeforeUnlink = false;
std::function<void(int folderFd, const char *name)> g_beforeUnlink;

} // namespace

extern "C" int fsync(int fd)
{
    if (g_logDisk)
        logDisk("fsync", pathOfFd(fd), fd);
    if (flushFails(fd)) {
        ++g_flushesFailed;
        errno = EIO;
        return -1;
    }
    return int(::syscall(SYS_fsync, fd));
}

extern "C" int unlinkat(int folderFd, const char *name, int flags) noexcept
{
    if (g_logDisk)
        logDisk("unlink", pathAt(folderFd, name));
    if (g_actBeforeUnlink)
        g_beforeUnlink(folderFd, name);
    return int(::syscall(SYS_unlinkat, folderFd, name, flags));
}

// A file system that, as FAT through FUSE (fusefat) does, gives the next file renamed the moment
// of the rename as its modification time, and shows the times from before the rename at the first
// look after it: set by the test, for one rename.
namespace {

struct StaleRename
{
    std::mutex lock;
    bool armed = false;
    bool pending = false;
    dev_t device = 0;
    ino_t inode = 0;
    struct timespec accessed = {};
    struct timespec modified = {};
};

StaleRename &staleRename()
{
    static StaleRename stale;
    return stale;
}

void armStaleRename()
{
    StaleRename &stale = staleRename();
    const std::lock_guard<std::mutex> lock(stale.lock);
    stale.armed = true;
    stale.pending = false;
}

int renamedAsFusefatDoes(int fromFd, const char *from, int toFd, const char *to, unsigned flags)
{
    StaleRename &stale = staleRename();
    const std::lock_guard<std::mutex> lock(stale.lock);
    struct stat before;
    const bool staled =
            stale.armed &&
            ::syscall(SYS_newfstatat, fromFd, from, &before, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(before.st_mode);
    const int renamed = int(::syscall(SYS_renameat2, fromFd, from, toFd, to, flags));
    if (renamed != 0 || !staled)
        return renamed;
    const int error = errno;
    const struct timespec now[2] = {{0, UTIME_NOW}, {0, UTIME_NOW}};
    ::syscall(SYS_utimensat, toFd, to, now, AT_SYMLINK_NOFOLLOW);
    stale.armed = false;
    stale.pending = true;
    stale.device = before.st_dev;
    stale.inode = before.st_ino;
    stale.accessed = before.st_atim;
    stale.modified = before.st_mtim;
    errno = error;
    return renamed;
}

} // namespace

extern "C" int
renameat2(int fromFd, const char *from, int toFd, const char *to, unsigned int flags) noexcept
{
    if (g_logDisk)
        logDisk("rename", pathAt(toFd, to));
    return renamedAsFusefatDoes(fromFd, from, toFd, to, flags);
}

extern "C" int fstatat(int folderFd, const char *name, struct stat *st, int flags) noexcept
{
    const int looked = int(::syscall(SYS_newfstatat, folderFd, name, st, flags));
    StaleRename &stale = staleRename();
    const std::lock_guard<std::mutex> lock(stale.lock);
    if (looked == 0 && stale.pending && st->st_dev == stale.device && st->st_ino == stale.inode) {
        stale.pending = false;
        st->st_atim = stale.accessed;
        st->st_mtim = stale.modified;
    }
    return looked;
}

extern "C" int renameat(int fromFd, const char *from, int toFd, const char *to) noexcept
{
    return renameat2(fromFd, from, toFd, to, 0);
}

extern "C" int flock(int fd, int operation) noexcept
{
    const int result = int(::syscall(SYS_flock, fd, operation));
    if (result == 0 && g_actAfterLock)
        g_afterLock(fd, operation);
    return result;
}

namespace {

QString dataHome()
{
    return TestEnv::home() + QStringLiteral("/.local/share");
}

QString homeTrash()
{
    return dataHome() + QStringLiteral("/Trash");
}

// Where the home Trash keeps the notes of removals under way.
QString noteFolder()
{
    return homeTrash() + QStringLiteral("/.vx-removing");
}

// The folder the test process runs in; a move that went astray lands under it.
QString workingFolder()
{
    return TestEnv::scratch() + QStringLiteral("/working");
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A fresh folder for one test's own files, outside the Trash.
QString freshFolder(const QString &name)
{
    const QString folder = TestEnv::scratch() + QLatin1Char('/') + name;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder;
}

bool itemExists(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(
            QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

// Where the record of an item in a Trash's files/ folder lies.
QString recordOf(const QString &pathInTrash)
{
    const QFileInfo item(pathInTrash);
    const QString trash = QFileInfo(item.absolutePath()).path();
    return trash + QStringLiteral("/info/") + item.fileName() + QStringLiteral(".trashinfo");
}

// The key=value lines of a Trash record, with its header line under "header".
QMap<QString, QString> record(const QString &pathInTrash)
{
    const QString text = QString::fromUtf8(readFile(recordOf(pathInTrash)));
    QMap<QString, QString> values;
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (!lines.isEmpty())
        values.insert(QStringLiteral("header"), lines.first());
    for (const QString &line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0)
            values.insert(line.left(eq), line.mid(eq + 1));
    }
    return values;
}

// A move that never ends fails the test instead of hanging it: the move runs on a thread of
// its own and is waited for this long at most (a thread that never ends is left to the
// process's end).
constexpr std::chrono::seconds kMoveLimit(20);

std::optional<Trash::Result> moveWithinLimit(const QString &path)
{
    const auto promise = std::make_shared<std::promise<Trash::Result>>();
    std::future<Trash::Result> moved = promise->get_future();
    std::thread([promise, path] { promise->set_value(Trash::moveToTrash(path)); }).detach();
    if (moved.wait_for(kMoveLimit) != std::future_status::ready)
        return std::nullopt;
    return moved.get();
}

// Rewrites the first byte of the open file in place and puts its times back as they were, as a
// tag editor that keeps the file's date does. The change time the system sets then is not the
// one the file had, even where the clock moves on in coarse steps; where the file system keeps
// no change time of its own (FAT, exFAT: it reads as the modification time), the file then
// looks as it did before, but for its bytes.
void rewriteKeepingTime(int fd, const struct stat &before)
{
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    for (int i = 0; i < 2000; ++i) {
        ::pwrite(fd, "x", 1, 0);
        ::futimens(fd, times);
        struct stat now;
        if (::fstat(fd, &now) != 0 || now.st_ctim.tv_sec != before.st_ctim.tv_sec ||
            now.st_ctim.tv_nsec != before.st_ctim.tv_nsec ||
            (now.st_ctim.tv_sec == now.st_mtim.tv_sec &&
             now.st_ctim.tv_nsec == now.st_mtim.tv_nsec))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// A file another program holds open for writing (and reading, so that it may map it), from before
// a move until it lets it go.
struct OpenForWriting
{
    explicit OpenForWriting(const QString &path)
        : fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC))
    {}
    ~OpenForWriting() { letGo(); }
    OpenForWriting(const OpenForWriting &) = delete;
    OpenForWriting &operator=(const OpenForWriting &) = delete;

    void letGo()
    {
        if (fd >= 0)
            ::close(std::exchange(fd, -1));
    }

    int fd;
};

// An item's modification time, to the nanosecond; (-1, -1) when nothing is there.
std::pair<qint64, qint64> modifiedOf(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0
                   ? std::pair(qint64(st.st_mtim.tv_sec), qint64(st.st_mtim.tv_nsec))
                   : std::pair(qint64(-1), qint64(-1));
}

// Moments one thread tells and another waits for: a step of a move held until the test lets it
// go, a cancel asked for once the move wants it.
class Moments
{
public:
    void tell(const QString &moment)
    {
        {
            const std::lock_guard<std::mutex> lock(m_lock);
            m_told.insert(moment);
        }
        m_changed.notify_all();
    }

    // Waits until one of these is told; the first of them that was.
    QString waitFor(const QStringList &moments)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        QString told;
        m_changed.wait(lock, [&] {
            for (const QString &moment : moments) {
                if (m_told.contains(moment)) {
                    told = moment;
                    return true;
                }
            }
            return false;
        });
        return told;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    QSet<QString> m_told;
};

// What the waiting thread saw of a move's progress by its end.
struct ProgressSeen
{
    qint64 done = -1;
    qint64 total = -1;
};

// The waiter a window would be: it asks the move to stop once the move tells "cancel wanted",
// tells "cancel asked" then, and notes how far the move got by its end.
void installCancellingWaiter(Moments &moments, ProgressSeen &seen)
{
    LongWork::setWaiter([&moments, &seen](LongWork::Progress &progress) {
        progress.whenFinished([&moments] { moments.tell(QStringLiteral("finished")); });
        if (moments.waitFor({QStringLiteral("cancel wanted"), QStringLiteral("finished")}) ==
            QStringLiteral("cancel wanted")) {
            progress.requestCancel();
            moments.tell(QStringLiteral("cancel asked"));
            moments.waitFor({QStringLiteral("finished")});
        }
        seen.done = progress.done();
        seen.total = progress.total();
    });
}

// How much of a file a copy takes in one part: what a copy has done by its first look.
constexpr qint64 kCopyPart = 1 << 20;
// A program that writes to every copy made of its file after its removal.
constexpr int kWritesOn = INT_MAX;

// The kinds of volume a file is copied from into the home Trash.
const QStringList kCopiedFrom = {
        QStringLiteral("tmpfs"), QStringLiteral("FAT"), QStringLiteral("exFAT")};

// A volume whose files the home Trash takes by copy, the volume having no Trash the user may
// use: a tmpfs whose own Trash is another user's folder, or a FAT or exFAT volume (through FUSE,
// as a memory card is mounted) where a file lies at the name of its Trash.
class CopySource
{
public:
    CopySource(const QString &kind, const QString &folder, qint64 bytes)
    {
        if (kind == QLatin1String("tmpfs")) {
            m_shared.emplace(folder, bytes);
            m_set = m_shared->isSet();
            m_reason = m_shared->reason();
            return;
        }
        m_fat.emplace(kind == QLatin1String("FAT") ? FatVolume::Kind::Fat : FatVolume::Kind::ExFat,
                      folder,
                      bytes);
        if (!m_fat->isSet()) {
            m_reason = QStringLiteral("No %1 volume here: ").arg(kind) + m_fat->reason();
            return;
        }
        m_set = TestEnv::writeFile(
                folder + QStringLiteral("/.Trash-") + QString::number(::getuid()), "no Trash");
        if (!m_set)
            m_reason = QStringLiteral("The %1 volume's Trash cannot be blocked").arg(kind);
    }

    bool isSet() const { return m_set; }
    QString reason() const { return m_reason; }

private:
    std::optional<CopyingVolume> m_shared;
    std::optional<FatVolume> m_fat;
    bool m_set = false;
    QString m_reason;
};

// A movie of these bytes in a fresh folder of its own on a volume of this kind (one of
// kCopiedFrom) and size, whose files the home Trash takes by copy. Nothing is written where the
// volume is not set: a test skips then with its reason.
struct MovieToCopy
{
    MovieToCopy(const QString &kind,
                const QString &folderName,
                const QByteArray &movieBytes,
                const QString &name = QStringLiteral("a.mov"),
                qint64 volumeBytes = 64 * 1024 * 1024)
        : folder(freshFolder(folderName))
        , volume(kind, folder, volumeBytes)
        , path(folder + QLatin1Char('/') + name)
        , bytes(movieBytes)
        , written(volume.isSet() && TestEnv::writeFile(path, bytes))
    {
        if (written)
            ::stat(QFile::encodeName(path).constData(), &file);
    }

    const QString folder;
    const CopySource volume;
    const QString path;
    const QByteArray bytes;
    const bool written;
    // The movie as written, by which a lease on it shows.
    struct stat file = {};
};

// What the home Trash's files/ and info/ hold, by name: what a move left there shows against
// the listing from before it.
struct TrashListing
{
    QStringList files;
    QStringList info;

    static TrashListing now()
    {
        return {entries(homeTrash() + QStringLiteral("/files")),
                entries(homeTrash() + QStringLiteral("/info"))};
    }

    // This listing with an item of this name in files/ and its record in info/.
    TrashListing with(const QString &name) const
    {
        TrashListing after{QStringList(files) << name,
                           QStringList(info) << name + QStringLiteral(".trashinfo")};
        after.files.sort();
        after.info.sort();
        return after;
    }

    bool operator==(const TrashListing &) const = default;
};

// A movie to copy, its folder and the home Trash as they are before a move.
struct LeftAsItWas
{
    explicit LeftAsItWas(const MovieToCopy &movie)
        : movie(movie)
        , date(modifiedOf(movie.path))
        , folder(entries(movie.folder))
        , trash(TrashListing::now())
    {}

    const MovieToCopy &movie;
    const std::pair<qint64, qint64> date;
    const QStringList folder;
    const TrashListing trash;
};

char *toString(const TrashListing &listing)
{
    return QTest::toString(QStringLiteral("files/ [%1], info/ [%2]")
                                   .arg(listing.files.join(QStringLiteral(", ")),
                                        listing.info.join(QStringLiteral(", "))));
}

QDateTime toSeconds(const QDateTime &moment)
{
    QDateTime t = moment;
    t.setTime(QTime(moment.time().hour(), moment.time().minute(), moment.time().second()));
    return t;
}

// Moves path into the Trash in a process of its own, which is killed (as the application killed
// or the machine down would cut the move short) once the copying thread reaches a step where
// stopsAt answers true; prepare runs in that process before the move, beforeKill in this one once
// the step is reached. Whether the move reached such a step and was killed there.
bool moveKilledAt(const QString &path,
                  const std::function<void()> &prepare,
                  const std::function<bool(Trash::CopyStep step, qint64 copied)> &stopsAt,
                  const std::function<void()> &beforeKill = nullptr)
{
    int stopped[2];
    if (::pipe(stopped) != 0)
        return false;
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        ::close(stopped[0]);
        if (prepare)
            prepare();
        Trash::setCopyObserver([&stopped, &stopsAt](Trash::CopyStep step, qint64 copied) {
            if (!stopsAt(step, copied))
                return;
            const char told = 's';
            if (::write(stopped[1], &told, 1) == 1)
                for (;;)
                    ::pause();
        });
        Trash::moveToTrash(path);
        ::_exit(0);
    }
    ::close(stopped[1]);
    // Told once the step is reached; nothing to read once the move ended without it.
    char told = 0;
    ssize_t got;
    do
        got = ::read(stopped[0], &told, 1);
    while (got < 0 && errno == EINTR);
    if (got == 1 && beforeKill)
        beforeKill();
    ::kill(child, SIGKILL);
    int status = 0;
    const bool reaped = ::waitpid(child, &status, 0) == child;
    ::close(stopped[0]);
    return got == 1 && reaped && WIFSIGNALED(status);
}

// The items of a folder under the private names of a move's own files.
QStringList ourItemsIn(const QString &folder)
{
    return entries(folder).filter(QRegularExpression(QStringLiteral("^\\.vx-")));
}

// What a test does once, on the thread that removes it, in the very moment a name that begins with
// prefix is first removed from folder (at the path it is given): by default the item a move took
// aside under its private name, after the move's last look.
class BeforeRemoval
{
public:
    BeforeRemoval(const QString &folder,
                  std::function<void(const QString &path)> act,
                  const QByteArray &prefix = ".vx-removing-")
    {
        g_beforeUnlink = [this, folder, act, prefix](int folderFd, const char *name) {
            if (m_acted || !QByteArray(name).startsWith(prefix) ||
                pathOfFd(folderFd) != QFileInfo(folder).canonicalFilePath())
                return;
            m_acted = true;
            act(folder + QLatin1Char('/') + QFile::decodeName(name));
        };
        g_actBeforeUnlink = true;
    }
    ~BeforeRemoval()
    {
        g_actBeforeUnlink = false;
        g_beforeUnlink = nullptr;
    }
    BeforeRemoval(const BeforeRemoval &) = delete;
    BeforeRemoval &operator=(const BeforeRemoval &) = delete;

private:
    std::atomic<bool> m_acted = false;
};

} // namespace

class TestTrash : public QObject
{
    Q_OBJECT

    QString m_startFolder;

    // A refused move: the movie, its folder and the home Trash as they were before it, and
    // nothing of the move left anywhere.
    static void verifyRefused(const Trash::Result &result, const LeftAsItWas &before)
    {
        QCOMPARE(result.status, Trash::Status::Failed);
        QVERIFY(result.pathInTrash.isEmpty());
        QCOMPARE(readFile(before.movie.path), before.movie.bytes);
        QCOMPARE(modifiedOf(before.movie.path), before.date);
        QCOMPARE(entries(before.movie.folder), before.folder);
        QCOMPARE(TrashListing::now(), before.trash);
        QVERIFY(entries(noteFolder()).isEmpty());
        verifyNothingAstray();
    }

    // The movie's copy in the home Trash as it was made, whole, with its record, beside what the
    // Trash held before.
    static void verifyCopyInTrash(const MovieToCopy &movie, const TrashListing &before)
    {
        const QString name = QFileInfo(movie.path).fileName();
        const QString trashed = ::homeTrash() + QStringLiteral("/files/") + name;
        QCOMPARE(TrashListing::now(), before.with(name));
        QCOMPARE(readFile(trashed), movie.bytes);
        QCOMPARE(record(trashed).value(QStringLiteral("Path")),
                 QString::fromLatin1(QUrl::toPercentEncoding(movie.path, "/")));
    }

    // The movie whole as last written beside its name, as a.2.mov, the file another program made
    // at its name ("newcomer") left there, its copy as it was in the Trash with its record, and
    // nothing else of the move anywhere.
    static void verifyKeptBeside(const MovieToCopy &movie,
                                 const QByteArray &lastWritten,
                                 const QStringList &folderBefore,
                                 const TrashListing &trashBefore)
    {
        QCOMPARE(readFile(movie.folder + QStringLiteral("/a.2.mov")), lastWritten);
        QCOMPARE(readFile(movie.path), QByteArray("newcomer"));
        QStringList folderAfter = QStringList(folderBefore) << QStringLiteral("a.2.mov");
        folderAfter.sort();
        QCOMPARE(entries(movie.folder), folderAfter);
        verifyCopyInTrash(movie, trashBefore);
        QVERIFY(entries(noteFolder()).isEmpty());
        verifyNothingAstray();
    }

    // Nothing of a move may be left in the working folder.
    static void verifyNothingAstray()
    {
        QVERIFY2(entries(workingFolder()).isEmpty(),
                 qPrintable(entries(workingFolder()).join(QLatin1Char(' '))));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_startFolder = QDir::currentPath();
        QVERIFY(QDir().mkpath(workingFolder()));
        QVERIFY(QDir::setCurrent(workingFolder()));
    }

    void cleanupTestCase() { QDir::setCurrent(m_startFolder); }

    void cleanup()
    {
        Trash::setCopyObserver(nullptr);
        LongWork::setWaiter(nullptr);
        QDir(::homeTrash()).removeRecursively();
        // Emptied, not removed: the process keeps running in it.
        for (const QString &entry : entries(workingFolder())) {
            const QString path = workingFolder() + QLatin1Char('/') + entry;
            // QDir takes a file for a folder already gone.
            const QFileInfo item(path);
            if (item.isDir() && !item.isSymLink())
                QDir(path).removeRecursively();
            else
                QFile::remove(path);
        }
    }

    void homeTrash() { QCOMPARE(Trash::homeTrash(), ::homeTrash()); }

    void lands_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "a.mov";
        QTest::newRow("blanks") << "My Holiday 2026.mp4";
        QTest::newRow("accents") << QString::fromUtf8("été à Zürich.mkv");
        QTest::newRow("percent") << "50%25 off #1.avi";
        QTest::newRow("hidden") << ".hidden.mov";
        QTest::newRow("quotes") << "Tom's \"best\".m4v";
    }

    // The file lies in the home Trash's files/ folder under its own name, with a record
    // that holds its original path, URL-escaped, and the moment it was trashed.
    void lands()
    {
        QFETCH(QString, name);
        const QString folder = freshFolder(QStringLiteral("lands"));
        const QString path = folder + QLatin1Char('/') + name;
        QVERIFY(TestEnv::writeFile(path, "movie bytes"));
        struct stat original;
        QCOMPARE(::lstat(QFile::encodeName(path).constData(), &original), 0);

        const QDateTime before = toSeconds(QDateTime::currentDateTime());
        const Trash::Result result = Trash::moveToTrash(path);
        const QDateTime after = QDateTime::currentDateTime();

        QCOMPARE(result.status, Trash::Status::Moved);
        QVERIFY(result.moved());
        QCOMPARE(result.pathInTrash, ::homeTrash() + QStringLiteral("/files/") + name);
        QVERIFY(!itemExists(path));
        // Renamed, not copied: a copy would need the room of the file twice over.
        struct stat trashed;
        QCOMPARE(::lstat(QFile::encodeName(result.pathInTrash).constData(), &trashed), 0);
        QCOMPARE(trashed.st_ino, original.st_ino);
        QCOMPARE(trashed.st_dev, original.st_dev);
        QCOMPARE(readFile(result.pathInTrash), QByteArray("movie bytes"));
        QVERIFY(Trash::isInTrash(result.pathInTrash));

        const QMap<QString, QString> info = record(result.pathInTrash);
        QCOMPARE(info.value(QStringLiteral("header")), QStringLiteral("[Trash Info]"));
        QCOMPARE(info.value(QStringLiteral("Path")),
                 QString::fromLatin1(QUrl::toPercentEncoding(path, "/")));
        QCOMPARE(QUrl::fromPercentEncoding(info.value(QStringLiteral("Path")).toLatin1()), path);
        const QDateTime deleted = QDateTime::fromString(info.value(QStringLiteral("DeletionDate")),
                                                        QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
        QVERIFY2(deleted.isValid(), qPrintable(info.value(QStringLiteral("DeletionDate"))));
        QVERIFY(deleted >= before && deleted <= after);
        verifyNothingAstray();
    }

    // Two files of the same name: the second gets a name of its own in the Trash, and the
    // first one's entry and record stay as they were.
    void nameClash()
    {
        const QString one = freshFolder(QStringLiteral("clash/one"));
        const QString two = freshFolder(QStringLiteral("clash/two"));
        QVERIFY(TestEnv::writeFile(one + QStringLiteral("/same.mov"), "first"));
        QVERIFY(TestEnv::writeFile(two + QStringLiteral("/same.mov"), "second"));

        const Trash::Result first = Trash::moveToTrash(one + QStringLiteral("/same.mov"));
        const Trash::Result second = Trash::moveToTrash(two + QStringLiteral("/same.mov"));
        QVERIFY(first.moved());
        QVERIFY(second.moved());
        QVERIFY(first.pathInTrash != second.pathInTrash);
        QCOMPARE(QFileInfo(second.pathInTrash).absolutePath(), ::homeTrash() + "/files");
        QCOMPARE(readFile(first.pathInTrash), QByteArray("first"));
        QCOMPARE(readFile(second.pathInTrash), QByteArray("second"));
        QCOMPARE(record(first.pathInTrash).value(QStringLiteral("Path")),
                 one + QStringLiteral("/same.mov"));
        QCOMPARE(record(second.pathInTrash).value(QStringLiteral("Path")),
                 two + QStringLiteral("/same.mov"));
    }

    void unrecordedItemOfTheSameName_data()
    {
        QTest::addColumn<bool>("acrossVolumes");
        QTest::newRow("moved by a rename") << false;
        QTest::newRow("copied from another volume") << true;
    }

    // An item in files/ without a record (left there by another program) keeps its name:
    // the file takes the next one, and the only record made names the file's path against
    // the file itself.
    void unrecordedItemOfTheSameName()
    {
        QFETCH(bool, acrossVolumes);
        const QString folder = freshFolder(QStringLiteral("unrecorded name"));
        std::optional<CopyingVolume> volume;
        if (acrossVolumes) {
            volume.emplace(folder);
            if (!volume->isSet())
                QSKIP(qPrintable(volume->reason()));
        }
        const QString path = folder + QStringLiteral("/orphaned.mov");
        QVERIFY(TestEnv::writeFile(path, "mine"));
        const QString files = ::homeTrash() + QStringLiteral("/files");
        QVERIFY(QDir().mkpath(files));
        QVERIFY(TestEnv::writeFile(files + QStringLiteral("/orphaned.mov"), "unrecorded"));
        QStringList infoAfter = entries(::homeTrash() + QStringLiteral("/info"))
                                << QStringLiteral("orphaned.2.mov.trashinfo");
        infoAfter.sort();

        const std::optional<Trash::Result> result = moveWithinLimit(path);
        QVERIFY2(result, "the move did not end");
        QCOMPARE(result->status, Trash::Status::Moved);
        QCOMPARE(result->pathInTrash, files + QStringLiteral("/orphaned.2.mov"));
        QCOMPARE(readFile(result->pathInTrash), QByteArray("mine"));
        QCOMPARE(readFile(files + QStringLiteral("/orphaned.mov")), QByteArray("unrecorded"));
        QCOMPARE(entries(::homeTrash() + QStringLiteral("/info")), infoAfter);
        QCOMPARE(record(result->pathInTrash).value(QStringLiteral("Path")),
                 QString::fromLatin1(QUrl::toPercentEncoding(path, "/")));
        QVERIFY(!itemExists(path));

        QVERIFY(QFile::remove(files + QStringLiteral("/orphaned.mov")));
        QVERIFY(QFile::remove(result->pathInTrash));
        QVERIFY(QFile::remove(recordOf(result->pathInTrash)));
    }

    void xdgDataHome_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("trash");
        const QString elsewhere = TestEnv::scratch() + QStringLiteral("/data home");
        QTest::newRow("absolute") << QFile::encodeName(elsewhere) << elsewhere + "/Trash";
        QTest::newRow("relative") << QByteArray("relative/share") << ::homeTrash();
        QTest::newRow("empty") << QByteArray() << ::homeTrash();
    }

    // The home Trash lies in $XDG_DATA_HOME only when that is an absolute path; otherwise in
    // ~/.local/share. A relative one is ignored, never read against the current folder.
    void xdgDataHome()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, trash);
        const QString path = freshFolder(QStringLiteral("data home test")) + "/xdg.mov";
        QVERIFY(TestEnv::writeFile(path, "xdg"));
        const QByteArray before = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", value);
        const QString homeTrash = Trash::homeTrash();
        const Trash::Result result = Trash::moveToTrash(path);
        qputenv("XDG_DATA_HOME", before);

        QCOMPARE(homeTrash, trash);
        QCOMPARE(result.status, Trash::Status::Moved);
        QCOMPARE(result.pathInTrash, trash + QStringLiteral("/files/xdg.mov"));
        QCOMPARE(readFile(result.pathInTrash), QByteArray("xdg"));
        verifyNothingAstray();
        QVERIFY(QFile::remove(result.pathInTrash));
        QVERIFY(QFile::remove(recordOf(result.pathInTrash)));
    }

    // Without the data folder (~/.local/share) the Trash is made first, and the file goes
    // into it, not into a files/ folder under the working folder.
    void missingDataFolder()
    {
        QVERIFY(QDir(dataHome()).removeRecursively());
        QVERIFY(!QFileInfo::exists(dataHome()));
        const QString path = freshFolder(QStringLiteral("nodata")) + QStringLiteral("/a.mov");
        QVERIFY(TestEnv::writeFile(path, "bytes"));

        const Trash::Result result = Trash::moveToTrash(path);
        QCOMPARE(result.status, Trash::Status::Moved);
        QCOMPARE(result.pathInTrash, ::homeTrash() + QStringLiteral("/files/a.mov"));
        QCOMPARE(readFile(result.pathInTrash), QByteArray("bytes"));
        QCOMPARE(record(result.pathInTrash).value(QStringLiteral("Path")), path);
        QCOMPARE(QFileInfo(::homeTrash()).permissions() & (QFile::ReadGroup | QFile::WriteGroup |
                                                           QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());
        verifyNothingAstray();
    }

    // When the data folder cannot be made the file stays where it is.
    void dataFolderCannotBeMade()
    {
        QVERIFY(QDir(dataHome()).removeRecursively());
        QVERIFY(TestEnv::writeFile(dataHome(), "a file where the folder should be"));
        const QString path = freshFolder(QStringLiteral("blocked")) + QStringLiteral("/a.mov");
        QVERIFY(TestEnv::writeFile(path, "bytes"));

        const Trash::Result result = Trash::moveToTrash(path);
        QFile::remove(dataHome());
        QCOMPARE(result.status, Trash::Status::Failed);
        QVERIFY(result.pathInTrash.isEmpty());
        QCOMPARE(readFile(path), QByteArray("bytes"));
        verifyNothingAstray();
    }

    void symbolicLink_data()
    {
        QTest::addColumn<bool>("toFolder");
        QTest::addColumn<bool>("acrossVolumes");
        QTest::newRow("link to a file") << false << false;
        QTest::newRow("link to a folder") << true << false;
        QTest::newRow("link to a file, copied from another volume") << false << true;
    }

    // Trashing a link trashes the link; what it points to stays where it is, untouched.
    void symbolicLink()
    {
        QFETCH(bool, toFolder);
        QFETCH(bool, acrossVolumes);
        const QString outside = freshFolder(QStringLiteral("outside"));
        const QString target = toFolder ? outside : outside + QStringLiteral("/target.mov");
        if (!toFolder)
            QVERIFY(TestEnv::writeFile(target, "target bytes"));
        else
            QVERIFY(TestEnv::writeFile(outside + QStringLiteral("/inside.mov"), "inside"));
        const QString links = freshFolder(QStringLiteral("links"));
        std::optional<CopyingVolume> volume;
        if (acrossVolumes) {
            volume.emplace(links);
            if (!volume->isSet())
                QSKIP(qPrintable(volume->reason()));
        }
        const QStringList linksBefore = entries(links);
        const QString link = links + QStringLiteral("/link.mov");
        QVERIFY(QFile::link(target, link));

        const std::optional<Trash::Result> moved = moveWithinLimit(link);
        QVERIFY2(moved, "the move did not end");
        const Trash::Result &result = *moved;
        QCOMPARE(result.status, Trash::Status::Moved);
        QVERIFY(!itemExists(link));
        QCOMPARE(entries(links), linksBefore);
        QCOMPARE(QFileInfo(result.pathInTrash).path(), ::homeTrash() + QStringLiteral("/files"));
        const QFileInfo trashed(result.pathInTrash);
        QVERIFY(trashed.isSymLink());
        QCOMPARE(trashed.symLinkTarget(), target);
        QCOMPARE(record(result.pathInTrash).value(QStringLiteral("Path")), link);
        if (toFolder) {
            QCOMPARE(entries(outside), QStringList{QStringLiteral("inside.mov")});
            QCOMPARE(readFile(outside + QStringLiteral("/inside.mov")), QByteArray("inside"));
        } else {
            QCOMPARE(readFile(target), QByteArray("target bytes"));
            QVERIFY(!QFileInfo(target).isSymLink());
        }
    }

    // A link whose target is gone names no file.
    void danglingLink()
    {
        const QString link = freshFolder(QStringLiteral("dangling")) + QStringLiteral("/l.mov");
        QVERIFY(QFile::link(TestEnv::scratch() + QStringLiteral("/nowhere.mov"), link));
        QCOMPARE(Trash::moveToTrash(link).status, Trash::Status::Missing);
        QVERIFY(QFileInfo(link).isSymLink());
    }

    void cannotBeMoved_data()
    {
        QTest::addColumn<bool>("readOnlyMount");
        QTest::newRow("immutable file") << false;
        QTest::newRow("read-only volume") << true;
    }

    // A file the file system refuses to move stays where it is, and the Trash holds
    // neither it nor a record of it.
    void cannotBeMoved()
    {
        QFETCH(bool, readOnlyMount);
        const QString folder = freshFolder(QStringLiteral("stuck"));
        const QString path = folder + QStringLiteral("/stuck.mov");
        QVERIFY(TestEnv::writeFile(path, "bytes"));
        const QStringList trashBefore = entries(::homeTrash() + QStringLiteral("/files"));

        Trash::Result result;
        if (readOnlyMount) {
            ReadOnlyFolder block(folder);
            if (!block.isSet())
                QSKIP(qPrintable(QStringLiteral("No read-only volume here: ") + block.reason()));
            result = Trash::moveToTrash(path);
            QCOMPARE(readFile(path), QByteArray("bytes"));
        } else {
            ImmutableFile block(path);
            if (!block.isSet())
                QSKIP(qPrintable(QStringLiteral("No immutable file here: ") + block.reason()));
            result = Trash::moveToTrash(path);
        }
        QCOMPARE(result.status, Trash::Status::Failed);
        QVERIFY(result.pathInTrash.isEmpty());
        QCOMPARE(readFile(path), QByteArray("bytes"));
        QCOMPARE(entries(::homeTrash() + QStringLiteral("/files")), trashBefore);
        QVERIFY(!entries(::homeTrash() + QStringLiteral("/info"))
                         .contains(QStringLiteral("stuck.mov.trashinfo")));
        QVERIFY(!itemExists(folder + QStringLiteral("/.Trash-") + QString::number(::getuid())));
        verifyNothingAstray();
    }

    // A file on a volume of its own goes to that volume's Trash, which counts as a Trash.
    void otherVolume()
    {
        const QString folder = freshFolder(QStringLiteral("volume"));
        const QString path = folder + QStringLiteral("/far.mov");
        QVERIFY(TestEnv::writeFile(path, "far"));
        BoundFolder volume(folder, false);
        if (!volume.isSet())
            QSKIP(qPrintable(QStringLiteral("No volume of its own here: ") + volume.reason()));

        const Trash::Result result = Trash::moveToTrash(path);
        QCOMPARE(result.status, Trash::Status::Moved);
        QCOMPARE(result.pathInTrash,
                 folder + QStringLiteral("/.Trash-") + QString::number(::getuid()) +
                         QStringLiteral("/files/far.mov"));
        QVERIFY(Trash::isInTrash(result.pathInTrash));
        QCOMPARE(readFile(result.pathInTrash), QByteArray("far"));
        // A volume's own Trash records the path from the volume's top.
        QCOMPARE(record(result.pathInTrash).value(QStringLiteral("Path")),
                 QStringLiteral("far.mov"));
        QVERIFY(!itemExists(path));
    }

    void hostileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("245 bytes") << QString(241, QLatin1Char('a')) + QStringLiteral(".mp4");
        QTest::newRow("246 bytes") << QString(242, QLatin1Char('a')) + QStringLiteral(".mp4");
        QTest::newRow("255 bytes") << QString(251, QLatin1Char('a')) + QStringLiteral(".mp4");
        // Three bytes each: 250 bytes in all.
        QTest::newRow("82 CJK characters") << QString(82, QChar(0x6620)) + QStringLiteral(".mp4");
        QTest::newRow("line break") << QStringLiteral("summer\nholiday.mp4");
    }

    // Whatever its name, a file goes to the Trash, in bounded time, under a name whose record
    // fits the file system: its own when it fits, else a shortened one that keeps its
    // extension and whole characters. A second file of the same name gets a name of its own.
    // Each record is three lines and holds the whole original path.
    void hostileNames()
    {
        QFETCH(QString, name);
        QStringList landed;
        for (const QString &folderName : {QStringLiteral("first"), QStringLiteral("second")}) {
            const QString path =
                    freshFolder(QStringLiteral("hostile/") + folderName) + QLatin1Char('/') + name;
            QVERIFY(TestEnv::writeFile(path, folderName.toUtf8()));

            const std::optional<Trash::Result> result = moveWithinLimit(path);
            QVERIFY2(result, "the move did not end");
            QCOMPARE(result->status, Trash::Status::Moved);
            QVERIFY(!itemExists(path));
            QCOMPARE(readFile(result->pathInTrash), folderName.toUtf8());
            const QFileInfo trashed(result->pathInTrash);
            QCOMPARE(trashed.path(), ::homeTrash() + QStringLiteral("/files"));
            const QByteArray nameBytes = QFile::encodeName(trashed.fileName());
            QVERIFY2(nameBytes.size() + qsizetype(strlen(".trashinfo")) <= 255,
                     qPrintable(QString::number(nameBytes.size())));
            QCOMPARE(QString::fromUtf8(nameBytes).toUtf8(), nameBytes);
            QVERIFY(trashed.fileName().endsWith(QStringLiteral(".mp4")));
            if (landed.isEmpty() && QFile::encodeName(name).size() <= 245)
                QCOMPARE(trashed.fileName(), name);

            const QList<QByteArray> lines = readFile(recordOf(result->pathInTrash)).split('\n');
            QCOMPARE(lines.size(), 4); // the last line ends the record
            QCOMPARE(lines.at(0), QByteArray("[Trash Info]"));
            QVERIFY(lines.at(1).startsWith("Path="));
            QCOMPARE(QFile::decodeName(QByteArray::fromPercentEncoding(lines.at(1).mid(5))), path);
            if (name.contains(QLatin1Char('\n')))
                QVERIFY(lines.at(1).contains("%0A"));
            QVERIFY(lines.at(2).startsWith("DeletionDate="));
            QVERIFY(lines.at(3).isEmpty());
            QVERIFY(Trash::isInTrash(result->pathInTrash));
            landed << result->pathInTrash;
        }
        QVERIFY(landed.first() != landed.last());
    }

    void recordCannotBeWritten_data()
    {
        QTest::addColumn<QString>("blocked");
        QTest::newRow("info is a file") << "info";
        QTest::newRow("files is a file") << "files";
    }

    // A home Trash that cannot take a record or a file: the move ends, in bounded time, as
    // failed, and the file stays where it is.
    void recordCannotBeWritten()
    {
        QFETCH(QString, blocked);
        QVERIFY(QDir(::homeTrash()).removeRecursively());
        QVERIFY(QDir().mkpath(::homeTrash()));
        QVERIFY(TestEnv::writeFile(::homeTrash() + QLatin1Char('/') + blocked, "not a folder"));
        const QString path = freshFolder(QStringLiteral("unrecorded")) + QStringLiteral("/") +
                             QString(242, QLatin1Char('b')) + QStringLiteral(".mp4");
        QVERIFY(TestEnv::writeFile(path, "bytes"));

        const std::optional<Trash::Result> result = moveWithinLimit(path);
        QVERIFY(QFile::remove(::homeTrash() + QLatin1Char('/') + blocked));
        QVERIFY2(result, "the move did not end");
        QCOMPARE(result->status, Trash::Status::Failed);
        QVERIFY(result->pathInTrash.isEmpty());
        QCOMPARE(readFile(path), QByteArray("bytes"));
        // At most the Trash's other folder, made and left empty.
        for (const QString &folder : entries(::homeTrash()))
            QVERIFY(entries(::homeTrash() + QLatin1Char('/') + folder).isEmpty());
        verifyNothingAstray();
    }

    void volumeTrash_data()
    {
        QTest::addColumn<QString>("arrange");
        // Where the file lands: a Trash of the volume, the home Trash, or nowhere ("").
        QTest::addColumn<QString>("trash");
        const QString uid = QString::number(::getuid());
        QTest::newRow("no Trash yet") << ""
                                      << ".Trash-" + uid;
        QTest::newRow("a shared .Trash") << "shared"
                                         << ".Trash/" + uid;
        QTest::newRow("a shared .Trash without the sticky bit") << "shared, not sticky"
                                                                << ".Trash-" + uid;
        QTest::newRow("a shared .Trash that is a link") << "shared link"
                                                        << ".Trash-" + uid;
        QTest::newRow("another user's folder in the shared .Trash") << "shared, foreign"
                                                                    << ".Trash-" + uid;
        QTest::newRow("another user's .Trash-<uid>") << "foreign"
                                                     << "home";
        QTest::newRow("a .Trash-<uid> that is a link") << "own link"
                                                       << "home";
        QTest::newRow("another user's .Trash-<uid>, the file immutable") << "foreign, immutable"
                                                                         << "";
    }

    // A file on a volume every user writes in (as /tmp): it goes to that volume's Trash only
    // when that Trash is a real folder the user owns, in a shared .Trash only when that is a
    // real folder with the sticky bit; otherwise it is copied into the home Trash and then
    // removed, or, when it cannot be removed, stays with no copy left behind. It can be put
    // back from wherever it went.
    void volumeTrash()
    {
        QFETCH(QString, arrange);
        QFETCH(QString, trash);
        const QString volume = freshFolder(QStringLiteral("shared volume"));
        const SharedVolume mounted(volume);
        if (!mounted.isSet())
            QSKIP(qPrintable(QStringLiteral("No volume of its own here: ") + mounted.reason()));
        const QString uid = QString::number(::getuid());
        const QByteArray foreignTrash = QFile::encodeName(
                volume + (arrange.startsWith(QStringLiteral("shared")) ? "/.Trash/" + uid
                                                                       : "/.Trash-" + uid));
        const QString elsewhere = volume + QStringLiteral("/elsewhere");
        QVERIFY(QDir().mkpath(elsewhere));
        if (arrange.startsWith(QStringLiteral("shared"))) {
            const QString shared = arrange == QStringLiteral("shared link")
                                           ? elsewhere
                                           : volume + QStringLiteral("/.Trash");
            QVERIFY(QDir().mkpath(shared));
            QCOMPARE(::chmod(QFile::encodeName(shared).constData(),
                             arrange == QStringLiteral("shared, not sticky") ? 0777 : 01777),
                     0);
            if (shared == elsewhere)
                QVERIFY(QFile::link(elsewhere, volume + QStringLiteral("/.Trash")));
        }
        if (arrange.contains(QStringLiteral("foreign"))) {
            QCOMPARE(::mkdir(foreignTrash.constData(), 0777), 0);
            QString notGiven;
            if (!giveToAnotherUser(QFile::decodeName(foreignTrash), &notGiven))
                QSKIP(qPrintable(QStringLiteral("No folder of another user here: ") + notGiven));
            QCOMPARE(::chmod(foreignTrash.constData(), 0777), 0);
        } else if (arrange == QStringLiteral("own link")) {
            QVERIFY(QFile::link(elsewhere, volume + QStringLiteral("/.Trash-") + uid));
        }
        const QString path = volume + QStringLiteral("/movies/a.mov");
        QVERIFY(QDir().mkpath(volume + QStringLiteral("/movies")));
        QVERIFY(TestEnv::writeFile(path, "shared bytes"));
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0644), 0);
        const struct timespec modified = {1234567890, 123456789};
        const struct timespec times[2] = {modified, modified};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
        const QStringList homeBefore = entries(::homeTrash() + QStringLiteral("/files"));

        std::optional<Trash::Result> result;
        {
            std::optional<ImmutableFile> stuck;
            if (arrange.endsWith(QStringLiteral("immutable"))) {
                stuck.emplace(path);
                if (!stuck->isSet())
                    QSKIP(qPrintable(QStringLiteral("No immutable file here: ") + stuck->reason()));
            }
            result = moveWithinLimit(path);
        }
        QVERIFY2(result, "the move did not end");

        // Whatever happened, nothing went into another user's folder or through a link.
        if (arrange.contains(QStringLiteral("foreign"))) {
            struct stat st;
            QCOMPARE(::lstat(foreignTrash.constData(), &st), 0);
            QCOMPARE(st.st_uid, uid_t(12345));
            QVERIFY(entries(QFile::decodeName(foreignTrash)).isEmpty());
        }
        QVERIFY(entries(elsewhere).isEmpty());

        if (trash.isEmpty()) {
            QCOMPARE(result->status, Trash::Status::Failed);
            QCOMPARE(readFile(path), QByteArray("shared bytes"));
            QCOMPARE(entries(::homeTrash() + QStringLiteral("/files")), homeBefore);
            QVERIFY(!entries(::homeTrash() + QStringLiteral("/info"))
                             .contains(QStringLiteral("a.mov.trashinfo")));
            return;
        }
        QCOMPARE(result->status, Trash::Status::Moved);
        QVERIFY(!itemExists(path));
        QCOMPARE(readFile(result->pathInTrash), QByteArray("shared bytes"));
        QVERIFY(Trash::isInTrash(result->pathInTrash));
        if (trash == QStringLiteral("home")) {
            QCOMPARE(QFileInfo(result->pathInTrash).path(),
                     ::homeTrash() + QStringLiteral("/files"));
            QCOMPARE(record(result->pathInTrash).value(QStringLiteral("Path")),
                     QString::fromLatin1(QUrl::toPercentEncoding(path, "/")));
        } else {
            const QString folder = volume + QLatin1Char('/') + trash;
            QCOMPARE(result->pathInTrash, folder + QStringLiteral("/files/a.mov"));
            QCOMPARE(record(result->pathInTrash).value(QStringLiteral("Path")),
                     QStringLiteral("movies/a.mov"));
            struct stat st;
            QCOMPARE(::lstat(QFile::encodeName(folder).constData(), &st), 0);
            QVERIFY(S_ISDIR(st.st_mode));
            QCOMPARE(st.st_uid, ::getuid());
            QCOMPARE(st.st_mode & 077, mode_t(0));
        }

        // A copy keeps the file's mode and modification time, there and back.
        const auto modeOf = [](const QString &item) {
            struct stat st;
            return ::lstat(QFile::encodeName(item).constData(), &st) == 0 ? st.st_mode & 07777
                                                                          : mode_t(0);
        };
        const auto modifiedOf = [](const QString &item) {
            struct stat st;
            return ::lstat(QFile::encodeName(item).constData(), &st) == 0
                           ? std::pair(qint64(st.st_mtim.tv_sec), qint64(st.st_mtim.tv_nsec))
                           : std::pair(qint64(-1), qint64(-1));
        };
        const std::pair kept(qint64(modified.tv_sec), qint64(modified.tv_nsec));
        QCOMPARE(modeOf(result->pathInTrash), mode_t(0644));
        QCOMPARE(modifiedOf(result->pathInTrash), kept);
        QVERIFY(Trash::restore(result->pathInTrash, path));
        QCOMPARE(readFile(path), QByteArray("shared bytes"));
        QCOMPARE(modeOf(path), mode_t(0644));
        QCOMPARE(modifiedOf(path), kept);
        QVERIFY(!itemExists(result->pathInTrash));
        QVERIFY(!itemExists(recordOf(result->pathInTrash)));
    }

    // A copy into the home Trash that runs out of room part-way: the file stays where it is,
    // and the home Trash holds what it held, no part of the copy and no record of it.
    void copyFailsPartWay()
    {
        const MovieToCopy movie(QStringLiteral("tmpfs"),
                                QStringLiteral("volume of a big file"),
                                QByteArray(3 * 1024 * 1024, 'b'),
                                QStringLiteral("big.mov"));
        if (!movie.volume.isSet())
            QSKIP(qPrintable(movie.volume.reason()));
        QVERIFY(movie.written);

        // The home Trash on a volume of 1 MiB, holding an earlier item.
        QVERIFY(QDir(::homeTrash()).removeRecursively());
        QVERIFY(QDir().mkpath(::homeTrash()));
        const SharedVolume small(::homeTrash(), 1024 * 1024);
        if (!small.isSet())
            QSKIP(qPrintable(QStringLiteral("No small volume here: ") + small.reason()));
        for (const QString &folder : {QStringLiteral("/files"), QStringLiteral("/info")})
            QVERIFY(QDir().mkpath(::homeTrash() + folder));
        QVERIFY(TestEnv::writeFile(::homeTrash() + QStringLiteral("/files/earlier.mov"), "e"));
        QVERIFY(TestEnv::writeFile(::homeTrash() + QStringLiteral("/info/earlier.mov.trashinfo"),
                                   "[Trash Info]\nPath=/earlier.mov\n"));

        const std::optional<Trash::Result> result = moveWithinLimit(movie.path);
        QVERIFY2(result, "the move did not end");
        QCOMPARE(result->status, Trash::Status::Failed);
        QCOMPARE(readFile(movie.path), movie.bytes);
        QCOMPARE(TrashListing::now(), TrashListing().with(QStringLiteral("earlier.mov")));
        QCOMPARE(readFile(::homeTrash() + QStringLiteral("/files/earlier.mov")), QByteArray("e"));
        verifyNothingAstray();
    }

    void copyRefused_data()
    {
        QTest::addColumn<QString>("volume");
        QTest::addColumn<QString>("meanwhile");
        // When it happens: as the copy opens the file, after its first part, or once the copy
        // is whole and on the disk, before the file is removed.
        QTest::addColumn<Trash::CopyStep>("when");
        const Trash::CopyStep opening = Trash::CopyStep::Opening;
        const Trash::CopyStep copying = Trash::CopyStep::Copied;
        const Trash::CopyStep copied = Trash::CopyStep::Whole;
        for (const QString &volume : kCopiedFrom) {
            const auto row = [&volume](const char *what) -> QTestData & {
                return QTest::addRow("%s: %s", qPrintable(volume), what) << volume;
            };
            // FAT and exFAT hold no FIFO.
            if (volume == QLatin1String("tmpfs"))
                row("a FIFO put in the file's place") << "fifo" << opening;
            row("the file grows") << "grows" << copying;
            row("the file rewritten at the same size") << "rewritten" << copying;
            // As a tag editor that keeps the file's date does, or rsync --inplace -t.
            row("the file rewritten in place, its time put back")
                    << "rewritten, time put back" << copying;
            row("the file rewritten in place just after the copy, its time put back")
                    << "rewritten, time put back" << copied;
            row("another file put in its place") << "replaced" << copying;
            row("another file of the same size and time put in its place")
                    << "replaced alike" << copying;
            row("the user cancels") << "cancelled" << copying;
            row("the user cancels once the copy is whole") << "cancelled" << copied;
        }
    }

    // A file copied into the home Trash from another volume (one that keeps change times, or
    // FAT or exFAT, which keep none of their own): whatever happens to it while it is copied or
    // just after, the move ends, as failed, and when the user cancels, as cancelled. The Trash
    // holds neither a copy nor a record, and the path holds what was last put there, with the
    // date it was last given. A change or a cancel stops the copying at once, not at the end of the
    // file. A file written meanwhile is one on a volume without leases, seen by its watch and
    // stamp: where the move holds a lease, an open for writing waits for the move
    // (openedForWritingDuringTheMove).
    void copyRefused()
    {
        QFETCH(QString, volume);
        QFETCH(QString, meanwhile);
        QFETCH(Trash::CopyStep, when);
        std::optional<NoLeases> noLeases;
        if (meanwhile == "grows" || meanwhile.startsWith(QStringLiteral("rewritten")))
            noLeases.emplace();
        // Several parts of the copy.
        const MovieToCopy movie(volume,
                                QStringLiteral("volume of a changing file"),
                                QByteArray(6 * 1024 * 1024 + 17, 'm'));
        if (!movie.volume.isSet())
            QSKIP(qPrintable(movie.volume.reason()));
        QVERIFY(movie.written);
        const QByteArray encodedPath = QFile::encodeName(movie.path);
        struct stat original;
        QCOMPARE(::lstat(encodedPath.constData(), &original), 0);
        QVERIFY(QDir().mkpath(::homeTrash() + QStringLiteral("/files")));
        const TrashListing trashBefore = TrashListing::now();
        const QStringList folderBefore = entries(movie.folder);

        QByteArray expected = movie.bytes;
        if (meanwhile == "grows")
            expected += QByteArray(1000, 'g');
        else if (meanwhile.startsWith(QStringLiteral("rewritten")))
            expected[0] = 'x';
        else if (meanwhile == "replaced")
            expected = "replacement";
        else if (meanwhile == "replaced alike")
            expected = QByteArray(movie.bytes.size(), 'r');
        Moments moments;
        ProgressSeen seenAtEnd;
        installCancellingWaiter(moments, seenAtEnd);
        bool acted = false;
        // The date of what lies at the path once the test acted.
        std::pair<qint64, qint64> dateAfterAct = modifiedOf(movie.path);
        QList<qint64> copiedAfterAct;
        Trash::setCopyObserver([&](Trash::CopyStep step, qint64 copied) {
            if (acted && step == Trash::CopyStep::Copied)
                copiedAfterAct << copied;
            if (acted || step != when)
                return;
            acted = true;
            if (meanwhile == "fifo") {
                ::rename(encodedPath.constData(), QByteArray(encodedPath + ".away").constData());
                ::mkfifo(encodedPath.constData(), 0666);
            } else if (meanwhile == "grows") {
                QFile file(movie.path);
                if (file.open(QIODevice::Append))
                    file.write(expected.mid(movie.bytes.size()));
            } else if (meanwhile == "rewritten") {
                // Written in place, its time set apart from the first one whatever the
                // clock's steps.
                const int fd = ::open(encodedPath.constData(), O_WRONLY);
                ::pwrite(fd, "x", 1, 0);
                const struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
                ::futimens(fd, times);
                ::close(fd);
            } else if (meanwhile == "rewritten, time put back") {
                const int fd = ::open(encodedPath.constData(), O_WRONLY);
                rewriteKeepingTime(fd, original);
                ::close(fd);
            } else if (meanwhile.startsWith(QStringLiteral("replaced"))) {
                const QByteArray newPath = encodedPath + ".new";
                TestEnv::writeFile(QFile::decodeName(newPath), expected);
                const struct timespec times[2] = {original.st_atim, original.st_mtim};
                if (meanwhile == "replaced alike")
                    ::utimensat(AT_FDCWD, newPath.constData(), times, 0);
                ::rename(newPath.constData(), encodedPath.constData());
                // Again once in place: FAT through FUSE dates a file anew when it is renamed.
                if (meanwhile == "replaced alike")
                    ::utimensat(AT_FDCWD, encodedPath.constData(), times, 0);
            } else if (meanwhile == "cancelled") {
                moments.tell(QStringLiteral("cancel wanted"));
                moments.waitFor({QStringLiteral("cancel asked")});
            }
            dateAfterAct = modifiedOf(meanwhile == "fifo" ? movie.path + ".away" : movie.path);
        });

        const std::optional<Trash::Result> result = moveWithinLimit(movie.path);
        QVERIFY2(result, "the move did not end");
        QVERIFY(acted);
        QCOMPARE(result->status,
                 meanwhile == "cancelled" ? Trash::Status::Cancelled : Trash::Status::Failed);
        QVERIFY(result->pathInTrash.isEmpty());
        QCOMPARE(TrashListing::now(), trashBefore);
        if (meanwhile == "fifo") {
            struct stat st;
            QCOMPARE(::lstat(encodedPath.constData(), &st), 0);
            QVERIFY(S_ISFIFO(st.st_mode));
            QCOMPARE(readFile(movie.path + ".away"), movie.bytes);
            QCOMPARE(modifiedOf(movie.path + ".away"), dateAfterAct);
        } else {
            QCOMPARE(readFile(movie.path), expected);
            // Nothing of the move is left beside it, and it keeps its date.
            QCOMPARE(entries(movie.folder), folderBefore);
            QCOMPARE(modifiedOf(movie.path), dateAfterAct);
        }
        if (meanwhile == "replaced alike" || meanwhile == "rewritten, time put back") {
            // What the move had to see through: the same size and modification time.
            struct stat st;
            QCOMPARE(::lstat(encodedPath.constData(), &st), 0);
            QCOMPARE(st.st_size, original.st_size);
            QCOMPARE(st.st_mtim.tv_sec, original.st_mtim.tv_sec);
            QCOMPARE(st.st_mtim.tv_nsec, original.st_mtim.tv_nsec);
        }
        if (when == Trash::CopyStep::Copied && meanwhile != "fifo") {
            // Not a part more once the file was changed or the cancel asked, rather than the rest
            // of the file.
            QVERIFY2(copiedAfterAct.isEmpty(), qPrintable(QString::number(copiedAfterAct.size())));
        }
        if (meanwhile == "cancelled" && when == Trash::CopyStep::Copied) {
            QCOMPARE(seenAtEnd.total, qint64(movie.bytes.size()));
            QVERIFY2(seenAtEnd.done < seenAtEnd.total, qPrintable(QString::number(seenAtEnd.done)));
        }
        QVERIFY(entries(noteFolder()).isEmpty());
        verifyNothingAstray();
    }

    void changedWhileAside_data()
    {
        QTest::addColumn<QString>("volume");
        QTest::addColumn<QString>("meanwhile");
        // When: once the file lies aside in its private folder, before it is looked at there,
        // or once it passed that last look, as it is deleted.
        QTest::addColumn<Trash::CopyStep>("when");
        const Trash::CopyStep aside = Trash::CopyStep::SetAside;
        const Trash::CopyStep deleting = Trash::CopyStep::Deleting;
        for (const QString &volume : kCopiedFrom) {
            const auto row = [&volume](const char *what) -> QTestData & {
                return QTest::addRow("%s: %s", qPrintable(volume), what) << volume;
            };
            row("the user cancels once the file is set aside") << "cancelled" << aside;
            // FAT through FUSE (fusefat) loses what is written through a file open from before
            // a rename, whoever renames it: no row writes to a file set aside there.
            if (volume == QLatin1String("FAT"))
                continue;
            row("the file grows once set aside") << "grows" << aside;
            row("the file rewritten once set aside, its time put back")
                    << "rewritten, time put back" << aside;
            row("the file's date changed once set aside") << "dated" << aside;
            row("the file grows as it is deleted") << "grows" << deleting;
            row("the file rewritten as it is deleted, its time put back")
                    << "rewritten, time put back" << deleting;
        }
    }

    // A file copied into the home Trash from another volume without leases, held open for
    // writing by another program that writes to it once the copy is whole and the file was taken
    // aside to be removed, or in the very moment it is deleted: the move fails (or is cancelled,
    // when the user cancels then), the Trash holds neither a copy nor a record, and the file is at
    // its name with every byte written to it, its mode and the date it was last given, with
    // nothing of the move left beside it.
    void changedWhileAside()
    {
        QFETCH(QString, volume);
        QFETCH(QString, meanwhile);
        QFETCH(Trash::CopyStep, when);
        const NoLeases noLeases;
        const MovieToCopy movie(volume,
                                QStringLiteral("volume of a written file"),
                                QByteArray(1024 * 1024 + 7, 'm'));
        if (!movie.volume.isSet())
            QSKIP(qPrintable(movie.volume.reason()));
        QVERIFY(movie.written);
        // A date of its own, that no rename on the way could give it.
        const struct timespec dated[2] = {{1234567890, 0}, {1234567890, 0}};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(movie.path).constData(), dated, 0), 0);
        OpenForWriting writer(movie.path);
        QVERIFY(writer.fd >= 0);
        struct stat original;
        QCOMPARE(::fstat(writer.fd, &original), 0);
        QVERIFY(QDir().mkpath(::homeTrash() + QStringLiteral("/files")));
        const TrashListing trashBefore = TrashListing::now();
        const QStringList folderBefore = entries(movie.folder);

        QByteArray expected = movie.bytes;
        if (meanwhile == "grows")
            expected += QByteArray(1000, 'g');
        else if (meanwhile.startsWith(QStringLiteral("rewritten")))
            expected[0] = 'x';
        Moments moments;
        ProgressSeen seenAtEnd;
        installCancellingWaiter(moments, seenAtEnd);
        bool acted = false;
        // The date and mode the file was last given: a cancel gives none.
        std::pair<qint64, qint64> dateAfterAct(qint64(original.st_mtim.tv_sec),
                                               qint64(original.st_mtim.tv_nsec));
        mode_t modeAfterAct = original.st_mode & 07777;
        Trash::setCopyObserver([&](Trash::CopyStep step, qint64) {
            if (acted || step != when)
                return;
            acted = true;
            if (meanwhile == "grows") {
                ::pwrite(writer.fd,
                         expected.constData() + movie.bytes.size(),
                         1000,
                         movie.bytes.size());
            } else if (meanwhile == "rewritten, time put back") {
                rewriteKeepingTime(writer.fd, original);
            } else if (meanwhile == "dated") {
                const struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
                ::futimens(writer.fd, times);
            } else if (meanwhile == "cancelled") {
                moments.tell(QStringLiteral("cancel wanted"));
                moments.waitFor({QStringLiteral("cancel asked")});
                return;
            }
            struct stat now;
            if (::fstat(writer.fd, &now) == 0) {
                dateAfterAct = {qint64(now.st_mtim.tv_sec), qint64(now.st_mtim.tv_nsec)};
                modeAfterAct = now.st_mode & 07777;
            }
        });

        const std::optional<Trash::Result> result = moveWithinLimit(movie.path);
        // The other program is done with the file.
        writer.letGo();
        QVERIFY2(result, "the move did not end");
        QVERIFY(acted);
        QCOMPARE(result->status,
                 meanwhile == "cancelled" ? Trash::Status::Cancelled : Trash::Status::Failed);
        QVERIFY(result->pathInTrash.isEmpty());
        QCOMPARE(TrashListing::now(), trashBefore);
        QCOMPARE(readFile(movie.path), expected);
        // A file removed while it is held open stays under a hidden name of FUSE's own until
        // the file system has seen it closed.
        QTRY_COMPARE(entries(movie.folder), folderBefore);
        QCOMPARE(modifiedOf(movie.path), dateAfterAct);
        struct stat st;
        QCOMPARE(::lstat(QFile::encodeName(movie.path).constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, modeAfterAct);
        QVERIFY(entries(noteFolder()).isEmpty());
        verifyNothingAstray();
    }

    void writtenAsRemoved_data()
    {
        QTest::addColumn<QString>("volume");
        QTest::addColumn<QString>("meanwhile");
        // When: just before the file is deleted, after the last look at it, or just after.
        QTest::addColumn<Trash::CopyStep>("when");
        // Whether its volume has room for the movie as last written besides the removed file,
        // still open.
        QTest::addColumn<bool>("room");
        // How many of the write-backs the move makes from the open file after the deletion the
        // program writes to: none, the first, the first two, or every one (kWritesOn); when:
        // after their first part, growing it, or once they read it whole, in place; and how:
        // through the file, or through a shared mapping of it, which the file's watch does not
        // see.
        QTest::addColumn<int>("writtenCopies");
        QTest::addColumn<bool>("writtenOnceRead");
        QTest::addColumn<bool>("throughMapping");
        // Where the movie as last written ends: "written back" at its name, the copy in the Trash
        // kept beside it; "left at its name", written before the deletion, with nothing in the
        // Trash; or nowhere, the copy in the Trash as it was made ("copy kept").
        QTest::addColumn<QString>("ends");
        const Trash::CopyStep deleted = Trash::CopyStep::Deleted;
        for (const QString &volume : {QStringLiteral("tmpfs"), QStringLiteral("exFAT")}) {
            const auto row = [&volume](const char *what) -> QTestData & {
                return QTest::addRow("%s: %s", qPrintable(volume), what) << volume;
            };
            row("the file rewritten as it is deleted, its time put back")
                    << "rewritten, time put back" << deleted << true << 0 << false << false
                    << "written back";
            row("the file grows as it is deleted")
                    << "grows" << deleted << true << 0 << false << false << "written back";
            row("the file grows as it is deleted and as it is written back")
                    << "grows" << deleted << true << 1 << false << false << "written back";
            // Made again as often as a few writes need.
            row("the file grows as it is deleted and as it is written back twice")
                    << "grows" << deleted << true << 2 << false << false << "written back";
            row("the file grows as it is deleted and on through every write-back")
                    << "grows" << deleted << true << kWritesOn << false << false << "copy kept";
        }
        QTest::newRow(
                "tmpfs: the file grows as it is deleted and once its write-back read it whole")
                << "tmpfs"
                << "grows" << deleted << true << 1 << true << false << "written back";
        // Seen by its size and times alone.
        QTest::newRow("tmpfs: the file grows as it is deleted and is written through a mapping "
                      "once its write-back read it whole")
                << "tmpfs"
                << "grows" << deleted << true << 1 << true << true << "written back";
        // FAT through FUSE (fusefat) can no longer read a file it hid once removed, after a
        // rename of it: there is nothing to write back from, and the copy is kept, with its date.
        QTest::newRow("FAT: the file rewritten as it is deleted, its time put back")
                << "FAT"
                << "rewritten, time put back" << deleted << true << 0 << false << false
                << "copy kept";
        QTest::newRow("tmpfs: the file grows as it is deleted, no room for it")
                << "tmpfs"
                << "grows" << deleted << false << 0 << false << false << "copy kept";
        QTest::newRow("tmpfs: the file rewritten as it is deleted, no room for it")
                << "tmpfs"
                << "rewritten, time put back" << deleted << false << 0 << false << false
                << "copy kept";
        // Seen before the deletion: the file stays as it is, with nothing to write back.
        QTest::newRow("tmpfs: the file grows just before it is deleted, no room for a second copy")
                << "tmpfs"
                << "grows" << Trash::CopyStep::Deleting << false << 0 << false << false
                << "left at its name";
    }

    // A file copied into the home Trash from another volume without leases, held open for writing
    // by another program that writes to it in the very moment it is deleted, after the move's last
    // look: the file is written back under its name from the file the move holds open, with every
    // byte and the date the program last gave it, and the move fails; the copy in the Trash and
    // its record stay, as they were copied, since no watch can tell that the program is done
    // writing (a write seen by that last look leaves the file as it is, written back by nothing,
    // and nothing in the Trash). Where its volume has no room for that second copy while the
    // deleted one is still open, nothing partial is left under its name or aside, and the copy in
    // the Trash and its record stay as they were copied: moved with a write lost. A write-back the
    // program writes to while it is made, through the file or through a mapping of it, is made
    // again; while the writes go on, none takes a name. A whole copy is always left, and never a
    // mixture.
    void writtenAsRemoved()
    {
        QFETCH(QString, volume);
        QFETCH(QString, meanwhile);
        QFETCH(Trash::CopyStep, when);
        QFETCH(bool, room);
        QFETCH(int, writtenCopies);
        QFETCH(bool, writtenOnceRead);
        QFETCH(bool, throughMapping);
        QFETCH(QString, ends);
        const NoLeases noLeases;
        constexpr qint64 kMovieBytes = 2 * 1024 * 1024 + 7;
        // Room for the movie once, not twice.
        constexpr qint64 kSmallVolume = 3 * 1024 * 1024;
        const MovieToCopy movie(volume,
                                QStringLiteral("volume of a file written as it is removed"),
                                QByteArray(kMovieBytes, 'm'),
                                QStringLiteral("a.mov"),
                                room ? 64 * 1024 * 1024 : kSmallVolume);
        if (!movie.volume.isSet())
            QSKIP(qPrintable(movie.volume.reason()));
        QVERIFY(movie.written);
        QVERIFY(QDir().mkpath(::homeTrash() + QStringLiteral("/files")));
        QVERIFY(QDir().mkpath(::homeTrash() + QStringLiteral("/info")));
        const struct timespec dated[2] = {{1234567890, 0}, {1234567890, 0}};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(movie.path).constData(), dated, 0), 0);
        const std::pair<qint64, qint64> date = modifiedOf(movie.path);
        OpenForWriting writer(movie.path);
        QVERIFY(writer.fd >= 0);
        struct stat original;
        QCOMPARE(::fstat(writer.fd, &original), 0);
        const TrashListing trashBefore = TrashListing::now();
        const QStringList folderBefore = entries(movie.folder);

        QByteArray expected = movie.bytes;
        if (meanwhile == "grows")
            expected += QByteArray(1000, 'g');
        else
            expected[0] = 'x';
        bool acted = false;
        std::pair<qint64, qint64> dateAfterAct = date;
        const auto noteDate = [&] {
            struct stat now;
            if (::fstat(writer.fd, &now) == 0)
                dateAfterAct = {qint64(now.st_mtim.tv_sec), qint64(now.st_mtim.tv_nsec)};
        };
        int copiesWritten = 0;
        Trash::setCopyObserver([&](Trash::CopyStep step, qint64 copied) {
            // After the first part of a copy, whatever its size: a copy that is not stopped goes
            // on to its next part; or after its last.
            const bool writtenNow =
                    writtenOnceRead ? copied == expected.size() : copied <= kCopyPart;
            if (acted && step == Trash::CopyStep::WritingBack && copiesWritten < writtenCopies &&
                writtenNow) {
                ++copiesWritten;
                // Once the copy read it whole, in place: an end that grows would be read too.
                const QByteArray more(100, 'w');
                const qsizetype at = writtenOnceRead ? 0 : expected.size();
                if (throughMapping) {
                    void *const mapped = ::mmap(nullptr,
                                                size_t(more.size()),
                                                PROT_READ | PROT_WRITE,
                                                MAP_SHARED,
                                                writer.fd,
                                                0);
                    if (mapped != MAP_FAILED) {
                        std::memcpy(mapped, more.constData(), size_t(more.size()));
                        ::munmap(mapped, size_t(more.size()));
                    }
                } else {
                    ::pwrite(writer.fd, more.constData(), size_t(more.size()), at);
                }
                expected.replace(at, more.size(), more);
                noteDate();
                return;
            }
            if (acted || step != when)
                return;
            acted = true;
            if (meanwhile == "grows") {
                ::pwrite(writer.fd, expected.constData() + kMovieBytes, 1000, kMovieBytes);
                noteDate();
            } else {
                rewriteKeepingTime(writer.fd, original);
            }
        });

        const std::optional<Trash::Result> result = moveWithinLimit(movie.path);
        // The other program is done with the file.
        writer.letGo();
        QVERIFY2(result, "the move did not end");
        QVERIFY(acted);
        // Every copy made while the writes go on, not only the first, was written to.
        if (writtenCopies == kWritesOn)
            QVERIFY2(copiesWritten > 1, qPrintable(QString::number(copiesWritten)));
        else
            QCOMPARE(copiesWritten, writtenCopies);
        QVERIFY(entries(noteFolder()).isEmpty());
        verifyNothingAstray();
        const QString trashed = ::homeTrash() + QStringLiteral("/files/a.mov");
        if (ends != QLatin1String("copy kept")) {
            QCOMPARE(result->status, Trash::Status::Failed);
            QVERIFY(result->pathInTrash.isEmpty());
            QCOMPARE(readFile(movie.path), expected);
            QCOMPARE(modifiedOf(movie.path), dateAfterAct);
            // A file removed while it is held open stays under a hidden name of FUSE's own until
            // the file system has seen it closed.
            QTRY_COMPARE(entries(movie.folder), folderBefore);
            if (ends == QLatin1String("left at its name")) {
                QCOMPARE(TrashListing::now(), trashBefore);
                return;
            }
        } else {
            QCOMPARE(result->status, Trash::Status::MovedWriteLost);
            QVERIFY(result->moved());
            QCOMPARE(result->pathInTrash, trashed);
            // Nothing torn under its name or aside.
            QVERIFY(!itemExists(movie.path));
            QVERIFY(entries(movie.folder).filter(QStringLiteral(".vx-")).isEmpty());
            // fusefat leaves the file it hid, which it can no longer read, under names of its own.
            if (volume != QLatin1String("FAT"))
                QTRY_COMPARE(entries(movie.folder),
                             QStringList(folderBefore).filter(QStringLiteral(".Trash-")));
        }
        verifyCopyInTrash(movie, trashBefore);
        QCOMPARE(modifiedOf(trashed), date);
    }

    void nameTakenWhileAside_data()
    {
        // When the program writes, and when the name is taken: both once the file lies aside, or
        // the write in the moment of its deletion and the name taken as it is written back.
        QTest::addColumn<Trash::CopyStep>("written");
        QTest::addColumn<Trash::CopyStep>("taken");
        QTest::newRow("written and its name taken while it lies aside")
                << Trash::CopyStep::SetAside << Trash::CopyStep::SetAside;
        QTest::newRow("written as it is deleted, its name taken as it is written back")
                << Trash::CopyStep::Deleted << Trash::CopyStep::WritingBack;
    }

    // A file copied into the home Trash from another volume without leases that another program
    // writes to once it lies aside to be removed (or in the moment of its deletion), while a third
    // puts a file at its name (or as the file is written back): the move is refused, but the file
    // cannot be put back under its name. It goes beside it, under the first free numbered name,
    // whole and as last written, with its date, where the user sees it: nothing is left under a
    // private name, nor any note. The copy in the Trash stays with its record, as the one whole
    // copy that is sure, and the move says where the file as last written lies.
    void nameTakenWhileAside()
    {
        QFETCH(Trash::CopyStep, written);
        QFETCH(Trash::CopyStep, taken);
        const NoLeases noLeases;
        const MovieToCopy movie(QStringLiteral("tmpfs"),
                                QStringLiteral("volume of a file whose name is taken"),
                                QByteArray(1024 * 1024 + 3, 'm'));
        if (!movie.volume.isSet())
            QSKIP(qPrintable(movie.volume.reason()));
        QVERIFY(movie.written);
        OpenForWriting writer(movie.path);
        QVERIFY(writer.fd >= 0);
        QVERIFY(QDir().mkpath(::homeTrash() + QStringLiteral("/files")));
        const TrashListing trashBefore = TrashListing::now();
        const QStringList folderBefore = entries(movie.folder);
        const QByteArray lastWritten = movie.bytes + QByteArray(1000, 'g');
        bool wrote = false;
        bool took = false;
        std::pair<qint64, qint64> date;
        Trash::setCopyObserver([&](Trash::CopyStep step, qint64) {
            if (!wrote && step == written) {
                wrote = true;
                ::pwrite(writer.fd,
                         lastWritten.constData() + movie.bytes.size(),
                         1000,
                         movie.bytes.size());
                struct stat now;
                if (::fstat(writer.fd, &now) == 0)
                    date = {qint64(now.st_mtim.tv_sec), qint64(now.st_mtim.tv_nsec)};
            }
            if (wrote && !took && step == taken) {
                took = true;
                TestEnv::writeFile(movie.path, "newcomer");
            }
        });

        const std::optional<Trash::Result> result = moveWithinLimit(movie.path);
        writer.letGo();
        QVERIFY2(result, "the move did not end");
        QVERIFY(wrote && took);
        QCOMPARE(result->status, Trash::Status::MovedKeptBeside);
        const QString beside = movie.folder + QStringLiteral("/a.2.mov");
        QCOMPARE(result->keptAt, beside);
        QCOMPARE(result->pathInTrash, ::homeTrash() + QStringLiteral("/files/a.mov"));
        QCOMPARE(modifiedOf(beside), date);
        verifyKeptBeside(movie, lastWritten, folderBefore, trashBefore);
    }

    void nameTakenAsAWriterWaits_data()
    {
        QTest::addColumn<QString>("volume");
        // Whether the move runs on to its end, or its process is killed (the application ended)
        // while the movie lies aside, and the application's next start puts it back.
        QTest::addColumn<bool>("killed");
        for (const QString &volume : {QStringLiteral("tmpfs"), QStringLiteral("exFAT")}) {
            QTest::addRow("%s: the move goes on", qPrintable(volume)) << volume << false;
            QTest::addRow("%s: the move killed, then a start", qPrintable(volume))
                    << volume << true;
        }
    }

    // A movie copied into the home Trash from another volume, which one program asks to open for
    // writing as it lies aside, its open waiting on the lease, while another makes a new file at
    // its name. The movie cannot be put back under its name: it goes beside it, under the first
    // free numbered name, and what the first program writes once its open goes on is there, where
    // the user sees it, never under a private name. The move says where; the copy in the Trash
    // stays with its record, the movie as it was. Cut short by a kill, the next start does the
    // same.
    void nameTakenAsAWriterWaits()
    {
        QFETCH(QString, volume);
        QFETCH(bool, killed);
        const MovieToCopy movie(volume,
                                QStringLiteral("volume of a movie whose name is taken"),
                                QByteArray(2 * kCopyPart + 3, 'm'));
        if (!movie.volume.isSet())
            QSKIP(qPrintable(movie.volume.reason()));
        QVERIFY(movie.written);
        const struct stat &original = movie.file;
        QVERIFY(QDir().mkpath(::homeTrash() + QStringLiteral("/files")));
        QVERIFY(QDir().mkpath(::homeTrash() + QStringLiteral("/info")));
        const TrashListing trashBefore = TrashListing::now();
        const QStringList folderBefore = entries(movie.folder);
        const QByteArray opened("opened");

        std::future<bool> program;
        bool waited = false;
        // The first program's open, then the other's new file, once the movie lies aside.
        const auto asideThen = [&] {
            const QStringList setAside = ourItemsIn(movie.folder);
            if (setAside.isEmpty())
                return;
            program = openForWritingOnLease(movie.folder + QLatin1Char('/') + setAside.first(),
                                            opened,
                                            original,
                                            kMoveLimit,
                                            &waited);
            TestEnv::writeFile(movie.path, "newcomer");
        };
        std::optional<Trash::Result> result;
        if (killed) {
            QVERIFY2(moveKilledAt(
                             movie.path,
                             nullptr,
                             [](Trash::CopyStep step, qint64) {
                                 return step == Trash::CopyStep::SetAside;
                             },
                             asideThen),
                     "the move was not killed as the movie lay aside");
            QVERIFY2(program.valid() && waited, "the open did not wait on the lease");
            QVERIFY2(program.wait_for(kMoveLimit) == std::future_status::ready,
                     "the program's open did not end");
            Trash::putBackSetAside();
        } else {
            Trash::setCopyObserver([&](Trash::CopyStep step, qint64) {
                if (step == Trash::CopyStep::SetAside && !program.valid())
                    asideThen();
            });
            result = moveWithinLimit(movie.path);
            QVERIFY2(result, "the move did not end");
            QVERIFY2(program.valid() && waited, "the open did not wait on the lease");
            QVERIFY2(program.wait_for(kMoveLimit) == std::future_status::ready,
                     "the program's open did not end");
        }
        QVERIFY(program.get());

        if (result) {
            QCOMPARE(result->status, Trash::Status::MovedKeptBeside);
            QCOMPARE(result->keptAt, movie.folder + QStringLiteral("/a.2.mov"));
            QCOMPARE(result->pathInTrash, ::homeTrash() + QStringLiteral("/files/a.mov"));
        }
        QByteArray lastWritten = movie.bytes;
        lastWritten.replace(0, opened.size(), opened);
        verifyKeptBeside(movie, lastWritten, folderBefore, trashBefore);
    }

    void writeBackCutShort_data()
    {
        QTest::addColumn<QString>("volume");
        // What clears what the killed move left: the start, or the next move from the movie's
        // folder.
        QTest::addColumn<QString>("clearedBy");
        for (const QString &volume : {QStringLiteral("tmpfs"), QStringLiteral("exFAT")}) {
            for (const char *by : {"start", "next move"})
                QTest::addRow("%s: killed as it writes the file back, then the %s",
                              qPrintable(volume),
                              by)
                        << volume << QString::fromLatin1(by);
        }
    }

    // A move by copy into the home Trash from a volume without leases killed (the application
    // ended, the machine went down) part-way through the write-back of a movie written to in the
    // moment of its deletion. Nothing torn ever takes the movie's name: the start, or the next
    // move from the movie's folder, clears the torn write-back that its note names (and the start
    // the removal's notes). The copy in the Trash, whole with its record, is the movie.
    void writeBackCutShort()
    {
        QFETCH(QString, volume);
        QFETCH(QString, clearedBy);
        const NoLeases noLeases;
        constexpr qint64 kMovieBytes = 2 * 1024 * 1024 + 7;
        const MovieToCopy movie(volume,
                                QStringLiteral("volume of a cut-short write-back"),
                                QByteArray(kMovieBytes, 'm'));
        if (!movie.volume.isSet())
            QSKIP(qPrintable(movie.volume.reason()));
        QVERIFY(movie.written);
        const QString files = ::homeTrash() + QStringLiteral("/files");
        QVERIFY(QDir().mkpath(files));
        QVERIFY(QDir().mkpath(::homeTrash() + QStringLiteral("/info")));

        int writer = -1;
        const bool killed = moveKilledAt(
                movie.path,
                [&] { writer = ::open(QFile::encodeName(movie.path).constData(), O_WRONLY); },
                [&](Trash::CopyStep step, qint64) {
                    if (step == Trash::CopyStep::Deleted) {
                        ::pwrite(writer, "grown", 5, kMovieBytes);
                        return false;
                    }
                    return step == Trash::CopyStep::WritingBack;
                });
        QVERIFY2(killed, "the move was not killed at its step");
        const QString trashed = files + QStringLiteral("/a.mov");
        QCOMPARE(readFile(trashed), movie.bytes);
        QVERIFY(!itemExists(movie.path));
        // The torn write-back, and the notes of the removal: the item's and its write-back's.
        const QStringList torn = ourItemsIn(movie.folder);
        QCOMPARE(torn.size(), 1);
        QVERIFY2(torn.first().startsWith(QStringLiteral(".vx-writing-")), qPrintable(torn.first()));
        QCOMPARE(entries(noteFolder()).size(), 2);
        QVERIFY(entries(noteFolder()).contains(torn.first()));

        if (clearedBy == QLatin1String("start")) {
            Trash::putBackSetAside();
            QVERIFY(entries(noteFolder()).isEmpty());
        } else {
            QVERIFY(TestEnv::writeFile(movie.folder + QStringLiteral("/b.mov"), "b"));
            const std::optional<Trash::Result> next =
                    moveWithinLimit(movie.folder + QStringLiteral("/b.mov"));
            QVERIFY2(next, "the move did not end");
            QCOMPARE(next->status, Trash::Status::Moved);
            QVERIFY(!entries(noteFolder()).contains(torn.first()));
        }
        QVERIFY(!itemExists(movie.path));
        QVERIFY2(ourItemsIn(movie.folder).isEmpty(),
                 qPrintable(ourItemsIn(movie.folder).join(' ')));
        QVERIFY2(ourItemsIn(files).isEmpty(), qPrintable(ourItemsIn(files).join(' ')));
        QCOMPARE(readFile(trashed), movie.bytes);
        QCOMPARE(record(trashed).value(QStringLiteral("Path")),
                 QString::fromLatin1(QUrl::toPercentEncoding(movie.path, "/")));
        verifyNothingAstray();
    }

    void putBackBesideWriteBack_data()
    {
        // Room on the movie's volume for its write-back ("whole"), or for its first part only
        // ("part").
        QTest::addColumn<QString>("room");
        QTest::newRow("room for the write-back") << "whole";
        QTest::newRow("room for part of the write-back") << "part";
    }

    // While a move from a volume without leases writes back a movie written to in the moment of
    // its deletion, the start of another instance of the application and another move from the
    // movie's folder run their put-backs and clear what moves cut short left: neither takes the
    // half-written copy, which is no item set aside, and whose lock is held from its making. With
    // room for it, the movie ends whole at its name, as last written, beside its copy in the
    // Trash, and the move fails; without, the copy in the Trash stays as it was copied, and
    // nothing is at its name.
    void putBackBesideWriteBack()
    {
        QFETCH(QString, room);
        const bool roomForWriteBack = room == QLatin1String("whole");
        const NoLeases noLeases;
        constexpr qint64 kMovieBytes = 2 * 1024 * 1024 + 7;
        const MovieToCopy movie(QStringLiteral("tmpfs"),
                                QStringLiteral("volume of a write-back beside a put-back"),
                                QByteArray(kMovieBytes, 'm'),
                                QStringLiteral("a.mov"),
                                // Room for the movie and a half.
                                roomForWriteBack ? 64 * 1024 * 1024 : 3584 * 1024);
        if (!movie.volume.isSet())
            QSKIP(qPrintable(movie.volume.reason()));
        QVERIFY(movie.written);
        const QString other = movie.folder + QStringLiteral("/b.mov");
        QVERIFY(TestEnv::writeFile(other, "b"));
        QVERIFY(QDir().mkpath(::homeTrash() + QStringLiteral("/files")));
        const TrashListing trashBefore = TrashListing::now();
        OpenForWriting writer(movie.path);
        QVERIFY(writer.fd >= 0);
        const QByteArray lastWritten = movie.bytes + "grown";
        bool wrote = false;
        bool ranBeside = false;
        Trash::Status besideMove = Trash::Status::Failed;
        Trash::setCopyObserver([&](Trash::CopyStep step, qint64) {
            if (!wrote && step == Trash::CopyStep::Deleted) {
                wrote = true;
                ::pwrite(writer.fd, "grown", 5, kMovieBytes);
            } else if (wrote && !ranBeside && step == Trash::CopyStep::WritingBack) {
                ranBeside = true;
                Trash::putBackSetAside();
                besideMove = Trash::moveToTrash(other).status;
            }
        });

        const std::optional<Trash::Result> result = moveWithinLimit(movie.path);
        writer.letGo();
        QVERIFY2(result, "the move did not end");
        QVERIFY(ranBeside);
        QCOMPARE(besideMove, Trash::Status::Moved);
        const TrashListing bothTrashed =
                trashBefore.with(QStringLiteral("b.mov")).with(QStringLiteral("a.mov"));
        QCOMPARE(TrashListing::now(), bothTrashed);
        QCOMPARE(readFile(::homeTrash() + QStringLiteral("/files/a.mov")), movie.bytes);
        if (roomForWriteBack) {
            QCOMPARE(result->status, Trash::Status::Failed);
            QCOMPARE(readFile(movie.path), lastWritten);
        } else {
            QCOMPARE(result->status, Trash::Status::MovedWriteLost);
            QVERIFY(!itemExists(movie.path));
        }
        QVERIFY(ourItemsIn(movie.folder).isEmpty());
        QVERIFY(entries(noteFolder()).isEmpty());
        verifyNothingAstray();
    }

    void heldOpen_data()
    {
        QTest::addColumn<QString>("volume");
        // What the program that holds the movie open does: writes to it before the move and on
        // after it, writes only once the move is over, or only reads it.
        QTest::addColumn<QString>("holder");
        for (const QString &volume : kCopiedFrom) {
            for (const char *holder : {"writes with a pause", "writes after the command", "reads"})
                QTest::addRow("%s: %s", qPrintable(volume), holder)
                        << volume << QString::fromLatin1(holder);
        }
    }

    // A movie on a volume whose files the home Trash takes by copy, held open by another program.
    // Held for writing (a downloader that pauses between its writes, an editor that saves only
    // later): the move is refused at once, with nothing copied and nothing changed, and every
    // write of the program, before the move and after it, reaches the movie at its name. Held for
    // reading only (a player): the move goes through, the movie whole in the Trash with its
    // record.
    void heldOpen()
    {
        QFETCH(QString, volume);
        QFETCH(QString, holder);
        constexpr qint64 kChunk = 1024 * 1024;
        const MovieToCopy movie(
                volume, QStringLiteral("volume of a movie held open"), QByteArray(3 * kChunk, 'm'));
        if (!movie.volume.isSet())
            QSKIP(qPrintable(movie.volume.reason()));
        QVERIFY(movie.written);
        QVERIFY(QDir().mkpath(::homeTrash() + QStringLiteral("/files")));
        const bool writes = holder != QLatin1String("reads");
        const int fd = ::open(QFile::encodeName(movie.path).constData(),
                              (writes ? O_WRONLY : O_RDONLY) | O_CLOEXEC);
        QVERIFY(fd >= 0);
        auto closed = qScopeGuard([fd] { ::close(fd); });
        QByteArray expected = movie.bytes;
        const auto write = [&](qint64 chunk, char byte) {
            const QByteArray part(kChunk, byte);
            expected.replace(chunk * kChunk, kChunk, part);
            return ::pwrite(fd, part.constData(), size_t(kChunk), off_t(chunk * kChunk)) == kChunk;
        };
        if (holder == QLatin1String("writes with a pause"))
            QVERIFY(write(0, '1'));
        const std::pair<qint64, qint64> date = modifiedOf(movie.path);
        const QStringList folderBefore = entries(movie.folder);
        const TrashListing trashBefore = TrashListing::now();
        QList<Trash::CopyStep> steps;
        Trash::setCopyObserver([&](Trash::CopyStep step, qint64) { steps << step; });

        const std::optional<Trash::Result> result = moveWithinLimit(movie.path);
        QVERIFY2(result, "the move did not end");
        if (!writes) {
            QCOMPARE(result->status, Trash::Status::Moved);
            QCOMPARE(result->pathInTrash, ::homeTrash() + QStringLiteral("/files/a.mov"));
            verifyCopyInTrash(movie, trashBefore);
            QVERIFY(!itemExists(movie.path));
            QVERIFY(entries(noteFolder()).isEmpty());
            verifyNothingAstray();
            return;
        }
        QCOMPARE(result->status, Trash::Status::Failed);
        QVERIFY(result->pathInTrash.isEmpty());
        // Not a byte was copied.
        QCOMPARE(steps, QList<Trash::CopyStep>{Trash::CopyStep::Opening});
        QCOMPARE(readFile(movie.path), expected);
        QCOMPARE(modifiedOf(movie.path), date);
        QCOMPARE(entries(movie.folder), folderBefore);
        QCOMPARE(TrashListing::now(), trashBefore);
        QVERIFY(entries(noteFolder()).isEmpty());
        verifyNothingAstray();
        // The program goes on writing, to the movie at its name.
        QVERIFY(write(1, '2'));
        QVERIFY(write(2, '3'));
        closed.dismiss();
        QCOMPARE(::close(fd), 0);
        QCOMPARE(readFile(movie.path), expected);
    }

    void openedForWritingDuringTheMove_data()
    {
        QTest::addColumn<QString>("volume");
        // When the program asks to open the movie for writing: as it is copied, once its copy is
        // whole, once it lies aside under its private name, or just before it is deleted there;
        // by the name it has then.
        QTest::addColumn<Trash::CopyStep>("when");
        for (const QString &volume : kCopiedFrom) {
            const auto row = [&volume](const char *what) -> QTestData & {
                return QTest::addRow("%s: %s", qPrintable(volume), what) << volume;
            };
            row("opened as it is copied") << Trash::CopyStep::Copied;
            row("opened once its copy is whole") << Trash::CopyStep::Whole;
            // FAT through FUSE (fusefat) loses what is written through a file open from before
            // a rename, whoever renames it: no row opens a file set aside there.
            if (volume == QLatin1String("FAT"))
                continue;
            row("opened once it lies aside") << Trash::CopyStep::SetAside;
            row("opened just before it is deleted") << Trash::CopyStep::Deleting;
        }
    }

    // A movie copied into the home Trash from another volume, which another program asks to open
    // for writing while the move holds the movie's lease: the program waits, and the move, which
    // sees that at its next look, stops: it copies no further part, puts the movie back at its
    // name when it lay aside, and lets the lease go, before it removes its copy, which may take a
    // while. The move fails, nothing of it is left in the Trash or beside the movie, and the
    // program's open reaches the very movie at its name, which holds what it wrote. The signal by
    // which the system tells of the wait does not end the application.
    void openedForWritingDuringTheMove()
    {
        QFETCH(QString, volume);
        QFETCH(Trash::CopyStep, when);
        const MovieToCopy movie(volume,
                                QStringLiteral("volume of a movie opened as it is moved"),
                                QByteArray(3 * kCopyPart + 5, 'm'));
        if (!movie.volume.isSet())
            QSKIP(qPrintable(movie.volume.reason()));
        QVERIFY(movie.written);
        const struct stat &original = movie.file;
        QVERIFY(QDir().mkpath(::homeTrash() + QStringLiteral("/files")));
        const QStringList folderBefore = entries(movie.folder);
        const TrashListing trashBefore = TrashListing::now();
        const QByteArray opened("opened");

        std::future<bool> program;
        bool waited = false;
        QList<qint64> copiedAfterOpen;
        Trash::setCopyObserver([&](Trash::CopyStep step, qint64 copied) {
            if (program.valid()) {
                if (step == Trash::CopyStep::Copied)
                    copiedAfterOpen << copied;
                return;
            }
            if (step != when)
                return;
            const bool aside =
                    when == Trash::CopyStep::SetAside || when == Trash::CopyStep::Deleting;
            const QStringList setAside = ourItemsIn(movie.folder);
            const QString at = aside && !setAside.isEmpty()
                                       ? movie.folder + QLatin1Char('/') + setAside.first()
                                       : movie.path;
            // The move is to see it waiting at its next look.
            program = openForWritingOnLease(at, opened, original, kMoveLimit, &waited);
        });
        // Whether the movie's lease was still held as the move's copy (or its part) was removed.
        std::optional<bool> leasedAtCopyRemoval;
        const BeforeRemoval copyRemoval(
                ::homeTrash() + QStringLiteral("/files"),
                [&](const QString &) {
                    leasedAtCopyRemoval = leaseOn(original.st_dev, original.st_ino);
                },
                QByteArray());

        const std::optional<Trash::Result> result = moveWithinLimit(movie.path);
        QVERIFY2(result, "the move did not end");
        QVERIFY2(program.valid(), "the move did not reach the step");
        QVERIFY2(waited, "the open did not wait on the lease");
        QVERIFY2(leasedAtCopyRemoval.has_value(), "the copy was not removed");
        QVERIFY2(!*leasedAtCopyRemoval, "the lease was held as the copy was removed");
        QVERIFY2(program.wait_for(kMoveLimit) == std::future_status::ready,
                 "the program's open did not end");
        QVERIFY(program.get());
        QCOMPARE(result->status, Trash::Status::Failed);
        QVERIFY(result->pathInTrash.isEmpty());
        QVERIFY2(copiedAfterOpen.isEmpty(), qPrintable(QString::number(copiedAfterOpen.size())));
        struct stat now;
        QCOMPARE(::stat(QFile::encodeName(movie.path).constData(), &now), 0);
        QCOMPARE(now.st_ino, original.st_ino);
        QByteArray expected = movie.bytes;
        expected.replace(0, opened.size(), opened);
        QCOMPARE(readFile(movie.path), expected);
        QTRY_COMPARE(entries(movie.folder), folderBefore);
        QCOMPARE(TrashListing::now(), trashBefore);
        QVERIFY(entries(noteFolder()).isEmpty());
        verifyNothingAstray();
    }

    // A movie of another user's, copied into the home Trash by a move without the right to lease
    // the files of other users (an ordinary user's, on a volume where someone else's movies lie in
    // the user's folder): no lease is had, and the move falls back on the movie's watch and stamp,
    // though another program holds the movie open for writing. When that program writes to it in
    // the moment it is deleted, it is written back under its name as last written, and the copy
    // in the Trash, with its record, stays as it was copied: the move fails, and no write costs
    // the Trash its whole copy.
    void leaseNotAllowed()
    {
        constexpr qint64 kMovieBytes = 2 * 1024 * 1024 + 7;
        const MovieToCopy movie(QStringLiteral("tmpfs"),
                                QStringLiteral("volume of another user's movie"),
                                QByteArray(kMovieBytes, 'm'));
        if (!movie.volume.isSet())
            QSKIP(qPrintable(movie.volume.reason()));
        QVERIFY(movie.written);
        QString reason;
        if (!giveToAnotherUser(movie.path, &reason))
            QSKIP(qPrintable(reason));
        QVERIFY(QDir().mkpath(::homeTrash() + QStringLiteral("/files")));
        const TrashListing trashBefore = TrashListing::now();
        OpenForWriting writer(movie.path);
        QVERIFY(writer.fd >= 0);
        bool wrote = false;
        Trash::setCopyObserver([&](Trash::CopyStep step, qint64) {
            if (wrote || step != Trash::CopyStep::Deleted)
                return;
            wrote = ::pwrite(writer.fd, "grown", 5, kMovieBytes) == 5;
        });

        const auto promise = std::make_shared<std::promise<std::optional<Trash::Result>>>();
        std::future<std::optional<Trash::Result>> moved = promise->get_future();
        const auto notAllowed = std::make_shared<QString>();
        std::thread([promise, notAllowed, path = movie.path] {
            const WithoutLeaseRight withoutRight;
            if (!withoutRight.isSet()) {
                *notAllowed = withoutRight.reason();
                promise->set_value(std::nullopt);
                return;
            }
            promise->set_value(Trash::moveToTrash(path));
        }).detach();
        QVERIFY2(moved.wait_for(kMoveLimit) == std::future_status::ready, "the move did not end");
        const std::optional<Trash::Result> result = moved.get();
        if (!result)
            QSKIP(qPrintable(*notAllowed));
        writer.letGo();
        QVERIFY2(wrote, "the move did not go on to the deletion");
        QCOMPARE(result->status, Trash::Status::Failed);
        QCOMPARE(readFile(movie.path), movie.bytes + "grown");
        verifyCopyInTrash(movie, trashBefore);
        QVERIFY(ourItemsIn(movie.folder).isEmpty());
        QVERIFY(entries(noteFolder()).isEmpty());
        verifyNothingAstray();
    }

    void ownWriteBackNameLeftAlone_data()
    {
        QTest::addColumn<QString>("volume");
        QTest::newRow("tmpfs") << "tmpfs";
        QTest::newRow("exFAT") << "exFAT";
    }

    // A file of the user's own under a name like a write-back's, long ago, in a folder the Trash
    // moves from by copy: no note of the Trash names it, and neither two moves from that folder
    // nor a start take it away or change it.
    void ownWriteBackNameLeftAlone()
    {
        QFETCH(QString, volume);
        const MovieToCopy movie(
                volume, QStringLiteral("volume of a look-alike file"), QByteArray(4096, 'a'));
        if (!movie.volume.isSet())
            QSKIP(qPrintable(movie.volume.reason()));
        QVERIFY(movie.written);
        const QString mine = movie.folder + QStringLiteral("/.vx-writing-mine");
        QVERIFY(TestEnv::writeFile(mine, "mine"));
        const struct timespec longAgo[2] = {{1234567890, 0}, {1234567890, 0}};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(mine).constData(), longAgo, 0), 0);
        const std::pair<qint64, qint64> date = modifiedOf(mine);
        const QString other = movie.folder + QStringLiteral("/b.mov");
        QVERIFY(TestEnv::writeFile(other, "b"));

        for (const QString &path : {movie.path, other}) {
            const std::optional<Trash::Result> result = moveWithinLimit(path);
            QVERIFY2(result, "the move did not end");
            QCOMPARE(result->status, Trash::Status::Moved);
        }
        Trash::putBackSetAside();
        QCOMPARE(readFile(mine), QByteArray("mine"));
        QCOMPARE(modifiedOf(mine), date);
        QCOMPARE(ourItemsIn(movie.folder), QStringList{QStringLiteral(".vx-writing-mine")});
    }

    // A movie copied into the home Trash from another volume whose private name, in the moment the
    // move removes it there, stands for another file: someone who may write in the folder moved
    // the movie away and put a file of their own under that name, which is what the removal
    // takes. The movie was not removed: the move does not end as moved; the copy in the Trash
    // stays with its record, and the movie lies whole where it was moved.
    void renamedAfterTakenAside()
    {
        const MovieToCopy movie(QStringLiteral("tmpfs"),
                                QStringLiteral("volume of a movie moved away as it is removed"),
                                QByteArray(1024 * 1024 + 9, 'm'));
        if (!movie.volume.isSet())
            QSKIP(qPrintable(movie.volume.reason()));
        QVERIFY(movie.written);
        QVERIFY(QDir().mkpath(::homeTrash() + QStringLiteral("/files")));
        const TrashListing trashBefore = TrashListing::now();
        const QString movedAway = movie.folder + QStringLiteral("/moved away.mov");
        int swappedIn = -1;
        const BeforeRemoval swapping(movie.folder, [&](const QString &aside) {
            swappedIn =
                    QFile::rename(aside, movedAway) && TestEnv::writeFile(aside, "theirs") ? 0 : 1;
        });

        const std::optional<Trash::Result> result = moveWithinLimit(movie.path);
        QVERIFY2(result, "the move did not end");
        QCOMPARE(swappedIn, 0);
        QVERIFY(result->status != Trash::Status::Moved);
        QCOMPARE(result->status, Trash::Status::MovedWriteLost);
        verifyCopyInTrash(movie, trashBefore);
        QCOMPARE(readFile(movedAway), movie.bytes);
        QVERIFY(!itemExists(movie.path));
        QVERIFY(ourItemsIn(movie.folder).isEmpty());
        QVERIFY(entries(noteFolder()).isEmpty());
        verifyNothingAstray();
    }

    // A movie copied into the home Trash from another volume, which another program asks to open
    // for writing in the very moment the move removes it, after its last look: the open, which
    // found the movie before the unlink, cannot be turned away once the lease is let go, and what
    // the program writes goes to the removed file. The move says so: moved with a write lost, the
    // copy in the Trash whole as the movie was, with its record, and nothing at its name.
    void openedForWritingAsItIsUnlinked()
    {
        const MovieToCopy movie(QStringLiteral("tmpfs"),
                                QStringLiteral("volume of a movie opened as it is removed"),
                                QByteArray(1024 * 1024 + 11, 'm'));
        if (!movie.volume.isSet())
            QSKIP(qPrintable(movie.volume.reason()));
        QVERIFY(movie.written);
        const struct stat &original = movie.file;
        QVERIFY(QDir().mkpath(::homeTrash() + QStringLiteral("/files")));
        const TrashListing trashBefore = TrashListing::now();
        std::future<bool> program;
        bool waited = false;
        const BeforeRemoval opening(movie.folder, [&](const QString &aside) {
            program = openForWritingOnLease(aside, "lost", original, kMoveLimit, &waited);
        });

        const std::optional<Trash::Result> result = moveWithinLimit(movie.path);
        QVERIFY2(result, "the move did not end");
        QVERIFY2(program.valid(), "the move did not reach the unlink");
        QVERIFY2(waited, "the open did not wait on the lease");
        QVERIFY2(program.wait_for(kMoveLimit) == std::future_status::ready,
                 "the program's open did not end");
        QVERIFY(program.get());
        QCOMPARE(result->status, Trash::Status::MovedWriteLost);
        verifyCopyInTrash(movie, trashBefore);
        QVERIFY(!itemExists(movie.path));
        QVERIFY(ourItemsIn(movie.folder).isEmpty());
        QVERIFY(entries(noteFolder()).isEmpty());
        verifyNothingAstray();
    }

    // A movie copied into the home Trash from another volume while another instance's start holds
    // the note folder alone, as it may for as long as its put-backs on a stalled volume take: the
    // move waits for its share of that folder before it leases the movie, never under the lease,
    // so that a program that meanwhile opens the movie for writing does not wait on the lock of a
    // move it has nothing to do with. Once the folder is let go, the move finds the movie changed
    // since the command looked at it, and leaves it as that program left it.
    void noteFolderHeldElsewhere()
    {
        const MovieToCopy movie(QStringLiteral("tmpfs"),
                                QStringLiteral("volume of a movie moved beside a start"),
                                QByteArray(3 * kCopyPart + 5, 'm'));
        if (!movie.volume.isSet())
            QSKIP(qPrintable(movie.volume.reason()));
        QVERIFY(movie.written);
        const struct stat &original = movie.file;
        QVERIFY(QDir().mkpath(::homeTrash() + QStringLiteral("/files")));
        QVERIFY(QDir().mkpath(noteFolder()));
        struct stat notes;
        QCOMPARE(::stat(QFile::encodeName(noteFolder()).constData(), &notes), 0);
        const TrashListing trashBefore = TrashListing::now();

        // Made before the other instance, so that a test that fails lets that go first.
        std::future<Trash::Result> moved;
        // The other instance: a process that holds the note folder alone until it is told.
        int held[2];
        int told[2];
        QCOMPARE(::pipe(held), 0);
        QCOMPARE(::pipe(told), 0);
        const QByteArray notePath = QFile::encodeName(noteFolder());
        const pid_t other = ::fork();
        QVERIFY(other >= 0);
        if (other == 0) {
            ::close(held[0]);
            ::close(told[1]);
            const int folder = ::open(notePath.constData(), O_RDONLY | O_DIRECTORY);
            char byte = 'h';
            if (folder < 0 || ::flock(folder, LOCK_EX) != 0 || ::write(held[1], &byte, 1) != 1)
                ::_exit(1);
            while (::read(told[0], &byte, 1) < 0 && errno == EINTR) {
            }
            ::_exit(0);
        }
        ::close(held[1]);
        ::close(told[0]);
        auto letGo = qScopeGuard([&] {
            ::close(told[1]);
            ::waitpid(other, nullptr, 0);
            ::close(held[0]);
        });
        char byte = 0;
        QCOMPARE(::read(held[0], &byte, 1), ssize_t(1));

        moved = std::async(std::launch::async, [&] { return Trash::moveToTrash(movie.path); });
        QTRY_VERIFY_WITH_TIMEOUT(lockWaitedFor(notes.st_dev, notes.st_ino),
                                 int(std::chrono::milliseconds(kMoveLimit).count()));
        bool waited = false;
        std::future<bool> program =
                openForWritingOnLease(movie.path, "opened", original, kMoveLimit, &waited);
        QVERIFY2(program.wait_for(kMoveLimit) == std::future_status::ready,
                 "the program's open waited on the move while the note folder was held elsewhere");
        QVERIFY(!waited);
        QVERIFY(program.get());
        QVERIFY(moved.wait_for(std::chrono::seconds(0)) != std::future_status::ready);

        letGo.dismiss();
        ::close(told[1]);
        int status = 0;
        QCOMPARE(::waitpid(other, &status, 0), other);
        ::close(held[0]);
        QVERIFY2(moved.wait_for(kMoveLimit) == std::future_status::ready, "the move did not end");
        // Changed since the command looked at it: not moved, as any movie changed meanwhile.
        const Trash::Result result = moved.get();
        QCOMPARE(result.status, Trash::Status::Failed);
        QByteArray expected = movie.bytes;
        expected.replace(0, 6, "opened");
        QCOMPARE(readFile(movie.path), expected);
        QCOMPARE(TrashListing::now(), trashBefore);
        QVERIFY(ourItemsIn(movie.folder).isEmpty());
        QVERIFY(entries(noteFolder()).isEmpty());
        verifyNothingAstray();
    }

    void openHeldAtItsCheck_data()
    {
        QTest::addColumn<QString>("volume");
        // When the program asks to open the movie for writing, as in openedForWritingDuringTheMove,
        // or in the very moment the move removes it, after its last look.
        QTest::addColumn<QString>("when");
        for (const QString &volume : {QStringLiteral("tmpfs"), QStringLiteral("exFAT")}) {
            for (const char *when : {"as it is copied",
                                     "once its copy is whole",
                                     "once it lies aside",
                                     "just before it is deleted",
                                     "as it is unlinked"})
                QTest::addRow("%s: opened %s", qPrintable(volume), when)
                        << volume << QString::fromLatin1(when);
        }
    }

    // A movie copied into the home Trash from another volume, which another program asks to open
    // for writing while an on-access scanner holds that open at its permission check until the
    // move has ended: the system counts the program as a writer, but its open has not reached the
    // lease, which still looks held. The move asks the system again at each look, by taking the
    // lease again, and treats the writer as one that waits on the lease: up to the unlink it puts
    // the movie back and fails, and the program's write, once the scanner lets it go, is in the
    // very movie at its name; in the moment of the unlink it ends as moved with a write lost, the
    // copy in the Trash whole with its record, never as moved.
    void openHeldAtItsCheck()
    {
        QFETCH(QString, volume);
        QFETCH(QString, when);
        const MovieToCopy movie(volume,
                                QStringLiteral("volume of a movie opened past a scanner"),
                                QByteArray(3 * kCopyPart + 5, 'm'));
        if (!movie.volume.isSet())
            QSKIP(qPrintable(movie.volume.reason()));
        QVERIFY(movie.written);
        const struct stat &original = movie.file;
        OpenHeldAtItsCheck scanner(movie.path);
        if (!scanner.isSet())
            QSKIP(qPrintable(scanner.reason()));
        QVERIFY(QDir().mkpath(::homeTrash() + QStringLiteral("/files")));
        const QStringList folderBefore = entries(movie.folder);
        const TrashListing trashBefore = TrashListing::now();
        const QByteArray opened("opened");

        const QMap<QString, Trash::CopyStep> steps = {
                {QStringLiteral("as it is copied"), Trash::CopyStep::Copied},
                {QStringLiteral("once its copy is whole"), Trash::CopyStep::Whole},
                {QStringLiteral("once it lies aside"), Trash::CopyStep::SetAside},
                {QStringLiteral("just before it is deleted"), Trash::CopyStep::Deleting}};
        std::atomic<bool> held = false;
        std::atomic<bool> started = false;
        const auto startAt = [&](const QString &at) {
            if (!started.exchange(true))
                held = scanner.startWriter(at, opened);
        };
        std::optional<BeforeRemoval> atUnlink;
        if (steps.contains(when)) {
            Trash::setCopyObserver([&](Trash::CopyStep step, qint64) {
                if (started || step != steps.value(when))
                    return;
                const QStringList setAside = ourItemsIn(movie.folder);
                startAt(step >= Trash::CopyStep::SetAside && !setAside.isEmpty()
                                ? movie.folder + QLatin1Char('/') + setAside.first()
                                : movie.path);
            });
        } else {
            atUnlink.emplace(movie.folder, startAt);
        }

        const std::optional<Trash::Result> result = moveWithinLimit(movie.path);
        QVERIFY2(result, "the move did not end");
        QVERIFY2(held, "the program's open was not held at its check");
        // Let go once the move has ended: to the removed file, where a file system through FUSE
        // may refuse it, as it no longer knows that file.
        const bool wrote = scanner.letWriterGo();
        if (!steps.contains(when)) {
            QCOMPARE(result->status, Trash::Status::MovedWriteLost);
            verifyCopyInTrash(movie, trashBefore);
            QVERIFY(!itemExists(movie.path));
        } else {
            QVERIFY(wrote);
            QCOMPARE(result->status, Trash::Status::Failed);
            QVERIFY(result->pathInTrash.isEmpty());
            struct stat now;
            QCOMPARE(::stat(QFile::encodeName(movie.path).constData(), &now), 0);
            QCOMPARE(now.st_ino, original.st_ino);
            QByteArray expected = movie.bytes;
            expected.replace(0, opened.size(), opened);
            QCOMPARE(readFile(movie.path), expected);
            QTRY_COMPARE(entries(movie.folder), folderBefore);
            QCOMPARE(TrashListing::now(), trashBefore);
        }
        QVERIFY(ourItemsIn(movie.folder).isEmpty());
        QVERIFY(entries(noteFolder()).isEmpty());
        verifyNothingAstray();
    }

    void swappedBeforeRemoval_data()
    {
        QTest::addColumn<QString>("swapped");
        QTest::newRow("a FIFO") << "fifo";
        QTest::newRow("a symbolic link to the movie") << "link";
        QTest::newRow("another file of the same size and time") << "file";
        QTest::newRow("a device node") << "device";
    }

    // A file copied into the home Trash from another volume whose name, once the copy is whole
    // and the file was looked at a last time, stands for another item (someone who may write in
    // its folder moved the movie aside and put that item there): that item is not removed, it
    // stands at the name as it was put there, the movie stays in the folder, and the move fails
    // with no copy and no record left in the Trash.
    void swappedBeforeRemoval()
    {
        QFETCH(QString, swapped);
        const MovieToCopy movie(QStringLiteral("tmpfs"),
                                QStringLiteral("volume of a swapped file"),
                                QByteArray(1024 * 1024 + 5, 'm'));
        if (!movie.volume.isSet())
            QSKIP(qPrintable(movie.volume.reason()));
        QVERIFY(movie.written);
        const QByteArray encodedPath = QFile::encodeName(movie.path);
        const QByteArray aside = encodedPath + ".aside";
        struct stat original;
        QCOMPARE(::lstat(encodedPath.constData(), &original), 0);
        QVERIFY(QDir().mkpath(::homeTrash() + QStringLiteral("/files")));
        const TrashListing trashBefore = TrashListing::now();
        const QStringList folderAfter =
                QStringList{QStringLiteral(".Trash-") + QString::number(::getuid()),
                            QStringLiteral("a.mov"),
                            QStringLiteral("a.mov.aside")};

        int madeBySwap = -1;
        QString whyNotMade;
        Trash::setCopyObserver([&](Trash::CopyStep step, qint64) {
            if (step != Trash::CopyStep::Removing || madeBySwap >= 0)
                return;
            ::rename(encodedPath.constData(), aside.constData());
            if (swapped == "fifo") {
                madeBySwap = ::mkfifo(encodedPath.constData(), 0666);
            } else if (swapped == "link") {
                madeBySwap = ::symlink(aside.constData(), encodedPath.constData());
            } else if (swapped == "file") {
                const QByteArray other = encodedPath + ".other";
                TestEnv::writeFile(QFile::decodeName(other), QByteArray(movie.bytes.size(), 'o'));
                const struct timespec times[2] = {original.st_atim, original.st_mtim};
                ::utimensat(AT_FDCWD, other.constData(), times, 0);
                madeBySwap = ::rename(other.constData(), encodedPath.constData());
            } else if (swapped == "device") {
                madeBySwap = ::mknod(encodedPath.constData(), S_IFCHR | 0666, makedev(1, 3));
            }
            if (madeBySwap != 0) {
                whyNotMade = QString::fromLocal8Bit(strerror(errno));
                // Nothing to swap with: the movie goes back, and the row skips.
                ::rename(aside.constData(), encodedPath.constData());
            }
        });

        const std::optional<Trash::Result> result = moveWithinLimit(movie.path);
        QVERIFY2(result, "the move did not end");
        if (madeBySwap != 0 && swapped == "device") {
            if (result->moved()) {
                QFile::remove(result->pathInTrash);
                QFile::remove(recordOf(result->pathInTrash));
            }
            QSKIP(qPrintable(QStringLiteral("No device node here: ") + whyNotMade));
        }
        QCOMPARE(madeBySwap, 0);
        QCOMPARE(result->status, Trash::Status::Failed);
        QVERIFY(result->pathInTrash.isEmpty());
        QCOMPARE(readFile(QFile::decodeName(aside)), movie.bytes);
        struct stat st;
        QCOMPARE(::lstat(encodedPath.constData(), &st), 0);
        if (swapped == "fifo") {
            QVERIFY(S_ISFIFO(st.st_mode));
        } else if (swapped == "link") {
            QVERIFY(S_ISLNK(st.st_mode));
            QCOMPARE(QFile::symLinkTarget(movie.path), QFile::decodeName(aside));
        } else if (swapped == "file") {
            QVERIFY(S_ISREG(st.st_mode));
            QCOMPARE(readFile(movie.path), QByteArray(movie.bytes.size(), 'o'));
        } else {
            QVERIFY(S_ISCHR(st.st_mode));
            QCOMPARE(st.st_rdev, makedev(1, 3));
        }
        // Nothing else of the move in the folder, under any name.
        QCOMPARE(entries(movie.folder), folderAfter);
        QCOMPARE(TrashListing::now(), trashBefore);
        verifyNothingAstray();
    }

    void copyCutShort_data()
    {
        // Where the move is killed: part-way through its copy, or before the copy was begun,
        // its record reserved.
        QTest::addColumn<Trash::CopyStep>("killedAt");
        QTest::newRow("part-way through its copy") << Trash::CopyStep::Copied;
        QTest::newRow("before its copy was begun") << Trash::CopyStep::Opening;
    }

    // A move killed part-way through its copy into the home Trash, or before it began (the
    // application ended, the machine went down): the movie stays whole where it was, and the
    // Trash shows nothing of it, neither a file under the movie's name nor a record. The next
    // move into that Trash clears what the cut-short copy left there (an empty record, once it
    // was reserved long enough ago that no move can still be about to write it), and the movie
    // then goes to the Trash under its own name.
    void copyCutShort()
    {
        QFETCH(Trash::CopyStep, killedAt);
        const MovieToCopy movie(QStringLiteral("tmpfs"),
                                QStringLiteral("volume of a cut-short copy"),
                                QByteArray(3 * 1024 * 1024 + 3, 'm'));
        if (!movie.volume.isSet())
            QSKIP(qPrintable(movie.volume.reason()));
        QVERIFY(movie.written);
        const QString files = ::homeTrash() + QStringLiteral("/files");
        const QString info = ::homeTrash() + QStringLiteral("/info");
        QVERIFY(QDir().mkpath(files));
        QVERIFY(QDir().mkpath(info));
        const TrashListing trashBefore = TrashListing::now();

        QVERIFY2(
                moveKilledAt(movie.path,
                             nullptr,
                             [killedAt](Trash::CopyStep step, qint64) { return step == killedAt; }),
                "the move was not killed at its step");

        QCOMPARE(readFile(movie.path), movie.bytes);
        QVERIFY2(!entries(files).contains(QStringLiteral("a.mov")),
                 qPrintable(entries(files).join(QLatin1Char(' '))));
        QVERIFY2(!readFile(info + QStringLiteral("/a.mov.trashinfo")).contains("[Trash Info]"),
                 "a record of a copy that is not there");
        QVERIFY(!Trash::isInTrash(files + QStringLiteral("/a.mov")));
        // Its reservation, as an hour later.
        const QByteArray reserved = QFile::encodeName(info + QStringLiteral("/a.mov.trashinfo"));
        const struct timespec hourAgo[2] = {{::time(nullptr) - 3600, 0},
                                            {::time(nullptr) - 3600, 0}};
        QCOMPARE(::utimensat(AT_FDCWD, reserved.constData(), hourAgo, 0), 0);

        // The next move into the home Trash clears what the killed copy left.
        const QString other = freshFolder(QStringLiteral("next move")) + QStringLiteral("/b.mov");
        QVERIFY(TestEnv::writeFile(other, "b"));
        const Trash::Result next = Trash::moveToTrash(other);
        QCOMPARE(next.status, Trash::Status::Moved);
        QCOMPARE(TrashListing::now(), trashBefore.with(QStringLiteral("b.mov")));

        const std::optional<Trash::Result> again = moveWithinLimit(movie.path);
        QVERIFY2(again, "the move did not end");
        QCOMPARE(again->status, Trash::Status::Moved);
        QCOMPARE(again->pathInTrash, files + QStringLiteral("/a.mov"));
        QCOMPARE(readFile(again->pathInTrash), movie.bytes);
        QVERIFY(!itemExists(movie.path));
        for (const QString &trashed : {next.pathInTrash, again->pathInTrash}) {
            QVERIFY(QFile::remove(trashed));
            QVERIFY(QFile::remove(recordOf(trashed)));
        }
        verifyNothingAstray();
    }

    void copiedWhole_data()
    {
        QTest::addColumn<QString>("volume");
        for (const QString &volume : kCopiedFrom)
            QTest::newRow(qPrintable(volume)) << volume;
    }

    // A file on a volume without a Trash the user may use (FAT and exFAT among them, where a
    // rename may move a file's date) is copied into the home Trash whole, with its date, and
    // removed: nothing of the move is left in its folder, and no note of it in the Trash.
    void copiedWhole()
    {
        QFETCH(QString, volume);
        const MovieToCopy movie(volume,
                                QStringLiteral("volume of a copied file"),
                                QByteArray(2 * 1024 * 1024 + 5, 'w'));
        if (!movie.volume.isSet())
            QSKIP(qPrintable(movie.volume.reason()));
        QVERIFY(movie.written);
        const struct timespec times[2] = {{1234567890, 0}, {1234567890, 0}};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(movie.path).constData(), times, 0), 0);
        const std::pair<qint64, qint64> date = modifiedOf(movie.path);
        const QStringList folderAfter = entries(movie.folder).filter(QStringLiteral(".Trash-"));

        const std::optional<Trash::Result> result = moveWithinLimit(movie.path);
        QVERIFY2(result, "the move did not end");
        QCOMPARE(result->status, Trash::Status::Moved);
        QCOMPARE(result->pathInTrash, ::homeTrash() + QStringLiteral("/files/a.mov"));
        QCOMPARE(readFile(result->pathInTrash), movie.bytes);
        QCOMPARE(modifiedOf(result->pathInTrash), date);
        QCOMPARE(record(result->pathInTrash).value(QStringLiteral("Path")),
                 QString::fromLatin1(QUrl::toPercentEncoding(movie.path, "/")));
        QVERIFY(!itemExists(movie.path));
        // A file removed while it is held open stays under a hidden name of FUSE's own until
        // the file system has seen it closed.
        QTRY_COMPARE(entries(movie.folder), folderAfter);
        QVERIFY(entries(noteFolder()).isEmpty());
        QVERIFY(QFile::remove(result->pathInTrash));
        QVERIFY(QFile::remove(recordOf(result->pathInTrash)));
        verifyNothingAstray();
    }

    // While a file is copied into the home Trash, another program puts an item of the file's
    // name into files/, without a record: that item stays as it was put there, no part of the
    // copy is left, and the file lands under a name of its own, with its record.
    void itemAppearsAtTrashName()
    {
        const MovieToCopy movie(QStringLiteral("tmpfs"),
                                QStringLiteral("volume of a file whose name is taken"),
                                QByteArray(2 * 1024 * 1024 + 3, 'a'));
        if (!movie.volume.isSet())
            QSKIP(qPrintable(movie.volume.reason()));
        QVERIFY(movie.written);
        const QString files = ::homeTrash() + QStringLiteral("/files");
        const QString info = ::homeTrash() + QStringLiteral("/info");
        QVERIFY(QDir().mkpath(files));
        QVERIFY(QDir().mkpath(info));
        const TrashListing trashBefore = TrashListing::now();
        bool put = false;
        Trash::setCopyObserver([&](Trash::CopyStep step, qint64) {
            if (step == Trash::CopyStep::Copied && !put)
                put = TestEnv::writeFile(files + QStringLiteral("/a.mov"), "another program's");
        });

        const std::optional<Trash::Result> result = moveWithinLimit(movie.path);
        QVERIFY2(result, "the move did not end");
        QVERIFY(put);
        QCOMPARE(readFile(files + QStringLiteral("/a.mov")), QByteArray("another program's"));
        // The other program's item, without a record.
        TrashListing trashAfter = trashBefore;
        trashAfter.files << QStringLiteral("a.mov");
        trashAfter.files.sort();
        if (result->status == Trash::Status::Moved) {
            QVERIFY(result->pathInTrash != files + QStringLiteral("/a.mov"));
            QCOMPARE(readFile(result->pathInTrash), movie.bytes);
            QCOMPARE(record(result->pathInTrash).value(QStringLiteral("Path")),
                     QString::fromLatin1(QUrl::toPercentEncoding(movie.path, "/")));
            QVERIFY(!itemExists(movie.path));
            trashAfter = trashAfter.with(QFileInfo(result->pathInTrash).fileName());
        } else {
            QCOMPARE(result->status, Trash::Status::Failed);
            QCOMPARE(readFile(movie.path), movie.bytes);
        }
        QCOMPARE(TrashListing::now(), trashAfter);
        QVERIFY(QFile::remove(files + QStringLiteral("/a.mov")));
        if (result->moved()) {
            QVERIFY(QFile::remove(result->pathInTrash));
            QVERIFY(QFile::remove(recordOf(result->pathInTrash)));
        }
        verifyNothingAstray();
    }

    void twoMovesAtOnce_data()
    {
        // The step the first move is held at until the second has ended.
        QTest::addColumn<Trash::CopyStep>("heldAt");
        // Whether both files lie in one folder (else two files of one name in two folders).
        QTest::addColumn<bool>("oneFolder");
        QTest::newRow("two files of one name, the first held while it is copied")
                << Trash::CopyStep::Copied << false;
        QTest::newRow("two files of one folder, the first held while it lies aside")
                << Trash::CopyStep::SetAside << true;
    }

    // Two moves by copy into the home Trash at once, the first held part-way (while it is
    // copied, or while its file lies aside to be removed) until the second has ended: the
    // second takes nothing the first has under way for a leftover of a move cut short, and both
    // end whole, each file in the Trash under a name of its own with its record, and gone from
    // its folder.
    void twoMovesAtOnce()
    {
        QFETCH(Trash::CopyStep, heldAt);
        QFETCH(bool, oneFolder);
        const QString volume = freshFolder(QStringLiteral("volume of two moves"));
        const CopyingVolume mounted(volume);
        if (!mounted.isSet())
            QSKIP(qPrintable(mounted.reason()));
        const QString first = volume + QStringLiteral("/one/a.mov");
        const QString second =
                volume + (oneFolder ? QStringLiteral("/one/b.mov") : QStringLiteral("/two/a.mov"));
        QVERIFY(QDir().mkpath(QFileInfo(first).path()));
        QVERIFY(QDir().mkpath(QFileInfo(second).path()));
        const QByteArray firstBytes(2 * 1024 * 1024 + 1, '1');
        const QByteArray secondBytes(2 * 1024 * 1024 + 2, '2');
        QVERIFY(TestEnv::writeFile(first, firstBytes));
        QVERIFY(TestEnv::writeFile(second, secondBytes));

        Moments moments;
        std::atomic<bool> taken = false;
        Trash::setCopyObserver([&](Trash::CopyStep step, qint64) {
            if (step != heldAt || taken.exchange(true))
                return;
            moments.tell(QStringLiteral("first held"));
            moments.waitFor({QStringLiteral("second ended")});
        });
        std::future<Trash::Result> firstMove =
                std::async(std::launch::async, [&first] { return Trash::moveToTrash(first); });
        const auto letFirstGo = qScopeGuard([&] {
            moments.tell(QStringLiteral("second ended"));
            if (firstMove.valid())
                firstMove.wait();
        });
        moments.waitFor({QStringLiteral("first held")});
        const std::optional<Trash::Result> secondMoved = moveWithinLimit(second);
        moments.tell(QStringLiteral("second ended"));
        QVERIFY2(firstMove.wait_for(kMoveLimit) == std::future_status::ready,
                 "the first move did not end");
        const Trash::Result firstMoved = firstMove.get();
        QVERIFY2(secondMoved, "the second move did not end");

        QCOMPARE(firstMoved.status, Trash::Status::Moved);
        QCOMPARE(secondMoved->status, Trash::Status::Moved);
        QVERIFY(firstMoved.pathInTrash != secondMoved->pathInTrash);
        QCOMPARE(readFile(firstMoved.pathInTrash), firstBytes);
        QCOMPARE(readFile(secondMoved->pathInTrash), secondBytes);
        QCOMPARE(record(firstMoved.pathInTrash).value(QStringLiteral("Path")),
                 QString::fromLatin1(QUrl::toPercentEncoding(first, "/")));
        QCOMPARE(record(secondMoved->pathInTrash).value(QStringLiteral("Path")),
                 QString::fromLatin1(QUrl::toPercentEncoding(second, "/")));
        QVERIFY(!itemExists(first));
        QVERIFY(!itemExists(second));
        QVERIFY(entries(QFileInfo(first).path()).isEmpty());
        QVERIFY(entries(QFileInfo(second).path()).isEmpty());
        QVERIFY(entries(::homeTrash() + QStringLiteral("/files"))
                        .filter(QStringLiteral(".vx-part-"))
                        .isEmpty());
        QVERIFY(entries(noteFolder()).isEmpty());
        for (const QString &trashed : {firstMoved.pathInTrash, secondMoved->pathInTrash}) {
            QVERIFY(QFile::remove(trashed));
            QVERIFY(QFile::remove(recordOf(trashed)));
        }
    }

    void removalCutShort_data()
    {
        QTest::addColumn<QString>("volume");
        // What puts the movie back: the next move from its folder, or the start; or neither,
        // while the move runs on in its process ("held").
        QTest::addColumn<QString>("putBackBy");
        for (const QString &volume : kCopiedFrom) {
            QTest::addRow("%s: put back by the next move from its folder", qPrintable(volume))
                    << volume << "next move";
            QTest::addRow("%s: put back at the start", qPrintable(volume)) << volume << "start";
        }
        // As fusefat does for a second after a rename.
        QTest::newRow("tmpfs: put back at the start, its old date shown after the rename")
                << "tmpfs"
                << "start, date shown late";
        QTest::newRow("tmpfs: its name taken meanwhile") << "tmpfs"
                                                         << "name taken";
        QTest::newRow("tmpfs: its folder away at a start, back at the next") << "tmpfs"
                                                                             << "folder away";
        // As an empty mount point is, while its volume is not mounted.
        QTest::newRow("tmpfs: another folder at its folder's path at a start") << "tmpfs"
                                                                               << "folder replaced";
        // FAT and exFAT hold no links.
        QTest::newRow("tmpfs: a link, put back at the start") << "tmpfs"
                                                              << "link";
        QTest::newRow("tmpfs: the move under way in another process") << "tmpfs"
                                                                      << "held";
    }

    // A move by copy into the home Trash whose process is killed (the application ended, the
    // machine went down) once the movie (a file, or a link) lies aside in its folder to be
    // removed, its copy whole in the Trash: the movie is hidden there, and nothing else. The next
    // move from that folder, or the application's next start, puts it back under its name, whole
    // and with its date (beside it, under a free numbered name, when another item took its name
    // meanwhile: never left hidden); its note goes then, and not before: a start that finds no
    // folder at the note's path (a volume not mounted, a folder renamed away), or another folder
    // than the one the note was written for, keeps it for a later start. The copy in the Trash
    // stays. A move under way in another process is never put back: it ends as it would have.
    void removalCutShort()
    {
        QFETCH(QString, volume);
        QFETCH(QString, putBackBy);
        // The move that is let go goes on in the forked copy of this test.
        if (putBackBy == QStringLiteral("held") && SanitizerBuild::kThreads)
            QSKIP(SanitizerBuild::kThreadsAfterFork);
        const MovieToCopy movie(volume,
                                QStringLiteral("volume of a cut-short removal"),
                                QByteArray(1024 * 1024 + 11, 'k'));
        if (!movie.volume.isSet())
            QSKIP(qPrintable(movie.volume.reason()));
        QVERIFY(movie.written);
        // The movie's folder, a folder of its own on the volume where it is to be renamed away
        // (the volume's top cannot be).
        const bool folderGoes = putBackBy.startsWith(QStringLiteral("folder"));
        const QString folder = folderGoes ? movie.folder + QStringLiteral("/shelf") : movie.folder;
        const QString path = folder + QStringLiteral("/a.mov");
        const QByteArray encodedPath = QFile::encodeName(path);
        if (folder != movie.folder) {
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(QFile::rename(movie.path, path));
        }
        const bool link = putBackBy == QStringLiteral("link");
        if (link) {
            const QString target = movie.folder + QStringLiteral("/target.mov");
            QVERIFY(QFile::rename(movie.path, target));
            QVERIFY(QFile::link(target, path));
        }
        const struct timespec times[2] = {{1234567890, 0}, {1234567890, 0}};
        QCOMPARE(::utimensat(AT_FDCWD, encodedPath.constData(), times, AT_SYMLINK_NOFOLLOW), 0);
        const std::pair<qint64, qint64> date = modifiedOf(path);
        const QStringList folderBefore = entries(folder);
        const QString files = ::homeTrash() + QStringLiteral("/files");
        QVERIFY(QDir().mkpath(files));

        // The move runs in a process of its own, which tells once the movie lies aside and then
        // waits to be killed, or let go.
        int aside[2];
        int go[2];
        QCOMPARE(::pipe(aside), 0);
        QCOMPARE(::pipe(go), 0);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            ::close(aside[0]);
            ::close(go[1]);
            Trash::setCopyObserver([&aside, &go](Trash::CopyStep step, qint64) {
                if (step != Trash::CopyStep::SetAside)
                    return;
                char told = 'a';
                if (::write(aside[1], &told, 1) != 1 || ::read(go[0], &told, 1) != 1)
                    ::_exit(3);
            });
            ::_exit(Trash::moveToTrash(path).moved() ? 0 : 1);
        }
        ::close(aside[1]);
        ::close(go[0]);
        bool reaped = false;
        const auto ended = qScopeGuard([&] {
            if (!reaped) {
                ::kill(child, SIGKILL);
                ::waitpid(child, nullptr, 0);
            }
            ::close(aside[0]);
            ::close(go[1]);
        });
        struct pollfd waitForAside = {aside[0], POLLIN, 0};
        char told = 0;
        QVERIFY2(::poll(&waitForAside, 1, 20000) == 1 && ::read(aside[0], &told, 1) == 1,
                 "the movie was not set aside");

        // Hidden in its folder, its copy whole in the Trash.
        QVERIFY(!itemExists(path));
        const QStringList setAside =
                entries(folder).filter(QRegularExpression(QStringLiteral("^\\.vx-removing-")));
        QCOMPARE(setAside.size(), 1);
        const QString hidden = folder + QLatin1Char('/') + setAside.first();
        QCOMPARE(readFile(hidden), movie.bytes);
        QCOMPARE(readFile(files + QStringLiteral("/a.mov")), movie.bytes);
        QCOMPARE(entries(noteFolder()), setAside);

        if (putBackBy == QStringLiteral("held")) {
            // Neither the start nor a move from its folder touches it.
            Trash::putBackSetAside();
            const QString other = folder + QStringLiteral("/b.mov");
            QVERIFY(TestEnv::writeFile(other, "b"));
            QCOMPARE(moveWithinLimit(other)->status, Trash::Status::Moved);
            QVERIFY(!itemExists(path));
            QCOMPARE(readFile(hidden), movie.bytes);
            QCOMPARE(::write(go[1], "g", 1), ssize_t(1));
            int status = 0;
            QCOMPARE(::waitpid(child, &status, 0), child);
            reaped = true;
            QVERIFY(WIFEXITED(status));
            QCOMPARE(WEXITSTATUS(status), 0);
            QVERIFY(!itemExists(path));
            QTRY_COMPARE(entries(folder),
                         QStringList(folderBefore).filter(QStringLiteral(".Trash-")));
            QVERIFY(entries(noteFolder()).isEmpty());
            QVERIFY(QDir(::homeTrash()).removeRecursively());
            return;
        }
        ::kill(child, SIGKILL);
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        reaped = true;
        QVERIFY(WIFSIGNALED(status));

        QString back = path;
        if (putBackBy == QStringLiteral("name taken")) {
            QVERIFY(TestEnv::writeFile(path, "newcomer"));
            Trash::putBackSetAside();
            QCOMPARE(readFile(path), QByteArray("newcomer"));
            back = folder + QStringLiteral("/a.2.mov");
        } else if (folderGoes) {
            const QString away = folder + QStringLiteral(" away");
            QVERIFY(QFile::rename(folder, away));
            if (putBackBy == QStringLiteral("folder replaced"))
                QVERIFY(QDir().mkpath(folder));
            Trash::putBackSetAside();
            QCOMPARE(entries(noteFolder()), setAside);
            QCOMPARE(readFile(away + QLatin1Char('/') + setAside.first()), movie.bytes);
            QVERIFY(QDir(folder).removeRecursively());
            QVERIFY(QFile::rename(away, folder));
            Trash::putBackSetAside();
        } else if (putBackBy == QStringLiteral("next move")) {
            const QString other = folder + QStringLiteral("/b.mov");
            QVERIFY(TestEnv::writeFile(other, "b"));
            const std::optional<Trash::Result> next = moveWithinLimit(other);
            QVERIFY2(next, "the move did not end");
            QCOMPARE(next->status, Trash::Status::Moved);
            QCOMPARE(readFile(path), movie.bytes);
        } else {
            if (putBackBy == QStringLiteral("start, date shown late"))
                armStaleRename();
            Trash::putBackSetAside();
        }
        QCOMPARE(readFile(back), movie.bytes);
        QCOMPARE(QFileInfo(back).isSymLink(), link);
        QCOMPARE(modifiedOf(back), date);
        QStringList folderAfter = folderBefore;
        if (back != path) {
            folderAfter << QFileInfo(back).fileName();
            folderAfter.sort();
        }
        QTRY_COMPARE(entries(folder), folderAfter);
        QVERIFY(entries(noteFolder()).isEmpty());
        QCOMPARE(readFile(files + QStringLiteral("/a.mov")), movie.bytes);
        QVERIFY(QDir(::homeTrash()).removeRecursively());
    }

    void putBackOnlyOurs_data()
    {
        // What lies in the folder under a private name of an item taken aside ("file", "link"
        // to a file outside, "folder"), and whose it is ("foreign": another user's; "held": a
        // removal under way holds it locked, or for a link the note folder).
        QTest::addColumn<QString>("item");
        // The note in the home Trash: "" (none), "link" (to the folder's m.mov, as a removal
        // writes it), "elsewhere" (a link to m.mov in another folder), "file" (not a link).
        QTest::addColumn<QString>("note");
        // Whether something is at m.mov already, and at m.2.mov.
        QTest::addColumn<int>("namesTaken");
        // The name it is put back under; none when it stays.
        QTest::addColumn<QString>("backAs");
        QTest::newRow("a file of the user's, with its note") << "file"
                                                             << "link" << 0 << "m.mov";
        QTest::newRow("its name taken") << "file"
                                        << "link" << 1 << "m.2.mov";
        QTest::newRow("its name and the next taken") << "file"
                                                     << "link" << 2 << "m.3.mov";
        QTest::newRow("without a note") << "file"
                                        << "" << 0 << "";
        QTest::newRow("a note that names another folder") << "file"
                                                          << "elsewhere" << 0 << "";
        QTest::newRow("a note that is no link") << "file"
                                                << "file" << 0 << "";
        QTest::newRow("a link of the user's, with its note") << "link"
                                                             << "link" << 0 << "m.mov";
        QTest::newRow("a link whose name is taken") << "link"
                                                    << "link" << 1 << "m.2.mov";
        QTest::newRow("a link while a removal under way holds the notes") << "link held"
                                                                          << "link" << 0 << "";
        QTest::newRow("a folder") << "folder"
                                  << "link" << 0 << "";
        QTest::newRow("another user's file") << "file foreign"
                                             << "link" << 0 << "";
        QTest::newRow("a file a removal under way holds") << "file held"
                                                          << "link" << 0 << "";
    }

    // The next move from a folder puts back what a removal cut short left aside there, and only
    // what is provably that: a regular file or a link of the user's under the private naming,
    // with its note, in the folder the note names, that no removal under way holds, under the
    // name its note gives, or beside it under the first free numbered name when another item took
    // it; its note goes with it. Whatever else looks like it stays as it is, and nothing is
    // followed through a link.
    void putBackOnlyOurs()
    {
        QFETCH(QString, item);
        QFETCH(QString, note);
        QFETCH(int, namesTaken);
        QFETCH(QString, backAs);
        const bool putBack = !backAs.isEmpty();
        const QString folder = freshFolder(QStringLiteral("folder of leftovers"));
        const QString outside = freshFolder(QStringLiteral("outside of leftovers"));
        const QString asideName = QStringLiteral(".vx-removing-0123456789abcdef");
        const QString aside = folder + QLatin1Char('/') + asideName;
        const QString movie = folder + QStringLiteral("/m.mov");
        const QString kind = item.section(QLatin1Char(' '), 0, 0);
        const QString whose = item.section(QLatin1Char(' '), 1);
        if (kind == QStringLiteral("link")) {
            QVERIFY(TestEnv::writeFile(outside + QStringLiteral("/target.mov"), "target"));
            QVERIFY(QFile::link(outside + QStringLiteral("/target.mov"), aside));
        } else if (kind == QStringLiteral("folder")) {
            QVERIFY(QDir().mkpath(aside));
            QVERIFY(TestEnv::writeFile(aside + QStringLiteral("/m.mov"), "movie"));
        } else {
            QVERIFY(TestEnv::writeFile(aside, "movie"));
        }
        QString notGiven;
        if (whose == QStringLiteral("foreign") && !giveToAnotherUser(aside, &notGiven))
            QSKIP(qPrintable(QStringLiteral("No file of another user here: ") + notGiven));
        int held = -1;
        const auto letGo = qScopeGuard([&held] {
            if (held >= 0)
                ::close(held);
        });
        QVERIFY(QDir().mkpath(noteFolder()));
        // A link cannot be locked: a removal under way holds the note folder instead.
        if (whose == QStringLiteral("held")) {
            const QString locked = kind == QStringLiteral("link") ? noteFolder() : aside;
            held = ::open(QFile::encodeName(locked).constData(), O_RDONLY);
            QVERIFY(held >= 0);
            QCOMPARE(::flock(held, kind == QStringLiteral("link") ? LOCK_SH : LOCK_EX), 0);
        }
        if (namesTaken > 0)
            QVERIFY(TestEnv::writeFile(movie, "newcomer"));
        if (namesTaken > 1)
            QVERIFY(TestEnv::writeFile(folder + QStringLiteral("/m.2.mov"), "second"));
        const QString back = folder + QLatin1Char('/') + backAs;
        const QString notePath = noteFolder() + QLatin1Char('/') + asideName;
        if (note == QStringLiteral("link"))
            QVERIFY(QFile::link(movie, notePath));
        else if (note == QStringLiteral("elsewhere"))
            QVERIFY(QFile::link(outside + QStringLiteral("/m.mov"), notePath));
        else if (note == QStringLiteral("file"))
            QVERIFY(TestEnv::writeFile(notePath, QFile::encodeName(movie)));

        const auto listing = [&] {
            QStringList all;
            for (const QString &top : {folder, outside, noteFolder()}) {
                QDirIterator it(top,
                                QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                        QDir::System,
                                QDirIterator::Subdirectories);
                while (it.hasNext())
                    all << it.next();
            }
            all.sort();
            return all;
        };
        QStringList expected = listing();
        if (putBack) {
            expected.removeAll(aside);
            expected.removeAll(notePath);
            expected << back;
            expected.sort();
        }

        const QString other = folder + QStringLiteral("/other.mov");
        QVERIFY(TestEnv::writeFile(other, "other"));
        QCOMPARE(Trash::moveToTrash(other).status, Trash::Status::Moved);
        QCOMPARE(listing(), expected);
        if (namesTaken > 0 || !putBack)
            QCOMPARE(readFile(movie), QByteArray(namesTaken > 0 ? "newcomer" : ""));
        if (!putBack)
            return;
        QCOMPARE(QFileInfo(back).isSymLink(), kind == QStringLiteral("link"));
        QCOMPARE(readFile(back), QByteArray(kind == QStringLiteral("link") ? "target" : "movie"));
        QCOMPARE(readFile(outside + QStringLiteral("/target.mov")),
                 QByteArray(kind == QStringLiteral("link") ? "target" : ""));
    }

    void leftoversOfOthers_data()
    {
        // What lies in the home Trash before a move into it, under files/ and info/: the part
        // of a copy into files/ (the hidden name of a copy under way) and records.
        QTest::addColumn<QStringList>("arranged");
        // Whether it is what a cut-short copy of ours left, cleared by the move.
        QTest::addColumn<bool>("cleared");
        const QString part = QStringLiteral("files/.vx-part-c.mov");
        const QString record = QStringLiteral("info/c.mov.trashinfo");
        QTest::newRow("a copy cut short") << QStringList{part, record} << true;
        QTest::newRow("a copy cut short, its record written")
                << QStringList{part, record + QStringLiteral(" recorded")} << true;
        QTest::newRow("a copy under way (its record held)")
                << QStringList{part, record + QStringLiteral(" held")} << false;
        QTest::newRow("a part without a record") << QStringList{part} << false;
        QTest::newRow("a record without a part (another program's move under way)")
                << QStringList{record} << false;
        QTest::newRow("a trashed item of that name, with its own record")
                << QStringList{part,
                               QStringLiteral("info/.vx-part-c.mov.trashinfo recorded"),
                               record}
                << false;
        QTest::newRow("a part whose name is taken")
                << QStringList{part, record, QStringLiteral("files/c.mov")} << false;
        QTest::newRow("a link of that name")
                << QStringList{part + QStringLiteral(" link"), record} << false;
        QTest::newRow("another user's part")
                << QStringList{part + QStringLiteral(" foreign"), record} << false;
        // A record reserved and left empty, its move cut short before its copy was begun.
        QTest::newRow("an empty record of long ago, without a part")
                << QStringList{record + QStringLiteral(" old")} << true;
        QTest::newRow("an empty record of long ago that a copy under way holds")
                << QStringList{record + QStringLiteral(" old held")} << false;
        QTest::newRow("another user's empty record of long ago")
                << QStringList{record + QStringLiteral(" old foreign")} << false;
        QTest::newRow("an empty record of long ago beside an item of its name")
                << QStringList{record + QStringLiteral(" old"), QStringLiteral("files/c.mov")}
                << false;
        QTest::newRow("a written record of long ago, without an item")
                << QStringList{record + QStringLiteral(" old recorded")} << false;
        QTest::newRow("a link of long ago at a record's name")
                << QStringList{record + QStringLiteral(" old link")} << false;
    }

    // Only what a cut-short copy of ours provably left is cleared by the next move into that
    // Trash: a part of our naming, a file with no record of its own, beside its empty or whole
    // record, with nothing under its final name and no copy under way holding the record; or a
    // record of the user's reserved long ago and left empty, with neither item nor part, that no
    // copy under way holds. Whatever else looks like it stays, an empty record reserved just now
    // among them (another program's move under way, which writes it at once).
    void leftoversOfOthers()
    {
        QFETCH(QStringList, arranged);
        QFETCH(bool, cleared);
        QVERIFY(QDir(::homeTrash()).removeRecursively());
        QVERIFY(QDir().mkpath(::homeTrash() + QStringLiteral("/files")));
        QVERIFY(QDir().mkpath(::homeTrash() + QStringLiteral("/info")));
        std::optional<QFile> held;
        for (const QString &arrangement : arranged) {
            const QString item = ::homeTrash() + QLatin1Char('/') + arrangement.section(' ', 0, 0);
            const QStringList how = arrangement.section(' ', 1).split(' ', Qt::SkipEmptyParts);
            if (how.contains(QStringLiteral("link"))) {
                QVERIFY(QFile::link(TestEnv::scratch(), item));
            } else {
                QVERIFY(TestEnv::writeFile(item,
                                           how.contains(QStringLiteral("recorded"))
                                                   ? "[Trash Info]\nPath=/c.mov\n"
                                                     "DeletionDate=2026-12-12T10:00:00\n"
                                                   : QByteArray()));
            }
            if (how.contains(QStringLiteral("old"))) {
                // As the file system dates it, an hour before now.
                const struct timespec hourAgo[2] = {{::time(nullptr) - 3600, 0},
                                                    {::time(nullptr) - 3600, 0}};
                QCOMPARE(::utimensat(AT_FDCWD,
                                     QFile::encodeName(item).constData(),
                                     hourAgo,
                                     AT_SYMLINK_NOFOLLOW),
                         0);
            }
            QString notGiven;
            if (how.contains(QStringLiteral("foreign")) && !giveToAnotherUser(item, &notGiven))
                QSKIP(qPrintable(QStringLiteral("No file of another user here: ") + notGiven));
            if (how.contains(QStringLiteral("held"))) {
                held.emplace(item);
                QVERIFY(held->open(QIODevice::ReadOnly));
                QCOMPARE(::flock(held->handle(), LOCK_EX | LOCK_NB), 0);
            }
        }
        const TrashListing trashBefore = TrashListing::now();

        const QString path = freshFolder(QStringLiteral("after leftovers")) + "/d.mov";
        QVERIFY(TestEnv::writeFile(path, "d"));
        const Trash::Result result = Trash::moveToTrash(path);
        QCOMPARE(result.status, Trash::Status::Moved);
        TrashListing trashAfter = trashBefore.with(QStringLiteral("d.mov"));
        if (cleared) {
            trashAfter.files.removeOne(QStringLiteral(".vx-part-c.mov"));
            trashAfter.info.removeOne(QStringLiteral("c.mov.trashinfo"));
        }
        QCOMPARE(TrashListing::now(), trashAfter);
        QVERIFY(QDir(::homeTrash()).removeRecursively());
    }

    // A file copied into the home Trash from another volume: the copy and its record are on the
    // disk before the copy takes its final name, so that a crash never leaves under that name a
    // copy with part of its bytes or a record the desktop cannot read; the copy, its record and
    // the files/ and info/ folders that hold their names are all on the disk before the original
    // is removed, the files/ folder once the copy has its final name there; and the note of the
    // original's private name before it takes that name. A crash at any moment then leaves the
    // movie or its whole copy, and never the movie hidden without its note.
    void flushedBeforeRemoval()
    {
        const MovieToCopy movie(QStringLiteral("tmpfs"),
                                QStringLiteral("volume of a flushed copy"),
                                QByteArray(1024 * 1024 + 9, 'f'));
        if (!movie.volume.isSet())
            QSKIP(qPrintable(movie.volume.reason()));
        QVERIFY(movie.written);
        QVERIFY(QDir().mkpath(::homeTrash() + QStringLiteral("/files")));

        g_diskLog.clear();
        g_logDisk = true;
        const std::optional<Trash::Result> result = moveWithinLimit(movie.path);
        g_logDisk = false;
        QVERIFY2(result, "the move did not end");
        QCOMPARE(result->status, Trash::Status::Moved);
        const QList<DiskEvent> log = g_diskLog;
        QStringList logText;
        for (const DiskEvent &event : log)
            logText << QString::fromLatin1(event.what) + QLatin1Char(' ') + event.path;
        const QByteArray shown = logText.join(QLatin1Char('\n')).toLocal8Bit();

        const auto flushOf = [&log](const QString &item, qsizetype from, qsizetype to) {
            struct stat st;
            if (::stat(QFile::encodeName(item).constData(), &st) != 0)
                return qsizetype(-1);
            for (qsizetype i = from; i < to; ++i) {
                if (log.at(i).what == "fsync" && log.at(i).device == st.st_dev &&
                    log.at(i).inode == st.st_ino)
                    return i;
            }
            return qsizetype(-1);
        };
        qsizetype removal = -1;
        qsizetype named = -1;
        qsizetype setAside = -1;
        for (qsizetype i = 0; i < log.size(); ++i) {
            if (log.at(i).what == "rename" && log.at(i).path == result->pathInTrash)
                named = i;
            if (log.at(i).what == "rename" && setAside < 0 &&
                log.at(i).path.startsWith(movie.folder + QStringLiteral("/.vx-removing-")))
                setAside = i;
            if (log.at(i).what == "unlink" && removal < 0 &&
                log.at(i).path.startsWith(movie.folder + QLatin1Char('/')))
                removal = i;
        }
        QVERIFY2(removal >= 0, shown.constData());
        QVERIFY2(named >= 0 && named < removal, shown.constData());
        // The note that brings the movie back is on the disk before the movie takes the private
        // name it names.
        QVERIFY2(setAside >= 0 && setAside < removal, shown.constData());
        QVERIFY2(flushOf(noteFolder(), 0, setAside) >= 0, shown.constData());
        QVERIFY2(flushOf(result->pathInTrash, 0, named) >= 0, shown.constData());
        QVERIFY2(flushOf(recordOf(result->pathInTrash), 0, named) >= 0, shown.constData());
        QVERIFY2(flushOf(result->pathInTrash, 0, removal) >= 0, shown.constData());
        QVERIFY2(flushOf(recordOf(result->pathInTrash), 0, removal) >= 0, shown.constData());
        QVERIFY2(flushOf(::homeTrash() + QStringLiteral("/info"), 0, removal) >= 0,
                 shown.constData());
        QVERIFY2(flushOf(::homeTrash() + QStringLiteral("/files"), named + 1, removal) >= 0,
                 shown.constData());
        QVERIFY(QFile::remove(result->pathInTrash));
        QVERIFY(QFile::remove(recordOf(result->pathInTrash)));
    }

    void nothingToTrash_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<Trash::Status>("status");
        const QString scratch = TestEnv::scratch();
        QTest::newRow("no such file") << scratch + "/never.mov" << Trash::Status::Missing;
        QTest::newRow("no such folder") << scratch + "/never/a.mov" << Trash::Status::Missing;
        QTest::newRow("a folder") << scratch + "/aFolder" << Trash::Status::NotAFile;
        QTest::newRow("empty") << QString() << Trash::Status::Failed;
        QTest::newRow("relative") << "relative.mov" << Trash::Status::Failed;
        QTest::newRow("dot-dot part")
                << scratch + "/aFolder/../relative.mov" << Trash::Status::Failed;
        QTest::newRow("trailing slash on a link to a folder")
                << scratch + "/aLink/" << Trash::Status::Failed;
    }

    // Nothing is moved, and whatever is there stays.
    void nothingToTrash()
    {
        QFETCH(QString, path);
        QFETCH(Trash::Status, status);
        QVERIFY(QDir().mkpath(TestEnv::scratch() + QStringLiteral("/aFolder")));
        if (!QFileInfo(TestEnv::scratch() + QStringLiteral("/aLink")).isSymLink())
            QVERIFY(QFile::link(TestEnv::scratch() + QStringLiteral("/aFolder"),
                                TestEnv::scratch() + QStringLiteral("/aLink")));
        QVERIFY(TestEnv::writeFile(workingFolder() + QStringLiteral("/relative.mov"), "here"));
        QVERIFY(TestEnv::writeFile(TestEnv::scratch() + QStringLiteral("/relative.mov"), "there"));
        const QStringList trashBefore = entries(::homeTrash() + QStringLiteral("/files"));

        const Trash::Result result = Trash::moveToTrash(path);
        QCOMPARE(result.status, status);
        QVERIFY(!result.moved());
        QVERIFY(result.pathInTrash.isEmpty());
        QVERIFY(QFileInfo(TestEnv::scratch() + QStringLiteral("/aFolder")).isDir());
        QVERIFY(QFileInfo(TestEnv::scratch() + QStringLiteral("/aLink")).isSymLink());
        QCOMPARE(readFile(workingFolder() + QStringLiteral("/relative.mov")), QByteArray("here"));
        QCOMPARE(readFile(TestEnv::scratch() + QStringLiteral("/relative.mov")),
                 QByteArray("there"));
        QCOMPARE(entries(::homeTrash() + QStringLiteral("/files")), trashBefore);
    }

    // A copy into the home Trash under a file-size limit just below the movie's size, the
    // limit's signal ignored (as the application ignores it): the copy's last write is cut short,
    // and a short write is no whole one. The move fails, the movie stays as it was, and the Trash
    // holds nothing of it.
    void copyPastTheFileSizeLimit()
    {
        // Its last part, after two whole ones, is the one cut short.
        const MovieToCopy movie(QStringLiteral("tmpfs"),
                                QStringLiteral("volume of a movie past the size limit"),
                                QByteArray(2 * 1024 * 1024 + 7, 'l'));
        if (!movie.volume.isSet())
            QSKIP(qPrintable(movie.volume.reason()));
        QVERIFY(movie.written);
        QVERIFY(QDir().mkpath(::homeTrash() + QStringLiteral("/files")));
        QVERIFY(QDir().mkpath(::homeTrash() + QStringLiteral("/info")));
        const LeftAsItWas before(movie);

        std::optional<Trash::Result> result;
        {
            struct sigaction ignore = {};
            ignore.sa_handler = SIG_IGN;
            struct sigaction before = {};
            QCOMPARE(::sigaction(SIGXFSZ, &ignore, &before), 0);
            const auto signalBack =
                    qScopeGuard([&before] { ::sigaction(SIGXFSZ, &before, nullptr); });
            // Lifted again when it goes, before anything else of the test is written.
            const FileSizeLimit limit(movie.bytes.size() - 1);
            if (!limit.isSet())
                QSKIP(qPrintable(QStringLiteral("No file-size limit here: ") + limit.reason()));
            result = moveWithinLimit(movie.path);
        }
        QVERIFY2(result, "the move did not end");
        verifyRefused(*result, before);
    }

    void flushFails_data()
    {
        // What in the home Trash cannot be flushed to the disk.
        QTest::addColumn<QString>("flushed");
        QTest::newRow("the copy") << "files/.vx-part-a.mov";
        QTest::newRow("its record") << "info/a.mov.trashinfo";
        QTest::newRow("the folder of the copies") << "files";
        QTest::newRow("the folder of the records") << "info";
    }

    // A copy into the home Trash whose flush to the disk fails (a failing disk), or that of its
    // record or of the folder that holds either's name: the copy is not sure to outlive a crash,
    // so the original is not removed. The move fails, the movie stays as it was, and the Trash
    // holds nothing of it.
    void flushFails()
    {
        QFETCH(QString, flushed);
        const MovieToCopy movie(QStringLiteral("tmpfs"),
                                QStringLiteral("volume of a copy that cannot be flushed"),
                                QByteArray(1024 * 1024 + 21, 'f'));
        if (!movie.volume.isSet())
            QSKIP(qPrintable(movie.volume.reason()));
        QVERIFY(movie.written);
        QVERIFY(QDir().mkpath(::homeTrash() + QStringLiteral("/files")));
        QVERIFY(QDir().mkpath(::homeTrash() + QStringLiteral("/info")));
        const LeftAsItWas before(movie);

        {
            const std::lock_guard<std::mutex> lock(g_diskLogLock);
            g_failingFlushOf = ::homeTrash() + QLatin1Char('/') + flushed;
        }
        g_flushesFailed = 0;
        g_failFlush = true;
        const std::optional<Trash::Result> result = moveWithinLimit(movie.path);
        g_failFlush = false;
        QVERIFY2(result, "the move did not end");
        QVERIFY2(g_flushesFailed > 0, "no flush of it was made");
        verifyRefused(*result, before);
    }

    void restoreOverANewcomer_data()
    {
        QTest::addColumn<QString>("volume");
        for (const QString &volume : kCopiedFrom)
            QTest::newRow(qPrintable(volume)) << volume;
    }

    // A movie copied into the home Trash from another volume, put back (a copy back to that
    // volume) once a new file took its original path: refused, the new file keeps every byte,
    // and the movie stays in the Trash with its record, with nothing of the put-back left beside
    // either.
    void restoreOverANewcomer()
    {
        QFETCH(QString, volume);
        const MovieToCopy movie(volume,
                                QStringLiteral("volume of a movie whose place is taken"),
                                QByteArray(1024 * 1024 + 13, 'r'));
        if (!movie.volume.isSet())
            QSKIP(qPrintable(movie.volume.reason()));
        QVERIFY(movie.written);
        const std::optional<Trash::Result> moved = moveWithinLimit(movie.path);
        QVERIFY2(moved, "the move did not end");
        QCOMPARE(moved->status, Trash::Status::Moved);
        QCOMPARE(moved->pathInTrash, ::homeTrash() + QStringLiteral("/files/a.mov"));
        QVERIFY(TestEnv::writeFile(movie.path, "newcomer"));
        const std::pair<qint64, qint64> newcomerDate = modifiedOf(movie.path);
        const QStringList folderBefore = entries(movie.folder);
        const TrashListing trashBefore = TrashListing::now();

        QVERIFY(!Trash::restore(moved->pathInTrash, movie.path));
        QCOMPARE(readFile(movie.path), QByteArray("newcomer"));
        QCOMPARE(modifiedOf(movie.path), newcomerDate);
        QTRY_COMPARE(entries(movie.folder), folderBefore);
        QCOMPARE(TrashListing::now(), trashBefore);
        QCOMPARE(readFile(moved->pathInTrash), movie.bytes);
        QVERIFY(Trash::isInTrash(moved->pathInTrash));
        QVERIFY(entries(noteFolder()).isEmpty());
        verifyNothingAstray();
    }

    void copyNameTakenAsTheMovieIsWritten_data()
    {
        // What another program puts at the name of the copy in the Trash: a file, or a link to
        // a file outside.
        QTest::addColumn<QString>("item");
        QTest::newRow("a file") << "file";
        QTest::newRow("a link") << "link";
    }

    // A movie copied into the home Trash from a nearly full volume without leases, written to by
    // another program in the very moment it is deleted, with no room on its volume to write it
    // back; meanwhile a third program put an item of its own at the copy's name. That item is not
    // replaced by the movie as last written, which may be torn: it stays as it was put there, with
    // nothing beside it, the move ends as moved with a write lost, and nothing torn is left at the
    // movie's name or aside.
    void copyNameTakenAsTheMovieIsWritten()
    {
        QFETCH(QString, item);
        const NoLeases noLeases;
        constexpr qint64 kMovieBytes = 2 * 1024 * 1024 + 7;
        // Room for the movie once, not twice.
        const MovieToCopy movie(QStringLiteral("tmpfs"),
                                QStringLiteral("volume of a movie whose copy's name is taken"),
                                QByteArray(kMovieBytes, 'm'),
                                QStringLiteral("a.mov"),
                                3 * 1024 * 1024);
        if (!movie.volume.isSet())
            QSKIP(qPrintable(movie.volume.reason()));
        QVERIFY(movie.written);
        const QString files = ::homeTrash() + QStringLiteral("/files");
        QVERIFY(QDir().mkpath(files));
        QVERIFY(QDir().mkpath(::homeTrash() + QStringLiteral("/info")));
        const QString copy = files + QStringLiteral("/a.mov");
        const QString target =
                freshFolder(QStringLiteral("outside of a taken copy's name")) + "/target.mov";
        QVERIFY(TestEnv::writeFile(target, "target"));
        const QStringList folderAfter = entries(movie.folder);
        OpenForWriting writer(movie.path);
        QVERIFY(writer.fd >= 0);

        bool acted = false;
        int putThere = -1;
        struct stat put = {};
        Trash::setCopyObserver([&](Trash::CopyStep step, qint64) {
            if (acted || step != Trash::CopyStep::Deleted)
                return;
            acted = true;
            ::pwrite(writer.fd, QByteArray(1000, 'g').constData(), 1000, kMovieBytes);
            const QString made = ::homeTrash() + QStringLiteral("/another program's");
            if (item == "file")
                TestEnv::writeFile(made, "another program's");
            else
                QFile::link(target, made);
            putThere = ::rename(QFile::encodeName(made).constData(),
                                QFile::encodeName(copy).constData());
            ::lstat(QFile::encodeName(copy).constData(), &put);
        });

        const std::optional<Trash::Result> result = moveWithinLimit(movie.path);
        writer.letGo();
        QVERIFY2(result, "the move did not end");
        QVERIFY(acted);
        QCOMPARE(putThere, 0);
        QCOMPARE(result->status, Trash::Status::MovedWriteLost);
        struct stat st;
        QCOMPARE(::lstat(QFile::encodeName(copy).constData(), &st), 0);
        QCOMPARE(st.st_ino, put.st_ino);
        if (item == "file") {
            QCOMPARE(readFile(copy), QByteArray("another program's"));
        } else {
            QCOMPARE(QFile::symLinkTarget(copy), target);
            QCOMPARE(readFile(target), QByteArray("target"));
        }
        QCOMPARE(TrashListing::now(), TrashListing().with(QStringLiteral("a.mov")));
        QVERIFY(!itemExists(movie.path));
        QTRY_COMPARE(entries(movie.folder), QStringList(folderAfter).filter(".Trash-"));
        QVERIFY(entries(noteFolder()).isEmpty());
        verifyNothingAstray();
    }

    // A link on a volume without a Trash the user may use, copied into the home Trash as the
    // link, whose name, once the copy is whole and the link was looked at a last time, stands for
    // another link (someone who may write in its folder moved it aside and put that one there):
    // that link is not removed, it stands at the name as it was put there, the first one stays
    // where it was put, and the move fails.
    void linkSwappedBeforeRemoval()
    {
        const QString folder = freshFolder(QStringLiteral("volume of a swapped link"));
        const CopyingVolume mounted(folder);
        if (!mounted.isSet())
            QSKIP(qPrintable(mounted.reason()));
        const QString outside = freshFolder(QStringLiteral("targets of swapped links"));
        const QString first = outside + QStringLiteral("/first.mov");
        const QString second = outside + QStringLiteral("/second.mov");
        QVERIFY(TestEnv::writeFile(first, "first"));
        QVERIFY(TestEnv::writeFile(second, "second"));
        const QString link = folder + QStringLiteral("/link.mov");
        const QString aside = folder + QStringLiteral("/link.mov.aside");
        QVERIFY(QFile::link(first, link));
        QVERIFY(QDir().mkpath(::homeTrash() + QStringLiteral("/files")));
        const TrashListing trashBefore = TrashListing::now();
        const QStringList folderAfter = QStringList(entries(folder)) << "link.mov.aside";

        int swappedIn = -1;
        Trash::setCopyObserver([&](Trash::CopyStep step, qint64) {
            if (step != Trash::CopyStep::Removing || swappedIn >= 0)
                return;
            swappedIn = QFile::rename(link, aside) && QFile::link(second, link) ? 0 : 1;
        });

        const std::optional<Trash::Result> result = moveWithinLimit(link);
        QVERIFY2(result, "the move did not end");
        QCOMPARE(swappedIn, 0);
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(QFile::symLinkTarget(link), second);
        QCOMPARE(QFile::symLinkTarget(aside), first);
        QCOMPARE(readFile(first), QByteArray("first"));
        QCOMPARE(readFile(second), QByteArray("second"));
        QCOMPARE(entries(folder), folderAfter);
        // Refused, as the move of a file that someone moved aside is: the first link was never
        // moved by the move, and nothing of it is in the Trash.
        QCOMPARE(result->status, Trash::Status::Failed);
        QVERIFY(result->pathInTrash.isEmpty());
        QCOMPARE(TrashListing::now(), trashBefore);
        QVERIFY(entries(noteFolder()).isEmpty());
        verifyNothingAstray();
    }

    void putBackBesideARemoval_data()
    {
        // What the removal under way removes: a file or a link, copied into the home Trash.
        QTest::addColumn<QString>("item");
        // Where it is held while the put-back runs: once the item lies aside, or once it is
        // deleted, its note not yet gone.
        QTest::addColumn<Trash::CopyStep>("heldAt");
        // What runs the put-back: the start, or a move from the same folder.
        QTest::addColumn<QString>("putBackBy");
        QTest::newRow("a link lying aside, a start")
                << "link" << Trash::CopyStep::SetAside << "start";
        QTest::newRow("a link lying aside, a move from its folder")
                << "link" << Trash::CopyStep::SetAside << "next move";
        QTest::newRow("a file just deleted, a start")
                << "file" << Trash::CopyStep::Deleted << "start";
    }

    // A removal under way holds the notes shared for as long as anything of it may lie aside, and
    // a put-back takes a link back, or clears a note whose item it does not find, only while it
    // holds them alone: the start, or a move from the same folder, that runs beside the removal
    // leaves its item and its note alone, a link (which cannot be locked) included. The removal
    // then ends as it would have.
    void putBackBesideARemoval()
    {
        QFETCH(QString, item);
        QFETCH(Trash::CopyStep, heldAt);
        QFETCH(QString, putBackBy);
        const QString folder = freshFolder(QStringLiteral("volume of a removal beside a put-back"));
        const CopyingVolume mounted(folder);
        if (!mounted.isSet())
            QSKIP(qPrintable(mounted.reason()));
        const QString target = freshFolder(QStringLiteral("target of a removed link")) +
                               QStringLiteral("/target.mov");
        QVERIFY(TestEnv::writeFile(target, "target"));
        const QString path = folder + QStringLiteral("/a.mov");
        const QByteArray bytes(1024 * 1024 + 3, 'a');
        if (item == "link")
            QVERIFY(QFile::link(target, path));
        else
            QVERIFY(TestEnv::writeFile(path, bytes));
        const QStringList folderAfter = entries(folder).filter(QStringLiteral(".Trash-"));
        QVERIFY(QDir().mkpath(::homeTrash() + QStringLiteral("/files")));

        Moments moments;
        std::atomic<bool> taken = false;
        Trash::setCopyObserver([&](Trash::CopyStep step, qint64) {
            if (step != heldAt || taken.exchange(true))
                return;
            moments.tell(QStringLiteral("held"));
            moments.waitFor({QStringLiteral("go")});
        });
        std::future<Trash::Result> removal = std::async(std::launch::async, [&] {
            const Trash::Result moved = Trash::moveToTrash(path);
            moments.tell(QStringLiteral("ended"));
            return moved;
        });
        const auto letGo = qScopeGuard([&] {
            moments.tell(QStringLiteral("go"));
            if (removal.valid())
                removal.wait();
        });
        QCOMPARE(moments.waitFor({QStringLiteral("held"), QStringLiteral("ended")}),
                 QStringLiteral("held"));
        const QStringList setAside =
                entries(folder).filter(QRegularExpression(QStringLiteral("^\\.vx-removing-")));
        QCOMPARE(setAside.size(), heldAt == Trash::CopyStep::SetAside ? 1 : 0);
        const QStringList notes = entries(noteFolder());
        QCOMPARE(notes.size(), 1);

        if (putBackBy == "start") {
            Trash::putBackSetAside();
        } else {
            const QString other = folder + QStringLiteral("/b.mov");
            QVERIFY(TestEnv::writeFile(other, "b"));
            const std::optional<Trash::Result> next = moveWithinLimit(other);
            QVERIFY2(next, "the move did not end");
            QCOMPARE(next->status, Trash::Status::Moved);
        }
        QVERIFY(!itemExists(path));
        QCOMPARE(entries(folder).filter(QRegularExpression(QStringLiteral("^\\.vx-removing-"))),
                 setAside);
        if (!setAside.isEmpty())
            QCOMPARE(QFile::symLinkTarget(folder + QLatin1Char('/') + setAside.first()), target);
        QCOMPARE(entries(noteFolder()), notes);

        moments.tell(QStringLiteral("go"));
        QVERIFY2(removal.wait_for(kMoveLimit) == std::future_status::ready,
                 "the removal did not end");
        const Trash::Result result = removal.get();
        QCOMPARE(result.status, Trash::Status::Moved);
        QCOMPARE(result.pathInTrash, ::homeTrash() + QStringLiteral("/files/a.mov"));
        if (item == "link")
            QCOMPARE(QFile::symLinkTarget(result.pathInTrash), target);
        else
            QCOMPARE(readFile(result.pathInTrash), bytes);
        QCOMPARE(readFile(target), QByteArray("target"));
        QVERIFY(!itemExists(path));
        QTRY_COMPARE(entries(folder), folderAfter);
        QVERIFY(entries(noteFolder()).isEmpty());
    }

    void putBackLooksAgainUnderItsLock_data()
    {
        // What takes the private name once the put-back has locked what lay there: a file a
        // removal under way holds locked, or a link to a file outside.
        QTest::addColumn<QString>("swapped");
        // What runs the put-back: the start, or a move from the same folder.
        QTest::addColumn<QString>("putBackBy");
        QTest::newRow("a file a removal holds, at a start") << "held file"
                                                            << "start";
        QTest::newRow("a file a removal holds, at a move from the folder") << "held file"
                                                                           << "next move";
        QTest::newRow("a link, at a start") << "link"
                                            << "start";
        QTest::newRow("a link, at a move from the folder") << "link"
                                                           << "next move";
    }

    // What a removal cut short left aside is put back only as the very item the put-back locked:
    // should another item take the private name between that lock and the rename (a file another
    // removal holds, a link), that item stays under the private name, its note stays, and nothing
    // takes the movie's name.
    void putBackLooksAgainUnderItsLock()
    {
        QFETCH(QString, swapped);
        QFETCH(QString, putBackBy);
        const QString folder = freshFolder(QStringLiteral("folder of a swapped leftover"));
        const QString outside = freshFolder(QStringLiteral("outside of a swapped leftover"));
        const QString asideName = QStringLiteral(".vx-removing-0123456789abcdef");
        const QString aside = folder + QLatin1Char('/') + asideName;
        const QString movie = folder + QStringLiteral("/m.mov");
        const QString lockedAway = folder + QStringLiteral("/locked and moved away.mov");
        QVERIFY(TestEnv::writeFile(aside, "movie"));
        QVERIFY(QDir().mkpath(noteFolder()));
        const QString note = noteFolder() + QLatin1Char('/') + asideName;
        QVERIFY(QFile::link(movie, note));
        const QString target = outside + QStringLiteral("/target.mov");
        QVERIFY(TestEnv::writeFile(target, "target"));
        const QString other = folder + QStringLiteral("/held.mov");
        QVERIFY(TestEnv::writeFile(other, "another removal's"));
        // Held as a removal holds its item.
        QFile held(other);
        QVERIFY(held.open(QIODevice::ReadOnly));
        QCOMPARE(::flock(held.handle(), LOCK_EX), 0);
        struct stat heldItem;
        QCOMPARE(::fstat(held.handle(), &heldItem), 0);

        int swappedIn = -1;
        g_afterLock = [&](int fd, int operation) {
            if (swappedIn >= 0 || operation != (LOCK_EX | LOCK_NB) || pathOfFd(fd) != aside)
                return;
            const bool away = QFile::rename(aside, lockedAway);
            swappedIn = away && (swapped == "link" ? QFile::link(target, aside)
                                                   : QFile::rename(other, aside))
                                ? 0
                                : 1;
        };
        g_actAfterLock = true;
        if (putBackBy == "start") {
            Trash::putBackSetAside();
        } else {
            const QString next = folder + QStringLiteral("/next.mov");
            QVERIFY(TestEnv::writeFile(next, "next"));
            QCOMPARE(Trash::moveToTrash(next).status, Trash::Status::Moved);
        }
        g_actAfterLock = false;
        g_afterLock = nullptr;
        QCOMPARE(swappedIn, 0);

        QVERIFY(!itemExists(movie));
        struct stat st;
        QCOMPARE(::lstat(QFile::encodeName(aside).constData(), &st), 0);
        if (swapped == "link") {
            QCOMPARE(QFile::symLinkTarget(aside), target);
            QCOMPARE(readFile(target), QByteArray("target"));
        } else {
            QCOMPARE(st.st_ino, heldItem.st_ino);
            QCOMPARE(readFile(aside), QByteArray("another removal's"));
        }
        QCOMPARE(QFile::symLinkTarget(note), movie);
        QCOMPARE(readFile(lockedAway), QByteArray("movie"));
    }

    void restoreWrittenAsTheTrashCopyGoes_data()
    {
        // Whether the home Trash has room to write the movie back there.
        QTest::addColumn<bool>("room");
        // Whether the movie's name in the Trash is taken by another file as the movie lies aside
        // there, written to then.
        QTest::addColumn<bool>("nameTaken");
        QTest::newRow("room in the Trash to write it back") << true << false;
        QTest::newRow("no room in the Trash to write it back") << false << false;
        QTest::newRow("its name in the Trash taken as it lies aside") << true << true;
    }

    // A movie copied into the home Trash from another volume and put back, written to by another
    // program in the very moment its Trash copy is deleted, where no lease can be had: the copy at
    // its original path, whole and on the disk, is the movie as it was, and the put-back holds.
    // With room in the Trash, what was written is written back there, and stays in the Trash with
    // its record, which the desktop needs to show it and empty it; without room, nothing of it,
    // its record included, is left in the Trash. Written to as it lies aside, its name taken
    // meanwhile, it stays in the Trash beside that name, as last written, with its record.
    void restoreWrittenAsTheTrashCopyGoes()
    {
        QFETCH(bool, room);
        QFETCH(bool, nameTaken);
        const NoLeases noLeases;
        constexpr qint64 kMovieBytes = 2 * 1024 * 1024 + 7;
        const MovieToCopy movie(QStringLiteral("tmpfs"),
                                QStringLiteral("volume of a movie put back"),
                                QByteArray(kMovieBytes, 'k'));
        if (!movie.volume.isSet())
            QSKIP(qPrintable(movie.volume.reason()));
        QVERIFY(movie.written);
        const QStringList folderBefore = entries(movie.folder);
        // The home Trash with room for the movie once, not twice.
        QVERIFY(QDir(::homeTrash()).removeRecursively());
        QVERIFY(QDir().mkpath(::homeTrash()));
        std::optional<SharedVolume> smallTrash;
        if (!room) {
            smallTrash.emplace(::homeTrash(), 3 * 1024 * 1024);
            if (!smallTrash->isSet())
                QSKIP(qPrintable(QStringLiteral("No small volume here: ") + smallTrash->reason()));
        }
        const std::optional<Trash::Result> moved = moveWithinLimit(movie.path);
        QVERIFY2(moved, "the move did not end");
        QCOMPARE(moved->status, Trash::Status::Moved);
        QVERIFY(!itemExists(movie.path));
        const TrashListing trashed = TrashListing::now();

        OpenForWriting writer(moved->pathInTrash);
        QVERIFY(writer.fd >= 0);
        const QByteArray written(1000, 'g');
        bool acted = false;
        Trash::setCopyObserver([&](Trash::CopyStep step, qint64) {
            if (acted || step != (nameTaken ? Trash::CopyStep::SetAside : Trash::CopyStep::Deleted))
                return;
            acted = true;
            ::pwrite(writer.fd, written.constData(), size_t(written.size()), kMovieBytes);
            if (nameTaken)
                TestEnv::writeFile(moved->pathInTrash, "newcomer");
        });
        const bool restored = Trash::restore(moved->pathInTrash, movie.path);
        writer.letGo();
        QVERIFY(acted);
        QVERIFY(restored);
        QCOMPARE(readFile(movie.path), movie.bytes);
        QTRY_COMPARE(entries(movie.folder), folderBefore);
        if (nameTaken) {
            const QString beside = ::homeTrash() + QStringLiteral("/files/a.2.mov");
            QCOMPARE(TrashListing::now(),
                     (TrashListing{{QStringLiteral("a.2.mov"), QStringLiteral("a.mov")},
                                   {QStringLiteral("a.2.mov.trashinfo")}}));
            QCOMPARE(readFile(beside), movie.bytes + written);
            QCOMPARE(record(beside).value(QStringLiteral("Path")),
                     QString::fromLatin1(QUrl::toPercentEncoding(movie.path, "/")));
            QVERIFY(Trash::isInTrash(beside));
        } else if (room) {
            QCOMPARE(TrashListing::now(), trashed);
            QCOMPARE(readFile(moved->pathInTrash), movie.bytes + written);
            QCOMPARE(record(moved->pathInTrash).value(QStringLiteral("Path")),
                     QString::fromLatin1(QUrl::toPercentEncoding(movie.path, "/")));
            QVERIFY(Trash::isInTrash(moved->pathInTrash));
        } else {
            QVERIFY(!itemExists(recordOf(moved->pathInTrash)));
            QCOMPARE(TrashListing::now(), TrashListing());
        }
        QVERIFY(ourItemsIn(::homeTrash() + QStringLiteral("/files")).isEmpty());
        QVERIFY(entries(noteFolder()).isEmpty());
        verifyNothingAstray();
    }

    // A trashed file put back: at its place with its bytes, and neither it nor its record
    // left in the Trash. Never over a file that took its place meanwhile.
    void restore()
    {
        const QString folder = freshFolder(QStringLiteral("restore"));
        const QString path = folder + QStringLiteral("/50% back.mov");
        QVERIFY(TestEnv::writeFile(path, "bytes"));
        const Trash::Result moved = Trash::moveToTrash(path);
        QVERIFY(moved.moved());

        QVERIFY(Trash::restore(moved.pathInTrash, path));
        QCOMPARE(readFile(path), QByteArray("bytes"));
        QVERIFY(!itemExists(moved.pathInTrash));
        QVERIFY(!entries(::homeTrash() + QStringLiteral("/info"))
                         .contains(QStringLiteral("50% back.mov.trashinfo")));

        const Trash::Result again = Trash::moveToTrash(path);
        QVERIFY(again.moved());
        QVERIFY(TestEnv::writeFile(path, "newcomer"));
        QVERIFY(!Trash::restore(again.pathInTrash, path));
        QCOMPARE(readFile(path), QByteArray("newcomer"));
        QCOMPARE(readFile(again.pathInTrash), QByteArray("bytes"));
        QVERIFY(Trash::isInTrash(again.pathInTrash));

        // Only what lies in a Trash is put back.
        const QString loose = folder + QStringLiteral("/loose.mov");
        QVERIFY(TestEnv::writeFile(loose, "loose"));
        QVERIFY(!Trash::restore(loose, folder + QStringLiteral("/elsewhere.mov")));
        QCOMPARE(readFile(loose), QByteArray("loose"));
        QVERIFY(!itemExists(folder + QStringLiteral("/elsewhere.mov")));
    }

    void isInTrash_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("inTrash");
        QTest::newRow("files folder itself") << ::homeTrash() + "/files" << false;
        QTest::newRow("record") << ::homeTrash() + "/info/x.mov.trashinfo" << false;
        QTest::newRow("no record") << ::homeTrash() + "/files/unrecorded.mov" << false;
        QTest::newRow("files folder elsewhere") << workingFolder() + "/files/x.mov" << false;
        QTest::newRow("relative") << "files/x.mov" << false;
        QTest::newRow("recorded") << ::homeTrash() + "/files/x.mov" << true;
    }

    void isInTrash()
    {
        QFETCH(QString, path);
        QFETCH(bool, inTrash);
        for (const QString &trash : {::homeTrash(), workingFolder()}) {
            QVERIFY(QDir().mkpath(trash + QStringLiteral("/files")));
            QVERIFY(QDir().mkpath(trash + QStringLiteral("/info")));
            QVERIFY(TestEnv::writeFile(trash + QStringLiteral("/files/x.mov"), "x"));
            QVERIFY(TestEnv::writeFile(trash + QStringLiteral("/info/x.mov.trashinfo"),
                                       "[Trash Info]\n"));
        }
        QVERIFY(TestEnv::writeFile(::homeTrash() + QStringLiteral("/files/unrecorded.mov"), "u"));
        QCOMPARE(Trash::isInTrash(path), inTrash);
        QFile::remove(::homeTrash() + QStringLiteral("/files/x.mov"));
        QFile::remove(::homeTrash() + QStringLiteral("/info/x.mov.trashinfo"));
        QFile::remove(::homeTrash() + QStringLiteral("/files/unrecorded.mov"));
    }
};

VX_CORE_TEST_MAIN(TestTrash)
#include "tst_trash.moc"
