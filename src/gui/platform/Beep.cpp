/*
 * Plays the application's alert sound. While recording is on, it only adds one to a single
 * process-wide count, which lasts until clearCount() resets it.
 */
#include "gui/platform/Beep.h"

#include <QApplication>

namespace {

bool s_recording = false;
int s_count = 0;

} // namespace

void Beep::sound()
{
    if (s_recording) {
        ++s_count;
        return;
    }
    QApplication::beep();
}

void Beep::setRecording(bool on)
{
    s_recording = on;
}

int Beep::count()
{
    return s_count;
}

void Beep::clearCount()
{
    s_count = 0;
}
