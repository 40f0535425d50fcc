#pragma once

#include "core/platform/FileSystemRef.h"

#include <QFileInfo>

// File-system references for the file-icon lookup: the reference of a file or folder
// (FSRef, with its text StringValue, from platform/FileSystemRef).
namespace FileManager {

// The reference of f. An empty f stands for no file and gives the null reference, as does
// an item that does not exist. The root folder of a volume is the one the mounted file
// systems give; a link is referred to as the link, not followed.
FSRef GetFSRefFromFolderItem(const QFileInfo &f);

} // namespace FileManager
