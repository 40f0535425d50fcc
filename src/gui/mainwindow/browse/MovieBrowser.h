#pragma once

#include "core/platform/BackOff.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class FolderNames;
class ListBox;
class PreviewableObject;
class QMimeData;
class Window1Form;

// The main window's browsing: the album list from the screenshot store, the movie lists
// from the catalogue, the thumbnail grid of the selected album, and the selected movie's
// record kept in step with the movie list and the grid.
class MovieBrowser
{
public:
    explicit MovieBrowser(Window1Form &form);

    // The album list: one row per item of the store, with its path in a hidden column, and
    // the hidden copy of the Albums table.
    void reloadAlbums();

    // A new album list selection: the record emptied, the album looked up and its
    // screenshots shown in the grid.
    void changeAlbum();

    // The movie list and its hidden copy of the Movies table, and the grid of the first
    // album.
    void reloadMovies();

    // The movie list's columns as the form wants them.
    void prepareMovieList();

    // A movie list selection: its album selected in the album list, its profile into the
    // record.
    void selectListedMovie();

    // A click on a thumbnail: the profile of its screenshot into the record and its row
    // selected in the movie list. False when the screenshot has no profile.
    bool selectThumbnail(const std::shared_ptr<PreviewableObject> &item);

    // Drags a thumbnail's screenshot file out of the grid, with the thumbnail as the picture.
    void dragThumbnail(int x, int y, const std::shared_ptr<PreviewableObject> &item);
    static QMimeData *thumbnailDragData(const std::shared_ptr<PreviewableObject> &item);

    // Opens the new-album dialog; the album list follows.
    void createAlbum();

    // The album lookup: the name (aName) of the album whose folder is the album list's
    // selected row. Nothing, after the message "An error has occured: The movie cannot be
    // found.", when no Albums row names that folder or the query fails; the empty name when
    // no row is selected.
    static std::optional<QString> lookUpAlbum(const ListBox *albumList);

    // The album name that the last album lookup found.
    QString MyAlbum;

private:
    // The screenshots of an album folder into the grid.
    void fillGridFromFolder(const QString &folder);
    // Fills a list with rows of texts, one cell per text, replacing what it held.
    static void populateListBox(ListBox *list, const QList<QStringList> &records);
    // The files of these names into the grid, then the whole grid drawn. notNow: the listing of
    // folder, the album folder they are of, found no room (listAgainLater).
    void fillGrid(FolderNames &&names, bool notNow, const QString &folder);
    // An album folder that the system had no room to list (no descriptor or memory to spare)
    // shows an empty grid meanwhile, and is listed again a while later, and after a longer while
    // again for as long as it finds no room (BackOff), while the grid is still to show it.
    void listAgainLater(const QString &folder);

    Window1Form &w; // the main window's form
    // The album folder to be listed again, empty when none; and the wait before the next try.
    QString m_unlisted;
    BackOff m_listWait;
};
