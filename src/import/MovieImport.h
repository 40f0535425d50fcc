#pragma once

#include "import/ImportEngine.h"

#include <QString>
#include <QStringList>

class Window1;

// The main window's import of dropped movies: the guards on the album list, the movie's
// measurement into the window's report fields, the import engine's work, its message and
// the refresh that shows the new profile.
class MovieImport
{
public:
    explicit MovieImport(Window1 &window);

    // Measures a movie with "mediainfo": the report into the window's OutputField and
    // OutputListbox, its values into MDuration, MWidth, MHeight and MFrame. False, after
    // the message, when the tool is missing.
    bool readMediaInfo(const QString &movieFile, const QString &toolMissingMessage);

    // A drop on the automatic-screenshot zone: the first file becomes a profile of the
    // selected album, with a screenshot cut by the frame tool.
    void dropWithAutoShot(const QStringList &paths);

    // The movie file of the last drop.
    QString mFile;

private:
    ImportEngine::Measured measured() const;
    // After a stored profile: both lists reloaded and the saved album selected again.
    void refreshAndReselect();

    Window1 &w;
    // The measured movie's rotation, which turns the size its screenshot is cut at.
    QString mRotation;
};
