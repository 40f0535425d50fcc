#pragma once

#include "core/media/MediaInfo.h"

#include <QString>
#include <QtGlobal>

// The lines of the movie information panel as text: its heading, the file's data size,
// the four values read from the media-information report, and the two track counts.
namespace MovieInformation {

// "Album: " and the movie's name, as the heading reads.
QString headingLine(const QString &movieName);

// "Data size: " and the byte-size text of the file's length.
QString dataSizeLine(qint64 length);

struct ReportLines
{
    QString duration;   // "Movie duration: 3s0ms"
    QString bitRate;    // "Video bit rate: 1234Kbps"
    QString dimensions; // "Dimensions: 320 x 240 px"
    QString frameRate;  // "Frame rate: 25.000"
};

// The lines of a report; a value the report lacks leaves its line with the words alone.
ReportLines reportLines(const MediaInfo::Report &report);

// "No. of video track(s): " and the count, "---" for 50 (no count made).
QString videoTrackLine(qint32 count);
// "No. of audio track(s): " and the count, likewise.
QString soundTrackLine(qint32 count);

} // namespace MovieInformation
