#pragma once

#include <QString>

#include <optional>

class Window1Form;

// The commands that hand the selected movie on: Launch (its default application), Locate
// (the file manager), Play (the player tool) and Export (a copy of its screenshot). Each
// guards the selection and the file with the window's messages; the work goes to the
// desktop seam, the player hand-off and the screenshot export.
//
// A movie is selected when the record holds a profile and the movie list's selected row is
// that profile: a row picked before any profile was shown, or a record left from another
// list, selects nothing.
class OpeningCommands
{
public:
    explicit OpeningCommands(Window1Form &form);

    void launch();
    void locate();
    void play();
    void exportScreenshot();

private:
    // The movie file at the recorded path, after the messages for a path that names no file
    // and for a file that is not there.
    std::optional<QString> movieFile(const QString &recorded, const QString &notFoundMessage) const;

    Window1Form &w; // the main window's form
};
