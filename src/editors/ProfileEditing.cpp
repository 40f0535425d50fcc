#include "editors/ProfileEditing.h"

#include "import/FrameTool.h"
#include "import/ScreenshotImage.h"
#include "mainwindow/browse/ScreenshotStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ProfileEditing {

namespace {

const QString kNoFileObject = QStringLiteral("An error has occured. Error - 0001");
const QString kMissingFile = QStringLiteral("An error has occured. Error - 0002");

Outcome ended(Outcome::Result result, const QString &message = QString())
{
    Outcome outcome;
    outcome.result = result;
    outcome.message = message;
    return outcome;
}

// A text that names one item directly inside a folder.
bool isPlainName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

// The profile's current screenshot when it may go to the Trash once the row names the new
// one: a non-empty regular file (no link) directly inside the album folder, which is not
// the image that replaces it and which no other profile of the album names. Empty
// otherwise: such a file stays where it is.
QString replacedScreenshot(const Catalog::Profile &stored,
                           const QString &albumFolder,
                           const QString &replacement)
{
    if (!isPlainName(stored.sName))
        return QString();
    const QFileInfo old(QDir(albumFolder).filePath(stored.sName));
    if (old.isSymLink() || !old.isFile() || old.size() <= 0)
        return QString();
    if (old.canonicalFilePath() == QFileInfo(replacement).canonicalFilePath())
        return QString();
    const std::optional<bool> shared =
            Catalog::screenshotNamedByOther(stored.sName, stored.aName, stored.id);
    if (!shared || *shared)
        return QString();
    return old.absoluteFilePath();
}

} // namespace

QString GetExtension(const QString &path)
{
    if (path.isEmpty())
        return QString();
    const QString name = QFileInfo(path).fileName();
    const qsizetype period = name.lastIndexOf(QLatin1Char('.'));
    return period < 0 ? QString() : name.mid(period + 1);
}

QString notFoundMessage()
{
    return QStringLiteral("An error has occured: The movie cannot be found.");
}

Outcome save(const Edit &edit, const QDateTime &moment)
{
    // The movie the profile will point at must be there, changed or not.
    if (!edit.moviePath.isEmpty()) {
        const QFileInfo movie(edit.moviePath);
        if (!movie.isAbsolute() || edit.moviePath.contains(QChar(0)))
            return ended(Outcome::Result::Refused, kNoFileObject);
        if (!movie.exists())
            return ended(Outcome::Result::Refused, kMissingFile);
    }

    bool queried = false;
    const std::optional<Catalog::Profile> stored =
            edit.profileId > 0 ? Catalog::profileWithId(edit.profileId, &queried)
                               : std::optional<Catalog::Profile>();
    if (!stored) {
        if (edit.profileId > 0 && !queried)
            return ended(Outcome::Result::DatabaseError);
        return ended(Outcome::Result::NotFound, notFoundMessage());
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
            return ended(Outcome::Result::Refused, kMissingFile);
        const QString refusal = ScreenshotImage::refusal(edit.screenshot);
        if (!refusal.isEmpty())
            return ended(Outcome::Result::Refused, refusal);
        const QString folder = ScreenshotStore::existingAlbumFolder(profile.aName);
        if (folder.isEmpty())
            return ended(Outcome::Result::Refused, kMissingFile);
        // Judged before the copy, so the copy itself can never be taken for the old file.
        oldScreenshot = replacedScreenshot(*stored, folder, edit.screenshot);

        // The dropped image stays where it is; a copy of it takes a name no file of the
        // album has yet.
        const QString name =
                FrameTool::freeScreenshotName(folder,
                                              FrameTool::ScreenshotStamp(moment),
                                              QLatin1Char('.') + GetExtension(edit.screenshot));
        newScreenshot = QDir(folder).absoluteFilePath(name);
        if (!QFile::copy(edit.screenshot, newScreenshot))
            return ended(Outcome::Result::Refused, kNoFileObject);
        profile.sName = name;
    }

    switch (Catalog::rewriteProfile(profile)) {
    case Catalog::Rewrite::Done:
        break;
    case Catalog::Rewrite::NotFound:
        if (!newScreenshot.isEmpty())
            QFile::remove(newScreenshot);
        return ended(Outcome::Result::NotFound, notFoundMessage());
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
    }
    return outcome;
}

} // namespace ProfileEditing
