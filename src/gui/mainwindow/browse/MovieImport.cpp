#include "gui/mainwindow/browse/MovieImport.h"

#include "core/platform/Clock.h"
#include "core/text/Messages.h"
#include "core/text/NumberText.h"
#include "gui/app/App.h"
#include "gui/app/MainWindow.h"
#include "gui/import/ImportOutcome.h"
#include "gui/import/MovieChoice.h"
#include "gui/import/Window1b.h"
#include "gui/mainwindow/frame/Window1Form.h"
#include "gui/platform/BusyCursor.h"
#include "gui/platform/Dialogs.h"
#include "gui/platform/ListBox.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>

MovieImport::MovieImport(Window1Form &form)
    : w(form)
{}

bool MovieImport::readMediaInfo(const QString &movieFile, const QString &toolMissingMessage)
{
    const std::optional<MediaInfo::Report> report =
            MovieChoice::measure(movieFile, w.OutputField, w.OutputListbox, toolMissingMessage);
    if (!report)
        return false;
    w.MDuration = report->duration;
    w.MWidth = report->width;
    w.MHeight = report->height;
    w.MFrame = report->frameRate;
    mRotation = report->rotation;
    return true;
}

ImportEngine::Measured MovieImport::measured() const
{
    return {w.MWidth, w.MHeight, w.MDuration, w.MFrame, mRotation};
}

QString MovieImport::targetAlbum(const Window1Form &form)
{
    const QString album = form.AlbumField->text();
    if (!album.isEmpty())
        return album;
    return form.Listbox1->Cell(form.Listbox1->ListIndex(), 0);
}

int MovieImport::nextOrder(const Window1Form &form)
{
    return form.Listbox2X->ListCount() + 1;
}

bool MovieImport::takeTargetAlbum(const QString &noAlbumMessage)
{
    if (w.Listbox1->ListCount() == 0) {
        if (!noAlbumMessage.isEmpty())
            Dialogs::message(noAlbumMessage);
        return false;
    }
    if (w.Listbox1->ListIndex() < 0 && w.Listbox1->ListCount() == 1)
        w.AlbumField->setText(w.Listbox1->Cell(0, 0));
    if (w.Listbox1->ListIndex() < 0 && w.Listbox1->ListCount() > 1) {
        Dialogs::message(Messages::selectAlbum());
        return false;
    }
    w.IndexField->setText(QString::number(w.Listbox1->ListIndex()));
    return true;
}

void MovieImport::dropWithAutoShot(const QStringList &paths)
{
    if (!takeTargetAlbum(QStringLiteral("Create a movie album at first.")))
        return;

    // Only the first dropped file is imported.
    mFile = paths.isEmpty() ? QString() : paths.first();
    if (mFile.isEmpty())
        return;

    // The tools take a moment or more on a long movie.
    const BusyCursor busy;
    if (!readMediaInfo(mFile, Messages::fileMissing()))
        return;

    const ImportEngine engine(w.AlbumField->text(), Clock::now());
    const ImportEngine::Outcome outcome = engine.importWithAutoShot(
            mFile, measured(), App::instance()->currentSettings.shotSecond, nextOrder(w));
    ImportOutcome::show(outcome, *MainWindow::instance());
}

void MovieImport::dropWithoutAutoShot(const QStringList &paths)
{
    if (!takeTargetAlbum(QStringLiteral("Create a movie album first.")))
        return;

    // Only the first dropped file is taken. A folder named like a movie, or a file that
    // has gone since the drag began, is no movie to measure.
    const QString movie = paths.value(0);
    if (movie.isEmpty())
        return;
    if (!QFileInfo(movie).isFile()) {
        Dialogs::message(Messages::fileMissing());
        return;
    }

    std::optional<MediaInfo::Report> report;
    {
        // The tool takes a moment or more on a long movie.
        const BusyCursor busy;
        report = MovieChoice::measure(
                movie, w.OutputField, w.OutputListbox, Messages::generalError());
    }
    if (!report)
        return;

    // A new import window opens with an empty record; one that is open is refilled
    // where it stands.
    Window1b *importWindow = Window1b::instance();
    importWindow->MAlbum = targetAlbum(w);
    importWindow->takeMovie(movie, QFileInfo(movie).fileName(), *report);
    importWindow->setWindowTitle(App::instance()->AppTitle +
                                 QStringLiteral(": Importing a movie to ") + QChar(34) +
                                 w.AlbumField->text() + QChar(34));
}

void MovieImport::openImportWindow()
{
    // The album is settled as for a drop, before the window opens: while it is open the
    // album list cannot be reached, and the window can store into no other album. Without
    // any album the command does nothing at all.
    if (!takeTargetAlbum(QString()))
        return;
    Window1b *importWindow = Window1b::instance();
    importWindow->MAlbum = w.AlbumField->text();
    importWindow->show();
    importWindow->raise();
    importWindow->activateWindow();
}
