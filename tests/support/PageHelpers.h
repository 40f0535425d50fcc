#pragma once

#include <QCoreApplication>
#include <QList>
#include <QSize>
#include <QString>

#include <optional>

// The PDF page helpers (Resources/pdfpage, in which the picture reader loads and draws a PDF)
// that the process parent runs now, by process id: a read of a PDF under way. One that has ended
// and waits to be reaped runs no more.
QList<qint64> pdfPageHelpers(qint64 parent = QCoreApplication::applicationPid());

// Stops the process (SIGSTOP) and waits until the system shows it stopped: from then on it takes
// no signal but SIGKILL until it goes on. False when it is not stopped within 20 s.
bool stopProcess(qint64 pid);

// Sends signal to the process, then SIGCONT, as the end of a session does: a process that was
// stopped takes the signal then as a running one does at once. SIGKILL needs no SIGCONT.
bool signalProcess(qint64 pid, int signal);

// Whether the process runs: it is there and has not ended (a zombie waiting to be reaped has).
bool processRunning(qint64 pid);

// Whether a signal sent to the whole process waits for it, blocked: as SIGXCPU does for a helper
// that started with it blocked, once the system has counted its processor time up to its limit.
bool signalPending(qint64 pid, int signal);

// Whether the process is gone, reaped by its parent (not even a zombie is left).
bool processReaped(qint64 pid);

// The processor time a test gives a PDF page that never ends drawing where its verdict needs the
// page to reach its limit: a second, which the page reaches well before the backstop's minute and
// its helper's own clock, on a machine busy enough to give it a sixtieth of a core; five, the
// reader's own, leave room for no more than a twelfth, and take five times as long to reach.
constexpr qint64 kEndlessPageLimitMs = 1000;

// While it lives, the PDF pages the process reads have limitMs of processor time, not the
// reader's own (PictureReader::PdfLimitMs) nor an outer one's, which they have again once it goes.
class PageTimeLimit
{
public:
    explicit PageTimeLimit(qint64 limitMs = kEndlessPageLimitMs);
    ~PageTimeLimit();
    PageTimeLimit(const PageTimeLimit &) = delete;
    PageTimeLimit &operator=(const PageTimeLimit &) = delete;

private:
    qint64 m_before;
};

// The processor time that the children of this process have used once they ended and were
// reaped, in milliseconds: a PDF page's helper's among them, which the system adds up as the
// picture reader reaps it.
qint64 reapedChildrenMs();

// The processor time the PDF page helper took to draw the page at path at target, read on the
// calling thread, in milliseconds; nothing when it was not drawn. The page has as much processor
// time as the clock's backstop allows, not the reader's five seconds: a sanitizer build's helper
// on a busy machine takes most of those to start and draw even a small page, which is to be
// measured, not given up.
std::optional<qint64> pageHelperMs(const QString &path, const QSize &target);
