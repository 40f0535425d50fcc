/*
 * Carries out the commands that hand the selected movie outward. Each one asks the form for the
 * selected profile through movieForCommand. It turns the profile's recorded address into a file
 * path through movieFile, which shows the refusal when there is none. It then gives the path to
 * the desktop, the player tool or the screenshot export. Play and Export also end at once while
 * the movie list has no rows. Export takes the screenshot's extension, asks for a bare name,
 * appends the extension, and asks its own replace question only when a first, non-replacing copy
 * reports that the target exists.
 */
#include "gui/mainwindow/browse/OpeningCommands.h"

#include "core/catalogue/Catalog.h"
#include "core/media/MovieFile.h"
#include "core/media/PlayerTool.h"
#include "core/store/ScreenshotExport.h"
#include "core/text/Messages.h"
#include "gui/mainwindow/frame/Window1Form.h"
#include "gui/platform/Desktop.h"
#include "gui/platform/Dialogs.h"
#include "gui/platform/ListBox.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Launch and Locate share this refusal; Play passes Messages::movieFileNotFound() instead.
const QString kSelectedMovieNotFound = QStringLiteral("The selected movie file cannot be found.");
const QString kNoExtension = QStringLiteral("No file extension is required.");

using Messages::quotedName;

} // namespace

OpeningCommands::OpeningCommands(Window1Form &form)
    : w(form)
{}

// MovieFile::find is given the caller's text, so the refusal shown for a missing file can be
// worded per command; the Found result carries either the path or that refusal.
std::optional<QString> OpeningCommands::movieFile(const QString &recorded,
                                                  const QString &notFoundMessage) const
{
    const MovieFile::Found movie = MovieFile::find(recorded, notFoundMessage);
    if (!movie.found()) {
        Dialogs::message(movie.refusal);
        return std::nullopt;
    }
    return movie.path;
}

void OpeningCommands::launch()
{
    // With no selected movie, movieForCommand yields nothing and the command ends here without a
    // message of its own.
    const std::optional<Catalog::Profile> movie = w.movieForCommand();
    if (!movie)
        return;
    if (const std::optional<QString> file = movieFile(movie->mAddress, kSelectedMovieNotFound))
        Desktop::launch(*file);
}

void OpeningCommands::locate()
{
    const std::optional<Catalog::Profile> movie = w.movieForCommand();
    if (!movie)
        return;
    if (const std::optional<QString> file = movieFile(movie->mAddress, kSelectedMovieNotFound))
        Desktop::reveal(*file);
}

void OpeningCommands::play()
{
    if (w.Listbox2->ListCount() == 0)
        return;
    const std::optional<Catalog::Profile> movie = w.movieForCommand();
    if (!movie)
        return;
    // fMovie is set before the existence check, so it holds the looked-up file (empty when the
    // address names none) even when Play stops at the next step.
    w.fMovie = MovieFile::lookUp(movie->mAddress).value_or(QString());
    const std::optional<QString> file = movieFile(movie->mAddress, Messages::movieFileNotFound());
    if (!file)
        return;
    // PlayerTool::play reports only whether the program started, so the message names the program
    // rather than the movie.
    if (!PlayerTool::play(*file))
        Dialogs::message(QStringLiteral("The movie cannot be played: ") +
                         quotedName(PlayerTool::program()) + QStringLiteral(" cannot be started."));
}

void OpeningCommands::exportScreenshot()
{
    if (w.Listbox2->ListCount() == 0)
        return;
    const std::optional<Catalog::Profile> movie = w.movieForCommand();
    if (!movie)
        return;

    // The screenshot is found by album name and movie name, not by the movie's address.
    const ScreenshotExport::Screenshot shot =
            ScreenshotExport::screenshotOf(movie->aName, movie->sName);
    const QString extension = ScreenshotExport::GetExtension(shot.path);
    if (shot.status == ScreenshotExport::Screenshot::Status::NoFile) {
        Dialogs::message(Messages::noFileObject());
        return;
    }
    if (shot.status == ScreenshotExport::Screenshot::Status::Missing) {
        Dialogs::message(Messages::fileMissing());
        return;
    }

    // The dialog's own question would be about the bare name, which is never written.
    const QString chosen = Dialogs::saveFile(QStringLiteral("Export Screenshot"),
                                             QStringLiteral("Screenshot"),
                                             QString(),
                                             Dialogs::ReplaceQuestion::ByCaller);
    // An empty answer ends the command without a message.
    if (chosen.isEmpty())
        return;
    // A typed extension is refused rather than stripped, because finalPath always appends the
    // screenshot's own extension.
    if (ScreenshotExport::namesAnExtension(chosen)) {
        Dialogs::message(kNoExtension);
        return;
    }

    const QString target = ScreenshotExport::finalPath(chosen, extension);
    // The first copy never replaces, so an existing target comes back as Exists and the question
    // below can name the real file, extension included.
    ScreenshotExport::Outcome outcome =
            ScreenshotExport::copy(shot.path, target, ScreenshotExport::Replace::No);
    if (outcome == ScreenshotExport::Outcome::Exists) {
        const Dialogs::Answer answer =
                Dialogs::question(QStringLiteral("Are you sure you want to replace the existing "
                                                 "file (") +
                                          QFileInfo(target).fileName() + QStringLiteral(")?"),
                                  QStringLiteral("Once replaced, you cannot recover the data."),
                                  QStringLiteral("Replace"),
                                  QStringLiteral("Cancel"));
        // Anything but the Replace button leaves the existing file and ends quietly.
        if (answer != Dialogs::Answer::Action)
            return;
        outcome = ScreenshotExport::copy(shot.path, target, ScreenshotExport::Replace::Yes);
    }
    // Only Failed is reported; a completed copy ends without a message.
    if (outcome == ScreenshotExport::Outcome::Failed)
        Dialogs::message(QStringLiteral("The screenshot cannot be saved as ") + quotedName(target) +
                         QLatin1Char('.'));
}
