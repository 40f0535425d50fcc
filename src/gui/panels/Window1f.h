#pragma once

#include "gui/panels/TranslucentPanel.h"

class Canvas;
class ListBox;
class QLabel;
class QPlainTextEdit;

// The movie information panel beside the main window (moved in as far as it must to stand
// whole on the screen): for the movie selected there, its
// file's data size, the duration, video bit rate, dimensions and frame rate from the
// media-information report, and the track counts the Info command has just made. Its info
// button opens the full report (Window1f1). The content is gathered once, when the panel
// opens; a later Info only brings it forward.
class Window1f : public TranslucentPanel
{
    Q_OBJECT

public:
    // The open panel; when there is none, a new one is built, opened and shown.
    static Window1f *instance();
    static bool exists();
    // What the Info command calls: a new panel for the selected movie, or the open one
    // brought forward as it is.
    static Window1f *showInfo();

    ~Window1f() override;

    // --- Visible controls, top to bottom -------------------------------------------------
    QLabel *StaticTextAlbum = nullptr;
    QLabel *DSizeText = nullptr;
    QLabel *DurationText = nullptr;
    QLabel *BitrateText = nullptr;
    QLabel *DimensionsText = nullptr;
    QLabel *FRateText = nullptr;
    QLabel *vTrackText = nullptr;
    QLabel *sTrackText = nullptr;
    // The info button.
    Canvas *Canvas1 = nullptr;

    // --- Hidden controls: the report as printed, and one row per line ----------------------
    QPlainTextEdit *OutputField = nullptr;
    ListBox *OutputListbox = nullptr;

    bool Canvas1_MouseDown(int x, int y);
    void Canvas1_MouseUp(int x, int y);
    void Canvas1_MouseExit();

protected:
    QPoint placement() const override;
    void fillContent() override;

private:
    Window1f();
    void createControls();
    QLabel *addLabel(const char *name, int top, bool followsWidth);
};
