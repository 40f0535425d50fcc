#pragma once

#include "core/media/PictureReader.h"

#include <QImage>

#include <functional>
#include <optional>

// An item of the thumbnail grid. The grid and its background renderer never look inside an
// item: they ask it to make its picture for a cell size, tell it where they drew the picture,
// ask whether a point lies on it and hand its picture out.
//
// Items are shared (std::shared_ptr) between the grid and its host. Every operation is called
// on the GUI thread only. So that the renderer can make pictures on its own threads without
// touching an item, an item may split update() in two: pictureTask() hands out the work, which
// runs on one of the renderer's threads and reads nothing of the item, and adoptPicture() takes
// the result back on the GUI thread. The work may outlive the item and the grid: it holds what it
// needs, and ends soon once its stop flag is set.
class PreviewableObject
{
public:
    virtual ~PreviewableObject() = default;

    // Makes the item's picture for a cell of width x height pixels. Afterwards currentImage()
    // is not null.
    virtual void update(int width, int height) = 0;

    // Whether (x, y), in the grid's coordinates, lies on the picture where the grid last drew it.
    virtual bool hit(int x, int y) const = 0;

    // The item's picture, shared rather than copied: a later update() does not change a picture
    // already handed out. A null image before the first update().
    virtual QImage currentImage() const = 0;

    // The top-left corner, in the grid's coordinates, at which the grid has just drawn the picture.
    virtual void setXY(int x, int y) = 0;

    // What the work of a picture gives: the picture, null when there is none to be had; or
    // nothing when nothing could be learnt of it yet (its read could not begin), and the item is
    // left as it is, to be asked again.
    using PictureTask = std::function<std::optional<QImage>()>;

    // The work of update(width, height) as a function that may run on any thread; once stop is
    // set, its picture is no longer wanted, and the work may end early with none. An empty
    // function (the default) means the item has no such work: the renderer then calls update()
    // on the GUI thread in the item's turn.
    virtual PictureTask
    pictureTask(int width, int height, const PictureReader::StopFlag &stop) const
    {
        Q_UNUSED(width);
        Q_UNUSED(height);
        Q_UNUSED(stop);
        return {};
    }

    // Takes the picture that pictureTask(width, height)'s work made (null when it made none).
    virtual void adoptPicture(int width, int height, const QImage &picture)
    {
        Q_UNUSED(picture);
        update(width, height);
    }
};
