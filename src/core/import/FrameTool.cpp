#include "core/import/FrameTool.h"

#include "core/platform/Clock.h"
#include "core/platform/ToolRunner.h"
#include "core/text/NumberText.h"
#include "core/text/TextLines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <limits>

namespace FrameTool {
namespace {

const QString kTool = QStringLiteral("ffmpeg");

// The name ffmpeg is given for a file: absolute, so it can never be read as an option,
// and with the file protocol named, so no part of it is read as another protocol.
QString fileUrl(const QString &path)
{
    return QStringLiteral("file:") + QFileInfo(path).absoluteFilePath();
}

bool isTaken(const QString &path)
{
    // A dangling link counts as taken: writing through it would land outside the folder.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

bool isPlainDigits(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("\\A[0-9]+\\z"));
    return digits.match(text).hasMatch();
}

// The time text of the movie's own "Duration:" line ("00:01:23.45"), empty without one.
// The line is looked for only after the line that names the input, so nothing in the
// file's name, which ffmpeg prints unchanged, can pass for it.
QString durationField(const QString &output, const QString &input)
{
    const QString named = QStringLiteral("from '") + input + QStringLiteral("':");
    const qsizetype at = output.indexOf(named);
    if (at < 0)
        return QString();
    const QStringList lines = textLines(output.mid(at + named.size()));
    for (const QString &line : lines) {
        if (!line.startsWith(QStringLiteral("  Duration: ")))
            continue;
        // The fourth blank-separated piece ("00:01:23.45,"), less its first comma.
        QString field = line.split(QLatin1Char(' ')).value(3);
        const qsizetype comma = field.indexOf(QLatin1Char(','));
        if (comma >= 0)
            field.remove(comma, 1);
        return field;
    }
    return QString();
}

int randomSecond(int duration)
{
    return QRandomGenerator::global()->bounded(duration + 1);
}

} // namespace

QString ScreenshotStamp(const QDateTime &moment)
{
    const QTime time = moment.time();
    return Clock::sqlDate(moment).remove(QLatin1Char('-')) + QString::number(time.minute()) +
           QString::number(time.second());
}

QString freeScreenshotName(const QString &folder, const QString &stamp, const QString &extension)
{
    const QDir dir(folder);
    QString name = stamp + extension;
    for (int n = 1; isTaken(dir.filePath(name)); ++n)
        name = stamp + QLatin1Char('-') + QString::number(n) + extension;
    return name;
}

QString ReadDurationSeconds(const QString &movieFile)
{
    const QString input = fileUrl(movieFile);
    const ToolRunner::Result result = ToolRunner::runTool(kTool,
                                                          {QStringLiteral("-nostdin"),
                                                           QStringLiteral("-hide_banner"),
                                                           QStringLiteral("-i"),
                                                           input});
    const QString time = durationField(result.output, input);

    // Hours, minutes and seconds stand at fixed places; a fraction of a second is dropped.
    const double hours = numberValue(time.mid(0, 2));
    const double minutes = numberValue(time.mid(3, 2));
    const double seconds = numberValue(time.mid(6, 2));
    const double total = hours * 3600.0 + minutes * 60.0 + seconds;
    return QString::number(static_cast<qint64>(total));
}

int requestedShotSecond(const QString &shotSecondText)
{
    // Only the exact text asks for chance: " 0 " and "00" are second 0, as an empty field is.
    if (shotSecondText == QLatin1String("0"))
        return -1;
    const double wanted = numberValue(shotSecondText);
    if (!(wanted <= std::numeric_limits<int>::max()))
        return -1;
    return std::max(0, toInt(wanted));
}

int ChooseShotSecond(const QString &durationText, const QString &shotSecondText)
{
    const int duration = qMax(0, toInt(numberValue(durationText)));
    const int wanted = requestedShotSecond(shotSecondText);
    // A second beyond the movie's end is replaced; 3.5 is beyond a movie of 3 seconds.
    if (wanted < 0 || duration < numberValue(shotSecondText))
        return randomSecond(duration);
    return wanted;
}

QByteArray CutScreenshotFrame(const QString &movieFile,
                              int second,
                              const QString &width,
                              const QString &height)
{
    // -ss before -i seeks the input, so a frame late in a long movie comes quickly. The
    // frame comes back through the pipe: the tool never writes into the user's folders.
    QStringList args{QStringLiteral("-nostdin"),
                     QStringLiteral("-hide_banner"),
                     QStringLiteral("-loglevel"),
                     QStringLiteral("error"),
                     QStringLiteral("-ss"),
                     QString::number(qMax(0, second)),
                     QStringLiteral("-i"),
                     fileUrl(movieFile),
                     QStringLiteral("-frames:v"),
                     QStringLiteral("1"),
                     QStringLiteral("-q:v"),
                     QStringLiteral("2")};
    if (isPlainDigits(width) && isPlainDigits(height) && width.toLongLong() > 0 &&
        height.toLongLong() > 0) {
        args << QStringLiteral("-s") << width + QLatin1Char('x') + height;
    }
    args << QStringLiteral("-c:v") << QStringLiteral("mjpeg") << QStringLiteral("-f")
         << QStringLiteral("image2pipe") << QStringLiteral("pipe:1");
    const ToolRunner::Result result =
            ToolRunner::runTool(kTool, args, ToolRunner::Output::StandardOutput);
    // A run that found no frame at the second prints no picture.
    if (!result.finished || result.exitCode != 0)
        return {};
    return result.bytes;
}

bool WriteScreenshotFrame(const QString &movieFile,
                          int second,
                          const QString &width,
                          const QString &height,
                          const QString &screenshotFile,
                          FrameFailure *failure)
{
    const auto fail = [failure](FrameFailure why) {
        if (failure)
            *failure = why;
        return false;
    };
    if (failure)
        *failure = FrameFailure::None;
    if (isTaken(screenshotFile))
        return fail(FrameFailure::NotWritten);

    const QByteArray frame = CutScreenshotFrame(movieFile, second, width, height);
    if (frame.isEmpty())
        return fail(FrameFailure::NoFrame);

    // A new file only: a file or link that appeared meanwhile is left alone.
    QFile file(screenshotFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return fail(FrameFailure::NotWritten);
    const bool whole = file.write(frame) == frame.size() && file.flush();
    file.close();
    if (!whole || file.error() != QFileDevice::NoError) {
        file.remove();
        return fail(FrameFailure::NotWritten);
    }
    return true;
}

int earlierShotSecond(int second)
{
    return second > 0 ? second - 1 : -1;
}

} // namespace FrameTool
