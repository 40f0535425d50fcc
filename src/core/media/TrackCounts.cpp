/*
 * Counts a movie's tracks of one kind by looking up its recorded path, checking the file's name
 * against the kind's endings, and counting the matching sections of the media-information report;
 * any step that fails gives NoCount.
 */
#include "core/media/TrackCounts.h"

#include "core/media/MediaInfo.h"
#include "core/media/MovieFile.h"

#include <QFileInfo>

#include <algorithm>

namespace TrackCounts {

const QStringList &acceptedEndings(Kind kind)
{
    static const QStringList video{QStringLiteral(".mp4"),
                                   QStringLiteral(".mov"),
                                   QStringLiteral(".dv"),
                                   QStringLiteral(".m4v"),
                                   QStringLiteral(".avi"),
                                   QStringLiteral(".mpeg"),
                                   QStringLiteral(".mpg"),
                                   QStringLiteral(".wmv"),
                                   QStringLiteral(".divx")};
    // Sound takes the first four video endings: .mp4, .mov, .dv and .m4v.
    static const QStringList sound = video.mid(0, 4);
    return kind == Kind::Video ? video : sound;
}

bool hasAcceptedEnding(const QString &fileName, Kind kind)
{
    const QStringList &endings = acceptedEndings(kind);
    return std::any_of(endings.cbegin(), endings.cend(), [&](const QString &ending) {
        return fileName.endsWith(ending, Qt::CaseInsensitive);
    });
}

qint32 count(const QString &recordedPath, Kind kind)
{
    const std::optional<QString> file = MovieFile::lookUp(recordedPath);
    // A path the lookup cannot resolve, or whose file is gone, is never handed to the tool.
    if (!file || !MovieFile::exists(*file))
        return NoCount;
    if (!hasAcceptedEnding(QFileInfo(*file).fileName(), kind))
        return NoCount;

    const MediaInfo::Report report = MediaInfo::read(*file);
    // A file the tool knows no format of could not be opened as a movie.
    if (!report.ran || report.value(QStringLiteral("Format")).isEmpty())
        return NoCount;
    const int tracks = MediaInfo::sectionCount(
            report.rows, kind == Kind::Video ? QStringLiteral("Video") : QStringLiteral("Audio"));
    // Capped so that no count exceeds NoCount: a report with 60 video sections gives 50, the same
    // as no count.
    return std::min<qint32>(tracks, NoCount);
}

} // namespace TrackCounts
