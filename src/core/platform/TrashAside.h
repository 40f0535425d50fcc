#pragma once

#include "core/platform/FileCalls.h"

#include <QByteArray>

#include <functional>
#include <memory>
#include <sys/stat.h>

class ChangeWatch;

// The files the Trash keeps under private names of its own while it moves an item by copy, and
// the one rule of each: what it is, what proves that one is ours, and who clears one that a move
// cut short (the application killed, the machine down) left behind. Every such file is locked
// (flock) from before it takes its private name (the item taken aside) or before its first byte
// (every copy, made by FileCalls::copyOpenFile) until it has its final name or is gone. Nothing
// is cleared, put back or renamed from a private name on a guess: only while its proof holds,
// with its lock taken by us and the name looked at again under that lock; where the file system
// has no locks, nothing is.
//
// files/.vx-part-<name> in a Trash (kPartPrefix)
//   What:    a copy into that Trash, until it is whole and on the disk and takes <name>.
//   Ours:    a regular file of the user's with no record of its own, whose <name> is free in
//            files/, beside the record <name>.trashinfo, which its move locks before it makes
//            the part and holds until the move has ended.
//   Cleared: by the next move into that Trash, with that record, once no one holds the record's
//            lock (a record reserved for a move cut short before its copy began: once empty and
//            ten minutes old, as other programs write their records at once, without a lock).
//
// <folder>/.vx-removing-<random> (kAsidePrefix)
//   What:    the item, taken aside in its own folder to be removed (AsideName), so that nothing
//            can take its place between the last look and the removal.
//   Ours:    a regular file or link of the user's that a note of ours names with that folder:
//            the note is written, and on the disk, before the item takes the name.
//   Cleared: never deleted: put back under the name its note gives, never over anything, or,
//            where another item took that name meanwhile, beside it under the first free numbered
//            name (numberedName), by the removal that took it aside, or by the next move from that
//            folder and at the start, once no removal under way holds it (a file's lock free; a
//            link only while no removal holds the note folder). Its note goes once it is back, or
//            once the very folder the note names opens with nothing under the private name.
//
// <folder>/.vx-writing-<random> (kWriteBackPrefix)
//   What:    the item written back from its open file after a write came as it was removed,
//            until it takes the item's name (or, where that was taken meanwhile, the first free
//            numbered name beside it).
//   Ours:    a regular file of the user's that a note of ours names with that folder: the note
//            is written, and on the disk, before the file is made.
//   Cleared: removed, never renamed, by the next move from that folder and at the start, once
//            its lock is free and no removal holds the note folder: one cut short is torn, or
//            was never looked at against its file, and the Trash keeps the whole copy then. Any
//            other file of such a name is the user's own and is left alone.
//
// Whether another program holds the item open for writing is what the system says, never what a
// watch infers from the writes it saw (ReadLease): before a move by copy reads the item's first
// byte, it takes a read lease on it, and holds it until the item is unlinked. The system refuses
// the lease while any process, this one included, holds the file open for writing: the move is
// refused then, with nothing copied and nothing changed. While the lease is held, an open of the
// file for writing (or its truncation) waits, and the move sees that at each step, as it does an
// open that the system counts as a writer but holds before the lease (an on-access scanner's
// check): at each look the lease is taken again, which the system refuses while a writer is
// counted. Until the item is unlinked, the move then puts the item back at its name (beside it,
// where another item took the name meanwhile) and lets the lease go, so that the waiting program
// reaches the movie where the user sees it. Only an open that found the item at its name before it
// was taken aside, and is counted in the moment between the move's last look and the unlink,
// cannot be turned away: the look just after the unlink sees it, and the move ends as moved with
// a write lost. The lease is held only while the move does its own work: it is looked at after
// every part copied and flushed, and at every flush after; the note folder, which may have to be
// waited for, is held before the lease is taken; a copy given up is removed once the lease is let
// go. A program that holds the item open for reading only does not stop the move. Where no lease
// can be had (a file of another user's without the right to lease it; a file system without
// leases), the item's watch and stamp stand in for it, and a write they see never costs the Trash
// its whole copy. A move by rename within the volume keeps the very file that a program writes
// to, and takes no lease.
namespace TrashAside {

// How many names an item may try in a folder: its own and numbered ones (numberedName).
inline constexpr int kNumberedNames = 1000;

// The name an item takes at its try number (1 for its own name) where its own is taken: its name,
// then the same with ".2", ".3"... before its extension; shortened, at a character boundary, to
// room bytes. Empty when no name fits. The names of items in a Trash follow it, and so does the
// name of an item put back beside its own, which another item took meanwhile.
QByteArray numberedName(const QByteArray &name, int number, qsizetype room);

// No longer than what follows a name in its record's name, so that a part fits wherever its
// record does.
inline constexpr char kPartPrefix[] = ".vx-part-";
inline constexpr char kAsidePrefix[] = ".vx-removing-";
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

// The folder of the notes in the home Trash, made when missing, held shared for as long as it is
// open: what a removal holds (AsideName). Waits while others hold it alone. Not open when it cannot
// be had.
FileCalls::Fd holdNoteFolder();

// Puts back, in the folder, whatever removals cut short left aside there, and clears the
// write-backs they left, as the notes name them.
void putBackIn(int folderFd);

// Puts back whatever removals cut short left aside anywhere, and clears the write-backs they left,
// as the notes name them.
void putBackAll();

} // namespace TrashAside

// An item copied into the Trash is removed from its folder only as the very item that was
// copied, whatever another user who may write in that folder puts at its name meanwhile: it is
// taken aside under its private name (a rename within its folder, since a file system through
// FUSE (fusefat) loses what is written through an open file moved to another folder), and
// removed there. Its note is a link in the home Trash's folder .vx-removing/, named as the private
// name, whose target holds the device and file number of the item's folder and the path the item
// had. A removal under way holds the note folder shared (TrashAside::holdNoteFolder) from before
// it leases its item until nothing of it lies under a private name, so that what clears leftovers
// holding the note folder alone never meets one of its files half made. It waits for that hold
// before the lease, never under it: another instance's start holds the folder alone for as long as
// its put-backs take, on a volume that may stall, and a program that asks to write the item must
// not wait on that. Every rename of ours, the taking aside,
// each putting back and a write-back's, keeps the item's times (FileCalls::renameHeld).
class AsideName
{
public:
    // Takes the item at name in the folder aside, the item held open at heldFd, and locks it, its
    // note written in notes (the note folder, held: TrashAside::holdNoteFolder); nothing, with
    // errno set, when it cannot (nothing is changed then). *timesSet as renameHeld says.
    static std::unique_ptr<AsideName>
    take(FileCalls::Fd notes, int folderFd, const QByteArray &name, int heldFd, bool *timesSet);

    // The note goes with the private name, once nothing lies under it.
    ~AsideName();
    AsideName(const AsideName &) = delete;
    AsideName &operator=(const AsideName &) = delete;

    const QByteArray &name() const { return m_name; }

    // Puts what lies under the private name back under the item's name, never over anything,
    // with its times; where another item took that name meanwhile, beside it under the first free
    // numbered name (TrashAside::numberedName). The name the held item then has in its folder;
    // empty, with errno set, when it is not back (it may stay aside, with its note).
    QByteArray putBack(int heldFd);

    // The held file, removed by now, written back under its name from the open file, for a write
    // that came as it was removed: a copy that nothing wrote to while it was made
    // (TrashAside::copyUntouched), under a write-back name with its note, which then takes the
    // item's name, never over anything, with the times the file had; where another item took that
    // name meanwhile, the first free numbered name beside it. The name it took; empty when a copy
    // could not be completed (no room on the volume for a second copy while the removed one is
    // still open, writes that go on) or take a name: nothing of it is left then.
    QByteArray
    writeBack(int heldFd, ChangeWatch &watch, const std::function<void(qint64 copied)> &eachPart);

private:
    AsideName(int folderFd,
              const QByteArray &name,
              const QByteArray &original,
              const QByteArray &noteText,
              FileCalls::Fd notes);

    const int m_folderFd;
    const QByteArray m_name;
    const QByteArray m_original;
    const QByteArray m_noteText;
    FileCalls::Fd m_notes;
};
