/*
 * Makes references from paths, made absolute and clean, or from the root of the volume holding a
 * path; an empty path gives the null reference.
 */
#include "core/platform/FileSystemRef.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

FSRef::FSRef(const QString &path)
{
    if (!path.isEmpty())
        m_path = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

FSRef FSRef::volumeRoot(const QString &path)
{
    if (path.isEmpty())
        return FSRef();
    const QStorageInfo volume(path);
    if (!volume.isValid())
        return FSRef();
    return FSRef(volume.rootPath());
}

bool FSRef::exists() const
{
    if (isNull())
        return false;
    const QFileInfo item(m_path);
    // A dangling link fails exists(), so isSymLink still counts it.
    return item.exists() || item.isSymLink();
}

QString StringValue(const FSRef &ref)
{
    return ref.path();
}
