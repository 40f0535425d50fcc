#pragma once

#include <QSize>
#include <QString>

// Real movies with sound for the player's tests, made by the real ffmpeg: the test picture
// and a 440 Hz tone, H.264 and AAC in MP4; or the tone alone in M4A. Empty on success,
// else ffmpeg's output.
namespace SoundMovie {

QString make(const QString &path, double seconds, const QSize &size);
QString makeSoundOnly(const QString &path, double seconds);

} // namespace SoundMovie
