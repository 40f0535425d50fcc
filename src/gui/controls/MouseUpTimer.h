#pragma once

#include <QTimer>

class DragControl;

// Watches the mouse button during a drag that a control tracks itself: every 200 ms it looks,
// and once the button is up it switches itself off and ends the owner's drag. Switching off
// first keeps a slow owner from being called again by the next firing.
class MouseUpTimer : public QTimer
{
    Q_OBJECT

public:
    // 200 ms, switched off.
    explicit MouseUpTimer(QObject *parent = nullptr);

    // Watches owner's drag, polling every 200 ms.
    void Start(DragControl *owner);
    // Forgets the owner and switches off.
    void Stop();

    // The control whose drag is watched; null while idle.
    DragControl *Owner = nullptr;

protected:
    void Event_Action();
};
