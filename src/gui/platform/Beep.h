#pragma once

// The platform's alert sound, the one signal of a command that has nothing to say in
// words. Tests switch on recording: each sound is counted and none is played.
class Beep
{
public:
    static void sound();

    // --- Test seam -----------------------------------------------------------------
    static void setRecording(bool on);
    static int count();
    static void clearCount();
};
