/*
 * Finds the player tool, in the resource folder or a test's folder, and starts it detached on an
 * absolute movie path, which goes to it as its only argument.
 */
#include "core/media/PlayerTool.h"

#include "core/platform/ToolRunner.h"

#include <QDir>

namespace PlayerTool {

namespace {

const QString kToolName = QStringLiteral("mplayer");

QString &toolFolder()
{
    static QString folder;
    return folder;
}

} // namespace

QString program()
{
    // An empty folder, the default, means the resource folder's tool.
    if (toolFolder().isEmpty())
        return ToolRunner::toolPath(kToolName);
    return QDir(toolFolder()).absoluteFilePath(kToolName);
}

bool play(const QString &movieFile)
{
    if (!QDir::isAbsolutePath(movieFile))
        return false;
    return ToolRunner::startDetached(program(), {movieFile});
}

void setToolFolder(const QString &folder)
{
    toolFolder() = folder;
}

} // namespace PlayerTool
