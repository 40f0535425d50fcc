#pragma once

#include "core/catalogue/Catalog.h"

#include <QString>

class Window1Form;

// The main window's commands that remove: Remove (the selected profile with its
// screenshot), Delete album (the selected album with its rows and folder) and Trash (the
// selected movie's file). Each guards, asks, hands the work to StoreRemoval, says what
// went wrong and refreshes the lists. One object serves one command: its album lookup
// starts from nothing, so no earlier lookup can stand in for a failed one.
class RemovalCommands
{
public:
    explicit RemovalCommands(Window1Form &form);

    void removeProfile();  // RemoveButton1
    void deleteAlbum();    // DeleteButton1
    void trashMovieFile(); // TrashButton1

    // The confirmations, each a question with "Cancel" as its default button; true exactly
    // when the user chose the action button.
    bool ConfirmDelete1(const QString &kind);
    bool ConfirmDelete2(const QString &kind);
    bool ConfirmTrash(const QString &kind);

private:
    // The refresh after an album is gone: the album list and the movie lists reloaded, with
    // no album selected, since the selected one is gone.
    void refreshLists();

    Window1Form &w; // the main window's form
    // The album the lookup found for this command.
    QString MyAlbum;
    // The selected movie this command is about.
    Catalog::Profile m_movie;
};
