#pragma once

#include <QString>

#include <functional>

// The user's Trash: the freedesktop one, where a trashed item lies in the files/ folder of a
// Trash and its record (original path and deletion time) in info/<name>.trashinfo, so the
// desktop's file manager shows it and can put it back. Items on the home volume go to the
// home Trash ($XDG_DATA_HOME/Trash, normally ~/.local/share/Trash); an item on another
// volume may go to that volume's own Trash (<top>/.Trash/<uid> or <top>/.Trash-<uid>).
//
// A move counts only when the item really is in a Trash afterwards: the home Trash's
// folders are made first (without them Qt 6.4 moves the file into a files/ folder under the
// current folder and reports success), and an item that landed anywhere else is moved back
// to where it was and the move reported as failed.
class Trash
{
public:
    enum class Status {
        Moved,    // the item is in a Trash, at pathInTrash
        Missing,  // nothing at the path (a link that leads nowhere counts as nothing)
        NotAFile, // a folder or another kind of item that is not a file or a link
        Failed,   // not moved: the item is where it was, unless misplacedAt names a place
    };

    struct Result
    {
        Status status = Status::Failed;
        // Where the item now lies inside a Trash's files/ folder; empty unless moved.
        QString pathInTrash;
        // Set only when a move went astray and the item could not be put back: where it is.
        QString misplacedAt;

        bool moved() const { return status == Status::Moved; }
    };

    // Moves the file or symbolic link at path into the Trash. A link is trashed as the link
    // itself; its target stays where it is. path must be absolute and plain (no "." or ".."
    // parts, no trailing "/"), else Failed: it is never resolved against the current folder.
    // Nothing is ever overwritten: a name already in the Trash gets a new one there.
    static Result moveToTrash(const QString &path);

    // Puts an item this class moved to the Trash (at pathInTrash) back at originalPath and
    // drops its record, for a command that cannot complete after the move. Never over an
    // item that took the original place meanwhile: false then, and the item stays in the
    // Trash.
    static bool restore(const QString &pathInTrash, const QString &originalPath);

    // The home Trash folder: $XDG_DATA_HOME/Trash.
    static QString homeTrash();

    // Whether path names an item directly inside the files/ folder of the home Trash or of
    // the Trash of the volume it lies on, with its record in that Trash's info/ folder.
    static bool isInTrash(const QString &path);

    // --- Test seam -----------------------------------------------------------------
    // The move itself, QFile::moveToTrash unless a test puts its own in place (an empty
    // function restores it). It returns true when it reports the item moved, with where.
    using Mover = std::function<bool(const QString &path, QString *pathInTrash)>;
    static void setMover(Mover mover);
};
