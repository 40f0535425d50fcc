#pragma once

#include <QSize>
#include <QString>

#include <QStringList>

// Real movies with sound for the player's tests, made by the real ffmpeg: the test picture
// and a 440 Hz tone, H.264 and AAC in MP4; or the tone alone in M4A. Empty on success,
// else ffmpeg's output.
namespace SoundMovie {

// How the file is laid out for a player that reads it as it streams: an MP4 file with its
// index at its end (ffmpeg's own way) or at its start ("-movflags +faststart"), or an MPEG
// transport stream, which needs no index.
enum class Layout { IndexAtEnd, IndexFirst, TransportStream };

QString
make(const QString &path, double seconds, const QSize &size, Layout layout = Layout::IndexAtEnd);
QString makeSoundOnly(const QString &path, double seconds);
// The test picture under heavy noise, its index at its end: a file of several megabytes a
// second, more than a web stream is buffered ahead.
QString makeLarge(const QString &path, double seconds, const QSize &size);
// One plain colour (ffmpeg's colour names) a second, in the order given: which frame shows
// can be told from the screen.
QString makeColours(const QString &path, const QStringList &colours, const QSize &size);
// Every frame four plain quarters, in the colours given (ffmpeg's colour names) for the
// top-left, top-right, bottom-left and bottom-right: whether the whole frame shows, and
// at what scale, can be told from the screen.
QString
makeQuarters(const QString &path, double seconds, const QSize &size, const QStringList &colours);

} // namespace SoundMovie
