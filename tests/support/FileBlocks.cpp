#include "support/FileBlocks.h"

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
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0)
        return errorText("open");
    int flags = 0;
    QString failure;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) {
        failure = errorText("reading the file's attributes");
    } else {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0)
            failure = errorText("setting the immutable attribute");
    }
    ::close(fd);
    return failure;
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
    if (::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) != 0) {
        m_reason = errorText("binding the folder");
        return;
    }
    m_set = true;
    if (readOnly &&
        ::mount(nullptr, path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) !=
                0) {
        m_reason = errorText("making the bound folder read-only");
        ::umount2(path.constData(), MNT_DETACH);
        m_set = false;
    }
}

BoundFolder::~BoundFolder()
{
    if (!m_set)
        return;
    const QByteArray path = QFile::encodeName(m_folder);
    if (::umount2(path.constData(), 0) != 0)
        ::umount2(path.constData(), MNT_DETACH);
}

SharedVolume::SharedVolume(const QString &folder, qint64 bytes)
    : m_folder(folder)
{
    const QByteArray path = QFile::encodeName(folder);
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=1777";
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
    if (::mkdir(QFile::encodeName(trash).constData(), 0777) != 0) {
        *reason = errorText("making the volume's Trash");
        return false;
    }
    return giveToAnotherUser(trash, reason);
}

bool giveToAnotherUser(const QString &path, QString *reason)
{
    if (::lchown(QFile::encodeName(path).constData(), 12345, 12345) == 0)
        return true;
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
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(m_before);
    ::setrlimit(RLIMIT_FSIZE, &limit);
}
