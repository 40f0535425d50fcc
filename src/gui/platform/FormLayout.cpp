/*
 * Places form controls by rectangles given in the content area's coordinates and keeps them there.
 * place() and lock() store the control's rectangle, its lock bits and the content area's first
 * locked size as dynamic properties, and install one shared event filter on each parent that may
 * move or resize. On every move, resize or show of a watched parent, the filter puts the parent's
 * direct children back at their stored rectangles. On a resize of the content area, it first
 * shifts or stretches the locked children by the change since the first lock. The rest places
 * secondary windows against a registered main window and keeps them on its screen, and sets
 * colours, pixel text sizes and disconnections for controls.
 */
#include "gui/platform/FormLayout.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QLayout>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace FormLayout {
namespace {

// Property names shared by place(), lock() and the filter: a control's rectangle in content
// coordinates, its lock bits, and the content area's size at the first lock.
const char kFormRect[] = "formRect";
const char kFormLocks[] = "formLocks";
const char kFormSize[] = "formSize";

// Re-places the form children of a parent whenever the parent moves or is resized.
class PlacementFilter : public QObject
{
public:
    using QObject::QObject;

    static PlacementFilter *instance()
    {
        // One filter serves every watched parent. It is created on first use and has no parent
        // object, so it stays for the rest of the run.
        static PlacementFilter *filter = new PlacementFilter;
        return filter;
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        // Show is handled too: a tab page gets its final place only once the tab panel is laid
        // out.
        if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show) {
            if (auto *parent = qobject_cast<QWidget *>(watched)) {
                // Only the content area carries kFormSize, because only lock() sets it. The locks
                // are therefore applied only when the content area is resized, and before the
                // plain placements of the same children.
                if (type == QEvent::Resize && parent->property(kFormSize).isValid())
                    applyLocks(parent);
                replaceChildren(parent);
            }
        }
        // Returning false lets the parent handle the event as usual.
        return false;
    }

    static void replaceChildren(QWidget *parent)
    {
        const auto children = parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        for (QWidget *child : children) {
            const QVariant rect = child->property(kFormRect);
            // Locked children are skipped. Their geometry comes from applyLocks, and resetting
            // them to their stored rectangle would undo the stretch or shift.
            if (rect.isValid() && !child->property(kFormLocks).isValid())
                child->setGeometry(localRect(child, rect.toRect()));
        }
    }

    static void applyLocks(QWidget *content)
    {
        const QSize formSize = content->property(kFormSize).toSize();
        // For example, a form of 400x300 resized to 500x350 gives dw 100 and dh 50. A child at
        // (10,20) that is 80 wide and locked right only moves to x 110; locked left and right, it
        // widens to 180.
        const int dw = content->width() - formSize.width();
        const int dh = content->height() - formSize.height();
        const auto children = content->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        for (QWidget *child : children) {
            const QVariant locks = child->property(kFormLocks);
            if (!locks.isValid())
                continue;
            const int l = locks.toInt();
            QRect r = child->property(kFormRect).toRect();
            // A child locked only left, or to neither side, keeps its x and width. The vertical
            // case below works the same way with top and bottom.
            if ((l & LockRight) && (l & LockLeft))
                r.setWidth(r.width() + dw);
            else if (l & LockRight)
                r.moveLeft(r.left() + dw);
            if ((l & LockBottom) && (l & LockTop))
                r.setHeight(r.height() + dh);
            else if (l & LockBottom)
                r.moveTop(r.top() + dh);
            child->setGeometry(r);
        }
    }

    static QRect localRect(QWidget *w, const QRect &windowRect)
    {
        QWidget *parent = w->parentWidget();
        QWidget *content = contentOf(w->window());
        // A control lying directly on the content area, or without a parent, takes the rectangle
        // as it is. Otherwise its parent's offset in the content area is subtracted: a parent at
        // (20,40) turns (30,50) into (10,10).
        if (!parent || parent == content)
            return windowRect;
        const QPoint origin = parent->mapTo(content, QPoint(0, 0));
        return windowRect.translated(-origin);
    }
};

void watch(QWidget *parent)
{
    // The "formWatched" flag makes the filter install only once per parent, however many of its
    // children are placed.
    if (parent && !parent->property("formWatched").toBool()) {
        parent->setProperty("formWatched", true);
        parent->installEventFilter(PlacementFilter::instance());
    }
}

} // namespace

QWidget *contentOf(QWidget *window)
{
    if (auto *main = qobject_cast<QMainWindow *>(window)) {
        if (main->centralWidget())
            return main->centralWidget();
    }
    return window;
}

void place(QWidget *w, const QRect &windowRect)
{
    // The rectangle is stored before placing, so later moves of the parents can place the control
    // again from it.
    w->setProperty(kFormRect, windowRect);
    w->setGeometry(PlacementFilter::localRect(w, windowRect));
    // The chain of parents up to the content area: any of them may still move.
    QWidget *content = contentOf(w->window());
    for (QWidget *p = w->parentWidget(); p && p != content; p = p->parentWidget())
        watch(p);
    // The loop stops short of the content area; the direct parent is watched in any case, so a
    // control lying right on the content area still gets its parent watched.
    watch(w->parentWidget());
}

QRect windowRect(const QWidget *w)
{
    QWidget *content = contentOf(w->window());
    if (w->parentWidget() == content || !w->parentWidget())
        return w->geometry();
    return QRect(w->parentWidget()->mapTo(content, w->pos()), w->size());
}

void lock(QWidget *w, int locks)
{
    QWidget *content = contentOf(w->window());
    // Only the first lock records the form size, so every later lock measures from that same size.
    if (!content->property(kFormSize).isValid())
        content->setProperty(kFormSize, content->size());
    // A control never passed to place() takes its current geometry as its form rectangle.
    if (!w->property(kFormRect).isValid())
        w->setProperty(kFormRect, w->geometry());
    w->setProperty(kFormLocks, locks);
    // The content area is watched so that its resizes reach applyLocks.
    watch(content);
}

void setContentSize(QMainWindow *window, const QSize &size)
{
    QWidget *content = contentOf(window);
    // The first resize reveals how much the menu bar and toolbar take. activate() makes the layout
    // apply at once, so content->size() is current. For example, wanting 640x480 and getting a
    // content area of 640x430 gives an extra of 0x50, and the window is resized to 640x530.
    window->resize(size);
    if (window->layout())
        window->layout()->activate();
    const QSize extra = window->size() - content->size();
    window->resize(size + extra);
    if (window->layout())
        window->layout()->activate();
}

QPoint placeOver(const QPoint &mainPos, int mainWidth, int ownWidth, int above)
{
    // For example, a main window at x 100 and 800 wide, with an own width of 301: 100 + 499/2 =
    // 349.5, which becomes 349.
    const int left = static_cast<int>(double(mainPos.x()) + double(mainWidth - ownWidth) / 2.0);
    return {left, mainPos.y() - above};
}

namespace {

QPointer<QWidget> &mainWindowStore()
{
    // A QPointer becomes null once the main window is destroyed, so the calls below then see no
    // main window.
    static QPointer<QWidget> main;
    return main;
}

} // namespace

bool reachable(const QPoint &topLeft, const QSize &size)
{
    // In 64 bits: a saved place may lie near the ends of the int range.
    const qint64 left = topLeft.x();
    const qint64 top = topLeft.y();
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (const QScreen *screen : screens) {
        const QRect g = screen->geometry();
        // Both widths are in 64 bits. A negative result means the window and the screen do not
        // overlap on that axis. For example, a window at x -1000 that is 1100 wide, on a screen
        // from 0 that is 1920 wide, shares 100 pixels.
        const qint64 sharedWidth =
                std::min<qint64>(left + size.width(), qint64(g.x()) + g.width()) -
                std::max<qint64>(left, g.x());
        const qint64 sharedHeight =
                std::min<qint64>(top + size.height(), qint64(g.y()) + g.height()) -
                std::max<qint64>(top, g.y());
        // At least 50 pixels across and 30 down on one single screen are needed; overlaps on
        // several screens are not added together.
        if (sharedWidth >= 50 && sharedHeight >= 30)
            return true;
    }
    return false;
}

void setMainWindow(QWidget *main)
{
    mainWindowStore() = main;
}

QWidget *mainWindow()
{
    return mainWindowStore();
}

QPoint placeOverMainWindow(int ownWidth, int above)
{
    const QWidget *main = mainWindow();
    // Without a main window, the point (0,0) is returned.
    if (!main)
        return {};
    return placeOver(main->pos(), main->width(), ownWidth, above);
}

QPoint placeBesideMainWindow(int gap, int above)
{
    const QWidget *main = mainWindow();
    if (!main)
        return {};
    return {main->x() + main->width() + gap, main->y() - above};
}

QRect mainScreenArea()
{
    const QWidget *main = mainWindow();
    const QScreen *screen = main ? main->screen() : nullptr;
    return screen ? screen->availableGeometry() : QRect();
}

QPoint keepOnMainScreen(const QPoint &place, const QSize &frameSize)
{
    const QRect area = mainScreenArea();
    // A null area means there is no main window, or it has no screen; the place is then kept as
    // given.
    if (area.isNull())
        return place;
    if (area.contains(QRect(place, frameSize)))
        return place;
    // In from the right and bottom edges first, then never past the left and top ones.
    const int left =
            std::max(std::min(place.x(), area.x() + area.width() - frameSize.width()), area.x());
    const int top =
            std::max(std::min(place.y(), area.y() + area.height() - frameSize.height()), area.y());
    return {left, top};
}

namespace {

// How much the main window's frame adds to its size; nothing while it is not shown.
QSize mainFrameExtra()
{
    const QWidget *main = mainWindow();
    if (!main || !main->isVisible())
        return QSize(0, 0);
    return main->frameGeometry().size() - main->size();
}

} // namespace

QSize frameSizeOf(const QWidget *window)
{
    if (window->isVisible())
        return window->frameGeometry().size();
    // A hidden window adds the main window's frame, which is nothing while the main window itself
    // is hidden.
    return window->size() + mainFrameExtra();
}

QSize normalFrameSizeOf(const QWidget *window)
{
    // expandedTo takes the larger value in each dimension separately.
    return frameSizeOf(window).expandedTo(window->size() + mainFrameExtra());
}

void setColours(QWidget *w, const QColor &text, const QColor &background)
{
    // A static text that lies on a button takes the button's text role from its parent,
    // so the button text colour is set as well.
    QPalette palette = w->palette();
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::ButtonText, text);
    // An invalid background leaves the ground the palette already has.
    if (background.isValid())
        palette.setColor(QPalette::Base, background);
    w->setPalette(palette);
}

void setTextSize(QWidget *w, int size)
{
    QFont font = w->font();
    font.setPixelSize(size);
    w->setFont(font);
}

void disconnectControls(QWidget *window)
{
    // findChildren searches all descendants, not only direct children. Every connection from any
    // of them to any slot of the window is cut.
    const QList<QObject *> controls = window->findChildren<QObject *>();
    for (QObject *control : controls)
        QObject::disconnect(control, nullptr, window, nullptr);
}

} // namespace FormLayout
