#pragma once

#include <QString>

#include <functional>

// The user's Trash: the freedesktop one, where a trashed item lies in the files/ folder of a
// Trash and its record (original path and deletion time) in info/<name>.trashinfo, so the
// desktop's file manager shows it and can put it back.
//
// Which Trash takes an item:
// - an item on the volume of the home Trash ($XDG_DATA_HOME/Trash, normally
//   ~/.local/share/Trash) goes there, and nowhere else;
// - an item on another volume goes to that volume's own Trash: <top>/.Trash/<uid> when
//   <top>/.Trash is a real folder (not a link) with the sticky bit, else <top>/.Trash-<uid>;
//   either only when it is a real folder the user owns (made for the user alone when
//   missing), so that a folder another user made there never takes the user's files;
// - when that volume has no such Trash, the item is copied into the home Trash and then
//   removed, as file managers do; a copy that cannot be completed, or an original that
//   cannot be removed, leaves the item where it was and no copy behind.
//
// A copy (into the home Trash, or back to another volume by restore) opens the item without
// blocking and takes only the regular file or link that was looked at: whatever took its
// place meanwhile (a FIFO that would wait for a writer forever) is refused. A file is watched
// (inotify) from the moment it is opened, before its first byte is read, until it is removed: a
// write to it, a change of its times, mode or links, a close after writing, a rename or removal
// of it by anyone else refuses the move, on every file system, FAT and exFAT included, which
// keep no change time of their own (a file that cannot be watched is not copied). Its size,
// modification time and change time are compared as well, on the open item once copied and by
// its path before it is removed, so that a movie still being written never loses its end. Writes
// the system does not report (through a mapping of the file, or from another machine to a
// network volume) are seen only by those times. A copy keeps the item's mode and modification
// time. The copy runs through LongWork, off the calling thread; the user may cancel a move (not
// a restore) at any moment before the original is removed, which leaves the item where it was
// and nothing in the Trash, as a failed move does, but is told apart from a failure (Cancelled).
//
// A copy into the home Trash is written under a part name in files/ (".vx-part-" before the
// name it is to take) and takes its name, never over anything, only once it is whole and on
// the disk, its record written and on the disk before it takes that name; files/ and info/ are
// flushed then too, all before the original is removed. A copy cut short (the application
// killed, the machine down) thus leaves the original whole, and no item under its name that the
// desktop would offer to put back: only its part and its reserved record, empty until the copy
// is whole. The next move into that Trash clears those, and only what is provably such a
// leftover of ours: a part (a regular file of the user's) with no record of its own, whose name
// in files/ is free, beside the record of that name, which no copy under way holds: a copy holds
// its record locked (flock) from before it makes its part until it has ended. Where the file
// system has no locks nothing is cleared.
//
// Only the item copied is removed, whatever another user who may write in its folder puts at
// its name meanwhile: it is taken aside first under a private name in its folder (".vx-removing-"
// and a random number; a rename within its folder, since a file system through FUSE (fusefat)
// loses what is written through an open file moved to another folder), held locked (flock)
// until the removal has ended, and removed there only when it is the very item held open (its
// device and file number) and its watch saw nothing but that rename; anything else is put back
// at the name, never over anything, and the move fails. The check after that rename rests on
// identity and the watch, never on times, which a rename may change (FAT through FUSE gives the
// renamed file the moment of the rename as its modification time): every rename of the held
// item keeps its times, put back on the open item itself where the file system moved them. A
// refused or cancelled move thus never changes the movie, its name or its date. A write that
// comes in the very moment of the removal, after the last look, is seen by the watch just
// after: the file is written back under its name from the open item, with its mode and times,
// and the move fails.
//
// Before the item takes its private name, a note in the home Trash (.vx-removing/, a link named
// as the private name, to the path the item had) is written and on the disk; it goes once
// nothing lies under the private name any more. A removal cut short while the item lies aside
// (the application killed, the machine down) thus leaves it hidden in its folder, its whole copy
// already in the Trash, and its note. The next move from that folder, and putBackSetAside() at
// the start, put such an item back under the name its note gives, and only what is provably
// ours: a regular file of the user's under a private name, in the folder its note names, that
// no removal under way (in this or another process of the application) holds locked, renamed
// back only when nothing is at its name: never over anything, never through a link. It is never
// deleted: while its name is taken it stays aside, with its note. Where the file system has no
// locks nothing is put back.
//
// The move never loops: the record is reserved first under a name no record has (the item's
// own name, then the same with ".2", ".3"... before its extension, a bounded number of
// them), each shortened to fit the file system when "<name>.trashinfo" would be too long;
// the record holds the whole original path percent-encoded on one line. Only then is the
// item moved into files/ under that name, never over anything; a move that fails takes its
// record away again.
class Trash
{
public:
    enum class Status {
        Moved,     // the item is in a Trash, at pathInTrash
        Missing,   // nothing at the path (a link that leads nowhere counts as nothing)
        NotAFile,  // a folder or another kind of item that is not a file or a link
        Failed,    // not moved: the item is where it was
        Cancelled, // the user stopped the copy: the item is where it was, nothing in the Trash
    };

    struct Result
    {
        Status status = Status::Failed;
        // Where the item now lies inside a Trash's files/ folder; empty unless moved.
        QString pathInTrash;

        bool moved() const { return status == Status::Moved; }
    };

    // Moves the file or symbolic link at path into the Trash. A link is trashed as the link
    // itself; its target stays where it is. path must be absolute and plain (no "." or ".."
    // parts, no trailing "/"), else Failed: it is never resolved against the current folder.
    // Nothing is ever overwritten. The home Trash's folders (and the data folder holding
    // them) are made first when missing.
    static Result moveToTrash(const QString &path);

    // Puts an item this class moved to the Trash (at pathInTrash) back at originalPath and
    // drops its record, for a command that cannot complete after the move. Only when the
    // record names originalPath, and never over an item that took the original place
    // meanwhile: false then, and the item stays in the Trash.
    static bool restore(const QString &pathInTrash, const QString &originalPath);

    // Puts back under their names the items that removals cut short left aside, as the notes in
    // the home Trash name them (see above). For the application's start.
    static void putBackSetAside();

    // The home Trash folder: $XDG_DATA_HOME/Trash, or ~/.local/share/Trash when that is not
    // set or not an absolute path (a relative one is ignored, as the XDG base directory
    // rules say).
    static QString homeTrash();

    // Whether path names an item directly inside the files/ folder of the home Trash or of
    // the Trash of the volume it lies on, with its record in that Trash's info/ folder.
    static bool isInTrash(const QString &path);

    // --- Test seam -----------------------------------------------------------------------
    // Called on the copying thread as a copy goes: before it opens the item (copied 0), after
    // each part of the file it copied (copied: the bytes so far), once the copy is whole and on
    // the disk under its final name, before the original is looked at by its path a last time
    // (Whole), once the original passed that look, just before it is taken aside (Removing),
    // once it lies in its private folder, before it is looked at there (SetAside, copied 0),
    // and once it passed that last look, just before it is deleted (Deleting, copied 0). An
    // empty observer ends the observing.
    enum class CopyStep { Opening, Copied, Whole, Removing, SetAside, Deleting };
    using CopyObserver = std::function<void(CopyStep step, qint64 copied)>;
    static void setCopyObserver(CopyObserver observer);
};
