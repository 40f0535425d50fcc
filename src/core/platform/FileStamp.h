#pragma once

#include <QString>

#include <optional>

#include <sys/stat.h>

// What a file is at one moment: which file (its device and inode), its size, and its
// modification and change times. A file whose stamp is the same as before has not been written
// since: the modification time alone can be put back after a write (a tag editor that keeps the
// file's date, rsync --inplace -t), but the change time moves on with every write and no user can
// set it, and a file put in the place of another is another inode.
struct FileStamp
{
    // The stamp of the file at path, following a link to it; nothing when there is none.
    static std::optional<FileStamp> of(const QString &path);
    static FileStamp of(const struct stat &st);

    friend bool operator==(const FileStamp &, const FileStamp &) = default;

    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedSeconds = 0;
    qint64 modifiedNanoseconds = 0;
    qint64 changedSeconds = 0;
    qint64 changedNanoseconds = 0;
};
