#include "gui/controls/FilePreviewer.h"

#include "core/media/PictureReader.h"
#include "core/platform/FileStamp.h"
#include "core/text/NumberText.h"

#include <QApplication>
#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <mutex>

namespace {

// The files whose picture could not be read, each as it was when it was read: while a file stays
// as it was, its picture is not read again, at any cell size and by any item. A file that fails
// only once its whole processor time is used (a PDF page that never ends drawing) would otherwise
// hold a helper, and its share of the decode gate, that long again at every change of cell size
// and every new fill of the grid. Only what the file itself said is remembered: it is missing or
// cannot be read, it is no picture, or its picture is damaged, too large, or a page that never
// ends drawing. A read that was stopped, or put off for its turn, proves nothing, nor one the
// system had no room for (no descriptor, memory or process to spare for its open or its helper),
// nor a PDF page given up by the clock alone, its helper having had too little of the processor
// (a machine too busy), nor one whose helper was ended from outside: it is read again when next
// asked. Any thread.
class UnreadableFiles
{
public:
    bool holds(const QString &path, const FileStamp &stamp)
    {
        const std::lock_guard lock(m_mutex);
        const auto found = m_files.constFind(path);
        return found != m_files.constEnd() && *found == stamp;
    }

    void remember(const QString &path, const FileStamp &stamp)
    {
        const std::lock_guard lock(m_mutex);
        m_files.insert(path, stamp);
    }

    void forget(const QString &path)
    {
        const std::lock_guard lock(m_mutex);
        m_files.remove(path);
    }

private:
    std::mutex m_mutex;
    QHash<QString, FileStamp> m_files;
};

UnreadableFiles &unreadableFiles()
{
    static UnreadableFiles files;
    return files;
}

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
    return thumbnailIfKnown(path, width, height, stop).value_or(QImage());
}

std::optional<QImage> FilePreviewer::thumbnailIfKnown(const QString &path,
                                                      int width,
                                                      int height,
                                                      const PictureReader::StopFlag &stop)
{
    // Taken before the read: a file written meanwhile differs from it, and is read again.
    const std::optional<FileStamp> stamp = FileStamp::of(path);
    if (stamp && unreadableFiles().holds(path, *stamp))
        return QImage();
    // Decoding straight to the target size lets the decoder skip most of the work and never
    // holds the full-size picture in memory; a picture over the reader's budget is not decoded.
    PictureReader reader(path, stop);
    QImage picture;
    if (reader.failure() == PictureReader::Failure::None)
        picture = reader.read(thumbnailSize(reader.size(), width, height));
    if (reader.notReadNow())
        return std::nullopt;
    const PictureReader::Failure failure = reader.failure();
    if (!stamp)
        return picture;
    if (!picture.isNull())
        unreadableFiles().forget(path);
    else if (failure != PictureReader::Failure::Stopped &&
             failure != PictureReader::Failure::PutOff)
        unreadableFiles().remember(path, *stamp);
    return picture;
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

PreviewableObject::PictureTask
FilePreviewer::pictureTask(int width, int height, const PictureReader::StopFlag &stop) const
{
    if (width == lastUpdatedRez)
        return {};
    return [path = filePtr.absoluteFilePath(), width, height, stop] {
        return thumbnailIfKnown(path, width, height, stop);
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
