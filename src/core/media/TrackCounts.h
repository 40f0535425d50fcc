#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// The video and sound track counts of a movie file, as the Info command makes them for the
// information panel. They are read from the media-information report: each track is one
// section of it. A count is at most 50, and 50 also stands for "no count" (shown as "---"):
// the path names no file, the file is not there, its name has no ending of the kind's list,
// or the tool cannot read it as a movie.
namespace TrackCounts {

enum class Kind { Video, Sound };

constexpr qint32 NoCount = 50;

// The endings whose files are counted, in the order they are tested: nine for video
// tracks, the first four of them for sound tracks.
const QStringList &acceptedEndings(Kind kind);

// Whether a file's name ends with one of the kind's endings, in any letter case.
bool hasAcceptedEnding(const QString &fileName, Kind kind);

// The number of tracks of the kind in the file at the recorded path.
qint32 count(const QString &recordedPath, Kind kind);

} // namespace TrackCounts
