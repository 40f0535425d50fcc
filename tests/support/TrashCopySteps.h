#pragma once

#include <QFile>
#include <QString>

#include <atomic>
#include <latch>

// What a test does at the steps of a move into the Trash by copy (Trash::setCopyObserver). Each
// installs its observer when made and takes it away again when it goes.

// Holds the copy after its first part until the test lets it go, so that a copy of any speed is
// a long one. It is let go once, at the latest when the object goes, whatever ends the test.
class HeldCopy
{
public:
    HeldCopy();
    ~HeldCopy();
    HeldCopy(const HeldCopy &) = delete;
    HeldCopy &operator=(const HeldCopy &) = delete;

    // Lets the copy go on; from any thread, as often as wanted.
    void release();

private:
    std::latch m_released{1};
    std::atomic<bool> m_letGo = false;
};

// Another program holding a file open for appending from the moment this is made, that appends
// kAppended to it in the very moment the move deletes it, after the move's last look; and, when
// it keeps writing, once more after each part of every write-back the move makes of it from then
// on. Where the system grants leases, a file held open for writing is never copied: the move is
// refused at once, and this never writes; its writes are those a move sees where no lease can be
// had (NoLeases).
class WriterAtRemoval
{
public:
    static constexpr char kAppended[] = "appended";
    enum class Writes { Once, OnAndOn };

    explicit WriterAtRemoval(const QString &path, Writes writes = Writes::Once);
    ~WriterAtRemoval();
    WriterAtRemoval(const WriterAtRemoval &) = delete;
    WriterAtRemoval &operator=(const WriterAtRemoval &) = delete;

    bool isOpen() const { return m_file.isOpen(); }
    // Whether it appended, whole and flushed.
    bool wrote() const { return m_wrote; }

private:
    QFile m_file;
    bool m_wrote = false;
};
