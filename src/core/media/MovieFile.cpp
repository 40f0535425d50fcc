#include "core/media/MovieFile.h"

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

} // namespace MovieFile
