#pragma once

#include "core/media/MediaInfo.h"

#include <QString>

#include <optional>

class ListBox;
class QPlainTextEdit;

// Choosing a movie file by hand and measuring it, as the import window and the profile
// editor do: the open dialog that offers the video types, the test that refuses hidden
// files, and the media-information report shown in the window's own hidden report field
// and list.
namespace MovieChoice {

// The message for a hidden file.
QString hiddenFileMessage();

// The open dialog with the video types of the movie dialogs; empty when cancelled.
QString askForMovieFile();

// A file the desktop does not show: its name begins with a period, or the file system
// marks it hidden.
bool isHidden(const QString &path);

// Runs the media-information tool on the movie and shows its report in the field and
// the list (each may be null). Nothing, after the message, when the tool cannot be run.
std::optional<MediaInfo::Report> measure(const QString &movieFile,
                                         QPlainTextEdit *reportField,
                                         ListBox *reportList,
                                         const QString &toolMissingMessage);

} // namespace MovieChoice
