#include "core/platform/LongWork.h"
#include "core/platform/Trash.h"
#include "support/FileBlocks.h"
#include "support/TestEnv.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Every flush to the disk, rename and removal of the test process, logged while a test asks
// for it, so that it sees in which order a move makes its copy durable and removes the
// original. The calls go on to the system unchanged.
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

} // namespace

extern "C" int fsync(int fd)
{
    if (g_logDisk)
        logDisk("fsync", pathOfFd(fd), fd);
    return int(::syscall(SYS_fsync, fd));
}

extern "C" int unlinkat(int folderFd, const char *name, int flags) noexcept
{
    if (g_logDisk)
        logDisk("unlink", pathAt(folderFd, name));
    return int(::syscall(SYS_unlinkat, folderFd, name, flags));
}

extern "C" int
renameat2(int fromFd, const char *from, int toFd, const char *to, unsigned int flags) noexcept
{
    if (g_logDisk)
        logDisk("rename", pathAt(toFd, to));
    return int(::syscall(SYS_renameat2, fromFd, from, toFd, to, flags));
}

extern "C" int renameat(int fromFd, const char *from, int toFd, const char *to) noexcept
{
    return renameat2(fromFd, from, toFd, to, 0);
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
// one the file had, even where the clock moves on in coarse steps.
void rewriteKeepingTime(int fd, const struct stat &before)
{
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    for (int i = 0; i < 2000; ++i) {
        ::pwrite(fd, "x", 1, 0);
        ::futimens(fd, times);
        struct stat now;
        if (::fstat(fd, &now) != 0 || now.st_ctim.tv_sec != before.st_ctim.tv_sec ||
            now.st_ctim.tv_nsec != before.st_ctim.tv_nsec)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

QDateTime toSeconds(const QDateTime &moment)
{
    QDateTime t = moment;
    t.setTime(QTime(moment.time().hour(), moment.time().minute(), moment.time().second()));
    return t;
}

} // namespace

class TestTrash : public QObject
{
    Q_OBJECT

    QString m_startFolder;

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
        // Emptied, not removed: the process keeps running in it.
        for (const QString &entry : entries(workingFolder())) {
            const QString path = workingFolder() + QLatin1Char('/') + entry;
            if (!QDir(path).removeRecursively())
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
        const QString volume = freshFolder(QStringLiteral("volume of a big file"));
        const CopyingVolume mounted(volume);
        if (!mounted.isSet())
            QSKIP(qPrintable(mounted.reason()));
        const QString path = volume + QStringLiteral("/big.mov");
        const QByteArray bytes(3 * 1024 * 1024, 'b');
        QVERIFY(TestEnv::writeFile(path, bytes));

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

        const std::optional<Trash::Result> result = moveWithinLimit(path);
        QVERIFY2(result, "the move did not end");
        QCOMPARE(result->status, Trash::Status::Failed);
        QCOMPARE(readFile(path), bytes);
        QCOMPARE(entries(::homeTrash() + QStringLiteral("/files")),
                 QStringList{QStringLiteral("earlier.mov")});
        QCOMPARE(entries(::homeTrash() + QStringLiteral("/info")),
                 QStringList{QStringLiteral("earlier.mov.trashinfo")});
        QCOMPARE(readFile(::homeTrash() + QStringLiteral("/files/earlier.mov")), QByteArray("e"));
        verifyNothingAstray();
    }

    void copyRefused_data()
    {
        QTest::addColumn<QString>("meanwhile");
        // When it happens: as the copy opens the file, after its first part, or once the copy
        // is whole and on the disk, before the file is removed.
        QTest::addColumn<Trash::CopyStep>("when");
        const Trash::CopyStep opening = Trash::CopyStep::Opening;
        const Trash::CopyStep copying = Trash::CopyStep::Copied;
        const Trash::CopyStep copied = Trash::CopyStep::Whole;
        QTest::newRow("a FIFO put in the file's place") << "fifo" << opening;
        QTest::newRow("the file grows") << "grows" << copying;
        QTest::newRow("the file rewritten at the same size") << "rewritten" << copying;
        // As a tag editor that keeps the file's date does, or rsync --inplace -t.
        QTest::newRow("the file rewritten in place, its time put back")
                << "rewritten, time put back" << copying;
        QTest::newRow("the file rewritten in place just after the copy, its time put back")
                << "rewritten, time put back" << copied;
        QTest::newRow("another file put in its place") << "replaced" << copying;
        QTest::newRow("another file of the same size and time put in its place")
                << "replaced alike" << copying;
        QTest::newRow("the user cancels") << "cancelled" << copying;
        QTest::newRow("the user cancels once the copy is whole") << "cancelled" << copied;
    }

    // A file copied into the home Trash from another volume: whatever happens to it while it
    // is copied or just after, and when the user cancels, the move ends, as failed. The Trash
    // holds neither a copy nor a record, and the path holds what was last put there. A cancel
    // stops the copying at once.
    void copyRefused()
    {
        QFETCH(QString, meanwhile);
        QFETCH(Trash::CopyStep, when);
        const QString volume = freshFolder(QStringLiteral("volume of a changing file"));
        const CopyingVolume mounted(volume);
        if (!mounted.isSet())
            QSKIP(qPrintable(mounted.reason()));
        const QString path = volume + QStringLiteral("/a.mov");
        const QByteArray encodedPath = QFile::encodeName(path);
        // More than one part of the copy.
        const QByteArray bytes(2 * 1024 * 1024 + 17, 'm');
        QVERIFY(TestEnv::writeFile(path, bytes));
        struct stat original;
        QCOMPARE(::lstat(encodedPath.constData(), &original), 0);
        QVERIFY(QDir().mkpath(::homeTrash() + QStringLiteral("/files")));
        const QStringList filesBefore = entries(::homeTrash() + QStringLiteral("/files"));
        const QStringList infoBefore = entries(::homeTrash() + QStringLiteral("/info"));

        QByteArray expected = bytes;
        if (meanwhile == "grows")
            expected += QByteArray(1000, 'g');
        else if (meanwhile.startsWith(QStringLiteral("rewritten")))
            expected[0] = 'x';
        else if (meanwhile == "replaced")
            expected = "replacement";
        else if (meanwhile == "replaced alike")
            expected = QByteArray(bytes.size(), 'r');
        // The waiter asks for the cancel when the observer wants it, and notes how far the
        // copy got by its end.
        std::atomic<bool> cancelWanted = false;
        std::atomic<bool> cancelAsked = false;
        qint64 doneAtEnd = -1;
        qint64 totalAtEnd = -1;
        LongWork::setWaiter([&](LongWork::Progress &progress) {
            while (!progress.finished()) {
                if (cancelWanted && !cancelAsked) {
                    progress.requestCancel();
                    cancelAsked = true;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            doneAtEnd = progress.done();
            totalAtEnd = progress.total();
        });
        bool acted = false;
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
                QFile file(path);
                if (file.open(QIODevice::Append))
                    file.write(expected.mid(bytes.size()));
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
                if (meanwhile == "replaced alike") {
                    const struct timespec times[2] = {original.st_atim, original.st_mtim};
                    ::utimensat(AT_FDCWD, newPath.constData(), times, 0);
                }
                ::rename(newPath.constData(), encodedPath.constData());
            } else if (meanwhile == "cancelled") {
                cancelWanted = true;
                for (int i = 0; i < 20000 && !cancelAsked; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });

        const std::optional<Trash::Result> result = moveWithinLimit(path);
        QVERIFY2(result, "the move did not end");
        QVERIFY(acted);
        QCOMPARE(result->status, Trash::Status::Failed);
        QVERIFY(result->pathInTrash.isEmpty());
        QCOMPARE(entries(::homeTrash() + QStringLiteral("/files")), filesBefore);
        QCOMPARE(entries(::homeTrash() + QStringLiteral("/info")), infoBefore);
        if (meanwhile == "fifo") {
            struct stat st;
            QCOMPARE(::lstat(encodedPath.constData(), &st), 0);
            QVERIFY(S_ISFIFO(st.st_mode));
            QCOMPARE(readFile(path + ".away"), bytes);
        } else {
            QCOMPARE(readFile(path), expected);
        }
        if (meanwhile == "replaced alike" || meanwhile == "rewritten, time put back") {
            // What the move had to see through: the same size and modification time.
            struct stat st;
            QCOMPARE(::lstat(encodedPath.constData(), &st), 0);
            QCOMPARE(st.st_size, original.st_size);
            QCOMPARE(st.st_mtim.tv_sec, original.st_mtim.tv_sec);
            QCOMPARE(st.st_mtim.tv_nsec, original.st_mtim.tv_nsec);
        }
        if (meanwhile == "cancelled" && when == Trash::CopyStep::Copied) {
            // Not a part more once the cancel was asked.
            QVERIFY2(copiedAfterAct.isEmpty(), qPrintable(QString::number(copiedAfterAct.size())));
            QCOMPARE(totalAtEnd, qint64(bytes.size()));
            QVERIFY2(doneAtEnd < totalAtEnd, qPrintable(QString::number(doneAtEnd)));
        }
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
        const QString volume = freshFolder(QStringLiteral("volume of a swapped file"));
        const CopyingVolume mounted(volume);
        if (!mounted.isSet())
            QSKIP(qPrintable(mounted.reason()));
        const QString path = volume + QStringLiteral("/a.mov");
        const QByteArray encodedPath = QFile::encodeName(path);
        const QByteArray aside = encodedPath + ".aside";
        const QByteArray bytes(1024 * 1024 + 5, 'm');
        QVERIFY(TestEnv::writeFile(path, bytes));
        struct stat original;
        QCOMPARE(::lstat(encodedPath.constData(), &original), 0);
        QVERIFY(QDir().mkpath(::homeTrash() + QStringLiteral("/files")));
        const QStringList filesBefore = entries(::homeTrash() + QStringLiteral("/files"));
        const QStringList infoBefore = entries(::homeTrash() + QStringLiteral("/info"));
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
                TestEnv::writeFile(QFile::decodeName(other), QByteArray(bytes.size(), 'o'));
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

        const std::optional<Trash::Result> result = moveWithinLimit(path);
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
        QCOMPARE(readFile(QFile::decodeName(aside)), bytes);
        struct stat st;
        QCOMPARE(::lstat(encodedPath.constData(), &st), 0);
        if (swapped == "fifo") {
            QVERIFY(S_ISFIFO(st.st_mode));
        } else if (swapped == "link") {
            QVERIFY(S_ISLNK(st.st_mode));
            QCOMPARE(QFile::symLinkTarget(path), QFile::decodeName(aside));
        } else if (swapped == "file") {
            QVERIFY(S_ISREG(st.st_mode));
            QCOMPARE(readFile(path), QByteArray(bytes.size(), 'o'));
        } else {
            QVERIFY(S_ISCHR(st.st_mode));
            QCOMPARE(st.st_rdev, makedev(1, 3));
        }
        // Nothing else of the move in the folder, under any name.
        QCOMPARE(entries(volume), folderAfter);
        QCOMPARE(entries(::homeTrash() + QStringLiteral("/files")), filesBefore);
        QCOMPARE(entries(::homeTrash() + QStringLiteral("/info")), infoBefore);
        verifyNothingAstray();
    }

    // A move killed part-way through its copy into the home Trash (the application ended, the
    // machine went down): the movie stays whole where it was, and the Trash shows nothing of
    // it, neither a file under the movie's name nor a record. The next move into that Trash
    // clears what the cut-short copy left there, and the movie then goes to the Trash under its
    // own name.
    void copyCutShort()
    {
        const QString volume = freshFolder(QStringLiteral("volume of a cut-short copy"));
        const CopyingVolume mounted(volume);
        if (!mounted.isSet())
            QSKIP(qPrintable(mounted.reason()));
        const QString path = volume + QStringLiteral("/a.mov");
        const QByteArray bytes(3 * 1024 * 1024 + 3, 'm');
        QVERIFY(TestEnv::writeFile(path, bytes));
        const QString files = ::homeTrash() + QStringLiteral("/files");
        const QString info = ::homeTrash() + QStringLiteral("/info");
        QVERIFY(QDir().mkpath(files));
        QVERIFY(QDir().mkpath(info));
        const QStringList filesBefore = entries(files);
        const QStringList infoBefore = entries(info);

        // The move runs in a process of its own, killed once its copy has a first part.
        int copying[2];
        QCOMPARE(::pipe(copying), 0);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            ::close(copying[0]);
            Trash::setCopyObserver([&copying](Trash::CopyStep step, qint64) {
                if (step != Trash::CopyStep::Copied)
                    return;
                const char part = 'p';
                if (::write(copying[1], &part, 1) == 1)
                    for (;;)
                        ::pause();
            });
            Trash::moveToTrash(path);
            ::_exit(0);
        }
        ::close(copying[1]);
        struct pollfd wait = {copying[0], POLLIN, 0};
        const bool copyStarted = ::poll(&wait, 1, 20000) == 1 && (wait.revents & POLLIN);
        char part = 0;
        const bool partCopied = copyStarted && ::read(copying[0], &part, 1) == 1;
        ::kill(child, SIGKILL);
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        ::close(copying[0]);
        QVERIFY2(partCopied, "the copy did not start");
        QVERIFY(WIFSIGNALED(status));

        QCOMPARE(readFile(path), bytes);
        QVERIFY2(!entries(files).contains(QStringLiteral("a.mov")),
                 qPrintable(entries(files).join(QLatin1Char(' '))));
        QVERIFY2(!readFile(info + QStringLiteral("/a.mov.trashinfo")).contains("[Trash Info]"),
                 "a record of a copy that is not there");
        QVERIFY(!Trash::isInTrash(files + QStringLiteral("/a.mov")));

        // The next move into the home Trash clears what the killed copy left.
        const QString other = freshFolder(QStringLiteral("next move")) + QStringLiteral("/b.mov");
        QVERIFY(TestEnv::writeFile(other, "b"));
        const Trash::Result next = Trash::moveToTrash(other);
        QCOMPARE(next.status, Trash::Status::Moved);
        QCOMPARE(entries(files), QStringList(filesBefore) << QStringLiteral("b.mov"));
        QCOMPARE(entries(info), QStringList(infoBefore) << QStringLiteral("b.mov.trashinfo"));

        const std::optional<Trash::Result> again = moveWithinLimit(path);
        QVERIFY2(again, "the move did not end");
        QCOMPARE(again->status, Trash::Status::Moved);
        QCOMPARE(again->pathInTrash, files + QStringLiteral("/a.mov"));
        QCOMPARE(readFile(again->pathInTrash), bytes);
        QVERIFY(!itemExists(path));
        for (const QString &trashed : {next.pathInTrash, again->pathInTrash}) {
            QVERIFY(QFile::remove(trashed));
            QVERIFY(QFile::remove(recordOf(trashed)));
        }
        verifyNothingAstray();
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
    }

    // Only what a cut-short copy of ours provably left is cleared by the next move into that
    // Trash: a part of our naming, a file with no record of its own, beside its empty or whole
    // record, with nothing under its final name and no copy under way holding the record.
    // Whatever else looks like it stays.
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
            const QString how = arrangement.section(' ', 1);
            if (how == QStringLiteral("link")) {
                QVERIFY(QFile::link(TestEnv::scratch(), item));
                continue;
            }
            QVERIFY(TestEnv::writeFile(item,
                                       how.isEmpty() ? QByteArray()
                                                     : "[Trash Info]\nPath=/c.mov\n"
                                                       "DeletionDate=2026-12-12T10:00:00\n"));
            if (how == QStringLiteral("held")) {
                held.emplace(item);
                QVERIFY(held->open(QIODevice::ReadOnly));
                QCOMPARE(::flock(held->handle(), LOCK_EX | LOCK_NB), 0);
            }
        }
        const QStringList filesBefore = entries(::homeTrash() + QStringLiteral("/files"));
        const QStringList infoBefore = entries(::homeTrash() + QStringLiteral("/info"));

        const QString path = freshFolder(QStringLiteral("after leftovers")) + "/d.mov";
        QVERIFY(TestEnv::writeFile(path, "d"));
        const Trash::Result result = Trash::moveToTrash(path);
        QCOMPARE(result.status, Trash::Status::Moved);
        QStringList filesAfter = QStringList(filesBefore) << QStringLiteral("d.mov");
        QStringList infoAfter = QStringList(infoBefore) << QStringLiteral("d.mov.trashinfo");
        if (cleared) {
            filesAfter.removeOne(QStringLiteral(".vx-part-c.mov"));
            infoAfter.removeOne(QStringLiteral("c.mov.trashinfo"));
        }
        filesAfter.sort();
        infoAfter.sort();
        QCOMPARE(entries(::homeTrash() + QStringLiteral("/files")), filesAfter);
        QCOMPARE(entries(::homeTrash() + QStringLiteral("/info")), infoAfter);
        QVERIFY(QDir(::homeTrash()).removeRecursively());
    }

    // A file copied into the home Trash from another volume: the copy, its record and the
    // files/ and info/ folders that hold their names are all on the disk before the original
    // is removed, the files/ folder once the copy has its final name there. A crash at any
    // moment then leaves the movie or its whole copy.
    void flushedBeforeRemoval()
    {
        const QString volume = freshFolder(QStringLiteral("volume of a flushed copy"));
        const CopyingVolume mounted(volume);
        if (!mounted.isSet())
            QSKIP(qPrintable(mounted.reason()));
        const QString path = volume + QStringLiteral("/a.mov");
        QVERIFY(TestEnv::writeFile(path, QByteArray(1024 * 1024 + 9, 'f')));
        QVERIFY(QDir().mkpath(::homeTrash() + QStringLiteral("/files")));

        g_diskLog.clear();
        g_logDisk = true;
        const std::optional<Trash::Result> result = moveWithinLimit(path);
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
        for (qsizetype i = 0; i < log.size(); ++i) {
            if (log.at(i).what == "rename" && log.at(i).path == result->pathInTrash)
                named = i;
            if (log.at(i).what == "unlink" && removal < 0 &&
                log.at(i).path.startsWith(volume + QLatin1Char('/')))
                removal = i;
        }
        QVERIFY2(removal >= 0, shown.constData());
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
