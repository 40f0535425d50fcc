#pragma once

#include "core/catalogue/Catalog.h"
#include "core/media/TrackCounts.h"

#include <QString>

#include <optional>

// The main window as the other windows see it, and all they know of it: the selected
// movie profile and album, the refresh after they changed the catalogue, its named
// commands, the two switches the preferences mirror, and what the information panel shows.
// The main window (Window1) implements it and is the instance while it exists; its controls
// stay its own.
class MainWindow
{
public:
    // The main window; nullptr before it is made and once it is gone.
    static MainWindow *instance();

    // Which movie counts as selected. A command on the movie list's selected movie acts
    // only while the list's selected row is the movie the record holds (Listed); Trash,
    // Info and what Info opens take the movie the record holds (Recorded).
    enum class Selection { Listed, Recorded };

    // The selected movie's profile, with its row ID; nothing when no movie is selected.
    virtual std::optional<Catalog::Profile>
    selectedProfile(Selection selection = Selection::Listed) const = 0;
    // The folder name of the album list's selected row; nothing when no row is selected.
    virtual std::optional<QString> selectedAlbumFolder() const = 0;
    // The album a movie is imported into: the record's album, or, when it has none, the
    // album list's selected row.
    virtual QString targetAlbum() const = 0;
    // The order number of a new profile: one after the movies listed now.
    virtual int nextMovieOrder() const = 0;

    // The refresh after a change of the catalogue: the album list and the movie lists
    // reloaded, and the album row saved before the change selected again.
    virtual void refreshAndReselectAlbum() = 0;
    // Pushes the hidden command button of that name: its action runs at once, also for an
    // invisible button, and has finished when this returns. False when no such button.
    virtual bool push(const QString &buttonName) = 0;

    // The "Auto shot" and "Auto info" switches, which the preferences mirror.
    virtual void setAutoShot(bool on) = 0;
    virtual void setAutoInfo(bool on) = 0;

    // The selected movie's file as Info or Play last looked it up, empty when its path named
    // no file; and the track counts Info made.
    virtual QString movieFile() const = 0;
    virtual qint32 trackCount(TrackCounts::Kind kind) const = 0;

    // The main window shown and in front again, as a window that stood in its place closes.
    virtual void bringForward() = 0;
    // Its toolbar drawn again at once.
    virtual void redrawToolbar() = 0;

protected:
    MainWindow();
    virtual ~MainWindow();
};
