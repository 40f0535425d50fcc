/*
 * Judges pictures offered as screenshots, makes their thumbnails and copies them into an album
 * folder. Each public function builds its own PictureReader from the path and the stop flag.
 * judged() turns that reader's state into the message to show. thumbnailOf() decodes straight to
 * the drawn size and paints the result onto a white square. copyInto() names the copy with
 * FrameTool's stamp and free-name search, so it shares the naming scheme of cut screenshots.
 */
#include "core/import/ScreenshotImage.h"

#include "core/import/FrameTool.h"
#include "core/media/PictureReader.h"
#include "core/text/FileExtension.h"
#include "core/text/Messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <algorithm>

namespace ScreenshotImage {

namespace {

// A read that lacked resources is checked first, so its refusal says only "cannot be read now" and
// never that the file cannot be decoded. A stopped read yields an empty message.
QString judged(const PictureReader &reader, const QString &path)
{
    if (reader.notReadNow())
        return Messages::quotedName(path) + QStringLiteral(" cannot be read now.");
    switch (reader.failure()) {
    case PictureReader::Failure::None:
        break;
    case PictureReader::Failure::Stopped:
        return QString();
    case PictureReader::Failure::TooLarge:
        return QStringLiteral("%1 is too large a picture to be read: it has %2 x %3 pixels.")
                .arg(Messages::quotedName(path))
                .arg(reader.sides().width)
                .arg(reader.sides().height);
    case PictureReader::Failure::ReaderMissing:
        return Messages::pdfReaderMissing(PictureReader::pdfHelper());
    default:
        return Messages::quotedName(path) + QStringLiteral(" cannot be decoded as a picture.");
    }
    // The minimum size is checked only once the reader reports no failure. For example, 139 x 200
    // is refused, while 140 x 100 is taken.
    const QSize size = reader.size();
    if (size.width() < MinWidth || size.height() < MinHeight)
        return refusalMessage();
    return QString();
}

QImage thumbnailOf(PictureReader &reader)
{
    const double w = reader.size().width();
    const double h = reader.size().height();
    if (reader.failure() != PictureReader::Failure::None || w <= 0 || h <= 0)
        return {};
    QSize drawn(ThumbnailSide, ThumbnailSide);
    // The longer side fills the square. A 200 x 100 picture is drawn at 64 x int(100 * 64 / 200) =
    // 64 x 32, and a square picture stays at 64 x 64. The max(1, ...) keeps a very thin picture at
    // least one pixel high or wide.
    if (h / ThumbnailSide < w / ThumbnailSide)
        drawn.setHeight(std::max(1, int(h * (ThumbnailSide / w))));
    else if (w / ThumbnailSide < h / ThumbnailSide)
        drawn.setWidth(std::max(1, int(w * (ThumbnailSide / h))));
    // Decoded straight to the drawn size: a large picture never exists whole in memory.
    const QImage picture = reader.read(drawn);
    if (picture.isNull())
        return {};

    QImage thumb(ThumbnailSide, ThumbnailSide, QImage::Format_ARGB32);
    // The white fill makes the strip the picture leaves uncovered white, so the loop below turns
    // it transparent.
    thumb.fill(Qt::white);
    {
        QPainter p(&thumb);
        p.drawImage(QPoint(0, 0), picture);
    }
    // White counts as transparent: the uncovered strip and white in the image alike.
    for (int y = 0; y < thumb.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(thumb.scanLine(y));
        for (int x = 0; x < thumb.width(); ++x) {
            // The mask ignores alpha: every pixel whose colour is pure white becomes 0, which is
            // fully transparent.
            if ((line[x] & 0x00FFFFFF) == 0x00FFFFFF)
                line[x] = 0;
        }
    }
    return thumb;
}

} // namespace

QString refusalMessage()
{
    return QStringLiteral(
            "A screenshot must have at least 140 pixels in width and 100 pixels in height.");
}

Taken judge(const QString &path, PictureReader::StopFlag stop)
{
    const PictureReader reader(path, std::move(stop));
    Taken taken;
    taken.refusal = judged(reader, path);
    taken.notNow = reader.notReadNow();
    return taken;
}

Taken take(const QString &path, PictureReader::StopFlag stop)
{
    PictureReader reader(path, std::move(stop));
    Taken taken;
    taken.refusal = judged(reader, path);
    if (taken.refusal.isEmpty()) {
        taken.thumbnail = thumbnailOf(reader);
        // When the pixels fail to decode, the file is judged again so the refusal reflects the
        // reader's state after that read. It is empty when the read was stopped.
        if (taken.thumbnail.isNull())
            taken.refusal = judged(reader, path);
    }
    taken.notNow = reader.notReadNow();
    return taken;
}

QImage thumbnail(const QString &path, PictureReader::StopFlag stop)
{
    PictureReader reader(path, std::move(stop));
    return thumbnailOf(reader);
}

QString copyInto(const QString &albumFolder, const QString &picture, const QDateTime &moment)
{
    const QString name = FrameTool::freeScreenshotName(albumFolder,
                                                       FrameTool::ScreenshotStamp(moment),
                                                       QLatin1Char('.') + GetExtension(picture));
    // QFile::copy never replaces a file of that name, and a copy that fails leaves nothing.
    if (!QFile::copy(picture, QDir(albumFolder).absoluteFilePath(name)))
        return QString();
    return name;
}

} // namespace ScreenshotImage
