#pragma once

#include "core/import/ImportEngine.h"

#include <QString>
#include <QStringList>

class Window1Form;

// The main window's import of movies: the guards on the album list, the movie's
// measurement into the window's report fields, and then either the import engine's work,
// its message and the refresh that shows the new profile (automatic screenshot), or the
// hand-off to the import window Window1b (manual drop and the Import command).
class MovieImport
{
public:
    explicit MovieImport(Window1Form &form);

    // A drop on the automatic-screenshot zone: the first file becomes a profile of the
    // selected album, with a screenshot cut by the frame tool.
    void dropWithAutoShot(const QStringList &paths);

    // A drop on the zone without an automatic screenshot: the first file is measured and
    // handed to the import window, which opens for the selected album.
    void dropWithoutAutoShot(const QStringList &paths);

    // The Import command: the import window, without a movie, for the current album (the
    // selected one, or the only one there is).
    void openImportWindow();

    // The movie file of the last drop.
    QString mFile;

    // The album a movie is imported into: the selected movie record's album, or, when it
    // has none, the album list's selected row.
    static QString targetAlbum(const Window1Form &form);
    // The order number of a new profile: one after the movies listed now.
    static int nextOrder(const Window1Form &form);

private:
    // Measures a movie with "mediainfo": the report into the window's OutputField and
    // OutputListbox, its values into MDuration, MWidth, MHeight and MFrame. False, after
    // the message, when the tool is missing.
    bool readMediaInfo(const QString &movieFile, const QString &toolMissingMessage);
    ImportEngine::Measured measured() const;
    // The target album of an import: the selected one, or the only one there is. False
    // after the message when there is none to take (no message when noAlbumMessage is
    // empty and there are no albums). The selected row is saved for the refresh.
    bool takeTargetAlbum(const QString &noAlbumMessage);

    Window1Form &w; // the main window's form
    // The measured movie's rotation, which turns the size its screenshot is cut at.
    QString mRotation;
};
