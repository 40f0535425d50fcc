#pragma once

#include "core/platform/LongWork.h"

// How the window's thread waits for long work (LongWork), installed by the start-up: a local
// event loop keeps every window drawn and its timers running while the work runs on its own
// thread. Once the work has taken half a second, a progress dialog named "WorkProgress",
// window-modal over the window in front, shows its label and how far it got (a busy bar while
// the work does not know how much it has to do), with a "Cancel" button when the work may stop
// part-way; Escape and the dialog's close button cancel as Cancel does, and leave the progress of
// a work that must not stop where it is. A cancelled work ends as its owner says. The dialog is
// that window's child: should the window go during the wait (a notice that closes itself, a
// window closed by code), the dialog goes with it and the wait ends as cancelled; a work that
// must not stop shows its progress again over the window now in front. On the windows' thread it
// returns once the work has ended; on another it returns at once, and LongWork blocks that thread
// instead.
namespace WorkProgress {

// The time the work may take before its progress shows.
constexpr int kShowAfterMs = 500;

void wait(LongWork::Progress &progress);

} // namespace WorkProgress
