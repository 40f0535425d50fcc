#pragma once

#include <QMainWindow>

// The main window: album list, movie list, thumbnail grid, drop zones and toolbar.
class Window1 : public QMainWindow
{
    Q_OBJECT

public:
    // The single instance, created on first use.
    static Window1 *instance();
    static bool exists();

    ~Window1() override;

    void Event_Open();

private:
    Window1();
};
