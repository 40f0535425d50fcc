#pragma once

#include "gui/controls/DragControl.h"

#include <QPoint>
#include <QSlider>
#include <QTimer>

#include <functional>

class MouseUpTimer;

// A slider that tells its host when a drag ends (MouseUp, with whether the drag changed
// anything) and, with AllowAbort and live scrolling (QSlider tracking), abandons a drag that
// changed the value but was released outside the control: the value goes back to where the
// drag began and one ValueChanged reports it.
//
// A drag ends at the release of the button, judged by the point of the release. Should the
// release never reach the control, the MouseUpTimer (polling the button every 200 ms), a
// mouse move or the mouse leaving the control ends it instead, at the last point the control
// saw while the button was down.
//
// A change that no release ends (the mouse wheel, the arrow and page keys) ends when it
// settles: SettleTime after its last step, the slider raises MouseUp (-99999, -99999, true)
// once, as RemoteUpdate does, so the host finishes it as it finishes a drag. A press in the
// meantime hands the ending to that drag.
//
// Opening: the host binds its handlers, then calls Event_Open() (or the control opens itself
// when first shown). Set() moves the slider silently; RemoteUpdate() moves it as if the user
// had dragged it there and let go.
class cSlider : public QSlider, public DragControl
{
    Q_OBJECT

public:
    static constexpr int SettleTime = 300; // milliseconds

    explicit cSlider(Qt::Orientation orientation = Qt::Horizontal, QWidget *parent = nullptr);
    explicit cSlider(QWidget *parent);

    // Opening, once: InitialValue from the value, the end-of-drag timer, then Open.
    void Event_Open();

    // Ends the drag now, at the last point seen while the button was down.
    void MouseUpAction() override;
    // Moves the slider without any event and makes value the one an abandoned drag returns to.
    void Set(int value);
    // Moves the slider as a finished drag would: ValueChanged (when value differs from
    // InitialValue), then MouseUp (-99999, -99999, true). Nothing when value is the current one.
    void RemoteUpdate(int value);

    // The value when the current drag began; also set at opening and by Set().
    int InitialValue = 0;
    // The host's MouseDown answered true: the host tracks the drag, and it is never abandoned.
    bool HandleDrag = false;
    // A RemoteUpdate is in progress.
    bool isRemoteUpdate = false;
    // Whether the last drag ended inside the control.
    bool inControlRect = false;
    // A drag released outside the control that changed the value is abandoned (with tracking).
    bool AllowAbort = false;

    // At every press; true means the host handles the drag itself. Unset counts as false.
    std::function<bool(int x, int y)> MouseDown;

Q_SIGNALS:
    void Open();
    // A drag ended and was not abandoned; changed tells whether it counted as a change.
    void MouseUp(int x, int y, bool changed);
    // A value change that counts (with tracking, every change since the press), and once after
    // an abandoned drag restored the value.
    void ValueChanged();
    // The mouse moved over the control, or left it, while no press is in progress.
    void MouseMove(int x, int y);
    void MouseExit();

protected:
    void Event_MouseExit();
    void Event_MouseMove(int x, int y);
    void Event_MouseUp(int x, int y);
    void Event_ValueChanged();
    bool Event_MouseDown(int x, int y);
    // Ends a drag: abandons it, or raises MouseUp.
    void DoMouseUp(int x, int y, bool changed);

    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

    MouseUpTimer *EndTimer = nullptr;
    // Whether the current drag counts as a change.
    bool Changed = false;
    // A press is in progress.
    bool IsDown = false;
    // A silent assignment of the value is in progress.
    bool Updating = false;

private:
    static bool buttonIsUp();
    void finishTracking();
    void stepTaken(int action);
    void settled();

    bool m_opened = false;
    // The last point seen while the button was down.
    QPoint m_lastDownPos;
    // A change without a press (wheel, keys): waiting for it to settle, and whether it moved
    // the value yet.
    QTimer *m_settleTimer = nullptr;
    bool m_settleChanged = false;
};
