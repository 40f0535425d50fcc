/*
 * Checks and prepares screenshot pictures: it reads an image file's size, tests it against the
 * minimum width and height, and builds a square thumbnail in which white becomes transparent.
 * pictureSize feeds acceptable, while thumbnail decodes the file on its own.
 */
#include "import/ScreenshotImage.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

namespace ScreenshotImage {

QString refusalMessage()
{
    return QStringLiteral(
            "A screenshot must have at least 140 pixels in width and 100 pixels in height.");
}

// Returns an invalid size when the path is no file or cannot be decoded, so acceptable refuses it.
QSize pictureSize(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return {};
    QImageReader reader(path);
    // The format is taken from the file's bytes, so a misleading extension does not stop the read.
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    if (size.isValid())
        return size;
    // A format whose header does not state the size is read to learn it.
    return reader.canRead() ? reader.read().size() : QSize();
}

bool acceptable(const QString &path)
{
    const QSize size = pictureSize(path);
    return size.isValid() && size.width() >= MinWidth && size.height() >= MinHeight;
}

QImage thumbnail(const QString &path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QImage picture = reader.read();
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0)
        return {};

    const double w = picture.width();
    const double h = picture.height();
    QSize drawn(ThumbnailSide, ThumbnailSide);
    // The longer side fills ThumbnailSide and the other keeps the proportion: a 400 x 200 picture
    // is drawn the full width and half the height, from the top-left corner.
    if (h / ThumbnailSide < w / ThumbnailSide)
        drawn.setHeight(int(h * (ThumbnailSide / w)));
    else if (w / ThumbnailSide < h / ThumbnailSide)
        drawn.setWidth(int(w * (ThumbnailSide / h)));

    QImage thumb(ThumbnailSide, ThumbnailSide, QImage::Format_ARGB32);
    thumb.fill(Qt::white);
    {
        QPainter p(&thumb);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRect(QPoint(0, 0), drawn), picture);
    }
    // White counts as transparent: the uncovered strip and white in the image alike.
    for (int y = 0; y < thumb.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(thumb.scanLine(y));
        for (int x = 0; x < thumb.width(); ++x) {
            // Any pixel whose red, green and blue are all 255 becomes fully transparent, whatever
            // its alpha.
            if ((line[x] & 0x00FFFFFF) == 0x00FFFFFF)
                line[x] = 0;
        }
    }
    return thumb;
}

} // namespace ScreenshotImage
