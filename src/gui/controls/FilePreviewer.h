#pragma once

#include "core/store/FolderNames.h"
#include "gui/controls/PreviewableObject.h"

#include <QDir>
#include <QFileInfo>
#include <QSize>
#include <QString>

#include <memory>

// The image file of a grid item: a name in the list of its folder's names, which the items of
// one folder share. Its name and path are made only when asked, so that a grid of many items
// costs little more than one list of their names.
class PreviewFile
{
public:
    explicit PreviewFile(const QFileInfo &file);
    // The file named by entry index of names.
    PreviewFile(std::shared_ptr<const FolderNames> names, qsizetype index);

    QString fileName() const { return m_names->name(m_index); }
    QString absoluteFilePath() const { return m_names->path(m_index); }
    QDir absoluteDir() const { return QDir(m_names->folder()); }
    QFileInfo info() const { return QFileInfo(absoluteFilePath()); }

private:
    std::shared_ptr<const FolderNames> m_names;
    qsizetype m_index = 0;
};

// A grid item for an image file: the picture scaled to the cell, its longer side fitted to the
// matching cell side less a margin of 4 pixels. A file that is no picture, or whose picture is
// too large to be decoded (PictureReader), shows a 32 x 32 caution picture instead; a new cell
// width makes the caution picture again, but reads the file again only once it has changed.
class FilePreviewer : public PreviewableObject
{
public:
    // Keeps the file; nothing is read until the first update().
    explicit FilePreviewer(const QFileInfo &f);
    // The file named by entry index of names; nothing is read either.
    FilePreviewer(std::shared_ptr<const FolderNames> names, qsizetype index);

    void update(int width, int height) override;
    bool hit(int x, int y) const override;
    QImage currentImage() const override;
    void setXY(int x, int y) override;

    PictureTask
    pictureTask(int width, int height, const PictureReader::StopFlag &stop) const override;
    void adoptPicture(int width, int height, const QImage &picture) override;

    // The size of the thumbnail of a source picture for a cell of width x height: each side at
    // least one pixel, so that a tiny cell or a very thin picture still gives a picture.
    static QSize thumbnailSize(const QSize &source, int width, int height);
    // The thumbnail of the image file at path, decoded straight to its size by the picture
    // reader; a null image when the file holds no picture it decodes, or when stop was set before
    // the read ended. A file whose picture could not be read is not read again, at any size,
    // while it is the same file of the same size, modification and change time (FileStamp): it
    // gives a null image at once. A read that was stopped, a picture the system had no room to
    // read (its file could not be opened, or its PDF page's helper started, for want of a
    // descriptor, memory or a process: PictureReader::Failure::NotStarted), and a PDF page given up
    // because the clock passed its helper's backstop or because its helper was ended from outside
    // (PictureReader::Failure::Stalled) tell nothing of the file: the file is read again when next
    // asked. Safe on any thread.
    static QImage
    thumbnail(const QString &path, int width, int height, const PictureReader::StopFlag &stop = {});
    // The same, but nothing when not even a failure could be learnt of the file (NotStarted,
    // Stalled): the item that asked shows what it showed before, and asks again. Safe on any
    // thread.
    static std::optional<QImage> thumbnailIfKnown(const QString &path,
                                                  int width,
                                                  int height,
                                                  const PictureReader::StopFlag &stop = {});
    // The picture shown for a file that is no picture: the style's warning icon, 32 x 32, on a
    // transparent ground. GUI thread only.
    static QImage cautionPicture();

    // The image file; read by the host to find the movie of a clicked thumbnail.
    const PreviewFile filePtr;

protected:
    QImage preview;
    int x = 0;
    int y = 0;
    // The cell width for which preview was last made.
    int lastUpdatedRez = 0;
};
