#include "core/store/ProfileEditing.h"

#include "core/import/ScreenshotImage.h"
#include "core/platform/LongWork.h"
#include "core/store/ScreenshotStore.h"
#include "core/store/StoreRemoval.h"
#include "core/text/Messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ProfileEditing {

namespace {

Outcome ended(Outcome::Result result, const QString &message = QString())
{
    Outcome outcome;
    outcome.result = result;
    outcome.message = message;
    return outcome;
}

// The profile's current screenshot when it may go to the Trash once the row names the new
// one: by the rule Remove follows, and never the image that replaces it. The movie file the
// edited row is about to name counts as a movie file too. Empty otherwise, also when the
// catalogue cannot be read: such a file stays where it is.
QString replacedScreenshot(const Catalog::Profile &stored,
                           const Catalog::Profile &edited,
                           const QString &replacement)
{
    bool ok = false;
    QList<Catalog::ProfileFiles> rows = Catalog::profileFiles(&ok);
    if (!ok)
        return QString();
    rows.append(edited.files());
    const QString old = StoreRemoval::ownScreenshot(stored.files(), rows);
    if (old.isEmpty() ||
        QFileInfo(old).canonicalFilePath() == QFileInfo(replacement).canonicalFilePath())
        return QString();
    return old;
}

// Why the picture is not taken as the screenshot (empty when it is), read off the calling thread:
// a PDF's document may take seconds to load. A picture that could not be read now is a file
// object that cannot be made, in the save's own words. Nothing when the user cancelled the read.
std::optional<QString> screenshotRefusal(const QString &picture)
{
    LongWork::Progress progress(
            QStringLiteral("Reading \"%1\"...").arg(QFileInfo(picture).fileName()), true);
    ScreenshotImage::Taken judged;
    LongWork::run(progress,
                  [&] { judged = ScreenshotImage::judge(picture, progress.cancelFlag()); });
    if (progress.cancelRequested())
        return std::nullopt;
    return judged.notNow ? Messages::noFileObject() : judged.refusal;
}

} // namespace

Outcome save(const Edit &edit, const QDateTime &moment)
{
    // The movie the profile will point at must be there, changed or not.
    if (!edit.moviePath.isEmpty()) {
        const QFileInfo movie(edit.moviePath);
        if (!movie.isAbsolute() || edit.moviePath.contains(QChar(0)))
            return ended(Outcome::Result::Refused, Messages::noFileObject());
        if (!movie.exists())
            return ended(Outcome::Result::Refused, Messages::fileMissing());
    }

    bool queried = false;
    const std::optional<Catalog::Profile> stored =
            edit.profileId > 0 ? Catalog::profileWithId(edit.profileId, &queried)
                               : std::optional<Catalog::Profile>();
    if (!stored) {
        if (edit.profileId > 0 && !queried)
            return ended(Outcome::Result::DatabaseError);
        return ended(Outcome::Result::NotFound, Messages::rowNotFound());
    }

    // The row keeps its album, its order and its import date and time.
    Catalog::Profile profile = *stored;
    if (edit.movie) {
        const QFileInfo movie(edit.movie->path);
        profile.mName = movie.fileName();
        profile.mAddress = movie.absoluteFilePath();
        profile.mWidth = edit.movie->width;
        profile.mHeight = edit.movie->height;
        profile.mDuration = edit.movie->duration;
        profile.mFPS = edit.movie->frameRate;
        profile.dSize = edit.movie->dataSize;
    }
    profile.mDuration2 = QStringLiteral("0");

    QString newScreenshot;
    QString oldScreenshot;
    if (!edit.screenshot.isEmpty()) {
        if (!QFileInfo(edit.screenshot).isFile())
            return ended(Outcome::Result::Refused, Messages::fileMissing());
        const std::optional<QString> refusal = screenshotRefusal(edit.screenshot);
        if (!refusal)
            return ended(Outcome::Result::Cancelled);
        if (!refusal->isEmpty())
            return ended(Outcome::Result::Refused, *refusal);
        const QString folder = ScreenshotStore::existingAlbumFolder(profile.aName);
        if (folder.isEmpty())
            return ended(Outcome::Result::Refused, Messages::fileMissing());
        // Judged before the copy, so the copy itself can never be taken for the old file.
        oldScreenshot = replacedScreenshot(*stored, profile, edit.screenshot);

        // The dropped image stays where it is; a copy of it takes a name no file of the
        // album has yet.
        const QString name = ScreenshotImage::copyInto(folder, edit.screenshot, moment);
        if (name.isEmpty())
            return ended(Outcome::Result::Refused, Messages::noFileObject());
        newScreenshot = QDir(folder).absoluteFilePath(name);
        profile.sName = name;
    }

    switch (Catalog::rewriteProfile(profile)) {
    case Catalog::Rewrite::Done:
        break;
    case Catalog::Rewrite::NotFound:
        if (!newScreenshot.isEmpty())
            QFile::remove(newScreenshot);
        return ended(Outcome::Result::NotFound, Messages::rowNotFound());
    case Catalog::Rewrite::Failed:
        if (!newScreenshot.isEmpty())
            QFile::remove(newScreenshot);
        return ended(Outcome::Result::DatabaseError);
    }

    Outcome outcome = ended(Outcome::Result::Saved);
    outcome.profile = profile;
    outcome.screenshotFile = newScreenshot;
    if (!oldScreenshot.isEmpty()) {
        outcome.oldScreenshotFile = oldScreenshot;
        outcome.oldScreenshot = Trash::moveToTrash(oldScreenshot);
        // The edit is stored; the old file stays beside the new one, and the user is told.
        if (outcome.oldScreenshot.status == Trash::Status::Failed)
            outcome.message = StoreRemoval::screenshotNotMovedMessage();
        else
            outcome.message = StoreRemoval::screenshotTrashedMessage(outcome.oldScreenshot);
    }
    return outcome;
}

} // namespace ProfileEditing
