#pragma once

#include <QString>

// The fixed messages that several commands show, each written once. Their texts are the
// system's own, word for word ("occured" included): tests and users know them by heart.
// A message only one command shows stays beside that command.
namespace Messages {

// No file object can be made for a name or path: "An error has occured. Error - 0001".
QString noFileObject();

// The file or folder is not there: "An error has occured. Error - 0002".
QString fileMissing();

// No catalogue row answers, or the album lookup fails: "An error has occured: The movie
// cannot be found.".
QString rowNotFound();

// A tool cannot be run, or a failure without a code of its own: "An error has occured.".
QString generalError();

// The selected movie's file is not there: "The movie file cannot be found.".
QString movieFileNotFound();

// A file a command moved to the Trash was written to by another program in the very moment it
// was removed, and what was written could not be kept at its place (its volume had no room for
// it): the file is in the Trash, as whole as could be kept. file names the kind of file, "movie
// file" or "screenshot file": "The movie file is in the Trash, but what was written to it as it
// was moved could not be kept.".
QString trashedWithWriteLost(const QString &file);

// A file a command moved to the Trash by copy was written to by another program as it was moved
// (or asked to be), and could not be put back under its name, which another file took meanwhile:
// the Trash has it as it was, and it lies as last written in its folder under the name keptAt
// ends with. file as above: "The movie file is in the Trash as it was, and what was written to it
// as it was moved is kept in its folder as 'clip.2.mp4'.".
QString trashedWithWriteKeptBeside(const QString &file, const QString &keptAt);

// A command on a movie without a selected movie: "Select a movie.".
QString selectMovie();

// An import without a selected album among several: "Select a movie album.".
QString selectAlbum();

// PDF files cannot be read because the application's own PDF reader, the helper program at
// program, is missing or cannot be run: "PDF files cannot be read: the PDF reader of the
// application ('<program>') is missing or cannot be run.". A broken installation, never the
// user's file.
QString pdfReaderMissing(const QString &program);

// A file as a message names it: its name, as the desktop shows it, between single quotes
// ('clip.mp4').
QString quotedName(const QString &path);

} // namespace Messages
