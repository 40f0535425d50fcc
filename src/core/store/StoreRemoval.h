#pragma once

#include "core/catalogue/Catalog.h"
#include "core/platform/Trash.h"

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

// The removals behind the main window's Remove, Delete album and Trash commands, without a
// window: each removes exactly what it names and reports what it could not do.
//
// - A profile goes with its screenshot: the Movies row of that ID and, when it is the
//   profile's own, its screenshot file to the Trash; both or neither.
// - An album goes with its rows first (its Movies rows and its Albums row in one
//   transaction); only once they are gone is its folder in the store emptied and removed.
//   The files of catalogued movies stay wherever they lie.
// - A movie file goes to the Trash alone; its profile and screenshot stay.
namespace StoreRemoval {

struct Outcome
{
    enum class Result {
        Done,          // removed as asked; a message says what of it could not be kept
        Refused,       // nothing was changed; message says why
        DatabaseError, // nothing was changed; the catalogue's last error says why
        Cancelled      // the user stopped a file's copy to the Trash: nothing was changed
    };
    Result result = Result::Refused;
    // Why nothing was changed; with Done, empty unless a file went to the Trash as it was
    // written to: what became of what was written (trashedMessage).
    QString message;
    // Where the file that went to the Trash lies now; empty when none went.
    QString trashed;

    bool done() const { return result == Result::Done; }
};

// Files known by volume and file number, so that another name of the same file (a link to
// it, a second hard link, a path through an album folder that links to another) is known
// as the same file. For a path: the item there and, for a link, the file it leads to.
class FileSet
{
public:
    // Adds every profile's movie file (Movies.mAddress); false when the catalogue cannot be
    // read.
    bool addMovieFiles();
    void add(const QString &path);
    bool contains(quint64 volume, quint64 fileNumber) const;

private:
    QSet<QPair<quint64, quint64>> m_files;
};

// The one rule for a screenshot file going to the Trash, which Remove and the profile
// editor's replacement of a screenshot both follow. Given every row of the catalogue, the
// profile's screenshot file may go when it is a regular file directly inside the profile's
// own album folder, that folder a real folder of the store (not a link to another album's);
// when no other row names that file as its screenshot (the same file on disk, whatever
// album or name leads to it); and when no row names it as its movie file. Its path then;
// empty otherwise, and the file stays where it is.
QString ownScreenshot(const Catalog::ProfileFiles &profile,
                      const QList<Catalog::ProfileFiles> &rows);

// What a command says of a file it moved to the Trash (file names its kind: "movie file" or
// "screenshot file") that another program wrote to as it was moved: that what was written could
// not be kept (Trash::Status::MovedWriteLost), or where it is kept (MovedKeptBeside). Empty when
// nothing was written.
QString trashedMessage(const Trash::Result &moved, const QString &file);

// What a command says when a screenshot file it should move to the Trash stays.
QString screenshotNotMovedMessage();

// What a command says of a screenshot file it moved to the Trash (trashedMessage).
QString screenshotTrashedMessage(const Trash::Result &moved);

// Removes the profile with this row ID. Its screenshot goes to the Trash when ownScreenshot
// allows; a screenshot already gone is no failure, and one written to on its way is moved, with
// the message that says what became of what was written. Refused, with the row kept, when the
// screenshot cannot be moved or the row is not there; Cancelled, with the row kept, when the
// user stopped the screenshot's copy to the Trash; a database error keeps both (a
// screenshot already moved is put back from the Trash).
Outcome removeProfile(qint64 id);

// Deletes the album of that name: its rows, then its folder in the store with everything
// inside it. Refused with "An error has occured. Error - 0001" when the name cannot name a
// folder of the store, "An error has occured. Error - 0002" when there is no such item,
// and with the album lookup's message when no Albums row has that name. An album item
// that is a link is removed as a link. Items that resist deletion (up to three tries) stay,
// as does the folder holding them; the rows are gone either way.
Outcome deleteAlbum(const QString &albumName);

// Deletes everything inside the folder, depth-first, but not the folder itself. It never
// follows a symbolic link (a link is removed as a link, its target untouched), never
// enters a folder mounted inside it, and skips the movie files in kept. True when the
// folder is empty afterwards; false too when the folder is a link or not there.
bool DeleteFilesFromFolder(const QString &folder, const FileSet &kept);

// Moves the movie file at this absolute path to the Trash; a link goes as the link.
// Refused with "An error has occured. Error - 0001" for a path that is not absolute and
// plain, "The movie file cannot be found." when there is no file there (nothing, or a
// folder), "The movie file cannot be moved to the Trash." when the move fails; Cancelled,
// with nothing to say, when the user stopped its copy to the Trash; Done, with what became of what
// another program wrote to it as it was moved when one did (trashedMessage).
Outcome trashMovieFile(const QString &path);

} // namespace StoreRemoval
