// The main window's movie import: a movie dropped with "Auto shot" on becomes a profile
// with a screenshot cut by the frame tool.

#include "mainwindow/frame/Window1.h"

#include "core/App.h"
#include "core/Catalog.h"
#include "core/NumberText.h"
#include "import/FrameTool.h"
#include "import/MediaInfo.h"
#include "mainwindow/browse/ScreenshotStore.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/ListBox.h"
#include "preferences/WindowP.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <future>

namespace {

// The album's screenshot folder; empty when the name leads elsewhere or the folder is missing.
QString albumFolder(const QString &albumName)
{
    const QString folder = ScreenshotStore::albumFolderPath(albumName);
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

} // namespace

bool Window1::ReadMediaInfo(const QString &movieFile, const QString &toolMissingMessage)
{
    const MediaInfo::Report report = MediaInfo::read(movieFile);
    if (!report.ran) {
        Dialogs::message(toolMissingMessage);
        return false;
    }
    OutputField->setPlainText(report.text);
    OutputListbox->DeleteAllRows();
    for (const QString &row : report.rows)
        OutputListbox->AddRow({row});
    MDuration = report.duration;
    MWidth = report.width;
    MHeight = report.height;
    MFrame = report.frameRate;
    mRotation = report.rotation;
    return true;
}

void Window1::DropCanvas1_DropObject(const QStringList &paths)
{
    // 1. The target album.
    if (Listbox1->ListCount() == 0) {
        Dialogs::message(QStringLiteral("Create a movie album at first."));
        return;
    }
    if (Listbox1->ListIndex() < 0 && Listbox1->ListCount() == 1)
        AlbumField->setText(Listbox1->Cell(0, 0));
    if (Listbox1->ListIndex() < 0 && Listbox1->ListCount() > 1) {
        Dialogs::message(QStringLiteral("Select a movie album."));
        return;
    }

    // 2 to 4. Only the first dropped file is imported.
    IndexField->setText(QString::number(Listbox1->ListIndex()));
    mFile = paths.isEmpty() ? QString() : paths.first();
    if (mFile.isEmpty())
        return;
    IndexField->setText(QString::number(Listbox1->ListIndex()));

    // 5.
    if (!ReadMediaInfo(mFile, QStringLiteral("An error has occured. Error - 0002")))
        return;

    // 6 and 7. One moment names the screenshot and dates the row.
    const QDateTime moment = Clock::now();
    const QString stamp = FrameTool::ScreenshotStamp(moment);
    const QString folder = albumFolder(AlbumField->text());
    if (folder.isEmpty()) {
        Dialogs::message(QStringLiteral("An error has occured - 0103"));
        return;
    }
    const QString screenshotName =
            FrameTool::freeScreenshotName(folder, stamp, QStringLiteral(".jpg"));
    const QString screenshotFile = QDir(folder).absoluteFilePath(screenshotName);

    // 8 to 10. A movie with no frame to show is not stored. With a fixed second, the frame
    // is cut while the duration is read (each tool run costs the tool's start-up); the cut
    // is kept only when the duration confirms that second.
    const QFileInfo movie(mFile);
    const QString cannotBeDecoded =
            QChar(39) + movie.fileName() + QChar(39) + QStringLiteral(" cannot be decoded.");
    // The frame tool turns a rotated movie's frames upright: the screenshot takes the size
    // they are shown at, while the row keeps the report's values.
    const MediaInfo::DisplayedSize shown = MediaInfo::displayedSize(MWidth, MHeight, mRotation);
    const QString shotText = WindowP::instance()->ExField3->text();
    const int requested = FrameTool::requestedShotSecond(shotText);
    std::future<QString> durationRead = std::async(std::launch::async, [movieFile = mFile] {
        return FrameTool::ReadDurationSeconds(movieFile);
    });
    const bool cutEarly =
            requested >= 0 && FrameTool::WriteScreenshotFrame(
                                      mFile, requested, shown.width, shown.height, screenshotFile);
    const QString duration = durationRead.get();
    if (duration.isEmpty() || duration == QLatin1String("0")) {
        if (cutEarly)
            QFile::remove(screenshotFile);
        Dialogs::message(cannotBeDecoded);
        return;
    }
    const int second = FrameTool::ChooseShotSecond(duration, shotText);
    bool written = cutEarly && second == requested;
    if (cutEarly && !written)
        QFile::remove(screenshotFile);
    if (!written && second != requested)
        written = FrameTool::WriteScreenshotFrame(
                mFile, second, shown.width, shown.height, screenshotFile);
    if (!written) {
        // The very end of a movie often has no frame to cut; one second earlier has.
        const int earlier = FrameTool::earlierShotSecond(second);
        if (earlier >= 0)
            written = FrameTool::WriteScreenshotFrame(
                    mFile, earlier, shown.width, shown.height, screenshotFile);
    }
    if (!written) {
        Dialogs::message(cannotBeDecoded);
        return;
    }

    // 11.
    const bool stored = Catalog::run(
            QStringLiteral("INSERT INTO Movies (aName, mName, mAddress, mOrder, mWidth, mHeight, "
                           "mDuration, mFPS, sName, mDuration2, dSize, theDate, theTime) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {AlbumField->text(),
             movie.fileName(),
             movie.absoluteFilePath(),
             QString::number(Listbox2X->ListCount() + 1),
             MWidth,
             MHeight,
             MDuration,
             MFrame,
             screenshotName,
             QStringLiteral("0"),
             QString::number(movie.size()),
             Clock::shortDate(moment),
             Clock::longTime(moment)});
    if (!stored) {
        App::instance()->DisplayDatabaseError(false);
        QFile::remove(screenshotFile);
        return;
    }

    // 12.
    push(QStringLiteral("UpdateButton1"));
    push(QStringLiteral("UpdateButton2"));
    Listbox1->setListIndex(toInt(numberValue(IndexField->text())));
}
