/*
 * Runs the Statistics and Info commands and the track counts against the shared form. Info pushes
 * VideoButton1 and then AudioButton1, and their handlers come back here to countTracks. So fMovie,
 * vTrackNum and sTrackNum are set in the form before the info panel opens.
 */
#include "gui/mainwindow/browse/PanelCommands.h"

#include "core/media/MovieFile.h"
#include "core/text/Messages.h"
#include "gui/mainwindow/frame/Window1Form.h"
#include "gui/panels/Window1d.h"
#include "gui/panels/Window1f.h"
#include "gui/platform/BusyCursor.h"
#include "gui/platform/Dialogs.h"
#include "gui/platform/ListBox.h"

PanelCommands::PanelCommands(Window1Form &form)
    : w(form)
{}

void PanelCommands::showStatistics()
{
    if (w.Listbox1->ListCount() == 0)
        return;
    Window1d::showStatistics();
}

void PanelCommands::showMovieInfo()
{
    if (w.Listbox1->ListCount() == 0)
        return;
    if (!w.movieForCommand(MainWindow::Selection::Recorded))
        return;
    // The panel shows the counts as they stand when it opens.
    w.push(QStringLiteral("VideoButton1"));
    w.push(QStringLiteral("AudioButton1"));
    Window1f::showInfo();
}

void PanelCommands::countVideoTracks()
{
    countTracks(TrackCounts::Kind::Video, w.vTrackNum);
}

void PanelCommands::countSoundTracks()
{
    countTracks(TrackCounts::Kind::Sound, w.sTrackNum);
}

// With no recorded profile, the default profile's empty address is used, so fMovie becomes empty
// and the count is taken for an empty address.
void PanelCommands::countTracks(TrackCounts::Kind kind, qint32 &count)
{
    const QString recorded = w.selectedProfile(MainWindow::Selection::Recorded)
                                     .value_or(Catalog::Profile())
                                     .mAddress;
    w.fMovie = MovieFile::lookUp(recorded).value_or(QString());
    // The busy cursor lasts until the method returns and the object is destroyed, which covers the
    // whole count.
    BusyCursor busy;
    count = TrackCounts::count(recorded, kind);
}
