#pragma once

#include <QString>
#include <QStringList>

// Runs an external tool the one safe way: QProcess with an argument list (never a
// shell), standard input closed, output read as text, and a bounded wait. A tool that
// does not end in time is killed and counts as having printed nothing.
class ToolRunner
{
public:
    enum class Output { Merged, StandardOutput, StandardError };

    struct Result
    {
        bool started = false;
        bool finished = false; // ended on its own within the limit
        int exitCode = -1;
        QString output;   // as text (UTF-8)
        QByteArray bytes; // the same output as it came, for a tool that writes a file to it
    };

    static constexpr int DefaultTimeoutMs = 120000;

    // The tool file of the resource folder with this name ("mediainfo", "ffmpeg", "mplayer").
    static QString toolPath(const QString &toolName);

    static Result run(const QString &program,
                      const QStringList &arguments,
                      Output channels = Output::Merged,
                      int timeoutMs = DefaultTimeoutMs);

    // Runs a tool of the resource folder by name.
    static Result runTool(const QString &toolName,
                          const QStringList &arguments,
                          Output channels = Output::Merged,
                          int timeoutMs = DefaultTimeoutMs);

    // Starts a tool that runs on by itself until the user ends it (a player): with an
    // argument list, standard input and output on the null device, and never waited for,
    // so the application stays responsive meanwhile. True once the tool runs; false when it
    // could not be started (missing, not executable).
    static bool startDetached(const QString &program, const QStringList &arguments);
};
