#include "support/SoundMovie.h"

#include "core/platform/ToolRunner.h"

#include <QFile>
#include <QStringList>

namespace SoundMovie {
namespace {

QString runFfmpeg(const QString &path, const QStringList &inputsAndCodecs)
{
    QStringList args{QStringLiteral("-nostdin"),
                     QStringLiteral("-y"),
                     QStringLiteral("-loglevel"),
                     QStringLiteral("error")};
    args << inputsAndCodecs << QStringLiteral("-shortest") << path;
    const ToolRunner::Result result = ToolRunner::runTool(QStringLiteral("ffmpeg"), args);
    if (result.finished && result.exitCode == 0 && QFile::exists(path))
        return QString();
    return result.output.isEmpty() ? QStringLiteral("ffmpeg failed") : result.output;
}

QString tone(double seconds)
{
    return QStringLiteral("sine=frequency=440:duration=%1").arg(seconds);
}

} // namespace

QString make(const QString &path, double seconds, const QSize &size)
{
    const QString picture = QStringLiteral("testsrc=duration=%1:size=%2x%3:rate=25")
                                    .arg(seconds)
                                    .arg(size.width())
                                    .arg(size.height());
    return runFfmpeg(path,
                     {QStringLiteral("-f"),
                      QStringLiteral("lavfi"),
                      QStringLiteral("-i"),
                      picture,
                      QStringLiteral("-f"),
                      QStringLiteral("lavfi"),
                      QStringLiteral("-i"),
                      tone(seconds),
                      QStringLiteral("-c:v"),
                      QStringLiteral("libx264"),
                      QStringLiteral("-pix_fmt"),
                      QStringLiteral("yuv420p"),
                      QStringLiteral("-preset"),
                      QStringLiteral("ultrafast"),
                      QStringLiteral("-c:a"),
                      QStringLiteral("aac")});
}

QString makeSoundOnly(const QString &path, double seconds)
{
    return runFfmpeg(path,
                     {QStringLiteral("-f"),
                      QStringLiteral("lavfi"),
                      QStringLiteral("-i"),
                      tone(seconds),
                      QStringLiteral("-c:a"),
                      QStringLiteral("aac")});
}

} // namespace SoundMovie
