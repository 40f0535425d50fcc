#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QString>
#include <QTimer>

#include "support/ShortOf.h"

#include <functional>

// What the window's thread shows while a command waits for long work (LongWork, waited for by
// WorkProgress), seen from a timer of its own, which runs inside the wait: the progress dialog
// "WorkProgress" once it shows, when it showed (from its show event), and whether the window was
// drawn meanwhile.
//
// Made just before the command is pushed. Once the dialog shows and the window has been drawn
// again since, shown runs once, inside the wait (to press Cancel, release the work...). The
// dialog is never answered otherwise: a test that does nothing in shown must end the work itself.
// The watch's timer does not tick again while shown runs, nor does the wait go on while
// beforeShown runs: an action that waits in turn (a second push of the command) is posted from
// them, not run in them.
//
//     WorkProgressWatch watch(window, [&](QProgressDialog *dialog) { held.release(); });
//     window->ImportButton1->click();
//     QVERIFY(watch.shownAfterMs >= 0);
class WorkProgressWatch : public QObject
{
public:
    explicit WorkProgressWatch(QWidget *window,
                               std::function<void(QProgressDialog *dialog)> shown = {});

    // The progress shows once the work has taken half a second (WorkProgress::kShowAfterMs): not
    // before (less the few percent a coarse timer may fire early), and not seconds later, with
    // room for a busy machine.
    static constexpr int kShownFromMs = 400;
    static constexpr int kShownBeforeMs = 2500;
    bool shownAfterHalfASecond() const
    {
        return shownAfterMs >= kShownFromMs && shownAfterMs < kShownBeforeMs;
    }

    // How soon a command returns once Cancel was clicked while the read it waits for is still
    // held by the test, not begun: it gives the read up and does not wait for it. Tens of
    // milliseconds, with room for a busy machine.
    static constexpr int kCancelEndsWaitMs = 1000;
    // When a test that holds the work lets it go although the command should have returned
    // without it, so that a command that waits for it after all fails rather than hangs.
    static constexpr int kHeldWorkLetGoMs = 20000;

    // Runs action once as the command's wait begins, before the dialog can show, whatever the
    // machine's load: from the wait itself, ahead of the windows' waiter (WorkProgress), not from
    // a timer that would have to come before the dialog's. With endsTheWork, the action ends the
    // work (the window goes, which stops its read), and the wait goes on only once the work has
    // ended, so that its progress never shows, however long a busy machine takes to end it.
    void beforeShown(std::function<void()> action, bool endsTheWork = false);
    ~WorkProgressWatch() override;

    // Clicks the dialog's Cancel, from shown, and notes when.
    void cancel();
    // The time since cancel(); -1 before it.
    qint64 msSinceCancel() const { return m_sinceCancel.isValid() ? m_sinceCancel.elapsed() : -1; }

    // The first progress dialog that shows, and what it was.
    QPointer<QProgressDialog> dialog;
    QString label;
    Qt::WindowModality modality = Qt::NonModal;
    QWidget *parent = nullptr;
    bool cancellable = false; // whether it has a Cancel button
    qint64 shownAfterMs = -1; // from the watch's making; -1 while not shown
    int paints = 0;           // of the window and its controls
    int paintsWhenShown = -1;
    int ticks = 0; // of the timer, which runs only where events are processed

    // The window was drawn after the dialog showed: it was drawn while the work went on.
    bool drawnWhileShown() const { return paintsWhenShown >= 0 && paints > paintsWhenShown; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void tick();
    void noteShown(QProgressDialog *shown);

    // A window the test destroys during the wait is gone from here too.
    QPointer<QWidget> m_window;
    std::function<void(QProgressDialog *)> m_shown;
    std::function<void()> m_before;
    bool m_beforeEndsTheWork = false;
    QElapsedTimer m_clock;
    QElapsedTimer m_sinceCancel;
    QTimer m_timer;
    bool m_done = false;
};

// A command that waits for the read of a picture dropped on window, which the test holds until
// it has seen the read's progress: it lets the read go then, or, with cancel, presses Cancel and
// lets the read go only once the command has returned, so that the read starts already stopped
// (a command that waited for it after all fails after kHeldWorkLetGoMs rather than hangs). drop
// drops the picture once the read is held, push pushes the command, and isReading, asked as soon
// as the command has returned, tells whether the window still reads. Checks that the progress
// showed after half a second, window-modal and with a Cancel, for the picture named dropped, the
// window drawn meanwhile; and that a cancel made the command return at once, the read given up.
// Its caller returns when the test failed here.
void waitForHeldRead(QWidget *window,
                     bool cancel,
                     const QString &dropped,
                     const std::function<bool()> &drop,
                     const std::function<void()> &push,
                     const std::function<bool()> &isReading);

// The window closed (destroyed, if destroyed) while a command waits for the read of a picture
// dropped on it, which the test holds: before the read's progress shows, or once it shows over
// the window. drop drops the picture once the read is held, push pushes the command, and
// readGivenUp, asked as soon as the command has returned, tells whether the window's read was
// given up. The read is let go only then, so that a command that waited for it after all fails
// (after kHeldWorkLetGoMs) rather than hangs. Checks that the wait ended as a cancel ends it: the
// read given up, its progress shown only when asked for and gone with the window, and the busy
// cursor gone. Its caller returns when the test failed here.
void leaveWhileWaiting(QWidget *window,
                       bool destroyed,
                       bool shown,
                       const std::function<bool()> &drop,
                       const std::function<void()> &push,
                       const std::function<bool()> &readGivenUp);

// The rows of a test of leaveWhileWaiting, in its columns "destroyed" (else closed) and "shown"
// (once the progress shows, else before): each way of leaving at each moment.
void leaveWhileWaitingRows();

// The read of a picture dropped on window, held by the test until the process is short of what
// (ShortOf), then let go: at once, or, with push, once the command it pushes waits for the read
// and its progress has shown over window. drop drops the picture once the read is held, and
// isReading tells whether the window still reads it. Returns once the read's outcome has come,
// the process having what again; notShort then says why the process could not be short of it,
// if it could not (the test skips then). Its caller returns when the test failed here.
void readDropShortOf(QWidget *window,
                     Scarce what,
                     const std::function<bool()> &drop,
                     const std::function<void()> &push,
                     const std::function<bool()> &isReading,
                     QString &notShort);
