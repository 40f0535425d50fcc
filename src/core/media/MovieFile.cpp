/*
 * Turns a recorded path into a movie file that can be used, or into a refusal message. lookUp()
 * rejects empty and relative paths, exists() wants a regular file, and find() runs the two in that
 * order.
 */
#include "core/media/MovieFile.h"

#include "core/text/Messages.h"

#include <QDir>
#include <QFileInfo>

namespace MovieFile {

std::optional<QString> lookUp(const QString &recordedPath)
{
    if (recordedPath.isEmpty() || !QDir::isAbsolutePath(recordedPath))
        return std::nullopt;
    return recordedPath;
}

bool exists(const QString &path)
{
    return QFileInfo(path).isFile();
}

Found find(const QString &recordedPath, const QString &missingMessage)
{
    const std::optional<QString> path = lookUp(recordedPath);
    if (!path)
        return {QString(), Messages::noFileObject()};
    if (!exists(*path))
        return {QString(), missingMessage};
    return {*path, QString()};
}

} // namespace MovieFile
