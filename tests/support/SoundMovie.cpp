/*
 * Builds ffmpeg command lines for the player's test movies and runs them through ToolRunner. Each
 * maker first makes a picture source: the testsrc pattern, or a lavfi graph of plain colours.
 * pictureAndTone then adds a 440 Hz sine input and the H.264 and AAC encoders, and the maker
 * appends its own layout or filter options. runFfmpeg puts the shared flags in front and -shortest
 * and the path behind.
 */
#include "support/SoundMovie.h"

#include "core/platform/ToolRunner.h"

#include <QFile>
#include <QStringList>

namespace SoundMovie {
namespace {

// Success needs all three: the tool finished, exited with 0, and left a file at path. -y
// overwrites a file already there instead of asking, and -nostdin keeps ffmpeg off the test's
// input.
QString runFfmpeg(const QString &path, const QStringList &inputsAndCodecs)
{
    QStringList args{QStringLiteral("-nostdin"),
                     QStringLiteral("-y"),
                     QStringLiteral("-loglevel"),
                     QStringLiteral("error")};
    // -shortest ends the file with its shortest input, so a picture and tone of equal length give
    // a file of that length.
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

QString testPicture(double seconds, const QSize &size)
{
    return QStringLiteral("testsrc=duration=%1:size=%2x%3:rate=25")
            .arg(seconds)
            .arg(size.width())
            .arg(size.height());
}

// The picture (a lavfi source or filter graph) and the tone, in H.264 and AAC.
QStringList pictureAndTone(const QString &picture, double seconds)
{
    return {QStringLiteral("-f"),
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
            QStringLiteral("aac")};
}

} // namespace

QString make(const QString &path, double seconds, const QSize &size, Layout layout)
{
    QStringList args = pictureAndTone(testPicture(seconds, size), seconds);
    // +faststart moves the index to the front once encoding is done. With neither option, an .mp4
    // path keeps ffmpeg's own layout, with the index at the end.
    if (layout == Layout::IndexFirst)
        args << QStringLiteral("-movflags") << QStringLiteral("+faststart");
    // -f mpegts picks the container itself, whatever the path's extension is.
    if (layout == Layout::TransportStream)
        args << QStringLiteral("-f") << QStringLiteral("mpegts");
    return runFfmpeg(path, args);
}

QString makeLarge(const QString &path, double seconds, const QSize &size)
{
    QStringList args = pictureAndTone(testPicture(seconds, size), seconds);
    // Noise with allf=t changes from frame to frame, so little carries over between frames. -qp 18
    // holds the encoder at a fixed, fine quantiser. Together they keep the file large.
    args << QStringLiteral("-vf") << QStringLiteral("noise=alls=40:allf=t") << QStringLiteral("-qp")
         << QStringLiteral("18");
    return runFfmpeg(path, args);
}

QString makeColours(const QString &path, const QStringList &colours, const QSize &size)
{
    QStringList steps;
    QString inputs;
    // Each colour becomes a one-second source labelled c0, c1, and so on. For {"red", "blue"} the
    // graph ends in [c0][c1]concat=n=2:v=1:a=0, two seconds of picture, and the tone is given the
    // same two seconds.
    for (int i = 0; i < colours.size(); ++i) {
        steps << QStringLiteral("color=c=%1:size=%2x%3:rate=25:duration=1[c%4]")
                         .arg(colours.at(i))
                         .arg(size.width())
                         .arg(size.height())
                         .arg(i);
        inputs += QStringLiteral("[c%1]").arg(i);
    }
    const QString graph = steps.join(QLatin1Char(';')) + QLatin1Char(';') + inputs +
                          QStringLiteral("concat=n=%1:v=1:a=0").arg(colours.size());
    return runFfmpeg(path, pictureAndTone(graph, colours.size()));
}

QString
makeQuarters(const QString &path, double seconds, const QSize &size, const QStringList &colours)
{
    if (colours.size() != 4)
        return QStringLiteral("four colours are needed");
    QStringList steps;
    for (int i = 0; i < 4; ++i) {
        // Each quarter is half the frame each way, rounded down. 320x240 gives four 160x120
        // sources, two hstacks of 320x120 and a vstack of 320x240. An odd side comes out one pixel
        // short.
        steps << QStringLiteral("color=c=%1:size=%2x%3:rate=25:duration=%4[q%5]")
                         .arg(colours.at(i))
                         .arg(size.width() / 2)
                         .arg(size.height() / 2)
                         .arg(seconds)
                         .arg(i);
    }
    const QString graph = steps.join(QLatin1Char(';')) +
                          QStringLiteral(";[q0][q1]hstack[top];[q2][q3]hstack[bottom];"
                                         "[top][bottom]vstack");
    return runFfmpeg(path, pictureAndTone(graph, seconds));
}

QString makeSoundOnly(const QString &path, double seconds)
{
    // No picture input is given here, so the file holds the AAC tone alone.
    return runFfmpeg(path,
                     {QStringLiteral("-f"),
                      QStringLiteral("lavfi"),
                      QStringLiteral("-i"),
                      tone(seconds),
                      QStringLiteral("-c:a"),
                      QStringLiteral("aac")});
}

} // namespace SoundMovie
