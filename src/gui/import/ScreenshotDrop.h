#pragma once

#include "gui/platform/BackgroundRead.h"

#include <QString>
#include <QStringList>

#include <functional>

class DropCanvas;

// What a 64 x 64 screenshot drop zone (ScreenDrop of the import window and of the profile
// editor) reads: a picture dropped on it, or the screenshot it is given to show. The picture is
// read on a worker thread (BackgroundRead), so a large or slow file never holds the window; the
// outcome, with its message, comes when the read is done. A later drop or screenshot stops the
// read still in progress, and so does the window's closing: the outcome of a stopped read never
// comes.
class ScreenshotDrop : public BackgroundRead
{
    Q_OBJECT

public:
    // Reads for zone, whose child it is.
    explicit ScreenshotDrop(DropCanvas *zone);

    // A drop on the zone: the first file is judged as a screenshot (ScreenshotImage::take). A
    // file that is not taken shows its refusal and changes nothing; one that could not be read
    // now (ScreenshotImage::Taken::notNow) shows that it cannot be read now, unless a command
    // waits for the drop (finishDrop()), which says so in its own words. A file that is taken is
    // handed to taken, as an absolute path, and the zone then shows its thumbnail.
    void drop(const QStringList &paths, std::function<void(const QString &picture)> taken);

    // Shows the thumbnail of a screenshot on the zone; done is told whether there was one. Without
    // one (a file that holds no picture that decodes) the zone keeps what it shows.
    void showThumbnail(const QString &screenshot, std::function<void(bool shown)> done);

    // How a drop that a command waited for ended.
    enum class Finished {
        Done,    // its outcome came: its picture taken, or its refusal shown; or there was none
        NotNow,  // it could not be read now, which the command says: it stores nothing
        GivenUp, // the wait was cancelled, or the window closed meanwhile (this object may then
                 // be gone): the drop is given up as if it had been refused, without a message,
                 // and the command stores nothing
    };

    // For a command that stores the screenshot dropped (Import, Change): waits for a drop still
    // being read, the windows drawn and its progress shown once it takes long (finish()), so
    // that the drop's outcome has come when this returns. Done at once when no drop is being
    // read.
    Finished finishDrop();

private:
    DropCanvas *m_zone;
    // The file of the drop being read; empty while the read is a thumbnail's or none.
    QString m_dropped;
    // While a command waits for the drop: whether it could not be read now.
    bool m_commandWaits = false;
    bool m_notNow = false;
};
