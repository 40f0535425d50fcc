/*
 * Drives the program's life: run calls start, which builds file types, the App and the main
 * window, then either stops early or enters the event loop; both paths end in shutDown.
 */
#include "core/Startup.h"

#include "core/App.h"
#include "core/FileTypes.h"
#include "mainwindow/frame/Window1.h"

#include <QApplication>

namespace Startup {

bool start()
{
    FileTypes::_Initialize();
    auto *app = new App;
    Window1::instance();
    app->Event_Open();
    // App::Event_Open may ask to quit before the loop runs; the window is then never opened.
    if (app->quitRequested())
        return false;
    Window1 *window = Window1::instance();
    window->Event_Open();
    window->show();
    return true;
}

int run()
{
    if (!start()) {
        const int code = App::instance()->exitCode();
        shutDown();
        return code;
    }
    const int code = QApplication::exec();
    shutDown();
    return code;
}

void shutDown()
{
    // Top-level windows first (they read the application object while closing).
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *widget : windows) {
        if (!widget->parentWidget())
            delete widget;
    }
    delete App::instance();
}

} // namespace Startup
