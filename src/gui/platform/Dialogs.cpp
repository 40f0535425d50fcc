/*
 * Shows the application's message, question and file dialogs. In test mode it records each request
 * and answers it from replies queued beforehand. Every public dialog function first fills in a
 * Request. With test mode on, dispatch appends it to the history and returns the next queued
 * reply, or a value-initialised Reply when none is queued. Otherwise a modal Qt dialog opens over
 * the active window with the arrow cursor, and its outcome is mapped to the return value.
 */
#include "gui/platform/Dialogs.h"

#include <QApplication>
#include <QCursor>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QQueue>

namespace {

// Process-wide seam state: the test switch, the replies waiting in order, and every request made
// while test mode is on.
struct SeamState
{
    bool testMode = false;
    QQueue<Dialogs::Reply> queued;
    QList<Dialogs::Request> history;
};

SeamState &seam()
{
    static SeamState s;
    return s;
}

// A dialog that opens while a command shows the busy cursor (a tool's failure reported
// mid-import) is answered with the arrow.
class ArrowWhileShown
{
public:
    // An arrow is pushed only when some override cursor is already active. The destructor pops
    // just that arrow and leaves the caller's busy cursor in place.
    ArrowWhileShown()
        : m_on(QGuiApplication::overrideCursor() != nullptr)
    {
        if (m_on)
            QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    }
    ~ArrowWhileShown()
    {
        if (m_on)
            QGuiApplication::restoreOverrideCursor();
    }

private:
    bool m_on;
};

} // namespace

QWidget *Dialogs::parentWindow()
{
    // The dialog is parented to the active window. When no window is active, the parent is null
    // and the dialog stands on its own.
    return QApplication::activeWindow();
}

Dialogs::Reply Dialogs::dispatch(const Request &request)
{
    SeamState &s = seam();
    s.history.append(request);
    // Replies are used first in, first out. A dialog call with an empty queue gets a default-built
    // Reply.
    if (!s.queued.isEmpty())
        return s.queued.dequeue();
    return Reply{};
}

void Dialogs::message(const QString &text)
{
    Request request;
    request.kind = Kind::Message;
    request.text = text;
    if (seam().testMode) {
        // The reply is dropped, since a message has nothing to answer.
        dispatch(request);
        return;
    }
    const ArrowWhileShown arrow;
    QMessageBox box(parentWindow());
    box.setWindowTitle(QApplication::applicationDisplayName());
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

Dialogs::Answer Dialogs::question(const QString &text,
                                  const QString &explanation,
                                  const QString &actionCaption,
                                  const QString &cancelCaption,
                                  const QString &alternateCaption)
{
    Request request;
    request.kind = Kind::Question;
    request.text = text;
    request.explanation = explanation;
    request.actionCaption = actionCaption;
    request.cancelCaption = cancelCaption;
    request.alternateCaption = alternateCaption;
    if (seam().testMode)
        return dispatch(request).answer;

    const ArrowWhileShown arrow;
    QMessageBox box(parentWindow());
    box.setWindowTitle(QApplication::applicationDisplayName());
    box.setIcon(QMessageBox::Question);
    box.setText(text);
    box.setInformativeText(explanation);
    QPushButton *action = box.addButton(actionCaption, QMessageBox::AcceptRole);
    QPushButton *cancel = box.addButton(cancelCaption, QMessageBox::RejectRole);
    QPushButton *alternate = nullptr;
    // The alternate button is added only when its caption is non-empty. Without it, the only
    // answers left are the action and Cancel.
    if (!alternateCaption.isEmpty())
        alternate = box.addButton(alternateCaption, QMessageBox::DestructiveRole);
    // Return and Escape both answer with the cancel button: only a deliberate choice of
    // the action button gives the action.
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    // Anything other than a click on the action or alternate button, including closing the box,
    // counts as Cancel.
    if (box.clickedButton() == action)
        return Answer::Action;
    if (alternate && box.clickedButton() == alternate)
        return Answer::Alternate;
    return Answer::Cancel;
}

QString Dialogs::openFile(const QString &title, const QString &nameFilter, const QString &folder)
{
    Request request;
    request.kind = Kind::OpenFile;
    request.text = title;
    request.filter = nameFilter;
    request.folder = folder;
    if (seam().testMode)
        return dispatch(request).path;
    const ArrowWhileShown arrow;
    // An empty string comes back when the user cancels.
    return QFileDialog::getOpenFileName(parentWindow(), title, folder, nameFilter);
}

QString Dialogs::saveFile(const QString &title,
                          const QString &suggestedName,
                          const QString &folder,
                          ReplaceQuestion replaceQuestion)
{
    Request request;
    request.kind = Kind::SaveFile;
    request.text = title;
    request.suggested = suggestedName;
    request.folder = folder;
    request.replaceQuestion = replaceQuestion;
    if (seam().testMode)
        return dispatch(request).path;
    const ArrowWhileShown arrow;
    // Example: folder Movies and name clip.mov start the dialog at Movies/clip.mov; with no
    // folder, it starts at plain clip.mov.
    const QString start =
            folder.isEmpty() ? suggestedName : folder + QLatin1Char('/') + suggestedName;
    // When the caller asks its own replace question, the dialog's overwrite confirmation is
    // switched off, so the user is not asked twice.
    const QFileDialog::Options options = replaceQuestion == ReplaceQuestion::ByCaller
                                                 ? QFileDialog::DontConfirmOverwrite
                                                 : QFileDialog::Options();
    // No name filter is given, so every file shows; a cancel returns an empty string.
    return QFileDialog::getSaveFileName(parentWindow(), title, start, QString(), nullptr, options);
}

void Dialogs::setTestMode(bool on)
{
    seam().testMode = on;
}

bool Dialogs::testMode()
{
    return seam().testMode;
}

void Dialogs::queueReply(const Reply &reply)
{
    // Each dialog call uses one queued reply, in the order the replies were queued.
    seam().queued.enqueue(reply);
}

void Dialogs::queueAnswer(Answer answer)
{
    Reply reply;
    reply.answer = answer;
    queueReply(reply);
}

void Dialogs::queuePath(const QString &path)
{
    Reply reply;
    reply.path = path;
    queueReply(reply);
}

QList<Dialogs::Request> Dialogs::history()
{
    return seam().history;
}

QStringList Dialogs::messages()
{
    // Only the texts of messages, in the order they were shown, for tests that check what the user
    // was told.
    QStringList texts;
    for (const Request &r : seam().history) {
        if (r.kind == Kind::Message)
            texts.append(r.text);
    }
    return texts;
}

void Dialogs::clearHistory()
{
    seam().history.clear();
    // The queued replies are cleared too, so a leftover answer cannot reach the next test.
    seam().queued.clear();
}
