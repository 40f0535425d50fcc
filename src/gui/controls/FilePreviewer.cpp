#include "gui/controls/FilePreviewer.h"

#include "core/media/PictureReader.h"
#include "core/text/NumberText.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace {

// The list of one file's name.
std::shared_ptr<const FolderNames> namesOf(const QFileInfo &file)
{
    auto names = std::make_shared<FolderNames>(file.absolutePath());
    names->append(file.fileName());
    return names;
}

} // namespace

PreviewFile::PreviewFile(const QFileInfo &file)
    : m_names(namesOf(file))
{}

PreviewFile::PreviewFile(std::shared_ptr<const FolderNames> names, qsizetype index)
    : m_names(std::move(names))
    , m_index(index)
{}

FilePreviewer::FilePreviewer(const QFileInfo &f)
    : filePtr(f)
{}

FilePreviewer::FilePreviewer(std::shared_ptr<const FolderNames> names, qsizetype index)
    : filePtr(std::move(names), index)
{}

QSize FilePreviewer::thumbnailSize(const QSize &source, int width, int height)
{
    const int sw = source.width();
    const int sh = source.height();
    if (sw <= 0 || sh <= 0)
        return QSize(1, 1);
    // The factor is kept in single precision, as the grid's own scale is: the grid recomputes
    // the drawn size from it and must land on the same pixels.
    const float factor = sw > sh ? float(double(width - 4) / sw) : float(double(height - 4) / sh);
    return QSize(std::max(1, toInt(sw * double(factor))), std::max(1, toInt(sh * double(factor))));
}

QImage FilePreviewer::thumbnail(const QString &path,
                                int width,
                                int height,
                                const PictureReader::StopFlag &stop)
{
    // Decoding straight to the target size lets the decoder skip most of the work and never
    // holds the full-size picture in memory; a picture over the reader's budget is not decoded.
    PictureReader reader(path, stop);
    if (reader.failure() != PictureReader::Failure::None)
        return QImage();
    return reader.read(thumbnailSize(reader.size(), width, height));
}

QImage FilePreviewer::cautionPicture()
{
    QImage picture(32, 32, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    const QIcon icon = QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
    QPainter painter(&picture);
    icon.paint(&painter, QRect(0, 0, 32, 32));
    return picture;
}

void FilePreviewer::update(int width, int height)
{
    if (width == lastUpdatedRez)
        return;
    adoptPicture(width, height, thumbnail(filePtr.absoluteFilePath(), width, height));
}

bool FilePreviewer::hit(int px, int py) const
{
    return x <= px && px <= x + preview.width() && y <= py && py <= y + preview.height();
}

QImage FilePreviewer::currentImage() const
{
    return preview;
}

void FilePreviewer::setXY(int newX, int newY)
{
    x = newX;
    y = newY;
}

std::function<QImage()>
FilePreviewer::pictureTask(int width, int height, const PictureReader::StopFlag &stop) const
{
    if (width == lastUpdatedRez)
        return {};
    return [path = filePtr.absoluteFilePath(), width, height, stop] {
        return thumbnail(path, width, height, stop);
    };
}

void FilePreviewer::adoptPicture(int width, int height, const QImage &picture)
{
    Q_UNUSED(height);
    if (width == lastUpdatedRez)
        return;
    preview = picture.isNull() ? cautionPicture() : picture;
    lastUpdatedRez = width;
}
