#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QtGlobal>

#include <optional>

// Ways to make a file system refuse a move or a write, for the failure paths of commands
// that move, trash or write files. The tests may run as root, whom a folder without write
// permission does not stop; these stop root too, and ReadOnlyFolder stops an ordinary user as
// well, who may not mount. Each is lifted again when its object goes. When the machine does not
// allow one, isSet() is false and reason() says why, for QSKIP.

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

// A folder that takes no new item and lets none of its items go or be written, as a folder of a
// read-only volume: a read-only volume bound onto it (BoundFolder) where this process may bind
// one, as root may, whom permissions do not stop; else the write permission taken from the
// folder and from everything in it, which stops any user but root. Each item's permissions are
// given back when the object goes.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const QString &folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;

    bool isSet() const { return m_set; }
    QString reason() const { return m_reason; }

private:
    // Whether a new item can still be made in the folder; a probe made is removed again.
    bool takesNewItems() const;
    void givePermissionsBack();

    QString m_folder;
    std::optional<BoundFolder> m_volume;
    QList<QPair<QByteArray, unsigned>> m_modes; // each item's path and permissions before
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
