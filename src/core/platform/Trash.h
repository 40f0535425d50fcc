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
// blocking and takes only the regular file or link that was looked at: whatever took its place
// meanwhile (a FIFO that would wait for a writer forever) is refused. A file that a program holds
// open for writing is not copied at all: the system says so through a read lease, which the move
// takes before the first byte and holds until the item is unlinked, and a program that asks to
// open the file for writing meanwhile stops the move, and reaches the file at its name
// (TrashAside.h holds that rule, beside the private names the move uses). A file is watched
// (inotify) from the moment it is opened, before its first byte is read, until it is removed: a
// write to it, a change of its times, mode or links, a close after writing, a rename or removal
// of it by anyone else refuses the move, on every file system, FAT and exFAT included, which
// keep no change time of their own (a file that cannot be watched is not copied). Its size,
// modification time and change time are compared as well, on the open item once copied and by
// its path before it is removed, so that a movie still being written never loses its end. Where
// no lease can be had, writes the system does not report (through a mapping of the file, or from
// another machine to a network volume) are seen only by those times. A copy keeps the
// item's mode and modification time. The copy runs through LongWork, off the calling thread; the
// user may cancel a move (not a restore) at any moment before the original is removed, which
// leaves the item where it was and nothing in the Trash, as a failed move does, but is told apart
// from a failure (Cancelled).
//
// A copy into the home Trash is written under a part name in files/ and takes its name, never
// over anything, only once it is whole and on the disk, its record written and on the disk before
// it takes that name; files/ and info/ are flushed then too, all before the original is removed.
// A copy cut short (the application killed, the machine down) thus leaves the original whole, and
// no item under its name that the desktop would offer to put back: only its part and its reserved
// record, empty until the copy is whole, which the next move into that Trash clears
// (TrashAside.h).
//
// Only the item copied is removed, and only while nothing has changed it since it was opened: it
// is taken aside under a private name in its folder first, with a note in the home Trash that
// brings it back should the removal be cut short there, and removed there only as the very item
// held open, untouched. Anything else, a cancel included, puts it back under its name with its
// times, never over anything, and the move fails. A refused or cancelled move thus never changes
// the movie, its name or its date. Where another item took that name meanwhile, the item goes
// beside it under a free numbered name, where the user sees it and whatever a program wrote to it
// (MovedKeptBeside): nothing of the user's stays under a private name.
//
// Where no lease could be had, a write that comes in the very moment of the removal, after the
// last look, is seen by the watch just after: the file is written back under its name from the
// open item, as a copy that nothing wrote to while it was made (TrashAside::copyUntouched), with
// its mode and times, and the move fails. A watch sees only that nothing wrote while it copied,
// never that a program is done writing: the copy in the Trash and its record therefore stay
// beside the write-back, as the one copy sure to be whole. A write-back that cannot be completed
// (no room on the item's volume for a second copy while the removed one is still open, writes
// that go on) leaves nothing partial at the item's name or aside, and the copy in the Trash stays
// as copied (MovedWriteLost); it is never replaced by the item as last written, which may be
// torn. Once the item was taken aside, the copy in the Trash and its record are taken away again
// only while the very item held (its device and file number) is whole under its own name.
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
        Moved, // the item is in a Trash, at pathInTrash
        // The item is in the home Trash at pathInTrash as it was copied, but it was written to
        // as it was removed (or could not be put back under its name, or was moved away by
        // another as it was removed), and what was written last could not be kept there or at
        // its place.
        MovedWriteLost,
        // The item is in the home Trash at pathInTrash as it was copied, and whole as last
        // written at keptAt, beside its place: a program wrote to it, or asked to, as it was
        // moved, and another item took its name meanwhile.
        MovedKeptBeside,
        Missing,  // nothing at the path (a link that leads nowhere counts as nothing)
        NotAFile, // a folder or another kind of item that is not a file or a link
        // Not moved: the item is where it was. Where it was written to as it was removed and
        // written back there, a copy of it as it was stays in the home Trash with its record.
        Failed,
        Cancelled, // the user stopped the copy: the item is where it was, nothing in the Trash
    };

    struct Result
    {
        Status status = Status::Failed;
        // Where the item now lies inside a Trash's files/ folder; empty unless moved.
        QString pathInTrash;
        // Where the item as last written lies beside its place; empty unless MovedKeptBeside.
        QString keptAt;

        bool moved() const
        {
            return status == Status::Moved || status == Status::MovedWriteLost ||
                   status == Status::MovedKeptBeside;
        }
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
    // the home Trash name them (TrashAside.h). For the application's start.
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
    // once it lies under its private name, before it is looked at there (SetAside, copied 0),
    // once it passed that look, just before it is looked at a last time and deleted (Deleting,
    // copied 0), and once it is deleted and its lease let go, before its watch is asked whether
    // a write came in that moment (Deleted, copied 0). For such a write, after each part of its
    // write-back, a copy made from the open file, once the copy looked whether the file was
    // written meanwhile (WritingBack, copied: the bytes so far). An empty observer ends the
    // observing.
    enum class CopyStep {
        Opening,
        Copied,
        Whole,
        Removing,
        SetAside,
        Deleting,
        Deleted,
        WritingBack,
    };
    using CopyObserver = std::function<void(CopyStep step, qint64 copied)>;
    static void setCopyObserver(CopyObserver observer);
};
