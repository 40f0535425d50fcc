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
// current text, read by its number value: an empty text, "00" or a text that is no number
// is second 0, a fraction is cut to the whole second before it and a negative number is the
// movie's start. Only the exact text "0", or a number beyond the duration, asks for a random
// second from 0 to the duration, both ends included.
int ChooseShotSecond(const QString &durationText, const QString &shotSecondText);

// The second the setting's text asks for, before the duration is known: -1 when it asks
// for a random one (the exact text "0", or a number beyond any movie's end).
int requestedShotSecond(const QString &shotSecondText);

// Why no screenshot file was written.
enum class FrameFailure {
    None,
    NoFrame,   // the movie has no frame at that second (or the tool could not read it)
    NotWritten // the frame was cut, but the file could not be written (or was taken)
};

// The frame at the second as JPEG data, at width x height when both are plain digits (the
// size the movie is shown at), else at the movie's own size; empty when there is none.
QByteArray CutScreenshotFrame(const QString &movieFile,
                              int second,
                              const QString &width,
                              const QString &height);

// Cuts the frame and writes it as a new file at screenshotFile. Never replaces or writes
// through an existing file or link; a file it could not fill is removed again, so a full
// disk or a read-only folder leaves nothing behind. True when the file was written; else
// failure says why. A second at the very end of a movie has no frame, and the caller may
// then try earlierShotSecond() once.
bool WriteScreenshotFrame(const QString &movieFile,
                          int second,
                          const QString &width,
                          const QString &height,
                          const QString &screenshotFile,
                          FrameFailure *failure = nullptr);

// The second to try when nothing was written at this one: one second earlier, or -1 when
// there is no earlier second.
int earlierShotSecond(int second);

} // namespace FrameTool
