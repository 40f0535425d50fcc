#pragma once

class QWidget;

// A window whose frame is a title bar alone: no close box, no minimise or zoom box.
//
// The window asks the window manager for exactly that. Some window managers draw their
// buttons whatever a window asks for (Openbox keeps the minimise button of every ordinary
// window); there a minimise, zoom or full-screen state the window manager gives the window
// anyway is undone at once, so the window stays as its form has it. A close request is the
// window's own to handle (its closeEvent).
namespace TitleBarOnly {

void apply(QWidget *window);

} // namespace TitleBarOnly
