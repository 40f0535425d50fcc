#pragma once

#include "core/media/FileTypes.h"
#include "gui/platform/Canvas.h"

#include <QStringList>

class QMimeData;

// A drop zone: a canvas that takes dropped files of the file types registered with it.
// A drag is taken when its first file is a regular file (or a link to one) that matches one
// of those types.
class DropCanvas : public Canvas
{
    Q_OBJECT

public:
    explicit DropCanvas(QWidget *parent = nullptr);

    void AcceptFileDrop(const FileType &type);
    const FileTypeList &acceptedTypes() const { return m_types; }
    // Whether the file's name is of one of the registered types.
    bool accepts(const QString &path) const;
    // Whether a drop of the file is taken: a regular file (or a link to one) that accepts()
    // names.
    bool takes(const QString &path) const;

    // Delivers a drop of these files as the desktop does: only to a shown, enabled zone
    // that takes the first file. True when DropObject was raised.
    bool dropFiles(const QStringList &paths);

Q_SIGNALS:
    // The dropped files, in the order of the drag.
    void DropObject(const QStringList &paths);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    static QStringList localFiles(const QMimeData *data);

    FileTypeList m_types;
};
