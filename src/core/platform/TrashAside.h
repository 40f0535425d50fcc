#pragma once

#include "core/platform/FileCalls.h"

#include <QByteArray>

#include <functional>
#include <memory>
#include <sys/stat.h>

class ChangeWatch;

// The files the Trash makes or keeps under private names of its own while it moves an item, what
// guards them, and what is done with those a move cut short left behind. Every such file is ours
// only while it is locked (flock): it is locked from before it takes its private name (the item
// taken aside) or before its first byte (every copy, made by FileCalls::copyOpenFile) until it
// has its final name or is gone. Nothing here takes a file from a private name, puts it back or
// clears it, without first holding its lock and looking again that the name still holds it; where
// the file system has no locks, nothing is put back or cleared.
namespace TrashAside {

// A copy into the home Trash, until it is whole and takes the name that follows this in files/;
// and the copy of the item as last written that is to replace the copy there (Trash.h). No
// longer than what follows a name in its record's name, so that it fits wherever that record
// does.
inline constexpr char kPartPrefix[] = ".vx-part-";
// An item taken aside to be removed (AsideName), followed by a random number.
inline constexpr char kAsidePrefix[] = ".vx-removing-";
// The item written back from its open file after a write came as it was removed, followed by a
// random number: a name no note covers, so that a copy cut short is never put back.
inline constexpr char kWriteBackPrefix[] = ".vx-writing-";

// A copy of the held file, watched by watch, into a new file at name in the folder, that nothing
// wrote to while it was made: once the copy is whole and on the disk, the watch has seen no write
// since the copy began, and the file's size and times are what they were then. A copy that a
// write came to is made again, a few times at most. eachPart is told the bytes copied after each
// part, once it looked for a write. The new file, locked and open; not open, with errno set (ESTALE
// when the writes went on), and nothing of it left, when it cannot be had.
FileCalls::Fd copyUntouched(int heldFd,
                            ChangeWatch &watch,
                            int folderFd,
                            const QByteArray &name,
                            const std::function<void(qint64 copied)> &eachPart);

// The regular file of the user's at name in the folder, opened and locked, when no one else holds
// its lock, and still at that name once locked. Not open otherwise.
FileCalls::Fd lockLeftover(int folderFd, const QByteArray &name);

// Puts back, in the folder, whatever removals cut short left aside there, and clears the
// write-backs they left.
void putBackIn(int folderFd);

// Puts back whatever removals cut short left aside anywhere, as the notes name them.
void putBackAll();

} // namespace TrashAside

// An item copied into the Trash is removed from its folder only as the very item that was
// copied, whatever another user who may write in that folder puts at its name meanwhile: it is
// first taken aside under a private name in its folder (TrashAside::kAsidePrefix and a random
// number; a rename within its folder, since a file system through FUSE (fusefat) loses what is
// written through an open file moved to another folder), and removed there. A file is locked from
// before it takes that name for as long as it may lie there.
//
// Before the item takes its private name, a note is written in the home Trash and on the disk: a
// link in its folder .vx-removing/, named as the private name, whose target holds the device and
// file number of the item's folder and the path the item had. The note goes once nothing lies
// under the private name any more. A removal cut short while the item lies aside (the
// application killed, the machine down) thus leaves it hidden in its folder, its whole copy
// already in the Trash, and its note. The next move from that folder, and the start, put such an
// item back under the name its note gives, and only what is provably ours: a regular file or a
// link of the user's under a private name, in the folder its note names, that no removal under
// way (in this or another process of the application) holds, renamed back only when nothing is
// at its name: never over anything, never through a link. It is never deleted: while its name is
// taken it stays aside, with its note. A note goes only once its item is back, or once the very
// folder it names (the same device and file number) opens and nothing lies under the private
// name; a folder that cannot be opened (missing, not mounted, not the user's to open) keeps its
// note, for a later start or a later move from that folder.
//
// A removal under way holds its item locked and the note folder shared from before the note is
// written until nothing of it lies aside; a link cannot be locked, so a link is put back only
// while no removal holds the note folder.
//
// A write-back (writeBack) is made under a name of its own (TrashAside::kWriteBackPrefix), which
// no note covers and no put-back takes: one cut short is torn, and is cleared, while no removal
// holds the note folder and its own lock is free; the Trash's copy is the whole one then.
//
// Every rename of ours, the taking aside, each putting back and a write-back's, keeps the item's
// times (FileCalls::renameHeld).
class AsideName
{
public:
    // Takes the item at name in the folder aside, the item held open at heldFd, and locks it;
    // nothing, with errno set, when it cannot (nothing is changed then). *timesSet as renameHeld
    // says.
    static std::unique_ptr<AsideName>
    take(int folderFd, const QByteArray &name, int heldFd, bool *timesSet);

    // The note goes with the private name, once nothing lies under it.
    ~AsideName();
    AsideName(const AsideName &) = delete;
    AsideName &operator=(const AsideName &) = delete;

    const QByteArray &name() const { return m_name; }

    // Puts what lies under the private name back under the item's name, never over anything,
    // with its times. True when the held item is then at its name.
    bool putBack(int heldFd);

    enum class WrittenBack {
        AtName,    // whole under the item's name
        Elsewhere, // whole, but not under its name: under the private name while that is taken
        Failed,    // not whole anywhere: nothing of it is left
    };
    // The held file, removed by now, written back under its name from the open file, for a write
    // that came as it was removed: a copy that nothing wrote to while it was made
    // (TrashAside::copyUntouched), under a name of its own, which then takes the item's name,
    // never over anything, with the times the file had. A copy that cannot be completed (no room
    // on the volume for a second copy while the removed one is still open, writes that go on) is
    // taken away again, and never takes a name.
    WrittenBack
    writeBack(int heldFd, ChangeWatch &watch, const std::function<void(qint64 copied)> &eachPart);

private:
    AsideName(int folderFd,
              const QByteArray &name,
              const QByteArray &original,
              FileCalls::Fd notes);

    const int m_folderFd;
    const QByteArray m_name;
    const QByteArray m_original;
    FileCalls::Fd m_notes;
};
