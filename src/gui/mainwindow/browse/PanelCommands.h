#pragma once

#include "core/media/TrackCounts.h"

#include <QString>
#include <QtGlobal>

class Window1Form;

// The main window's Statistics and Info commands and the track counts Info makes first:
// their guards and messages, then the panel they open.
class PanelCommands
{
public:
    explicit PanelCommands(Window1Form &form);

    // Opens the album statistics panel; nothing while the album list is empty.
    void showStatistics();

    // Counts the selected movie's video tracks, then its sound tracks, and opens the
    // movie information panel; nothing while the album list is empty, a message when no
    // movie is selected.
    void showMovieInfo();

    // The selected movie's file into fMovie (empty when its path names no file) and its
    // track count of the kind into vTrackNum or sTrackNum.
    void countVideoTracks();
    void countSoundTracks();

private:
    void countTracks(TrackCounts::Kind kind, qint32 &count);

    Window1Form &w; // the main window's form
};
