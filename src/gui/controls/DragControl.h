#pragma once

// A control whose drag can be ended from outside: MouseUpTimer calls MouseUpAction when it
// finds the mouse button released.
class DragControl
{
public:
    virtual ~DragControl() = default;

    // The mouse button has been released: the drag ends now.
    virtual void MouseUpAction() = 0;
};
