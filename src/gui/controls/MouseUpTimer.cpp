/*
 * Watches for the mouse-up: Start binds an owner and runs the repeating timer, and the first
 * firing that finds no button down stops it and calls the owner's MouseUpAction once.
 */
#include "gui/controls/MouseUpTimer.h"

#include "gui/controls/DragControl.h"

#include <QGuiApplication>

MouseUpTimer::MouseUpTimer(QObject *parent)
    : QTimer(parent)
{
    setInterval(200);
    setSingleShot(false);
    connect(this, &QTimer::timeout, this, &MouseUpTimer::Event_Action);
}

void MouseUpTimer::Start(DragControl *owner)
{
    Owner = owner;
    start();
}

void MouseUpTimer::Stop()
{
    Owner = nullptr;
    stop();
}

void MouseUpTimer::Event_Action()
{
    if (!Owner) {
        stop();
        return;
    }
    if (QGuiApplication::mouseButtons() != Qt::NoButton)
        return;
    stop();
    // Taken into a local first, so Owner can be cleared afterwards even if the call starts a new
    // watch.
    DragControl *owner = Owner;
    owner->MouseUpAction();
    Owner = nullptr;
}
