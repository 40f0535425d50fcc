/*
 * Starts the Qt application with its name and build version, then returns what Startup::run
 * returns as the exit status.
 */
#include "gui/Startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VidoriumX"));
    QApplication::setApplicationVersion(QStringLiteral(VIDORIUMX_VERSION));
    return Startup::run();
}
