#pragma once

#include <QByteArray>
#include <QtGlobal>

// How a benchmark of windows starts its application.

// The offscreen platform unless QT_QPA_PLATFORM names another, so that the benchmark runs
// without a display and no window system's drawing counts in its figures. Called before the
// application object exists.
inline void useOffscreenPlatform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}
