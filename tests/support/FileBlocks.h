#pragma once

#include <QString>
#include <QtGlobal>

// Ways to make a file system refuse a move or a write, for the failure paths of commands
// that move, trash or write files. The tests run as root, whom a read-only folder does not stop;
// these stop root too. Each is lifted again when its object goes. When the machine does not allow
// one, isSet() is false and reason() says why, for QSKIP.

// The file's immutable attribute (as chattr +i): it can be neither renamed nor removed.
class ImmutableFile
{
public:
    explicit ImmutableFile(const QString &path);
    ~ImmutableFile();
    ImmutableFile(const ImmutableFile &) = delete;
    ImmutableFile &operator=(const ImmutableFile &) = delete;

    bool isSet() const { return m_set; }
    QString reason() const { return m_reason; }

private:
    QString m_path;
    bool m_set = false;
    QString m_reason;
};

// A folder bound onto itself as a volume of its own: read-only, nothing in it can be moved
// or removed; read-write, it is another volume than the home folder's, with a Trash of its
// own.
class BoundFolder
{
public:
    BoundFolder(const QString &folder, bool readOnly);
    ~BoundFolder();
    BoundFolder(const BoundFolder &) = delete;
    BoundFolder &operator=(const BoundFolder &) = delete;

    bool isSet() const { return m_set; }
    QString reason() const { return m_reason; }

private:
    QString m_folder;
    bool m_set = false;
    QString m_reason;
};

// A fresh tmpfs mounted on a folder: a volume of its own that every user may write in, as
// /tmp is (mode 1777), for the Trash of another volume; of the given size, so a small one
// fills up part-way through a write. Unmounted, with everything in it, when the object goes.
class SharedVolume
{
public:
    explicit SharedVolume(const QString &folder, qint64 bytes = 64 * 1024 * 1024);
    ~SharedVolume();
    SharedVolume(const SharedVolume &) = delete;
    SharedVolume &operator=(const SharedVolume &) = delete;

    bool isSet() const { return m_set; }
    QString reason() const { return m_reason; }

private:
    QString m_folder;
    bool m_set = false;
    QString m_reason;
};

// A fresh volume on a folder (SharedVolume) whose user's own Trash is a folder of another user
// (giveVolumeTrashToAnotherUser): the volume has no Trash the user may use, so what is trashed
// there is copied into the home Trash.
class CopyingVolume
{
public:
    explicit CopyingVolume(const QString &folder, qint64 bytes = 64 * 1024 * 1024);

    bool isSet() const { return m_set; }
    // What is missing here, and why, for QSKIP.
    QString reason() const { return m_reason; }

private:
    SharedVolume m_volume;
    bool m_set = false;
    QString m_reason;
};

// Makes the user's own Trash on the volume whose top is volumeTop (.Trash-<uid>) a folder of
// another user: the volume then has no Trash the user may use, so what is trashed there is
// copied into the home Trash. Only root may give a folder away, and in a user namespace only to
// a user mapped into it: false then, with why in *reason, for QSKIP.
bool giveVolumeTrashToAnotherUser(const QString &volumeTop, QString *reason);

// Gives the item at path to another user (uid and gid 12345), as only root may; false when
// this machine does not allow it, with why in *reason, for QSKIP.
bool giveToAnotherUser(const QString &path, QString *reason);

// A file-size limit on this process, as `ulimit -f` or `prlimit --fsize` sets it: a write
// that would make a file larger fails, and raises SIGXFSZ, which ends a process that does not
// ignore it. Only the soft limit is set, so it is lifted again when the object goes.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool isSet() const { return m_set; }
    QString reason() const { return m_reason; }

private:
    qint64 m_before = 0;
    bool m_set = false;
    QString m_reason;
};
