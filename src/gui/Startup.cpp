#include "gui/Startup.h"

#include "core/media/FileTypes.h"
#include "core/platform/LongWork.h"
#include "core/platform/Trash.h"
#include "core/platform/WorkerThreads.h"
#include "gui/app/App.h"
#include "gui/app/MenuBar1.h"
#include "gui/mainwindow/frame/Window1.h"
#include "gui/platform/ModalDialog.h"
#include "gui/platform/WorkProgress.h"
#include "gui/preferences/WindowP.h"

#include <QApplication>
#include <QPointer>

#include <csignal>

namespace Startup {
namespace {

// A write past the process's file-size limit (ulimit -f, prlimit --fsize) would end the
// application with SIGXFSZ. Ignored, the write fails (EFBIG) and the command that wrote
// reports it as the failed write it is.
void ignoreFileSizeSignal()
{
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, nullptr);
}

} // namespace

bool start()
{
    ignoreFileSizeSignal();
    WorkerThreads::keepQtPoolThreads();
    FileTypes::_Initialize();
    ModalDialog::setMenuInstaller(&MenuBar1::installWithSecondaryRule);
    LongWork::setWaiter(&WorkProgress::wait);
    auto *app = new App;
    QObject::connect(app, &App::settingsRead, app, &WindowP::takeSettings);
    Window1::instance();
    app->Event_Open();
    if (app->quitRequested())
        return false;
    Trash::putBackSetAside();
    Window1::instance()->open();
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
    // The windows are gone, and with them everything a picture still in the making was for:
    // Quit does not wait for it.
    WorkerThreads::exitIfWorking(code);
    return code;
}

void shutDown()
{
    // Top-level windows first (they read the application object while closing).
    // Deleting one window may take others with it (menus it owns), so each is
    // checked before it goes.
    QList<QPointer<QWidget>> windows;
    for (QWidget *widget : QApplication::topLevelWidgets())
        windows.append(widget);
    for (const QPointer<QWidget> &widget : windows) {
        if (widget && !widget->parentWidget())
            delete widget.data();
    }
    delete App::instance();
}

} // namespace Startup
