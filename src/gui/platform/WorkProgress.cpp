#include "gui/platform/WorkProgress.h"

#include "core/platform/QueuedCall.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

namespace WorkProgress {
namespace {

// The bar's steps: a file's bytes do not fit the bar's int range.
constexpr int kSteps = 1000;
// How often the bar is brought up to date.
constexpr int kUpdateMs = 100;

// A work that must not stop part-way (one that puts back what a failed command moved) keeps
// its dialog: neither Escape nor the window's close button takes it away.
class Dialog : public QProgressDialog
{
public:
    Dialog(const LongWork::Progress &progress, QWidget *parent)
        : QProgressDialog(progress.label(),
                          progress.cancellable() ? QStringLiteral("Cancel") : QString(),
                          0,
                          kSteps,
                          parent)
        , m_closable(progress.cancellable())
    {
        setObjectName(QStringLiteral("WorkProgress"));
        setWindowTitle(QApplication::applicationDisplayName());
        setWindowModality(Qt::WindowModal);
        setAutoClose(false);
        setAutoReset(false);
        setMinimumDuration(0);
    }

protected:
    // Escape reaches the dialog itself when its Cancel's shortcut does not apply (the dialog is
    // not yet the active window): it cancels as Cancel does, never only hides the dialog while
    // the work goes on.
    void reject() override
    {
        if (m_closable)
            Q_EMIT canceled();
    }
    void closeEvent(QCloseEvent *event) override
    {
        if (m_closable)
            QProgressDialog::closeEvent(event);
        else
            event->ignore();
    }

private:
    const bool m_closable;
};

// Brings the bar up to date; a work that does not know how much it has to do (the read of a
// picture) shows a busy bar.
void showStep(QProgressDialog &dialog, const LongWork::Progress &progress)
{
    const qint64 total = progress.total();
    dialog.setMaximum(total > 0 ? kSteps : 0);
    if (total > 0)
        dialog.setValue(int(qBound(qint64(0), progress.done() * kSteps / total, qint64(kSteps))));
}

} // namespace

void wait(LongWork::Progress &progress)
{
    // Another thread has no windows to keep drawn: LongWork blocks it until the work ends.
    if (QThread::currentThread() != QCoreApplication::instance()->thread())
        return;
    QEventLoop loop;
    // The work's thread asks the loop to end; queued, it is safe from there.
    progress.whenFinished([&loop] { QueuedCall::post(&loop, "quit"); });

    // The dialog belongs to the window it shows over, which may go during the wait (a notice
    // that closes itself, a window closed by code) and take the dialog with it: it is only
    // watched here, and deleted here only when it is still there at the end.
    QPointer<Dialog> dialog;
    QTimer showTimer;
    showTimer.setSingleShot(true);
    QTimer updateTimer;
    const auto cancelled = [&] {
        progress.requestCancel();
        loop.quit();
    };
    QObject::connect(&showTimer, &QTimer::timeout, &loop, [&] {
        dialog = new Dialog(progress, QApplication::activeWindow());
        QObject::connect(dialog, &QProgressDialog::canceled, &loop, cancelled);
        // Gone with its window: the wait ends as cancelled; a work that must not stop shows its
        // progress again, over the window now in front.
        QObject::connect(dialog, &QObject::destroyed, &loop, [&] {
            updateTimer.stop();
            cancelled();
            if (!progress.cancellable())
                showTimer.start(0);
        });
        showStep(*dialog, progress);
        dialog->show();
        updateTimer.start(kUpdateMs);
        loop.quit();
    });
    QObject::connect(&updateTimer, &QTimer::timeout, &loop, [&] {
        // A cancel is read from the dialog's state as well, so that none that came without the
        // signal is lost.
        if (dialog->wasCanceled())
            cancelled();
        else
            showStep(*dialog, progress);
    });

    showTimer.start(kShowAfterMs);
    // The windows stay drawn throughout, but take the user's input only through the dialog:
    // before it shows, and once it went with a cancel, input waits until the work has ended,
    // so no other command starts while this one is under way.
    while (!progress.finished()) {
        const bool dialogShown = dialog && dialog->isVisible() && !dialog->wasCanceled();
        loop.exec(dialogShown ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    }
    if (dialog) {
        // Its going is the wait's own end, no cancel.
        QObject::disconnect(dialog, nullptr, &loop, nullptr);
        delete dialog;
    }
}

} // namespace WorkProgress
