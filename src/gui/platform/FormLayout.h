#pragma once

#include <QColor>
#include <QRect>

class QMainWindow;
class QPoint;
class QSize;
class QWidget;

// Form placement as the windows' form tables give it: every rectangle is in the
// coordinates of the window's content area, also for a control that lies on a tab page
// or inside another control; and edge locks keep a control's distance to the locked
// edges of the content area when the window is resized (locked to two opposite edges,
// the control stretches).
namespace FormLayout {

enum Lock { LockLeft = 1, LockTop = 2, LockRight = 4, LockBottom = 8 };

// The widget whose top-left corner is the origin of the form's coordinates: the central
// widget of a main window, else the window itself.
QWidget *contentOf(QWidget *window);

// Puts w at windowRect (content coordinates) and keeps it there when its parent moves
// within the window (a tab page gets its place only once the tab panel is laid out).
void place(QWidget *w, const QRect &windowRect);

// The rectangle of w in content coordinates.
QRect windowRect(const QWidget *w);

// Locks w to edges of the content area. The content area's size at the first lock is
// the form's size, from which every later size is measured.
void lock(QWidget *w, int locks);

// Resizes a main window so that its content area (below its menu bar and toolbar) has
// this size.
void setContentSize(QMainWindow *window, const QSize &size);

// Where a secondary window of width ownWidth goes over a main window at mainPos, mainWidth
// wide: its top `above` pixels above the main window's top, centred on the main window
// (the half pixel dropped).
QPoint placeOver(const QPoint &mainPos, int mainWidth, int ownWidth, int above = 56);

// Whether a window with this frame could be reached on some screen: enough of it lies on
// one for its title bar to be taken with the mouse.
bool reachable(const QPoint &topLeft, const QSize &size);

// The main window that secondary windows place themselves against; it registers itself.
void setMainWindow(QWidget *main);
QWidget *mainWindow();
// placeOver() against the main window as it stands now.
QPoint placeOverMainWindow(int ownWidth, int above = 56);
// Beside the main window's right edge, gap pixels from it, its top `above` pixels above
// the main window's top.
QPoint placeBesideMainWindow(int gap, int above);

// The available area of the screen that holds the main window: the screen less the desktop's
// panels. Null when there is no main window.
QRect mainScreenArea();
// Where a window whose frame is frameSize big stands whole on the screen that holds the main
// window (its available area): at `place`, its frame's top-left, when it stands whole there;
// otherwise moved in from the edges it crosses just as far as that takes. A window larger
// than the area keeps its top-left corner on it, where its title bar is.
QPoint keepOnMainScreen(const QPoint &place, const QSize &frameSize);
// The size of a window with its frame. A window not yet shown has no frame yet: its frame is
// taken to be as thick as the main window's.
QSize frameSizeOf(const QWidget *window);
// The same, with a frame at least as thick as the main window's: a window that has just left
// the maximized state gets its frame's sides back only once the window manager has drawn
// them, and is meanwhile reported without them.
QSize normalFrameSizeOf(const QWidget *window);

// A control's text colour and, when given, its ground (for text fields).
void setColours(QWidget *w, const QColor &text, const QColor &background = QColor());

// The form's text size: the framework's text size unit is the pixel.
void setTextSize(QWidget *w, int size);

// Called first in a window's destructor: the window's controls outlive the window's own part
// (the base class deletes them), and a control that signals on its way out, as a focused one
// does when it loses its focus, must not reach a handler of a window that is no longer whole.
void disconnectControls(QWidget *window);

} // namespace FormLayout
