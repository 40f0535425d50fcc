/*
 * Puts in place, and lifts again, the obstacles the header declares, through Linux calls: an inode
 * flag set by ioctl, bind and tmpfs mounts, chmod, lchown, and the process's file-size limit. A
 * constructor sets m_set only once its obstacle holds, and on failure it leaves the reason in
 * m_reason. Destructors undo only what was done, and they unmount lazily when a busy mount refuses
 * a plain unmount. ReadOnlyFolder tries a read-only BoundFolder first and falls back to
 * permissions. CopyingVolume combines a SharedVolume with giveVolumeTrashToAnotherUser.
 */
#include "support/FileBlocks.h"

#include <QDirIterator>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString errorText(const char *what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what),
                                        QString::fromLocal8Bit(strerror(errno)));
}

// Sets or clears the immutable flag; an empty text on success.
QString setImmutable(const QString &path, bool on)
{
    // O_NOFOLLOW refuses a link, so the flag never lands on a link's target; O_NONBLOCK keeps the
    // open of a FIFO from waiting for a writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0)
        return errorText("open");
    int flags = 0;
    QString failure;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) {
        failure = errorText("reading the file's attributes");
    } else {
        // The flags are read first, so only FS_IMMUTABLE_FL changes and the file's other
        // attributes stay.
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0)
            failure = errorText("setting the immutable attribute");
    }
    ::close(fd);
    return failure;
}

// The user the items of another user are given to.
constexpr uid_t kAnotherUser = 12345;

// Whether this process runs in a user namespace: the first one maps every id onto itself.
bool inUserNamespace()
{
    QFile map(QStringLiteral("/proc/self/uid_map"));
    if (!map.open(QIODevice::ReadOnly))
        return false;
    // The first namespace's map reads exactly "0 0 4294967295" (every id onto itself); any other
    // content means ids are remapped.
    return map.readAll().simplified() != "0 0 4294967295";
}

} // namespace

ImmutableFile::ImmutableFile(const QString &path)
    : m_path(path)
{
    m_reason = setImmutable(path, true);
    m_set = m_reason.isEmpty();
}

ImmutableFile::~ImmutableFile()
{
    if (m_set)
        setImmutable(m_path, false);
}

BoundFolder::BoundFolder(const QString &folder, bool readOnly)
    : m_folder(folder)
{
    const QByteArray path = QFile::encodeName(folder);
    // Binding the folder onto itself gives it a mount of its own, so the remount below changes
    // only this folder.
    if (::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) != 0) {
        m_reason = errorText("binding the folder");
        return;
    }
    m_set = true;
    // A first bind ignores MS_RDONLY; read-only takes this second remount of the bind.
    if (readOnly &&
        ::mount(nullptr, path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) !=
                0) {
        m_reason = errorText("making the bound folder read-only");
        ::umount2(path.constData(), MNT_DETACH);
        // The bind is already detached, so the destructor, seeing m_set false, leaves it alone.
        m_set = false;
    }
}

BoundFolder::~BoundFolder()
{
    if (!m_set)
        return;
    const QByteArray path = QFile::encodeName(m_folder);
    // A plain unmount fails while something in the folder is open; MNT_DETACH then detaches it
    // once nothing uses it.
    if (::umount2(path.constData(), 0) != 0)
        ::umount2(path.constData(), MNT_DETACH);
}

ReadOnlyFolder::ReadOnlyFolder(const QString &folder)
    : m_folder(folder)
{
    m_volume.emplace(folder, true);
    if (m_volume->isSet()) {
        m_set = true;
        return;
    }
    const QString notBound = m_volume->reason();
    // The failed BoundFolder is dropped; its destructor does nothing, since it never set m_set.
    m_volume.reset();

    // The folder last, so that nothing in it is left writable once the folder is not.
    QDirIterator items(folder,
                       QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                       QDirIterator::Subdirectories);
    QStringList paths;
    while (items.hasNext())
        paths.append(items.next());
    paths.append(folder);
    for (const QString &path : std::as_const(paths)) {
        const QByteArray name = QFile::encodeName(path);
        struct stat st
        {
        };
        // lstat, and links are skipped, because chmod follows a link and would change its target.
        if (::lstat(name.constData(), &st) != 0 || S_ISLNK(st.st_mode))
            continue;
        // Setuid, setgid and sticky bits are kept; only the write bits are cleared, so 0755
        // becomes 0555.
        const unsigned mode = st.st_mode & 07777;
        if (::chmod(name.constData(), mode & ~0222u) != 0) {
            m_reason = notBound + QStringLiteral("; ") + errorText("taking the write permission");
            // Items changed so far get their modes back, so a failed constructor leaves the folder
            // as it found it.
            givePermissionsBack();
            return;
        }
        // Recorded only after chmod succeeds, so givePermissionsBack restores exactly the items
        // that changed.
        m_modes.append({name, mode});
    }
    // If a new file can still be made, permissions do not stop this process (as with root), so the
    // folder would not be read-only.
    if (takesNewItems()) {
        m_reason = notBound +
                   QStringLiteral("; and a folder without write permission does not stop this "
                                  "user");
        givePermissionsBack();
        return;
    }
    m_set = true;
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    givePermissionsBack();
}

bool ReadOnlyFolder::takesNewItems() const
{
    const QByteArray probe = QFile::encodeName(m_folder + QStringLiteral("/.read-only-probe"));
    // O_CREAT with O_EXCL makes only a fresh probe, which is unlinked at once when made.
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(probe.constData());
    return true;
}

void ReadOnlyFolder::givePermissionsBack()
{
    for (const auto &[path, mode] : std::as_const(m_modes))
        ::chmod(path.constData(), mode);
    m_modes.clear();
}

SharedVolume::SharedVolume(const QString &folder, qint64 bytes)
    : m_folder(folder)
{
    const QByteArray path = QFile::encodeName(folder);
    // mode=1777 makes the top of the tmpfs writable by every user, with the sticky bit; size caps
    // it, 64 MiB by default.
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=1777";
    // For tmpfs the source is only a name shown in mount listings.
    if (::mount("vidoriumx-test", path.constData(), "tmpfs", 0, options.constData()) != 0) {
        m_reason = errorText("mounting a tmpfs");
        return;
    }
    m_set = true;
}

SharedVolume::~SharedVolume()
{
    if (!m_set)
        return;
    const QByteArray path = QFile::encodeName(m_folder);
    if (::umount2(path.constData(), 0) != 0)
        ::umount2(path.constData(), MNT_DETACH);
}

CopyingVolume::CopyingVolume(const QString &folder, qint64 bytes)
    : m_volume(folder, bytes)
{
    QString notGiven;
    // m_volume is constructed before this body runs, so its state and reason are ready here.
    if (!m_volume.isSet())
        m_reason = QStringLiteral("No volume of its own here: ") + m_volume.reason();
    else if (!giveVolumeTrashToAnotherUser(folder, &notGiven))
        m_reason = QStringLiteral("No Trash of another user here: ") + notGiven;
    else
        m_set = true;
}

bool giveVolumeTrashToAnotherUser(const QString &volumeTop, QString *reason)
{
    const QString trash = volumeTop + QStringLiteral("/.Trash-") + QString::number(::getuid());
    // The umask may clear bits of 0777; mkdir fails when the folder already exists.
    if (::mkdir(QFile::encodeName(trash).constData(), 0777) != 0) {
        *reason = errorText("making the volume's Trash");
        return false;
    }
    return giveToAnotherUser(trash, reason);
}

bool giveToAnotherUser(const QString &path, QString *reason)
{
    // lchown changes the link itself, not its target.
    if (::lchown(QFile::encodeName(path).constData(), kAnotherUser, kAnotherUser) == 0)
        return true;
    // In a user namespace an id that is not mapped into it is invalid, even to its root.
    if (errno == EINVAL && inUserNamespace())
        *reason = QStringLiteral("giving an item to another user: user %1 is not mapped into "
                                 "this user namespace")
                          .arg(kAnotherUser);
    else
        *reason = errorText("giving an item to another user");
    return false;
}

FileSizeLimit::FileSizeLimit(qint64 bytes)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) {
        m_reason = errorText("getrlimit");
        return;
    }
    // Only the soft limit changes; the hard limit is kept, and a soft limit above it makes
    // setrlimit fail.
    m_before = qint64(limit.rlim_cur);
    limit.rlim_cur = rlim_t(bytes);
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
        m_reason = errorText("setrlimit");
        return;
    }
    m_set = true;
}

FileSizeLimit::~FileSizeLimit()
{
    if (!m_set)
        return;
    // Read again so the current hard limit is kept and only the soft one is restored.
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(m_before);
    ::setrlimit(RLIMIT_FSIZE, &limit);
}
