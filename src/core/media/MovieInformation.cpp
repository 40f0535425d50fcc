/*
 * Builds the text lines of the movie information panel from fixed captions and the values the
 * caller gives: a MediaInfo report, a byte length or a track count. Values are added as given,
 * with no check, so an empty report value leaves its caption alone.
 */
#include "core/media/MovieInformation.h"

#include "core/media/TrackCounts.h"
#include "core/text/ByteSizeText.h"

namespace MovieInformation {
namespace {

QString trackLine(const QString &words, qint32 count)
{
    // A real count of 50 reads the same: the two cannot be told apart.
    return words + (count == TrackCounts::NoCount ? QStringLiteral("---") : QString::number(count));
}

} // namespace

QString headingLine(const QString &movieName)
{
    return QStringLiteral("Album: ") + movieName;
}

QString dataSizeLine(qint64 length)
{
    return QStringLiteral("Data size: ") + byteSizeText(length);
}

ReportLines reportLines(const MediaInfo::Report &report)
{
    ReportLines lines;
    lines.duration = QStringLiteral("Movie duration: ") + report.duration;
    // Bit rate is not one of the report's own fields, so it is scanned from the rows with no unit
    // removed, and a row such as "1 234 Kbps" gives "1234Kbps".
    lines.bitRate = QStringLiteral("Video bit rate: ") + report.value(QStringLiteral("Bit rate"));
    lines.dimensions = QStringLiteral("Dimensions: ") + report.width + QStringLiteral(" x ") +
                       report.height + QStringLiteral(" px");
    lines.frameRate = QStringLiteral("Frame rate: ") + report.frameRate;
    return lines;
}

QString videoTrackLine(qint32 count)
{
    return trackLine(QStringLiteral("No. of video track(s): "), count);
}

QString soundTrackLine(qint32 count)
{
    return trackLine(QStringLiteral("No. of audio track(s): "), count);
}

} // namespace MovieInformation
