#pragma once

// The start-up sequence: file types, the application object, the main window as the
// default window, the application's opening, then the main window's opening.
//
// It is the composition root, above every subsystem of the windows: it builds them and
// connects the hooks that lower layers offer (the dialogs' menu bar, the settings read at
// start, the wait for long work) to the windows above them.
namespace Startup {

// Runs the start-up up to a shown main window, without the event loop. False when the
// opening asked to quit; the process then ends with App's exit code.
bool start();

// start() and then the event loop; the process's exit code. When pictures are still being read
// on the worker threads once the windows are gone (a slow file at Quit), the process ends here
// with that code, without waiting for them (WorkerThreads::exitIfWorking).
int run();

// Ends the run: closes every window of the system and the application object, so that
// a test can start again.
void shutDown();

} // namespace Startup
