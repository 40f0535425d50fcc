#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

// Every message box, confirmation and open/save dialog of the application goes through
// here. The application shows real Qt dialogs; a test turns the test mode on, and each
// request is then recorded and answered by the replies it queued, so nothing ever waits on
// a modal dialog.
class Dialogs
{
public:
    enum class Kind { Message, Question, OpenFile, SaveFile };

    // The answer to a question: its action button, its cancel button or its third button.
    enum class Answer { Action, Cancel, Alternate };

    // Who asks before a chosen file that exists is replaced: the save dialog, or its caller
    // (one that writes another name than the one chosen, and asks about that).
    enum class ReplaceQuestion { InDialog, ByCaller };

    struct Request
    {
        Kind kind = Kind::Message;
        QString text;        // message text, or the dialog's title for file dialogs
        QString explanation; // question only
        QString actionCaption;
        QString cancelCaption;
        QString alternateCaption;
        QString filter;    // open dialog: the name filter shown
        QString suggested; // save dialog: the suggested file name
        QString folder;    // file dialogs: the folder they start in
        ReplaceQuestion replaceQuestion = ReplaceQuestion::InDialog; // save dialog
    };

    struct Reply
    {
        Answer answer = Answer::Action;
        QString path; // the chosen file; empty for a cancelled dialog
    };

    // A plain message box with an OK button.
    static void message(const QString &text);

    // A modal question with a message, an explanation and its buttons. An empty
    // alternate caption gives a dialog of two buttons. The cancel button is the default
    // one (Return) and answers Escape; the answer is the button chosen, whatever the
    // captions say.
    static Answer question(const QString &text,
                           const QString &explanation,
                           const QString &actionCaption,
                           const QString &cancelCaption,
                           const QString &alternateCaption = QString());

    // File dialogs; an empty text means the user cancelled.
    static QString
    openFile(const QString &title, const QString &nameFilter, const QString &folder = QString());
    static QString saveFile(const QString &title,
                            const QString &suggestedName,
                            const QString &folder = QString(),
                            ReplaceQuestion replaceQuestion = ReplaceQuestion::InDialog);
    // --- Test seam -----------------------------------------------------------------
    // In test mode no dialog is shown: every request is recorded and answered by the next
    // queued reply, or without one by the default reply (the action button, and no file
    // chosen).
    static void setTestMode(bool on);
    static bool testMode();
    // Replies used, one per request, in order.
    static void queueReply(const Reply &reply);
    static void queueAnswer(Answer answer);
    static void queuePath(const QString &path);
    static QList<Request> history();
    static QStringList messages(); // the texts of the Message requests, in order
    static void clearHistory();

private:
    static Reply dispatch(const Request &request);
    static QWidget *parentWindow();
};
