#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>

// Picture files loaded by name from the resource folder and kept for the life of the
// program. A mask file, when given, is drawn into the picture's transparency: its grey
// levels give the coverage, black covers and white leaves the ground unchanged.
// A missing file gives a null picture and no message.
namespace Pictures {

QImage image(const QString &fileName, const QString &maskFileName = QString());
QPixmap pixmap(const QString &fileName, const QString &maskFileName = QString());

} // namespace Pictures
