#pragma once

#include <QString>

// The hand-off of a catalogued movie to the player tool "mplayer" of the resource folder.
// The command line is the tool and the movie file and nothing more: the file goes to the
// tool as one argument, never through a shell, so no character of its name is read as
// shell syntax. The player runs on by itself until the user ends it and is never waited
// for, so the catalogue stays usable for the length of the film.
namespace PlayerTool {

// The player tool's file.
QString program();

// Starts the player on the movie file, an absolute path (so the tool never takes it for
// one of its options). False when the tool could not be started, or for any other path.
bool play(const QString &movieFile);

// --- Test seam -----------------------------------------------------------------------
// Takes the tool from this folder instead of the resource folder (a stand-in player);
// an empty text goes back to the resource folder.
void setToolFolder(const QString &folder);

} // namespace PlayerTool
