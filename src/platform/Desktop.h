#pragma once

#include <QList>
#include <QString>

// Hand-offs to the desktop: a web address to the browser, a file to its default
// application, a file shown in the file manager. Tests switch on recording, which keeps
// each request and starts nothing.
class Desktop
{
public:
    enum class Kind { OpenUrl, Launch, Reveal };

    struct Request
    {
        Kind kind;
        QString target;
    };

    // Opens a web address in the browser, only when its scheme is http or https; any
    // other text (a "file:" address, a local path) is never launched. True when opened.
    static bool openWebAddress(const QString &address);
    static bool isWebAddress(const QString &address);

    // Opens a file or a folder with the desktop's default application.
    static bool launch(const QString &path);

    // Shows the item selected in the file manager (or its folder, when the file manager
    // cannot select items).
    static bool reveal(const QString &path);

    // --- Test seam -----------------------------------------------------------------
    static void setRecording(bool on);
    static QList<Request> requests();
    static void clearRequests();
};
