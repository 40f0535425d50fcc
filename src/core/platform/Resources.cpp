/*
 * Finds "Resources" inside the parent of the executable's folder, /prefix/bin giving
 * /prefix/Resources, and joins file names onto it.
 */
#include "core/platform/Resources.h"

#include <QCoreApplication>
#include <QDir>

namespace Resources {

QString folder()
{
    QDir dir(QCoreApplication::applicationDirPath());
    dir.cdUp();
    return dir.absoluteFilePath(QStringLiteral("Resources"));
}

QString path(const QString &fileName)
{
    return folder() + QLatin1Char('/') + fileName;
}

} // namespace Resources
