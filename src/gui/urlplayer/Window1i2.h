#pragma once

#include <QList>
#include <QMainWindow>
#include <QString>

class Canvas;
class MoviePlayer;
class QKeyEvent;
class QLabel;
class QPushButton;
class QTimer;

// The player window of a movie opened from a network address: the movie above a bar with
// six picture buttons, kept centred, and two resolution labels. It keeps the movie's
// proportions when resized (unless switched off), has five size modes, and answers the
// Movie menu while it is in front. One player at a time; it lives until it is closed, and
// closing it closes the Open URL Movie dialog too.
class Window1i2 : public QMainWindow
{
    Q_OBJECT

public:
    // The open player; when there is none, a new one is built, opened and shown.
    static Window1i2 *instance();
    // The same, but a new player is left hidden, for its movie and size to be set before
    // it shows: a window sized just after it was shown is moved by the X11 window manager.
    static Window1i2 *obtain();
    static bool exists();
    void showInFront();

    ~Window1i2() override;

    // Sets the size of the window's content area, as a size set by code: held to the form's
    // limits and to the screen, the movie scaled down to fit, the window moved in to stand
    // whole on the screen; the controls are placed (and the proportions kept) at once,
    // before this returns.
    void setContentSize(const QSize &size);

    // Pushes the hidden command button of that name; false when there is none.
    bool push(const QString &buttonName);

    // 1 while resizing keeps the movie's proportions, 0 while it does not.
    qint32 proportionResizing() const { return ProportionResizing; }

    MoviePlayer *MoviePlayer1 = nullptr;
    Canvas *Canvas1 = nullptr;
    QLabel *Dimensions2 = nullptr;
    Canvas *PlayerCanvas = nullptr;
    Canvas *CanvasPlay = nullptr;
    Canvas *CanvasBackward = nullptr;
    Canvas *CanvasStart = nullptr;
    Canvas *CanvasEnd = nullptr;
    Canvas *CanvasForward = nullptr;
    Canvas *CanvasStop = nullptr;
    QLabel *Dimensions1 = nullptr;
    QPushButton *HalfButton1 = nullptr;
    QPushButton *DoubleButton1 = nullptr;
    QPushButton *FitButton1 = nullptr;
    QPushButton *FullButton1 = nullptr;
    QPushButton *ActualButton1 = nullptr;
    QPushButton *ProportionButton1 = nullptr;
    QPushButton *ProportionButton2 = nullptr;

    // --- Picture buttons: all six behave alike (see m_pictureButtons) -----------------
    bool PictureButton_MouseDown(Canvas *control);
    void PictureButton_MouseUp(Canvas *control);
    void PictureButton_MouseExit(Canvas *control);

    // --- Command buttons ---------------------------------------------------------------
    void HalfButton1_Action();
    void DoubleButton1_Action();
    void FitButton1_Action();
    void FullButton1_Action();
    void ActualButton1_Action();
    void ProportionButton1_Action();
    void ProportionButton2_Action();

    // --- Menus ---------------------------------------------------------------------------
    void AddMenuHandlers();
    void Event_EnableMenuItems();
    bool _FileClose_Action();
    bool _MovieGotoEnd_Action();
    bool _MovieGotoBeginning_Action();
    bool _MovieTakeScreenshot_Action();
    bool _MoviePlay_Action();
    bool _MovieStopMovie_Action();
    bool _PlaySpeedDouble_Action();
    bool _PlaySpeedReverse_Action();
    bool _PlaySpeedNormal_Action();
    bool _PlaySpeedHalf_Action();
    bool _EditCopy_Action();
    bool _NormalResolutionHide_Action();
    bool _CurrentResolutionShow_Action();
    bool _CurrentResolutionHide_Action();
    bool _NormalResolutionShow_Action();
    bool _FileExport_Action();
    bool _MovieProportional_Action();
    bool _OpenURLMovie_Action();

    // --- Window events -------------------------------------------------------------------
    void Event_Open();
    // The arrow keys step and jump, while the main window has a movie file; the space bar
    // plays. No key is reported as handled.
    bool Event_KeyDown(const QKeyEvent &event);
    void Event_Close();
    void Event_Resizing();
    void Event_Resized();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Window1i2();
    void Layout();
    void createControls();
    // The common part of both resize events: the movie above the bar, the bar across the
    // window, the buttons centred in it.
    void placeControls();
    QSize contentSize() const;
    // The largest content a size set by code may give: the form's maximum, and the screen's
    // available area less the frame and the menu bar.
    QSize roomForContent() const;
    int menuBarHeight(int width) const;
    // Gives the content this size, as a size set by code, and the window its place whole on
    // the screen; the controls are left to the caller.
    void resizeByCode(const QSize &content);
    void resizeShown(const QSize &content);
    // A window sized by code is moved in to stand whole on the screen, as the panels are.
    void keepOnScreen();
    // The base size of the movie shown; 0 x 0 without one.
    QSize baseSize() const;
    // Size modes leave full screen (and a maximized state, which would keep the size).
    void leaveFullScreen();

    void mEnd();
    void mForward();
    void mHome();
    void mRewind();

    struct PictureButton
    {
        Canvas *control;
        QString resting;
        QString pressed;
        void (Window1i2::*release)();
    };
    const PictureButton *pictureButton(const QObject *control) const;
    void playMovie();
    void stopMovie();

    qint32 ProportionResizing = 0;
    QList<PictureButton> m_pictureButtons;
    QTimer *m_resizeEnd = nullptr;
    bool m_sizingByCode = false;
};
