#include "gui/mainwindow/browse/RemovalCommands.h"

#include "core/catalogue/Catalog.h"
#include "core/store/StoreRemoval.h"
#include "core/text/Messages.h"
#include "gui/app/App.h"
#include "gui/mainwindow/browse/MovieBrowser.h"
#include "gui/mainwindow/frame/Window1Form.h"
#include "gui/panels/Window1h.h"
#include "gui/platform/Dialogs.h"
#include "gui/platform/ListBox.h"

#include <QFileInfo>
#include <QLineEdit>

namespace {

const QString kNoAlbumSelected = QStringLiteral("No album is selected.");
const QString kCancel = QStringLiteral("Cancel");

bool confirm(const QString &text, const QString &explanation, const QString &action)
{
    return Dialogs::question(text, explanation, action, kCancel) == Dialogs::Answer::Action;
}

} // namespace

RemovalCommands::RemovalCommands(Window1Form &form)
    : w(form)
{}

bool RemovalCommands::ConfirmDelete1(const QString &kind)
{
    return confirm(QStringLiteral("Are you sure you want to delete the selected ") + kind +
                           QStringLiteral(" (") + MyAlbum + QStringLiteral(")?"),
                   QStringLiteral("Once deleted, you cannot recover the data."),
                   QStringLiteral("Delete"));
}

bool RemovalCommands::ConfirmDelete2(const QString &kind)
{
    return confirm(QStringLiteral("Are you sure you want to remove the selected ") + kind +
                           QStringLiteral(" (") + m_movie.mName + QStringLiteral(")?"),
                   QStringLiteral("Once removed, you cannot recover the data."),
                   QStringLiteral("Remove"));
}

bool RemovalCommands::ConfirmTrash(const QString &kind)
{
    return confirm(QStringLiteral("Are you sure you really want to trash the selected ") + kind +
                           QStringLiteral(" (") + m_movie.mName + QStringLiteral(")?"),
                   QStringLiteral("The file will be moved to the Trash can."),
                   QStringLiteral("Trash"));
}

void RemovalCommands::removeProfile()
{
    const std::optional<QString> album = MovieBrowser::lookUpAlbum(w.Listbox1);
    if (!album)
        return;
    MyAlbum = *album;
    if (w.Listbox2->ListCount() == 0)
        return;
    // The row goes by its ID, which the record holds for the movie it shows: a selected
    // row whose movie is not in the record (the record was emptied by a change of album)
    // is no selected movie.
    const std::optional<Catalog::Profile> movie = w.movieForCommand();
    if (!movie)
        return;
    m_movie = *movie;
    w.IndexField->setText(QString::number(w.Listbox1->ListIndex()));
    if (!ConfirmDelete2(QStringLiteral("movie profile")))
        return;

    const StoreRemoval::Outcome outcome = StoreRemoval::removeProfile(m_movie.id);
    switch (outcome.result) {
    case StoreRemoval::Outcome::Result::Done:
        w.refreshAndReselectAlbum();
        // Gone, but another program wrote to its screenshot as it went: the message says what
        // became of that.
        if (!outcome.message.isEmpty())
            Dialogs::message(outcome.message);
        return;
    case StoreRemoval::Outcome::Result::Refused:
        Dialogs::message(outcome.message);
        return;
    case StoreRemoval::Outcome::Result::DatabaseError:
        // The database's own words alone; nothing was changed, so nothing to refresh.
        Dialogs::message(Catalog::lastErrorText());
        return;
    case StoreRemoval::Outcome::Result::Cancelled:
        // The user stopped it: nothing failed, and nothing changed.
        return;
    }
}

void RemovalCommands::deleteAlbum()
{
    const std::optional<QString> album = MovieBrowser::lookUpAlbum(w.Listbox1);
    if (!album)
        return;
    MyAlbum = *album;
    if (w.Listbox1->ListCount() == 0)
        return;
    if (w.Listbox1->ListIndex() < 0) {
        Dialogs::message(kNoAlbumSelected);
        return;
    }
    if (!ConfirmDelete1(QStringLiteral("movie album")))
        return;

    const StoreRemoval::Outcome outcome = StoreRemoval::deleteAlbum(MyAlbum);
    switch (outcome.result) {
    case StoreRemoval::Outcome::Result::Done:
        refreshLists();
        return;
    case StoreRemoval::Outcome::Result::Refused:
        Dialogs::message(outcome.message);
        return;
    case StoreRemoval::Outcome::Result::DatabaseError:
        // Rolled back already: the rows and the folder are all there.
        App::instance()->DisplayDatabaseError(false);
        return;
    case StoreRemoval::Outcome::Result::Cancelled:
        return;
    }
}

void RemovalCommands::trashMovieFile()
{
    if (w.Listbox2->ListCount() == 0)
        return;
    const std::optional<Catalog::Profile> movie =
            w.movieForCommand(MainWindow::Selection::Recorded);
    if (!movie)
        return;
    m_movie = *movie;
    if (!ConfirmTrash(QStringLiteral("movie profile")))
        return;

    const QString movieFile = m_movie.mAddress;
    const StoreRemoval::Outcome outcome = StoreRemoval::trashMovieFile(movieFile);
    // A copy the user stopped ends silently: nothing failed, and the movie is where it was.
    if (outcome.result == StoreRemoval::Outcome::Result::Cancelled)
        return;
    // A failure, or a move that another program wrote to the movie as it went, with what became
    // of that: said in words, in place of the notice.
    if (!outcome.done() || !outcome.message.isEmpty()) {
        Dialogs::message(outcome.message);
        return;
    }
    Window1h::showTrashed(QFileInfo(movieFile).fileName());
}

void RemovalCommands::refreshLists()
{
    w.push(QStringLiteral("UpdateButton1"));
    w.push(QStringLiteral("UpdateButton2"));
}
