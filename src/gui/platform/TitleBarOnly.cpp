/*
 * apply() sets window flags for a title bar alone and attaches a StateKeeper. The StateKeeper is a
 * child of the window and is deleted with it. It watches the window's state changes and clears any
 * minimised, maximised or full-screen state one event-loop pass later.
 */
#include "gui/platform/TitleBarOnly.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace TitleBarOnly {
namespace {

const Qt::WindowStates kNotInTheForm =
        Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;

class StateKeeper : public QObject
{
public:
    explicit StateKeeper(QWidget *window)
        : QObject(window)
        , m_window(window)
    {
        window->installEventFilter(this);
    }

    // Returns false, so the window still gets the state change.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::WindowStateChange &&
            (m_window->windowState() & kNotInTheForm)) {
            // Undone after the change has run its course, not inside its notification.
            QTimer::singleShot(0, this, [this] { restore(); });
        }
        return false;
    }

private:
    void restore()
    {
        // Checked again when the deferred call runs: by then the window may be deleted, leaving
        // the QPointer null, or already back in its normal state.
        if (!m_window || !(m_window->windowState() & kNotInTheForm))
            return;
        const bool minimised = m_window->windowState() & Qt::WindowMinimized;
        m_window->setWindowState(m_window->windowState() & ~kNotInTheForm);
        // A window brought back from minimised is shown, raised and activated again.
        if (minimised && m_window->isVisible()) {
            m_window->showNormal();
            m_window->raise();
            m_window->activateWindow();
        }
    }

    QPointer<QWidget> m_window;
};

} // namespace

void apply(QWidget *window)
{
    window->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    new StateKeeper(window);
}

} // namespace TitleBarOnly
