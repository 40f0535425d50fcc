#pragma once

#include <QDateTime>
#include <QString>

// What the import asks of "ffmpeg": the movie's duration in whole seconds and one frame
// of it written as the screenshot; plus the screenshot's name and the second it is cut at.
namespace FrameTool {

// The screenshot name's stem for an import moment (take it from Clock::now() once per
// import): the date in SQL form without its dashes, then the minute and the second, each
// without a leading zero ("2026121279" for 14:07:09 on 12 December 2026).
QString ScreenshotStamp(const QDateTime &moment);

// A file name for stamp + extension (".jpg", with its period) that no file in the folder
// has yet: the stamp's own name when it is free, else the stamp with "-1", "-2" ... before
// the extension, so one profile never takes over another's screenshot.
QString freeScreenshotName(const QString &folder, const QString &stamp, const QString &extension);

// The movie's length in whole seconds as decimal text ("83"), read from the "Duration:"
// line that the tool prints for the movie. "0" when there is no usable duration: no such
// line, "N/A", a movie shorter than one second, a file the tool cannot read, or no tool.
QString ReadDurationSeconds(const QString &movieFile);

// The second of the movie at which the screenshot is cut. shotSecondText is the setting's
// current text: a whole number of seconds ("00" is second 0); "0", a second beyond the
// duration, or a text that is no whole number of at least 0 asks for a random second from
// 0 to the duration, both ends included.
int ChooseShotSecond(const QString &durationText, const QString &shotSecondText);

// The second the setting's text asks for, before the duration is known: -1 when it asks
// for a random one ("0", or no whole number of at least 0).
int requestedShotSecond(const QString &shotSecondText);

// Writes the frame at the second as a JPEG file at screenshotFile, at width x height when
// both are plain digits, else at the movie's own size. The frame comes upright from a
// rotated movie, so the size to give is the one it is shown at (MediaInfo::displayedSize). Never
// replaces an existing file. True when the file was written; a second at the very end of a movie
// writes nothing, and the caller may then try earlierShotSecond() once.
bool WriteScreenshotFrame(const QString &movieFile,
                          int second,
                          const QString &width,
                          const QString &height,
                          const QString &screenshotFile);

// The second to try when nothing was written at this one: one second earlier, or -1 when
// there is no earlier second.
int earlierShotSecond(int second);

} // namespace FrameTool
