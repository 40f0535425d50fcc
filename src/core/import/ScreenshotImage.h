#pragma once

#include "core/media/PictureReader.h"

#include <QDateTime>
#include <QImage>
#include <QString>

// A screenshot the user gives a profile (the import window, the profile editor): which files
// are taken, and the small picture that stands for one on a 64 x 64 drop zone. Pictures are
// read by the one picture reader (PictureReader): measured from their headers, and decoded
// only to the thumbnail's size.
namespace ScreenshotImage {

constexpr int MinWidth = 140;
constexpr int MinHeight = 100;
constexpr int ThumbnailSide = 64;

// The message for a picture below MinWidth x MinHeight.
QString refusalMessage();

// A file given as a screenshot, judged and, when taken, with its thumbnail.
struct Taken
{
    QString refusal; // empty when the file is taken
    // Refused only for now: nothing was learnt of the file, as the system had no room for its
    // read (no descriptor, memory or process to spare) or its PDF page's helper was given up by
    // the clock or ended from outside. The refusal says it cannot be read now, never that it
    // cannot be decoded, and a read at another moment may take it.
    bool notNow = false;
    QImage thumbnail;
};

// Why the file at path is not taken as a screenshot, as a message to show (refusal, notNow); no
// thumbnail. A picture too small gets refusalMessage(); a file that no reader decodes, and a
// picture too large to be decoded at all, get messages that say so, and a file that cannot be
// read now one that says that. Reads the header only, which for some files (a PDF, whose document
// is loaded) takes seconds. Safe on any thread; once stop is set, the read ends soon with an
// empty refusal, which then says nothing.
Taken judge(const QString &path, PictureReader::StopFlag stop = {});

// Judges the file as judge() does and makes its thumbnail; a picture whose header reads but
// whose pixels do not decode is refused then. Safe on any thread; once stop is set, the read ends
// soon and nothing is taken, with an empty refusal and a null thumbnail.
Taken take(const QString &path, PictureReader::StopFlag stop = {});

// The thumbnail: a ThumbnailSide-square picture holding the whole image scaled into its
// top-left corner with its proportions kept, the longer side filling the square; the strip
// the image leaves, and every pure white pixel, transparent. Null when the file holds no
// picture that can be decoded. Safe on any thread; stop as for take().
QImage thumbnail(const QString &path, PictureReader::StopFlag stop = {});

// Copies the picture the user gave into an album folder, as the import window's store and the
// editor's replacement of a screenshot do: under the stamp of moment and the picture's own
// extension (GetExtension), to a name that no item of the folder has yet. The copy goes
// straight to that name, since renaming it afterwards could take the name of a file already
// there, such as the user's own picture of the same name; the picture stays where it is. The
// copy's name; empty, with nothing left behind, when the copy cannot be made.
QString copyInto(const QString &albumFolder, const QString &picture, const QDateTime &moment);

} // namespace ScreenshotImage
