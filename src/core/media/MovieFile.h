#pragma once

#include <QString>

#include <optional>

// The selected movie's file as the record names it: the absolute path the import stored
// in Movies.mAddress.
namespace MovieFile {

// The file a recorded path names; nothing when no file can be named by it (an empty or a
// relative path). The file need not exist.
std::optional<QString> lookUp(const QString &recordedPath);

// Whether the movie file is there: a file, or a link to one. A folder of that name is no
// movie file.
bool exists(const QString &path);

// A recorded path looked up and looked for, as every command on the selected movie's file
// does before it uses the file.
struct Found
{
    QString path;    // the movie file, there to be used; empty when it is not
    QString refusal; // the message to show when it is not; empty when it is

    bool found() const { return !path.isEmpty(); }
};

// The movie file of a recorded path when it is there (lookUp, then exists). Otherwise the
// refusal: Messages::noFileObject() when the path can name no file, missingMessage (each
// command has its own) when no file is there.
Found find(const QString &recordedPath, const QString &missingMessage);

} // namespace MovieFile
