#include "platform/Trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QStringList>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

Trash::Mover &mover()
{
    static Trash::Mover m;
    return m;
}

bool qtMove(const QString &path, QString *pathInTrash)
{
    return QFile::moveToTrash(path, pathInTrash);
}

// An absolute path without "." or ".." parts and without a trailing "/", so that it names
// one item whatever the current folder and whatever links lie on the way (a trailing "/"
// would name what a link points to instead of the link).
bool isPlainAbsolute(const QString &path)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return false;
    const QStringList parts = path.split(QLatin1Char('/'));
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    }
    return true;
}

// Whether there is an item at path, a link counted as itself (a link that leads nowhere is
// still an item here).
bool itemExists(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

bool makeOwnFolder(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists())
        return info.isDir();
    return QDir().mkdir(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The home Trash and its two folders, made when missing.
bool makeHomeTrash()
{
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataHome.isEmpty() || !QDir().mkpath(dataHome))
        return false;
    const QString trash = Trash::homeTrash();
    return makeOwnFolder(trash) && makeOwnFolder(trash + QStringLiteral("/files")) &&
           makeOwnFolder(trash + QStringLiteral("/info"));
}

// The Trash folders an item at path may go to: the home Trash and the two forms of the
// Trash of the volume the path lies on.
QStringList trashesFor(const QString &path)
{
    QStringList trashes{Trash::homeTrash()};
    const QStorageInfo volume(QFileInfo(path).absolutePath());
    if (volume.isValid()) {
        QString top = volume.rootPath();
        if (top.endsWith(QLatin1Char('/')))
            top.chop(1);
        const QString uid = QString::number(::getuid());
        trashes << top + QStringLiteral("/.Trash/") + uid << top + QStringLiteral("/.Trash-") + uid;
    }
    return trashes;
}

QString recordOf(const QString &itemInFiles)
{
    // <trash>/files/<name> has its record at <trash>/info/<name>.trashinfo.
    const QFileInfo item(itemInFiles);
    const QString trash = QFileInfo(item.absolutePath()).path();
    return trash + QStringLiteral("/info/") + item.fileName() + QStringLiteral(".trashinfo");
}

QString escapedPath(const QString &path)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(path, "/"));
}

// The record's Path line. The freedesktop Trash keeps it URL-escaped; Qt 6.4 writes the
// path as it is, which a file manager misreads as soon as the name holds a "%" and cannot
// put back. Rewritten whole, only when it holds exactly the path moved.
void escapeRecordedPath(const QString &record, const QString &original)
{
    QFile in(record);
    if (!in.open(QIODevice::ReadOnly))
        return;
    QStringList lines = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));
    in.close();
    const QString raw = QStringLiteral("Path=") + original;
    const QString escaped = QStringLiteral("Path=") + escapedPath(original);
    if (raw == escaped)
        return;
    const qsizetype at = lines.indexOf(raw);
    if (at < 0)
        return;
    lines[at] = escaped;
    QSaveFile out(record);
    if (!out.open(QIODevice::WriteOnly))
        return;
    out.write(lines.join(QLatin1Char('\n')).toUtf8());
    out.commit();
}

// Whether a record names this original path, escaped or not.
bool recordNames(const QString &record, const QString &original)
{
    const QFileInfo info(record);
    if (info.isSymLink() || !info.isFile())
        return false;
    QFile in(record);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QStringList lines = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));
    return lines.contains(QStringLiteral("Path=") + original) ||
           lines.contains(QStringLiteral("Path=") + escapedPath(original));
}

// Moves a moved item (in a Trash, or wherever a stray move put it) back to its place, never
// over anything that took that place meanwhile; then drops the record the move wrote
// beside it.
bool putBack(const QString &landed, const QString &original)
{
    const QByteArray from = QFile::encodeName(landed);
    const QByteArray to = QFile::encodeName(original);
    int done = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
    if (done != 0 && errno == EINVAL && !itemExists(original))
        done = ::rename(from.constData(), to.constData());
    if (done != 0)
        return false;
    const QString record = recordOf(landed);
    if (recordNames(record, original))
        QFile::remove(record);
    return true;
}

} // namespace

bool Trash::restore(const QString &pathInTrash, const QString &originalPath)
{
    if (!isPlainAbsolute(originalPath) || !isInTrash(pathInTrash))
        return false;
    return putBack(pathInTrash, originalPath);
}

QString Trash::homeTrash()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Trash");
}

bool Trash::isInTrash(const QString &path)
{
    if (!QDir::isAbsolutePath(path) || !itemExists(path))
        return false;
    const QFileInfo item(path);
    const QString folder = QFileInfo(item.absolutePath()).canonicalFilePath();
    if (folder.isEmpty())
        return false;
    const QStringList trashes = trashesFor(path);
    for (const QString &trash : trashes) {
        const QString files = QFileInfo(trash + QStringLiteral("/files")).canonicalFilePath();
        if (files.isEmpty() || files != folder)
            continue;
        const QFileInfo record(trash + QStringLiteral("/info/") + item.fileName() +
                               QStringLiteral(".trashinfo"));
        return record.isFile();
    }
    return false;
}

Trash::Result Trash::moveToTrash(const QString &path)
{
    Result result;
    if (!isPlainAbsolute(path))
        return result;
    const QFileInfo item(path);
    if (!item.exists())
        return {Status::Missing, {}, {}};
    if (!item.isSymLink() && !item.isFile())
        return {Status::NotAFile, {}, {}};
    if (!makeHomeTrash())
        return result;

    QString reported;
    const Mover move = mover() ? mover() : Mover(qtMove);
    if (!move(path, &reported) || reported.isEmpty())
        return result;

    // Qt may report a path relative to the current folder.
    const QString landed = QDir::cleanPath(QFileInfo(reported).absoluteFilePath());
    if (isInTrash(landed)) {
        escapeRecordedPath(recordOf(landed), path);
        return {Status::Moved, landed, {}};
    }
    if (itemExists(landed) && !putBack(landed, path))
        result.misplacedAt = landed;
    return result;
}

void Trash::setMover(Mover m)
{
    mover() = std::move(m);
}
