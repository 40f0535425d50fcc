/*
 * Takes a file's stamp either from a path, through stat, which follows a link, or from a stat
 * result already had, widening each field to the stamp's types.
 */
#include "core/platform/FileStamp.h"

#include <QFile>

std::optional<FileStamp> FileStamp::of(const QString &path)
{
    struct stat st;
    // An empty path fails here, before any system call.
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return of(st);
}

FileStamp FileStamp::of(const struct stat &st)
{
    FileStamp stamp;
    stamp.device = quint64(st.st_dev);
    stamp.inode = quint64(st.st_ino);
    stamp.size = qint64(st.st_size);
    stamp.modifiedSeconds = qint64(st.st_mtim.tv_sec);
    stamp.modifiedNanoseconds = qint64(st.st_mtim.tv_nsec);
    stamp.changedSeconds = qint64(st.st_ctim.tv_sec);
    stamp.changedNanoseconds = qint64(st.st_ctim.tv_nsec);
    return stamp;
}
