#include "support/FatVolume.h"

#include "core/platform/ToolRunner.h"

#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kToolMs = 60000;

// Where a tool is: on the PATH, or in the system's folders that a user's PATH leaves out
// (mkfs.vfat, losetup and mount.exfat-fuse lie in /usr/sbin), so that an ordinary user's skip
// gives the true reason rather than a tool not found. The name itself when it is nowhere.
QString toolPath(const QString &program)
{
    QString found = QStandardPaths::findExecutable(program);
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(
                program, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    return found.isEmpty() ? program : found;
}

// Runs a tool; empty on success, else what it said, for the reason of a skip.
QString runTool(const QString &program, const QStringList &arguments, QString *output = nullptr)
{
    const ToolRunner::Result result =
            ToolRunner::run(toolPath(program), arguments, ToolRunner::Output::Merged, kToolMs);
    if (output)
        *output = result.output.trimmed();
    if (!result.started)
        return program + QStringLiteral(" cannot be started (not installed?)");
    if (!result.finished || result.exitCode != 0)
        return program + QStringLiteral(": ") + result.output.trimmed();
    return QString();
}

// Whether a volume of its own is mounted on the folder: its device is not its parent's.
bool mountedOn(const QString &folder)
{
    struct stat own;
    struct stat parent;
    return ::stat(QFile::encodeName(folder).constData(), &own) == 0 &&
           ::stat(QFile::encodeName(folder + QStringLiteral("/..")).constData(), &parent) == 0 &&
           own.st_dev != parent.st_dev;
}

} // namespace

FatVolume::FatVolume(Kind kind, const QString &folder, qint64 bytes)
    : m_folder(folder)
    , m_image(folder + QStringLiteral(".img"))
{
    QFile image(m_image);
    if (!image.open(QIODevice::WriteOnly | QIODevice::Truncate) || !image.resize(bytes)) {
        m_reason = QStringLiteral("No image file for the volume: ") + image.errorString();
        return;
    }
    image.close();
    m_set = mount(kind);
    if (m_set && !mountedOn(m_folder)) {
        m_set = false;
        m_reason = QStringLiteral("The volume did not show on its folder");
        // Its file system's process may have found no way to the kernel (a machine whose
        // /dev/fuse only root may open).
        const int fuse = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
        if (fuse < 0)
            m_reason += QStringLiteral(": /dev/fuse cannot be opened: ") +
                        QString::fromLocal8Bit(std::strerror(errno));
        else
            ::close(fuse);
    }
}

bool FatVolume::mount(Kind kind)
{
    if (kind == Kind::Fat) {
        m_reason = runTool(QStringLiteral("mkfs.vfat"), {m_image});
        if (m_reason.isEmpty())
            m_reason = runTool(QStringLiteral("fusefat"),
                               {QStringLiteral("-o"), QStringLiteral("rw+"), m_image, m_folder});
        return m_reason.isEmpty();
    }
    m_reason = runTool(QStringLiteral("mkfs.exfat"), {m_image});
    if (!m_reason.isEmpty())
        return false;
    // exfat-fuse takes a block device only.
    m_reason = runTool(QStringLiteral("losetup"),
                       {QStringLiteral("--find"), QStringLiteral("--show"), m_image},
                       &m_loopDevice);
    if (!m_reason.isEmpty()) {
        m_loopDevice.clear();
        m_reason = QStringLiteral("No loop device here: ") + m_reason;
        return false;
    }
    m_reason = runTool(QStringLiteral("mount.exfat-fuse"), {m_loopDevice, m_folder});
    return m_reason.isEmpty();
}

FatVolume::~FatVolume()
{
    if (mountedOn(m_folder)) {
        const QByteArray path = QFile::encodeName(m_folder);
        if (::umount2(path.constData(), 0) != 0)
            ::umount2(path.constData(), MNT_DETACH);
    }
    // Let go once the file system's process has closed it, if it still holds it.
    if (!m_loopDevice.isEmpty())
        runTool(QStringLiteral("losetup"), {QStringLiteral("--detach"), m_loopDevice});
    QFile::remove(m_image);
}
