/*
 * Runs external programs with their input read from the null device. A program is either waited
 * for under a time limit, with one chosen output stream collected as UTF-8 text, or started
 * detached. runTool first looks up a tool's path through Resources.
 */
#include "platform/ToolRunner.h"

#include "platform/Resources.h"

#include <QProcess>

QString ToolRunner::toolPath(const QString &toolName)
{
    return Resources::path(toolName);
}

ToolRunner::Result ToolRunner::run(const QString &program,
                                   const QStringList &arguments,
                                   Output channels,
                                   int timeoutMs)
{
    Result result;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    // Merged reads both streams as one. The other two modes discard the stream that was not asked
    // for.
    switch (channels) {
    case Output::Merged:
        process.setProcessChannelMode(QProcess::MergedChannels);
        break;
    case Output::StandardOutput:
        process.setStandardErrorFile(QProcess::nullDevice());
        break;
    case Output::StandardError:
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setReadChannel(QProcess::StandardError);
        break;
    }
    process.start();
    // The start and the finish each wait up to timeoutMs in turn, so with 10000 a run can take
    // about 20 seconds, plus up to 5 more after a kill.
    if (!process.waitForStarted(timeoutMs))
        return result;
    result.started = true;
    if (!process.waitForFinished(timeoutMs)) {
        // A program still running at the limit is killed. The result then says started but not
        // finished, with exit code and output left at their defaults.
        process.kill();
        process.waitForFinished(5000);
        return result;
    }
    // A crash leaves finished false, but the exit code and output are still filled in.
    result.finished = process.exitStatus() == QProcess::NormalExit;
    result.exitCode = process.exitCode();
    const QByteArray bytes = channels == Output::StandardError ? process.readAllStandardError()
                                                               : process.readAllStandardOutput();
    result.output = QString::fromUtf8(bytes);
    return result;
}

ToolRunner::Result ToolRunner::runTool(const QString &toolName,
                                       const QStringList &arguments,
                                       Output channels,
                                       int timeoutMs)
{
    return run(toolPath(toolName), arguments, channels, timeoutMs);
}

bool ToolRunner::startDetached(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    return process.startDetached();
}
