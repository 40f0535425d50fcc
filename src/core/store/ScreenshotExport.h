#pragma once

#include "core/text/FileExtension.h"

#include <QString>

// Exporting a profile's screenshot: a copy of its file in the store, under the name the
// user chose plus the screenshot's own extension. The copy is written straight to that
// final name and whole or not at all: nothing is ever written under the bare name the user
// typed, and a file already there under the final name is replaced only when the caller
// says so.
namespace ScreenshotExport {

// The extension the copy gets: the screenshot's own, by the one extension rule.
using ::GetExtension;

struct Screenshot
{
    // NoFile: the names cannot name a screenshot of the store; Missing: there is no such
    // file in the store.
    enum class Status { Found, NoFile, Missing };
    Status status = Status::NoFile;
    QString path;
};

// The screenshot file of a profile: the item of that name in its album's folder of the
// store. A link that leads out of the store counts as missing.
Screenshot screenshotOf(const QString &albumName, const QString &screenshotName);

// Whether the name the user chose brings an extension of its own: a period anywhere in it.
bool namesAnExtension(const QString &chosenFile);

// The file the export writes: the chosen file, a period and the extension.
QString finalPath(const QString &chosenFile, const QString &extension);

enum class Replace { No, Yes };
enum class Outcome { Copied, Exists, Failed };

// Copies the screenshot to the final path through a temporary file in the same folder, so
// the final name never holds part of a copy. With Replace::No an item already there (a
// file, or a link even to nothing) is left alone and gives Exists; with Replace::Yes a file
// or link there is replaced whole by the copy. Failed, with nothing left behind, when the
// copy cannot be made or the final path is a folder.
Outcome copy(const QString &screenshot, const QString &finalPath, Replace replace);

} // namespace ScreenshotExport
