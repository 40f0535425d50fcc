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

} // namespace MovieFile
