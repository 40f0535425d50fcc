/*
 * Finds a file name's extension: the text after its last period, letter case kept.
 */
#include "core/text/FileExtension.h"

#include <QFileInfo>

QString GetExtension(const QString &file)
{
    const QString name = QFileInfo(file).fileName();
    const qsizetype period = name.lastIndexOf(QLatin1Char('.'));
    return period < 0 ? QString() : name.mid(period + 1);
}
