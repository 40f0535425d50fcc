/*
 * Loads resource pictures, masked or not, and keeps each result for the program's life in one
 * shared cache. image() and pixmap() lock the cache's mutex and go through loadLocked(), which
 * reads the picture, reads the mask when one is named, folds the mask's grey into the alpha with
 * applyMask(), and stores the result under the pair of both names. pixmap() keeps a second map of
 * converted pixmaps under the same key and the same lock.
 */
#include "gui/platform/Pictures.h"

#include "core/platform/Resources.h"

#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QMutexLocker>
#include <QPair>

namespace Pictures {
namespace {

using Key = QPair<QString, QString>;

// The mutex guards both maps. A key is the picture's name with the mask's name, so one picture
// under two masks makes two entries.
struct Cache
{
    QMutex mutex;
    QHash<Key, QImage> images;
    QHash<Key, QPixmap> pixmaps;
};

Cache &cache()
{
    // Built on first use; C++ makes that first construction safe across threads.
    static Cache c;
    return c;
}

// Files of the resource folder may carry a name whose extension does not tell their
// format (the shadow pictures), so the reader decides by content.
QImage readFile(const QString &fileName)
{
    QImageReader reader(Resources::path(fileName));
    reader.setDecideFormatFromContent(true);
    return reader.read();
}

QImage applyMask(QImage picture, const QImage &mask)
{
    picture = picture.convertToFormat(QImage::Format_ARGB32);
    const QImage grey = mask.convertToFormat(QImage::Format_Grayscale8);
    const int w = qMin(picture.width(), grey.width());
    const int h = qMin(picture.height(), grey.height());
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        const uchar *m = grey.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            // Grey 0 keeps the alpha and grey 255 clears it: alpha 255 under grey 64 gives
            // coverage 191 and alpha 255 * 191 / 255 = 191. Pixels beyond the mask's width or
            // height keep their alpha.
            const int coverage = 255 - m[x];
            line[x] = qRgba(qRed(line[x]),
                            qGreen(line[x]),
                            qBlue(line[x]),
                            qAlpha(line[x]) * coverage / 255);
        }
    }
    return picture;
}

QImage loadLocked(Cache &c, const Key &key)
{
    // Runs under the caller's lock. A null result is stored too, so a missing file is not read
    // again. A mask that cannot be read leaves the picture unmasked.
    auto it = c.images.constFind(key);
    if (it != c.images.constEnd())
        return *it;
    QImage picture = readFile(key.first);
    if (!picture.isNull() && !key.second.isEmpty()) {
        const QImage mask = readFile(key.second);
        if (!mask.isNull())
            picture = applyMask(picture, mask);
    }
    c.images.insert(key, picture);
    return picture;
}

} // namespace

QImage image(const QString &fileName, const QString &maskFileName)
{
    Cache &c = cache();
    QMutexLocker lock(&c.mutex);
    return loadLocked(c, {fileName, maskFileName});
}

QPixmap pixmap(const QString &fileName, const QString &maskFileName)
{
    // Pixmaps belong to the GUI thread; the image cache behind them is shared.
    Cache &c = cache();
    QMutexLocker lock(&c.mutex);
    const Key key{fileName, maskFileName};
    auto it = c.pixmaps.constFind(key);
    if (it != c.pixmaps.constEnd())
        return *it;
    // loadLocked() takes no lock of its own, so it can run here while this function holds the
    // mutex.
    QPixmap pm = QPixmap::fromImage(loadLocked(c, key));
    c.pixmaps.insert(key, pm);
    return pm;
}

} // namespace Pictures
