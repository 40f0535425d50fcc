/*
 * Runs outside programs through QProcess, with standard input from the null device, and forces a
 * UTF-8 character type where the inherited locale lacks one. run() waits with a timeout and kills
 * a program that overruns; startDetached() does not wait.
 */
#include "core/platform/ToolRunner.h"

#include "core/platform/Resources.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace {

// Case-insensitive, so "en_US.UTF-8" and "C.utf8" pass, while "C", "POSIX" or an empty value fail.
bool namesUtf8(const QString &locale)
{
    return locale.contains(QLatin1String("UTF-8"), Qt::CaseInsensitive) ||
           locale.contains(QLatin1String("utf8"), Qt::CaseInsensitive);
}

// Qt hands a tool its arguments in UTF-8. A tool started under a locale of another
// character set (none set, or "C") reads a non-ASCII file name as some other name:
// mediainfo then finds no file and prints nothing. Such a tool gets a UTF-8 LC_CTYPE.
QProcessEnvironment toolEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Checked in the C library's order of precedence, LC_ALL, then LC_CTYPE, then LANG: with
    // LC_ALL unset, LC_CTYPE=C and LANG=en_US.UTF-8, ctype is "C" and the tool is switched.
    QString ctype = env.value(QStringLiteral("LC_ALL"));
    if (ctype.isEmpty())
        ctype = env.value(QStringLiteral("LC_CTYPE"));
    if (ctype.isEmpty())
        ctype = env.value(QStringLiteral("LANG"));
    if (!namesUtf8(ctype)) {
        // LC_ALL overrides LC_CTYPE, so a non-UTF-8 one would hide the value set next.
        env.remove(QStringLiteral("LC_ALL"));
        env.insert(QStringLiteral("LC_CTYPE"), QStringLiteral("C.UTF-8"));
    }
    return env;
}

} // namespace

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
    process.setProcessEnvironment(toolEnvironment());
    // A tool that reads its input meets its end at once instead of waiting.
    process.setStandardInputFile(QProcess::nullDevice());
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
    if (!process.waitForStarted(timeoutMs))
        return result;
    result.started = true;
    // timeoutMs counts once for the start and again for the end; a tool that overruns is killed
    // and given five seconds to be reaped.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
        return result;
    }
    // False after a crash or a signal; Qt's exitCode means something only when this is true.
    result.finished = process.exitStatus() == QProcess::NormalExit;
    result.exitCode = process.exitCode();
    // Under Merged, standard output carries both streams.
    const QByteArray bytes = channels == Output::StandardError ? process.readAllStandardError()
                                                               : process.readAllStandardOutput();
    result.output = QString::fromUtf8(bytes);
    result.bytes = bytes;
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
    process.setProcessEnvironment(toolEnvironment());
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // Not waited for; its output goes nowhere.
    return process.startDetached();
}
