/*
 * Keeps one file-scope pointer to the live main window, set on construction and cleared on
 * destruction.
 */
#include "gui/app/MainWindow.h"

namespace {

MainWindow *s_mainWindow = nullptr;

} // namespace

MainWindow *MainWindow::instance()
{
    return s_mainWindow;
}

MainWindow::MainWindow()
{
    s_mainWindow = this;
}

MainWindow::~MainWindow()
{
    if (s_mainWindow == this)
        s_mainWindow = nullptr;
}
