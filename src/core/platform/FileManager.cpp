#include "core/platform/FileManager.h"

namespace FileManager {

FSRef GetFSRefFromFolderItem(const QFileInfo &f)
{
    if (f.filePath().isEmpty())
        return FSRef();
    // The root folder has no folder above it to be found in; the volume gives its reference.
    if (f.isRoot())
        return FSRef::volumeRoot(f.absoluteFilePath());
    const FSRef item(f.absoluteFilePath());
    return item.exists() ? item : FSRef();
}

} // namespace FileManager
