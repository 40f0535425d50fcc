#include "core/import/ImportEngine.h"

#include "core/import/FrameTool.h"
#include "core/import/ScreenshotImage.h"
#include "core/media/MediaInfo.h"
#include "core/platform/Clock.h"
#include "core/platform/Resources.h"
#include "core/store/ScreenshotStore.h"
#include "core/text/Messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <future>

namespace {

const QString kNoAlbumFolder = QStringLiteral("An error has occured - 0103");
const QString kCannotWrite =
        QStringLiteral("The screenshot cannot be written to the album folder.");
const QString kDefaultPicture = QStringLiteral("NotAvailable.png");

std::function<void()> &beforeStore()
{
    static std::function<void()> observer;
    return observer;
}

QString cannotBeDecoded(const QString &moviePath)
{
    return Messages::quotedName(moviePath) + QStringLiteral(" cannot be decoded.");
}

} // namespace

ImportEngine::ImportEngine(const QString &albumName, const QDateTime &moment)
    : m_albumName(albumName)
    , m_moment(moment)
{}

ImportEngine::Outcome ImportEngine::refused(const QString &message) const
{
    Outcome outcome;
    outcome.result = Outcome::Result::Refused;
    outcome.message = message;
    return outcome;
}

Catalog::Profile ImportEngine::profileOf(const QString &moviePath,
                                         const QString &movieName,
                                         const Measured &measured,
                                         const QString &screenshotName,
                                         int order) const
{
    const QFileInfo movie(moviePath);
    Catalog::Profile p;
    p.aName = m_albumName;
    p.mName = movieName;
    p.mAddress = movie.absoluteFilePath();
    p.mOrder = QString::number(order);
    p.mWidth = measured.width;
    p.mHeight = measured.height;
    p.mDuration = measured.duration;
    p.mFPS = measured.frameRate;
    p.sName = screenshotName;
    p.mDuration2 = QStringLiteral("0");
    p.theDate = Clock::shortDate(m_moment);
    p.theTime = Clock::longTime(m_moment);
    return p;
}

void ImportEngine::setBeforeStoreForTest(std::function<void()> observer)
{
    beforeStore() = std::move(observer);
}

ImportEngine::Outcome ImportEngine::store(Catalog::Profile profile,
                                          const QString &screenshotFile,
                                          const QString &movieGoneMessage) const
{
    if (beforeStore())
        beforeStore()();
    // The tools take their time: a movie moved or deleted meanwhile is not catalogued
    // with a size it no longer has.
    const QFileInfo movie(profile.mAddress);
    if (!movie.isFile()) {
        QFile::remove(screenshotFile);
        return refused(movieGoneMessage);
    }
    if (profile.dSize.isEmpty())
        profile.dSize = QString::number(movie.size());

    // The screenshot is there; the row follows, and a row that cannot be written takes
    // the screenshot away again.
    if (!Catalog::insertProfile(profile)) {
        QFile::remove(screenshotFile);
        Outcome outcome;
        outcome.result = Outcome::Result::DatabaseError;
        return outcome;
    }
    Outcome outcome;
    outcome.result = Outcome::Result::Stored;
    outcome.profile = profile;
    outcome.screenshotFile = screenshotFile;
    return outcome;
}

ImportEngine::Outcome ImportEngine::importWithAutoShot(const QString &moviePath,
                                                       const Measured &measured,
                                                       const QString &shotSecondText,
                                                       int order) const
{
    const QString folder = ScreenshotStore::existingAlbumFolder(m_albumName);
    if (folder.isEmpty())
        return refused(kNoAlbumFolder);
    const QString screenshotName = FrameTool::freeScreenshotName(
            folder, FrameTool::ScreenshotStamp(m_moment), QStringLiteral(".jpg"));
    const QString screenshotFile = QDir(folder).absoluteFilePath(screenshotName);

    // The frame tool turns a rotated movie's frames upright: the screenshot takes the size
    // they are shown at, while the row keeps the report's values.
    const MediaInfo::DisplayedSize shown =
            MediaInfo::displayedSize(measured.width, measured.height, measured.rotation);
    FrameTool::FrameFailure failure = FrameTool::FrameFailure::None;
    const auto cut = [&](int second) {
        return FrameTool::WriteScreenshotFrame(
                moviePath, second, shown.width, shown.height, screenshotFile, &failure);
    };

    // A movie with no frame to show is not stored. With a fixed second, the frame is cut
    // while the duration is read (each tool run costs the tool's start-up); the cut is
    // kept only when the duration confirms that second.
    const int requested = FrameTool::requestedShotSecond(shotSecondText);
    std::future<QString> durationRead = std::async(
            std::launch::async, [moviePath] { return FrameTool::ReadDurationSeconds(moviePath); });
    const bool cutEarly = requested >= 0 && cut(requested);
    const QString duration = durationRead.get();
    if (failure == FrameTool::FrameFailure::NotWritten)
        return refused(kCannotWrite);
    if (duration.isEmpty() || duration == QLatin1String("0")) {
        if (cutEarly)
            QFile::remove(screenshotFile);
        return refused(cannotBeDecoded(moviePath));
    }
    const int second = FrameTool::ChooseShotSecond(duration, shotSecondText);
    bool written = cutEarly && second == requested;
    if (cutEarly && !written)
        QFile::remove(screenshotFile);
    if (!written && second != requested)
        written = cut(second);
    if (!written && failure != FrameTool::FrameFailure::NotWritten) {
        // The very end of a movie often has no frame to cut; one second earlier has.
        const int earlier = FrameTool::earlierShotSecond(second);
        if (earlier >= 0)
            written = cut(earlier);
    }
    if (!written && failure == FrameTool::FrameFailure::NotWritten)
        return refused(kCannotWrite);
    if (!written)
        return refused(cannotBeDecoded(moviePath));

    const Catalog::Profile profile =
            profileOf(moviePath, QFileInfo(moviePath).fileName(), measured, screenshotName, order);
    return store(profile, screenshotFile, Messages::movieFileNotFound());
}

ImportEngine::Outcome ImportEngine::importWithScreenshot(const ChosenMovie &movie,
                                                         const Measured &measured,
                                                         const QString &screenshotSource,
                                                         int order) const
{
    if (!QFileInfo(movie.path).isFile())
        return refused(Messages::fileMissing());
    // Without an album the picture would land among the album folders, and the row would
    // belong to no album.
    if (m_albumName.isEmpty())
        return refused(Messages::selectAlbum());
    const QString folder = ScreenshotStore::existingAlbumFolder(m_albumName);
    if (folder.isEmpty())
        return refused(Messages::fileMissing());
    const QString source =
            screenshotSource.isEmpty() ? Resources::path(kDefaultPicture) : screenshotSource;
    if (!QFileInfo(source).isFile())
        return refused(Messages::fileMissing());

    const QString screenshotName = ScreenshotImage::copyInto(folder, source, m_moment);
    if (screenshotName.isEmpty())
        return refused(Messages::noFileObject());
    const QString screenshotFile = QDir(folder).absoluteFilePath(screenshotName);

    Catalog::Profile profile = profileOf(movie.path, movie.name, measured, screenshotName, order);
    profile.dSize = movie.size;
    return store(profile, screenshotFile, Messages::fileMissing());
}
